// Opening the files the engine reads: only regular files, so a device, a pipe or a folder named
// where a book, a personality or a suite is expected is refused instead of hanging or reading
// as empty.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/base.h"

std::FILE* openRegularFile(const char* name, const char* mode) {
    if (!name || !*name)
        return nullptr;
    // Non-blocking, so opening a FIFO without a writer does not wait; the type is then read from
    // the open descriptor itself, so what is checked is what is read.
    const int descriptor = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return nullptr;
    }
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags >= 0)
        fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* const file = fdopen(descriptor, mode);
    if (!file)
        close(descriptor);
    return file;
}

bool isRegularFile(const char* name) {
    struct stat status;
    return name && *name && stat(name, &status) == 0 && S_ISREG(status.st_mode);
}

// Opening the files the engine reads: only regular files, so a device, a pipe or a folder named
// where a book, a personality or a suite is expected is refused instead of hanging or reading
// as empty. Finding the installed copies of the data files, or a build's own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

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

bool isFolder(const char* name) {
    struct stat status;
    return name && *name && stat(name, &status) == 0 && S_ISDIR(status.st_mode);
}

// ---------------------------------------------------------------------------------------------
// The installed data folders

#ifndef TARSIER_DATA_DIR
#define TARSIER_DATA_DIR ""
#endif
#ifndef TARSIER_DATA_DIR_FROM_BINARY
#define TARSIER_DATA_DIR_FROM_BINARY ""
#endif
#ifndef TARSIER_BUILD_DIR
#define TARSIER_BUILD_DIR ""
#endif
#ifndef TARSIER_SOURCE_DATA_DIR
#define TARSIER_SOURCE_DATA_DIR ""
#endif

char dataFolders[DataFolderCount][PathSize];

namespace {

bool copyPath(char* path, std::size_t size, const char* folder, const char* name) {
    const int length = std::snprintf(path, size, "%s/%s", folder, name);
    return length > 0 && static_cast<std::size_t>(length) < size;
}

bool findInstalled(const char* name, char* path, std::size_t size, bool (*found)(const char*)) {
    if (!name || !*name || name[0] == '/' || found(name))
        return false;
    char candidate[PathSize];
    for (const char* folder : dataFolders)
        if (*folder && copyPath(candidate, sizeof candidate, folder, name) && found(candidate)) {
            std::snprintf(path, size, "%s", candidate);
            return true;
        }
    return false;
}

bool isSameFolder(const char* a, const char* b) {
    struct stat first, second;
    return stat(a, &first) == 0 && stat(b, &second) == 0 && S_ISDIR(first.st_mode) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

void findDataFolders() {
    for (char* folder : dataFolders)
        folder[0] = '\0';
    char          program[PathSize];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    char*         slash  = nullptr;
    if (length > 0) {
        program[length] = '\0';
        slash           = std::strrchr(program, '/');
    }
    if (slash)
        slash[1] = '\0';  // the program's folder
    // A build that was not installed runs from the folder it was built in: its data are the
    // source tree's, whatever an installed copy elsewhere holds.
    if (slash && *TARSIER_BUILD_DIR && isSameFolder(program, TARSIER_BUILD_DIR) &&
        isFolder(TARSIER_SOURCE_DATA_DIR)) {
        std::snprintf(dataFolders[0], PathSize, "%s", TARSIER_SOURCE_DATA_DIR);
        return;
    }
    if (slash && *TARSIER_DATA_DIR_FROM_BINARY) {
        char beside[PathSize];
        char resolved[PATH_MAX];
        // Only an existing folder is kept, by its plain name.
        if (copyPath(beside, sizeof beside, program, TARSIER_DATA_DIR_FROM_BINARY) &&
            realpath(beside, resolved) && isFolder(resolved))
            std::snprintf(dataFolders[0], PathSize, "%s", resolved);
    }
    if (std::strcmp(dataFolders[0], TARSIER_DATA_DIR) != 0)
        std::snprintf(dataFolders[1], PathSize, "%s", TARSIER_DATA_DIR);
}

bool findInstalledFile(const char* name, char* path, std::size_t size) {
    return findInstalled(name, path, size, isRegularFile);
}

bool findInstalledFolder(const char* name, char* path, std::size_t size) {
    return findInstalled(name, path, size, isFolder);
}

void useInstalledFile(char* setting) {
    char path[PathSize];
    if (findInstalledFile(setting, path, sizeof path))
        std::memcpy(setting, path, PathSize);
}

void useInstalledFolder(char* setting) {
    char path[PathSize];
    if (findInstalledFolder(setting, path, sizeof path))
        std::memcpy(setting, path, PathSize);
}

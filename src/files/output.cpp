// The batch jobs' output files, every write checked, and the move texts written into them.
#include <cstdarg>
#include <cstring>

#include "files/files_internal.h"

namespace {

// Reports the failure once and gives the file up; the job carries on without it.
void giveUp(OutputFile& out) {
    // Callers make sure the file is open. The result of this close is ignored, since the failure
    // is reported anyway, and the null pointer turns later calls into no-ops, which keeps the
    // message single.
    std::fclose(out.file);
    out.file = nullptr;
    std::printf("Error Writing Output File %s!\n", out.name);
    std::fflush(stdout);
}

}  // namespace

bool openOutputFile(OutputFile& out, const char* name, const char* mode) {
    // The name is stored even when opening fails, and giveUp and closeOutput print it later.
    std::snprintf(out.name, sizeof out.name, "%s", name);
    out.file = std::fopen(name, mode);
    return out.file != nullptr;
}

void writeOutput(OutputFile& out, const char* format, ...) {
    if (!out.file)
        return;
    std::va_list arguments;
    va_start(arguments, format);
    const int written = std::vfprintf(out.file, format, arguments);
    va_end(arguments);
    // Output is buffered, so a full disk may show only at a later flush or close.
    if (written < 0 || std::ferror(out.file))
        giveUp(out);
}

void writeOutputBytes(OutputFile& out, const char* bytes, std::size_t size) {
    if (out.file && (std::fwrite(bytes, 1, size, out.file) != size || std::ferror(out.file)))
        giveUp(out);
}

void flushOutput(OutputFile& out) {
    if (out.file && std::fflush(out.file) != 0)
        giveUp(out);
}

void closeOutput(OutputFile& out) {
    if (!out.file)
        return;
    const bool written = std::fflush(out.file) == 0 && !std::ferror(out.file);
    if (!written) {
        giveUp(out);
        return;
    }
    // fclose releases the stream even when it fails, so giveUp, which would close it again, can't
    // be used here.
    const bool closed = std::fclose(out.file) == 0;
    out.file          = nullptr;
    if (!closed) {
        std::printf("Error Writing Output File %s!\n", out.name);
        std::fflush(stdout);
    }
}

void upperCasePromotions(char* text) {
    // Works in place: "a8=q+" becomes "a8=Q+". A final '=' is harmless, as p + 1 is then the
    // terminator.
    for (char* p = std::strchr(text, '='); p; p = std::strchr(p + 1, '='))
        if (p[1] == 'q' || p[1] == 'r' || p[1] == 'n' || p[1] == 'b')
            p[1] = static_cast<char>(p[1] - 'a' + 'A');
}

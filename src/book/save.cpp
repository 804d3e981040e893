// Saving the book: SAVEBOOK writes the book in memory in the file form the loader reads.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "book/book.h"
#include "base/base.h"

namespace {

// Castling as the king's two-square move, others as coordinates with a small promotion letter.
void writeMove(std::FILE* file, Move move) {
    const int from = moveFrom(move), to = moveTo(move);
    std::fprintf(file, "%c%d%c%d", 'a' + fileOf(from), rankOf(from), 'a' + fileOf(to), rankOf(to));
    if (!moveIsCastling(move) && movePromotion(move) >= PromoteQueen &&
        movePromotion(move) <= PromoteBishop)
        std::fputc(" qrnb"[movePromotion(move)], file);
}

constexpr int MaxLinkHops = 40;  // the system's own limit on a chain of links

// The file the name finally refers to, symbolic links followed (to a file not there yet too),
// so that the file replaced is the one read through the name next time and the links stay.
// "" for a chain of links without end.
std::string resolveLinks(const char* fileName) {
    std::string path = fileName;
    for (int hops = 0; hops < MaxLinkHops; hops++) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        // Some links report no size; the longest path then bounds the target.
        std::vector<char> target(info.st_size > 0 ? info.st_size + 1 : PATH_MAX);
        const ssize_t     length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
            return path;
        std::string next(target.data(), static_cast<std::size_t>(length));
        // A relative target is relative to the folder that holds the link.
        const std::size_t slash = path.rfind('/');
        if (next[0] != '/' && slash != std::string::npos)
            next = path.substr(0, slash + 1) + next;
        path = next;
    }
    return "";
}

// Permissions for the new file: those of the file it replaces, else what creating it would give.
mode_t modeFor(const char* fileName) {
    struct stat info;
    if (stat(fileName, &info) == 0)
        return info.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool writeBook(std::FILE* file) {
    for (int i = 0; i < openingBook.count; i++) {
        const BookEntry& entry = openingBook.entries[i];
        std::fputs(entry.key, file);
        std::fputc('\n', file);
        for (int m = 0; m < entry.count; m++) {
            if (m > 0)
                std::fputc(' ', file);
            writeMove(file, entry.moves[m]);
            std::fprintf(file, "{%d}", static_cast<int>(entry.weights[m]));
        }
        std::fputc('\n', file);
    }
    std::fputs("#END#", file);
    return std::ferror(file) == 0;
}

bool saveBookAs(const char* fileName) {
    // The temporary file goes beside the file the name refers to, which the rename replaces.
    const std::string target    = resolveLinks(fileName);
    const std::size_t length    = target.size();
    char* const       temporary = length ? static_cast<char*>(std::malloc(length + 8)) : nullptr;
    if (!temporary) {
        std::printf("Can't Open Output File %s!\n", fileName);
        return false;
    }
    std::memcpy(temporary, target.c_str(), length);
    std::memcpy(temporary + length, ".XXXXXX", 8);
    const int        descriptor = mkstemp(temporary);
    std::FILE* const file       = descriptor < 0 ? nullptr : fdopen(descriptor, "w");
    if (!file) {
        if (descriptor >= 0) {
            close(descriptor);
            unlink(temporary);
        }
        std::free(temporary);
        std::printf("Can't Open Output File %s!\n", fileName);
        return false;
    }
    bool written = fchmod(descriptor, modeFor(target.c_str())) == 0;
    written      = writeBook(file) && written;
    written      = std::fflush(file) == 0 && written;
    written      = fsync(descriptor) == 0 && written;
    written      = std::fclose(file) == 0 && written;
    // Only a complete file replaces the old one.
    if (!written || std::rename(temporary, target.c_str()) != 0) {
        unlink(temporary);
        std::free(temporary);
        std::printf("Error Writing Output File %s - Book Not Saved!\n", fileName);
        return false;
    }
    std::free(temporary);
    return true;
}

void saveBook() {
    std::printf("Directory of .dat Files\n\n");
    const int listed = std::system("ls *.dat");
    (void)listed;  // a failed listing leaves the question to the user
    std::printf("\nOutput Book File Name ('.' to cancel) : ");
    char name[LineSize];
    if (!readInputLine(name, LineSize) || name[0] == '.')
        return;
    if (saveBookAs(name))
        std::printf("Book Saved OK!\n");
}

// Saving the book: the book in memory in the file form the loader reads, replacing a file only
// once the new one is complete.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/base.h"
#include "book/book.h"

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

// A save writes "<book>.savebook-" and mkstemp's six letters beside the book, then renames it.
constexpr char TemporaryMark[]  = ".savebook-";
constexpr int  TemporaryLetters = 6;

bool isTemporaryOf(const char* entry, const std::string& book) {
    const std::size_t mark = sizeof TemporaryMark - 1;
    if (std::strncmp(entry, book.c_str(), book.size()) != 0 ||
        std::strncmp(entry + book.size(), TemporaryMark, mark) != 0)
        return false;
    const char* letters = entry + book.size() + mark;
    for (int i = 0; i < TemporaryLetters; i++)
        if (!std::isalnum(static_cast<unsigned char>(letters[i])))
            return false;
    return letters[TemporaryLetters] == '\0';
}

// Removes what an interrupted save of this book left: our own temporary files of its name, and
// only regular files of this user that no save in progress holds locked.
void removeStaleTemporaries(const std::string& target) {
    const std::size_t slash   = target.rfind('/');
    const std::string folder  = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string book    = target.substr(folder.size());
    DIR* const        listing = opendir(folder.empty() ? "." : folder.c_str());
    if (!listing)
        return;
    while (const dirent* entry = readdir(listing)) {
        if (!isTemporaryOf(entry->d_name, book))
            continue;
        const std::string path = folder + entry->d_name;
        const int descriptor   = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        struct stat info;
        if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
            flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            unlink(path.c_str());
        close(descriptor);
    }
    closedir(listing);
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
    const std::string target = resolveLinks(fileName);
    if (target.empty()) {
        std::printf("Can't Open Output File %s!\n", fileName);
        return false;
    }
    removeStaleTemporaries(target);
    std::string temporary  = target + TemporaryMark + std::string(TemporaryLetters, 'X');
    const int   descriptor = mkstemp(temporary.data());
    // Locked through a second descriptor until the file has its final name or is gone, so that
    // the clean-up of a save running beside this one leaves it be.
    const int        lock = descriptor < 0 ? -1 : dup(descriptor);
    std::FILE* const file = descriptor < 0 ? nullptr : fdopen(descriptor, "w");
    if (lock >= 0)
        flock(lock, LOCK_EX | LOCK_NB);
    if (!file) {
        if (descriptor >= 0) {
            unlink(temporary.c_str());
            close(descriptor);
        }
        if (lock >= 0)
            close(lock);
        std::printf("Can't Open Output File %s!\n", fileName);
        return false;
    }
    bool written = fchmod(descriptor, modeFor(target.c_str())) == 0;
    written      = writeBook(file) && written;
    written      = std::fflush(file) == 0 && written;
    written      = fsync(descriptor) == 0 && written;
    written      = std::fclose(file) == 0 && written;
    // Only a complete file replaces the old one.
    const bool saved = written && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!saved) {
        unlink(temporary.c_str());
        std::printf("Error Writing Output File %s - Book Not Saved!\n", fileName);
    }
    if (lock >= 0)
        close(lock);
    return saved;
}

// The standard-input layer: one buffer over descriptor 0 (or a memory text in tests), shared by
// the main loop, edit mode, the batch jobs' questions and the search's poll. Every reader gets
// whole lines only: a line longer than its reader takes is refused whole with one message,
// never handed on in pieces that would each run as a command.
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "base/base.h"

namespace {

// The longest line any reader takes, its carriage return and newline, and a read behind them.
constexpr int BufferSize = CommandLineSize + LineSize;

int         inputFd    = 0;
const char* memoryText = nullptr;  // when set, input comes from here instead of the descriptor
std::size_t memorySize = 0, memoryPos = 0;
char        buffer[BufferSize];
int         bufferStart = 0, bufferEnd = 0;
bool        inputEnded = false;  // no more text will come (in memory: all of it is in the buffer)
// A line that outgrew the buffer is dropped as it arrives, up to its newline; its length so far
// and its first characters are kept for the message that refuses it.
bool        droppingLine  = false;
long long   droppedLength = 0;
std::string droppedHead;
// Lines the search's poll read but did not act on, owed to the main loop in arrival order.
// The first keptExamined of them were looked at by the running search; the others are waiting
// input for it, which it looks at before anything unread (a search started by one kept line
// must see the lines that came after that one).
std::deque<std::string> keptLines;
std::size_t             keptExamined = 0;

constexpr std::size_t HeadLength =
    32;  // characters of a refused line quoted to an XBoard 2 front-end

// Says that a line was refused for its length, in the form of the interface in force.
void reportLongLine(long long length, int limit, const char* head) {
    if (uciMode)
        std::printf("info string Refused a line of %lld characters: lines hold at most %d\n",
                    length, limit);
    else if (protocolMode && xboardProtocol >= 2)
        std::printf("Error (line too long): %.*s\n", static_cast<int>(HeadLength), head);
    else
        std::printf("Error - Line Too Long!\n");
    std::fflush(stdout);
}

// One read into the free end of the buffer; false once the input has ended (or on a hard error).
bool fillBuffer() {
    if (inputEnded)
        return false;
    if (bufferStart > 0) {
        std::memmove(buffer, buffer + bufferStart, bufferEnd - bufferStart);
        bufferEnd -= bufferStart;
        bufferStart = 0;
    }
    const int room = BufferSize - bufferEnd;
    if (memoryText) {
        std::size_t count = memorySize - memoryPos;
        if (count > static_cast<std::size_t>(room))
            count = room;
        std::memcpy(buffer + bufferEnd, memoryText + memoryPos, count);
        memoryPos += count;
        bufferEnd += static_cast<int>(count);
        inputEnded = memoryPos >= memorySize;
        return true;
    }
    for (;;) {
        const ssize_t got = read(inputFd, buffer + bufferEnd, room);
        if (got > 0) {
            bufferEnd += static_cast<int>(got);
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        inputEnded = true;
        return false;
    }
}

int findNewline() {
    const void* at = std::memchr(buffer + bufferStart, '\n', bufferEnd - bufferStart);
    return at ? static_cast<int>(static_cast<const char*>(at) - buffer) : -1;
}

// Drops what has arrived of a line that outgrew the buffer; answers whether its end was reached
// (and the line refused).
bool dropLongLine() {
    const int newline = findNewline();
    const int end     = newline >= 0 ? newline : bufferEnd;
    droppedLength += end - bufferStart;
    bufferStart = newline >= 0 ? newline + 1 : bufferEnd;
    if (newline < 0 && !inputEnded)
        return false;
    droppingLine = false;
    reportLongLine(droppedLength, CommandLineSize - 1, droppedHead.c_str());
    return true;
}

// The next whole line in the buffer for a reader of size bytes, without reading: its length, or
// -1 when the buffer holds no whole line. The newline goes, with a carriage return before it
// (CRLF from a front-end on another system, or a lone CR ending the text), once, for every
// reader alike. A line longer than size - 1 characters is refused and the next one looked at.
int nextBufferedLine(char* line, int size) {
    for (;;) {
        if (droppingLine && !dropLongLine())
            return -1;
        if (bufferStart == bufferEnd)
            return -1;
        const int newline = findNewline();
        int       count   = 0;
        if (newline >= 0) {
            count = newline - bufferStart;
        } else if (inputEnded) {
            count = bufferEnd - bufferStart;  // a last line without its newline
        } else if (bufferEnd - bufferStart > CommandLineSize) {
            // Longer than any reader takes, even with a carriage return before its newline.
            droppingLine  = true;
            droppedLength = 0;
            droppedHead.assign(buffer + bufferStart, HeadLength);
            continue;
        } else {
            return -1;  // the rest of the line has not arrived yet
        }
        const int length = count - (count > 0 && buffer[bufferStart + count - 1] == '\r');
        if (length > size - 1) {
            reportLongLine(
                length, size - 1,
                std::string(buffer + bufferStart, std::min<int>(length, HeadLength)).c_str());
        } else if (length >= 0) {
            // Always so; the test keeps GCC 14's profile-guided build from failing on a warning
            // that the copy's size may be negative.
            std::memcpy(line, buffer + bufferStart, length);
            line[length] = '\0';
        }
        bufferStart += count;
        if (bufferStart < bufferEnd)
            bufferStart++;  // the newline
        if (length <= size - 1)
            return length;
    }
}

// A kept line for a reader of size bytes: false (and the line refused) when it is too long.
bool handOver(const std::string& text, char* line, int size) {
    if (text.size() > static_cast<std::size_t>(size - 1)) {
        reportLongLine(static_cast<long long>(text.size()), size - 1,
                       text.substr(0, HeadLength).c_str());
        return false;
    }
    std::memcpy(line, text.data(), text.size());
    line[text.size()] = '\0';
    return true;
}

bool descriptorReadable() {
    if (inputEnded)
        return false;
    if (memoryText)
        return true;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(inputFd, &readable);
    timeval zero = {0, 0};
    return select(inputFd + 1, &readable, nullptr, nullptr, &zero) > 0;
}

// A whole line (or the end of input) waits in the buffer, or the descriptor has text. One
// readiness test at most, so that a caller never sees two answers for one moment.
bool textPending() {
    if (bufferEnd > bufferStart && (inputEnded || findNewline() >= 0))
        return true;
    return descriptorReadable();
}

void resetBuffer() {
    bufferStart = bufferEnd = 0;
    inputEnded              = memoryText && memorySize == 0;
    droppingLine            = false;
    keptLines.clear();
    keptExamined = 0;
}

}  // namespace

bool readInputLine(char* line, int size) {
    while (!keptLines.empty()) {
        const std::string text = std::move(keptLines.front());
        keptLines.pop_front();
        keptExamined = 0;  // a search this line starts looks at the rest afresh
        if (handOver(text, line, size))
            return true;
    }
    for (;;) {
        if (nextBufferedLine(line, size) >= 0)
            return true;
        if (inputEnded)
            return false;
        fillBuffer();
    }
}

int inputPending() {
    return !keptLines.empty() || unreadInputPending();
}

int keptLinesPending() {
    return !keptLines.empty();
}

int unreadInputPending() {
    return keptExamined < keptLines.size() || textPending();
}

int readPendingInput(char* text, int size) {
    text[0] = '\0';
    while (keptExamined < keptLines.size()) {
        const auto        at   = keptLines.begin() + static_cast<std::ptrdiff_t>(keptExamined);
        const std::string line = std::move(*at);
        keptLines.erase(at);
        if (handOver(line, text, size))
            return static_cast<int>(line.size());
    }
    const int length = nextBufferedLine(text, size);
    if (length >= 0 || !descriptorReadable())
        return length;
    fillBuffer();
    return nextBufferedLine(text, size);
}

void keepInputLine(const char* text) {
    keptLines.emplace(keptLines.begin() + static_cast<std::ptrdiff_t>(keptExamined), text);
    keptExamined++;
}

bool inputExhausted() {
    if (keptExamined < keptLines.size() || !inputEnded)
        return false;
    if (droppingLine)
        dropLongLine();
    return bufferStart == bufferEnd;
}

void waitForInput() {
    if (memoryText || inputEnded || unreadInputPending())
        return;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(inputFd, &readable);
    while (select(inputFd + 1, &readable, nullptr, nullptr, nullptr) < 0 && errno == EINTR) {
        FD_ZERO(&readable);
        FD_SET(inputFd, &readable);
    }
}

void setInputDescriptor(int fd) {
    inputFd    = fd;
    memoryText = nullptr;
    resetBuffer();
}

void setInputText(const char* text, std::size_t size) {
    memoryText = text;
    memorySize = size;
    memoryPos  = 0;
    resetBuffer();
}

bool isWordSeparator(char c) {
    if (protocolMode)
        return std::isspace(static_cast<unsigned char>(c)) != 0;
    return c == ' ' || c == '\n';
}

const char* skipSeparators(const char* text) {
    while (*text && isWordSeparator(*text))
        text++;
    return text;
}

const char* wordEnd(const char* text) {
    while (*text && !isWordSeparator(*text))
        text++;
    return text;
}

void splitWords(const char* line, LineWords& into) {
    std::snprintf(into.text, sizeof into.text, "%s", line);
    into.words.clear();
    char* const text = into.text;
    for (char* word = text + (skipSeparators(text) - text); *word;) {
        into.words.push_back(word);
        char* const end = word + (wordEnd(word) - word);
        if (!*end)
            break;
        *end = '\0';
        word = end + (skipSeparators(end + 1) - end);
    }
}

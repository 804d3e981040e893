// The standard-input layer: one buffer over descriptor 0 (or a memory text in tests), shared by
// the main loop, edit mode, the batch jobs' questions and the search's poll.
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>

#include "base/base.h"

namespace {

constexpr int BufferSize = 2 * LineSize;

int         inputFd    = 0;
const char* memoryText = nullptr;  // when set, input comes from here instead of the descriptor
std::size_t memorySize = 0, memoryPos = 0;
char        buffer[BufferSize];
int         bufferStart = 0, bufferEnd = 0;
bool        inputEnded = false;
// A piece cut at the length limit right before its newline: that newline, when it arrives in
// a later read, ends the cut line and is not a blank line of its own.
bool        newlineOwed = false;
// Lines the search's poll read but did not act on, owed to the main loop in arrival order.
// The first keptExamined of them were looked at by the running search; the others are waiting
// input for it, which it looks at before anything unread (a search started by one kept line
// must see the lines that came after that one).
std::deque<std::string> keptLines;
std::size_t             keptExamined = 0;

// Whether the descriptor or the buffer holds unread text.
int bufferOrDescriptorPending();

// One read into the free end of the buffer; false at end of input or on a hard error.
bool fillBuffer() {
    if (inputEnded)
        return false;
    if (bufferStart > 0) {
        std::memmove(buffer, buffer + bufferStart, bufferEnd - bufferStart);
        bufferEnd -= bufferStart;
        bufferStart = 0;
    }
    const int room = BufferSize - bufferEnd;
    if (room <= 0)
        return true;
    if (memoryText) {
        if (memoryPos >= memorySize) {
            inputEnded = true;
            return false;
        }
        std::size_t count = memorySize - memoryPos;
        if (count > static_cast<std::size_t>(room))
            count = room;
        std::memcpy(buffer + bufferEnd, memoryText + memoryPos, count);
        memoryPos += count;
        bufferEnd += static_cast<int>(count);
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

int findNewline(int limit) {
    for (int i = bufferStart; i < bufferEnd && i - bufferStart < limit; i++)
        if (buffer[i] == '\n')
            return i;
    return -1;
}

// Hands over up to `count` buffered characters, then drops a newline that ends them. Every
// line of every reader comes through here, so a carriage return that ends a line (CRLF from a
// front-end on another system, or a lone CR before the end of the text) goes here, once.
int takeLine(char* line, int count) {
    std::memcpy(line, buffer + bufferStart, count);
    bufferStart += count;
    // A piece cut at the limit just before its CRLF: the carriage return goes with the newline.
    if (bufferStart + 1 < bufferEnd && buffer[bufferStart] == '\r' &&
        buffer[bufferStart + 1] == '\n')
        bufferStart++;
    newlineOwed         = bufferStart == bufferEnd;
    const bool lineEnds = newlineOwed || buffer[bufferStart] == '\n';
    if (!newlineOwed && buffer[bufferStart] == '\n')
        bufferStart++;
    if (lineEnds && count > 0 && line[count - 1] == '\r')
        count--;
    line[count] = '\0';
    return count;
}

// Drops the newline owed to a piece cut at the limit once the next character is known, with
// the carriage return before it.
void settleOwedNewline() {
    if (newlineOwed && bufferStart < bufferEnd) {
        if (buffer[bufferStart] == '\r' && bufferStart + 1 < bufferEnd &&
            buffer[bufferStart + 1] == '\n')
            bufferStart++;
        if (buffer[bufferStart] == '\n')
            bufferStart++;
        newlineOwed = false;
    }
}

void resetBuffer() {
    bufferStart = bufferEnd = 0;
    inputEnded              = false;
    newlineOwed             = false;
    keptLines.clear();
    keptExamined = 0;
}

}  // namespace

bool readInputLine(char* line, int size) {
    // As a stream line read of `size` bytes: a piece holds at most size - 1 characters with
    // the newline counted, so a longer line arrives as several.
    const int limit = size - 1;
    if (!keptLines.empty()) {
        std::size_t count = keptLines.front().size();
        if (count > static_cast<std::size_t>(limit))
            count = limit;
        std::memcpy(line, keptLines.front().data(), count);
        line[count] = '\0';
        keptLines.pop_front();
        keptExamined = 0;  // a search this line starts looks at the rest afresh
        return true;
    }
    for (;;) {
        settleOwedNewline();
        const int newline = findNewline(limit);
        if (newline >= 0) {
            takeLine(line, newline - bufferStart);
            return true;
        }
        if (bufferEnd - bufferStart >= limit) {
            takeLine(line, limit);
            return true;
        }
        if (!fillBuffer()) {
            if (bufferEnd > bufferStart) {  // a last line without its newline
                takeLine(line, bufferEnd - bufferStart);
                return true;
            }
            return false;
        }
    }
}

int inputPending() {
    return !keptLines.empty() || unreadInputPending();
}

int keptLinesPending() {
    return !keptLines.empty();
}

int unreadInputPending() {
    return keptExamined < keptLines.size() || bufferOrDescriptorPending();
}

namespace {

int bufferOrDescriptorPending() {
    if (bufferEnd > bufferStart)
        return 1;
    if (memoryText)
        return memoryPos < memorySize;
    if (inputEnded)
        return 0;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(inputFd, &readable);
    timeval zero = {0, 0};
    return select(inputFd + 1, &readable, nullptr, nullptr, &zero) > 0;
}

}  // namespace

int readPendingInput(char* text, int size) {
    text[0] = '\0';
    if (keptExamined < keptLines.size()) {
        const auto  line  = keptLines.begin() + static_cast<std::ptrdiff_t>(keptExamined);
        std::size_t count = line->size();
        if (count > static_cast<std::size_t>(size - 1))
            count = size - 1;
        std::memcpy(text, line->data(), count);
        text[count] = '\0';
        keptLines.erase(line);
        return static_cast<int>(count);
    }
    if (bufferEnd == bufferStart && (!bufferOrDescriptorPending() || !fillBuffer()))
        return -1;
    settleOwedNewline();
    if (bufferStart == bufferEnd)
        return -1;  // only the newline owed to a cut line came
    const int limit   = size - 1;
    const int newline = findNewline(limit);
    int       count   = newline >= 0 ? newline - bufferStart : bufferEnd - bufferStart;
    if (count > limit)
        count = limit;
    return takeLine(text, count);
}

void keepInputLine(const char* text) {
    keptLines.emplace(keptLines.begin() + static_cast<std::ptrdiff_t>(keptExamined), text);
    keptExamined++;
}

bool inputExhausted() {
    if (!keptLines.empty() || bufferEnd > bufferStart)
        return false;
    if (memoryText)
        return memoryPos >= memorySize;
    return inputEnded;
}

void waitForInput() {
    if (inputPending() || inputEnded || memoryText)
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

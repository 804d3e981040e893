// The search's look at standard input: never blocks, reads at most one line, and classifies it.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "search/search.h"

int searchUntilInput = 0;

namespace {

bool startsWith(const char* text, const char* word) {
    return std::strncmp(text, word, std::strlen(word)) == 0;
}

// The first word, upper-cased, is QUIT or Q.
bool isQuitLine(const char* upper) {
    const char* p = upper;
    while (*p == ' ')
        p++;
    const std::size_t n = std::strcspn(p, " ");
    return (n == 4 && startsWith(p, "QUIT")) || (n == 1 && p[0] == 'Q');
}

}  // namespace

int pollInput() {
    // Input that has ended ends a search that only input could end.
    if ((analyzeMode || searchUntilInput) && inputExhausted())
        return InterruptStop;
    if (!unreadInputPending())
        return InterruptNone;
    if (pondering)
        return InterruptStop;  // the line stays for the main loop
    char text[LineSize];
    if (readPendingInput(text, LineSize) == 0)
        return (analyzeMode || searchUntilInput) && inputExhausted() ? InterruptStop : InterruptNone;
    char upper[LineSize];
    std::size_t i = 0;
    for (; text[i]; i++)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    upper[i] = '\0';

    if (upper[0] == 'Q') {
        // QUIT stops the search and is then carried out: a front-end that says quit while the
        // engine thinks must not be left waiting.
        if (isQuitLine(upper))
            keepInputLine(text);
        return InterruptStop;
    }
    if (startsWith(upper, "FORCE") || startsWith(upper, "STOP") || startsWith(upper, "EXIT") ||
        startsWith(upper, "RESULT"))
        return InterruptStop;
    if (std::strstr(upper, "RESIGN"))
        return InterruptResign;
    if (text[0] == '?')
        return InterruptMoveNow;
    if (analyzeMode) {
        if (startsWith(upper, "UNDO"))
            return InterruptUndo;
        if (startsWith(upper, "NEW"))
            return InterruptNew;
        if (text[0] == '.') {
            std::printf("stat01: %d %.0f %d %d %d\n", elapsedCentis(),
                        static_cast<double>(searchStats.nodes + searchStats.quiescenceNodes),
                        iterationDepth, rootLegalMoves - rootMoveIndex - 1, rootLegalMoves);
            return InterruptNone;
        }
        const Move move = parseMove(text, 0, gameBoard);
        if (move != NoMove) {
            pendingMove = move;
            return InterruptMove;
        }
        return InterruptNone;
    }
    // Outside analysis a line the search does not act on is carried out after the search.
    keepInputLine(text);
    return InterruptNone;
}

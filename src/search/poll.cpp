// The search's look at standard input: never blocks, reads at most one line, and classifies it.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "search/search.h"

int  searchInterrupt  = 0;
Move pendingMove      = NoMove;
int  searchUntilInput = 0;

namespace {

bool startsWith(const char* text, const char* word) {
    return std::strncmp(text, word, std::strlen(word)) == 0;
}

// The first word of the upper-cased line is exactly word.
bool firstWordIs(const char* upper, const char* word) {
    const char* p = upper;
    while (*p == ' ')
        p++;
    const std::size_t n = std::strcspn(p, " ");
    return n == std::strlen(word) && startsWith(p, word);
}

// The text after the first word and the blanks behind it.
const char* wordAfterFirst(const char* text) {
    const char* p = text;
    while (*p == ' ')
        p++;
    p += std::strcspn(p, " ");
    while (*p == ' ')
        p++;
    return p;
}

}  // namespace

int pollInput() {
    // Input that has ended ends a search that only input could end.
    if ((analyzeMode || searchUntilInput) && inputExhausted())
        return InterruptStop;
    if (!unreadInputPending()) {
        // An analysis that kept a line (a UCI front-end's) stops for it, so that the main
        // loop can carry it out.
        return analyzeMode && inputPending() ? InterruptStop : InterruptNone;
    }
    if (pondering)
        return InterruptStop;  // the line stays for the main loop
    char text[LineSize];
    if (readPendingInput(text, LineSize) < 0)
        return (analyzeMode || searchUntilInput) && inputExhausted() ? InterruptStop
                                                                     : InterruptNone;
    char        upper[LineSize];
    std::size_t i = 0;
    for (; text[i]; i++)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    upper[i] = '\0';

    if (upper[0] == 'Q') {
        // QUIT stops the search and is then carried out: a front-end that says quit while the
        // engine thinks must not be left waiting.
        if (firstWordIs(upper, "QUIT") || firstWordIs(upper, "Q"))
            keepInputLine(text);
        return InterruptStop;
    }
    // A front-end asks whether the engine is alive without wanting the search disturbed.
    if (uciMode && firstWordIs(upper, "ISREADY")) {
        std::printf("readyok\n");
        std::fflush(stdout);
        return InterruptNone;
    }
    // The opponent played the predicted move: the search goes on as the timed search of the
    // move. One that came after the ponder search is dropped.
    if (uciMode && firstWordIs(upper, "PONDERHIT")) {
        if (uciPonderSearch)
            startPonderedMove();
        return InterruptNone;
    }
    // A new game wanted while the engine thinks about its own move: no move is sent, and the
    // new game starts once the search has ended.
    if (protocolMode && !uciMode && !analyzeMode && firstWordIs(upper, "NEW")) {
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
    // A UCI front-end types no moves into an infinite search: its lines stop the search and
    // are carried out after it, as kept lines.
    if (analyzeMode && !uciMode) {
        if (startsWith(upper, "UNDO"))
            return InterruptUndo;
        if (startsWith(upper, "NEW"))
            return InterruptNew;
        if (text[0] == '.') {
            const SearchContext& search = mainContext();
            const int            left   = rootLegalMoves - search.rootMoveIndex - 1;
            std::printf("stat01: %d %.0f %d %d %d\n", elapsedCentis(),
                        static_cast<double>(search.stats.nodes + search.stats.quiescenceNodes),
                        iterationDepth, left > 0 ? left : 0, rootLegalMoves);
            return InterruptNone;
        }
        const char* moveText = text;
        if (protocolMode && xboardProtocol >= 2) {
            // Every earlier line has been acted on by an earlier poll, so the answer is due now.
            if (firstWordIs(upper, "PING")) {
                const char* number = wordAfterFirst(text);
                std::printf(*number ? "pong %s\n" : "pong\n", number);
                return InterruptNone;
            }
            if (firstWordIs(upper, "USERMOVE"))
                moveText = wordAfterFirst(text);
        }
        const Move move = parseMove(moveText, 0, gameBoard);
        if (move != NoMove) {
            pendingMove = move;
            return InterruptMove;
        }
        return InterruptNone;
    }
    // Outside analysis a line the search does not act on is carried out after the search (a
    // search that only input ends then stops for it at the next poll).
    keepInputLine(text);
    return InterruptNone;
}

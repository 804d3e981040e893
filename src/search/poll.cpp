// The search's look at standard input: never blocks, reads at most one line, and classifies it.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "search/search.h"

int  searchInterrupt = 0;
Move pendingMove     = NoMove;

namespace {

bool startsWith(const char* text, const char* word) {
    return std::strncmp(text, word, std::strlen(word)) == 0;
}

// The first word of the upper-cased line is exactly word.
bool firstWordIs(const char* upper, const char* word) {
    const char* p = skipSeparators(upper);
    return static_cast<std::size_t>(wordEnd(p) - p) == std::strlen(word) && startsWith(p, word);
}

// The text after the first word and the separators behind it.
const char* wordAfterFirst(const char* text) {
    return skipSeparators(wordEnd(skipSeparators(text)));
}

// What a line from a UCI front-end does to a running search, whatever its go asked for (a
// clock, a depth, infinite, ponder). These rows are the whole rule: the first word of the line,
// compared without regard to case, picks the row; a blank line, or one whose word no row names,
// is ignored, and the search goes on as if it had not come.
enum class UciLineAction {
    AnswerReady,  // readyok at once; the search goes on
    PonderHit,    // a go ponder becomes the timed search of the move; otherwise nothing
    Stop,         // the search ends with its bestmove
    StopAndKeep,  // the search ends with its bestmove, then the line is carried out
    Accept,       // allowed at any time and changes nothing the search depends on
    Keep,         // sent only while the engine waits: carried out after the search has ended
};
struct UciLineRule {
    const char*   word;  // upper case
    UciLineAction action;
};
constexpr UciLineRule uciLineRules[] = {
    {"ISREADY", UciLineAction::AnswerReady},
    {"PONDERHIT", UciLineAction::PonderHit},
    {"STOP", UciLineAction::Stop},
    {"QUIT", UciLineAction::StopAndKeep},
    {"DEBUG", UciLineAction::Accept},
    {"REGISTER", UciLineAction::Accept},
    {"UCI", UciLineAction::Keep},
    {"SETOPTION", UciLineAction::Keep},
    {"UCINEWGAME", UciLineAction::Keep},
    {"POSITION", UciLineAction::Keep},
    {"GO", UciLineAction::Keep},
};

const UciLineRule* uciRuleFor(const char* upper) {
    for (const UciLineRule& rule : uciLineRules)
        if (firstWordIs(upper, rule.word))
            return &rule;
    return nullptr;
}

int pollUciLine(const char* text, const char* upper) {
    const UciLineRule* rule = uciRuleFor(upper);
    if (!rule) {
        if (*skipSeparators(text))
            std::printf("info string Ignored during the search: %s\n", text);
        return InterruptNone;
    }
    switch (rule->action) {
        case UciLineAction::AnswerReady:
            std::printf("readyok\n");
            std::fflush(stdout);
            return InterruptNone;
        case UciLineAction::PonderHit:
            if (mainContext().limits.ponder)  // one that came after the ponder search is dropped
                startPonderedMove();
            return InterruptNone;
        case UciLineAction::Stop:
            return InterruptStop;
        case UciLineAction::StopAndKeep:
            keepInputLine(text);
            return InterruptStop;
        case UciLineAction::Accept:
            return InterruptNone;
        case UciLineAction::Keep:
            keepInputLine(text);
            return InterruptNone;
    }
    return InterruptNone;
}

// Input that has ended ends a search that only input could end; the console's repeated
// searches first carry out the lines they kept.
bool inputHasEndedTheSearch() {
    const SearchLimits& limits = mainContext().limits;
    return inputExhausted() &&
           (limits.infinite || (limits.stopAtEndOfInput && !keptLinesPending()));
}

}  // namespace

int pollInput() {
    if (inputHasEndedTheSearch())
        return InterruptStop;
    // One readiness test only: a line that arrives after it is read by the next poll, whereas a
    // second test could see a line that nothing has read yet and answer for it.
    if (!unreadInputPending())
        return InterruptNone;
    if (mainContext().limits.background)
        return InterruptStop;  // the line stays for the main loop
    static char text[CommandLineSize];
    if (readPendingInput(text, CommandLineSize) < 0)
        return inputHasEndedTheSearch() ? InterruptStop : InterruptNone;
    static char upperText[CommandLineSize];
    std::size_t i = 0;
    for (; text[i]; i++)
        upperText[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    upperText[i] = '\0';
    if (uciMode)
        return pollUciLine(text, upperText);

    // A front-end may put white space before the command; the console's rules read the line as
    // typed.
    const char* upper    = protocolMode ? skipSeparators(upperText) : upperText;
    const char* line     = text + (upper - upperText);
    const bool  analysis = mainContext().limits.infinite;
    if (upper[0] == 'Q') {
        // QUIT stops the search and is then carried out: a front-end that says quit while the
        // engine thinks must not be left waiting.
        if (firstWordIs(upper, "QUIT") || firstWordIs(upper, "Q"))
            keepInputLine(text);
        return InterruptStop;
    }
    // A new game wanted while the engine thinks about its own move: no move is sent, and the
    // new game starts once the search has ended.
    if (protocolMode && !analysis && firstWordIs(upper, "NEW")) {
        keepInputLine(text);
        return InterruptStop;
    }
    if (startsWith(upper, "FORCE") || startsWith(upper, "STOP") || startsWith(upper, "EXIT") ||
        startsWith(upper, "RESULT"))
        return InterruptStop;
    if (std::strstr(upper, "RESIGN"))
        return InterruptResign;
    if (line[0] == '?')
        return InterruptMoveNow;
    if (analysis) {
        if (startsWith(upper, "UNDO"))
            return InterruptUndo;
        if (startsWith(upper, "NEW"))
            return InterruptNew;
        if (line[0] == '.') {
            const SearchContext& search = mainContext();
            const int            left   = rootLegalMoves - search.rootMoveIndex - 1;
            std::printf("stat01: %d %.0f %d %d %d\n", elapsedCentis(),
                        static_cast<double>(search.stats.nodes + search.stats.quiescenceNodes),
                        iterationDepth, left > 0 ? left : 0, rootLegalMoves);
            return InterruptNone;
        }
        const char* moveText = line;
        if (protocolMode && xboardProtocol >= 2) {
            // Every earlier line has been acted on by an earlier poll, so the answer is due now.
            if (firstWordIs(upper, "PING")) {
                const char* number = wordAfterFirst(line);
                std::printf(*number ? "pong %s\n" : "pong\n", number);
                return InterruptNone;
            }
            if (firstWordIs(upper, "USERMOVE"))
                moveText = wordAfterFirst(line);
        }
        // A front-end's move is its first word; the console's is the line as typed.
        char word[LineSize];
        if (protocolMode) {
            const std::size_t length = static_cast<std::size_t>(wordEnd(moveText) - moveText);
            std::snprintf(word, sizeof word, "%.*s", static_cast<int>(length), moveText);
            moveText = word;
        }
        const Move move = parseMove(moveText, 0, gameBoard);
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

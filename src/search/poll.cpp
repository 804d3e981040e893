// The search's look at standard input: never blocks, reads at most one line, and does what the
// rule for lines during a search (the shell's command table) says the line does.
#include "search/search.h"

int            searchInterrupt  = 0;
Move           pendingMove      = NoMove;
int            searchUntilInput = 0;
SearchLineRule searchLineRule   = nullptr;

namespace {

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
    const SearchLine line =
        searchLineRule ? searchLineRule(text) : SearchLine{SearchLineAction::Keep, NoMove};
    switch (line.action) {
        case SearchLineAction::None:
            return InterruptNone;
        case SearchLineAction::Keep:
            keepInputLine(text);
            return InterruptNone;
        case SearchLineAction::Stop:
            return InterruptStop;
        case SearchLineAction::StopAndKeep:
            keepInputLine(text);
            return InterruptStop;
        case SearchLineAction::Resign:
            return InterruptResign;
        case SearchLineAction::MoveNow:
            return InterruptMoveNow;
        case SearchLineAction::PonderHit:
            if (mainContext().limits.ponder)  // one that came after the ponder search is dropped
                startPonderedMove();
            return InterruptNone;
        case SearchLineAction::Undo:
            return InterruptUndo;
        case SearchLineAction::NewGame:
            return InterruptNew;
        case SearchLineAction::PlayMove:
            pendingMove = line.move;
            return InterruptMove;
    }
    return InterruptNone;
}

// Call sites of the subsystems the shell drives but that are built apart from it: the search
// driver, pondering, the transposition table and the hint's probes. Each answers as the engine
// does while the subsystem is absent: no move, nothing printed.
#include "shell/shell.h"

Move runSearchDriver() {
    return NoMove;
}

void runPonder() {}

void releaseSearchTable() {}

Move probeBookForHint() {
    return NoMove;
}

Move probeHashForHint(bool& found) {
    found = false;
    return NoMove;
}

// Endgame tablebases. Until a probing backend exists no table is loaded: every probe misses.
#include "tablebase/tablebase.h"

char tablebaseDir[4096] = "TB";

void initTablebases() {}

int probeTablebase(const Board&, int&, int) {
    return 0;
}

// The ponderhit of a UCI front-end, as the search's poll reads it.
#include <unistd.h>

#include "search/search_fixture.h"

namespace {

// The opponent played the predicted move: the ponder search becomes the timed search of the
// move, whose clock starts at the hit, while the time the info lines report still counts from
// the go. The two clocks are compared with each other, never with a figure: after half a second
// of pondering the move's clock reads less, however busy the machine.
TEST_F(SearchTest, PonderhitStartsTheMovesClockAfresh) {
    protocolMode = uciMode = 1;
    ponderedCentis         = 0;
    SearchLimits& running  = mainContext().limits;
    running                = limitsOfSettings();
    running.infinite = running.ponder = true;
    startTimer();
    usleep(500000);
    const int pondered = elapsedCentis();
    setInputText("ponderhit\n", 10);
    EXPECT_EQ(pollInput(), InterruptNone);
    EXPECT_LT(elapsedCentis(), pondered) << "the move's clock counts from the ponderhit";
    EXPECT_GE(uciSearchCentis(), pondered) << "the reported time counts from the go";
    EXPECT_FALSE(running.infinite);
    EXPECT_FALSE(running.ponder);
    EXPECT_GT(timeTarget, 0.0f) << "the move gets its time from the clocks";

    // A second ponderhit, after the search became the move's, changes nothing.
    const int before = ponderedCentis;
    setInputText("ponderhit\n", 10);
    EXPECT_EQ(pollInput(), InterruptNone);
    EXPECT_EQ(ponderedCentis, before);
    protocolMode = uciMode = 0;
    running                = {};
}

}  // namespace

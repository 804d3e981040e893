// Learning from PGN games: which games and moves are learned, with which weights, and the
// progress and verbose texts.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "book/book_test_support.h"
#include "base/base.h"
#include "files/files.h"
#include "search/search.h"

namespace {

// Book keys are the first four fields of a FEN, without the move counters.
const char* const StartKey = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
// The en passant square is part of the key after a double pawn step even though no black pawn can
// capture there; without "e3" the lookup would miss the entry.
const char* const AfterE4  = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";

// Builds one complete game. A rating of 0 leaves its tag out, which is how the tests get an
// unknown rating, and the result stands both in the tag and after the moves.
std::string game(const char* result, int whiteElo, int blackElo, const char* moves) {
    std::string text = "[Event \"Test\"]\n[White \"A\"]\n[Black \"B\"]\n";
    text += std::string("[Result \"") + result + "\"]\n";
    if (whiteElo)
        text += "[WhiteElo \"" + std::to_string(whiteElo) + "\"]\n";
    if (blackElo)
        text += "[BlackElo \"" + std::to_string(blackElo) + "\"]\n";
    return text + "\n" + moves + " " + result + "\n\n";
}

// Six plies, three for each side, so a decisive result can teach three positions and a draw six.
const char* const ShortWin = "1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6";

// The last two parameters are in the opposite order to the structure's members, where verbose
// comes before weightByElo. The fixed 1 is the minimum length, which a test changes by name when
// it needs another.
StudySettings settings(int maximumPly = 100, int minimumElo = 0, bool acceptDraws = true,
                       bool weightByElo = false, bool verbose = false) {
    return {maximumPly, minimumElo, 1, acceptDraws, verbose, weightByElo};
}

struct Study {
    StudyTotals totals;
    std::string output;
};

// Studies one text and catches standard output alone; a test that expects a refusal has to catch
// standard error itself. The book is not cleared here, so successive studies add up until freeBook
// is called.
Study study(const std::string& pgn, const StudySettings& s) {
    std::FILE* file = streamOf(pgn);
    testing::internal::CaptureStdout();
    const StudyTotals totals = studyGames(file, s);
    std::string       output = testing::internal::GetCapturedStdout();
    std::fclose(file);
    return {totals, output};
}

// Gives -1 for a missing position or move, so a failed lookup cannot pass for a real weight.
int weightOf(const char* key, int index = 0) {
    const BookEntry* entry = findBookEntry(key);
    return entry && index < entry->count ? entry->weights[index] : -1;
}

using BookStudy = BookTest;

TEST_F(BookStudy, ADecisiveGameTeachesTheWinnersMovesOnly) {
    const Study s = study(game("1-0", 0, 0, ShortWin), settings());
    EXPECT_EQ(s.totals.games, 1);
    EXPECT_EQ(s.totals.newPositions, 3);  // White's three moves; unknown rating, weight 1
    EXPECT_EQ(s.totals.newMoves, 0);
    // Plies count from 0, so six of them give 5. The last ply is Black's and teaches nothing here,
    // yet it counts towards the length.
    EXPECT_EQ(s.totals.longestLine, 5);
    EXPECT_EQ(weightOf(StartKey), 1);
    EXPECT_EQ(findBookEntry(AfterE4), nullptr);

    // Without emptying the book, White's positions would still be there and the lookup of StartKey
    // below would find one.
    freeBook();
    const Study black = study(game("0-1", 0, 2000, ShortWin), settings());
    EXPECT_EQ(black.totals.newPositions, 3);
    EXPECT_EQ(findBookEntry(StartKey), nullptr);
    EXPECT_EQ(weightOf(AfterE4), 1);
}

TEST_F(BookStudy, SameGameTwiceDoublesTheWeights) {
    const std::string twice = game("1-0", 2600, 2500, ShortWin) + game("1-0", 2600, 2500, ShortWin);
    const Study       plain = study(twice, settings());
    EXPECT_EQ(plain.totals.newPositions, 3);
    EXPECT_EQ(weightOf(StartKey), 4 + 1);  // learned at eloWeight 4, reinforced by 1

    freeBook();
    study(game("1-0", 0, 0, ShortWin) + game("1-0", 0, 0, ShortWin), settings());
    // An unknown rating starts at 1 and the repeat adds 1.
    EXPECT_EQ(weightOf(StartKey), 2);

    freeBook();
    // With weighting by rating the repeat adds the full 4 again, giving 4 + 4 = 8 where the plain
    // study gave 5.
    study(twice, settings(100, 0, true, true));
    EXPECT_EQ(weightOf(StartKey), 8);
}

// An unfinished game is studied as a draw.
TEST_F(BookStudy, DrawsTeachBothSidesWhenAccepted) {
    for (const char* result : {"1/2-1/2", "*"}) {
        SCOPED_TRACE(result);
        freeBook();
        const std::string draw     = game(result, 2550, 2450, ShortWin);
        const Study       accepted = study(draw, settings());
        EXPECT_EQ(accepted.totals.newPositions, 6);
        EXPECT_EQ(weightOf(StartKey), 2);  // the lower rating counts
        EXPECT_EQ(weightOf(AfterE4), 2);

        freeBook();
        const Study refused = study(draw, settings(100, 0, false, false, true));
        // A skipped game still counts among the games read; only the learning is left out.
        EXPECT_EQ(refused.totals.games, 1);
        EXPECT_EQ(refused.totals.newPositions, 0);
        EXPECT_EQ(openingBook.count, 0);
        EXPECT_NE(refused.output.find("Winner = Drawn  \nGame was a draw - Skipping!\n"),
                  std::string::npos);
    }
}

TEST_F(BookStudy, LimitsOnRatingLengthAndPly) {
    // The winner's 2450 is below the required 2500. The game is counted but leaves the book empty.
    const Study low = study(game("1-0", 2450, 2300, ShortWin), settings(100, 2500));
    EXPECT_EQ(low.totals.games, 1);
    EXPECT_EQ(openingBook.count, 0);

    StudySettings longOnly = settings();
    longOnly.minimumLength = 7;
    study(game("1-0", 0, 0, ShortWin), longOnly);
    EXPECT_EQ(openingBook.count, 0);

    // A draw teaches both sides, so a limit of three plies gives one position each for e4, e5 and
    // Nf3, and the last of them is ply 2.
    const Study firstPlies = study(game("1/2-1/2", 0, 0, ShortWin), settings(3));
    EXPECT_EQ(firstPlies.totals.newPositions, 3);
    EXPECT_EQ(firstPlies.totals.longestLine, 2);
}

TEST_F(BookStudy, VerboseTexts) {
    // One game for each path: the first has 2450 against a minimum of 2400 and is learned for one
    // ply, the second has a winner without a rating, which counts as 0, and the third is a draw
    // while draws are refused.
    const std::string games = game("1-0", 2450, 0, "1. e4 e5") + game("0-1", 0, 0, "1. d4 d5") +
                              game("1/2-1/2", 2500, 2400, "1. e4");
    const Study s = study(games, settings(1, 2400, false, false, true));
    EXPECT_EQ(
        s.output,
        std::string("\nLoaded Game Number 1  :  2 Moves, Winner = White  Winning ELO = 2450\n") +
            "1 \nLearning New Position " + StartKey + "\nBest Move e2e42 \n" +
            "\nLoaded Game Number 2  :  2 Moves, Winner = Black  Winning ELO = Unknown\n" +
            "Winner's ELO (0) too low - Skipping!\n" +
            "\nLoaded Game Number 3  :  1 Moves, Winner = Drawn  \n" +
            "Game was a draw - Skipping!\n");
    EXPECT_EQ(s.totals.games, 3);
}

TEST_F(BookStudy, ProgressMarks) {
    std::string games;
    for (int i = 0; i < 1001; i++)
        games += "[Result \"1-0\"]\n\n1. e4 1-0\n\n";
    const Study s = study(games, settings());
    std::string expected;
    // The test for 1000 must come first, as 1000 is a multiple of 100 too. Game 99 gives a dot,
    // game 100 an "x", game 1000 the number and game 1001 a dot again.
    for (int n = 1; n <= 1001; n++)
        expected += n % 1000 == 0 ? "[1000]" : n % 100 == 0 ? "x" : ".";
    EXPECT_EQ(s.output, expected);
    EXPECT_EQ(s.totals.games, 1001);
    EXPECT_EQ(weightOf(StartKey), 1001);
}

// Only a regular file is studied: anything else gets the cannot-open message, no question is
// asked and the book stays as it was.
TEST_F(BookStudy, WhatIsNoRegularFileIsNotOpened) {
    const std::string dir = scratchPath("study");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const std::string folder = dir + "/folder.pgn", device = dir + "/zero.pgn",
                      pipe = dir + "/pipe.pgn";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    // Opening a pipe for reading can wait forever for a writer, and /dev/zero has no end, so a
    // study that opened either could hang instead of failing.
    for (const std::string& name : {dir + "/missing.pgn", folder, device, pipe}) {
        SCOPED_TRACE(name);
        // The name is followed by answers to the further questions, so if one were asked, its text
        // would show up in the output and break the exact comparison below.
        const std::string input = name + "\n10\n0\n1\nY\nN\nN\n";
        setInputText(input.data(), input.size());
        testing::internal::CaptureStdout();
        studyPgn();
        const std::string out = testing::internal::GetCapturedStdout();
        const std::size_t at  = out.find("Please Choose : ");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(out.substr(at), "Please Choose : Can't Open File " + name + "!\n");
        EXPECT_EQ(openingBook.count, 0);
    }
    // The answers after the name were not used; clearing the input keeps them from a later test.
    setInputText("", 0);
    const int removed = std::system(("rm -rf '" + dir + "'").c_str());
    (void)removed;
}

TEST_F(BookStudy, AGameTheReaderRejectsEndsTheStudy) {
    const std::string games = game("1-0", 0, 0, "1. e4 e5") + game("1-0", 0, 0, "1. e4 e5 2. Ke3") +
                              game("1-0", 0, 0, "1. d4");
    // study captures standard output on its own, and the two streams are captured independently,
    // so the calls may be nested.
    testing::internal::CaptureStderr();
    const Study       s      = study(games, settings());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "\nIllegal Move {No. 2}\"Ke3\"\n");
    // The refused game is not counted and the third is not reached, though it would be legal.
    EXPECT_EQ(s.totals.games, 1);
    // The length is checked first because size() - 1 would wrap around on an empty string. Only
    // the two ends are compared, since the reader prints the board between them when it refuses a
    // move.
    ASSERT_GE(s.output.size(), 2u);
    EXPECT_EQ(s.output.substr(0, 1), ".");
    EXPECT_EQ(s.output.substr(s.output.size() - 1), "x");
    EXPECT_EQ(weightOf(StartKey), 1);
}

}  // namespace

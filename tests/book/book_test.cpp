// The book file reader, the index and the probe.
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "book/book_test_support.h"

namespace {

// Book text goes in and the tests look at the global openingBook and at what probeBook answers.
// The text holds pairs of lines, a key and then its moves, up to #END# or the end of the text.
// loadBook starts a new book from a file, while readBookText adds to the book already there, so
// loops over cases call freeBook first. Probing needs a board whose key, as boardToFen writes it,
// equals the stored key.
const char* const StartKey = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
// A key is the FEN without its move counters, and parseFen accepts that short form, so one text
// serves as both.
const char* const StartFen = StartKey;
// Full material, so the book is consulted: a pawn on e7 may promote, White may castle.
const char* const PromotionFen = "rnbq1bnr/ppppPppp/8/k7/8/8/PPPP1PPP/RNBQKBNR w KQ -";
const char* const ItalianFen   = "rnbqk2r/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -";
const char* const EnPassantFen = "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6";
// Castling is legal here, so when the probe refuses e1g1 the cause is the stage and not the move.
const char* const EndgameFen   = "4k3/pppp4/8/8/8/8/PPPP4/R3K2R w KQ -";

// Binary mode keeps the bytes exactly as given. The caller removes the file.
std::string writeScratch(const std::string& name, const std::string& text) {
    const std::string path = scratchPath(name);
    std::FILE*        file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
}

using BookLoad = BookTest;

TEST_F(BookLoad, ReportsPositionsInSingularAndPlural) {
    const struct {
        const char* text;
        int         positions;
        const char* summary;
    } cases[] = {
        {"#END#", 0, "[0 Positions]"},
        {"", 0, "[0 Positions]"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\ne2e4{1}\n#END#", 1, "[1 Position]"},
        {"a\n\nb\nd2d4{2}\n#END#", 2, "[2 Positions]"},
        {"a\n\n#END# and text after it\nb\n\n", 1, "[1 Position]"},
        {"a\ne2e4{1}\nkey without a moves line", 1, "[1 Position]"},  // the last key is dropped
        {"a\ne2e4{1}", 1, "[1 Position]"},                            // no final line feed
    };
    // No freeBook is needed between cases, because loadBook drops the previous book. A key with an
    // empty moves line still counts: "a", an empty line, "b" and its moves make 2 positions.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = writeScratch("book.dat", c.text);
        testing::internal::CaptureStdout();
        loadBook(path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Loading Opening Book " + path + " ... OK\n" + c.summary + "\n");
        // Checked apart from the printed summary, so a right message over wrong contents still
        // fails.
        EXPECT_EQ(openingBook.count, c.positions);
        std::remove(path.c_str());
    }
}

TEST_F(BookLoad, NoRegularFileLeavesAnEmptyBook) {
    const NonRegularFiles others("book.dat");
    ASSERT_EQ(others.paths.size(), 4u);
    std::vector<std::string> names = {scratchPath("absent.dat")};
    names.insert(names.end(), others.paths.begin(), others.paths.end());
    for (const std::string& path : names) {
        SCOPED_TRACE(path);
        // One entry is put in first, so the count of 0 after the failed load shows that the old
        // book was dropped and not merely left unread.
        readBookText(std::string(StartKey) + "\ne2e4{1}\n");
        ASSERT_EQ(openingBook.count, 1);
        testing::internal::CaptureStdout();
        loadBook(path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Could not find Opening Book " + path + "!\n");
        EXPECT_EQ(openingBook.count, 0);
        int percent = -1;
        // This position was in the book before the load, so a stale index entry would show up here
        // as a move.
        EXPECT_EQ(probeBook(positionOf(StartFen), percent), NoMove);
        if (HasFailure())
            break;
    }
}

// Squares count from a8 = 0 along each rank to h1 = 63, so e2 is 6 * 8 + 4 = 52 and e4 is 4 * 8 +
// 4 = 36. A promotion of 0 means none.
struct StoredMove {
    int from, to, promotion, weight;
};

TEST_F(BookLoad, MovesLineRules) {
    // A weight too large for 32 bits stops at this value instead of wrapping round.
    const std::int32_t Max = INT32_MAX;
    const struct {
        const char*             line;
        std::vector<StoredMove> moves;
    } cases[] = {
        {"e2e4{10} d2d4{30}", {{52, 36, 0, 10}, {51, 35, 0, 30}}},
        {"e7e8q{5}", {{12, 4, PromoteQueen, 5}}},
        {"e7e8Q{5}", {{12, 4, PromoteQueen, 5}}},
        {"e7e8n{5} e7e8B{6} e7e8r{7}",
         {{12, 4, PromoteKnight, 5}, {12, 4, PromoteBishop, 6}, {12, 4, PromoteRook, 7}}},
        {"e7e8x{5}", {{12, 4, 0, 5}}},  // another letter: no promotion
        {"   e2e4{1}    d2d4{2}", {{52, 36, 0, 1}, {51, 35, 0, 2}}},
        {"e2e4{1}\r", {{52, 36, 0, 1}}},  // a carriage return ends the line
        {"e2e4{1}d2d4{2}", {{52, 36, 0, 1}, {51, 35, 0, 2}}},
        {"e2e4{}", {{52, 36, 0, 0}}},
        {"e2e4{99999999999999}", {{52, 36, 0, Max}}},
        {"", {}},
        // Malformed text is passed over up to the next space; nothing is read past the line.
        {"z9e4{1} e2e4{x} e2e4{3 junk e2e4 e2e4q5} d2d4{7}", {{51, 35, 0, 7}}},
        {"e2e4{12", {}},
        {"e2e", {}},
        {"e2e4q", {}},
    };
    // In the long malformed case z9 is no square, {x} has no number, {3 is not closed before the
    // space, the plain e2e4 has no weight and q5} has no opening brace. Only d2d4{7} is left,
    // which shows that reading resumes after each bad word.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        freeBook();
        readBookText(std::string(StartKey) + "\n" + c.line + "\n#END#");
        ASSERT_EQ(openingBook.count, 1);
        const BookEntry& entry = openingBook.entries[0];
        // Must stop the test on a mismatch, since the loop below uses the same index into the
        // expected moves.
        ASSERT_EQ(entry.count, static_cast<int>(c.moves.size()));
        for (int i = 0; i < entry.count; i++) {
            EXPECT_EQ(moveFrom(entry.moves[i]), c.moves[i].from);
            EXPECT_EQ(moveTo(entry.moves[i]), c.moves[i].to);
            EXPECT_EQ(movePromotion(entry.moves[i]), c.moves[i].promotion);
            // The reader sets no special flag even for castling or en passant; normalising against
            // a board adds it later.
            EXPECT_FALSE(moveIsSpecial(entry.moves[i]));
            EXPECT_EQ(entry.weights[i], c.moves[i].weight);
        }
    }
}

TEST_F(BookLoad, KeysAreCutAndLongLinesNeverSpillIntoTheNextOne) {
    std::string longMoves;
    for (int i = 0; i < 700; i++)
        longMoves += "e2e4{1} ";
    // Five pairs, each but the last with one hazard: an overlong key, a tab, a byte outside ASCII,
    // and a moves line of 700 * 8 = 5600 characters. If the rest of a cut line were taken as the
    // next line, keys and moves would swap places and the count would no longer be 5.
    readBookText(std::string(StartKey) + std::string(120, 'x') + "\ne2e4{1}\n" +  //
                 "key\tafter a tab\nd2d4{2}\n" +                                  //
                 "key\xC3\xA9 accented\ng1f3{3}\n" +                              //
                 "many\n" + longMoves + "\n" +                                    //
                 "last\nc2c4{4}\n#END#");
    ASSERT_EQ(openingBook.count, 5);
    EXPECT_EQ(std::string(openingBook.entries[0].key),
              (std::string(StartKey) + std::string(120, 'x')).substr(0, BookKeyLength));
    EXPECT_EQ(openingBook.entries[0].count, 1);
    EXPECT_STREQ(openingBook.entries[1].key, "key");
    // Two keys that become equal by cutting stay separate entries; the reader does not merge them.
    EXPECT_STREQ(openingBook.entries[2].key, "key");
    EXPECT_EQ(openingBook.entries[3].count, MaxBookMoves);
    EXPECT_STREQ(openingBook.entries[4].key, "last");
    EXPECT_EQ(openingBook.entries[4].weights[0], 4);
}

using BookProbe = BookTest;

TEST_F(BookProbe, ChoosesEachMoveByItsShareOfTheWeights) {
    readBookText(std::string(StartKey) + "\ne2e4{10} d2d4{30}\n#END#");
    const Board board = positionOf(StartFen);
    std::srand(20121204);
    int       queenPawn = 0;
    const int probes    = 8000;
    for (int i = 0; i < probes; i++) {
        int        percent = -1;
        const Move move    = probeBook(board, percent);
        ASSERT_NE(move, NoMove);
        if (move == makeMoveValue(51, 35)) {
            queenPawn++;
            EXPECT_EQ(percent, 75);
        } else {
            ASSERT_EQ(move, makeMoveValue(52, 36));
            EXPECT_EQ(percent, 25);
        }
    }
    // With 8000 probes the standard deviation of the share is about 0.005, so the margin of 0.02
    // is some four deviations: between 5840 and 6160 queen's pawn moves pass.
    EXPECT_NEAR(static_cast<double>(queenPawn) / probes, 0.75, 0.02);
}

TEST_F(BookProbe, AnswersNoMoveWhereTheBookHasNone) {
    const struct {
        const char* what;
        const char* fen;
        const char* moves;
    } cases[] = {
        {"all weights zero", StartFen, "e2e4{0} d2d4{0}"},
        {"no moves", StartFen, ""},
        {"late stage, though present", EndgameFen, "e1g1{5}"},
        {"illegal move", StartFen, "e2e5{5}"},
        {"move from an empty square", StartFen, "e4e5{5}"},
        {"castling through an attack",
         "rnbqk2r/pppp1ppp/5n2/4p3/2B1P3/5N2/PPPPbPPP/RNBQK2R w KQkq -", "e1g1{5}"},
        {"promotion without its piece", PromotionFen, "e7e8{5}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freeBook();
        const Board board = positionOf(c.fen);
        // The key is made from the board itself, so the entry is there to be found and the refusal
        // must come from its moves or the stage. In the castling case the bishop on e2 covers f1,
        // which the king has to cross.
        readBookText(keyOf(board) + "\n" + c.moves + "\n#END#");
        ASSERT_EQ(openingBook.count, 1);
        int percent = -1;
        EXPECT_EQ(probeBook(board, percent), NoMove);
        // The percentage is left untouched when there is no move to give.
        EXPECT_EQ(percent, -1);
    }
    // Last case: a book that is not empty but lacks this position.
    freeBook();
    readBookText("some other key\ne2e4{5}\n#END#");
    int percent = -1;
    EXPECT_EQ(probeBook(positionOf(StartFen), percent), NoMove);
}

TEST_F(BookProbe, StoredMovesComeBackWithoutTheirFlag) {
    const struct {
        const char* fen;
        const char* moves;
        // The two differ only for castling and en passant, where normalising adds the special
        // flag; promotions are the same in both forms.
        Move        stored, normalised;
    } cases[] = {
        {ItalianFen, "e1g1{1}", makeMoveValue(E1, G1), makeMoveValue(E1, G1, 0, true)},
        {EnPassantFen, "e5d6{1}", makeMoveValue(28, 19), makeMoveValue(28, 19, 0, true)},
        {PromotionFen, "e7e8Q{1}", makeMoveValue(12, 4, PromoteQueen),
         makeMoveValue(12, 4, PromoteQueen)},
        {PromotionFen, "e7d8n{1}", makeMoveValue(12, 3, PromoteKnight),
         makeMoveValue(12, 3, PromoteKnight)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moves);
        freeBook();
        const Board board = positionOf(c.fen);
        readBookText(keyOf(board) + "\n" + c.moves + "\n#END#");
        int percent = 0;
        EXPECT_EQ(probeBook(board, percent), c.stored);
        EXPECT_EQ(percent, 100);
        // normaliseMove takes no board and works from the global gameBoard, so that must hold the
        // position first. It is reset after the loop to keep this position out of later tests.
        gameBoard = board;
        EXPECT_EQ(normaliseMove(c.stored), c.normalised);
    }
    resetBoard(gameBoard);
}

TEST_F(BookProbe, TheFirstEntryOfAKeyWinsAsInAScan) {
    std::string text;
    for (int i = 0; i < 3000; i++)  // enough entries to make the index grow several times
        text += "filler " + std::to_string(i) + "\na2a3{1}\n";
    // The start position takes entry 0, the fillers entries 1 to 3000, and the repeated key entry
    // 3001. So "filler 2999" is entry 3000.
    text = std::string(StartKey) + "\ne2e4{1}\n" + text + StartKey + "\nd2d4{1}\n#END#";
    readBookText(text);
    ASSERT_EQ(openingBook.count, 3002);
    EXPECT_EQ(findBookEntry(StartKey), &openingBook.entries[0]);
    EXPECT_EQ(findBookEntry("filler 2999"), &openingBook.entries[3000]);
    EXPECT_EQ(findBookEntry("filler 3000"), nullptr);
    const Board board = positionOf(StartFen);
    // Repeated because a choice is drawn at random: one probe could miss d2d4 from the later entry
    // by luck.
    for (int i = 0; i < 50; i++) {
        int percent = 0;
        EXPECT_EQ(probeBook(board, percent), makeMoveValue(52, 36));
    }
    // Learning follows the same first match: entry 0 grows to two moves and the repeated entry
    // keeps its one.
    EXPECT_EQ(learnBookMove(board, makeMoveValue(51, 35), 0, false, false), LearnedMove);
    EXPECT_EQ(openingBook.entries[0].count, 2);
    EXPECT_EQ(openingBook.entries[3001].count, 1);
}

}  // namespace

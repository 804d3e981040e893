// Learning single moves, writing the book and saving it in place of an old file.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "book/book_test_support.h"

namespace {

// These strings serve both as positions to parse and as the exact keys expected in the written
// book, so they stop after the en passant field and carry no move counters.
const char* const StartFen     = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const char* const ItalianFen   = "rnbqk2r/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -";
// White's pawn on e5 can take the pawn on d5 in passing, landing on the empty square d6.
const char* const EnPassantFen = "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6";
const char* const PromotionFen = "rnbq1bnr/ppppPppp/8/k7/8/8/PPPP1PPP/RNBQKBNR w KQ -";

// Squares are numbered along the ranks from a8 = 0 to h1 = 63, so e2 is 6 * 8 + 4 = 52 and e4 is 4
// * 8 + 4 = 36.
const Move E2E4       = makeMoveValue(52, 36);
const Move D2D4       = makeMoveValue(51, 35);
// The last argument sets the special flag, which castling and en passant carry when played. Moves
// read from book text lack it, so the two forms of one move differ as plain values.
const Move Castles    = makeMoveValue(E1, G1, 0, true);
const Move ExD6       = makeMoveValue(28, 19, 0, true);
const Move E7E8Knight = makeMoveValue(12, 4, PromoteKnight);

using BookLearn = BookTest;

TEST_F(BookLearn, EloWeight) {
    // Anything below 2400, negative ratings included, weighs 1. From 2400 the weight is 2 plus one
    // for each full hundred above it: 2851 is 451 above, giving 2 + 4 = 6. The pairs 2399/2400 and
    // 2499/2500 pin the steps.
    const int cases[][2] = {{0, 1},    {-50, 1},  {2399, 1}, {2400, 2},
                            {2499, 2}, {2500, 3}, {2600, 4}, {2851, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(eloWeight(c[0]), c[1]) << c[0];
}

TEST_F(BookLearn, NewPositionsNewMovesAndReinforcement) {
    const Board board = positionOf(StartFen);
    // A rating of 0 gives the first move a weight of 1, the base for the sum checked below.
    EXPECT_EQ(learnBookMove(board, E2E4, 0, false, false), LearnedPosition);
    EXPECT_EQ(learnBookMove(board, E2E4, 2600, false, false), LearnedWeight);  // by 1
    EXPECT_EQ(learnBookMove(board, E2E4, 2600, true, false), LearnedWeight);   // by 4
    // A new move gets the rating's weight whether or not reinforcement is weighted.
    EXPECT_EQ(learnBookMove(board, D2D4, 2600, false, false), LearnedMove);
    ASSERT_EQ(openingBook.count, 1);
    const BookEntry& entry = openingBook.entries[0];
    ASSERT_EQ(entry.count, 2);
    // The weight is 1 from the first call, plus 1 unweighted, plus eloWeight(2600) = 4 weighted.
    EXPECT_EQ(entry.weights[0], 6);
    EXPECT_EQ(entry.moves[1], D2D4);
    EXPECT_EQ(entry.weights[1], 4);
}

TEST_F(BookLearn, StoredMovesMatchThePlayedMoveAfterNormalising) {
    // The text gives both moves as bare squares, so they are stored without the special flag.
    // Learning the flagged move must still find them instead of adding a second copy.
    readBookText(std::string(ItalianFen) + "\ne1g1{3}\n" + EnPassantFen + "\ne5d6{0}\n#END#");
    EXPECT_EQ(learnBookMove(positionOf(ItalianFen), Castles, 0, false, false), LearnedWeight);
    EXPECT_EQ(openingBook.entries[0].weights[0], 4);
    // A weight of 0 keeps the move out of play for good.
    EXPECT_EQ(learnBookMove(positionOf(EnPassantFen), ExD6, 2700, true, false), LearnedNothing);
    // A count of 1 shows that the refused move was not added again beside the disabled one, which
    // would have brought it back into play.
    EXPECT_EQ(openingBook.entries[1].count, 1);
    EXPECT_EQ(openingBook.entries[1].weights[0], 0);
}

TEST_F(BookLearn, VerboseTexts) {
    const Board board = positionOf(StartFen);
    // The second call, which merely raises a weight, prints nothing, so "Existing Position"
    // appears once, from the call that adds d2d4. Each message starts with a newline and ends
    // without one.
    testing::internal::CaptureStdout();
    learnBookMove(board, E2E4, 0, false, true);
    learnBookMove(board, E2E4, 0, false, true);
    learnBookMove(board, D2D4, 0, false, true);
    learnBookMove(positionOf(ItalianFen), Castles, 0, false, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("\nLearning New Position ") + StartFen + "\nBest Move e2e4" +
                  "\nExisting Position " + StartFen + "\nAdded New Move d2d4" +
                  "\nLearning New Position " + ItalianFen + "\nBest Move O-O");
}

TEST_F(BookLearn, AFullPositionTakesNoFurtherMoves) {
    const Board board = positionOf(StartFen);
    // Each i gives a different pair of squares: 5 gives 5 to 1, and 64 gives 0 to 2. The moves
    // need not be legal, since learning stores them unchecked. The pair for i = 5 is learned again
    // at the end as a known move.
    for (int i = 0; i < MaxBookMoves; i++)
        ASSERT_NE(learnBookMove(board, makeMoveValue(i % 64, i / 64 + 1), 0, false, false),
                  LearnedNothing);
    testing::internal::CaptureStdout();
    EXPECT_EQ(learnBookMove(board, E2E4, 0, false, true), LearnedNothing);
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        std::string("\nExisting Position ") + StartFen + "\nPosition Full - Not Adding Move e2e4");
    // An exact count proves that no two filler moves were merged and that the refused move left
    // the entry as it was.
    EXPECT_EQ(openingBook.entries[0].count, MaxBookMoves);
    // Known moves are still reinforced.
    EXPECT_EQ(learnBookMove(board, makeMoveValue(5, 1), 0, false, false), LearnedWeight);
}

using BookSave = BookTest;

// An entry is its key on one line, then its moves on the next, separated by spaces, each with its
// weight in braces. Castling and en passant are written as plain squares, and a promotion adds the
// piece letter. The end mark has no newline after it.
TEST_F(BookSave, WritesTheFileForm) {
    learnBookMove(positionOf(ItalianFen), Castles, 2500, false, false);
    learnBookMove(positionOf(EnPassantFen), ExD6, 0, false, false);
    learnBookMove(positionOf(EnPassantFen), makeMoveValue(48, 40), 0, false, false);
    learnBookMove(positionOf(PromotionFen), E7E8Knight, 0, false, false);
    // Reading appends to the book in memory, so this entry follows the three learned ones. Its key
    // is no position, and its empty move line must survive the writing.
    readBookText("no moves\n\n#END#");
    EXPECT_EQ(bookText(), std::string(ItalianFen) + "\ne1g1{3}\n" + EnPassantFen +
                              "\ne5d6{1} a2a3{1}\n" + PromotionFen +
                              "\ne7e8n{1}\nno moves\n\n#END#");
}

TEST_F(BookSave, SavingAndLoadingAgainKeepsEntriesMovesAndWeights) {
    learnBookMove(positionOf(ItalianFen), Castles, 2500, false, false);
    learnBookMove(positionOf(ItalianFen), makeMoveValue(51, 43), 2700, false, false);
    learnBookMove(positionOf(EnPassantFen), ExD6, 0, false, false);
    learnBookMove(positionOf(PromotionFen), E7E8Knight, 2450, false, false);
    // The first 2450 gave the new move a weight of 2, and this weighted repeat adds 2 more, hence
    // the 4 expected below.
    learnBookMove(positionOf(PromotionFen), E7E8Knight, 2450, true, false);
    const std::string saved = bookText();

    // Without this the saved entries would be read in on top of those still in memory.
    freeBook();
    readBookText(saved);
    EXPECT_EQ(bookText(), saved);
    // The entry numbers follow the order in which the positions were first learned, which the file
    // keeps.
    const struct {
        const char* fen;
        int         entry;
        Move        move;
        int         weight;
    } expected[] = {
        {ItalianFen, 0, Castles, 3},
        {ItalianFen, 0, makeMoveValue(51, 43), 5},
        {EnPassantFen, 1, ExD6, 1},
        {PromotionFen, 2, E7E8Knight, 4},
    };
    ASSERT_EQ(openingBook.count, 3);
    for (const auto& e : expected) {
        const BookEntry* found = findBookEntry(e.fen);
        ASSERT_EQ(found, &openingBook.entries[e.entry]);
        bool seen = false;
        // The stored move has lost its special flag, so it is normalised against its position
        // before being compared with the move that was played.
        for (int i = 0; i < found->count; i++)
            if (normaliseBookMove(positionOf(e.fen), found->moves[i]) == e.move) {
                seen = true;
                EXPECT_EQ(found->weights[i], e.weight);
                EXPECT_FALSE(
                    moveIsSpecial(found->moves[i]));  // the flag comes back only by normalising
            }
        EXPECT_TRUE(seen) << e.fen;
    }
}

std::string fileText(const std::string& path) {
    return readTextFile(path);
}

// The count includes "." and "..", so an empty folder gives 2. A folder that cannot be opened
// gives 0.
int entriesOf(const std::string& dir) {
    int count = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (readdir(d))
            count++;
        closedir(d);
    }
    return count;
}

TEST_F(BookSave, ReplacesTheOldFileWholeAndKeepsItsPermissions) {
    const std::string dir = scratchPath("save");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const std::string target = dir + "/book.dat";
    {
        std::FILE* old = std::fopen(target.c_str(), "w");
        std::fputs("an old book that is much longer than the new one\nx\n#END#", old);
        std::fclose(old);
    }
    // The mode is set by chmod because the umask would alter one given at creation. 0640 differs
    // from the usual 0644, so a replacement file with default permissions would be noticed.
    chmod(target.c_str(), 0640);
    learnBookMove(positionOf(StartFen), E2E4, 0, false, false);
    EXPECT_TRUE(saveBookAs(target.c_str()));
    EXPECT_EQ(fileText(target), bookText());
    struct stat info;
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(entriesOf(dir), 3);  // ".", ".." and the book: no temporary file left
    std::remove(target.c_str());
    rmdir(dir.c_str());
}

// Saving through a symbolic link writes the file it names and keeps the link, so the book read
// through the name next time is the one saved: a link to a file, a link to a link, an
// absolute link, and a link to a file not there yet.
TEST_F(BookSave, ThroughASymbolicLinkTheFileItNamesIsWritten) {
    const std::string dir = scratchPath("links");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/books").c_str(), 0755), 0);
    learnBookMove(positionOf(StartFen), E2E4, 0, false, false);
    // Relative targets count from the folder that holds the link, not from the working directory.
    // In the chain the first link names a second, and the save has to follow both.
    const struct {
        const char* link;
        std::string target;  // as the link holds it
        const char* file;    // what it finally names, inside dir
    } cases[] = {
        {"plain.dat", "books/real.dat", "books/real.dat"},
        {"chain.dat", "plain.dat", "books/real.dat"},
        {"absolute.dat", dir + "/books/other.dat", "books/other.dat"},
        {"dangling.dat", "books/new.dat", "books/new.dat"},
    };
    {
        std::FILE* old = std::fopen((dir + "/books/real.dat").c_str(), "w");
        std::fputs("an old book\nx\n#END#", old);
        std::fclose(old);
        old = std::fopen((dir + "/books/other.dat").c_str(), "w");
        std::fputs("another old book\nx\n#END#", old);
        std::fclose(old);
    }
    for (const auto& c : cases)
        ASSERT_EQ(symlink(c.target.c_str(), (dir + "/" + c.link).c_str()), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // The dangling case needs its file absent, and resetting real.dat keeps the chain case
        // from passing on the book that the plain case has just written.
        std::remove((dir + "/books/new.dat").c_str());
        std::FILE* old = std::fopen((dir + "/books/real.dat").c_str(), "w");
        std::fputs("an old book\nx\n#END#", old);
        std::fclose(old);
        const std::string link = dir + "/" + c.link;
        EXPECT_TRUE(saveBookAs(link.c_str()));
        struct stat info;
        // lstat looks at the link itself, where stat would follow it and report the file behind
        // it.
        ASSERT_EQ(lstat(link.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        EXPECT_EQ(fileText(dir + "/" + c.file), bookText());
        EXPECT_EQ(fileText(link), bookText());
        // The folder holds ".", "..", real.dat and other.dat, which makes 4, and the dangling case
        // adds new.dat. A temporary file left beside the target would raise the count.
        EXPECT_EQ(entriesOf(dir + "/books"), c.file == std::string("books/new.dat") ? 5 : 4);
    }
    const int removed = std::system(("rm -rf '" + dir + "'").c_str());
    (void)removed;
}

TEST_F(BookSave, AFailureIsReportedAndLeavesTheOldFileAlone) {
    const std::string dir = scratchPath("fail");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    // A file cannot be renamed over a folder, so this save cannot put its result in place.
    const std::string occupied = dir + "/book.dat";  // a folder where the book should go
    ASSERT_EQ(mkdir(occupied.c_str(), 0755), 0);
    learnBookMove(positionOf(StartFen), E2E4, 0, false, false);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(saveBookAs(occupied.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error Writing Output File " + occupied + " - Book Not Saved!\n");
    struct stat info;
    EXPECT_EQ(stat(occupied.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(entriesOf(dir), 3);  // no temporary file left beside it

    // The parent folder does not exist, so no file can be opened there, and the message differs
    // from the one for a failed write.
    const std::string nowhere = dir + "/absent/book.dat";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(saveBookAs(nowhere.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't Open Output File " + nowhere + "!\n");

    // A link that leads back to itself names no file; it stays as it was.
    const std::string loop = dir + "/loop.dat";
    ASSERT_EQ(symlink("loop.dat", loop.c_str()), 0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(saveBookAs(loop.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't Open Output File " + loop + "!\n");
    EXPECT_EQ(lstat(loop.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // These are ".", "..", the book.dat folder and the link.
    EXPECT_EQ(entriesOf(dir), 4);
    std::remove(loop.c_str());
    rmdir(occupied.c_str());
    rmdir(dir.c_str());
}

// A save that was killed before its rename used to leave its temporary file for good. The next
// save of the same book removes what such a save left, and nothing else: not a file of another
// name, not one that only looks alike, not a link or a folder, not the file of a save still
// running (it holds its file locked).
TEST_F(BookSave, RemovesWhatAnInterruptedSaveOfTheBookLeft) {
    const std::string dir = scratchPath("stale");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const std::string target = dir + "/book.dat";
    learnBookMove(positionOf(StartFen), E2E4, 0, false, false);
    ASSERT_TRUE(saveBookAs(target.c_str()));
    const std::string saved = fileText(target);

    // A save killed as it writes (by the file-size limit's signal) leaves its file behind.
    learnBookMove(positionOf(StartFen), D2D4, 0, false, false);
    // The child inherits the book in memory, now with d2d4, so it tries to save something
    // different from the file on disk. The limits set in it do not touch the test process.
    const pid_t child = fork();
    if (child == 0) {
        // Writing beyond 8 bytes raises SIGXFSZ, whose default action ends the process and may
        // dump core; the zero core limit prevents the dump.
        const rlimit none = {0, 0}, size = {8, 8};
        setrlimit(RLIMIT_CORE, &none);
        setrlimit(RLIMIT_FSIZE, &size);
        saveBookAs(target.c_str());
        // Reached only if the save returns. It leaves without running the test program's exit
        // handlers, and the signal check in the parent then fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    EXPECT_EQ(fileText(target), saved) << "the old book is intact";
    ASSERT_EQ(entriesOf(dir), 4) << "the killed save left its file";

    // A leftover is recognised by the book's own name, then ".savebook-" and exactly six letters
    // or digits. The near misses have five or seven characters, an underscore, a further ending or
    // another book's name.
    const struct {
        const char* name;
        const char* kind;  // "file", "link", "folder", "busy" (a save still running)
        bool        removed;
    } cases[] = {
        {"book.dat.savebook-Ab12Cd", "file", true},
        {"book.dat.savebook-zzzzzz", "file", true},
        {"book.dat.backup", "file", false},
        {"book.dat.savebook-Ab12C", "file", false},
        {"book.dat.savebook-Ab12Cde", "file", false},
        {"book.dat.savebook-Ab_2Cd", "file", false},
        {"book.dat.savebook-Ab12Cd.old", "file", false},
        {"other.dat.savebook-Ab12Cd", "file", false},
        {"xbook.dat.savebook-Ab12Cd", "file", false},
        {"book.dat.savebook-Link12", "link", false},
        {"book.dat.savebook-Fold12", "folder", false},
        {"book.dat.savebook-Busy12", "busy", false},
    };
    int busy = -1;
    for (const auto& c : cases) {
        const std::string path = dir + "/" + c.name, kind = c.kind;
        if (kind == "folder") {
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        } else if (kind == "link") {
            // The link names a regular file created earlier in this loop, so a check that followed
            // links would mistake it for a leftover.
            ASSERT_EQ(symlink("book.dat.backup", path.c_str()), 0);
        } else {
            const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            ASSERT_GE(file, 0) << path;
            // The descriptor stays open because closing it would drop the lock. A flock lock
            // belongs to the open file, so it also holds against a second open of the same file
            // within this process.
            if (kind == "busy")
                ASSERT_EQ(flock(busy = file, LOCK_EX), 0);
            else
                close(file);
        }
    }
    EXPECT_TRUE(saveBookAs(target.c_str()));
    // The lock must last until the save has returned; released sooner, the busy file would look
    // like a leftover.
    close(busy);
    EXPECT_EQ(fileText(target), bookText());
    int left = 0;
    for (const auto& c : cases) {
        struct stat info;
        const bool  there = lstat((dir + "/" + c.name).c_str(), &info) == 0;
        EXPECT_NE(there, c.removed) << c.name;
        left += there;
    }
    // The 3 stands for ".", ".." and the book. Of the twelve cases ten remain, so 13 entries are
    // expected, and a surviving file from the killed child would make 14.
    EXPECT_EQ(entriesOf(dir), 3 + left) << "the killed save's file is gone as well";
    const int removed = std::system(("rm -rf '" + dir + "'").c_str());
    (void)removed;
}

}  // namespace

// PGNSAVE: a game played through the interpreter, saved and read back by the engine's own PGN
// reader and by a strict reader of the export form written here on the front-end's board; the
// result tag from the final position; appending; files that cannot be written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/pgn.h"
#include "shell/shell.h"
#include "support/frontend.h"
#include "support/test_support.h"

namespace {

// Standard notation of a legal move, read without the engine's move parser: the piece letter,
// the disambiguation that is given, "x" exactly for captures, the target and a capital
// promotion letter. NoMove unless exactly one legal move fits.
Move sanMove(const Board& board, std::string text) {
    // Check and mate signs are dropped without being checked, so "Qh4#" and "Qh4" read as the same
    // move.
    while (!text.empty() && (text.back() == '+' || text.back() == '#'))
        text.pop_back();
    const std::vector<Move> legal = frontend::legalMoves(board);
    if (text == "O-O" || text == "O-O-O") {
        // Squares count from a8 = 0 along each rank, so a king castling short goes to a higher
        // number: e1-g1 is 60 to 62. Both sides of the comparison are true for "O-O" and both
        // false for "O-O-O".
        for (Move m : legal)
            if (moveIsCastling(m) && (moveTo(m) > moveFrom(m)) == (text == "O-O"))
                return m;
        return NoMove;
    }
    int promotion = 0;
    if (const auto at = text.find('='); at != std::string::npos) {
        // Exactly one character may follow the "=", and it must end the text.
        if (at + 2 != text.size())
            return NoMove;
        // The index of the letter is the promotion code: "cxd8=N" gives 3. The leading blank keeps
        // 0 for "no promotion", and the search starts after it so that a blank is never taken for
        // a piece.
        const char* const letters = " QRNB";
        const char* const found   = std::strchr(letters + 1, text[at + 1]);
        if (!found)
            return NoMove;
        promotion = static_cast<int>(found - letters);
        text.erase(at);
    }
    int type = Pawn;
    // Only capitals name a piece, so "b" in "bxc6" stays as the pawn's file. The index in "
    // PRNBQK" is the piece type without its colour: a knight is 3.
    if (!text.empty() && std::strchr("KQRBN", text[0])) {
        type = static_cast<int>(std::string(" PRNBQK").find(text[0]));
        text.erase(0, 1);
    }
    if (text.size() < 2)
        return NoMove;
    // Rows count down from rank 8: "f3" gives (8 - 3) * 8 + 5 = 45.
    const int to = (8 - (text[text.size() - 1] - '0')) * 8 + (text[text.size() - 2] - 'a');
    text.erase(text.size() - 2);
    // With the target cut off, an "x" can only be the last character left; what stands before it
    // tells where the piece comes from, as the "b" of "Nbxd7".
    const bool capture = !text.empty() && text.back() == 'x';
    if (capture)
        text.pop_back();
    int fromFile = -1, fromRank = -1;
    for (char c : text) {
        if (c >= 'a' && c <= 'h')
            fromFile = c - 'a';
        else if (c >= '1' && c <= '8')
            fromRank = c - '0';
        else
            return NoMove;
    }
    Move found = NoMove;
    for (Move m : legal) {
        const int  from        = moveFrom(m);
        // The target square of an en passant capture is empty, so the board alone would call it a
        // quiet move and "exd6" would find nothing.
        const bool isCapturing = board.squares[moveTo(m)] != Empty || moveIsEnPassant(m);
        // Castling is passed over here, so a king move written as "Kg1" cannot stand for "O-O".
        // The type is compared without its sign, since the list holds moves of the side to move
        // only.
        if (moveIsCastling(m) || moveTo(m) != to || std::abs(board.squares[from]) != type ||
            movePromotion(m) != promotion || isCapturing != capture ||
            (fromFile >= 0 && fileOf(from) != fromFile) ||
            (fromRank >= 0 && rankOf(from) != fromRank))
            continue;
        if (found != NoMove)
            return NoMove;  // ambiguous
        found = m;
    }
    return found;
}

// What the strict reader found. "ok" is set only when the result is the last word of the game;
// otherwise "why" holds the reason reading stopped, and "moves" holds what was played up to there.
struct SavedGame {
    std::vector<std::string> tags;  // the tag lines in order
    std::vector<Move>        moves;
    std::string              result;
    bool                     ok = false;
    std::string              why;
};

// Reads one game of the export form: tags, a blank line, move text with a move number before
// every White move (and "N..." before a first move by Black), the result, a blank line.
SavedGame readExported(std::istream& in) {
    SavedGame   game;
    std::string line;
    // The blank line that ends the tags is consumed here, so the next line read is move text.
    while (std::getline(in, line) && !line.empty())
        game.tags.push_back(line);
    std::string fen;
    // The value lies between the 6 characters of the opening and the 2 of the closing quote and
    // bracket, hence the length less 8.
    for (const std::string& tag : game.tags)
        if (tag.rfind("[FEN \"", 0) == 0)
            fen = tag.substr(6, tag.size() - 8);
    frontend::Game g;
    frontend::newGame(g, fen.empty() ? nullptr : fen.c_str());
    // A FEN was given but the new game has no start position: the front-end did not accept it.
    if (!fen.empty() && g.startFen.empty()) {
        game.why = "FEN refused";
        return game;
    }
    int         number = 1;
    std::string text;
    // Stops after the blank line that ends the game and leaves the stream at the next game's first
    // tag, so a second call reads the second game. The length limit applies to move text only, not
    // to tags.
    while (std::getline(in, line) && !line.empty()) {
        if (line.size() > 79) {
            game.why = "line longer than 79 characters";
            return game;
        }
        // The added blank keeps the last word of one line apart from the first word of the next.
        text += line + " ";
    }
    std::istringstream words(text);
    std::string        word;
    bool               first = true;
    while (words >> word) {
        if (word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*") {
            game.result = word;
            // Trying to read one more word must fail, or something follows the result.
            game.ok     = !(words >> word);
            if (!game.ok)
                game.why = "text after the result";
            return game;
        }
        const std::string expected = std::to_string(number) + (g.board.side == White ? "." : "...");
        // A number is required before a White move and before a first move by Black. Before any
        // other Black move it is not skipped, so a stray "2..." goes to sanMove and is refused as
        // an unreadable move.
        if (g.board.side == White || first) {
            if (word != expected) {
                game.why = "\"" + word + "\" where \"" + expected + "\" belongs";
                return game;
            }
            if (!(words >> word))
                break;
        }
        // The text must be read on the position before the move, so playMove comes after it.
        const Move move = sanMove(g.board, word);
        if (move == NoMove) {
            game.why = "unreadable move \"" + word + "\"";
            return game;
        }
        frontend::playMove(g, move);
        game.moves.push_back(move);
        // White to move again means that Black has just replied, so the next pair gets the next
        // number. This also holds when Black began: "1... Kd7 2. e4".
        if (g.board.side == White)
            number++;
        first = false;
    }
    game.why = "no result";
    return game;
}

// A copy, so that it can still be compared after a save or a "new" has had its chance to change
// the history.
std::vector<Move> recordedMoves() {
    return std::vector<Move>(gameHistory.moves, gameHistory.moves + gameHistory.ply);
}

// Gives each test the initial position, an empty history, no engine side and a folder of its own
// under /tmp. The game, the modes and the history are globals shared with other tests, so they are
// reset both before and after.
class SaveGame : public ::testing::Test {
   protected:
    void SetUp() override {
        ensureEngineInitialised();
        protocolMode = uciMode = protocolMoveReading = 0;
        forceMode = clockRunning = 0;
        computerPlays[White] = computerPlays[Black] = 0;
        resetBoard(gameBoard);
        clearGameHistory();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/tarsier-pgnsave-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir  = pattern;
        file = dir + "/games.pgn";
    }
    void TearDown() override {
        protocolMode = uciMode = protocolMoveReading = 0;
        forceMode                                    = 0;
        // The folder can be removed only when it is empty, so its contents go first. Most tests
        // make no "folder.pgn", and the failure to remove it is ignored.
        std::remove(file.c_str());
        rmdir((dir + "/folder.pgn").c_str());
        rmdir(dir.c_str());
        computerPlays[White] = computerPlays[Black] = 0;
        resetBoard(gameBoard);
        clearGameHistory();
    }
    // Executes one command line as if typed and returns what it printed to standard output.
    static std::string run(const std::string& line) {
        testing::internal::CaptureStdout();
        executeCommand(line.c_str());
        return testing::internal::GetCapturedStdout();
    }
    // Each move goes in as a typed command and must be reported as played. A failed ASSERT leaves
    // only this function, so the test that called it still goes on.
    static void play(const std::vector<const char*>& moves) {
        for (const char* move : moves)
            ASSERT_EQ(executeCommand(move), CommandMoved) << move;
    }
    std::string dir, file;
};

// Typed as a console user types them: standard notation, coordinates, castling both ways,
// en passant and an under-promotion that captures.
const std::vector<const char*> consoleGame = {"e4",   "Nf6",   "e5",   "d5",  "exd6", "e6",  "dxc7",
                                              "Nc6",  "c7d8n", "Nxd8", "Nf3", "Bd6",  "Bc4", "O-O",
                                              "e1g1", "b5",    "Bxb5", "Bb7", "Nc3"};

TEST_F(SaveGame, ConsoleGameReadsBackAlike) {
    play(consoleGame);
    const std::vector<Move> played = recordedMoves();
    // Kept to show that saving leaves the position on the board as it was.
    const Board             before = gameBoard;
    EXPECT_EQ(run("pgnsave " + file), "Game Saved to " + file + "\n");
    EXPECT_EQ(recordedMoves(), played);
    EXPECT_EQ(std::memcmp(before.squares, gameBoard.squares, sizeof before.squares), 0);

    const std::string text = readTextFile(file);
    EXPECT_NE(text.find("exd6 "), std::string::npos) << text;
    // The move was typed as "c7d8n"; the file must have it in standard notation, with the capture
    // and a capital promotion letter.
    EXPECT_NE(text.find("cxd8=N "), std::string::npos) << text;
    EXPECT_NE(text.find(" O-O "), std::string::npos) << text;

    std::istringstream in(text);
    const SavedGame    exported = readExported(in);
    ASSERT_TRUE(exported.ok) << exported.why << "\n" << text;
    EXPECT_EQ(exported.moves, played);
    EXPECT_EQ(exported.result, "*");
    const std::vector<std::string> roster = {"Event", "Site",  "Date",  "Round",
                                             "White", "Black", "Result"};
    // The exact count also shows that a game from the initial position carries no SetUp or FEN
    // tag.
    ASSERT_EQ(exported.tags.size(), roster.size()) << text;
    for (std::size_t i = 0; i < roster.size(); i++)
        EXPECT_EQ(exported.tags[i].rfind("[" + roster[i] + " \"", 0), 0u) << exported.tags[i];
    EXPECT_EQ(exported.tags[6], "[Result \"*\"]");

    // The same file once more, now through the engine's own reader, which must agree with the
    // strict one.
    std::FILE* pgn = std::fopen(file.c_str(), "r");
    ASSERT_NE(pgn, nullptr);
    int   result = -1, count = 0, elo = 0;
    Move* moves = readPgnGame(pgn, result, count, elo, nullptr, nullptr, 0);
    std::fclose(pgn);
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(std::vector<Move>(moves, moves + count), played);
    EXPECT_EQ(result, PgnUnfinished);
    freePgnMoves(moves);
}

TEST_F(SaveGame, XboardGameSavesAlike) {
    run("xboard");
    run("new");
    run("force");
    play({"e2e4", "c7c5", "g1f3", "b8c6", "f1b5"});
    EXPECT_EQ(run("pgnsave " + file), "Game Saved to " + file + "\n");
    std::istringstream in(readTextFile(file));
    const SavedGame    exported = readExported(in);
    ASSERT_TRUE(exported.ok) << exported.why;
    EXPECT_EQ(exported.moves, recordedMoves());
    EXPECT_EQ(exported.tags[4], "[White \"?\"]");  // force: the engine plays neither side
    EXPECT_EQ(exported.tags[5], "[Black \"?\"]");
}

TEST_F(SaveGame, AppendsOneGameAfterAnother) {
    play({"e4", "e5", "Qh5", "Nc6", "Bc4", "Nf6"});
    // Set just before the save, after the moves are in; the White tag is expected to follow it.
    computerPlays[White] = 1;  // the engine's side carries its name
    run("pgnsave " + file);
    const std::vector<Move> first = recordedMoves();
    run("new");
    computerPlays[White] = 0;
    play({"f3", "e5", "g4", "Qh4"});
    const std::vector<Move> second = recordedMoves();
    run("pgnsave " + file);

    const std::string text = readTextFile(file);
    EXPECT_NE(text.find("[White \"Tarsier v2.4a QV\"]\n[Black \"?\"]"), std::string::npos) << text;
    // Typed as plain "Qh4": the mate sign and the result are added by the save, and the blank line
    // ends the game so that another can follow.
    EXPECT_NE(text.find("2. g4 Qh4# 0-1\n\n"), std::string::npos) << text;

    std::istringstream in(text);
    // The two are initialised from left to right, so "one" is the first game in the stream and
    // "two" the one after it.
    const SavedGame    one = readExported(in), two = readExported(in);
    ASSERT_TRUE(one.ok && two.ok) << one.why << " / " << two.why << "\n" << text;
    EXPECT_EQ(one.moves, first);
    EXPECT_EQ(one.result, "*");
    EXPECT_EQ(two.moves, second);
    EXPECT_EQ(two.result, "0-1");

    std::FILE* pgn = std::fopen(file.c_str(), "r");
    ASSERT_NE(pgn, nullptr);
    int result = -1, count = 0, elo = 0;
    const struct {
        const std::vector<Move>& moves;
        int                      result;
    } expected[] = {{first, PgnUnfinished}, {second, PgnBlackWins}};
    for (const auto& e : expected) {
        Move* moves = readPgnGame(pgn, result, count, elo, nullptr, nullptr, 0);
        ASSERT_NE(moves, nullptr);
        EXPECT_EQ(std::vector<Move>(moves, moves + count), e.moves);
        EXPECT_EQ(result, e.result);
        freePgnMoves(moves);
    }
    // Nothing may be left to read after the second game.
    EXPECT_EQ(readPgnGame(pgn, result, count, elo, nullptr, nullptr, 0), nullptr);
    std::fclose(pgn);
}

TEST_F(SaveGame, ResultComesFromTheFinalPosition) {
    const struct {
        const char* fen;
        const char* move;  // played into the final position, or nullptr
        const char* result;
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", "Ra8", "1-0"},   // White mates
        {"7k/8/6QK/8/8/8/8/8 b - -", nullptr, "1/2-1/2"},  // stalemate
        {"8/8/4k3/8/8/3NK3/8/8 w - -", "Kd4", "1/2-1/2"},  // lack of force
        {"8/8/4k3/8/8/3RK3/8/8 w - -", "Kd4", "*"},        // play goes on
        {"r3k3/8/8/8/8/8/8/4K2R w Kq -", "O-O", "*"},      // from a set-up position
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        // Saves append, so without this the reader would find the previous case's game first.
        std::remove(file.c_str());
        ASSERT_TRUE(setGamePosition(c.fen));
        if (c.move)
            play({c.move});
        run("pgnsave " + file);
        const std::string text = readTextFile(file);
        EXPECT_NE(text.find(std::string("[Result \"") + c.result + "\"]"), std::string::npos)
            << text;
        // The FEN tag holds the position the game started from, with the two move counters added,
        // although the result is taken from the position at its end. In the stalemate case no move
        // is played and the move text is the result alone.
        EXPECT_NE(text.find("[SetUp \"1\"]\n[FEN \"" + std::string(c.fen) + " 0 1\"]\n"),
                  std::string::npos)
            << text;
        std::istringstream in(text);
        const SavedGame    exported = readExported(in);
        ASSERT_TRUE(exported.ok) << exported.why << "\n" << text;
        EXPECT_EQ(exported.moves, recordedMoves());
        EXPECT_EQ(exported.result, c.result);
    }
}

TEST_F(SaveGame, BlackToMoveFirstIsNumberedWithDots) {
    ASSERT_TRUE(setGamePosition("4k3/8/8/8/8/8/4P3/4K3 b - -"));
    play({"Kd7", "e4", "Kc6"});
    run("pgnsave " + file);
    const std::string text = readTextFile(file);
    EXPECT_NE(text.find("\n1... Kd7 2. e4 Kc6 *\n"), std::string::npos) << text;
    std::istringstream in(text);
    const SavedGame    exported = readExported(in);
    ASSERT_TRUE(exported.ok) << exported.why << "\n" << text;
    EXPECT_EQ(exported.moves, recordedMoves());
}

TEST_F(SaveGame, UnwritableFileIsReportedAndTheGameKept) {
    play({"e4", "e5", "Nf3"});
    const std::vector<Move> played = recordedMoves();
    // A folder with the name of the output file cannot be opened for writing, whoever runs the
    // test.
    ASSERT_EQ(mkdir((dir + "/folder.pgn").c_str(), 0755), 0);
    // /dev/full opens but refuses every write, so it reaches the writing error; the other two
    // already fail on opening.
    const struct {
        std::string name;
        std::string message;
    } cases[] = {
        {"/dev/full", "Error Writing Output File /dev/full!\n"},
        {dir + "/folder.pgn", "Can't Open Output File " + dir + "/folder.pgn!\n"},
        {dir + "/missing/games.pgn", "Can't Open Output File " + dir + "/missing/games.pgn!\n"}};
    for (const auto& c : cases) {
        EXPECT_EQ(run("pgnsave " + c.name), c.message);
        testing::internal::CaptureStdout();
        // The function itself is called too, since the command shows only the message and not the
        // return value.
        EXPECT_FALSE(saveGamePgn(c.name.c_str()));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(recordedMoves(), played);
        // After three plies it is Black's turn; a save that replayed the game and stopped early
        // could leave another side to move.
        EXPECT_EQ(gameBoard.side, Black);
    }
    EXPECT_EQ(run("pgnsave"), "Usage : PGNSAVE <file>\n");
    EXPECT_EQ(run("pgnsave a b"), "Usage : PGNSAVE <file>\n");
    // The game is still there to be saved where it can be.
    EXPECT_EQ(run("pgnsave " + file), "Game Saved to " + file + "\n");
    std::istringstream in(readTextFile(file));
    EXPECT_EQ(readExported(in).moves, played);
}

// A save that failed part way (a full disk, a file-size limit) used to leave part of a game in
// the file, and the next save then followed it on the same line. The file now holds whole games
// only: cut back to what it held, or gone where the save made it. Each case saves in a child
// whose file-size limit lets the game in only in part.
TEST_F(SaveGame, AFailedSaveLeavesWholeGamesOnly) {
    play(consoleGame);
    const std::string earlier = "[Event \"earlier\"]\n\n1. e4 *\n\n";
    const struct {
        const char* what;
        bool        existed;
        long        room;  // bytes the limit allows beyond what the file held
    } cases[] = {
        {"a file the save made", false, 100},
        {"an existing file, part of the game written", true, 100},
        {"an existing file, nothing written", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(file.c_str());
        if (c.existed) {
            std::FILE* out = std::fopen(file.c_str(), "w");
            ASSERT_NE(out, nullptr);
            std::fputs(earlier.c_str(), out);
            std::fclose(out);
        }
        // What the child says comes through a pipe: the limit holds for every file it writes.
        int said[2];
        ASSERT_EQ(pipe(said), 0);
        // The system limits the size the file may reach, not the bytes added, so the earlier text
        // counts: it has 28 bytes, which gives limits of 128 and 28, and 100 for a new file.
        const long  limit = (c.existed ? static_cast<long>(earlier.size()) : 0) + c.room;
        const pid_t child = fork();
        if (child == 0) {
            dup2(said[1], 1);
            // By default this signal would kill the child at the limit. Ignored, it lets the write
            // fail with an error that the save can handle and report.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit size = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            setrlimit(RLIMIT_FSIZE, &size);
            // The status is turned round: 0 says that the save failed, as it should. _exit leaves
            // at once, without running the test program's exit handlers or flushing buffers copied
            // from the parent.
            _exit(saveGamePgn(file.c_str()) ? 1 : 0);
        }
        // While the parent held this end open, the reading loop below would never see the end of
        // the pipe.
        close(said[1]);
        int status = -1;
        // Waiting before reading works because the one-line message fits in the pipe's buffer; a
        // child that printed much more would block and never exit.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not fail";
        std::string message;
        char        buffer[256];
        for (ssize_t n; (n = read(said[0], buffer, sizeof buffer)) > 0;)
            message.append(buffer, static_cast<std::size_t>(n));
        close(said[0]);
        EXPECT_EQ(message, "Error Writing Output File " + file + "!\n");
        struct stat info;
        // The file must exist afterwards exactly when it existed before: one that the failed save
        // created has to be gone.
        EXPECT_EQ(stat(file.c_str(), &info) == 0, c.existed);
        if (c.existed) {
            EXPECT_EQ(readTextFile(file), earlier);
        }

        // The next save that can write appends a whole game after the whole games.
        testing::internal::CaptureStdout();
        // The limit was set in the child only, so the parent can write the whole game.
        EXPECT_TRUE(saveGamePgn(file.c_str()));
        testing::internal::GetCapturedStdout();
        const std::string text = readTextFile(file);
        ASSERT_EQ(text.rfind(c.existed ? earlier : "", 0), 0u) << text;
        // Skips the earlier text, which the strict reader would otherwise return as the first
        // game.
        std::istringstream in(text.substr(c.existed ? earlier.size() : 0));
        const SavedGame    saved = readExported(in);
        ASSERT_TRUE(saved.ok) << saved.why << "\n" << text;
        EXPECT_EQ(saved.moves, recordedMoves());
    }
}

// A relative name is said with the folder it was written in.
TEST_F(SaveGame, SaysTheFullPathOfTheFileWritten) {
    char here[PathSize], folder[PathSize];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // The expected folder has its symbolic links resolved, so the test also holds where /tmp is
    // itself a link.
    ASSERT_NE(realpath(dir.c_str(), folder), nullptr);
    // The working directory belongs to the whole process. The loop uses EXPECT, so a failed case
    // still reaches the change back at the end.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const struct {
        std::string name, said;
    } cases[] = {
        {"games.pgn", std::string(folder) + "/games.pgn"},
        {"./games.pgn", std::string(folder) + "/games.pgn"},
        {file, file},  // a full path as given
    };
    for (const auto& c : cases)
        EXPECT_EQ(run("pgnsave " + c.name), "Game Saved to " + c.said + "\n") << c.name;
    ASSERT_EQ(chdir(here), 0);
}

}  // namespace

// Whole games in the console as a user plays them: the engine's moves come from AUTO, the
// user's replies are typed between them. Every engine move must be legal in the game the test
// keeps on its own board, and the engine's position must be that game's at the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>

#include "board/board_test_support.h"
#include "shell/shell.h"

namespace {

class EngineProcess {
   public:
    EngineProcess() {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, 2);
            close(in[1]);
            close(out[0]);
            if (chdir(TARSIER_SOURCE_DIR "/data") != 0)
                _exit(126);
            execl(TARSIER_BINARY, TARSIER_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toEngine_   = in[1];
        fromEngine_ = out[0];
    }
    ~EngineProcess() {
        if (toEngine_ >= 0)
            close(toEngine_);
        if (pid_ > 0) {
            int status = 0;
            for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; i++)
                usleep(100000);
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
        if (fromEngine_ >= 0)
            close(fromEngine_);
    }
    bool started() const { return pid_ > 0 && toEngine_ >= 0; }

    void send(const std::string& line) {
        const std::string text = line + "\n";
        if (write(toEngine_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            ADD_FAILURE() << "the engine does not read";
    }

    // Sends a line and answers everything printed up to the next prompt ("...> ").
    std::string ask(const std::string& line, int timeoutSeconds = 30) {
        send(line);
        return untilPrompt(timeoutSeconds);
    }
    std::string untilPrompt(int timeoutSeconds = 30) {
        std::string got;
        const auto  deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (got.size() >= 2 && got.compare(got.size() - 2, 2, "> ") == 0) {
                const std::size_t open = got.rfind('[');
                if (open != std::string::npos && got.find('\n', open) == std::string::npos)
                    return got;
            }
            pollfd p = {fromEngine_, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char          buffer[4096];
                const ssize_t n = read(fromEngine_, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                got.append(buffer, static_cast<std::size_t>(n));
            }
        }
        ADD_FAILURE() << "no prompt; the engine printed:\n" << got;
        return got;
    }

    // Whatever the engine prints within the given time.
    std::string collect(int millis) {
        std::string got;
        const auto  deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p = {fromEngine_, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char          buffer[4096];
                const ssize_t n = read(fromEngine_, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                got.append(buffer, static_cast<std::size_t>(n));
            }
        }
        return got;
    }

   private:
    pid_t pid_      = -1;
    int   toEngine_ = -1, fromEngine_ = -1;
};

bool gameOver(const std::string& text) {
    return text.find("Checkmate!") != std::string::npos ||
           text.find("Draw by") != std::string::npos ||
           text.find("You May Claim Draw") != std::string::npos;
}

// The move the engine just played: the book's coordinate text or the statistics' best move.
std::string playedMove(const std::string& text) {
    const std::size_t book = text.find("  <Book ");
    if (book != std::string::npos) {
        const std::size_t start = text.rfind('\n', book);
        std::string       move =
            text.substr(start == std::string::npos ? 0 : start + 1, book - start - 1);
        while (!move.empty() && move.back() == ' ')
            move.pop_back();
        return move;
    }
    const std::size_t at = text.rfind("Best Move = ");
    if (at == std::string::npos)
        return "";
    const std::size_t start = at + std::strlen("Best Move = ");
    return text.substr(start, text.find('\n', start) - start);
}

class ConsoleGame : public ::testing::Test {
   protected:
    void SetUp() override {
        loadPersonalityDefaults();
        initTables();
        resetBoard(board_);
    }
    // Replays the engine's move on the test's board; false when it is not legal there.
    bool followEngine(const std::string& text) {
        // SAN from the search, where "bxc4" is a pawn and "Bxc4" a bishop, or a book move in
        // coordinates ("b1c3"), which the console's reading takes as it is meant.
        const std::string move = playedMove(text);
        caseSensitiveMoves     = text.find("  <Book ") == std::string::npos;
        const Move m           = parseMove(move.c_str(), 0, board_);
        caseSensitiveMoves     = 0;
        if (m == NoMove)
            return false;
        UndoInfo undo;
        makeMove(board_, m, undo);
        return true;
    }
    Board board_;
};

TEST_F(ConsoleGame, UserAgainstTheEngineToTheEnd) {
    EngineProcess engine;
    ASSERT_TRUE(engine.started());
    engine.untilPrompt();
    engine.ask("st 1");
    std::mt19937 random(20261221);
    bool         over = false;
    for (int move = 0; move < 120 && !over; move++) {
        const std::string reply = engine.ask("auto 1");
        ASSERT_TRUE(followEngine(reply)) << "illegal or missing engine move in:\n" << reply;
        if ((over = gameOver(reply)))
            break;
        // The user answers with some legal move, typed in coordinates.
        Move      legal[MaxMoves];
        const int count = generateLegalMoves(board_, legal);
        ASSERT_GT(count, 0);
        const Move        chosen = legal[random() % count];
        const std::string text   = coordinates(chosen);
        const std::string answer = engine.ask(text);
        ASSERT_EQ(answer.find("Illegal"), std::string::npos) << text << "\n" << answer;
        UndoInfo undo;
        makeMove(board_, chosen, undo);
        over = gameOver(answer);
    }
    EXPECT_TRUE(over) << "the game did not end";
    const std::string fen = engine.ask("fen");
    EXPECT_NE(fen.find("FEN is : " + fenOf(board_)), std::string::npos) << fen;
    engine.send("quit");
}

TEST_F(ConsoleGame, AutoPlaysFortyPliesOfLegalMoves) {
    EngineProcess engine;
    ASSERT_TRUE(engine.started());
    engine.untilPrompt();
    engine.ask("st 1");
    int plies = 0;
    for (; plies < 40; plies++) {
        const std::string reply = engine.ask("auto 1");
        ASSERT_TRUE(followEngine(reply)) << "illegal or missing engine move in:\n" << reply;
        if (gameOver(reply))
            break;
    }
    const std::string fen = engine.ask("fen");
    EXPECT_NE(fen.find("FEN is : " + fenOf(board_)), std::string::npos) << fen;
    engine.send("quit");
}

int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// "?" typed during a console search ends it once: the statistics follow, and the next search
// (COMP's or that of the engine's side) waits for the next line.
TEST_F(ConsoleGame, MoveNowEndsTheSearchOnce) {
    EngineProcess engine;
    ASSERT_TRUE(engine.started());
    engine.untilPrompt();
    engine.ask("book");
    engine.ask("st 5");
    for (const char* start : {"comp", "go"}) {
        engine.send(start);
        const std::string searching = engine.collect(600);
        ASSERT_EQ(occurrences(searching, "Current Position"), 1) << start << "\n" << searching;
        engine.send("?");
        const std::string after = engine.collect(1500);
        EXPECT_EQ(occurrences(after, "Best Move = "), 1) << start << "\n" << after;
        EXPECT_EQ(occurrences(after, "Current Position"), 0) << start << "\n" << after;
    }
    engine.send("quit");
}

// Pondering needs a quiet input: a front-end that has said everything and waits.
TEST(Pondering, NotInBookThenUntilTheNextLine) {
    EngineProcess engine;
    ASSERT_TRUE(engine.started());
    engine.untilPrompt();
    engine.send("xboard");
    engine.send("hard");
    engine.send("new");  // the start position is in the book: no pondering
    const std::string inBook = engine.collect(1500);
    EXPECT_EQ(inBook.find("Initiating Pondering"), std::string::npos) << inBook;
    // Out of the book the engine thinks on the opponent's time until the next line comes.
    engine.send("setboard r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ -");
    const std::string pondering = engine.collect(1500);
    EXPECT_NE(pondering.find("Initiating Pondering"), std::string::npos) << pondering;
    EXPECT_EQ(pondering.find("Finished Pondering"), std::string::npos) << pondering;
    // Any line stops it, a move as well as a word that stops searches, and is then carried out.
    engine.send("a2a3");
    const std::string stopped = engine.collect(1500);
    EXPECT_NE(stopped.find("Finished Pondering"), std::string::npos) << stopped;
    EXPECT_NE(stopped.find("Current Position"), std::string::npos) << "the reply is searched";
    engine.send("quit");
}

}  // namespace

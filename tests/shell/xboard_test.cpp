// What a strict front-end reads from the engine. Under XBoard protocol 2 every line after the
// features is a command of the protocol, a comment line ("#"), a thinking line of integer
// fields or a move line with the move alone; under UCI every line after uciok is a UCI message.
// Each case runs the engine on a short script, looks for the lines it is about and holds the
// whole dialogue to the strict reading. Protocol 1 keeps its texts: the same XBoard scripts
// without protover must still show them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "support/test_support.h"

namespace {

const char* const dataFiles[] = {"book.dat", "default.per", "tarsier.cfg"};

void copyFile(const std::string& from, const std::string& to) {
    const std::string text = readTextFile(from);
    if (std::FILE* out = std::fopen(to.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
}

const std::string goldenDir = std::string(TARSIER_SOURCE_DIR) + "/tests/shell/golden/";

// The engine's standard output, by lines, for the script given on its standard input; run in a
// scratch folder holding the shipped data files, without tablebases. A golden transcript's
// own book, if it has one, stands in for the shipped book.
std::vector<std::string> runScript(const std::string& script, const std::string& book = "") {
    char pattern[] = "/tmp/tarsier-strict-XXXXXX";
    if (!mkdtemp(pattern))
        return {};
    const std::string dir = pattern, in = dir + "/script.in", out = dir + "/script.out";
    for (const char* name : dataFiles)
        copyFile(std::string(TARSIER_SOURCE_DIR) + "/data/" + name, dir + "/" + name);
    if (!book.empty())
        copyFile(book, dir + "/book.dat");
    if (std::FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const int input   = open(in.c_str(), O_RDONLY);
        const int output  = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int nowhere = open("/dev/null", O_WRONLY);
        if (chdir(dir.c_str()) != 0 || input < 0 || output < 0 || nowhere < 0)
            _exit(126);
        dup2(input, 0);
        dup2(output, 1);
        dup2(nowhere, 2);
        alarm(60);  // a hung engine fails its case
        setenv("EGTBPATH", "TB", 1);
        execl(TARSIER_BINARY, TARSIER_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "engine ended abnormally";
    std::vector<std::string> lines;
    std::string              line;
    for (const char c : readTextFile(out)) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    for (const char* name : dataFiles)
        std::remove((dir + "/" + name).c_str());
    std::remove(in.c_str());
    std::remove(out.c_str());
    rmdir(dir.c_str());
    return lines;
}

std::string dialogue(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    return text;
}

bool anyLineMatches(const std::vector<std::string>& lines, const char* pattern) {
    const std::regex re(pattern);
    for (const std::string& l : lines)
        if (std::regex_match(l, re))
            return true;
    return false;
}

// The lines a protocol 2 front-end reads without complaint: the engine-to-interface commands,
// comment lines, thinking lines whose four leading fields are integers, stat01 answers.
const char* const xboard2Forms[] = {
    "#.*",
    "move ([a-h][1-8][a-h][1-8][qrnb]?|O-O|O-O-O)",
    "Hint: ([a-h][1-8][a-h][1-8][qrnb]?|O-O|O-O-O)",
    "(telluser|tellusererror|tellics|tellicsnoalias|tellopponent|tellothers|tellall|askuser) .*",
    "feature( [a-z]+=(\"[^\"]*\"|[0-9]+))+",
    "pong( [0-9]+)?",
    "resign",
    "offer draw",
    "Illegal move( \\([^)]*\\))?: .+",
    "Error \\([^)]*\\): .+",
    "(1-0|0-1|1/2-1/2|\\*) \\{[^}]*\\}",
    " *[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+( .*)?",
    "stat01: [0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9]+",
};

const char* const uciForms[] = {
    "info( .+)?",    "bestmove [a-h][1-8][a-h][1-8][qrnb]?( ponder [a-h][1-8][a-h][1-8][qrnb]?)?",
    "bestmove 0000", "readyok",
    "uciok",         "(id|option|copyprotection|registration) .+",
};

// Every line from the first that begins with `from` on (the protocol's start) fits one of
// the forms; the first that does not is reported.
template <std::size_t N>
void expectStrictlyRead(const std::vector<std::string>& lines, const char* from,
                        const char* const (&forms)[N]) {
    std::vector<std::regex> res;
    for (const char* f : forms)
        res.emplace_back(f);
    bool started = false;
    for (const std::string& l : lines) {
        started = started || l.rfind(from, 0) == 0;
        if (!started)
            continue;
        bool known = false;
        for (const std::regex& re : res)
            known = known || std::regex_match(l, re);
        if (!known) {
            ADD_FAILURE() << "a strict front-end refuses [" << l << "]\n" << dialogue(lines);
            return;
        }
    }
    EXPECT_TRUE(started) << "no line begins with " << from << "\n" << dialogue(lines);
}

constexpr int MaxShown = 4;

struct XboardCase {
    const char* what;
    const char* script;               // after xboard (and protover 2)
    const char* protocol2[MaxShown];  // lines that must appear under protocol 2
    const char* protocol1[MaxShown];  // and the texts protocol 1 keeps
};

const XboardCase xboardCases[] = {
    {"a book move: the move alone, the note on a comment line; hint from the book",
     "new\ne2e4\nhint\n",
     {"# <Book [0-9]+%>", "move [a-h][1-8][a-h][1-8]", "Hint: [a-h][1-8][a-h][1-8]"},
     {"move [a-h][1-8][a-h][1-8] +<Book [0-9]+%>"}},
    {"a mate: the search's notes as comments, the mate score an integer",
     "setboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -\nsd 3\npost\ngo\n",
     {"# Default Search Depth set to 3 Ply", "# Current Position = 5\\.22", " +2 100001 .* Ra8#",
      "move a1a8"},
     {"Default Search Depth set to 3 Ply", "Current Position = 5\\.22"}},
    {"a fail high: the score a plain integer, the mark after the variation",
     "setboard rnbqkbnr/ppp2ppp/8/3pp3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -\nsd 3\npost\ngo\n",
     {" +3 +73 +[0-9]+ +[0-9]+ +exd5 Qxd5 Nc3 !"},
     {" +3 +73! +[0-9]+ +[0-9]+ +exd5 Qxd5 Nc3"}},
    {"pondering after the move: its notes and the missing root entry as comments",
     "hard\nsetboard k7/8/8/8/8/8/8/1R4K1 b - -\n",
     {"# Initiating Pondering", "# Could Not Find First Ply Hash Entry!", "# Finished Pondering"},
     {"Initiating Pondering", "Could Not Find First Ply Hash Entry!", "Finished Pondering"}},
    {"analysis: a move played into it, a status request, a mated position",
     "analyze\nusermove e2e4\nexit\n"
     "setboard 3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - -\nanalyze\n.\nexit\n",
     {"# Analyse mode: 'exit' to stop", "# You are in Checkmate!", " +0 -100000 +0 +0 *",
      "stat01: [0-9]+ [0-9]+ [0-9]+ 0 0"},
     {"Analyse mode: 'exit' to stop", "You are in Checkmate!"}},
    {"a fixed time with a fraction of a second",
     "st 0.3\n",
     {"# Default Search Time set to 0\\.3 seconds"},
     {"Default Search Time set to 0 seconds"}},
    {"an empty board, as a front-end stops its analyser: the FEN named in the refusal",
     "setboard 8/8/8/8/8/8/8/8 w - - 0 1\n",
     {"tellusererror Illegal position: 8/8/8/8/8/8/8/8 w - - 0 1"},
     {}},
    {"resigning a lost game",
     "sd 6\ntime 1000\notim 2000\nsetboard 4k3/8/8/8/8/8/8/3QK3 b - -\n",
     {"resign"},
     {"resign"}},
};

TEST(StrictFrontEnd, Xboard2DialoguesHoldOnlyProtocolLines) {
    for (const XboardCase& c : xboardCases) {
        SCOPED_TRACE(c.what);
        const auto two = runScript(std::string("xboard\nprotover 2\n") + c.script);
        for (const char* shown : c.protocol2) {
            if (shown) {
                EXPECT_TRUE(anyLineMatches(two, shown)) << shown << "\n" << dialogue(two);
            }
        }
        expectStrictlyRead(two, "feature ", xboard2Forms);
        const auto one = runScript(std::string("xboard\n") + c.script);
        for (const char* shown : c.protocol1) {
            if (shown) {
                EXPECT_TRUE(anyLineMatches(one, shown)) << shown << "\n" << dialogue(one);
            }
        }
    }
}

struct UciCase {
    const char* what;
    const char* script;  // after uci
    const char* shown[MaxShown];
    const char* absent;  // a line that must not appear, if any
};

const UciCase uciCases[] = {
    {"a mated root under go infinite after a search: mate 0 at depth 0, then 0000 after stop",
     "position fen k7/8/8/8/8/8/8/1R4K1 w - -\ngo depth 3\n"
     "position fen 7k/6Q1/6K1/8/8/8/8/8 b - -\ngo infinite\nstop\n",
     {"info string You are in Checkmate!", "info depth 0 seldepth 0 score mate 0 .*",
      "bestmove 0000"},
     "info depth 0 .*score cp.*"},
    {"a stalemated root under go infinite: a draw at depth 0",
     "position fen k7/8/8/8/8/8/8/1R4K1 w - -\ngo depth 3\n"
     "position fen 7k/5Q2/6K1/8/8/8/8/8 b - -\ngo infinite\nstop\n",
     {"info depth 0 seldepth 0 score cp 0 .*", "bestmove 0000"},
     "info depth 0 .*score mate.*"},
    {"a search stopped before its first root move: the missing entry as an info string",
     "position startpos\ngo infinite\nisready\nstop\n",
     {"info string Could Not Find First Ply Hash Entry!", "readyok", "bestmove [a-h].*"},
     nullptr},
    {"a lost game with less time than the opponent: the resignation as an info string",
     "position fen 4k3/8/8/8/8/8/8/3QK3 b - -\ngo depth 6 wtime 20000 btime 10000\n",
     {"info string I Resign!", "bestmove [a-h].*"},
     nullptr},
    {"pondering, where a new game lets the engine ponder: its notes as info strings",
     "hard\nnew\nposition fen k7/8/8/8/8/8/8/1R4K1 w - -\ngo depth 3\n",
     {"info string Initiating Pondering", "info string Finished Pondering"},
     nullptr},
};

TEST(StrictFrontEnd, UciDialoguesHoldOnlyUciMessages) {
    for (const UciCase& c : uciCases) {
        SCOPED_TRACE(c.what);
        const auto lines = runScript(std::string("uci\n") + c.script);
        for (const char* shown : c.shown) {
            if (shown) {
                EXPECT_TRUE(anyLineMatches(lines, shown)) << shown << "\n" << dialogue(lines);
            }
        }
        if (c.absent) {
            EXPECT_FALSE(anyLineMatches(lines, c.absent)) << c.absent << "\n" << dialogue(lines);
        }
        expectStrictlyRead(lines, "uciok", uciForms);
    }
}

// The protocol 2 and UCI golden transcripts as a strict front-end reads them.
TEST(StrictFrontEnd, GoldenTranscriptsHoldOnlyProtocolLines) {
    struct {
        const char* name;
        bool        uci;
    } transcripts[] = {{"xboard_protocol2", false}, {"xboard2_game", false},
                       {"xboard2_analyze", false},  {"uci_search", true},
                       {"uci_mated", true},         {"uci_go", true}};
    for (const auto& t : transcripts) {
        SCOPED_TRACE(t.name);
        const std::string base = goldenDir + t.name, book = base + ".files/book.dat";
        const auto        lines =
            runScript(readTextFile(base + ".in"), access(book.c_str(), R_OK) == 0 ? book : "");
        if (t.uci) {
            expectStrictlyRead(lines, "uciok", uciForms);
        } else {
            expectStrictlyRead(lines, "feature ", xboard2Forms);
        }
    }
}

// st as front-ends send it: seconds with a fraction under protocol 2, whole seconds as before
// under protocol 1, where a fraction of a second reads as 0 and leaves the move to the clocks.
TEST(StrictFrontEnd, XboardFixedTimeReadsFractionsUnderProtocol2) {
    ensureEngineInitialised();
    struct {
        const char* line;
        int         protocol;
        float       fixed;    // the front-end's time per move as read
        float       allowed;  // what the next move may use: less a margin for the round trip
    } cases[] = {
        {"st 0.3", 2, 0.3f, 0.27f}, {"st 2.5", 2, 2.5f, 2.45f}, {"st 7", 2, 7.0f, 6.95f},
        {"st 2.5", 1, 2.0f, 1.95f}, {"st 0.3", 1, 0.0f, 0.0f},
    };
    const int   savedProtocol = xboardProtocol, savedDepth = defaultDepth;
    const float savedTime = searchTime;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " under protocol " + std::to_string(c.protocol));
        testing::internal::CaptureStdout();
        executeCommand("xboard");
        xboardProtocol = c.protocol;
        executeCommand(c.line);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(xboardMoveTime, c.fixed);
        if (c.allowed > 0.0f) {
            allocateMoveTime(limitsOfSettings());
            EXPECT_NEAR(allottedTime, c.allowed, 1e-4);
        }
    }
    xboardProtocol = savedProtocol;
    defaultDepth   = savedDepth;
    searchTime     = savedTime;
    protocolMode = protocolMoveReading = 0;
    xboardMoveTime                     = 0.0f;
    computerPlays[Black]               = 0;
    clockRunning                       = 0;
    postEnabled                        = 1;
}

}  // namespace

// Start-up, the main loop and shutdown.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "eval/eval.h"
#include "files/files.h"
#include "files/signature.h"
#include "shell/shell.h"

namespace {

std::optional<SearchLimits> requestedLimits;

// After a move in the game: the record grew, so test for the end of the game. Answers whether
// the search was the console's answer to "?", which is not searched again before the next line.
bool thinkAndReport(const SearchLimits& limits, int& result, int before) {
    if (searchGame(limits).move == NoMove)
        clockRunning = 0;
    if (searchInterrupt == InterruptMoveNow && !protocolMode && !analyzeMode) {
        // The console plays no move, so the move asked for is the one the search reported.
        searchInterrupt = InterruptNone;
        result          = CommandDone;
        return true;
    }
    if (searchInterrupt == 0) {
        if (gameHistory.ply != before)
            checkGameEnd();
        result = CommandDone;
    } else if (searchInterrupt == 1) {
        executeCommand("FORCE");
        result = CommandDone;
    }
    // Any other code leaves result at 1: the engine thinks again, so analysis goes on after
    // a move, an undo or a new game typed during it.
    return false;
}

}  // namespace

SearchLimits limitsOfSettings() {
    SearchLimits limits;
    limits.clocks          = protocolMode;
    limits.clock           = engineClock;
    limits.opponentClock   = opponentClock;
    limits.increment       = levelIncrement;
    limits.movesPerControl = levelMoves;
    // XBoard's st is the front-end's clock for every move, so the move must arrive inside it.
    limits.moveOverhead = moveOverhead;
    if (protocolMode && !uciMode && xboardMoveTime > 0.0f)
        limits.moveTime = xboardMoveTime - std::min(xboardMoveTime * 0.1f,
                                                    static_cast<float>(moveOverhead) / 1000.0f);
    limits.fixedTime    = searchTime;
    limits.minimumDepth = defaultDepth;
    limits.depthLimit   = uciMode ? 0 : xboardDepthLimit;
    limits.infinite     = analyzeMode;
    limits.frontEnd     = protocolMode;
    limits.answersGo    = uciMode;
    limits.multiPv      = multiPvLines;
    return limits;
}

void requestSearch(const SearchLimits& limits) {
    requestedLimits = limits;
}

SearchLimits nextSearchLimits() {
    if (!requestedLimits)
        return limitsOfSettings();
    const SearchLimits limits = *requestedLimits;
    requestedLimits.reset();
    return limits;
}

SearchResult searchGame(const SearchLimits& limits) {
    const SearchResult result = think(limits);
    if (searchInterrupt == InterruptNone || searchInterrupt == InterruptStop)
        analyzeMode = 0;
    return result;
}

void newGame() {
    resetBoard(gameBoard);
    clearGameHistory();
    std::printf("\n\n");
    defaultDepth   = 5;
    opponentClock  = 30000;
    searchTime     = 10.0f;
    engineClock    = 30000;
    levelMoves     = 0;
    levelIncrement = 0;
    autoPlies      = 0;
    freeTransTable();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    globalAlpha = -32767;
    globalBeta  = 32767;
}

void runMainLoop() {
    enum Step { Read, Dispatch, Prompt, AutoMove, Think, AutoPlay, Idle, Quit };
    static char line[CommandLineSize];
    int         result = CommandDone;
    int         before = 0;
    Step        step   = Read;
    // The last step searched: thinking again waits for lines that are due first.
    bool thoughtAlready = false;
    bool movedNow       = false;  // "?" ended the last console search: none until the next line
    bool repeated       = false;  // the next search is one of the console's repeated ones
    while (step != Quit) {
        switch (step) {
            case Read:
                thoughtAlready = false;
                movedNow       = false;
                before         = gameHistory.ply;
                if (!readInputLine(line, CommandLineSize)) {
                    step = Quit;
                    break;
                }
                result = executeCommand(line);
                step   = Dispatch;
                break;
            case Dispatch:
                if (result == CommandThink)
                    step = Think;
                else if (result == CommandAuto)
                    step = AutoPlay;
                else if (result == CommandQuit)
                    step = Quit;
                else {
                    if (result == CommandMoved)
                        checkGameEnd();
                    result = CommandDone;
                    step   = Prompt;
                }
                break;
            case Prompt:
                if (!protocolMode)
                    printPrompt();
                step = AutoMove;
                break;
            case AutoMove:
                step = Idle;
                if (computerPlays[gameBoard.side] && clockRunning) {
                    if (result == CommandAuto) {
                        step = AutoPlay;
                    } else if (!forceMode &&
                               ((result == CommandDone && keptLinesPending()) ||
                                (thoughtAlready && !protocolMode && inputPending()) || movedNow)) {
                        // Lines due before the engine thinks again come first, as they may
                        // change whether and what it thinks about: those read during the last
                        // search, and in the console, which searches again and again, any line
                        // typed since; after a "?" there, the next line.
                        result = CommandDone;
                    } else if (!forceMode) {
                        if (!protocolMode)
                            std::printf("\n");
                        before = gameHistory.ply;
                        result = CommandThink;
                        step   = Think;
                        // A console search never plays its move, so only input ends the
                        // repetition.
                        repeated = !protocolMode;
                    }
                }
                break;
            case Think: {
                SearchLimits limits     = nextSearchLimits();
                limits.stopAtEndOfInput = repeated;
                movedNow                = thinkAndReport(limits, result, before);
                repeated                = false;
                thoughtAlready          = true;
                step                    = Prompt;
                break;
            }
            case AutoPlay: {
                const int    plies  = gameHistory.ply;
                SearchLimits limits = limitsOfSettings();
                limits.autoPlay     = true;
                searchGame(limits);
                // A move that could not be played (a full record) ends the run as the game's end
                // does.
                if (checkGameEnd() > 0 || gameHistory.ply == plies) {
                    result = CommandDone;
                    step   = Prompt;
                } else if (--autoPlies != 0) {
                    step = AutoMove;  // result stays 3
                } else {
                    result = CommandDone;
                    step   = Prompt;
                }
                break;
            }
            case Idle:
                if (result == CommandDone) {
                    if (protocolMode && ponderEnabled && !forceMode)
                        ponder(limitsOfSettings());
                    step = Read;
                } else {
                    before = gameHistory.ply;
                    step   = Dispatch;
                }
                break;
            case Quit:
                break;
        }
    }
}

int runBench(int depth) {
    const auto            start  = std::chrono::steady_clock::now();
    const SignatureResult result = searchSignature(depth, [](const SignatureLine& line) {
        std::printf("Position %2d/%d: %llu nodes, best ", line.index + 1, SignaturePositionCount,
                    static_cast<unsigned long long>(line.nodes));
        moveToText(line.best, 0, stdout);
        std::printf(", score %d\n", line.score);
    });
    const double          seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto nodes = static_cast<unsigned long long>(result.nodes);
    std::printf("Nodes searched: %llu\n", nodes);
    std::printf("%llu nodes %.0f nps\n", nodes,
                static_cast<double>(nodes) / std::max(seconds, 0.001));
    freeTransTable();
    return 0;
}

int runEngine(int argc, char** argv) {
    // Standard input is read only through the input layer; the streams are unbuffered so that
    // nothing written waits in a buffer while the engine thinks.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::fflush(nullptr);
    if (answerStandardOption(argc, argv))
        return 0;
    const BenchRequest bench = readBenchRequest(argc, argv);
    if (!bench.valid)
        return 2;
    findDataFolders();
    readConfigFile();
    readEnvironment();
    // The bench's own words are no start-up arguments: those after them are.
    if (!parseCommandLine(argc - bench.arguments, argv + bench.arguments))
        return 0;
    clampSettings();
    useInstalledDataFiles();
    initInterface();
    if (bench.wanted) {
        // The personality start-up would load, and the tables built from it; no book, no
        // tablebases, no game.
        loadPersonalityFile();
        initTables();
        initEval();
        initCaptureValues();
        return runBench(bench.depth);
    }
    std::printf("Welcome to %s Version %s!\n\n", EngineName, EngineVersion);
    loadBook(bookFile);
    loadPersonalityFile();
    initTables();
    initEval();
    initCaptureValues();
    newGame();
    initTablebases();
    if (epdTestFile[0]) {
        // A script must be able to tell a test that did not run from one that did, whatever
        // its score.
        const bool ran = runEpdTest(epdTestFile, epdTestSeconds, limitsOfSettings());
        freeBook();
        freeTransTable();
        return ran ? 0 : 1;
    }
    printBoard(gameBoard);
    printPrompt();
    runMainLoop();
    // Shutdown: the book's memory and the transposition table are released.
    freeBook();
    freeTransTable();
    return 0;
}

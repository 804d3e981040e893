// Drives the command interpreter through the standard-input layer, so that edit mode and the
// search's poll read the fuzzed text too, and runs the searches the main loop would run, on
// tiny budgets. After every line and every search the Board must be consistent and the game
// record must replay from its start position to the current one.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/shell.h"

namespace {

const char* const setupFens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
    "4k3/8/8/8/8/8/8/4K3 w KQkq -",       // rights without rooks
    "7k/5Q2/6K1/8/8/8/8/8 b - -",         // stalemate
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -",  // mate in one
    "4k3/1P6/8/8/8/8/6p1/4K3 w - -",      // promotions both ways
    "8/8/8/8/8/8/8/8 w - -",              // refused: no kings
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",
};

const char* const plainWords[] = {
    "white",
    "black",
    "undo",
    "redo",
    "new",
    "fen",
    "board",
    "hint",
    "go",
    "force",
    "xboard",
    "uci",
    "isready",
    "result",
    "comp",
    "analyze",
    "exit",
    "0-0",
    "O-O-O",
    "e1g1",
    "e8c8",
    "skill",
    "",
    "auto 3",
    "hash 3",
    "sd 4",
    "st 2",
    "level 40 5 0",
    "name x",
    "moves 1 9",
    "hard",
    "?",
    "stop",
    ".",
    "undo",
    "new",
    "quit",
    "auto 1",
    "setboard 7k/8/8/8/8/8/8/K6Q w - -",
    // Protocol lines, well formed and not.
    "remove",
    "time 100",
    "otim",
    "level 0 0:10 0.1",
    "level 0 1 nan",
    "ucinewgame",
    "setoption name Hash value 1 x x x x x x x x x",
    "position startpos moves e2e4 e7e5 g1f3",
    "position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1 e8d8",
    "position fen 8/8 w",
    "position startpos moves e2e5",
    "position",
    "go wtime 100 btime 100 winc 10 binc 10",
    "go depth",
    "go movestogo 99999999999",
    "go foo",
    "post",
    "?",
    ".",
    "hard",
    "easy",
};

void appendMoveText(std::string& out, Move move) {
    if (moveIsCastling(move)) {
        out += moveTo(move) > moveFrom(move) ? "O-O" : "O-O-O";
        return;
    }
    out += static_cast<char>('a' + fileOf(moveFrom(move)));
    out += static_cast<char>('0' + rankOf(moveFrom(move)));
    out += static_cast<char>('a' + fileOf(moveTo(move)));
    out += static_cast<char>('0' + rankOf(moveTo(move)));
    if (movePromotion(move))
        out += "?qrnb"[movePromotion(move)];
}

// A script of real commands built from the bytes; moves are chosen among those generated in
// the position the script will have reached, as far as the builder can tell, so they mostly
// hit. The interpreter, not the builder, decides what they do.
std::string buildScript(const std::uint8_t* data, std::size_t size) {
    std::string script;
    Board       board = gameBoard;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const int choice = data[i] % 8, param = data[i + 1];
        switch (choice) {
            case 0:
            case 1: {
                Move        list[MaxMoves];
                const Move* end   = generateMoves(board, board.side, list);
                const int   count = static_cast<int>(end - list);
                if (count == 0)
                    break;
                const Move move = list[param % count];
                appendMoveText(script, move);
                UndoInfo undo;
                Board    trial = board;
                makeMove(trial, move, undo);
                if (!inCheck(trial, board.side) && !moveIsCastling(move))
                    board = trial;
                break;
            }
            case 2:
                script += plainWords[param % (sizeof plainWords / sizeof *plainWords)];
                break;
            case 3:
                script += "goto " + std::to_string(param % 8) + ((param & 8) ? " b" : " w");
                break;
            case 4:
                script += "setboard ";
                script += setupFens[param % (sizeof setupFens / sizeof *setupFens)];
                parseFen(board, setupFens[param % (sizeof setupFens / sizeof *setupFens)]);
                break;
            case 5: {
                const char* pieces = "PRNBQKX";
                script += "edit\n";
                if (param & 1)
                    script += "#\n";
                for (int k = 0; k < (param >> 1) % 6; k++) {
                    if (i + 2 + k < size && (data[i + 2 + k] & 7) == 7)
                        script += "c\n";
                    const int sq = i + 2 + k < size ? data[i + 2 + k] % 64 : 0;
                    script += pieces[(param + k) % 7];
                    script += static_cast<char>('a' + fileOf(sq));
                    script += static_cast<char>('0' + rankOf(sq));
                    script += '\n';
                }
                script += ".";
                break;
            }
            case 6:
                script += (param & 1) ? "perft 2" : "movegen 1";
                break;
            case 7:
                script += "undo";
                break;
        }
        script += '\n';
    }
    return script;
}

// Deep perft runs are no fault, only slow.
bool isSlowPerft(const char* line) {
    while (*line == ' ')
        line++;
    char word[8] = {};
    for (int i = 0; i < 7 && line[i] && line[i] != ' '; i++)
        word[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
    if (std::strcmp(word, "PERFT") && std::strcmp(word, "MOVEGEN"))
        return false;
    const char* number = std::strchr(line, ' ');
    return number && readNumber(number) > 2;
}

// The book jobs read and write files named by the next input line; they have fuzzers and
// transcripts of their own, and must not write wherever random text points.
bool isBookJob(const char* line) {
    while (*line == ' ')
        line++;
    char word[10] = {};
    for (int i = 0; i < 9 && line[i] && line[i] != ' '; i++)
        word[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
    return std::strcmp(word, "STUDY") == 0 || std::strcmp(word, "SAVEBOOK") == 0;
}

// The table is allocated as its size is set, and HASH, the UCI Hash option or XBoard's memory
// may ask for a gigabyte: no fault, only slow, and a small table finds the same faults.
bool asksForALargeTable(const char* line) {
    char        upper[LineSize];
    std::size_t i = 0;
    for (; line[i] && i < sizeof upper - 1; i++)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
    upper[i]                = '\0';
    const char*       first = upper + std::strspn(upper, " \t");
    const std::size_t word  = std::strcspn(first, " \t");
    const auto        is    = [&](const char* name) {
        return word == std::strlen(name) && std::strncmp(first, name, word) == 0;
    };
    if (is("HASH"))
        return readNumber(first + word) > 6;
    if (is("MEMORY"))
        return readNumber(first + word) > 1;
    const char* value = std::strstr(upper, " VALUE ");
    return is("SETOPTION") && std::strstr(upper, " HASH") && value &&
           readNumber(value + std::strlen(" VALUE ")) > 1;
}

void checkGame() {
    if (gameHistory.ply < 0 || gameHistory.ply > MaxRecordedPly)
        std::abort();
    if (!isBoardConsistent(gameBoard))
        std::abort();
    Board replay = gameHistory.start;
    for (int i = 0; i < gameHistory.ply; i++) {
        UndoInfo undo;
        makeMove(replay, gameHistory.moves[i], undo);
    }
    if (std::memcmp(replay.squares, gameBoard.squares, sizeof replay.squares) ||
        replay.side != gameBoard.side || replay.castling != gameBoard.castling ||
        replay.epSquare != gameBoard.epSquare || replay.hashKey != gameBoard.hashKey)
        std::abort();
    if (gameHistory.ply < 0 || gameHistory.ply > MaxRecordedPly)
        std::abort();
}

void resetEngine() {
    protocolMode = uciMode = protocolMoveReading = 0;
    chooseSearchOutput();
    forceMode = clockRunning = analyzeMode = ponderEnabled = 0;
    nextSearchLimits();  // a go's limits are for the next search only
    computerPlays[White] = computerPlays[Black] = 0;
    resetBoard(gameBoard);
    clearGameHistory();
}

// Whatever the script set, a search here stops after two plies: no clock, or one so short that
// nothing past the minimum depth is searched.
SearchLimits budgeted(SearchLimits limits) {
    defaultDepth = 2;
    searchTime   = 0;
    engineClock = opponentClock = 100;
    levelMoves                  = 1000;
    levelIncrement              = 0;
    limits.minimumDepth         = 2;
    limits.fixedTime            = 0;
    limits.clock = limits.opponentClock = 100;
    limits.movesPerControl              = 1000;
    limits.increment                    = 0;
    if (fixedSearchDepth(limits) > 2)
        limits.depth = 2;
    if (limits.moveTime > 0.01f)
        limits.moveTime = 0.01f;
    // A megabyte from memory or the Hash option is still more than a search here needs.
    if (hashSizeLog2 > 6) {
        hashSizeLog2 = 6;
        freeTransTable();
    }
    return limits;
}

void search(const SearchLimits& limits) {
    searchGame(budgeted(limits));
    checkGame();
}

// The main loop's decisions after one command, with at most a few searches.
void afterCommand(int result) {
    if (result == CommandMoved) {
        checkGameEnd();
        result = CommandDone;
    }
    for (int round = 0; round < 3; round++) {
        if (result == CommandAuto) {
            for (int ply = 0; ply < 3 && autoPlies-- > 0; ply++) {
                SearchLimits limits = limitsOfSettings();
                limits.autoPlay     = true;
                search(limits);
                if (checkGameEnd() > 0)
                    break;
            }
            return;
        }
        if (result != CommandThink &&
            !(computerPlays[gameBoard.side] && clockRunning && !forceMode))
            break;
        search(nextSearchLimits());
        if (searchInterrupt == InterruptStop)
            executeCommand("FORCE");
        else if (searchInterrupt == InterruptNone)
            checkGameEnd();
        result = searchInterrupt > InterruptStop ? CommandThink : CommandDone;
        if (!protocolMode)
            break;  // the console would only search the same position again
    }
    if (protocolMode && ponderEnabled && !forceMode) {
        ponder(budgeted(limitsOfSettings()));
        checkGame();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The interpreter's replies are not what is checked here. The FEN reader's messages go
    // to a stream of their own, while descriptor 2 stays for the fuzzer's and the sanitizers'
    // reports, which would otherwise drown in them.
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    if (std::FILE* quiet = std::fopen("/dev/null", "w"))
        stderr = quiet;
    loadPersonalityDefaults();
    hashSizeLog2 = 6;  // commands make the table at once; a small one finds the same faults
    initTables();
    initEval();
    initCaptureValues();
    initInterface();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    resetEngine();
    // The first byte picks raw text or a script of real commands built from the rest.
    const std::string text = (data[0] & 1)
                                 ? buildScript(data + 1, size - 1)
                                 : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    setInputText(text.data(), text.size());
    char line[LineSize];
    while (readInputLine(line, LineSize)) {
        if (isSlowPerft(line) || isBookJob(line) || asksForALargeTable(line))
            continue;
        const int result = executeCommand(line);
        checkGame();
        if (result == CommandQuit)
            break;
        afterCommand(result);
    }
    setInputText(nullptr, 0);
    freeTransTable();
    return 0;
}

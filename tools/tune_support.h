// Shared by the tuning tools: a tolerant PGN game reader that refuses malformed games one by
// one, the quiescence score of a position, and personality files written whole or not at all.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "eval/eval.h"
#include "search/search.h"
#include "support/frontend.h"

namespace tune {

// ---------------------------------------------------------------------------------------------
// Moves

// The front-end test support's independent legality and UCI coordinates.
using frontend::coordinateText;
using frontend::legalMoves;

// The legal move a SAN or coordinate token names, or NoMove (also when it names several).
inline Move sanMove(const Board& board, std::string t) {
    while (!t.empty() && std::strchr("+#!?", t.back()))
        t.pop_back();
    for (char& c : t)
        if (c == '0')
            c = 'O';
    const std::vector<Move> moves = legalMoves(board);
    if (t == "O-O" || t == "O-O-O") {
        for (Move m : moves)
            if (moveIsCastling(m) && (moveTo(m) > moveFrom(m)) == (t == "O-O"))
                return m;
        return NoMove;
    }
    for (Move m : moves)
        if (coordinateText(m) == t)
            return m;
    int               promotion = 0;
    const std::size_t eq        = t.find('=');
    if (eq != std::string::npos && eq + 1 < t.size()) {
        const char* p = std::strchr("QRNB", std::toupper(static_cast<unsigned char>(t[eq + 1])));
        if (!p)
            return NoMove;
        promotion = static_cast<int>(p - "QRNB") + 1;
        t.erase(eq);
    } else if (t.size() >= 3 && std::strchr("QRNB", t.back()) &&
               std::isdigit(static_cast<unsigned char>(t[t.size() - 2]))) {
        promotion = static_cast<int>(std::strchr("QRNB", t.back()) - "QRNB") + 1;
        t.pop_back();
    }
    int type = Pawn;
    if (!t.empty() && std::strchr("KQRBN", t[0])) {
        type = t[0] == 'K'   ? King
               : t[0] == 'Q' ? Queen
               : t[0] == 'R' ? Rook
               : t[0] == 'B' ? Bishop
                             : Knight;
        t.erase(0, 1);
    }
    t.erase(std::remove(t.begin(), t.end(), 'x'), t.end());
    t.erase(std::remove(t.begin(), t.end(), '-'), t.end());
    if (t.size() < 2 || t.size() > 4)
        return NoMove;
    const char toFile = t[t.size() - 2], toRank = t[t.size() - 1];
    if (toFile < 'a' || toFile > 'h' || toRank < '1' || toRank > '8')
        return NoMove;
    int fromFile = -1, fromRank = -1;
    for (std::size_t i = 0; i + 2 < t.size(); i++) {
        if (t[i] >= 'a' && t[i] <= 'h')
            fromFile = t[i] - 'a';
        else if (t[i] >= '1' && t[i] <= '8')
            fromRank = t[i] - '0';
        else
            return NoMove;
    }
    Move found = NoMove;
    int  count = 0;
    for (Move m : moves) {
        if (moveIsCastling(m) || std::abs(board.squares[moveFrom(m)]) != type)
            continue;
        if (fileOf(moveTo(m)) != toFile - 'a' || rankOf(moveTo(m)) != toRank - '0')
            continue;
        if (movePromotion(m) != promotion &&
            !(type == Pawn && promotion == 0 && movePromotion(m) == PromoteQueen))
            continue;
        if ((fromFile >= 0 && fileOf(moveFrom(m)) != fromFile) ||
            (fromRank >= 0 && rankOf(moveFrom(m)) != fromRank))
            continue;
        found = m;
        count++;
    }
    return count == 1 ? found : NoMove;
}

// ---------------------------------------------------------------------------------------------
// PGN games

struct PgnGame {
    std::string       startFen;  // empty: the initial position
    std::string       white, black;
    double            result = -1;  // White's score: 1, 0.5, 0; -1 when not a finished game
    std::vector<Move> moves;
};

struct PgnStats {
    int read = 0, refused = 0, unfinished = 0;
};

inline std::string tagValue(const std::string& line) {
    const std::size_t a = line.find('"'), b = line.rfind('"');
    return a != std::string::npos && b > a ? line.substr(a + 1, b - a - 1) : "";
}

// Removes comments, variations, NAGs and move numbers; answers false on unbalanced brackets.
inline bool moveTokens(const std::string& text, std::vector<std::string>& tokens) {
    std::string clean;
    int         depth = 0;
    for (std::size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        if (c == '{') {
            const std::size_t end = text.find('}', i);
            if (end == std::string::npos)
                return false;
            i = end;
            clean += ' ';
        } else if (c == '}') {
            return false;
        } else if (c == ';') {
            const std::size_t end = text.find('\n', i);
            i                     = end == std::string::npos ? text.size() : end;
        } else if (c == '(') {
            depth++;
        } else if (c == ')') {
            if (--depth < 0)
                return false;
        } else if (depth == 0) {
            clean += c == '.' ? ' ' : c;
        }
    }
    if (depth != 0)
        return false;
    std::istringstream in(clean);
    for (std::string word; in >> word;) {
        if (word[0] == '$' || std::isdigit(static_cast<unsigned char>(word[0])) || word == "*")
            if (word.find_first_not_of("0123456789") == std::string::npos || word[0] == '$' ||
                word == "*" || word == "1-0" || word == "0-1" || word == "1/2-1/2")
                continue;
        tokens.push_back(word);
    }
    return true;
}

// Plays the tokens; false when one is not a legal move.
inline bool playTokens(PgnGame& g, const std::vector<std::string>& tokens) {
    Board board;
    resetBoard(board);
    if (!g.startFen.empty() && !parseFen(board, g.startFen.c_str()))
        return false;
    for (const std::string& t : tokens) {
        const Move m = sanMove(board, t);
        if (m == NoMove)
            return false;
        UndoInfo undo;
        makeMove(board, m, undo);
        g.moves.push_back(m);
    }
    return !g.moves.empty();
}

// Every game of a PGN file; a game whose tags or moves cannot be read is refused and counted,
// and reading goes on with the next game.
inline std::vector<PgnGame> readPgnFile(const std::string& path, PgnStats& stats) {
    std::vector<PgnGame> games;
    std::ifstream        in(path, std::ios::binary);
    std::string          line, moveText;
    PgnGame              game;
    bool                 inMoves = false, any = false;
    auto                 flush = [&]() {
        if (!any)
            return;
        std::vector<std::string> tokens;
        if (!moveTokens(moveText, tokens) || !playTokens(game, tokens))
            stats.refused++;
        else if (game.result < 0)
            stats.unfinished++;
        else {
            stats.read++;
            games.push_back(game);
        }
        game = PgnGame();
        moveText.clear();
        inMoves = any = false;
    };
    for (bool first = true; std::getline(in, line); first = false) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);  // a byte-order mark
        // A tag line starts "[Name"; inside an open comment it is comment text.
        const bool tag = line.size() > 1 && line[0] == '[' &&
                         std::isalpha(static_cast<unsigned char>(line[1])) &&
                         std::count(moveText.begin(), moveText.end(), '{') ==
                             std::count(moveText.begin(), moveText.end(), '}');
        if (tag && inMoves)
            flush();
        if (tag) {
            any                     = true;
            const std::string value = tagValue(line);
            if (line.rfind("[White ", 0) == 0)
                game.white = value;
            else if (line.rfind("[Black ", 0) == 0)
                game.black = value;
            else if (line.rfind("[FEN ", 0) == 0)
                game.startFen = value;
            else if (line.rfind("[Result ", 0) == 0)
                game.result = value == "1-0"       ? 1
                              : value == "0-1"     ? 0
                              : value == "1/2-1/2" ? 0.5
                                                   : -1;
            continue;
        }
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        if (line[0] == '%')
            continue;
        any     = true;
        inMoves = true;
        moveText += line + "\n";
    }
    flush();
    return games;
}

// ---------------------------------------------------------------------------------------------
// Search state for scoring positions outside a game

// readPgnFile, with the file's counts on standard output.
inline std::vector<PgnGame> readPgnFileReporting(const std::string& path) {
    PgnStats                   stats;
    const std::vector<PgnGame> games = readPgnFile(path, stats);
    std::printf("%s: %d games read, %d refused as malformed, %d without a result\n", path.c_str(),
                stats.read, stats.refused, stats.unfinished);
    return games;
}

inline void initEngineForTools() {
    static bool done = false;
    if (done)
        return;
    initTables();
    loadPersonalityDefaults();
    initEval();
    initCaptureValues();
    hashSizeLog2 = 8;
    allocTransTable();
    clearGameHistory();
    done = true;
}

// After parameters change: the tables built from them.
inline void personalityChanged() {
    initEval();
    initCaptureValues();
}

// The quiescence score from White's point of view, at full strength, the table left alone.
inline int quiescenceScore(Board& board) {
    currentSkill           = 10;
    storeQuiescenceCuts    = 0;
    storeQuiescenceResults = 0;
    const int      checker = inCheck(board, board.side);
    SearchContext& search  = mainContext();
    search.iterationDepth  = 0;
    search.board           = board;
    const int v            = quiesce(search, -32767, 32767, 0, 0, checker);
    return board.side == White ? v : -v;
}

// ---------------------------------------------------------------------------------------------
// Personality files

// Every table row as "value;person.name", written to a temporary file beside the target and
// renamed over it, so that the target is either the old file or the complete new one. Values
// are clamped to their ranges. False (target untouched) on any write error.
inline bool writePersonality(const std::string& path, const std::string& header) {
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    std::FILE*        out       = std::fopen(temporary.c_str(), "w");
    if (!out)
        return false;
    bool good = true;
    if (!header.empty()) {
        std::istringstream lines(header);
        for (std::string l; std::getline(lines, l);) {
            std::replace(l.begin(), l.end(), ';', ',');  // a ';' would make it an entry
            good = good && std::fprintf(out, "# %s\n", l.c_str()) > 0;
        }
    }
    for (const PersonalityRow& row : PersonalityTable) {
        int v = getParameter(row);
        v     = v < row.minValue ? row.minValue : v > row.maxValue ? row.maxValue : v;
        good  = good && std::fprintf(out, "%d;person.%s\n", v, row.name) > 0;
    }
    good = std::fflush(out) == 0 && good;
    good = fsync(fileno(out)) == 0 && good;
    good = std::fclose(out) == 0 && good;
    if (!good || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Reads a personality file on top of the defaults, quietly; false when it cannot be opened.
inline bool readPersonalityQuietly(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "r");
    if (!in)
        return false;
    loadPersonalityDefaults();
    std::fflush(stdout);
    readPersonality(in);
    std::fclose(in);
    return true;
}

}  // namespace tune

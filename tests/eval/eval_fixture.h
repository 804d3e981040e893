// Shared by the evaluation tests: a fixture with the default personality and FEN helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "eval/eval.h"
#include "support/test_support.h"

// Puts the global engine state into a known condition around each evaluation test and turns FEN
// text into boards and scores. The personality is loaded before initEval because the evaluation
// tables are built from its values. The helpers build on each other, from a refused-or-read
// position up to a score, while mirrorFen yields the colour-swapped twin of a position for
// symmetry checks.
class EvalTest : public ::testing::Test {
   protected:
    void SetUp() override {
        ensureEngineInitialised();
        loadPersonalityDefaults();
        initEval();
        currentSkill = 10;
        resetBoard(gameBoard);
    }
    // Personality values and currentSkill are globals, so a test that changed them would otherwise
    // leak into the next one in the process.
    void TearDown() override {
        loadPersonalityDefaults();
        initEval();
        currentSkill = 10;
    }
};

// Sets the position; false when the reader refused it.
inline bool setPosition(Board& board, const std::string& fen) {
    resetBoard(board);
    return parseFen(board, fen.c_str());
}

inline Board positionFrom(const std::string& fen) {
    Board board;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
    // returns a value. A refused FEN is recorded and the board is still returned.
    EXPECT_TRUE(setPosition(board, fen)) << fen;
    return board;
}

inline int fullEvaluation(const std::string& fen) {
    Board board = positionFrom(fen);
    return evaluate(board, -32767, 32767);
}

// Ranks flipped, colours and side to move swapped, castling rights and en passant mirrored.
inline std::string mirrorFen(const std::string& fen) {
    std::string fields[4];
    std::size_t pos = 0;
    for (int i = 0; i < 4; i++) {
        const std::size_t end = fen.find(' ', pos);
        fields[i] = fen.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // Missing fields stay empty, and castling and en passant then come out as "-".
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    std::string rows[8], placement;
    int         row = 0;
    for (char c : fields[0]) {
        if (c == '/')
            row++;
        else if (row < 8)
            rows[row] += std::isalpha(static_cast<unsigned char>(c))
                             ? (std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c)
                                                                            : std::toupper(c))
                             : c;
    }
    for (int r = 7; r >= 0; r--)
        placement += rows[r] + (r ? "/" : "");
    const std::string side = (fields[1] == "w" || fields[1] == "W") ? "b" : "w";
    std::string       castling;
    for (char c : std::string("KQkq")) {
        // Looks up the opposite case, so "Kq" becomes "Qk" and the output keeps the KQkq order.
        const char mirrored =
            std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c);
        if (fields[2].find(mirrored) != std::string::npos)
            castling += c;
    }
    if (castling.empty())
        castling = "-";
    std::string ep = "-";
    // The file stays and only the rank flips, so d6 becomes d3.
    if (fields[3].size() == 2)
        ep = std::string(1, fields[3][0]) + (fields[3][1] == '6' ? "3" : "6");
    return placement + " " + side + " " + castling + " " + ep;
}

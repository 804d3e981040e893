// The search's node-count signature: fixed positions searched to a fixed depth with no clock
// and no input. Equal in every build; it changes only when the search or evaluation does. The
// engine's bench command and the benchmark programs share it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "board/board.h"

struct SignatureResult {
    std::uint64_t nodes;     // alpha-beta plus quiescence nodes over all positions
    std::uint64_t checksum;  // nodes and best moves of every position, in order
    double        seconds;   // wall time of the searches
};

constexpr int SignatureDepth         = 6;
constexpr int SignaturePositionCount = 20;

// One position's search, as the signature counts it.
struct SignatureLine {
    int           index;  // from 0
    const char*   fen;
    std::uint64_t nodes;  // alpha-beta plus quiescence nodes
    Move          best;
    int           score;
};
using SignatureReport = std::function<void(const SignatureLine& line)>;

// Searches every position to the depth given under the signature's settings (no book, no
// tablebases, skill 10, the standard table size, no draw score), with the engine initialised
// and its personality in force; report, if given, sees each position's line as it completes.
// The settings stay the signature's afterwards.
SignatureResult searchSignature(int depth, const SignatureReport& report);
// Initialises the engine as start-up does with the built-in personality (once, on first use),
// then searches every position to SignatureDepth; with a stream, one line per position goes
// there.
SignatureResult runSignature(std::FILE* report);
// The personality file the searches use from now on, after the defaults; false when it could
// not be read.
bool useSignaturePersonality(const char* path);

// The middle-game set: game positions each searched to its own fixed depth, under the
// signature's settings.
struct FixedDepthCase {
    const char* fen;
    int         depth;
};
struct FixedDepthResult {
    std::uint64_t nodes;  // alpha-beta plus quiescence nodes
    std::uint16_t best;
    int           score;
    double        seconds;
};

constexpr int               MiddleGameCount = 8;
extern const FixedDepthCase middleGameSet[MiddleGameCount];

FixedDepthResult searchFixedDepth(const FixedDepthCase& position);

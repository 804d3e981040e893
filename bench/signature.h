// The search's node-count signature: fixed positions searched to a fixed depth with no clock
// and no input. Equal in every build; it changes only when the search or evaluation does.
#pragma once

#include <cstdint>
#include <cstdio>

struct SignatureResult {
    std::uint64_t nodes;     // alpha-beta plus quiescence nodes over all positions
    std::uint64_t checksum;  // nodes and best moves of every position, in order
    double        seconds;   // wall time of the searches
};

constexpr int SignatureDepth = 6;

// Initialises the engine as start-up does, then searches every position; with a stream, one
// line per position goes there.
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

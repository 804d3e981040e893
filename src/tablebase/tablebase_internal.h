// The probing layer under the engine's tablebase interface: table discovery, index and probe
// over the files of one directory. Only src/tablebase/ and its tests use it.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Constants

// Piece lists hold three squares per type, pawn, knight, bishop, rook, queen, then the king.
constexpr int ListSlots     = 16;
constexpr int KingSlot      = 15;
constexpr int SlotsPerType  = 3;
constexpr int PieceTypes    = 5;   // pawn to queen; counts come per side in this order
constexpr int MaterialSlots = 10;  // White's five counts, then Black's

constexpr int NoEnPassantSquare = 127;
constexpr int UnknownValue      = 32767;  // probeTableValue when nothing is known

// The largest endgames the backend can read.
constexpr int MaxTablePieces = 5;

// ---------------------------------------------------------------------------------------------
// The six operations. Squares are numbered a1 = 0 ... h8 = 63.

// Registers the tables found in directory (one directory, not a list) and answers the largest
// number of pieces, kings included, of a registered table; 0 when there is none. May be called
// again: the earlier registration is dropped.
int initialiseTables(const char* directory);
// The layer keeps its cache of probe results in the caller's buffer from now on; the buffer must
// outlive every later probe.
void setTableCache(void* buffer, std::size_t size);
// Table for the ten counts: 0 when none exists, negative when the table is stored for the
// colour-exchanged material.
int findTable(const int counts[MaterialSlots]);
int isTableRegistered(int table, int side);
// An encoding of the position for probeTableValue. first holds the pieces of the table's white
// side, second those of its black side; invert mirrors the board top to bottom (the lists hold a
// colour-exchanged position). epSquare is NoEnPassantSquare or a square.
std::uint64_t tableIndex(int table, int side, const int first[ListSlots],
                         const int second[ListSlots], int epSquare, int invert);
// For the side to move: 0 draw; UnknownValue when nothing is known; 32767 - n when it mates in n
// moves; n - 32766 when it is mated in n moves (-32766: it is mated already).
int probeTableValue(int table, int side, std::uint64_t index);

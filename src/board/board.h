// The board layer: the position record, FEN, the precomputed tables, move encoding and
// generation, make/unmake with the check tests, move notation, the game record and perft.
#pragma once

#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------------------------
// Constants

using Bitboard = std::uint64_t;

// A move is 16 bits, kept signed in move buffers: from (0-5), to (6-11), promotion (12-14),
// special flag (15: castling from rank 1 or 8, else en passant). -1 is the no-move value.
using Move = std::int16_t;

constexpr Move NoMove = -1;

constexpr int White = 0;
constexpr int Black = 1;

constexpr int Empty  = 0;
constexpr int Pawn   = 1;
constexpr int Rook   = 2;
constexpr int Knight = 3;
constexpr int Bishop = 4;
constexpr int Queen  = 5;
constexpr int King   = 6;

constexpr int PromoteQueen  = 1;
constexpr int PromoteRook   = 2;
constexpr int PromoteKnight = 3;
constexpr int PromoteBishop = 4;

constexpr int WhiteKingSide  = 1;
constexpr int WhiteQueenSide = 2;
constexpr int BlackKingSide  = 4;
constexpr int BlackQueenSide = 8;

// Attacker types answered by the check tests.
constexpr int NoCheck       = 0;
constexpr int PawnCheck     = 1;
constexpr int RookCheck     = 2;
constexpr int KnightCheck   = 3;
constexpr int BishopCheck   = 4;
constexpr int QueenCheck    = 5;
constexpr int AdjacentKings = 6;

// Room for the largest output of any generator, composed positions with many promoted
// pieces included: a target square is reached by at most one piece per line direction and
// eight knights, so crowded boards stay near 270 moves, far below this.
constexpr int MaxMoves = 512;

// The game record: entries, and the plies that can be recorded (the last entry ends the redo line).
constexpr int MaxGameMoves   = 1000;
constexpr int MaxRecordedPly = 999;
// The answer to a move, typed or the engine's own, that the full record cannot take.
constexpr const char* RecordFullText = "Error - Already On Last Move!\n";

// GameResult codes: how the game stands in the current position.
constexpr int GameGoesOn      = 0;
constexpr int GameRepetition  = 1;
constexpr int GameFiftyMoves  = 2;
constexpr int GameLackOfForce = 3;
constexpr int GameStalemate   = 4;
constexpr int GameCheckmate   = 5;

// The eight directions of the lines through a square: the four that raise the square number
// first (east, south-west, south, south-east), then their opposites; even ones are ranks and
// files.
constexpr int DirectionCount = 8;

// Longest four-field FEN plus terminator, with room to spare.
constexpr int FenBufferSize = 128;

// Squares used by name (0 = a8 ... 63 = h1).
constexpr int A8 = 0, B8 = 1, C8 = 2, D8 = 3, E8 = 4, F8 = 5, G8 = 6, H8 = 7;
constexpr int A1 = 56, B1 = 57, C1 = 58, D1 = 59, E1 = 60, F1 = 61, G1 = 62, H1 = 63;

constexpr int fileOf(int sq) {
    return sq & 7;
}
constexpr int rowOf(int sq) {
    return sq >> 3;
}  // row 0 = rank 8
constexpr int rankOf(int sq) {
    return 8 - (sq >> 3);
}
constexpr int opposite(int side) {
    return side ^ 1;
}

// ---------------------------------------------------------------------------------------------
// Types

struct Board {
    Bitboard     occupied;
    Bitboard     occupiedFiles;
    Bitboard     occupiedDiagA1H8;
    Bitboard     occupiedDiagA8H1;
    Bitboard     blackPieces;
    Bitboard     whitePieces;
    Bitboard     blackPawns;
    Bitboard     whitePawns;
    Bitboard     blackRooks;
    Bitboard     whiteRooks;
    Bitboard     blackKnights;
    Bitboard     whiteKnights;
    Bitboard     blackBishops;
    Bitboard     whiteBishops;
    Bitboard     blackQueens;
    Bitboard     whiteQueens;
    std::int32_t whiteKing;
    std::int32_t blackKing;
    std::int8_t  squares[64];
    std::int32_t epSquare;
    std::int32_t castling;
    std::int32_t side;
    std::int32_t blackMaterial;
    std::int32_t whiteMaterial;
    // Evaluation work fields: no position information; copies may hold stale values.
    std::int32_t  gameStage;
    std::uint64_t hashKey;
    std::int32_t  whiteMajors;
    std::int32_t  blackMajors;
    std::int32_t  whiteMinors;
    std::int32_t  blackMinors;
};

struct UndoInfo {
    std::uint64_t packedState;  // bits 0-7 old epSquare, 8-15 captured code, 16-23 old castling
    std::uint64_t occupiedFiles;
    std::uint64_t occupiedDiagA1H8;
    std::uint64_t occupiedDiagA8H1;
    std::uint64_t hashKey;
};

// The plies played on gameBoard from the record's start position; the no-move value after the
// last one ends the redo line.
struct GameHistory {
    Move     moves[MaxGameMoves];
    UndoInfo undo[MaxGameMoves];
    int      ply;
    Board    start;  // the position the record starts from, taken by clearGameHistory
};

// ---------------------------------------------------------------------------------------------
// Globals

extern Board       gameBoard;  // the current game position
extern GameHistory gameHistory;
extern int         caseSensitiveMoves;   // set while moves from game or test files are parsed
extern int         protocolMoveReading;  // set once a front end speaks XBoard or UCI; never cleared

extern const int pieceUnits[7];
extern const int promotionPiece[5];

extern int rot90Map[64], rot90Index[64];
extern int diagA1H8Map[64], diagA1H8Index[64];
extern int diagA8H1Map[64], diagA8H1Index[64];
extern int diagA1H8Length[64], diagA8H1Length[64];
extern int diagA1H8Start[64], diagA8H1Start[64];
extern int diagA1H8LengthMask[64], diagA8H1LengthMask[64];

extern Bitboard squareMask[64], squareClearMask[64];
extern Bitboard filesSetMask[64], filesClearMask[64];
extern Bitboard diagA1H8SetMask[64], diagA1H8ClearMask[64];
extern Bitboard diagA8H1SetMask[64], diagA8H1ClearMask[64];
extern Bitboard rowMask[8], fileMask[8];
extern Bitboard diagA1H8Mask[64], diagA8H1Mask[64];
extern Bitboard rookRays[64], bishopRays[64], queenRays[64];
extern Bitboard castleRotationMasks[3][4];  // [files, a1h8, a8h1][WK, WQ, BK, BQ]

extern Bitboard kingAttacks[64], knightAttacks[64];
extern Bitboard whitePawnAttacks[64], blackPawnAttacks[64];
extern Bitboard rankAttacks[64][256], fileAttacks[64][256];
extern Bitboard diagA1H8Attacks[64][256], diagA8H1Attacks[64][256];
// From a square, the squares beyond it in each direction, and the direction from one square to
// another on a line (-1 off every line).
extern Bitboard    raysBeyond[DirectionCount][64];
extern std::int8_t directionTo[64][64];

extern std::uint64_t pieceSquareKeys[64][13];
extern std::uint64_t castleKeys[16];

extern int      flipSquare[64];
extern Bitboard lightSquares, darkSquares;
extern int      mailboxIndex[64];

// ---------------------------------------------------------------------------------------------
// Bit operations and move fields

// Index of the lowest set bit; b must not be 0. One instruction (bsf or tzcnt) on every x86.
inline int lowestBit(Bitboard b) {
    return __builtin_ctzll(b);
}

// One instruction where the build targets POPCNT (TARSIER_POPCNT); elsewhere the SWAR count,
// since the generic targets' library call costs more. The same answer either way.
inline int popCount(Bitboard b) {
#if defined(__POPCNT__)
    return __builtin_popcountll(b);
#else
    b = b - ((b >> 1) & 0x5555555555555555ull);
    b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((b * 0x0101010101010101ull) >> 56);
#endif
}

constexpr int moveFrom(Move m) {
    return static_cast<std::uint16_t>(m) & 63;
}
constexpr int moveTo(Move m) {
    return (static_cast<std::uint16_t>(m) >> 6) & 63;
}
constexpr int movePromotion(Move m) {
    return (static_cast<std::uint16_t>(m) >> 12) & 7;
}
constexpr bool moveIsSpecial(Move m) {
    return (static_cast<std::uint16_t>(m) & 0x8000) != 0;
}
constexpr bool moveIsCastling(Move m) {
    return moveIsSpecial(m) && (moveFrom(m) < 8 || moveFrom(m) > 55);
}
constexpr bool moveIsEnPassant(Move m) {
    return moveIsSpecial(m) && !moveIsCastling(m);
}
// The piece type a move promotes to, Empty for none.
inline int promotionType(Move m) {
    const int promotion = movePromotion(m);
    return promotion ? promotionPiece[promotion] : Empty;
}
constexpr Move makeMoveValue(int from, int to, int promotion = 0, bool special = false) {
    return static_cast<Move>(
        static_cast<std::uint16_t>(from | (to << 6) | (promotion << 12) | (special ? 0x8000 : 0)));
}

// ---------------------------------------------------------------------------------------------
// Tables

void     initTables();
Bitboard rotateFiles(Bitboard b);
Bitboard rotateDiagA1H8(Bitboard b);
Bitboard rotateDiagA8H1(Bitboard b);

// Slider lookups through the rotated boards.
inline Bitboard rankAttacksFrom(const Board& b, int sq) {
    return rankAttacks[sq][(b.occupied >> (8 * rowOf(sq))) & 0xFF];
}
inline Bitboard fileAttacksFrom(const Board& b, int sq) {
    return fileAttacks[sq][(b.occupiedFiles >> (8 * fileOf(sq))) & 0xFF];
}
inline Bitboard diagA1H8AttacksFrom(const Board& b, int sq) {
    return diagA1H8Attacks[sq][(b.occupiedDiagA1H8 >> diagA1H8Start[sq]) & diagA1H8LengthMask[sq]];
}
inline Bitboard diagA8H1AttacksFrom(const Board& b, int sq) {
    return diagA8H1Attacks[sq][(b.occupiedDiagA8H1 >> diagA8H1Start[sq]) & diagA8H1LengthMask[sq]];
}
inline Bitboard rookAttacksFrom(const Board& b, int sq) {
    return rankAttacksFrom(b, sq) | fileAttacksFrom(b, sq);
}
inline Bitboard bishopAttacksFrom(const Board& b, int sq) {
    return diagA1H8AttacksFrom(b, sq) | diagA8H1AttacksFrom(b, sq);
}
inline Bitboard queenAttacksFrom(const Board& b, int sq) {
    return rookAttacksFrom(b, sq) | bishopAttacksFrom(b, sq);
}

// ---------------------------------------------------------------------------------------------
// Position and FEN

void resetBoard(Board& board);
// Reports its errors on standard error and then leaves the position exactly as it was;
// answers whether the text was accepted.
bool parseFen(Board& board, const char* text);
void boardToFen(const Board& board, char* buffer);  // buffer of FenBufferSize
void printBoard(const Board& board);
int  sideMaterial(int side, const Board& board);
int  pieceFromLetter(char letter);
void computeHashKey(Board& board);

// ---------------------------------------------------------------------------------------------
// Side accessors (0 White, 1 Black); the piece type is Pawn to Queen, kings have no bitboard.

inline Bitboard pieces(const Board& b, int side, int type);
inline Bitboard colourSet(const Board& b, int side);
inline int      kingSquare(const Board& b, int side);

// ---------------------------------------------------------------------------------------------
// Move generation: each appends to list and returns the position after the last move.

Move* generateMoves(const Board& board, int side, Move* list);
Move* generateCaptures(const Board& board, int side, Move* list);
Move* generateEvasions(const Board& board, int side, Move* list, int checkerType);
Move* generateInterpositions(const Board& board, int side, int kingSquare, Move* list);
Move  normaliseMove(Move move);  // judged on gameBoard
// The legal moves of the side to move in generation order (castling judged by castlingIsLegal);
// answers how many were written.
int  generateLegalMoves(Board& board, Move* list);
bool isLegalMove(const Board& board, Move move);  // a move the position really allows

// ---------------------------------------------------------------------------------------------
// Make, unmake and checks. The first three are inline (board_inline.h) so that perft and the
// search expand them in place; the side is dispatched there once.

inline void makeMove(Board& board, Move move, UndoInfo& undo);
inline void unmakeMove(Board& board, Move move, const UndoInfo& undo);
inline int  inCheck(const Board& board, int side);  // attacker type, NoCheck when safe
// The null move: the side to move passes and loses any en-passant right. The key leaves the
// side to move out, so it stays; the undo record keeps the en-passant square.
inline void makeNullMove(Board& board, UndoInfo& undo);
inline void unmakeNullMove(Board& board, const UndoInfo& undo);
int         castlingIsLegal(Board& board, Move move);
// The moves of the side to move after which its king is not attacked, copied to out in their
// order: the filter that makes each, tests inCheck and unmakes it, judged here without making
// any but the special moves. Answers the position after the last kept move.
Move* keepKingSafeMoves(Board& board, const Move* moves, const Move* end, Move* out);
// The squares of the side's king lines that hold an enemy slider moving along that line. With
// the king not in check, only a king move, a special move or a move from one of these squares
// can leave it attacked.
inline Bitboard pinLines(const Board& board, int side);
int             givesCheck(const Board& board, Move move);
// The same test before the move is made, for a move that is neither special nor a promotion.
bool moveGivesCheck(const Board& board, Move move);
int  isCheckmated(Board& board, int checkerType);

// ---------------------------------------------------------------------------------------------
// Attackers and static exchange

// Every piece of either side that attacks sq.
Bitboard attackersOf(const Board& board, int sq);
// Material balance in pawn units of playing from -> to (promoting to the given piece type, 0 for
// none) when both sides then recapture on to with their least valuable attacker while it pays.
int staticExchange(const Board& board, int from, int to, int promotion);

// ---------------------------------------------------------------------------------------------
// Notation

Move  parseMove(const char* text, int verbose, Board board);
int   moveMatchesText(Move move, const char* text);
void  moveToText(Move move, int pad, std::FILE* stream);
char* moveToSan(char* buffer, Move move, Board& board);
int   squareFromText(char file, char rank);

// ---------------------------------------------------------------------------------------------
// Game record

void clearGameHistory();    // every move the no-move value, ply 0; gameBoard becomes the start
void recordPly(Move move);  // make the move on gameBoard and append it; caller checks the limit
bool takeBackPly();         // unmake the last recorded ply on gameBoard; false when there is none
// Whether a played move (with its undo record and the position it produced) restarts the
// fifty-move count: a capture, en passant, a promotion or any other pawn move. Castling does not.
bool isIrreversiblePly(Move move, const UndoInfo& undo, const Board& after);
// The GameResult of gameBoard after the recorded plies up to gameHistory.ply; prints nothing.
int gameEndState();

// ---------------------------------------------------------------------------------------------
// Perft

std::uint64_t perft(Board& board, int depth, int ply);

// ---------------------------------------------------------------------------------------------
// Run-time checks: live in the Debug and sanitizer builds (TARSIER_CHECKS), empty in Release.

#ifdef TARSIER_CHECKS
constexpr bool BoardChecksLive = true;
#else
constexpr bool BoardChecksLive = false;
#endif

// The first broken invariant of the position, or nullptr: every derived field recomputed from
// `squares`, one king each, castling rights with king and rook at home, en passant, pawns.
const char* boardInconsistency(const Board& board);
bool        isBoardConsistent(const Board& board);
// Reports the fault, the move and the position on standard error and aborts.
[[noreturn]] void failBoardCheck(const char* fault, const Board& board, Move move, const char* file,
                                 int line);

// After make and unmake; the place reported is the caller's.
inline void checkBoard(const Board& board, Move move, const char* file = __builtin_FILE(),
                       int line = __builtin_LINE()) {
    if constexpr (BoardChecksLive)
        if (const char* fault = boardInconsistency(board))
            failBoardCheck(fault, board, move, file, line);
}
// Where a move from outside the search (text, book, game file, front end) enters a board.
inline void checkMoveIsLegal(const Board& board, Move move, const char* file = __builtin_FILE(),
                             int line = __builtin_LINE()) {
    if constexpr (BoardChecksLive)
        if (!isLegalMove(board, move))
            failBoardCheck("the move is not legal in the position", board, move, file, line);
}

#include "board/board_inline.h"

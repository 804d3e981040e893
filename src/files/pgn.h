// The PGN reader: one game at a time from an open file, its moves checked by playing them from
// the initial position. Used by book learning and by game annotation.
#pragma once

#include <cstdio>

#include "board/board.h"

// ---------------------------------------------------------------------------------------------
// Constants

constexpr int MaxPgnPlies = MaxGameMoves;  // a longer game keeps its first plies

// Results of a game as the reader reports them.
constexpr int PgnWhiteWins  = 0;
constexpr int PgnBlackWins  = 1;
constexpr int PgnDraw       = 2;
constexpr int PgnUnfinished = 3;  // "*", any other text, or no Result tag

// ---------------------------------------------------------------------------------------------
// Reading games

inline bool isDecisive(int result) {
    return result == PgnWhiteWins || result == PgnBlackWins;
}

// Reads the next game and answers its plies (castling and en passant carry the special flag)
// in an array the caller releases with freePgnMoves, or nullptr when the file ends before any
// move, the game has no move, a move is illegal (the board is printed and the move reported
// on standard error) or a closing bracket has no opening one. Either name buffer may be
// nullptr; both get the player's name in upper case, cut to nameSize - 1 characters, or "".
// Elo is the winner's rating, the lower of the two for a draw or an unfinished game, 0 when
// not given.
// The file is left at the start of the next game.
Move* readPgnGame(std::FILE* file, int& result, int& moveCount, int& elo, char* whiteName,
                  char* blackName, int nameSize);
void  freePgnMoves(Move* moves);

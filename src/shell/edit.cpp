// Edit mode: pieces are placed square by square on a copy of the squares; the position is
// taken only through the FEN reader when the dialogue ends, so it is checked as a whole.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/shell.h"

namespace {

// The editor places a piece by its letter in either case; the colour is the one being edited.
int pieceFromEditLetter(char letter) {
    return pieceFromLetter(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
}

// Castling rights and an en-passant square kept from before the edit stay only where the
// edited squares still allow them, so the closing FEN describes a position that can be played.
void dropStaleRights(Board& board) {
    struct Right {
        int bit, king, rook, sign;
    };
    const Right rights[] = {{WhiteKingSide, E1, H1, 1},
                            {WhiteQueenSide, E1, A1, 1},
                            {BlackKingSide, E8, H8, -1},
                            {BlackQueenSide, E8, A8, -1}};
    for (const Right& r : rights)
        if (board.squares[r.king] != r.sign * King || board.squares[r.rook] != r.sign * Rook)
            board.castling &= ~r.bit;

    const int ep = board.epSquare;
    if (ep < 0)
        return;
    // White to move: a black pawn passed over ep from above; Black to move, the mirror.
    const int forward = board.side == White ? 8 : -8;
    const int pawn    = board.side == White ? -Pawn : Pawn;
    const int row     = board.side == White ? 2 : 5;
    if (rowOf(ep) != row || board.squares[ep] != Empty || board.squares[ep + forward] != pawn ||
        board.squares[ep - forward] != Empty)
        board.epSquare = -1;
}

void finishEdit(Board& edited) {
    dropStaleRights(edited);
    char fen[FenBufferSize];
    boardToFen(edited, fen);
    // A refused position (no king, two kings, a pawn on an end rank, the side not to move in
    // check) keeps the position from before the edit; the reader has said why.
    setGamePosition(fen);
}

}  // namespace

void editPosition() {
    Board edited = gameBoard;
    int   colour = 1;
    char  line[LineSize];
    // The end of input ends the dialogue as "." does.
    while (readInputLine(line, LineSize)) {
        const std::size_t length = std::strlen(line);
        if (std::strcmp(line, "#") == 0) {
            std::memset(edited.squares, 0, sizeof edited.squares);
            edited.castling = 0;
            edited.epSquare = -1;
        } else if (std::strcmp(line, "c") == 0 || std::strcmp(line, "C") == 0) {
            colour = -colour;
        } else if (length == 3) {
            const char file = static_cast<char>(std::toupper(static_cast<unsigned char>(line[1])));
            const char rank = line[2];
            if (file < 'A' || file > 'H' || rank < '1' || rank > '8') {
                std::printf("Illegal Location!\n");
                break;
            }
            const int piece = pieceFromEditLetter(line[0]);
            if (piece == Empty)
                std::printf("Illegal Piece!\n");
            else
                edited.squares[squareFromText(line[1], line[2])] =
                    static_cast<std::int8_t>(piece * colour);
        }
        if (line[0] == '.')
            break;
    }
    finishEdit(edited);
}

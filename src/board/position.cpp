// The game position, the start position, FEN reading and writing, the text diagram and keys.
#include <cstring>

#include "board/board_internal.h"

// Holds the game position and converts positions to and from text. The squares array is the source
// for the bitboards, rotated occupancies, king squares, material and hash key, which
// rebuildFromSquares derives from it together with the castling rights. Setting up the start
// position and reading a FEN both fill squares, side, castling and epSquare first and then
// rebuild; the consistency check rebuilds a copy and compares. Square 0 is a8 and square 63 is h1;
// White's codes are positive, Black's negative.
Board gameBoard;

const int pieceUnits[7]     = {0, 1, 5, 3, 3, 9, 1000};
const int promotionPiece[5] = {0, Queen, Rook, Knight, Bishop};

namespace {

const char pieceLetters[] = "kqbnrp.PRNBQK";  // index code + 6

// Takes codes from -6 to 6 only: -5 reads index 1, 'q', and 2 reads index 8, 'R'.
char letterOfPiece(int code) {
    return pieceLetters[code + 6];
}

}  // namespace

// Case carries the colour, so a lower-case letter gives the negated code. Any other letter gives
// Empty rather than an error.
int pieceFromLetter(char letter) {
    switch (letter) {
        case 'P':
            return Pawn;
        case 'R':
            return Rook;
        case 'N':
            return Knight;
        case 'B':
            return Bishop;
        case 'Q':
            return Queen;
        case 'K':
            return King;
        case 'p':
            return -Pawn;
        case 'r':
            return -Rook;
        case 'n':
            return -Knight;
        case 'b':
            return -Bishop;
        case 'q':
            return -Queen;
        case 'k':
            return -King;
        default:
            return Empty;
    }
}

// The king is left out, so its 1000 units never enter the sum. The start position gives 8 + 10 + 6
// + 6 + 9 = 39 for each side.
int sideMaterial(int side, const Board& board) {
    int sum = 0;
    for (int code : board.squares)
        if (code != Empty && typeOfPiece(code) != King && sideOfPiece(code) == side)
            sum += pieceUnits[typeOfPiece(code)];
    return sum;
}

// The key covers piece placement and castling rights only. Side to move and epSquare are not mixed
// in, so a caller that must tell those apart has to compare them separately.
void computeHashKey(Board& board) {
    std::uint64_t key = castleKeys[board.castling & 15];
    // Adding 6 shifts codes -6 to 6 onto table indexes 0 to 12. Empty squares take part as well,
    // through index 6.
    for (int sq = 0; sq < 64; sq++)
        key ^= pieceSquareKeys[sq][board.squares[sq] + 6];
    board.hashKey = key;
}

// Needs valid codes in squares and the final castling rights, since the hash key uses both. It
// leaves side, castling and epSquare as they are. The masks are cleared first because the loop
// below only adds bits.
void rebuildFromSquares(Board& board) {
    for (int side = White; side <= Black; side++) {
        board.*colourFields[side] = 0;
        for (int type = Pawn; type <= Queen; type++)
            board.*pieceFields[side][type] = 0;
    }
    for (int sq = 0; sq < 64; sq++) {
        const int code = board.squares[sq];
        if (code == Empty)
            continue;
        const int side = sideOfPiece(code), type = typeOfPiece(code);
        board.*colourFields[side] |= squareMask[sq];
        // Kings are kept as a square number instead of a piece mask, though they do count in the
        // colour mask. If a colour has no king, its king field keeps the old value.
        if (type == King)
            (side == White ? board.whiteKing : board.blackKing) = sq;
        else
            board.*pieceFields[side][type] |= squareMask[sq];
    }
    // The colour masks must be complete here, and the three rotated forms are computed from
    // occupied, so it has to be set before them.
    board.occupied         = board.whitePieces | board.blackPieces;
    board.occupiedFiles    = rotateFiles(board.occupied);
    board.occupiedDiagA1H8 = rotateDiagA1H8(board.occupied);
    board.occupiedDiagA8H1 = rotateDiagA8H1(board.occupied);
    board.whiteMaterial    = sideMaterial(White, board);
    board.blackMaterial    = sideMaterial(Black, board);
    computeHashKey(board);
}

void resetBoard(Board& board) {
    static const int backRank[8] = {Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};
    for (int f = 0; f < 8; f++) {
        // Row 0 is the eighth rank, so Black's pieces fill squares 0 to 15 and White's fill 48 to
        // 63.
        board.squares[f]      = static_cast<std::int8_t>(-backRank[f]);
        board.squares[8 + f]  = -Pawn;
        board.squares[48 + f] = Pawn;
        board.squares[56 + f] = static_cast<std::int8_t>(backRank[f]);
        for (int row = 2; row < 6; row++)
            board.squares[8 * row + f] = Empty;
    }
    board.epSquare = -1;
    board.castling = WhiteKingSide | WhiteQueenSide | BlackKingSide | BlackQueenSide;
    board.side     = White;
    // Comes last because the hash key depends on the castling rights set above.
    rebuildFromSquares(board);
}

// ---------------------------------------------------------------------------------------------
// FEN reading. The text is parsed into a scratch copy; the given Board changes only when the
// whole text has been accepted, so every rejection leaves it exactly as it was.

namespace {

void reportFen(const char* message) {
    std::fputs(message, stderr);
    std::fflush(stderr);
}

bool isPlacementDigit(unsigned char c) {
    return c >= '1' && c <= '8';
}

// Returns the index just past the placement field, or -1 after reporting the error.
int readPlacement(Board& board, const unsigned char* text, int& whiteKings, int& blackKings) {
    int pos = 0;
    for (int row = 0; row < 8; row++) {
        int file = 0;
        // Each pass consumes one digit or letter, then looks at the character after it to decide
        // whether the row goes on, ends, or the text is finished.
        for (;;) {
            const unsigned char c = text[pos];
            if (c == '\0') {
                reportFen("BAD FEN - text ends inside the piece placement!\n");
                return -1;
            }
            pos++;
            if (isPlacementDigit(c)) {
                // A digit only advances the file. The skipped squares are already Empty because
                // parseFen clears the scratch board beforehand.
                file += c - '0';
            } else if (c > '<' && c < 0x80) {
                const int code                = pieceFromLetter(static_cast<char>(c));
                board.squares[8 * row + file] = static_cast<std::int8_t>(code);
                if (code == King)
                    whiteKings++;
                else if (code == -King)
                    blackKings++;
                file++;
            } else {
                reportFen("BAD FEN - strange character in the piece placement!\n");
                return -1;
            }
            const unsigned char next = text[pos];
            if (next == '\0') {
                // After the last row the placement is whole: only the side to move is missing.
                if (row == 7)
                    return pos;
                reportFen("BAD FEN - text ends inside the piece placement!\n");
                return -1;
            }
            if (next == '/') {
                if (row == 7) {
                    reportFen("BAD FEN - too many ranks!\n");
                    return -1;
                }
                pos++;
                break;
            }
            // After the last row this step leaves pos on the side letter, which is where parseFen
            // continues.
            if (next == ' ') {
                pos++;
                break;
            }
            // A letter is placed only while the file counter is within the row: the counter is
            // checked before every further token of the row.
            if (file > 7) {
                reportFen("BAD FEN - too many files!\n");
                return -1;
            }
        }
    }
    return pos;
}

// Needs the pieces and side to move already set in board. Returns false only after reporting an
// error; a missing field or '-' is accepted and leaves epSquare at -1.
bool readEnPassant(Board& board, const unsigned char* text) {
    const unsigned char letter = text[0];
    if (letter == '\0' || letter == '-')
        return true;
    const unsigned char digit = text[1];
    // For "e3" this is 4 + 8 * 5 = 44. A rank above 8 can make it negative, as "e9" gives 4 - 8 =
    // -4, and that is taken as no en passant square.
    const int           sq    = (letter - 'a') + 8 * ('8' - digit);
    if (sq < 0)
        return true;
    bool valid = letter >= 'a' && letter <= 'h';
    // The square must be one a pawn has just jumped over. With White to move, "e6" is square 20: a
    // black pawn must stand on 28 (e5), and 20 and 12 (e7) must be empty. The letter and digit are
    // tested first, which keeps all three indexes on the board.
    if (valid && board.side == White)
        valid = digit == '6' && board.squares[sq] == Empty && board.squares[sq + 8] == -Pawn &&
                board.squares[sq - 8] == Empty;
    else if (valid)
        valid = digit == '3' && board.squares[sq] == Empty && board.squares[sq - 8] == Pawn &&
                board.squares[sq + 8] == Empty;
    if (!valid) {
        // A text that ends after the letter has no digit to show; never print the terminator.
        if (digit == '\0')
            std::fprintf(stderr, "BAD FEN - strange EP square \"%c\"!\n", letter);
        else
            std::fprintf(stderr, "BAD FEN - strange EP square \"%c%c\"!\n", letter, digit);
        std::fflush(stderr);
        return false;
    }
    board.epSquare = sq;
    return true;
}

// Rights whose king or rook has left its home square cannot be used and are dropped.
int usableCastling(const Board& board, int castling) {
    struct Right {
        // code is the sign of the colour, 1 for White and -1 for Black, and multiplies the piece
        // types in the test below.
        int bit, king, rook, code;
    };
    const Right rights[4] = {{WhiteKingSide, E1, H1, 1},
                             {WhiteQueenSide, E1, A1, 1},
                             {BlackKingSide, E8, H8, -1},
                             {BlackQueenSide, E8, A8, -1}};
    // Both pieces must be at home for a right to survive. A white king away from E1 clears both
    // white bits, while a missing rook on H1 clears only the king-side one.
    for (const Right& r : rights)
        if (board.squares[r.king] != King * r.code || board.squares[r.rook] != Rook * r.code)
            castling &= ~r.bit;
    return castling;
}

}  // namespace

// Reads placement, side, castling and en passant in that order, then checks the position as a
// whole. Anything after the en passant square, such as move counters, is ignored.
bool parseFen(Board& board, const char* fen) {
    const unsigned char* text    = reinterpret_cast<const unsigned char*>(fen);
    Board                scratch = board;
    for (std::int8_t& code : scratch.squares)
        code = Empty;

    int       whiteKings = 0, blackKings = 0;
    const int afterPlacement = readPlacement(scratch, text, whiteKings, blackKings);
    if (afterPlacement < 0)
        return false;
    text += afterPlacement;

    // Side to move.
    const unsigned char sideLetter = text[0];
    if (sideLetter == '\0') {
        reportFen("BAD FEN - missing side to move!\n");
        return false;
    }
    if (sideLetter == 'w' || sideLetter == 'W') {
        scratch.side = White;
    } else if (sideLetter == 'b' || sideLetter == 'B') {
        scratch.side = Black;
    } else {
        std::fprintf(stderr, "BAD FEN - strange side to move \"%c\"!\n", sideLetter);
        std::fflush(stderr);
        return false;
    }

    // Castling rights start two characters after the side letter.
    scratch.castling = 0;
    // These defaults stand when the text stops after the side letter, which is accepted as no
    // castling rights and no en passant square.
    scratch.epSquare = -1;
    // The character after the side letter is skipped unread. Knowing it is not the terminator
    // keeps the step of two within the text.
    if (text[1] != '\0') {
        text += 2;
        for (; *text != '\0' && *text != ' '; text++) {
            switch (*text) {
                case 'K':
                    scratch.castling |= WhiteKingSide;
                    break;
                case 'Q':
                    scratch.castling |= WhiteQueenSide;
                    break;
                case 'k':
                    scratch.castling |= BlackKingSide;
                    break;
                case 'q':
                    scratch.castling |= BlackQueenSide;
                    break;
                case '-':
                    break;
                default:
                    std::fprintf(stderr, "BAD FEN - strange castling permission \"%c\"!\n", *text);
                    std::fflush(stderr);
                    return false;
            }
        }
        if (*text == ' ' && !readEnPassant(scratch, text + 1))
            return false;
    }

    // The position must be one that play can continue from.
    if (whiteKings == 0 || blackKings == 0) {
        reportFen("BAD FEN - missing king!\n");
        return false;
    }
    if (whiteKings > 1 || blackKings > 1) {
        reportFen("BAD FEN - too many kings!\n");
        return false;
    }
    for (int f = 0; f < 8; f++) {
        if (typeOfPiece(scratch.squares[f]) == Pawn ||
            typeOfPiece(scratch.squares[56 + f]) == Pawn) {
            reportFen("BAD FEN - pawn on first or last rank!\n");
            return false;
        }
    }
    // Rights are trimmed before the rebuild because they enter the hash key, and the rebuild comes
    // before the check test so that the test sees this position's derived fields.
    scratch.castling = usableCastling(scratch, scratch.castling);
    rebuildFromSquares(scratch);
    // The side to move could otherwise capture the king at once.
    if (inCheck(scratch, opposite(scratch.side)) != NoCheck) {
        reportFen("BAD FEN - side not to move is in check!\n");
        return false;
    }
    board = scratch;
    return true;
}

// ---------------------------------------------------------------------------------------------
// FEN writing and the text diagram

void boardToFen(const Board& board, char* buffer) {
    // The buffer needs up to 82 characters: 71 for placement, 3 for the side and its spaces, 4 for
    // castling, 1 space, 2 for the en passant square and the terminator. No move counters are
    // written.
    char* out = buffer;
    for (int row = 0; row < 8; row++) {
        int emptyRun = 0;
        for (int f = 0; f < 8; f++) {
            const int code = board.squares[8 * row + f];
            if (code == Empty) {
                emptyRun++;
                continue;
            }
            // A run of empty squares is written only when a piece or the row's end closes it, so a
            // lone white pawn on the e-file gives "4P3".
            if (emptyRun > 0)
                *out++ = static_cast<char>('0' + emptyRun);
            emptyRun = 0;
            *out++   = letterOfPiece(code);
        }
        if (emptyRun > 0)
            *out++ = static_cast<char>('0' + emptyRun);
        if (row < 7)
            *out++ = '/';
    }
    *out++ = ' ';
    *out++ = board.side == White ? 'w' : 'b';
    *out++ = ' ';
    if (board.castling == 0)
        *out++ = '-';
    if (board.castling & WhiteKingSide)
        *out++ = 'K';
    if (board.castling & WhiteQueenSide)
        *out++ = 'Q';
    if (board.castling & BlackKingSide)
        *out++ = 'k';
    if (board.castling & BlackQueenSide)
        *out++ = 'q';
    *out++ = ' ';
    if (board.epSquare < 0) {
        *out++ = '-';
    } else {
        *out++ = static_cast<char>('a' + fileOf(board.epSquare));
        *out++ = static_cast<char>('0' + rankOf(board.epSquare));
    }
    *out = '\0';
}

void printBoard(const Board& board) {
    // One leading newline, eight rows of 16 characters plus a newline, then the closing newline
    // and terminator: 139 in total.
    char  text[1 + 8 * 17 + 2];
    char* out = text;
    *out++    = '\n';
    for (int row = 0; row < 8; row++) {
        for (int f = 0; f < 8; f++) {
            *out++ = letterOfPiece(board.squares[8 * row + f]);
            *out++ = ' ';
        }
        *out++ = '\n';
    }
    *out++ = '\n';
    *out   = '\0';
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------------
// Consistency check: every derived field recomputed from `squares` and compared.

bool isBoardConsistent(const Board& board) {
    if (board.side != White && board.side != Black)
        return false;
    if (board.castling < 0 || board.castling > 15)
        return false;
    int whiteKings = 0, blackKings = 0;
    // Codes are range-checked before the rebuild uses them as table indexes.
    for (int code : board.squares) {
        if (code < -King || code > King)
            return false;
        whiteKings += code == King;
        blackKings += code == -King;
    }
    // Exactly one king each also means the rebuild overwrites both king squares in the copy;
    // otherwise a stale value would be compared with itself.
    if (whiteKings != 1 || blackKings != 1)
        return false;
    if (board.epSquare != -1) {
        // behind is the square of the pawn that just made its double step, belonging to the side
        // not to move. The range test below runs before the array is read, keeping both indexes
        // valid.
        const int behind = board.side == White ? board.epSquare + 8 : board.epSquare - 8;
        const int pawn   = board.side == White ? -Pawn : Pawn;
        if (board.epSquare < 16 || board.epSquare >= 48 || board.squares[board.epSquare] != Empty ||
            rowOf(board.epSquare) != (board.side == White ? 2 : 5) || board.squares[behind] != pawn)
            return false;
    }
    Board fresh = board;
    rebuildFromSquares(fresh);
    return fresh.occupied == board.occupied && fresh.occupiedFiles == board.occupiedFiles &&
           fresh.occupiedDiagA1H8 == board.occupiedDiagA1H8 &&
           fresh.occupiedDiagA8H1 == board.occupiedDiagA8H1 &&
           fresh.whitePieces == board.whitePieces && fresh.blackPieces == board.blackPieces &&
           fresh.whitePawns == board.whitePawns && fresh.blackPawns == board.blackPawns &&
           fresh.whiteRooks == board.whiteRooks && fresh.blackRooks == board.blackRooks &&
           fresh.whiteKnights == board.whiteKnights && fresh.blackKnights == board.blackKnights &&
           fresh.whiteBishops == board.whiteBishops && fresh.blackBishops == board.blackBishops &&
           fresh.whiteQueens == board.whiteQueens && fresh.blackQueens == board.blackQueens &&
           fresh.whiteKing == board.whiteKing && fresh.blackKing == board.blackKing &&
           fresh.whiteMaterial == board.whiteMaterial &&
           fresh.blackMaterial == board.blackMaterial && fresh.hashKey == board.hashKey;
}

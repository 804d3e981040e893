// Move notation: one parser for algebraic and coordinate text, coordinate and algebraic output.
#include <climits>
#include <cstring>

#include "board/board_internal.h"

// Turns move text into a move of the current position, and moves back into coordinate or short
// algebraic text. Parsing normalises the text to upper case, settles castling names first, and
// otherwise reduces the text to constraints on piece, squares and promotion by its length. The
// generated moves are then tried one by one, and a result comes back only when exactly one legal
// move fits. The two flags here steer how a leading B is read, and moveMatchesText sets the first
// around its call to parseMove. The algebraic writer makes and unmakes the move on the caller's
// board to find its check or mate mark.
int caseSensitiveMoves  = 0;
// Tested before caseSensitiveMoves, so it decides "BXC3" and "B1C3" whatever the letter case. A
// capture with a from row, such as "B4XC5", is not covered by it and falls through to the other
// two readings.
int protocolMoveReading = 0;

namespace {

// Constraints are computed by subtracting characters and can come out negative, for instance '1' -
// 'A' is -16, so a small negative number could not serve as "no constraint".
constexpr int Any          = INT_MIN;
constexpr int NoSuchSquare = -1000;  // a square text that names no square matches nothing
constexpr int MaxMoveText  = 4096;

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool isFileLetter(char c) {
    return c >= 'A' && c <= 'H';
}
bool isRankDigit(char c) {
    return c >= '1' && c <= '8';
}
bool isLetter(char c) {
    // Splits a file character from a rank digit, since digits, '+', '-' and '#' all lie below '<'.
    // It is wider than A to H: another letter gives a from file outside 0 to 7, which no move
    // fits.
    return static_cast<unsigned char>(c) > '<' && static_cast<unsigned char>(c) < 0x80;
}
bool isPieceLetter(char c) {
    return pieceFromLetter(c) != Empty;
}
// 0 means "not a promotion letter" here and is also the promotion value of an ordinary move, so
// callers must test for it before storing it as a constraint.
int promotionCode(char c) {
    switch (c) {
        case 'Q':
            return PromoteQueen;
        case 'R':
            return PromoteRook;
        case 'N':
            return PromoteKnight;
        case 'B':
            return PromoteBishop;
        default:
            return 0;
    }
}
// An unknown last character leaves the promotion open instead of rejecting the text. A plain pawn
// move then still matches, but on the last row all four promotions match and parseMove refuses the
// text as ambiguous.
int promotionOrAny(char c) {
    return promotionCode(c) != 0 ? promotionCode(c) : Any;
}
// Range check in front of squareFromText, which does none. Without it a character off the board
// could compute to the number of some real square.
int squareOf(char file, char rank) {
    return isFileLetter(file) && isRankDigit(rank) ? squareFromText(file, rank) : NoSuchSquare;
}

// What the text fixes about the move; Any where it says nothing.
struct MoveConstraints {
    int  piece = Any, from = Any, to = Any, fromFile = Any, fromRow = Any, promotion = Any;
    bool bothBReadings = false;  // a leading B still open between bishop and b-file pawn
    bool impossible    = false;
};

// The forms in which a leading "B" may be the bishop or the b-file pawn.
enum class BForm { Capture, FromRow, CaptureFromRow };

// A front end writes b-file pawn captures and coordinate moves; a game file tells by letter
// case; typed at the console both readings stay open.
void readLeadingB(MoveConstraints& c, const char* original, BForm form, int row) {
    if (protocolMoveReading && form == BForm::Capture) {
        c.piece    = Pawn;
        c.fromFile = 1;
    } else if (protocolMoveReading && form == BForm::FromRow) {
        // Row 0 is rank 8, so "B1C3" arrives with row 7 and gives 8 * 7 + 1 = 57, the square b1.
        // Only the square is fixed, so any piece standing there may be meant.
        c.from = row >= 0 && row < 8 ? 8 * row + 1 : NoSuchSquare;
    } else if (caseSensitiveMoves) {
        // The case is lost in the upper-cased copy, so the caller's text is consulted. Its first
        // character lines up with the copy because the conversion is one for one.
        const bool pawn = original[0] == 'b';
        c.piece         = pawn ? Pawn : Bishop;
        c.fromRow       = row;
        if (pawn)
            c.fromFile = 1;
    } else {
        // The piece stays unset, because matchesBothBReadings takes over the whole comparison. For
        // a capture without a from row, `row` is Any and restricts nothing.
        c.bothBReadings = true;
        c.fromRow       = row;
    }
}

// The first two characters of the non-capture four-character form: piece and from file,
// piece and from row, or a from square of any piece.
void readOrigin(MoveConstraints& c, const char* s, const char* original, BForm form) {
    // A letter in second place means piece and from file, as in "NBD2", where B gives from file 1.
    // This is tested before the leading B, so "BCD2" is a bishop from the c-file without any
    // ambiguity.
    if (isLetter(s[1])) {
        if (!isPieceLetter(s[0]))
            c.impossible = true;
        c.piece    = pieceFromLetter(s[0]);
        c.fromFile = s[1] - 'A';
    } else if (s[0] == 'B') {
        readLeadingB(c, original, form, '8' - s[1]);
    } else if (isPieceLetter(s[0])) {
        c.piece   = pieceFromLetter(s[0]);
        c.fromRow = '8' - s[1];
    } else {
        // Plain coordinates such as "E2E4" end here: E is no piece letter, so the first two
        // characters name the from square.
        c.from = squareOf(s[0], s[1]);
    }
}

// Returns false when the text is malformed for its length (rejected without a message).
bool readConstraints(MoveConstraints& c, const char* s, int length, const char* original) {
    switch (length) {
        case 2:
            if (!isFileLetter(s[0]) || !isRankDigit(s[1]))
                return false;
            c.piece    = Pawn;
            c.to       = squareOf(s[0], s[1]);
            // The from file keeps "E4" from also matching a capture such as d3xe4. The promotion
            // stays open, so "E8" for a promoting push fits four moves and is refused as
            // ambiguous.
            c.fromFile = s[0] - 'A';
            return true;
        case 3:
            // The last character separates the two forms: a digit ends a piece move such as "NF3",
            // a letter ends a promotion such as "E8Q".
            if (isRankDigit(s[2])) {
                if (!isPieceLetter(s[0]) || !isFileLetter(s[1]))
                    return false;
                c.piece = pieceFromLetter(s[0]);
                c.to    = squareOf(s[1], s[2]);
                return true;
            }
            if (!isFileLetter(s[0]) || !isRankDigit(s[1]) || promotionCode(s[2]) == 0)
                return false;
            c.piece     = Pawn;
            c.to        = squareOf(s[0], s[1]);
            c.fromFile  = s[0] - 'A';
            c.promotion = promotionCode(s[2]);
            return true;
        case 4:
            if (s[1] == 'X') {
                c.to = squareOf(s[2], s[3]);
                // With no piece letter in front, the first character is the file of a capturing
                // pawn: "EXD5" gives from file 4.
                if (!isPieceLetter(s[0])) {
                    c.piece    = Pawn;
                    c.fromFile = s[0] - 'A';
                } else if (s[0] == 'B') {
                    readLeadingB(c, original, BForm::Capture, Any);
                } else {
                    c.piece = pieceFromLetter(s[0]);
                }
                return true;
            }
            if (s[2] == '=') {
                if (!isFileLetter(s[0]) || !isRankDigit(s[1]) || promotionCode(s[3]) == 0)
                    return false;
                c.piece     = Pawn;
                c.to        = squareOf(s[0], s[1]);
                c.fromFile  = s[0] - 'A';
                c.promotion = promotionCode(s[3]);
                return true;
            }
            c.to = squareOf(s[2], s[3]);
            readOrigin(c, s, original, BForm::FromRow);
            return true;
        case 5:
            // Covers "NBXD2", "R1XE1" and "E4XD5", whose first two characters have the same shapes
            // as in the four-character form.
            if (s[2] == 'X') {
                c.to = squareOf(s[3], s[4]);
                readOrigin(c, s, original, BForm::CaptureFromRow);
            } else if (s[1] == 'X') {
                c.piece     = Pawn;
                c.fromFile  = s[0] - 'A';
                c.to        = squareOf(s[2], s[3]);
                c.promotion = promotionOrAny(s[4]);
            } else {
                c.piece     = Pawn;
                c.from      = squareOf(s[0], s[1]);
                c.to        = squareOf(s[2], s[3]);
                c.promotion = promotionOrAny(s[4]);
            }
            return true;
        case 6:
            // Here the promotion letter is the sixth character, as in "EXD8=Q"; the fifth is not
            // looked at. The next branch reads "D7XE8Q".
            if (s[1] == 'X') {
                c.piece     = Pawn;
                c.fromFile  = s[0] - 'A';
                c.to        = squareOf(s[2], s[3]);
                c.promotion = promotionOrAny(s[5]);
            } else if (s[2] == 'X') {
                c.piece     = Pawn;
                c.from      = squareOf(s[0], s[1]);
                c.to        = squareOf(s[3], s[4]);
                c.promotion = promotionOrAny(s[5]);
            } else {
                // Returning true with this flag set lets parseMove run on, match nothing and
                // report an illegal move when verbose; returning false would reject the text
                // silently.
                c.impossible = true;
            }
            return true;
        default:
            return false;
    }
}

bool fits(int constraint, int value) {
    return constraint == Any || constraint == value;
}

// With both readings of a leading B open: the bishop, the b-file pawn, or (given a from row)
// any piece leaving the b-file square of that row.
bool matchesBothBReadings(const MoveConstraints& c, const Board& board, Move move, int type) {
    const int from = moveFrom(move), to = moveTo(move), promotion = movePromotion(move);
    if (to != c.to)
        return false;
    const bool rowFits = fits(c.fromRow, rowOf(from));
    // Without a from row a bishop on any file fits. With one, a bishop on the b-file fits at once,
    // since the text may be its coordinates.
    if (type == Bishop && promotion == 0 && rowFits) {
        if (c.fromRow == Any || fileOf(from) == 1)
            return true;
        // A from row on another file only tells apart two bishops of one file.
        Bitboard others =
            pieces(board, board.side, Bishop) & ~squareMask[from] & fileMask[fileOf(from)];
        // Only geometry counts here, not pieces in between. For "B2XE3" with bishops on d2 and d4,
        // the d2 bishop fits because d4 also shares a diagonal with e3 (dr and df are both -1).
        for (; others; others &= others - 1) {
            const int sq = lowestBit(others);
            const int dr = rowOf(sq) - rowOf(to), df = fileOf(sq) - fileOf(to);
            if (dr == df || dr == -df)
                return true;
        }
    }
    // Promotions are left out, so "BXC8" without a from row can only mean the bishop.
    if (type == Pawn && fileOf(from) == 1 && promotion == 0 && rowFits)
        return true;
    // The coordinate reading: "B1C3" also fits a knight on b1. The promotion is never fixed on
    // this path, so a promoting "B7B8" fits four moves.
    return c.fromRow != Any && fileOf(from) == 1 && rowOf(from) == c.fromRow &&
           fits(c.promotion, promotion);
}

// Expects the position before the move, because the bishop comparison reads the pieces from the
// board.
bool matches(const MoveConstraints& c, const Board& board, Move move, int type) {
    if (c.impossible)
        return false;
    if (c.bothBReadings)
        return matchesBothBReadings(c, board, move, type);
    const int from = moveFrom(move);
    return fits(c.piece, type) && fits(c.from, from) && fits(c.to, moveTo(move)) &&
           fits(c.fromFile, fileOf(from)) && fits(c.fromRow, rowOf(from)) &&
           fits(c.promotion, movePromotion(move));
}

void sayIllegal(int verbose) {
    if (verbose) {
        std::fputs("Error - Illegal Move!\n", stdout);
        std::fflush(stdout);
    }
}

// The castling words and the king's coordinate moves; NoMove when the text names no castling.
Move castlingNamed(const char* s, const Board& board) {
    // The long form must be tested first, since "O-O-O" contains "O-O". Searching for a substring
    // also accepts a trailing check mark.
    const bool white = board.side == White;
    if (std::strstr(s, "O-O-O") || std::strstr(s, "0-0-0"))
        return white ? makeMoveValue(E1, C1, 0, true) : makeMoveValue(E8, C8, 0, true);
    if (std::strstr(s, "O-O") || std::strstr(s, "0-0"))
        return white ? makeMoveValue(E1, G1, 0, true) : makeMoveValue(E8, G8, 0, true);
    // The king must stand on its home square, otherwise "E1G1" may be an ordinary move of another
    // piece, such as a rook, and has to go through the normal matching.
    if (std::strstr(s, "E1G1") && board.squares[E1] == King)
        return makeMoveValue(E1, G1, 0, true);
    if (std::strstr(s, "E8G8") && board.squares[E8] == -King)
        return makeMoveValue(E8, G8, 0, true);
    if (std::strstr(s, "E1C1") && board.squares[E1] == King)
        return makeMoveValue(E1, C1, 0, true);
    if (std::strstr(s, "E8C8") && board.squares[E8] == -King)
        return makeMoveValue(E8, C8, 0, true);
    return NoMove;
}

}  // namespace

// Accepts either letter case but checks no range. 'e' and '2' give 4 + 8 * 6 = 52.
int squareFromText(char file, char rank) {
    return (upper(file) - 'A') + 8 * ('8' - rank);
}

// The board is taken by value, so the trial moves below never touch the caller's position. NoMove
// stands for every failure: malformed, illegal or ambiguous text, or a full game record.
Move parseMove(const char* text, int verbose, Board board) {
    if (gameHistory.ply >= MaxRecordedPly)
        return NoMove;
    char s[MaxMoveText + 1];
    int  length = 0;
    for (; length < MaxMoveText && text[length] != '\0'; length++)
        s[length] = text[length] == '*' ? 'X' : upper(text[length]);
    s[length] = '\0';

    Move        moves[MaxMoves];
    Move* const end = generateMoves(board, board.side, moves);

    const Move castling = castlingNamed(s, board);
    if (castling != NoMove) {
        // The whole move value is compared, including the special flag that generation sets for
        // castling. Finding it in the list proves the right, the rook and the empty squares;
        // castlingIsLegal adds the attacked squares.
        for (const Move* m = moves; m != end; m++)
            if (*m == castling && castlingIsLegal(board, castling))
                return castling;
        sayIllegal(verbose);
        return NoMove;
    }

    // A check or mate mark is taken to be the last character.
    if (std::strchr(s, '+') || std::strchr(s, '#'))
        length--;
    // The mark is dropped from the length only, not from the buffer, so "NF3+" is read as three
    // characters.
    if (length < 2 || length > 6)
        return NoMove;
    MoveConstraints c;
    if (!readConstraints(c, s, length, text))
        return NoMove;

    const int mover   = board.side;
    Move      found   = NoMove;
    int       matched = 0;
    for (const Move* m = moves; m != end; m++) {
        // Castling can be named only by the forms castlingNamed knows, so "KG1" never castles.
        if (moveIsCastling(*m))
            continue;
        const int type = typeOfPiece(board.squares[moveFrom(*m)]);
        UndoInfo  undo;
        makeMove(board, *m, undo);
        // Illegal moves are dropped before counting, so a pinned piece does not make a text
        // ambiguous. `mover` was saved earlier because making the move passes the turn to the
        // other side.
        const bool legal = inCheck(board, mover) == NoCheck;
        unmakeMove(board, *m, undo);
        if (!legal || !matches(c, board, *m, type))
            continue;
        if (++matched == 1) {
            found = *m;
        } else if (verbose) {
            std::fputs("Error - Ambiguous Move!\n", stdout);
            std::fflush(stdout);
        }
    }
    // A first match alone is not enough: `found` still holds it when a second one turned up.
    if (matched == 1)
        return found;
    if (matched == 0)
        sayIllegal(verbose);
    return NoMove;
}

int moveMatchesText(Move move, const char* text) {
    if (move == NoMove)
        return 0;
    const std::size_t length = std::strlen(text);
    // Seven characters leave room for "exd8=Q+", the longest form parseMove accepts once the mark
    // is taken off.
    if (length < 2 || length > 7)
        return 0;
    if (moveIsCastling(move)) {
        const bool queenSide = moveTo(move) < moveFrom(move);
        if (queenSide ? !std::strcmp(text, "0-0-0") || !std::strcmp(text, "O-O-O")
                      : !std::strcmp(text, "0-0") || !std::strcmp(text, "O-O"))
            return 1;
    }
    // Makes "bxc3" the pawn and "Bxc3" the bishop, unless protocolMoveReading decides first.
    // Parsing runs on gameBoard, so `move` must belong to that position.
    caseSensitiveMoves = 1;
    const Move parsed  = parseMove(text, 0, gameBoard);
    caseSensitiveMoves = 0;
    return parsed == move ? 1 : 0;
}

void moveToText(Move move, int pad, std::FILE* stream) {
    if (move == NoMove)
        return;
    const int from = moveFrom(move), to = moveTo(move);
    if (moveIsCastling(move)) {
        if (to > from)
            std::fputs(pad ? "O-O  " : "O-O", stream);
        else
            std::fputs(pad ? "O-O-O " : "O-O-O", stream);
    } else {
        std::fprintf(stream, "%c%d%c%d", 'a' + fileOf(from), rankOf(from), 'a' + fileOf(to),
                     rankOf(to));
        // The string is indexed by the promotion code, so its letters must stay in the order of
        // the codes, with a blank at 0 for no promotion.
        if (movePromotion(move))
            std::fputc(" qrnb"[movePromotion(move)], stream);
        if (pad)
            std::fputc(' ', stream);
    }
    std::fflush(stream);
}

// `board` must hold the position before the move. The result points at the terminating zero, so a
// caller can append there. The longest text, such as "exd8=Q#", needs 8 bytes with its terminator.
char* moveToSan(char* buffer, Move move, Board& board) {
    char* out = buffer;
    if (move == NoMove) {
        *out = '\0';
        return out;
    }
    const int from = moveFrom(move), to = moveTo(move);
    if (moveIsCastling(move)) {
        const char* word = to > from ? "O-O" : "O-O-O";
        std::strcpy(out, word);
        out += std::strlen(word);
    } else {
        const int type = typeOfPiece(board.squares[from]);
        if (type == Pawn) {
            if (fileOf(from) != fileOf(to))
                *out++ = static_cast<char>('a' + fileOf(from));
        } else {
            *out++ = " PRNBQK"[type];
        }
        if (type != Pawn && type != King) {
            const Bitboard same = pieces(board, board.side, type);
            if (popCount(same) >= 2) {
                // Pins are disregarded: every piece of the type that reaches the target counts.
                Bitboard reach = 0;
                // Attacks are symmetric, so looking out from the target finds every piece of the
                // type that reaches it. Pawns and kings were excluded above, which leaves the
                // queen for the default.
                switch (type) {
                    case Rook:
                        reach = rookAttacksFrom(board, to);
                        break;
                    case Knight:
                        reach = knightAttacks[to];
                        break;
                    case Bishop:
                        reach = bishopAttacksFrom(board, to);
                        break;
                    default:
                        reach = queenAttacksFrom(board, to);
                        break;
                }
                const Bitboard rivals = same & reach;
                if (popCount(rivals) > 1) {
                    // The rivals include the moving piece, so a count of 1 means it is alone on
                    // its file and the file letter is enough: knights on b1 and f3 give "Nbd2".
                    // Rooks on a1 and a5 share a file, so the rank is written: "R1a3".
                    if (popCount(rivals & fileMask[fileOf(from)]) == 1)
                        *out++ = static_cast<char>('a' + fileOf(from));
                    else
                        *out++ = static_cast<char>('0' + rankOf(from));
                }
            }
        }
        // Must be read before the move is made, since afterwards the target is always occupied. En
        // passant needs its own test because its target square is empty.
        if (moveIsEnPassant(move) || board.squares[to] != Empty)
            *out++ = 'x';
        *out++ = static_cast<char>('a' + fileOf(to));
        *out++ = static_cast<char>('0' + rankOf(to));
        if (movePromotion(move)) {
            *out++ = '=';
            *out++ = " qrnb"[movePromotion(move)];
        }
    }
    UndoInfo undo;
    makeMove(board, move, undo);
    // After makeMove, board.side is the opponent, whose king is tested. The checker type is passed
    // on because isCheckmated uses it to decide whether blocking moves are worth trying.
    if (const int checker = inCheck(board, board.side))
        *out++ = isCheckmated(board, checker) ? '#' : '+';
    // Gives the caller's board back in the position it came in; isCheckmated also relies on the
    // move still being made, so this has to come after it.
    unmakeMove(board, move, undo);
    *out = '\0';
    return out;
}

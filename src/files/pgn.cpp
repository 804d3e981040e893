// The PGN reader: the tag section for result, ratings and names, then the move text with its
// comments and variations skipped, every move played on a private board.
#include "files/pgn.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int PieceSize = 1024;  // tag lines are read in pieces of at most PieceSize - 1
constexpr int TokenSize = 1024;  // a longer token is cut; it then reads as no move

bool isAsciiLetter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(int c) {
    return c >= '0' && c <= '9';
}
bool isTokenCharacter(int c) {
    return isAsciiLetter(c) || isDigit(c) || c == '=' || c == '-';
}

int numberAfter(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// The text between the first double quote and the next one (or the end of the line).
void copyQuoted(const char* quote, char* name, int nameSize) {
    int length = 0;
    for (const char* p = quote + 1; *p && *p != '"' && *p != '\n' && *p != '\r'; p++)
        if (length < nameSize - 1)
            name[length++] = *p;
    name[length] = '\0';
}

// One piece of a line: at most PieceSize - 1 characters, through the newline when it fits.
void readPiece(std::FILE* file, char* piece) {
    int length = 0;
    while (length < PieceSize - 1) {
        const int c = std::getc(file);
        if (c == EOF)
            break;
        piece[length++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    piece[length] = '\0';
}

struct Tags {
    int result      = PgnUnfinished;
    int whiteRating = 0;
    int blackRating = 0;
};

// The opening quote of the value of the line's tag called `name` (upper case): "[NAME", blanks,
// then the quote. Quoted values are stepped over, so a word inside another tag's value
// ([Opening "Black Knights Tango"], [Site "White Plains"]) is no tag of its own.
const char* findTagValue(const char* line, const char* name) {
    const std::size_t length = std::strlen(name);
    bool              quoted = false;
    for (const char* p = line; *p; p++) {
        if (quoted) {
            if (*p == '\\' && p[1])
                p++;
            else if (*p == '"')
                quoted = false;
        } else if (*p == '"') {
            quoted = true;
        } else if (*p == '[' && std::strncmp(p + 1, name, length) == 0 &&
                   (p[1 + length] == ' ' || p[1 + length] == '\t')) {
            const char* value = p + 1 + length;
            while (*value == ' ' || *value == '\t')
                value++;
            return *value == '"' ? value : nullptr;
        }
    }
    return nullptr;
}

// One tag line, its first character included. The result and the ratings are read loosely
// from the rest of the line; the names only from their own tags.
void readTagText(char* line, Tags& tags, char* whiteName, char* blackName, int nameSize) {
    for (char* p = line; *p; p++)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    if (const char* value = whiteName ? findTagValue(line, "WHITE") : nullptr)
        copyQuoted(value, whiteName, nameSize);
    if (const char* value = blackName ? findTagValue(line, "BLACK") : nullptr)
        copyQuoted(value, blackName, nameSize);

    const char* const text  = line + 1;
    const char*       quote = std::strchr(text, '"');
    if (!quote)
        return;
    if (std::strstr(text, "RESULT")) {
        if (quote[1] == '0')
            tags.result = PgnBlackWins;
        else if (quote[1] == '1' && quote[2] == '-')
            tags.result = PgnWhiteWins;
        else if (std::strncmp(quote + 1, "1/2", 3) == 0)
            tags.result = PgnDraw;
    }
    if (std::strstr(text, "WHITEELO"))
        tags.whiteRating = numberAfter(quote + 1);
    if (std::strstr(text, "BLACKELO"))
        tags.blackRating = numberAfter(quote + 1);
}

// Reads tag lines up to the "1." that opens the move text; false when the file ends first.
bool readTagSection(std::FILE* file, Tags& tags, char* whiteName, char* blackName, int nameSize) {
    char piece[PieceSize + 1];
    for (;;) {
        const int c = std::getc(file);
        if (c == EOF)
            return false;
        if (c == '1') {
            const int next = std::getc(file);
            if (next == '.')
                return true;
            if (next == EOF)
                return false;
        } else if (c != '\n') {
            piece[0] = static_cast<char>(c);
            readPiece(file, piece + 1);
            readTagText(piece, tags, whiteName, blackName, nameSize);
        }
    }
}

// Coordinate text (g1f3, e7e8q) for the moves the case-sensitive reading takes for a b-pawn
// move (b1c3 as a pawn on b1): matched against the legal moves directly.
Move coordinateMove(const char* token, const Board& board) {
    const std::size_t length = std::strlen(token);
    auto fileOk = [](char c) { return (c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H'); };
    auto rankOk = [](char c) { return c >= '1' && c <= '8'; };
    if ((length != 4 && length != 5) || !fileOk(token[0]) || !rankOk(token[1]) ||
        !fileOk(token[2]) || !rankOk(token[3]))
        return NoMove;
    int promotion = 0;
    if (length == 5) {
        const char* const letters = "qrnbQRNB";
        const char* const found   = std::strchr(letters, token[4]);
        if (!found)
            return NoMove;
        promotion = static_cast<int>(found - letters) % 4 + 1;
    }
    const int from = squareFromText(token[0], token[1]), to = squareFromText(token[2], token[3]);
    Board     copy = board;
    Move      list[MaxMoves];
    const int count = generateLegalMoves(copy, list);
    for (int i = 0; i < count; i++)
        if (moveFrom(list[i]) == from && moveTo(list[i]) == to && movePromotion(list[i]) == promotion)
            return list[i];
    return NoMove;
}

// A move token read against the board: standard notation, where a capital B is the bishop and
// a small b the b-pawn, or coordinate text; the same in every interface, so a front-end's
// reading of "Bxc6" as a b-pawn capture never applies to a file.
Move readMoveToken(const char* token, const Board& board) {
    const int savedCase = caseSensitiveMoves, savedReading = protocolMoveReading;
    caseSensitiveMoves  = 1;
    protocolMoveReading = 0;
    Move move           = parseMove(token, 0, board);
    caseSensitiveMoves  = savedCase;
    protocolMoveReading = savedReading;
    if (move == NoMove)
        move = coordinateMove(token, board);
    return move;
}

void skipRestOfLine(std::FILE* file) {
    int c;
    do
        c = std::getc(file);
    while (c != EOF && c != '\n');
}

// Skips a comment or variation whose opening bracket was just read; both kinds of bracket
// count in one depth. False when the file ends inside it.
bool skipBracketed(std::FILE* file) {
    int depth = 1;
    while (depth > 0) {
        const int c = std::getc(file);
        if (c == EOF)
            return false;
        if (c == '(' || c == '{')
            depth++;
        else if (c == ')' || c == '}')
            depth--;
    }
    return true;
}

Move* copyMoves(const Move* moves, int count) {
    Move* const copy = static_cast<Move*>(std::malloc(sizeof(Move) * count));
    if (copy)
        std::memcpy(copy, moves, sizeof(Move) * count);
    return copy;
}

}  // namespace

Move* readPgnGame(std::FILE* file, int& result, int& moveCount, int& elo, char* whiteName,
                  char* blackName, int nameSize) {
    result    = PgnUnfinished;
    moveCount = 0;
    elo       = 0;
    if (nameSize < 1)
        whiteName = blackName = nullptr;
    if (whiteName)
        whiteName[0] = '\0';
    if (blackName)
        blackName[0] = '\0';

    // Tag section
    Tags       tags;
    const bool started = readTagSection(file, tags, whiteName, blackName, nameSize);
    result             = tags.result;
    elo                = result == PgnWhiteWins                ? tags.whiteRating
                         : result == PgnBlackWins              ? tags.blackRating
                         : tags.whiteRating < tags.blackRating ? tags.whiteRating
                                                               : tags.blackRating;
    if (!started)
        return nullptr;

    // Move text
    Board board;
    resetBoard(board);
    Move moves[MaxPgnPlies];
    int  count = 0;
    char token[TokenSize];
    for (;;) {
        int c = std::getc(file);
        if (c == EOF)
            break;
        if (c == ')' || c == '}') {
            std::fputs("Bad Bracket Formation in PGN!\n", stdout);
            std::fflush(stdout);
            return nullptr;
        }
        if (c == '(' || c == '{') {
            if (!skipBracketed(file))
                break;
            continue;
        }
        if (c == '[') {  // the next game's first tag: left for the next call
            std::ungetc(c, file);
            break;
        }
        if (c == '#') {
            skipRestOfLine(file);
            break;
        }
        if (c == ' ' || c == '\n')
            continue;

        // A token: letters, digits, "=" and "-"; glyphs dropped; any other character ends it.
        int length = 0;
        if (c != '!' && c != '?')
            token[length++] = static_cast<char>(c);
        for (;;) {
            c = std::getc(file);
            if (c == '!' || c == '?')
                continue;
            if (c == EOF || !isTokenCharacter(c))
                break;
            if (length < TokenSize - 1)
                token[length++] = static_cast<char>(c);
        }
        token[length] = '\0';
        if (c == '.' || count == MaxPgnPlies)  // a move number, or past the plies kept
            continue;
        const Move move = readMoveToken(token, board);
        if (move != NoMove) {
            UndoInfo undo;
            makeMove(board, move, undo);
            moves[count++] = move;
        } else if (static_cast<unsigned char>(token[0]) > '<') {
            printBoard(board);
            std::fprintf(stderr, "\nIllegal Move {No. %d}\"%s\"\n", count, token);
            std::fflush(stderr);
            return nullptr;
        }
        // Anything else (results, move-number dots, NAGs) is not a move and is passed over.
    }
    if (count == 0)
        return nullptr;
    Move* const copy = copyMoves(moves, count);
    if (copy)
        moveCount = count;
    return copy;
}

void freePgnMoves(Move* moves) {
    std::free(moves);
}

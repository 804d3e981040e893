// Fuzzes the move parser: the first byte picks a position and a reading mode, the rest is the
// text. Whatever is read must be a legal move of the position, and the board must not change.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

const char* const positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
    "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6",
    "4k3/8/8/2B5/8/2B5/1P6/4K3 w - -",
    "4k3/8/8/8/8/2p5/1P1B4/4K3 w - -",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -",
};

bool initialised = false;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!initialised) {
        initTables();
        clearGameHistory();
        initialised = true;
    }
    if (size == 0)
        return 0;
    Board board{};
    resetBoard(board);
    parseFen(board, positions[data[0] % 8]);
    const int mode      = (data[0] >> 3) % 3;
    protocolMoveReading = mode == 1;
    caseSensitiveMoves  = mode == 2;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const Board       before = board;
    const Move        move   = parseMove(text.c_str(), (data[0] >> 5) & 1, board);
    if (std::memcmp(&before, &board, sizeof(Board)) != 0)
        std::abort();
    if (move != NoMove) {
        // The result is one of the generated moves and legal.
        Move        moves[MaxMoves];
        Move* const end   = generateMoves(board, board.side, moves);
        bool        found = false;
        for (const Move* m = moves; m != end; m++)
            found |= *m == move;
        if (!found)
            std::abort();
        if (moveIsCastling(move) && !castlingIsLegal(board, move))
            std::abort();
        UndoInfo undo;
        makeMove(board, move, undo);
        if (inCheck(board, opposite(board.side)) != NoCheck || !isBoardConsistent(board))
            std::abort();
        char san[16];
        unmakeMove(board, move, undo);
        moveToSan(san, move, board);
    }
    gameBoard = board;
    moveMatchesText(move, text.c_str());
    protocolMoveReading = 0;
    caseSensitiveMoves  = 0;
    return 0;
}

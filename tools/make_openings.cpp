// Builds an openings file for match play from game collections: the first plies of each game,
// each line once, kept when the quiescence score of the position reached is near level.
//
//   make_openings [--plies N] [--count N] [--max-score CP] --out FILE PGN...
//
// The lines are written in coordinate form, spread evenly over the distinct lines found.
#include <cstdlib>
#include <set>

#include "tune_support.h"

// Runs in three stages: collect the distinct lines, pick from the level ones, then write them out
// through a temporary file. Returns 2 for a bad command line, 1 when the output cannot be written
// and 0 otherwise.
int main(int argc, char** argv) {
    int                      plies = 8, count = 100, maxScore = 40;
    std::string              outPath;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        // An option given last, without its value, fails this test and ends in the "--" branch,
        // where it is refused.
        if (a == "--plies" && i + 1 < argc)
            plies = std::atoi(argv[++i]);
        else if (a == "--count" && i + 1 < argc)
            count = std::atoi(argv[++i]);
        else if (a == "--max-score" && i + 1 < argc)
            maxScore = std::atoi(argv[++i]);
        else if (a == "--out" && i + 1 < argc)
            outPath = argv[++i];
        else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "make_openings: bad argument %s\n", a.c_str());
            return 2;
        } else
            inputs.push_back(a);
    }
    if (outPath.empty() || inputs.empty() || plies < 1 || count < 1) {
        std::fprintf(
            stderr,
            "usage: make_openings [--plies N] [--count N] [--max-score CP] --out FILE PGN...\n");
        return 2;
    }
    // Must come before any game is read: replaying moves and scoring positions both use the tables
    // and default personality set up here.
    tune::initEngineForTools();
    std::set<std::string>    seen;
    std::vector<std::string> level;
    for (const std::string& path : inputs) {
        const std::vector<tune::PgnGame> games = tune::readPgnFileReporting(path);
        for (const tune::PgnGame& g : games) {
            // A line is replayed from the initial position, so games with their own start are
            // passed over. With 8 plies a game needs at least 18 moves.
            if (!g.startFen.empty() || static_cast<int>(g.moves.size()) < plies + 10)
                continue;
            Board board;
            resetBoard(board);
            std::string line;
            for (int p = 0; p < plies; p++) {
                UndoInfo undo;
                makeMove(board, g.moves[static_cast<std::size_t>(p)], undo);
                line += (p ? " " : "") + tune::coordinateText(g.moves[static_cast<std::size_t>(p)]);
            }
            // Inserting before scoring means a repeated line is scored once, even if it was
            // rejected, and seen also counts lines that are not level.
            if (!seen.insert(line).second)
                continue;
            const int score = tune::quiescenceScore(board);
            // The limit is inclusive and applies to both sides: with 40, scores of 40 and -40 pass
            // and 41 does not.
            if (std::abs(score) <= maxScore)
                level.push_back(line);
        }
    }
    std::vector<std::string> chosen;
    for (int k = 0; k < count && k < static_cast<int>(level.size()); k++)
        chosen.push_back(level[static_cast<std::size_t>(
            static_cast<long long>(k) * static_cast<long long>(level.size()) / count)]);
    const std::string temporary = outPath + ".tmp";
    std::FILE*        out       = std::fopen(temporary.c_str(), "w");
    if (!out)
        return 1;
    std::fprintf(
        out, "# %zu openings of %d plies, quiescence score within %d cp, from %zu distinct lines\n",
        chosen.size(), plies, maxScore, seen.size());
    for (const std::string& l : chosen)
        std::fprintf(out, "%s\n", l.c_str());
    // Buffered text may fail to reach the disk until the close, so the rename over the target runs
    // only after the close succeeds.
    if (std::fclose(out) != 0 || std::rename(temporary.c_str(), outPath.c_str()) != 0) {
        std::remove(temporary.c_str());
        return 1;
    }
    std::printf("%zu openings written to %s (%zu level of %zu distinct)\n", chosen.size(),
                outPath.c_str(), level.size(), seen.size());
    return 0;
}

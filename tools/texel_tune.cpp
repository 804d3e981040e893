// Fits the evaluation weights of a personality to game results: the quiescence score q of each
// position (White's view) is mapped to an expected score 1 / (1 + 10^(-K q / 400)), and the
// weights are moved one at a time, a step up or down, while the mean squared difference from
// the game results falls on the training positions. K is fitted first, with the starting
// weights, and then held fixed. A tenth of the games (never their positions one by one) is held
// out: its error is reported after every pass, and the weights written are those of the pass
// with the lowest held-out error, so that a fit that only learns the training games is not kept.
//
//   texel_tune [--base FILE.per] --out FILE.per [--positions N] [--minutes M] [--jobs N]
//              [--min-ply N] [--only NAME,NAME...] PGN...
//
// Search parameters are never changed: only the rows that act in the evaluation. A PGN game
// that cannot be read is refused and counted, and reading goes on.
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>

#include "tune_support.h"

namespace {

// Rows read by the evaluation terms (Parts of the evaluation), with the piece values, which
// also order captures. Everything else is a search, time or unused row and stays as it is.
const char* const evaluationRows[] = {
    "backward_pawn_1",    "backward_pawn_2",  "backward_pawn_3",   "bishop_pinned",
    "bishop_score",       "bishop_tight",     "bishop_trapped",    "block_pawns",
    "centre_pawn_bonus",  "connected_rooks",  "dangerous_pp",      "defended_pawn",
    "defended_q_attack",  "doubled_pawns",    "doubled_pawns_iso", "doubled_rooks",
    "drive_away_long",    "drive_away_short", "early_queen",       "early_queen_penalty",
    "early_rook_penalty", "extra_minor",      "half_open_file",    "half_open_file_k",
    "half_open_file_q",   "hostile_blockade", "isolated_pawn",     "king_safety",
    "king_tropism",       "knight_pinned",    "knight_score",      "knight_trapped",
    "late_queen_bonus",   "lone_queen",       "no_centre_pawns",   "no_pawns",
    "open_file",          "open_file_k",      "open_file_q",       "overstretched",
    "pawn_block",         "piece_blockade",   "queen_7th_rank",    "queen_attack",
    "queen_attack_def",   "queen_immobile",   "queen_mobile",      "queen_pinned",
    "queen_score",        "queen_trapped",    "reward_castle",     "rook_7th_rank",
    "rook_attack",        "rook_behind_pp",   "rook_blocked",      "rook_boxed_in",
    "rook_pinned",        "rook_score",       "rook_trapped",      "shield_one",
    "shield_two",         "shield_zero",      "side_attack",       "space_defended",
    "space_won",          "spoilt_castle_1",  "spoilt_castle_2",   "two_bishops",
    "undeveloped",        "unstoppable_pp",
};

struct Sample {
    Board  board;
    double result;  // White's score
};

struct Parameter {
    const PersonalityRow* row;
    int                   step;
};

double expected(double q, double k) {
    return 1 / (1 + std::pow(10.0, -k * q / 400));
}

// The quiescence scores of the samples under the current parameters, computed by jobs child
// processes each taking every jobs-th sample.
std::vector<int> scores(std::vector<Sample>& samples, int jobs) {
    std::vector<int>   out(samples.size());
    std::vector<int>   fds;
    std::vector<pid_t> pids;
    for (int j = 0; j < jobs; j++) {
        int p[2];
        if (pipe(p) != 0)
            std::exit(1);
        const pid_t pid = fork();
        if (pid == 0) {
            close(p[0]);
            resetSearchContext(mainContext());
            std::vector<int> part;
            for (std::size_t i = static_cast<std::size_t>(j); i < samples.size();
                 i += static_cast<std::size_t>(jobs))
                part.push_back(tune::quiescenceScore(samples[i].board));
            const char* data = reinterpret_cast<const char*>(part.data());
            std::size_t left = part.size() * sizeof(int);
            while (left > 0) {
                const ssize_t n = write(p[1], data, left);
                if (n <= 0)
                    _exit(1);
                data += n;
                left -= static_cast<std::size_t>(n);
            }
            _exit(0);
        }
        close(p[1]);
        fds.push_back(p[0]);
        pids.push_back(pid);
    }
    for (int j = 0; j < jobs; j++) {
        std::vector<int> part;
        for (std::size_t i = static_cast<std::size_t>(j); i < samples.size();
             i += static_cast<std::size_t>(jobs))
            part.push_back(0);
        char*       data = reinterpret_cast<char*>(part.data());
        std::size_t left = part.size() * sizeof(int);
        while (left > 0) {
            const ssize_t n = read(fds[static_cast<std::size_t>(j)], data, left);
            if (n <= 0) {
                std::fprintf(stderr, "texel_tune: a worker failed\n");
                std::exit(1);
            }
            data += n;
            left -= static_cast<std::size_t>(n);
        }
        close(fds[static_cast<std::size_t>(j)]);
        waitpid(pids[static_cast<std::size_t>(j)], nullptr, 0);
        std::size_t k = 0;
        for (std::size_t i = static_cast<std::size_t>(j); i < samples.size();
             i += static_cast<std::size_t>(jobs))
            out[i] = part[k++];
    }
    return out;
}

double meanError(const std::vector<Sample>& samples, const std::vector<int>& q, double k) {
    double sum = 0;
    for (std::size_t i = 0; i < samples.size(); i++) {
        const double d = samples[i].result - expected(q[i], k);
        sum += d * d;
    }
    return samples.empty() ? 0 : sum / static_cast<double>(samples.size());
}

double error(std::vector<Sample>& samples, double k, int jobs) {
    tune::personalityChanged();
    return meanError(samples, scores(samples, jobs), k);
}

// K minimising the error of fixed scores (golden-section search).
double fitK(const std::vector<Sample>& samples, const std::vector<int>& q) {
    double       a = 0.1, b = 3.0;
    const double g = (std::sqrt(5.0) - 1) / 2;
    double       c = b - g * (b - a), d = a + g * (b - a);
    for (int i = 0; i < 60; i++) {
        if (meanError(samples, q, c) < meanError(samples, q, d))
            b = d;
        else
            a = c;
        c = b - g * (b - a);
        d = a + g * (b - a);
    }
    return (a + b) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string              base, out, only;
    std::vector<std::string> inputs;
    int                      maxPositions = 60000, jobs = 3, minPly = 16;
    double                   minutes = 20;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "--base" && i + 1 < argc)
            base = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--positions" && i + 1 < argc)
            maxPositions = std::atoi(argv[++i]);
        else if (a == "--minutes" && i + 1 < argc)
            minutes = std::atof(argv[++i]);
        else if (a == "--jobs" && i + 1 < argc)
            jobs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--min-ply" && i + 1 < argc)
            minPly = std::atoi(argv[++i]);
        else if (a == "--only" && i + 1 < argc)
            only = "," + std::string(argv[++i]) + ",";
        else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "texel_tune: bad argument %s\n", a.c_str());
            return 2;
        } else
            inputs.push_back(a);
    }
    if (out.empty() || inputs.empty()) {
        std::fprintf(stderr,
                     "usage: texel_tune [--base FILE.per] --out FILE.per [--positions N] "
                     "[--minutes M] [--jobs N] "
                     "[--min-ply N] [--only NAME,...] PGN...\n");
        return 2;
    }
    tune::initEngineForTools();
    if (!base.empty() && !tune::readPersonalityQuietly(base)) {
        std::fprintf(stderr, "texel_tune: cannot read %s\n", base.c_str());
        return 1;
    }

    // Positions: every ply from minPly on, not in check, of games with a result; one game in
    // ten (by a fixed draw) goes to the held-out set.
    std::vector<Sample> train, held;
    std::mt19937        draw(12345);
    int                 gamesUsed = 0;
    for (const std::string& path : inputs) {
        const std::vector<tune::PgnGame> games = tune::readPgnFileReporting(path);
        for (const tune::PgnGame& g : games) {
            Board board;
            resetBoard(board);
            if (!g.startFen.empty() && !parseFen(board, g.startFen.c_str()))
                continue;
            const bool heldOut = draw() % 10 == 0;
            gamesUsed++;
            for (std::size_t p = 0; p < g.moves.size(); p++) {
                UndoInfo undo;
                makeMove(board, g.moves[p], undo);
                if (static_cast<int>(p) + 1 < minPly || inCheck(board, board.side) != NoCheck)
                    continue;
                (heldOut ? held : train).push_back({board, g.result});
            }
        }
    }
    std::shuffle(train.begin(), train.end(), draw);
    std::shuffle(held.begin(), held.end(), draw);
    if (static_cast<int>(train.size()) > maxPositions)
        train.resize(static_cast<std::size_t>(maxPositions));
    if (static_cast<int>(held.size()) > maxPositions / 4)
        held.resize(static_cast<std::size_t>(maxPositions / 4));
    std::printf("%d games, %zu training positions, %zu held-out positions\n", gamesUsed,
                train.size(), held.size());
    if (train.empty() || held.empty())
        return 1;

    std::vector<Parameter> params;
    for (const char* name : evaluationRows) {
        if (!only.empty() && only.find("," + std::string(name) + ",") == std::string::npos)
            continue;
        const PersonalityRow* row = findParameter(name);
        if (row)
            params.push_back({row, std::max(1, (row->maxValue - row->minValue) / 8)});
    }

    tune::personalityChanged();
    const double k          = fitK(train, scores(train, jobs));
    double       trainError = error(train, k, jobs), heldError = error(held, k, jobs);
    std::printf("K = %.4f; start: training error %.6f, held-out error %.6f\n", k, trainError,
                heldError);
    std::fflush(stdout);

    double     bestHeld       = heldError;
    const auto start          = std::chrono::steady_clock::now();
    auto       elapsedMinutes = [&]() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60;
    };
    for (int pass = 1; elapsedMinutes() < minutes; pass++) {
        int changed = 0;
        for (Parameter& p : params) {
            if (elapsedMinutes() >= minutes)
                break;
            const int old      = getParameter(*p.row);
            bool      improved = false;
            for (int dir : {1, -1}) {
                const int v = old + dir * p.step;
                if (v < p.row->minValue || v > p.row->maxValue)
                    continue;
                setParameter(*p.row, v);
                const double e = error(train, k, jobs);
                if (e < trainError) {
                    trainError = e;
                    improved   = true;
                    std::printf("  %s %d -> %d: %.6f\n", p.row->name, old, v, e);
                    std::fflush(stdout);
                    break;
                }
                setParameter(*p.row, old);
            }
            if (improved)
                changed++;
            else if (p.step > 1)
                p.step = std::max(1, p.step / 2);
        }
        heldError = error(held, k, jobs);
        std::printf("pass %d: %d changed; training error %.6f, held-out error %.6f (%.1f min)\n",
                    pass, changed, trainError, heldError, elapsedMinutes());
        std::fflush(stdout);
        if (heldError < bestHeld) {
            bestHeld = heldError;
            char header[256];
            std::snprintf(header, sizeof header,
                          "Evaluation weights fitted to game results (K %.4f, %zu training "
                          "positions), pass %d\n"
                          "training error %.6f, held-out error %.6f",
                          k, train.size(), pass, trainError, heldError);
            if (!tune::writePersonality(out, header)) {
                std::fprintf(stderr, "texel_tune: cannot write %s\n", out.c_str());
                return 1;
            }
        } else {
            std::printf("held-out error did not fall: stopping\n");
            break;
        }
        bool anyStep = false;
        for (const Parameter& p : params)
            anyStep = anyStep || p.step > 1;
        if (changed == 0 && !anyStep)
            break;
    }
    std::printf("written %s: held-out error %.6f\n", out.c_str(), bestHeld);
    return 0;
}

// Places every player of a set of match PGN files on one Elo scale: the logistic model
// P(i beats j) = 1 / (1 + 10^((Rj - Ri) / 400)), draws counted as half a win each way, fitted by
// maximum likelihood, with the anchor player at 0. The error bars (95%) come from the inverse
// of the information matrix, so they hold the uncertainty of the anchor's games as well.
//
//   rating_scale [--anchor NAME] PGN...
//
// Only the White, Black and Result tags are read; games without a result are passed over.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tune_support.h"

namespace {

using tune::tagValue;

// Inverts a symmetric positive definite matrix in place (Gauss-Jordan); false when singular.
bool invert(std::vector<std::vector<double>>& m) {
    const std::size_t                n = m.size();
    std::vector<std::vector<double>> inv(n, std::vector<double>(n, 0));
    for (std::size_t i = 0; i < n; i++)
        inv[i][i] = 1;
    for (std::size_t c = 0; c < n; c++) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < n; r++)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c]))
                pivot = r;
        if (std::fabs(m[pivot][c]) < 1e-12)
            return false;
        std::swap(m[c], m[pivot]);
        std::swap(inv[c], inv[pivot]);
        const double d = m[c][c];
        for (std::size_t k = 0; k < n; k++) {
            m[c][k] /= d;
            inv[c][k] /= d;
        }
        for (std::size_t r = 0; r < n; r++)
            if (r != c && m[r][c] != 0) {
                const double f = m[r][c];
                for (std::size_t k = 0; k < n; k++) {
                    m[r][k] -= f * m[c][k];
                    inv[r][k] -= f * inv[c][k];
                }
            }
    }
    m = inv;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string              anchor;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "--anchor" && i + 1 < argc)
            anchor = argv[++i];
        else
            inputs.push_back(a);
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: rating_scale [--anchor NAME] PGN...\n");
        return 2;
    }
    std::map<std::string, int>       index;
    std::vector<std::string>         names;
    std::vector<std::vector<double>> score, games;  // score[i][j]: i's points against j
    auto                             playerIndex = [&](const std::string& name) {
        const auto it = index.find(name);
        if (it != index.end())
            return it->second;
        const int k = static_cast<int>(names.size());
        index[name] = k;
        names.push_back(name);
        for (auto& row : score)
            row.push_back(0);
        for (auto& row : games)
            row.push_back(0);
        score.emplace_back(names.size(), 0);
        games.emplace_back(names.size(), 0);
        return k;
    };
    int counted = 0;
    for (const std::string& path : inputs) {
        std::ifstream in(path);
        std::string   line, white, black;
        while (std::getline(in, line)) {
            if (line.rfind("[White ", 0) == 0)
                white = tagValue(line);
            else if (line.rfind("[Black ", 0) == 0)
                black = tagValue(line);
            else if (line.rfind("[Result ", 0) == 0) {
                const std::string r = tagValue(line);
                const double      s = r == "1-0" ? 1 : r == "0-1" ? 0 : r == "1/2-1/2" ? 0.5 : -1;
                if (s < 0 || white.empty() || black.empty() || white == black)
                    continue;
                const int w = playerIndex(white), b = playerIndex(black);
                score[static_cast<std::size_t>(w)][static_cast<std::size_t>(b)] += s;
                score[static_cast<std::size_t>(b)][static_cast<std::size_t>(w)] += 1 - s;
                games[static_cast<std::size_t>(w)][static_cast<std::size_t>(b)] += 1;
                games[static_cast<std::size_t>(b)][static_cast<std::size_t>(w)] += 1;
                counted++;
                white.clear();
                black.clear();
            }
        }
    }
    const std::size_t n = names.size();
    if (n < 2) {
        std::fprintf(stderr, "rating_scale: fewer than two players\n");
        return 1;
    }
    std::size_t a = 0;
    if (!anchor.empty()) {
        if (!index.count(anchor)) {
            std::fprintf(stderr, "rating_scale: no player %s\n", anchor.c_str());
            return 1;
        }
        a = static_cast<std::size_t>(index[anchor]);
    }
    // Natural-log strengths; Newton steps on all but the anchor, with a weak prior (one draw
    // against a virtual player of the anchor's strength) so that perfect scores stay finite.
    const double                     scale = std::log(10.0) / 400;
    std::vector<double>              r(n, 0);
    std::vector<std::vector<double>> info;
    for (int iteration = 0; iteration < 200; iteration++) {
        std::vector<double>              grad(n, 0);
        std::vector<std::vector<double>> h(n, std::vector<double>(n, 0));
        for (std::size_t i = 0; i < n; i++) {
            const double p0 = 1 / (1 + std::exp(r[i] - r[a]));
            grad[i] += 0.5 - (1 - p0);  // the prior draw
            h[i][i] += p0 * (1 - p0);
            for (std::size_t j = 0; j < n; j++) {
                if (games[i][j] == 0)
                    continue;
                const double p = 1 / (1 + std::exp(r[j] - r[i]));
                grad[i] += score[i][j] - games[i][j] * p;
                h[i][i] += games[i][j] * p * (1 - p);
                h[i][j] -= games[i][j] * p * (1 - p);
            }
        }
        // Drop the anchor's row and column.
        std::vector<std::size_t> free;
        for (std::size_t i = 0; i < n; i++)
            if (i != a)
                free.push_back(i);
        std::vector<std::vector<double>> m(free.size(), std::vector<double>(free.size()));
        for (std::size_t x = 0; x < free.size(); x++)
            for (std::size_t y = 0; y < free.size(); y++)
                m[x][y] = h[free[x]][free[y]];
        if (!invert(m)) {
            std::fprintf(stderr, "rating_scale: the games do not connect every player\n");
            return 1;
        }
        double change = 0;
        for (std::size_t x = 0; x < free.size(); x++) {
            double step = 0;
            for (std::size_t y = 0; y < free.size(); y++)
                step += m[x][y] * grad[free[y]];
            r[free[x]] += step;
            change = std::max(change, std::fabs(step));
        }
        info = m;
        if (change < 1e-9)
            break;
    }
    std::printf("%d games, %zu players; Elo relative to %s, 95%% error bars\n", counted, n,
                names[a].c_str());
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < n; i++)
        order.push_back(i);
    std::sort(order.begin(), order.end(),
              [&](std::size_t x, std::size_t y) { return r[x] > r[y]; });
    for (std::size_t i : order) {
        double      var = 0;
        std::size_t x   = 0;
        for (std::size_t k = 0; k < n; k++) {
            if (k == a)
                continue;
            if (k == i)
                var = info[x][x];
            x++;
        }
        double played = 0, points = 0;
        for (std::size_t j = 0; j < n; j++) {
            played += games[i][j];
            points += score[i][j];
        }
        std::printf("%-24s %+7.0f +- %4.0f   %5.1f/%-5.0f\n", names[i].c_str(), r[i] / scale,
                    1.96 * std::sqrt(var) / scale, points, played);
    }
    return 0;
}

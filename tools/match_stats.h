// The match runner's statistics. Games are counted one by one (wins, draws, losses) and in
// pairs: the two games of one opening, the colours swapped, are one trial, counted by the first
// engine's pair score 0, 1/2, 1, 3/2 or 2 (pentanomial). The two games of a pair are not
// independent (an opening that favours one side favours it in both), so the error bar and the
// sequential test are computed from the pairs.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace match {

// ---------------------------------------------------------------------------------------------
// Logistic Elo

inline double eloOf(double score) {
    if (score <= 0)
        return -999;
    if (score >= 1)
        return 999;
    return 400 * std::log10(score / (1 - score));  // +0 at an even score, not -0
}

inline double scoreOf(double elo) {
    return 1 / (1 + std::pow(10, -elo / 400));
}

// ---------------------------------------------------------------------------------------------
// Games one by one

struct Tally {
    int    wins = 0, draws = 0, losses = 0;
    int    games() const { return wins + draws + losses; }
    double score() const { return games() ? (wins + draws / 2.0) / games() : 0.5; }
    // Variance of one game's score.
    double variance() const {
        const double s = score(), n = games();
        if (n == 0)
            return 0;
        return (wins * (1 - s) * (1 - s) + draws * (0.5 - s) * (0.5 - s) + losses * s * s) / n;
    }
};

// ---------------------------------------------------------------------------------------------
// Game pairs

// Games 2k and 2k + 1 form pair k, in whichever order they finish; a pair counts once both
// games are in. counts[h] is the number of pairs in which the first engine scored h half points
// (LL, LD, DD or WL, WD, WW).
struct Pairs {
    std::array<int, 5> counts{};
    std::map<int, int> waiting;  // pair -> half points of its game that is in

    // Records game `game`, in which the first engine scored `halfPoints` (0, 1 or 2).
    void add(int game, int halfPoints) {
        const auto other = waiting.find(game / 2);
        if (other == waiting.end()) {
            waiting[game / 2] = halfPoints;
            return;
        }
        counts[static_cast<std::size_t>(other->second + halfPoints)]++;
        waiting.erase(other);
    }
    int pairs() const { return counts[0] + counts[1] + counts[2] + counts[3] + counts[4]; }
    // The first engine's mean score per game, over the pairs.
    double score() const {
        double sum = 0;
        for (int h = 0; h < 5; h++)
            sum += counts[static_cast<std::size_t>(h)] * h / 4.0;
        return pairs() ? sum / pairs() : 0.5;
    }
    // Variance of one pair's score per game (its half points / 4).
    double variance() const {
        if (pairs() == 0)
            return 0;
        const double s   = score();
        double       sum = 0;
        for (int h = 0; h < 5; h++)
            sum += counts[static_cast<std::size_t>(h)] * (h / 4.0 - s) * (h / 4.0 - s);
        return sum / pairs();
    }
};

// ---------------------------------------------------------------------------------------------
// Estimates

// Elo of a mean score, its 95% interval from the variance of that mean, and the likelihood of
// superiority in the normal approximation.
struct Estimate {
    double elo, low, high, los;
    double errorBar() const { return (high - low) / 2; }
};

inline Estimate estimateOf(double score, double varianceOfMean) {
    const double err = 1.96 * std::sqrt(varianceOfMean);
    double       los = score > 0.5 ? 1 : score < 0.5 ? 0 : 0.5;
    if (varianceOfMean > 0)
        los = 0.5 * (1 + std::erf((score - 0.5) / std::sqrt(2 * varianceOfMean)));
    return {eloOf(score), eloOf(score - err), eloOf(score + err), los};
}

inline Estimate estimateOf(const Pairs& p) {
    return estimateOf(p.score(), p.pairs() ? p.variance() / p.pairs() : 0);
}

// ---------------------------------------------------------------------------------------------
// Sequential probability ratio test on the pairs

// H0: the first engine is elo0 stronger, H1: elo1 (logistic Elo). The log-likelihood ratio is
// the generalized SPRT's normal approximation over the pair scores:
//   LLR = N (s1 - s0) (2 x - s0 - s1) / (2 var)
// with N pairs, x their mean score per game, var the variance of one pair's score per game and
// s0, s1 the expected scores at elo0 and elo1. Without spread (one pair, or all pairs alike)
// it is 0: the test goes on.
struct Sprt {
    double elo0 = 0, elo1 = 10, alpha = 0.05, beta = 0.05;

    double lower() const { return std::log(beta / (1 - alpha)); }
    double upper() const { return std::log((1 - beta) / alpha); }
    double llr(const Pairs& p) const {
        const double var = p.variance();
        if (var <= 0)
            return 0;
        const double s0 = scoreOf(elo0), s1 = scoreOf(elo1);
        return p.pairs() * (s1 - s0) * (2 * p.score() - s0 - s1) / (2 * var);
    }
    // 1 H1 accepted, -1 H0 accepted, 0 undecided.
    int verdict(double llr) const { return llr >= upper() ? 1 : llr <= lower() ? -1 : 0; }
};

// ---------------------------------------------------------------------------------------------
// Summary text

// "pairs N (LL a, LD b, DD/WL c, WD d, WW e): Elo ... +- ... (95%: ... to ...), LOS ...%"
inline std::string pairsText(const Pairs& p) {
    const Estimate e = estimateOf(p);
    char           text[256];
    std::snprintf(text, sizeof text,
                  "pairs %d (LL %d, LD %d, DD/WL %d, WD %d, WW %d): Elo %+.1f +- %.1f (95%%: %+.1f "
                  "to %+.1f), "
                  "LOS %.1f%%",
                  p.pairs(), p.counts[0], p.counts[1], p.counts[2], p.counts[3], p.counts[4], e.elo,
                  e.errorBar(), e.low, e.high, 100 * e.los);
    return text;
}

// "SPRT elo0 ... elo1 ... alpha ... beta ...: LLR ... (LOWER, UPPER) VERDICT"
inline std::string sprtText(const Sprt& t, double llr, int verdict) {
    char text[192];
    std::snprintf(text, sizeof text,
                  "SPRT elo0 %g elo1 %g alpha %g beta %g: LLR %.2f (%.2f, %.2f) %s", t.elo0, t.elo1,
                  t.alpha, t.beta, llr, t.lower(), t.upper(),
                  verdict > 0   ? "H1 accepted"
                  : verdict < 0 ? "H0 accepted"
                                : "running");
    return text;
}

}  // namespace match

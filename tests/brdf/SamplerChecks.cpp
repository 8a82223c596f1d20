/*
 * Implements the sampler checks that the model tests call through expectSamplerMatches(). run()
 * draws n samples from a sampler under a white environment, bins each written direction on a Grid
 * and accumulates its weight. integrate() turns a reference density into per-cell probabilities by
 * quadrature, and expectedCounts() scales them to counts, with a last bin for whatever the grid
 * misses. pearson() pools sparse cells and converts its statistic to a p-value through gammaQ(),
 * which passes() compares against the Šidák threshold. Each case runs on its own seed, and
 * furnaceMatches() then checks the mean weight.
 */
#include "tests/brdf/SamplerChecks.h"

#include <algorithm>
#include <utility>

#include "tests/brdf/LobeInputs.h"

namespace stats {

namespace {

// Iteration cap of the incomplete gamma's series and continued fraction; both converge in far
// fewer steps for the degrees of freedom a grid gives.
constexpr int kGammaIterations = 10000;
// Relative size of the last term at which the series and the continued fraction stop.
constexpr double kGammaEpsilon = 1e-15;
// Smallest magnitude the continued fraction's terms may take (Lentz's method), against division
// by zero.
constexpr double kLentzTiny = 1e-300;

}  // namespace

// For m = 5 this gives 1 - 0.99^(1/5) ≈ 0.00201, so each case needs p ≥ 0.00201 for the five
// together to stay at 1%.
double sidak(int m) {
    return 1.0 - std::pow(1.0 - kSignificance, 1.0 / m);
}

// The chi-square p-value is Q(dof/2, statistic/2). A zero statistic returns 1. lnPre is the
// logarithm of the shared prefactor x^a e^-x / Γ(a), kept in logs so that large a does not
// overflow.
double gammaQ(double a, double x) {
    if (x <= 0.0) return 1.0;
    const double lnPre = a * std::log(x) - x - std::lgamma(a);
    // Below a + 1 the series for the lower function P converges fast, and Q is its complement;
    // each term is the last one times x/(a + n).
    if (x < a + 1.0) {
        double term = 1.0 / a, sum = term;
        for (int n = 1; n < kGammaIterations && std::fabs(term) > kGammaEpsilon * std::fabs(sum);
             ++n) {
            term *= x / (a + n);
            sum += term;
        }
        return 1.0 - sum * std::exp(lnPre);
    }
    // Above a + 1 the continued fraction for Q is evaluated by Lentz's method. c starts at
    // 1/kLentzTiny and both c and d are floored at that magnitude, so no step divides by zero. The
    // loop stops once a step changes h by less than kGammaEpsilon relative.
    double b = x + 1.0 - a, c = 1.0 / kLentzTiny, d = 1.0 / b, h = d;
    for (int i = 1; i < kGammaIterations; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        d = std::fabs(d) < kLentzTiny ? kLentzTiny : d;
        c = b + an / c;
        c = std::fabs(c) < kLentzTiny ? kLentzTiny : c;
        d = 1.0 / d;
        const double del = d * c;
        h *= del;
        if (std::fabs(del - 1.0) < kGammaEpsilon) break;
    }
    return std::exp(lnPre) * h;
}

int Grid::cellOf(const Point3& d) const {
    const Point3 l = frame.toLocal(d);
    // The clamp absorbs float rounding that can put a unit vector's z slightly outside [-1, 1].
    const double c = std::clamp(static_cast<double>(l.z), -1.0, 1.0);
    if (c < cosLo) return -1;
    double phi = std::atan2(static_cast<double>(l.y), static_cast<double>(l.x));
    if (phi < 0.0) phi += 2.0 * kPi;
    // The min puts c = 1 in the top band rather than one past it. Example with nCos 10, nPhi 20
    // and cosLo 0: c = 0.95 gives band 9, phi = π/2 gives sector 5, so the cell is 9·20 + 5 = 185.
    const int i = std::min(nCos - 1, static_cast<int>((c - cosLo) / (1.0 - cosLo) * nCos));
    const int j = std::min(nPhi - 1, static_cast<int>(phi / (2.0 * kPi) * nPhi));
    return i * nPhi + j;
}

Point3 Grid::direction(double c, double phi) const {
    // The max guards against c a hair above 1, where 1 - c² would be negative.
    const double s = std::sqrt(std::max(0.0, 1.0 - c * c));
    return frame.toWorld(Point3(static_cast<float>(s * std::cos(phi)),
                                static_cast<float>(s * std::sin(phi)), static_cast<float>(c)));
}

// Each cell is cut into sub × sub pieces, and each piece takes a 4 × 4 Gauss–Legendre product rule
// mapped from [-1, 1]. The 0.25 is the Jacobian (dc/2)(dp/2). With the default 10 × 20 grid and
// sub 6, f is called 200 · 36 · 16 = 115200 times.
std::vector<double> integrate(const Grid& grid, const Density& f, int sub) {
    static const double x[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                                0.8611363115940526};
    static const double w[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                                0.3478548451374538};
    std::vector<double> p(grid.cells(), 0.0);
    const double dc = (1.0 - grid.cosLo) / grid.nCos / sub;
    const double dp = 2.0 * kPi / grid.nPhi / sub;
    for (int i = 0; i < grid.nCos; ++i)
        for (int j = 0; j < grid.nPhi; ++j) {
            double sum = 0.0;
            for (int a = 0; a < sub; ++a)
                for (int b = 0; b < sub; ++b) {
                    const double c0 = grid.cosLo + (i * sub + a) * dc;
                    const double p0 = (j * sub + b) * dp;
                    for (int u = 0; u < 4; ++u)
                        for (int v = 0; v < 4; ++v) {
                            const double c = c0 + 0.5 * dc * (x[u] + 1.0);
                            const double phi = p0 + 0.5 * dp * (x[v] + 1.0);
                            sum += w[u] * w[v] * f(grid.direction(c, phi));
                        }
                }
            p[i * grid.nPhi + j] = sum * 0.25 * dc * dp;
        }
    return p;
}

// Covers only cos theta ≥ cosLo; nothing below the grid is counted.
double integral(const Grid& grid, const Density& f) {
    double s = 0.0;
    for (double x : integrate(grid, f)) s += x;
    return s;
}

ChiSquare pearson(const std::vector<double>& observed, const std::vector<double>& expected) {
    ChiSquare r;
    std::vector<std::pair<double, double>> cells;  // (expected, observed)
    for (std::size_t k = 0; k < observed.size(); ++k) {
        // A sample in a cell of zero expected count cannot enter Pearson's sum, which divides by
        // the expectation, so it fails the test outright.
        if (expected[k] <= 0.0 && observed[k] > 0.0) {
            r.problem = "samples in cell " + std::to_string(k) + " where the density is 0";
            return r;
        }
        cells.emplace_back(expected[k], observed[k]);
    }
    // Sorting by expectation makes kept.front() the smallest cell that is kept.
    std::sort(cells.begin(), cells.end());
    double poolE = 0.0, poolO = 0.0;
    std::vector<std::pair<double, double>> kept;
    for (const auto& c : cells) {
        if (c.first < kMinExpected) {
            poolE += c.first;
            poolO += c.second;
        } else {
            kept.push_back(c);
        }
    }
    if (poolE > 0.0) {
        // A pool that is big enough, or the only cell left, stands alone; otherwise it joins the
        // smallest kept cell, so a pool of 3.2 and a smallest cell of 6 become one cell of 9.2.
        if (poolE >= kMinExpected || kept.empty()) {
            kept.emplace_back(poolE, poolO);
        } else {
            kept.front().first += poolE;
            kept.front().second += poolO;
        }
    }
    if (kept.size() < 2) {
        r.problem = "fewer than two cells";
        return r;
    }
    for (const auto& c : kept) r.statistic += (c.second - c.first) * (c.second - c.first) / c.first;
    // One degree of freedom is lost because the observed and expected totals are both n.
    r.dof = static_cast<int>(kept.size()) - 1;
    r.pValue = gammaQ(0.5 * r.dof, 0.5 * r.statistic);
    return r;
}

SampleRun run(const Grid& grid, const Point3& view, int n, std::uint32_t seed,
              const Sampler& sample) {
    SampleRun r;
    // Index cells() is the extra bin for samples that wrote nothing or fell below cosLo.
    r.counts.assign(grid.cells() + 1, 0.0);
    TestShadeContext sc = whiteFurnace(view);
    Uniforms u(seed);
    double sum = 0.0, sum2 = 0.0;
    for (int k = 0; k < n; ++k) {
        Color result = kUnwritten;
        // The context is reused, so its lookups are cleared before each sample; repeatedLookups
        // then counts only this sample's calls.
        sc.envDirections.clear();
        sc.envMaps.clear();
        sample(result, sc, u.pair());
        double wgt = 0.0;
        int cell = -1;
        if (!sc.envDirections.empty()) {
            if (sc.envDirections.size() > 1) ++r.repeatedLookups;
            // Under the white environment the written red channel is the weight; an unwritten
            // sample adds 0 to the mean.
            wgt = result.r;
            cell = grid.cellOf(sc.envDirections.back());
            if (!std::isfinite(wgt) || wgt < 0.0) ++r.badWeights;
        }
        r.counts[cell < 0 ? grid.cells() : cell] += 1.0;
        sum += wgt;
        sum2 += wgt * wgt;
    }
    r.meanWeight = sum / n;
    // The standard error uses the population variance, floored at 0 against rounding.
    r.weightStdErr = std::sqrt(std::max(0.0, sum2 / n - r.meanWeight * r.meanWeight) / n);
    return r;
}

std::vector<double> expectedCounts(const std::vector<double>& p, int n) {
    std::vector<double> e(p.size() + 1);
    double total = 0.0;
    for (std::size_t k = 0; k < p.size(); ++k) {
        e[k] = p[k] * n;
        total += p[k];
    }
    // The grid's shortfall goes to the last bin, floored at 0 because quadrature can overshoot 1.
    // Example: probabilities summing to 0.97 with n = 200000 give 6000.
    e.back() = std::max(0.0, 1.0 - total) * n;
    return e;
}

::testing::AssertionResult passes(const ChiSquare& c, int family) {
    // A reported problem fails whatever the p-value is.
    if (!c.problem.empty()) return ::testing::AssertionFailure() << c.problem;
    if (c.pValue >= sidak(family)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "chi2 " << c.statistic << " on " << c.dof << " dof, p "
                                         << c.pValue << " below " << sidak(family);
}

::testing::AssertionResult furnaceMatches(const SampleRun& r, double expected, double allowance) {
    // Example: expected 1 with standard error 0.001 gives a tolerance of 0.004 + 0.002 = 0.006.
    const double tol = 4.0 * r.weightStdErr + allowance * std::fabs(expected);
    if (std::fabs(r.meanWeight - expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "mean weight " << r.meanWeight << " expected " << expected << " ± " << tol;
}

void expectSamplerMatches(std::span<const LobeCheck> cases, int n, std::uint32_t firstSeed) {
    // The family is one model's set of cases, so the Šidák split spans only those cases.
    const int family = static_cast<int>(cases.size());
    std::uint32_t seed = firstSeed;
    for (const LobeCheck& c : cases) {
        SCOPED_TRACE(c.label);
        // Incrementing the seed gives each case its own fixed random stream, so failures
        // reproduce.
        const SampleRun r = run(c.grid, c.view, n, seed++, c.sample);
        EXPECT_EQ(r.badWeights, 0);
        EXPECT_EQ(r.repeatedLookups, 0);
        const std::vector<double> expected = expectedCounts(integrate(c.grid, c.density), n);
        EXPECT_TRUE(passes(pearson(r.counts, expected), family));
        EXPECT_TRUE(furnaceMatches(r, c.meanWeight));
    }
}

}  // namespace stats

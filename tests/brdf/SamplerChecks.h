// Statistical checks for lobe samplers: sampled directions against a density by a Pearson
// chi-square test on a (cos theta, phi) grid with integrated expected counts, and the mean
// weight under a white environment (a white furnace) against its expectation.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "Color.h"
#include "Point2.h"
#include "Point3.h"
#include "ShadeContext.h"
#include "brdf/Conventions.h"

namespace stats {

constexpr double kPi = 3.14159265358979323846;
// Family-wise significance of each model's chi-square cases.
constexpr double kSignificance = 0.01;
// Cells expected to hold fewer samples than this are pooled.
constexpr double kMinExpected = 5.0;

// A sampler under test: writes the weighted environment colour of one drawn direction into
// the result, or leaves it, for the random pair given.
using Sampler = std::function<void(Color&, ShadeContext&, Point2)>;
// A function of world directions: a density per unit solid angle, or a reflectance times cosine.
using Density = std::function<double(const Point3&)>;

// Significance of one of m tests so that the family's stays at kSignificance (Šidák).
double sidak(int m);

// Regularised upper incomplete gamma Q(a, x) (series below a + 1, continued fraction above).
double gammaQ(double a, double x);

// A grid over directions: nCos bands of cos theta in [cosLo, 1] about `frame.nz`, each split
// into nPhi sectors of the azimuth measured from frame.nx toward frame.ny.
struct Grid {
    brdf::Frame frame;
    int nCos = 10, nPhi = 20;
    double cosLo = 0.0;

    int cells() const { return nCos * nPhi; }
    // Cell of a world direction, or -1 when it lies below cosLo.
    int cellOf(const Point3& d) const;
    Point3 direction(double c, double phi) const;
};

// Integral of `f` over every cell (dω = d cos theta d phi): composite 4-point Gauss–Legendre
// on sub × sub pieces of each cell.
std::vector<double> integrate(const Grid& grid, const Density& f, int sub = 6);
// Integral of `f` over the whole grid, as integrate() sums it.
double integral(const Grid& grid, const Density& f);

struct ChiSquare {
    double statistic = 0.0;
    int dof = 0;
    double pValue = 1.0;
    std::string problem;  // a sample where the density is 0, or nothing left to test
};

// Pearson test of observed counts against expected counts, cells below kMinExpected pooled
// (the pool joins the smallest remaining cell if it is itself too small).
ChiSquare pearson(const std::vector<double>& observed, const std::vector<double>& expected);

// Uniform floats strictly inside (0, 1) on a 2^-23 lattice, as the samplers expect (u1 ≠ 0).
class Uniforms {
public:
    explicit Uniforms(std::uint32_t seed) : rng_(seed) {}
    float next() { return (static_cast<float>(rng_() >> 9) + 0.5f) * (1.0f / 8388608.0f); }
    Point2 pair() {
        const float u0 = next();
        return {u0, next()};
    }

private:
    std::mt19937 rng_;
};

// What n samples of a sampler seen along one view under a white environment gave: the written
// directions binned on the grid, the last bin counting samples that wrote nothing or fell
// below the grid, and the written weights (0 for an unwritten sample).
struct SampleRun {
    std::vector<double> counts;
    double meanWeight = 0.0;
    double weightStdErr = 0.0;
    int badWeights = 0;       // NaN, infinite or negative
    int repeatedLookups = 0;  // samples that looked the environment up more than once
};

SampleRun run(const Grid& grid, const Point3& view, int n, std::uint32_t seed,
              const Sampler& sample);

// Expected counts for run(): the cell probabilities times n, and the rest in the last bin.
std::vector<double> expectedCounts(const std::vector<double>& p, int n);

// One chi-square case's verdict, with what a failure report needs.
::testing::AssertionResult passes(const ChiSquare& c, int family);

// Mean written weight against its expectation: within 4 standard errors plus a small allowance
// for the quadrature and the float arithmetic of the model.
::testing::AssertionResult furnaceMatches(const SampleRun& r, double expected,
                                          double allowance = 2e-3);

// One case of a sampler check: the sampler seen along `view`, the density its directions
// should follow on `grid`, and the mean weight it should have under a white environment.
struct LobeCheck {
    std::string label;  // names the case in failure reports
    Point3 view{0.0f, 0.0f, -1.0f};
    Grid grid;
    Sampler sample;
    Density density;
    double meanWeight;
};

// Runs every case with n samples, the k-th seeded firstSeed + k: no weight is NaN, infinite
// or negative, no sample looks up twice, the directions pass the chi-square test at the
// family's significance (Šidák over the cases) and the mean weight matches.
void expectSamplerMatches(std::span<const LobeCheck> cases, int n, std::uint32_t firstSeed);

// Reflection geometry in double precision for the reference densities.
struct Vec {
    double x, y, z;
};
inline Vec toDouble(const Point3& p) {
    return {p.x, p.y, p.z};
}
// Unit half vector of the local pair (wo, wi); false when they cancel.
inline bool halfVector(const Vec& wo, const Vec& wi, Vec& h) {
    h = {wo.x + wi.x, wo.y + wi.y, wo.z + wi.z};
    const double len = std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z);
    if (!(len > 0.0)) return false;
    h = {h.x / len, h.y / len, h.z / len};
    return true;
}
inline double dot(const Vec& a, const Vec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace stats

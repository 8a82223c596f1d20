// The exported roughness against the preview's own lobes: for every reflection model and
// glossiness, the GGX lobe at the exported roughness puts half of its reflected energy within
// the same angle of the mirror direction as the model's lobe, seen along the normal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "apps/gltf/GlossRoughness.h"
#include "brdf/Beckmann.h"
#include "brdf/Ggx.h"
#include "brdf/Phong.h"
#include "brdf/TorranceSparrow.h"
#include "brdf/Trggx.h"
#include "shading/Glossiness.h"
#include "tests/brdf/LobeInputs.h"

namespace {

// Samples per lobe: a stratified grid of this many points per side over the random pair.
constexpr int kGridSide = 64;
// Halvings of the roughness interval when matching a width: far below the table's tolerance.
constexpr int kMatchSteps = 16;
// How far a tabulated roughness may lie from the match redone here.
constexpr float kTableTolerance = 0.01f;
// How far the width at the exported roughness may lie from the model's between table steps:
// relative, or absolute in radians (0.4 degrees) for the narrowest lobes: near the mirror
// the Beckmann and TRGGX alpha fit is not monotonic and dips between the last steps.
constexpr double kWidthRelTolerance = 0.05;
constexpr double kWidthAbsTolerance = 0.007;

const Point3 kNormal{0.0f, 0.0f, 1.0f};

// One lobe sample: a random pair in, the direction looked up and the weight out, or nothing
// when the sampler wrote no result.
using Lobe = std::function<bool(const Point2& u, Point3& dir, float& weight)>;

// The angle from the normal within which half of the lobe's weight lies.
double halfEnergyAngle(const Lobe& lobe) {
    std::vector<std::pair<double, double>> samples;
    samples.reserve(kGridSide * kGridSide);
    double total = 0.0;
    for (int i = 0; i < kGridSide; ++i) {
        for (int j = 0; j < kGridSide; ++j) {
            const Point2 u((float(i) + 0.5f) / kGridSide, (float(j) + 0.5f) / kGridSide);
            Point3 dir;
            float w = 0.0f;
            if (!lobe(u, dir, w) || !(w > 0.0f)) continue;
            const double c = std::clamp(double(dir.z) / double(Length(dir)), -1.0, 1.0);
            samples.emplace_back(std::acos(c), double(w));
            total += double(w);
        }
    }
    std::sort(samples.begin(), samples.end());
    // Interpolated between the two samples around the half, so that the width moves smoothly
    // with the lobe rather than in the grid's steps.
    double sum = 0.0;
    double previous = 0.0;
    for (const auto& [angle, w] : samples) {
        if (sum + w >= 0.5 * total) return previous + (angle - previous) * (0.5 * total - sum) / w;
        sum += w;
        previous = angle;
    }
    return previous;
}

// The model's lobe at glossiness g as the preview samples it (no anisotropy).
Lobe modelLobe(ReflectionModel model, float g) {
    return [model, g](const Point2& u, Point3& dir, float& weight) {
        TestShadeContext sc = whiteFurnace();
        Color result = kUnwritten;
        Texmap* env = fakeMap(1);
        const Point3 tbn[2] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
        switch (model) {
            case ReflectionModel::Phong:
                brdfSamplePhong(result, sc, u, glossToCosPower(g), env, kNormal);
                break;
            case ReflectionModel::TorrSparr:
                brdfSampleTorrSparr(result, sc, u, glossToCosPower(g), env, kNormal);
                break;
            case ReflectionModel::Beckmann:
                brdfSampleBeckmann(result, sc, u, g, 0.0f, 0.0f, env, kNormal, tbn);
                break;
            case ReflectionModel::Ggx:
                brdfSampleGGX(result, sc, u, g, env, kNormal);
                break;
            case ReflectionModel::Trggx:
                brdfSampleTRGGX(result, sc, u, g, 0.0f, 0.0f, env, kNormal, tbn);
                break;
        }
        if (result == kUnwritten || sc.envDirections.empty()) return false;
        dir = sc.envDirections.back();
        weight = result.r;
        return true;
    };
}

// glTF's GGX lobe at roughness rho (alpha = rho²): visible normals (Heitz 2018) and the
// separable Smith masking of the light (Heitz 2014, eq. 72), which is the whole weight for a
// view along the normal.
Lobe gltfLobe(float rho) {
    const float alpha = rho * rho;
    return [alpha](const Point2& u, Point3& dir, float& weight) {
        const Point3 wo(0.0f, 0.0f, 1.0f);
        const Point3 h = ggxSampleVisibleNormal(wo, alpha, u.x, u.y);
        dir = h * (2.0f * (wo % h)) - wo;
        if (!(dir.z > 0.0f)) return false;
        const float c = dir.z;
        const float a2 = alpha * alpha;
        weight = 2.0f * c / (c + std::sqrt(a2 + (1.0f - a2) * c * c));
        return true;
    };
}

// The roughness whose glTF lobe is as wide as `angle`.
float matchedRoughness(double angle) {
    float lo = 0.0f, hi = 1.0f;
    for (int s = 0; s < kMatchSteps; ++s) {
        const float mid = 0.5f * (lo + hi);
        (halfEnergyAngle(gltfLobe(mid)) < angle ? lo : hi) = mid;
    }
    return 0.5f * (lo + hi);
}

const char* nameOf(ReflectionModel m) {
    static const char* names[] = {"Phong", "TorrSparr", "Beckmann", "GGX", "TRGGX"};
    return names[int(m)];
}

class GlossRoughness : public ::testing::TestWithParam<ReflectionModel> {};

TEST_P(GlossRoughness, TableMatchesTheModelsHalfEnergyWidth) {
    const ReflectionModel model = GetParam();
    for (int k = 0; k < kRoughnessTableSteps; ++k) {
        const float g = float(k) / kRoughnessTableSteps;
        const float matched = matchedRoughness(halfEnergyAngle(modelLobe(model, g)));
        EXPECT_NEAR(tabulatedRoughness(model, k), matched, kTableTolerance)
            << nameOf(model) << " step " << k << " matched " << matched;
    }
    EXPECT_EQ(tabulatedRoughness(model, kRoughnessTableSteps), 0.0f) << "glossiness 1 is a mirror";
}

TEST_P(GlossRoughness, WidthsAgreeBetweenTableSteps) {
    const ReflectionModel model = GetParam();
    const double widest = halfEnergyAngle(gltfLobe(1.0f));
    for (int k = 0; k < kRoughnessTableSteps - 1; ++k) {
        const float g = (float(k) + 0.5f) / kRoughnessTableSteps;
        // A lobe wider than glTF's widest gets the widest.
        const double want = std::min(halfEnergyAngle(modelLobe(model, g)), widest);
        const double got = halfEnergyAngle(gltfLobe(gltfRoughness(model, g)));
        EXPECT_NEAR(got, want, std::max(kWidthAbsTolerance, kWidthRelTolerance * want))
            << nameOf(model) << " glossiness " << g;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, GlossRoughness,
                         ::testing::Values(ReflectionModel::Phong, ReflectionModel::TorrSparr,
                                           ReflectionModel::Beckmann, ReflectionModel::Ggx,
                                           ReflectionModel::Trggx),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST(GltfRoughness, ClampsGlossinessAsThePreviewDoes) {
    for (int m = 0; m < kReflectionModelCount; ++m) {
        const auto model = ReflectionModel(m);
        EXPECT_EQ(gltfRoughness(model, 1.0f), 0.0f) << nameOf(model);
        EXPECT_EQ(gltfRoughness(model, 10.0f), 0.0f) << nameOf(model);
        EXPECT_EQ(gltfRoughness(model, -3.0f), tabulatedRoughness(model, 0)) << nameOf(model);
        EXPECT_EQ(gltfRoughness(model, std::nanf("")), tabulatedRoughness(model, 0))
            << nameOf(model);
    }
}

}  // namespace

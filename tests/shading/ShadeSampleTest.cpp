/*
 * Drives TavroMtl shading through the ShadingTest fixture. Each test sets material parameters,
 * fills a TestShadeContext with lights, view, normal and environment, calls shade, and compares
 * the colour, mostly after passing the expected figure through expectedOutput. A uniform
 * environment returns the same value for every lookup, so results can be worked by hand. The
 * context records each lookup direction and map, which shows where and how often the material
 * sampled. Other tests pin the shading seed counter, opacity cut-out, unknown BRDF model numbers,
 * and finite output on degenerate geometry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "brdf/OrenNayar.h"
#include "shading/Glossiness.h"
#include "shading/SamplingSupport.h"
#include "tests/shading/ShadingFixture.h"

using namespace shadingtest;

namespace {
const Color kWhite(1.0f, 1.0f, 1.0f);
const Point3 kUp(0.0f, 0.0f, 1.0f);

// Compares all three channels to one value; the default tolerance is 1e-5, loosened where the
// expected figure is given only to four places.
void expectGrey(const Color& c, float v, float tolerance = 1e-5f) {
    EXPECT_NEAR(c.r, v, tolerance);
    EXPECT_NEAR(c.g, v, tolerance);
    EXPECT_NEAR(c.b, v, tolerance);
}
}  // namespace

using ShadeSample = ShadingTest;

// The light lies along the normal, and the default diffuse colour is 0.8. The returned colour and
// sc.out.c are checked separately. shadow must stay FALSE, and out.ior must match the 1.5 default
// index of refraction.
TEST_F(ShadeSample, DefaultMaterialUnderOneWhiteLight) {
    TestLight light(kWhite, kUp, 1.0f);
    TestShadeContext sc;
    sc.lights = {&light};
    sc.environment = uniformEnvironment({5.0f, 5.0f, 5.0f});
    expectGrey(shade(sc), 0.9347f, 1e-4f);
    expectGrey(sc.out.c, expectedOutput(0.8f));
    EXPECT_EQ(sc.shadow, FALSE);
    EXPECT_EQ(sc.out.ior, 1.5f);
}

TEST_F(ShadeSample, LightBehindFeedsTranslucencyOnly) {
    set(mtl_translucency_mult, 0.5f);
    TestLight light(kWhite, -kUp, -0.5f);
    TestShadeContext sc;
    sc.lights = {&light};
    // resultTransluc 0.25, blended in by the weight 0.5: resultDiffuse 0.125.
    expectGrey(shade(sc), expectedOutput(0.125f));
}

TEST_F(ShadeSample, RoughnessScalesEachLightByOrenNayar) {
    const Point3 toLight = Normalize(Point3(0.6f, 0.0f, 0.8f));
    TestLight light(kWhite, toLight);
    TestShadeContext sc;
    sc.view = Normalize(Point3(0.3f, 0.4f, -1.0f));
    sc.lights = {&light};
    // toLight is already unit length with z 0.8, so the plain Lambert result is diffuse 0.8 times
    // cosine 0.8 = 0.64, while roughness is 0 by default.
    const float lambert = 0.8f * 0.8f;
    expectGrey(shade(sc), expectedOutput(lambert));
    set(mtl_roughness_mult, 0.7f);
    const float factor = orenNayarFactor(toLight, -sc.view, kUp, 0.7f);
    // A factor of exactly 1 would let a material that ignores roughness pass, so the case must be
    // a real scaling.
    EXPECT_NE(factor, 1.0f);
    expectGrey(shade(sc), expectedOutput(lambert * factor));
}

// A constant environment makes every pass the same, so the average is exact and the shade
// call's arithmetic can be followed by hand.
TEST_F(ShadeSample, MirrorReflectionWithFresnelFollowsTheLayerArithmetic) {
    const Color env(0.6f, 0.3f, 0.9f);
    const Color diffuse(0.2f, 0.4f, 0.1f);
    set(mtl_reflect_mult, 1.0f);
    set(mtl_diffuse_color, diffuse);
    TestLight light(kWhite, kUp, 1.0f);
    TestShadeContext sc;
    sc.lights = {&light};
    sc.environment = uniformEnvironment(AColor(env));
    const Color out = shade(sc);
    const float f = 0.04f;  // Fresnel at index 1.5, straight on
    // For red: 0.2 + (0.6 - 0.2) * 0.04 = 0.216 before expectedOutput. The diffuse colour moves
    // toward the environment by the Fresnel weight.
    EXPECT_NEAR(out.r, expectedOutput(diffuse.r + (env.r - diffuse.r) * f), 1e-5f);
    EXPECT_NEAR(out.g, expectedOutput(diffuse.g + (env.g - diffuse.g) * f), 1e-5f);
    EXPECT_NEAR(out.b, expectedOutput(diffuse.b + (env.b - diffuse.b) * f), 1e-5f);
    // One mirror lookup per counted pass: the loop ends after 32 or 33 of them.
    EXPECT_GE(sc.envDirections.size(), 32u);
    EXPECT_LE(sc.envDirections.size(), 33u);
    // With the normal up and the default view, the mirror direction is +Z, and every lookup must
    // use the preview environment map.
    for (const Point3& d : sc.envDirections) EXPECT_EQ(d, kUp);
    for (Texmap* m : sc.envMaps) EXPECT_EQ(m, previewEnvMap);
}

TEST_F(ShadeSample, FresnelTendsToOneAtGrazingViews) {
    makeReflective();
    TestShadeContext sc;
    sc.environment = uniformEnvironment({1.0f, 1.0f, 1.0f});
    // A z of -0.001 puts the view almost in the tangent plane, so with a white environment the
    // result approaches full reflection.
    sc.view = Normalize(Point3(1.0f, 0.0f, -0.001f));
    EXPECT_NEAR(shade(sc).r, expectedOutput(1.0f), 0.01f);
}

TEST_F(ShadeSample, ExtrusionWeighsTheReflection) {
    makeReflective();
    set(mtl_reflect_color, Color(1.0f, 0.0f, 0.0f));
    set(mtl_refl_fresnel_on, FALSE);
    const struct {
        int extrusion;
        float weight;
    } cases[] = {{0, 1.0f}, {1, 0.2126f}};
    for (const auto& c : cases) {
        set(mtl_reflect_extrusion, c.extrusion);
        TestShadeContext sc;
        sc.environment = uniformEnvironment({1.0f, 1.0f, 1.0f});
        const Color out = shade(sc);
        EXPECT_NEAR(out.r, expectedOutput(c.weight), 1e-5f) << c.extrusion;
        EXPECT_EQ(out.g, 0.0f);
    }
}

TEST_F(ShadeSample, OpacityCutsOutToTheBackground) {
    set(mtl_emission_mult, 3.0f);
    // A black opacity map makes the sample fully transparent, so the result must equal the
    // background exactly. The emission of 3 ensures any leak of the material's own colour would
    // show.
    ConstantTexmap* opacity = putMap(mtl_opacity_map, {0.0f, 0.0f, 0.0f, 1.0f});
    TestLight light(kWhite, kUp, 1.0f);
    TestShadeContext sc;
    sc.lights = {&light};
    sc.bg = Color(0.3f, 0.6f, 0.9f);
    const Color cut = shade(sc);
    EXPECT_NEAR(cut.r, 0.3f, 1e-6f);
    EXPECT_NEAR(cut.g, 0.6f, 1e-6f);
    EXPECT_NEAR(cut.b, 0.9f, 1e-6f);

    opacity->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    const Color solid = shade(sc);
    // For an opaque sample, changing the background afterwards must leave the result unchanged.
    sc.bg = Color(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(shade(sc), solid) << "an opaque sample ignores the background";
}

TEST_F(ShadeSample, GlossOneLooksAlongTheMirrorWhateverTheModel) {
    makeReflective();
    // 7 and -1 are not among the listed models, yet at the default gloss of 1 every lookup must
    // still follow the mirror from sc.ReflectVector().
    for (int model : {0, 1, 2, 3, 4, 7, -1}) {
        set(mtl_reflect_brdf, model);
        TestShadeContext sc;
        sc.view = Normalize(Point3(0.5f, 0.0f, -1.0f));
        const Point3 mirror = sc.ReflectVector();
        shade(sc);
        ASSERT_FALSE(sc.envDirections.empty()) << model;
        for (const Point3& d : sc.envDirections) EXPECT_EQ(d, mirror) << model;
    }
}

TEST_F(ShadeSample, UnknownModelBelowGlossOneReflectsNothing) {
    makeReflective();
    set(mtl_reflect_brdf, 7);
    set(mtl_refl_gloss, 0.5f);
    set(mtl_refl_fresnel_on, FALSE);
    TestShadeContext sc;
    sc.environment = uniformEnvironment({1.0f, 1.0f, 1.0f});
    // Below gloss 1, model 7 gives black and makes no environment lookups at all.
    EXPECT_EQ(shade(sc), Color());
    EXPECT_TRUE(sc.envDirections.empty());
}

TEST_F(ShadeSample, GlossyRefractionUsesThePhongLobeWhateverTheModel) {
    set(mtl_transparency_mult, 1.0f);
    set(mtl_transp_gloss, 0.5f);
    set(mtl_reflect_brdf, 3);
    TestShadeContext sc;  // refracts straight through: along -Z; the mirror is +Z
    shade(sc);
    // Over thirty samples make the mean direction a meaningful check.
    ASSERT_GT(sc.envDirections.size(), 30u);
    float meanZ = 0.0f;
    int spread = 0;
    for (const Point3& d : sc.envDirections) {
        // meanZ accumulates the average z, and spread counts directions more than a hair off
        // straight down (z above -0.999).
        meanZ += d.z / static_cast<float>(sc.envDirections.size());
        if (d.z > -0.999f) ++spread;
    }
    EXPECT_LT(meanZ, -0.7f) << "about the refraction direction";
    EXPECT_GT(spread, 0) << "a lobe, not the clear refraction";
}

TEST_F(ShadeSample, WithoutEnvironmentNothingIsSampled) {
    makeReflective();
    set(mtl_refl_gloss, 0.5f);
    // With no preview environment map, no lookups happen and the result is black.
    previewEnvMap = nullptr;
    // The seed is read before shading so the check afterwards can see exactly one step.
    const std::uint32_t seed = shadeSeed.load();
    TestShadeContext sc;
    sc.environment = uniformEnvironment({1.0f, 1.0f, 1.0f});
    EXPECT_EQ(shade(sc), Color());
    EXPECT_TRUE(sc.envDirections.empty());
    EXPECT_EQ(shadeSeed.load(), seed + 1) << "the seed still advances";
}

TEST_F(ShadeSample, EachCallTakesTheNextSeed) {
    // The fixture's shade and a direct mtl->Shade each take one seed: 100 to 101, then 102.
    shadeSeed.store(100);
    TestShadeContext sc;
    shade(sc);
    EXPECT_EQ(shadeSeed.load(), 101u);
    mtl->Shade(sc);
    EXPECT_EQ(shadeSeed.load(), 102u);
}

TEST_F(ShadeSample, EmissionIsAddedOnceBeforeExposure) {
    set(mtl_emission_mult, 0.4f);
    // No lights are set, so the emission of 0.4 is the only contribution and must be counted once.
    TestShadeContext sc;
    expectGrey(shade(sc), expectedOutput(0.4f));
}

// Degenerate inputs that the formulas alone would turn into NaN or infinity.
TEST_F(ShadeSample, StaysFiniteForDegenerateGeometry) {
    makeReflective();
    set(mtl_reflect_ior, 0.0f);
    set(mtl_refl_gloss, 0.6f);
    set(mtl_reflect_anisotropy, 0.5f);
    set(mtl_roughness_mult, 1.0f);
    set(mtl_transparency_mult, 0.5f);
    set(mtl_transp_gloss, 0.5f);
    set(mtl_emission_mult, 100.0f);
    const struct {
        Point3 normal, view;
    } geometry[] = {
        {kUp, {1.0f, 0.0f, 0.0f}},                  // view in the tangent plane
        {kUp, {0.0f, 0.0f, -1.0f}},                 // with the relief: a sum of zero
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},  // no normal at all
        {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},  // exact-zero tangent fallback
    };
    TestLight light(kWhite, Normalize(Point3(1.0f, 0.0f, 1.0f)));
    // Two relief settings, five models and four geometries give 40 shades, and every channel of
    // each must be finite.
    for (bool relief : {false, true}) {
        if (relief) {
            // A perturbation of (0, 0, -1) against the up normal, at bump amount 1, gives the
            // sum-of-zero case listed in geometry.
            putMap(mtl_normal_map)->SetNormalPerturb({0.0f, 0.0f, -1.0f});
            set(mtl_bump_amount, 1.0f);
        }
        for (int model = 0; model < 5; ++model) {
            set(mtl_reflect_brdf, model);
            for (const auto& g : geometry) {
                TestShadeContext sc;
                sc.lights = {&light};
                sc.normal = g.normal;
                sc.view = g.view;
                sc.environment = uniformEnvironment({2.0f, 1.0f, 0.5f});
                EXPECT_TRUE(isFinite(shade(sc)))
                    << "model " << model << " relief " << relief << " normal " << g.normal.x << ","
                    << g.normal.y << "," << g.normal.z << " view " << g.view.x;
            }
        }
    }
}

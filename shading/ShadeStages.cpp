#include "shading/ShadeStages.h"

#include <cmath>

#include "Point2.h"
#include "brdf/Beckmann.h"
#include "brdf/Ggx.h"
#include "brdf/OrenNayar.h"
#include "brdf/Phong.h"
#include "brdf/PreviewEnvMap.h"
#include "brdf/TorranceSparrow.h"
#include "brdf/Trggx.h"
#include "material/ReflectionModel.h"
#include "material/TavroMtl.h"
#include "shading/Relief.h"
#include "shading/SamplingSupport.h"
#include "shading/ShadingMath.h"

namespace {

// mtl_reflect_extrusion value that weighs the reflection by its strongest component; any
// other weighs it by luminance.
constexpr int kExtrusionStrong = 0;

// Passes whose change of the average stays below kStableChange before the average counts as
// settled; they need not follow one another.
constexpr int kStablePasses = 32;
constexpr float kStableChange = 0.001f;
// The average is compared as display values (gamma 1/2.2), where noise shows.
constexpr float kDisplayGamma = 0.45454544f;
// Fixed exposure of the preview before the roll-off.
constexpr float kExposure = 1.5f;

Color environmentAlong(ShadeContext& sc, Texmap* env, const Point3& dir) {
    return sc.EvalEnvironMap(env, dir).rgb();
}

// One pass's reflection sample into `result`; a model that finds no direction above the
// surface leaves the previous pass's value.
void sampleReflection(Color& result, ShadeContext& sc, const Point2& rnd2d,
                      const SamplingInputs& in, Texmap* env, const Point3& normal) {
    if (in.reflGloss >= 1.0f) {
        result = environmentAlong(sc, env, in.reflVect);
        return;
    }
    switch (in.reflectionModel) {
        case ReflectionModel::Phong:
            brdfSamplePhong(result, sc, rnd2d, in.reflCosPower, env, in.reflVect);
            break;
        case ReflectionModel::TorrSparr:
            brdfSampleTorrSparr(result, sc, rnd2d, in.reflCosPower, env, normal);
            break;
        case ReflectionModel::Beckmann:
            brdfSampleBeckmann(result, sc, rnd2d, in.reflGloss, in.anisotropy, in.rotation, env,
                               normal, in.tbnBasis);
            break;
        case ReflectionModel::Ggx:
            brdfSampleGGX(result, sc, rnd2d, in.reflGloss, env, normal);
            break;
        case ReflectionModel::Trggx:
            brdfSampleTRGGX(result, sc, rnd2d, in.reflGloss, in.anisotropy, in.rotation, env,
                            normal, in.tbnBasis);
            break;
        default:
            break;
    }
}

// One pass's refraction sample into `result`: a Phong lobe about the refracted direction.
void sampleRefraction(Color& result, ShadeContext& sc, const Point2& rnd2d,
                      const SamplingInputs& in, Texmap* env) {
    if (in.refrGloss >= 1.0f) {
        result = environmentAlong(sc, env, in.refractVect);
    } else {
        brdfSamplePhong(result, sc, rnd2d, in.refrCosPower, env, in.refractVect);
    }
}

}  // namespace

LitSurface lightSurface(ShadeContext& sc, const TavroMtl& mtl, Texmap* normalMap) {
    const TavroMtlCache& cache = mtl.cache();
    LitSurface lit;
    lit.sourceNormal = sc.Normal();
    lit.normal = lit.sourceNormal;

    const Color diffColor = mtl.evalDiffuseColor(sc);
    const Color translucColor = mtl.evalTranslucencyColor(sc);
    const float translucWeight = maxComponent(translucColor);
    Color resultDiffuse(0.0f, 0.0f, 0.0f);
    Color resultTransluc(0.0f, 0.0f, 0.0f);

    // translucColor stays as it is after a light in front of the surface: such a light's back
    // cosine is 0, so it adds no translucency either way.
    for (int i = 0; i < sc.nLights(); ++i) {
        LightDesc* ld = sc.Light(i);
        if (ld == nullptr) continue;
        float NdotL = 0.0f;
        float diffCoeff = 0.0f;
        Color lightColor(1.0f, 1.0f, 1.0f);
        Point3 light;

        if (normalMap != nullptr && sc.doMaps) {
            // The perturbation is taken against the sample's own normal for every light, so
            // that every light sees the same relief normal.
            if (lit.normalChanged) sc.SetNormal(lit.sourceNormal);
            lit.normal = reliefNormal(lit.sourceNormal, normalMap->EvalNormalPerturb(sc),
                                      cache.mtl_bump_amount, sc.backFace != FALSE);
            sc.SetNormal(lit.normal);
            lit.normalChanged = true;
        }

        ld->Illuminate(sc, lit.normal, lightColor, light, NdotL, diffCoeff);
        float backCos = 0.0f;
        if (!(NdotL >= 0.0f)) {
            backCos = NdotL;
            NdotL = 0.0f;
        }

        if (cache.mtl_roughness_mult > 0.0f) {
            resultDiffuse += lightColor * diffColor * NdotL *
                             orenNayarFactor(light, -sc.V(), lit.normal, cache.mtl_roughness_mult);
        } else {
            resultDiffuse += lightColor * diffColor * NdotL;
        }
        resultTransluc += lightColor * translucColor * std::fabs(backCos);
        lerpClamped(resultDiffuse, resultTransluc, translucWeight);
    }
    lit.diffuse = resultDiffuse;
    return lit;
}

SamplingInputs samplingInputs(ShadeContext& sc, const TavroMtl& mtl, const Point3& normal) {
    const TavroMtlCache& cache = mtl.cache();
    SamplingInputs in;
    tangentFrame(normal, sc.V(), in.tbnBasis);
    sc.SetIOR(cache.mtl_ior);
    in.reflVect = sc.ReflectVector();
    in.refractVect = sc.RefractVector(cache.mtl_ior);
    Color bgTransparency;
    sc.GetBGColor(in.bg, bgTransparency, FALSE);

    in.transpColor = mtl.evalTransparencyColor(sc);
    in.transpWeight = maxComponent(in.transpColor);
    in.opacity = mtl.evalOpacity(sc);
    in.reflGloss = mtl.evalReflGlossiness(sc);
    in.reflCosPower = mtl.evalReflCosPower(sc);
    in.refrGloss = mtl.evalTranspGlossiness(sc);
    in.refrCosPower = mtl.evalTranspCosPower(sc);
    in.anisotropy = mtl.evalReflAnisotropy(sc);
    in.rotation = mtl.evalReflRotation(sc);
    in.reflColor = mtl.evalReflectColor(sc);
    in.reflWeight = cache.mtl_reflect_extrusion == kExtrusionStrong ? maxComponent(in.reflColor)
                                                                    : luminance(in.reflColor);
    if (cache.mtl_refl_fresnel_on) {
        in.fresnel = fresnelConductor(std::fabs(sc.V() % sc.Normal()), cache.mtl_reflect_ior, 0.0f);
    }
    in.refracts = luminance(in.transpColor) > 0.0f;
    in.reflectionModel = static_cast<ReflectionModel>(cache.mtl_reflect_brdf);
    return in;
}

Color averageSamplingPasses(ShadeContext& sc, const SamplingInputs& in, const LitSurface& lit) {
    int passCount = 0;
    int stableCount = 0;
    float prevLum = 0.0f;
    Color summColor(0.0f, 0.0f, 0.0f);
    // A sampler that finds no direction leaves its layer as the previous pass left it.
    Color brdfReflects(0.0f, 0.0f, 0.0f);
    Color brdfRefracts(0.0f, 0.0f, 0.0f);
    seedShadeRandom();
    Texmap* env = previewEnvMap;
    while (stableCount < kStablePasses) {
        if (env != nullptr) {
            Point2 rnd2d;
            rnd2d.x = rand01();
            rnd2d.y = rand01();
            // The models never take a second value of 0; the pass is abandoned and not counted.
            if (rnd2d.y == 0.0f) continue;
            if (in.reflWeight > 0.0f)
                sampleReflection(brdfReflects, sc, rnd2d, in, env, lit.normal);
            if (in.refracts) sampleRefraction(brdfRefracts, sc, rnd2d, in, env);
        }

        Color col = lit.diffuse;
        lerpClamped(col, brdfRefracts * in.transpColor, in.transpWeight);
        lerpClamped(col, brdfReflects * in.reflColor, in.reflWeight * in.fresnel);
        lerpClamped(col, in.bg, 1.0f - in.opacity);

        const float k = 1.0f / static_cast<float>(passCount + 1);
        summColor = summColor * (1.0f - k) + col * k;
        const float lum = std::pow(luminance(summColor), kDisplayGamma);
        const float change = std::fabs(prevLum - lum);
        prevLum = lum;
        if (!(change >= kStableChange)) ++stableCount;
        ++passCount;
    }
    return summColor;
}

Color finishColor(const Color& average, const Color& emission, const Color& bg, float opacity) {
    Color col = average + emission;
    col = col * kExposure;
    col = Color(rollOff(col.r), rollOff(col.g), rollOff(col.b));
    lerpClamped(col, bg, 1.0f - opacity);
    return col;
}

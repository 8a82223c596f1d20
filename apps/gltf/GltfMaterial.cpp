#include "GltfMaterial.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "BitmapTex.h"
#include "HostTexmapIds.h"
#include "StringConv.h"
#include "TavroMtl.h"

namespace {

// Rec. 709 luma weights: the "luminance" reflection extrusion.
constexpr float kLumaR = 0.2126f, kLumaG = 0.7152f, kLumaB = 0.0722f;
// The preview's fog tint reaches the pure fog colour at this multiplier (tint weight 1/20).
constexpr float kFogTintPerMultiplier = 0.05f;
// The preview clamps the normal-map amount to [0, 5].
constexpr float kMaxNormalScale = 5.0f;
// glTF's default index of refraction: the extension is left out when the IOR equals it.
constexpr float kGltfDefaultIor = 1.5f;
// Below this a weight or channel counts as zero (nothing to export, nothing to divide by).
constexpr float kNegligible = 1e-6f;
constexpr float kPi = 3.14159265f;

Color clamp01(const Color& c) {
    auto f = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
    return {f(c.r), f(c.g), f(c.b)};
}
float maxOf(const Color& c) {
    return std::max(c.r, std::max(c.g, c.b));
}
float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
Json rgb(const Color& c) {
    return Json::numbers({c.r, c.g, c.b});
}

// A layer's colour factor as the preview combines colour, multiplier and switch: with a map
// and the switch off the colour plays no part.
Color layerFactor(const Color& color, float mult, bool multOn, bool hasMap) {
    const float m = finiteOr(mult, 0.0f);
    if (hasMap && !multOn) return {m, m, m};
    return color * m;
}

// Fresnel reflectance at normal incidence for an IOR (dielectric).
float f0(float ior) {
    const float q = (ior - 1.0f) / (ior + 1.0f);
    return q * q;
}

class Builder {
public:
    Builder(ITavroMtl& mtl, TextureResolver& textures, MaterialExport& out)
        : m_(mtl), textures_(textures), out_(out) {}

    void run();

private:
    // The image file of the bitmap in a slot, or nothing (with a warning when the slot holds
    // another kind of map).
    std::optional<std::string> bitmapFile(Texmap* map, const char* slot);
    // A texture info object {"index": i} for `source`; null after an error.
    Json textureInfo(const TextureSource& source);
    Json& extension(const char* name);
    void warn(const std::string& what) { out_.warnings.push_back(what); }

    void diffuseAndOpacity();
    void reflection();
    void transparency();
    void translucency();
    void emission();
    void relief();
    void droppedSettings();

    ITavroMtl& m_;
    TextureResolver& textures_;
    MaterialExport& out_;
    Json& pbr() { return out_.material["pbrMetallicRoughness"]; }
    Color diffuse_;           // base colour factor from the diffuse layer
    float reflWeight_ = 0;    // the reflection layer's weight
    float roughness_ = 1.0f;  // glTF roughness of the reflection
    Color transparency_;      // the transparency layer's colour, clamped
    std::optional<std::string> transparencyMap_;
    float ior_ = kGltfDefaultIor;  // glTF's single IOR
};

std::optional<std::string> Builder::bitmapFile(Texmap* map, const char* slot) {
    if (!map) return std::nullopt;
    Texmap* bitmap = map;
    if (map->ClassID() == kNormalBumpClassID) bitmap = map->GetSubTexmap(0);
    auto* b = dynamic_cast<BitmapTex*>(bitmap);
    if (!b || !b->GetMapName() || !*b->GetMapName()) {
        MSTR cls;
        map->GetClassName(cls, false);
        warn(std::string(slot) + ": a \"" + toUtf8(cls) +
             "\" map without an image file has no glTF counterpart; dropped");
        return std::nullopt;
    }
    return toUtf8(MSTR(b->GetMapName()));
}

Json Builder::textureInfo(const TextureSource& source) {
    std::string error;
    const int index = textures_.texture(source, error);
    if (index < 0) {
        if (out_.error.empty()) out_.error = error;
        return {};
    }
    out_.textured = true;
    Json info = Json::object();
    info["index"] = index;
    return info;
}

Json& Builder::extension(const char* name) {
    if (std::find(out_.extensions.begin(), out_.extensions.end(), name) == out_.extensions.end())
        out_.extensions.push_back(name);
    return out_.material["extensions"][name];
}

void Builder::run() {
    pbr() = Json::object();
    transparencyMap_ = bitmapFile(m_.GetTransparencyTexmap(), "mtl_transparency_map");
    transparency_ = clamp01(layerFactor(m_.GetTransparencyColor(), m_.GetTransparencyMult(),
                                        m_.GetTransparencyMultOn(), transparencyMap_.has_value()));
    // glTF has one IOR: the refraction's when the material transmits, else the reflection's.
    const float ior = maxOf(transparency_) > kNegligible ? m_.GetIor() : m_.GetReflectIor();
    if (ior < 1.0f) warn("mtl_ior, mtl_reflect_ior: below 1, which glTF cannot express; 1 is used");
    ior_ = std::max(finiteOr(ior, kGltfDefaultIor), 1.0f);
    if (ior_ != kGltfDefaultIor) extension("KHR_materials_ior")["ior"] = ior_;
    diffuseAndOpacity();
    reflection();
    transparency();
    translucency();
    emission();
    relief();
    pbr()["baseColorFactor"] = Json::numbers({diffuse_.r, diffuse_.g, diffuse_.b, 1.0f});
    droppedSettings();
}

void Builder::diffuseAndOpacity() {
    const auto map = bitmapFile(m_.GetDiffuseTexmap(), "mtl_diffuse_map");
    diffuse_ = clamp01(layerFactor(m_.GetDiffuseColor(), m_.GetDiffuseMult(), m_.GetDiffuseMultOn(),
                                   map.has_value()));
    const auto opacity = bitmapFile(m_.GetOpacityTexmap(), "mtl_opacity_map");
    TextureSource source;
    source.file = map.value_or("");
    if (opacity) {
        source.kind = TextureSource::Kind::ColorWithOpacity;
        source.second = *opacity;
        // The preview cuts at 0.5 without the smooth switch: glTF's default alpha cutoff.
        out_.material["alphaMode"] = m_.GetOpacitySmooth() ? "BLEND" : "MASK";
    }
    if (map || opacity) pbr()["baseColorTexture"] = textureInfo(source);
}

void Builder::reflection() {
    const auto map = bitmapFile(m_.GetReflectTexmap(), "mtl_reflect_map");
    const Color factor = layerFactor(m_.GetReflectColor(), m_.GetReflectMult(),
                                     m_.GetReflectMultOn(), map.has_value());
    const Color refl = clamp01(factor);
    const int model = m_.GetReflectBrdf();
    const float gloss = std::isnan(m_.GetReflectGloss()) ? 0.0f : m_.GetReflectGloss();
    const bool knownModel = model >= 0 && model < kReflectionModelCount;
    reflWeight_ = m_.GetReflectExtrusion() == 0
                      ? maxOf(refl)
                      : kLumaR * refl.r + kLumaG * refl.g + kLumaB * refl.b;
    if (!knownModel && gloss < 1.0f && (reflWeight_ > 0.0f || map)) {
        warn("mtl_reflect_brdf: model " + std::to_string(model) +
             " reflects nothing in the preview; the reflection is dropped");
        reflWeight_ = 0.0f;
    }
    const bool reflects = reflWeight_ > kNegligible || (map && maxOf(refl) > kNegligible);
    Color base = diffuse_;
    float metallic = 0.0f;
    if (!reflects) {
        extension("KHR_materials_specular")["specularFactor"] = 0.0f;
        pbr()["metallicFactor"] = 0.0f;
        return;
    }

    // Roughness, and for the anisotropic models the smoother direction's roughness with
    // glTF's stretch of the tangent direction.
    const ReflectionModel rm = knownModel ? ReflectionModel(model) : ReflectionModel::Ggx;
    roughness_ = gltfRoughness(rm, gloss);
    const float aniso = std::clamp(finiteOr(m_.GetReflectAnisotropy(), 0.0f), 0.0f, 1.0f);
    const bool anisotropic = isAnisotropic(rm);
    if (anisotropic && aniso > 0.0f && gloss < 1.0f) {
        // The model's second roughness is r·(1 - anisotropy) with r = (1 - g)/2: the lobe
        // of glossiness 1 - (1 - g)(1 - anisotropy).
        const float smooth =
            gltfRoughness(rm, 1.0f - (1.0f - std::max(gloss, 0.0f)) * (1.0f - aniso));
        const float at = roughness_ * roughness_, ab = smooth * smooth;
        Json& ext = extension("KHR_materials_anisotropy");
        ext["anisotropyStrength"] =
            ab < 1.0f ? std::sqrt(std::max(at - ab, 0.0f) / (1.0f - ab)) : 0.0f;
        ext["anisotropyRotation"] = finiteOr(m_.GetReflectRotation(), 0.0f) * kPi / 180.0f;
        // The tangents are left to the viewer: glTF asks for MikkTSpace tangents from the
        // texture coordinates, which on the exported sphere run along u as its own would.
        roughness_ = smooth;
        warn(
            "mtl_reflect_anisotropy: the preview's tangent follows the view, glTF's the "
            "mesh's texture coordinates");
    }
    if (anisotropic && (m_.GetReflectAnisotropyTexmap() || m_.GetReflectRotationTexmap()))
        warn(
            "mtl_reflect_anisotropy_map, mtl_reflect_rotation_map: no glTF counterpart for "
            "anisotropy read from maps; dropped");
    pbr()["roughnessFactor"] = roughness_;
    if (const auto glossMap = bitmapFile(m_.GetReflectGlossTexmap(), "mtl_refl_gl_map")) {
        TextureSource source;
        source.kind = TextureSource::Kind::RoughnessFromGloss;
        source.file = *glossMap;
        source.gloss = gloss;
        source.model = rm;
        pbr()["metallicRoughnessTexture"] = textureInfo(source);
        pbr()["roughnessFactor"] = 1.0f;
    }

    const Color normalized = (map ? factor : refl) * (1.0f / std::max(reflWeight_, kNegligible));
    if (!m_.GetReflectFresnelOn()) {
        // Without Fresnel the preview reflects the same share at every angle: glTF's metal.
        // Metal and diffuse share the base colour, blended by the reflection's weight.
        metallic = std::min(reflWeight_, 1.0f);
        base = clamp01(diffuse_ * (1.0f - metallic) + normalized * metallic);
        if (maxOf(diffuse_) > kNegligible && metallic < 1.0f)
            warn(
                "mtl_refl_fresnel_on,: off: the reflection becomes metal sharing the base "
                "colour with the diffuse layer");
        extension("KHR_materials_specular")["specularFactor"] = 0.0f;
        if (map) warn("mtl_reflect_map: no counterpart on metal; dropped");
    } else {
        // The reflection's own IOR, when glTF's is the refraction's, through the specular
        // colour: the ratio of the two reflectances at normal incidence.
        const float reflIor = std::max(finiteOr(m_.GetReflectIor(), kGltfDefaultIor), 1.0f);
        const float f0Scale = f0(ior_) > kNegligible ? f0(reflIor) / f0(ior_) : 1.0f;
        Json& specular = extension("KHR_materials_specular");
        specular["specularFactor"] = std::min(reflWeight_, 1.0f);
        specular["specularColorFactor"] = rgb(normalized * f0Scale);
        if (map) {
            specular["specularFactor"] = 1.0f;
            specular["specularColorFactor"] = rgb(factor * f0Scale);
            TextureSource source;
            source.file = *map;
            specular["specularColorTexture"] = textureInfo(source);
        }
    }
    pbr()["metallicFactor"] = metallic;
    diffuse_ = base;
}

void Builder::transparency() {
    const Color tc = transparency_;
    const float weight = maxOf(tc);
    if (!(weight > kNegligible)) return;
    Json& ext = extension("KHR_materials_transmission");
    ext["transmissionFactor"] = weight;
    if (transparencyMap_) {
        TextureSource source;
        source.kind = TextureSource::Kind::WeightFromColor;
        source.file = *transparencyMap_;
        source.factor[0] = tc.r;
        source.factor[1] = tc.g;
        source.factor[2] = tc.b;
        ext["transmissionFactor"] = 1.0f;
        ext["transmissionTexture"] = textureInfo(source);
    }

    // The refraction's own glossiness: glTF's transmission is as rough as the surface.
    const float tg = std::isnan(m_.GetTransparencyGloss()) ? 0.0f : m_.GetTransparencyGloss();
    const float refractRoughness = gltfRoughness(ReflectionModel::Phong, tg);
    if (!(reflWeight_ > kNegligible)) {
        pbr()["roughnessFactor"] = refractRoughness;
    } else if (std::fabs(refractRoughness - roughness_) > 0.01f) {
        warn("mtl_transp_gloss: glTF's transmission shares the reflection's roughness; dropped");
    }
    if (m_.GetTransparencyGlossTexmap()) warn("mtl_transp_gl_map: no glTF counterpart; dropped");

    // The transparency's hue and the fog: the preview tints once per surface, glTF by path
    // length; the tint is put at the sample object's thickness.
    Color tint = tc * (1.0f / weight);
    if (m_.GetTransparencyThinOn()) {
        if (maxOf(tint) - std::min(tint.r, std::min(tint.g, tint.b)) > 0.01f)
            warn("mtl_transparency_color: a thin surface's tint has no glTF counterpart; dropped");
        return;
    }
    const float fog =
        std::clamp(finiteOr(m_.GetFogMult(), 0.0f) * kFogTintPerMultiplier, 0.0f, 1.0f);
    const Color fogColor = clamp01(m_.GetFogColor());
    const Color fogTint{1.0f + (fogColor.r - 1.0f) * fog, 1.0f + (fogColor.g - 1.0f) * fog,
                        1.0f + (fogColor.b - 1.0f) * fog};
    tint = clamp01(tint * fogTint);
    Json& volume = extension("KHR_materials_volume");
    volume["thicknessFactor"] = kSampleThickness;
    if (!(tint == Color(1.0f, 1.0f, 1.0f))) {
        volume["attenuationColor"] = rgb(tint);
        volume["attenuationDistance"] = kSampleThickness;
    }
}

void Builder::translucency() {
    const auto map = bitmapFile(m_.GetTranslucencyTexmap(), "mtl_translucency_map");
    const Color tc = clamp01(layerFactor(m_.GetTranslucencyColor(), m_.GetTranslucencyMult(),
                                         m_.GetTranslucencyMultOn(), map.has_value()));
    const float weight = maxOf(tc);
    if (!(weight > kNegligible)) return;
    Json& ext = extension("KHR_materials_diffuse_transmission");
    ext["diffuseTransmissionFactor"] = weight;
    ext["diffuseTransmissionColorFactor"] = rgb(tc * (1.0f / weight));
    if (map) {
        TextureSource source;
        source.file = *map;
        ext["diffuseTransmissionColorTexture"] = textureInfo(source);
    }
}

void Builder::emission() {
    const auto map = bitmapFile(m_.GetEmissionTexmap(), "mtl_emission_map");
    Color e = layerFactor(m_.GetEmissionColor(), m_.GetEmissionMult(), m_.GetEmissionMultOn(),
                          map.has_value());
    e = {std::max(e.r, 0.0f), std::max(e.g, 0.0f), std::max(e.b, 0.0f)};
    if (!(maxOf(e) > kNegligible)) return;
    // glTF's factor stays within [0, 1]; the strength extension carries the rest.
    const float strength = std::max(maxOf(e), 1.0f);
    out_.material["emissiveFactor"] = rgb((e) * (1.0f / strength));
    if (strength > 1.0f)
        extension("KHR_materials_emissive_strength")["emissiveStrength"] = strength;
    if (map) {
        TextureSource source;
        source.file = *map;
        out_.material["emissiveTexture"] = textureInfo(source);
    }
    if (!m_.GetEmissionGi()) warn("mtl_emission_gi: off: glTF's emission always lights the scene");
}

void Builder::relief() {
    Texmap* map = m_.GetNormalTexmap();
    if (!map) return;
    if (map->ClassID() != kNormalBumpClassID) {
        warn("mtl_normal_map: a height map has no glTF counterpart; dropped");
        return;
    }
    const auto file = bitmapFile(map, "mtl_normal_map");
    const float scale = std::clamp(finiteOr(m_.GetBumpAmount(), 0.0f), 0.0f, kMaxNormalScale);
    if (!file || !(scale > 0.0f)) return;
    TextureSource source;
    source.file = *file;
    source.data = true;
    Json info = textureInfo(source);
    if (info.kind() == Json::Kind::Object && scale != 1.0f) info["scale"] = scale;
    out_.material["normalTexture"] = info;
    out_.needsTangents = true;
    if (m_.GetBumpRadius() != 1.0f) warn("mtl_bump_radius: no glTF counterpart; dropped");
}

void Builder::droppedSettings() {
    if (m_.GetDiffuseRoughness() > 0.0f)
        warn("mtl_roughness_mult: no ratified extension for a rough (Oren-Nayar) diffuse; dropped");
    if (!m_.GetAffectShadow()) warn("mtl_affect_shadow: off: glTF materials always cast shadows");
}

}  // namespace

MaterialExport exportMaterial(ITavroMtl& mtl, const std::string& name, TextureResolver& textures) {
    MaterialExport out;
    out.material = Json::object();
    out.material["name"] = name;
    Builder(mtl, textures, out).run();
    return out;
}

// The glTF mapping of a Tavro material, on materials of the module's own code: where each
// setting goes, with which conversion, and what is dropped with a warning.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "BitmapTex.h"
#include "apps/gltf/GltfMaterial.h"
#include "params/TavroParamIds.h"
#include "tests/material/MaterialFixture.h"

namespace {

// Records what the mapping asks for and answers the next index.
class RecordingResolver : public TextureResolver {
public:
    // Records each requested source and answers its position in `sources`, so the first texture
    // asked for gets index 0 and the next 1; the tests later look a material's texture index up in
    // `sources` to see what was asked for. The error string is left untouched.
    int texture(const TextureSource& source, std::string&) override {
        sources.push_back(source);
        return int(sources.size() - 1);
    }
    // In request order, so a source's position equals the index `texture` returned for it.
    std::vector<TextureSource> sources;
};

// The member at a '/'-separated path of object keys and array positions, or null.
const Json* at(const Json& root, const std::string& path) {
    // Walks the path part by part: an array takes the part as a decimal index, with out-of-range
    // giving null, and anything else looks the part up as a key. The loop stops once `j` is null.
    // For example, "pbrMetallicRoughness/baseColorFactor/0" is key, key, then array position 0. An
    // empty path returns the root itself.
    const Json* j = &root;
    std::istringstream parts(path);
    for (std::string part; j && std::getline(parts, part, '/');) {
        if (j->kind() == Json::Kind::Array) {
            const std::size_t i = std::stoul(part);
            j = i < j->size() ? &j->at(i) : nullptr;
        } else {
            j = j->find(part);
        }
    }
    return j;
}

// Normal-incidence reflectance of an interface with index `ior` against 1: 1.5 gives (0.5/2.5)² =
// 0.04, and 1.33 gives (0.33/2.33)² ≈ 0.0201.
float f0(float ior) {
    return std::pow((ior - 1.0f) / (ior + 1.0f), 2.0f);
}

BitmapTex* bitmap(const wchar_t* file) {
    BitmapTex* b = NewDefaultBitmapTex();
    b->SetMapName(file);
    return b;
}

// `run` exports the fixture's material under the name "M" through `resolver`, so each test can
// read back both the JSON and the textures requested.
class GltfMaterialTest : public MaterialTest {
protected:
    MaterialExport run() { return exportMaterial(*mtl, "M", resolver); }
    RecordingResolver resolver;
};

struct Expect {
    const char* path;
    double value;  // NaN: the member must be absent
};

struct Case {
    const char* name;
    std::function<void(IParamBlock2&)> setup;
    std::vector<Expect> expects;
    const char* warning;  // a warning that must be given, or null for none at all
};

// Roughness expectations are read from the table at steps 48 and 32 rather than recomputed, so the
// test checks where the export puts them, not the table itself.
TEST_F(GltfMaterialTest, SettingsGoWhereTheTableSays) {
    const double absent = std::nan("");
    const float ggx075 = tabulatedRoughness(ReflectionModel::Ggx, 48);
    const float trggx05 = tabulatedRoughness(ReflectionModel::Trggx, 32);
    const float trggx075 = tabulatedRoughness(ReflectionModel::Trggx, 48);
    // The squares of the two TRGGX table roughnesses; the expected anisotropy strength is sqrt((rt
    // - rb) / (1 - rb)).
    const float rt = trggx05 * trggx05, rb = trggx075 * trggx075;
    const std::vector<Case> cases = {
        {"new material",
         [](IParamBlock2&) {},
         {{"pbrMetallicRoughness/baseColorFactor/0", 0.8},
          {"pbrMetallicRoughness/metallicFactor", 0.0},
          {"extensions/KHR_materials_specular/specularFactor", 0.0},
          {"extensions/KHR_materials_ior", absent},
          {"emissiveFactor", absent}},
         nullptr},
        {"diffuse colour times multiplier, clamped",
         [](IParamBlock2& b) {
             // Colour times multiplier is (1, 0.5, 2); the base colour clamps this to (1, 0.5, 1).
             b.SetValue(mtl_diffuse_color, 0, Color(0.5f, 0.25f, 1.0f));
             b.SetValue(mtl_diffuse_mult, 0, 2.0f);
         },
         {{"pbrMetallicRoughness/baseColorFactor/0", 1.0},
          {"pbrMetallicRoughness/baseColorFactor/1", 0.5},
          {"pbrMetallicRoughness/baseColorFactor/2", 1.0}},
         nullptr},
        {"GGX reflection",
         [](IParamBlock2& b) {
             // With the reflection model left as set up, the roughness expected is the GGX table
             // value at step 48.
             b.SetValue(mtl_reflect_mult, 0, 1.0f);
             b.SetValue(mtl_refl_gloss, 0, 0.75f);
         },
         {{"pbrMetallicRoughness/roughnessFactor", ggx075},
          {"extensions/KHR_materials_specular/specularFactor", 1.0},
          {"extensions/KHR_materials_specular/specularColorFactor/1", 1.0},
          {"extensions/KHR_materials_ior", absent}},
         nullptr},
        {"reflection IOR and weight",
         [](IParamBlock2& b) {
             // The multiplier becomes specularFactor and the reflection colour becomes
             // specularColorFactor, while IOR 2 goes to KHR_materials_ior.
             b.SetValue(mtl_reflect_mult, 0, 0.5f);
             b.SetValue(mtl_reflect_color, 0, Color(1.0f, 0.5f, 0.5f));
             b.SetValue(mtl_reflect_ior, 0, 2.0f);
         },
         {{"extensions/KHR_materials_ior/ior", 2.0},
          {"extensions/KHR_materials_specular/specularFactor", 0.5},
          {"extensions/KHR_materials_specular/specularColorFactor/0", 1.0},
          {"extensions/KHR_materials_specular/specularColorFactor/1", 0.5}},
         nullptr},
        {"refraction IOR wins, the reflection's kept in the specular colour",
         [](IParamBlock2& b) {
             // The refraction IOR 1.33 is the one exported. The specular colour is scaled by
             // f0(1.5)/f0(1.33), about 0.04/0.0201 ≈ 1.99.
             b.SetValue(mtl_reflect_mult, 0, 1.0f);
             b.SetValue(mtl_transparency_mult, 0, 1.0f);
             b.SetValue(mtl_ior, 0, 1.33f);
             b.SetValue(mtl_transp_gloss, 0, 1.0f);
         },
         {{"extensions/KHR_materials_ior/ior", 1.33},
          {"extensions/KHR_materials_specular/specularColorFactor/0", f0(1.5f) / f0(1.33f)},
          {"extensions/KHR_materials_transmission/transmissionFactor", 1.0},
          {"extensions/KHR_materials_volume/thicknessFactor", kSampleThickness},
          {"extensions/KHR_materials_volume/attenuationDistance", absent}},
         nullptr},
        {"no Fresnel: metal",
         [](IParamBlock2& b) {
             // With Fresnel off over a black diffuse, the result is fully metallic: the base
             // colour takes the reflection colour (blue 0.3), and specularFactor is 0.
             b.SetValue(mtl_reflect_mult, 0, 1.0f);
             b.SetValue(mtl_reflect_color, 0, Color(1.0f, 0.8f, 0.3f));
             b.SetValue(mtl_refl_fresnel_on, 0, 0);
             b.SetValue(mtl_diffuse_color, 0, Color(0.0f, 0.0f, 0.0f));
         },
         {{"pbrMetallicRoughness/metallicFactor", 1.0},
          {"pbrMetallicRoughness/baseColorFactor/2", 0.3},
          {"extensions/KHR_materials_specular/specularFactor", 0.0}},
         nullptr},
        {"no Fresnel over a diffuse colour",
         [](IParamBlock2& b) {
             // Here metallicFactor follows the multiplier 0.5, and a warning beginning
             // "mtl_refl_fresnel_on," is required.
             b.SetValue(mtl_reflect_mult, 0, 0.5f);
             b.SetValue(mtl_refl_fresnel_on, 0, 0);
         },
         {{"pbrMetallicRoughness/metallicFactor", 0.5},
          {"pbrMetallicRoughness/baseColorFactor/0", 0.9}},
         "mtl_refl_fresnel_on,"},
        {"luminance extrusion",
         [](IParamBlock2& b) {
             // A pure green reflection colour gives specularFactor 0.7152, the Rec. 709 luminance
             // weight of green.
             b.SetValue(mtl_reflect_mult, 0, 1.0f);
             b.SetValue(mtl_reflect_color, 0, Color(0.0f, 1.0f, 0.0f));
             b.SetValue(mtl_reflect_extrusion, 0, 1);
         },
         {{"extensions/KHR_materials_specular/specularFactor", 0.7152}},
         nullptr},
        {"anisotropic TRGGX",
         [](IParamBlock2& b) {
             b.SetValue(mtl_reflect_mult, 0, 1.0f);
             // The value 4 selects TRGGX, as the case's name says. The 90-degree rotation is
             // expected as π/2 radians, and a warning on the anisotropy is still required.
             b.SetValue(mtl_reflect_brdf, 0, 4);
             b.SetValue(mtl_refl_gloss, 0, 0.5f);
             b.SetValue(mtl_reflect_anisotropy, 0, 0.5f);
             b.SetValue(mtl_reflect_rotation, 0, 90.0f);
         },
         {{"pbrMetallicRoughness/roughnessFactor", trggx075},
          {"extensions/KHR_materials_anisotropy/anisotropyStrength",
           std::sqrt((rt - rb) / (1.0f - rb))},
          {"extensions/KHR_materials_anisotropy/anisotropyRotation", 1.5707963}},
         "mtl_reflect_anisotropy"},
        {"anisotropy ignored by GGX",
         [](IParamBlock2& b) {
             // Under GGX the anisotropy leaves no extension and, since the case's warning is null,
             // no warning at all.
             b.SetValue(mtl_reflect_mult, 0, 1.0f);
             b.SetValue(mtl_reflect_anisotropy, 0, 0.5f);
         },
         {{"extensions/KHR_materials_anisotropy", absent}},
         nullptr},
        {"an unknown reflection model reflects nothing",
         [](IParamBlock2& b) {
             b.SetValue(mtl_reflect_mult, 0, 1.0f);
             // A value of 7 is past the known models: specularFactor must be 0, with a warning
             // naming mtl_reflect_brdf.
             b.SetValue(mtl_reflect_brdf, 0, 7);
             b.SetValue(mtl_refl_gloss, 0, 0.5f);
         },
         {{"extensions/KHR_materials_specular/specularFactor", 0.0}},
         "mtl_reflect_brdf"},
        {"fog and transparency hue in the volume",
         [](IParamBlock2& b) {
             // The attenuation colour expected is 0.5 in red and blue, and the distance expected
             // is the sample thickness. A transparency gloss of 1 gives roughness 0.
             b.SetValue(mtl_transparency_mult, 0, 1.0f);
             b.SetValue(mtl_transparency_color, 0, Color(1.0f, 1.0f, 0.5f));
             b.SetValue(mtl_fog_color, 0, Color(0.0f, 0.0f, 1.0f));
             b.SetValue(mtl_fog_multiplier, 0, 10.0f);
             b.SetValue(mtl_transp_gloss, 0, 1.0f);
         },
         {{"extensions/KHR_materials_volume/attenuationColor/0", 0.5},
          {"extensions/KHR_materials_volume/attenuationColor/2", 0.5},
          {"extensions/KHR_materials_volume/attenuationDistance", kSampleThickness},
          {"pbrMetallicRoughness/roughnessFactor", 0.0}},
         nullptr},
        {"thin surface: no volume",
         [](IParamBlock2& b) {
             // A thin surface keeps the transmission factor 0.5 but no volume. Its roughness comes
             // from the Phong table at step 32.
             b.SetValue(mtl_transparency_mult, 0, 0.5f);
             b.SetValue(mtl_transparency_thin_on, 0, 1);
             b.SetValue(mtl_transp_gloss, 0, 0.5f);
         },
         {{"extensions/KHR_materials_transmission/transmissionFactor", 0.5},
          {"extensions/KHR_materials_volume", absent},
          {"pbrMetallicRoughness/roughnessFactor", tabulatedRoughness(ReflectionModel::Phong, 32)}},
         nullptr},
        {"translucency",
         [](IParamBlock2& b) {
             // The multiplier becomes the diffuse transmission factor, and the colour's green 0.5
             // becomes the colour factor's green.
             b.SetValue(mtl_translucency_mult, 0, 0.5f);
             b.SetValue(mtl_translucency_color, 0, Color(1.0f, 0.5f, 0.0f));
         },
         {{"extensions/KHR_materials_diffuse_transmission/diffuseTransmissionFactor", 0.5},
          {"extensions/KHR_materials_diffuse_transmission/diffuseTransmissionColorFactor/1", 0.5}},
         nullptr},
        {"bright emission",
         [](IParamBlock2& b) {
             // A multiplier above 1 leaves the colour in emissiveFactor (green 0.5) and moves the
             // 4 into emissiveStrength.
             b.SetValue(mtl_emission_color, 0, Color(1.0f, 0.5f, 0.25f));
             b.SetValue(mtl_emission_mult, 0, 4.0f);
         },
         {{"emissiveFactor/1", 0.5},
          {"extensions/KHR_materials_emissive_strength/emissiveStrength", 4.0}},
         nullptr},
        {"dim emission",
         [](IParamBlock2& b) { b.SetValue(mtl_emission_mult, 0, 0.5f); },
         {{"emissiveFactor/0", 0.5}, {"extensions/KHR_materials_emissive_strength", absent}},
         nullptr},
        {"rough diffuse",
         [](IParamBlock2& b) { b.SetValue(mtl_roughness_mult, 0, 0.5f); },
         {},
         "mtl_roughness_mult"},
    };
    // Each case calls SetUp again so it starts from a fresh material, and SCOPED_TRACE tags its
    // failures with the case's name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.setup(*block());
        const MaterialExport m = run();
        EXPECT_TRUE(m.error.empty()) << m.error;
        for (const Expect& e : c.expects) {
            const Json* j = at(m.material, e.path);
            if (std::isnan(e.value)) {
                EXPECT_EQ(j, nullptr) << e.path;
            } else {
                // ASSERT_NE returns from the whole test body, so a missing member also stops the
                // cases after this one.
                ASSERT_NE(j, nullptr) << e.path << " in " << m.material.dump();
                EXPECT_NEAR(j->number(), e.value, 1e-5) << e.path;
            }
        }
        // The warning is matched as a prefix of any one warning; null instead requires the warning
        // list to be empty.
        if (c.warning) {
            bool found = false;
            for (const std::string& w : m.warnings) found |= w.rfind(c.warning, 0) == 0;
            EXPECT_TRUE(found) << c.warning;
        } else {
            // The streamed `front()` is evaluated only when the expectation fails, which is only
            // when the list is not empty.
            EXPECT_TRUE(m.warnings.empty()) << m.warnings.front();
        }
        // Every extension name the export lists must have its object under "extensions".
        for (const std::string& name : m.extensions)
            EXPECT_NE(at(m.material, "extensions/" + name), nullptr) << name;
    }
}

TEST_F(GltfMaterialTest, MapsBecomeTexturesOfTheRightKind) {
    // The multipliers below are set so that each map's setting is in use.
    mtl->SetSubTexmap(0, bitmap(L"/maps/diffuse.png"));
    mtl->SetSubTexmap(9, bitmap(L"/maps/opacity.png"));
    mtl->SetSubTexmap(3, bitmap(L"/maps/glow.png"));
    mtl->SetSubTexmap(4, bitmap(L"/maps/clear.png"));
    mtl->SetSubTexmap(7, bitmap(L"/maps/gloss.png"));
    block()->SetValue(mtl_transparency_mult, 0, 1.0f);
    block()->SetValue(mtl_reflect_mult, 0, 1.0f);
    block()->SetValue(mtl_refl_gloss, 0, 0.8f);
    block()->SetValue(mtl_emission_mult, 0, 1.0f);
    const MaterialExport m = run();
    ASSERT_TRUE(m.error.empty()) << m.error;
    EXPECT_TRUE(m.textured);
    // With a map in slot 9 set, the export switches the alpha mode to MASK.
    EXPECT_EQ(at(m.material, "alphaMode")->string(), "MASK");
    using Kind = TextureSource::Kind;
    struct Want {
        const char* path;
        Kind kind;
        const char* file;
        bool srgb;
    };
    // Each texture index written into the material is looked up in the resolver's record. The
    // colour and emission images must be sRGB, and the weight and roughness ones must be linear.
    for (const Want& w : {Want{"pbrMetallicRoughness/baseColorTexture/index",
                               Kind::ColorWithOpacity, "/maps/diffuse.png", true},
                          Want{"extensions/KHR_materials_transmission/transmissionTexture/index",
                               Kind::WeightFromColor, "/maps/clear.png", false},
                          Want{"pbrMetallicRoughness/metallicRoughnessTexture/index",
                               Kind::RoughnessFromGloss, "/maps/gloss.png", false},
                          Want{"emissiveTexture/index", Kind::Image, "/maps/glow.png", true}}) {
        const Json* index = at(m.material, w.path);
        ASSERT_NE(index, nullptr) << w.path;
        const TextureSource& s = resolver.sources.at(std::size_t(index->number()));
        EXPECT_EQ(s.kind, w.kind) << w.path;
        EXPECT_EQ(s.file, w.file) << w.path;
        EXPECT_EQ(s.srgb(), w.srgb) << w.path;
    }
    // The first source recorded must carry the opacity file in its `second` member.
    EXPECT_EQ(resolver.sources.front().second, "/maps/opacity.png");
    // With a gloss map present, roughnessFactor is 1, so the texture's value is used unscaled.
    EXPECT_EQ(at(m.material, "pbrMetallicRoughness/roughnessFactor")->number(), 1.0);
}

TEST_F(GltfMaterialTest, MapsWithoutAnImageFileAreDroppedWithAWarning) {
    // A map that yields no image file leaves no base colour texture and exactly one warning
    // starting "mtl_diffuse_map: ".
    mtl->SetSubTexmap(0, newMap());
    const MaterialExport m = run();
    EXPECT_EQ(at(m.material, "pbrMetallicRoughness/baseColorTexture"), nullptr);
    ASSERT_EQ(m.warnings.size(), 1u);
    EXPECT_EQ(m.warnings[0].rfind("mtl_diffuse_map: ", 0), 0u) << m.warnings[0];
}

TEST(GltfJson, WritesEscapedTextAndShortestFloats) {
    Json doc = Json::object();
    doc["text"] = "a\"b\\c\nd\x01\xC3\xA9";
    doc["f"] = 0.1f;
    doc["whole"] = 3.0f;
    doc["nan"] = std::nanf("");
    doc["list"].push(1);
    doc["list"].push(true);
    doc["list"].push(Json());
    EXPECT_EQ(doc.dump(),
              "{\"text\":\"a\\\"b\\\\c\\nd\\u0001\xC3\xA9\",\"f\":0.1,\"whole\":3,\"nan\":0,"
              "\"list\":[1,true,null]}");
}

}  // namespace

// tavro-scene export run as a user runs it: a library that uses every layer and every map
// exported as .gltf and .glb and checked by the Khronos glTF validator, and exports that
// must fail naming what was wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Image.h"
#include "ImageIO.h"
#include "tests/apps/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using apptest::describe;
using apptest::RunResult;
using apptest::ScratchDir;

// Runs the built tavro-scene with `args`, e.g. {"create", lib, "-n", "7"}, and returns its
// captured result.
RunResult scene(const std::vector<std::string>& args) {
    return apptest::runProgram(TAVRO_SCENE_PROGRAM, args);
}

// A small image of a colour ramp, written in the format its name gives.
void writeRamp(const std::string& path, float scale) {
    // An 8 x 4 ramp: red runs 0 to `scale` across, green 0 to `scale` down, blue fixed at 0.5;
    // with scale 3 the .hdr holds values above 1.
    Image image(8, 4);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.set(x, y, AColor(scale * float(x) / 7.0f, scale * float(y) / 3.0f, 0.5f, 1.0f));
    std::string error;
    ASSERT_TRUE(writeImage(path, image, error)) << error;
}

// A tangent-space normal map tilted a little towards +u.
void writeNormalMap(const std::string& path) {
    Image image(4, 4);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.set(x, y, AColor(srgbToLinear(0.6f), srgbToLinear(0.5f), 1.0f, 1.0f));
    std::string error;
    ASSERT_TRUE(writeImage(path, image, error)) << error;
}

// Seven materials that together use every layer, every map and every reflection model.
class GltfLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        writeRamp(in.file("ramp.png"), 1.0f);
        writeRamp(in.file("bright.hdr"), 3.0f);
        writeRamp(in.file("ramp.exr"), 1.0f);
        writeNormalMap(in.file("normal.png"));
        // Seven materials at indexes 0 to 6; the exports name index i "Material i+1", as the
        // warnings and the one-material test show.
        ASSERT_EQ(scene({"create", lib, "-n", "7"}).exitCode, 0);
        // Each entry is one tavro-scene call: set writes values and map attaches image files, both
        // to the material at the given index.
        const std::vector<std::vector<std::string>> edits = {
            {"set", lib, "0", "mtl_reflect_mult=1", "mtl_refl_gloss=0.7", "mtl_reflect_ior=1.6",
             "mtl_reflect_brdf=GGX"},
            {"map", lib, "0", "mtl_diffuse_map=" + in.file("ramp.png"),
             "mtl_normal_map=" + in.file("normal.png")},
            {"set", lib, "0", "mtl_bump_amount=0.8"},
            {"set", lib, "1", "mtl_reflect_mult=1", "mtl_reflect_color=0.9,0.7,0.3",
             "mtl_refl_gloss=0.6", "mtl_reflect_brdf=TRGGX", "mtl_reflect_anisotropy=0.6",
             "mtl_reflect_rotation=30", "mtl_refl_fresnel_on,=off", "mtl_diffuse_color=0,0,0"},
            {"map", lib, "1", "mtl_refl_gl_map=" + in.file("ramp.png"),
             "mtl_reflect_anisotropy_map=" + in.file("ramp.png"),
             "mtl_reflect_rotation_map=" + in.file("ramp.png")},
            {"set", lib, "2", "mtl_transparency_mult=1", "mtl_transparency_color=0.9,1,0.95",
             "mtl_fog_color=0.2,0.5,0.9", "mtl_fog_multiplier=4", "mtl_ior=1.33",
             "mtl_transp_gloss=0.8", "mtl_reflect_mult=0.5", "mtl_refl_gloss=0.95",
             "mtl_reflect_brdf=Beckmann", "mtl_reflect_anisotropy=0.3"},
            {"map", lib, "2", "mtl_transparency_map=" + in.file("ramp.exr"),
             "mtl_transp_gl_map=" + in.file("ramp.png")},
            {"set", lib, "3", "mtl_translucency_mult=0.7", "mtl_translucency_color=1,0.4,0.3",
             "mtl_roughness_mult=0.5", "mtl_bump_amount=1", "mtl_bump_radius=0.5"},
            {"map", lib, "3", "mtl_translucency_map=" + in.file("ramp.png"),
             "mtl_normal_map=" + in.file("normal.png")},
            {"set", lib, "4", "mtl_emission_mult=5", "mtl_emission_color=1,0.8,0.6",
             "mtl_emission_mult_on=on", "mtl_opacity_smooth=on", "mtl_emission_gi=off",
             "mtl_affect_shadow=off"},
            {"map", lib, "4", "mtl_emission_map=" + in.file("bright.hdr"),
             "mtl_opacity_map=" + in.file("ramp.png")},
            {"set", lib, "5", "mtl_reflect_mult=0.4", "mtl_reflect_brdf=Phong",
             "mtl_refl_gloss=0.5", "mtl_reflect_mult_on=on", "mtl_reflect_color=0.5,0.5,1"},
            {"map", lib, "5", "mtl_diffuse_map=" + in.file("ramp.png"),
             "mtl_opacity_map=" + in.file("ramp.exr"), "mtl_reflect_map=" + in.file("ramp.png")},
            {"set", lib, "6", "mtl_reflect_mult=1", "mtl_reflect_brdf=TorrSparr",
             "mtl_refl_gloss=0.4", "mtl_reflect_extrusion=luminance",
             "mtl_reflect_color=0.2,0.9,0.2"},
        };
        // Every edit must succeed, and a failure reports the verb and the material index before
        // the run's output.
        for (const auto& edit : edits) {
            const RunResult r = scene(edit);
            ASSERT_EQ(r.exitCode, 0) << edit[0] << " " << edit[2] << ": " << describe(r);
        }
    }

    // The validator's report on `file`: {"errors": n, "warnings": n, "infos": n, ...}.
    std::string validate(const std::string& file) {
        // Runs the validator script under node with the exported file as its argument.
        const RunResult r = apptest::runProgram(TAVRO_NODE_PROGRAM, {TAVRO_GLTF_VALIDATOR, file});
        // A failed run still returns whatever was printed, so the report checks after it fail as
        // well.
        EXPECT_EQ(r.exitCode, 0) << "the validator did not run (scripts/setup.sh installs it): "
                                 << describe(r);
        return r.out;
    }

    // Sources and the library live in `in`, exports in `out`, so out.entries() lists only what an
    // export wrote.
    ScratchDir in, out;
    // Declared after `in`, so `in` is already constructed when this initializer calls it.
    std::string lib = in.file("lib.tvs");
};

TEST_F(GltfLibrary, EveryLayerAndMapValidatesWithoutErrorsOrWarnings) {
    for (const char* name : {"lib.gltf", "lib.glb"}) {
        SCOPED_TRACE(name);
        const std::string file = out.file(name);
        // The output format follows the extension, .gltf or .glb.
        const RunResult r = scene({"export", lib, file});
        ASSERT_EQ(r.exitCode, 0) << describe(r);
        EXPECT_NE(r.out.find("7 materials"), std::string::npos) << r.out;
        const std::string report = validate(file);
        // Matched against the validator's compact JSON, so both counts must be exactly zero.
        EXPECT_NE(report.find("\"errors\":0,\"warnings\":0,"), std::string::npos) << report;
        // The one remark left: the validator does not know the diffuse transmission
        // extension yet and says so.
        EXPECT_NE(report.find("\"infos\":1,"), std::string::npos) << report;
        EXPECT_NE(report.find("UNSUPPORTED_EXTENSION"), std::string::npos) << report;
    }
    // The .gltf keeps its data beside it, the .glb holds everything.
    EXPECT_EQ(out.entries(),
              (std::vector<std::string>{"lib.bin", "lib.glb", "lib.gltf", "lib_textures"}));
    const std::string json = apptest::readFile(out.file("lib.gltf"));
    for (const char* expected :
         {"\"uri\":\"lib.bin\"", "\"uri\":\"lib_textures/ramp.png\"", "\"alphaMode\":\"BLEND\"",
          "\"alphaMode\":\"MASK\"", "KHR_materials_anisotropy", "KHR_materials_volume",
          "KHR_materials_emissive_strength", "\"emissiveStrength\":5", "KHR_materials_ior",
          "\"colorSpace\":\"linear\"", "\"colorSpace\":\"srgb\"", "\"name\":\"Material 7\""}) {
        // Each fragment must appear somewhere in the .gltf, covering both alpha modes, the
        // extensions the library needs and the last material's name.
        EXPECT_NE(json.find(expected), std::string::npos) << expected;
    }
}

// Export still succeeds; each setting glTF cannot carry is named on stderr with its material, and
// the clipping of the .hdr is named by file.
TEST_F(GltfLibrary, DroppedSettingsAreWarnedAboutByMaterial) {
    const RunResult r = scene({"export", lib, out.file("lib.glb")});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    for (const char* expected :
         {"material \"Material 2\": mtl_reflect_anisotropy_map",
          "\"Material 3\": mtl_transp_gl_map", "\"Material 4\": mtl_roughness_mult",
          "\"Material 4\": mtl_bump_radius", "\"Material 5\": mtl_emission_gi",
          "\"Material 5\": mtl_affect_shadow", "bright.hdr: values above 1 clipped"}) {
        EXPECT_NE(r.err.find(expected), std::string::npos) << expected << "\n" << r.err;
    }
}

TEST_F(GltfLibrary, OneMaterialByNameOrIndex) {
    // Index 3 and the name "Material 4" must both select the same material.
    for (const char* which : {"3", "Material 4"}) {
        const std::string file = out.file(std::string("one-") + which + ".gltf");
        const RunResult r = scene({"export", lib, file, "--material", which});
        ASSERT_EQ(r.exitCode, 0) << describe(r);
        const std::string json = apptest::readFile(file);
        EXPECT_NE(json.find("\"name\":\"Material 4\""), std::string::npos);
        // Only the chosen material is written, so the first material's name must be absent.
        EXPECT_EQ(json.find("\"name\":\"Material 1\""), std::string::npos);
        EXPECT_NE(r.out.find("1 material,"), std::string::npos) << r.out;
    }
}

TEST_F(GltfLibrary, FailuresNameTheCauseAndWriteNothing) {
    // Without ramp.exr the transparency map of index 2 is missing, and the first case expects
    // "Material 3" to be named.
    fs::remove(in.file("ramp.exr"));
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"export", lib, out.file("lib.gltf")}, "material \"Material 3\": "},
        {{"export", lib, out.file("lib.obj")}, "unsupported output format \".obj\""},
        {{"export", lib, out.file("lib.glb"), "--material", "9"}, "material 9"},
        {{"export", in.file("none.tvs"), out.file("lib.glb")}, "none.tvs"},
    };
    for (const Case& c : cases) {
        const RunResult r = scene(c.args);
        EXPECT_EQ(r.exitCode, 1) << describe(r);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.message << "\n" << r.err;
    }
    // None of the four failures may leave a file, not even a buffer or texture folder.
    EXPECT_TRUE(out.entries().empty());
}

}  // namespace

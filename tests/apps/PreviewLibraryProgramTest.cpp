// tavro-preview --all-materials run as a batch job runs it: one image per material, the
// library as one grid, shards that together render everything once, and a material that
// cannot be rendered named without stopping the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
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

// The library holds materials named "Material 1" to "Material 5", and each image name replaces the
// space with an underscore.
constexpr int kMaterials = 5;

// Every run gets an 8-pixel size and one thread appended. `args` is taken by value, so the
// caller's vector is untouched.
RunResult preview(std::vector<std::string> args) {
    args.insert(args.end(), {"--size", "8", "--threads", "1"});
    return apptest::runProgram(TAVRO_PREVIEW_PROGRAM, args);
}

std::vector<std::string> allImages() {
    std::vector<std::string> names;
    for (int i = 1; i <= kMaterials; ++i) names.push_back("Material_" + std::to_string(i) + ".png");
    return names;
}

// Each test gets fresh input and output scratch folders and a five-material library; SetUp fails
// the test if creating the library fails.
class PreviewLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        const RunResult r = apptest::runProgram(TAVRO_SCENE_PROGRAM,
                                                {"create", lib, "-n", std::to_string(kMaterials)});
        ASSERT_EQ(r.exitCode, 0) << describe(r);
    }
    ScratchDir in, out;
    // Members are built in declaration order, so `in` already exists when this initializer asks it
    // for a path.
    std::string lib = in.file("lib.tvs");
};

TEST_F(PreviewLibrary, WritesOneImagePerMaterialWithProgressAndSummary) {
    const std::string dir = out.file("previews");  // made by the program
    const RunResult r = preview({"--scene", lib, "--all-materials", "-o", dir});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    std::vector<std::string> entries;
    // directory_iterator gives no fixed order, so the names are sorted before comparing.
    for (const auto& e : fs::directory_iterator(dir)) entries.push_back(e.path().filename());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, allImages());
    std::uint32_t w = 0, h = 0;
    // Only the PNG header is read, and its width must equal the 8 given by --size.
    ASSERT_TRUE(apptest::pngSize(dir + "/Material_3.png", w, h));
    EXPECT_EQ(w, 8u);
    // Not a terminal: a plain line per material, with what is left, then the summary.
    EXPECT_NE(r.err.find("[1/5] Material 1: wrote "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("4 left, about "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("wrote 5 images (5 of 5 materials)"), std::string::npos) << r.err;
}

TEST_F(PreviewLibrary, ShardsTogetherRenderEveryMaterialExactlyOnce) {
    constexpr int kShards = 3;
    // A multiset keeps duplicates, so a material written by two shards breaks the equality below.
    std::multiset<std::string> rendered;
    for (int k = 1; k <= kShards; ++k) {
        // Each shard writes into its own folder, so one shard's image cannot hide another's
        // missing one.
        ScratchDir dir;
        const std::string shard = std::to_string(k) + "/" + std::to_string(kShards);
        const RunResult r =
            preview({"--scene", lib, "--all-materials", "-o", dir.path(), "--shard", shard});
        ASSERT_EQ(r.exitCode, 0) << describe(r);
        for (const std::string& e : dir.entries()) rendered.insert(e);
        EXPECT_NE(r.err.find("shard " + shard), std::string::npos) << r.err;
    }
    const std::vector<std::string> all = allImages();
    EXPECT_EQ(rendered, std::multiset<std::string>(all.begin(), all.end()));
}

TEST_F(PreviewLibrary, AMaterialThatCannotBeRenderedIsNamedAndTheRestAreWritten) {
    std::string error;
    // Maps a 4x4 image onto materials 2 and 4, which the failure list below shows are "Material 3"
    // and "Material 5", so the index counts from 0.
    ASSERT_TRUE(writeImage(in.file("wood.png"), Image(4, 4), error)) << error;
    ASSERT_EQ(apptest::runProgram(TAVRO_SCENE_PROGRAM,
                                  {"map", lib, "2", "mtl_diffuse_map=" + in.file("wood.png")})
                  .exitCode,
              0);
    ASSERT_EQ(apptest::runProgram(TAVRO_SCENE_PROGRAM,
                                  {"map", lib, "4", "mtl_diffuse_map=" + in.file("wood.png")})
                  .exitCode,
              0);
    // Removing the image after mapping leaves those two materials pointing at a missing file,
    // which fails only when they are rendered.
    fs::remove(in.file("wood.png"));
    const RunResult r = preview({"--scene", lib, "--all-materials", "-o", out.path()});
    // The exit code is 1 even though the other three materials are still written.
    EXPECT_EQ(r.exitCode, 1) << describe(r);
    EXPECT_EQ(out.entries(),
              (std::vector<std::string>{"Material_1.png", "Material_2.png", "Material_4.png"}));
    EXPECT_NE(r.err.find("material \"Material 3\": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("wood.png"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2 failed: \"Material 3\" \"Material 5\""), std::string::npos) << r.err;
}

TEST_F(PreviewLibrary, ContactSheetLaysTheLibraryOutAsALabelledGrid) {
    const std::string sheet = out.file("library.png");
    const RunResult r =
        preview({"--scene", lib, "--all-materials", "--contact-sheet", "-o", sheet});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    std::uint32_t w = 0, h = 0;
    ASSERT_TRUE(apptest::pngSize(sheet, w, h));
    // Five panels of 8x8 in three columns and two rows, each over an 11-pixel label strip.
    EXPECT_EQ(w, 3u * 8u);
    EXPECT_EQ(h, 2u * (8u + 11u));
}

TEST_F(PreviewLibrary, RefusesBadCommandLines) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The cases are: no output folder, no scene, a shard with K above N, --shard without
    // --all-materials, and a contact sheet with a .jpg name.
    const Case cases[] = {
        {{"--scene", lib, "--all-materials"}, "needs -o FOLDER"},
        {{"--all-materials", "-o", out.path()}, "--scene"},
        {{"--scene", lib, "--all-materials", "-o", out.path(), "--shard", "4/3"}, "K/N"},
        {{"--scene", lib, "-o", out.file("a.png"), "--shard", "1/2"}, "--all-materials"},
        {{"--scene", lib, "--all-materials", "--contact-sheet", "-o", out.file("s.jpg")},
         "must end in .png, .hdr or .exr"},
    };
    for (const Case& c : cases) {
        const RunResult r = preview(c.args);
        EXPECT_NE(r.exitCode, 0) << describe(r);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.message << "\n" << r.err;
    }
    // No refused run may leave anything in the output folder.
    EXPECT_TRUE(out.entries().empty());
}

}  // namespace

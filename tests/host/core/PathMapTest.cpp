/*
 * Tests hostResolvePath, which maps paths, notably Windows ones, to local files. Mappings set with
 * hostMapPath win over those from TAVRO_HOST_PATH_MAP. Unknown Windows paths are then looked up by
 * file name in the data folders from TAVRO_HOST_DATA_DIR, and anything else comes back unchanged.
 * Each test clears program mappings in TearDown and restores any variable it sets through
 * ScopedEnv.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "PathMap.h"
#include "tests/host/ShadingSupport.h"

namespace {

namespace fs = std::filesystem;

// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    // name_ keeps the caller's pointer, so the string must outlive the guard; string literals do.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, hadOld_ = true;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (hadOld_) {
            ::setenv(name_, old_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::string old_;
    // Tells an unset variable apart from one set to an empty string, so the destructor unsets it
    // rather than restoring "".
    bool hadOld_ = false;
};

class PathMapTest : public ::testing::Test {
protected:
    void TearDown() override { hostClearPathMaps(); }
};

TEST_F(PathMapTest, PreviewEnvironmentResolvesToTheShippedImage) {
    const std::string resolved = hostResolvePath(kTavroPreviewEnvironmentPath);
    EXPECT_TRUE(fs::is_regular_file(resolved)) << resolved;
    EXPECT_TRUE(
        fs::equivalent(resolved, fs::path(TAVRO_SOURCE_DIR) / "resources/env/EnvMatEdit.hdr"));
    // Windows paths compare without case and with either separator.
    EXPECT_EQ(hostResolvePath("C:/[TAVRO]/PluginFiles/Material/envmatedit.HDR"), resolved);
}

TEST_F(PathMapTest, ProgramMappingComesFirstThenTheEnvironment) {
    shadetest::ScratchDir dir;
    std::ofstream(dir.file("a.hdr")) << "a";
    std::ofstream(dir.file("b.hdr")) << "b";
    // Entries are separated by ';' and written as from=to. The first entry also shows that
    // matching ignores case and separator style, since "D:/OTHER.png" finds "d:\\other.png".
    ScopedEnv env("TAVRO_HOST_PATH_MAP", "d:\\other.png=/elsewhere.png;" +
                                             std::string(kTavroPreviewEnvironmentPath) + "=" +
                                             dir.file("b.hdr"));
    EXPECT_EQ(hostResolvePath(kTavroPreviewEnvironmentPath), dir.file("b.hdr"));
    EXPECT_EQ(hostResolvePath("D:/OTHER.png"), "/elsewhere.png");

    // A program mapping overrides the environment's mapping for the same path, and mapping it
    // again replaces the earlier target.
    hostMapPath(kTavroPreviewEnvironmentPath, dir.file("a.hdr"));
    EXPECT_EQ(hostResolvePath(kTavroPreviewEnvironmentPath), dir.file("a.hdr"));
    hostMapPath(kTavroPreviewEnvironmentPath, dir.file("b.hdr"));  // replaces
    EXPECT_EQ(hostResolvePath(kTavroPreviewEnvironmentPath), dir.file("b.hdr"));
}

TEST_F(PathMapTest, DataFolderIsSearchedForUnknownWindowsPaths) {
    shadetest::ScratchDir dir;
    fs::create_directory(dir.file("maps"));
    std::ofstream(dir.file("maps/wood.png")) << "x";
    std::ofstream(dir.file("top.png")) << "x";
    ScopedEnv env("TAVRO_HOST_DATA_DIR", dir.file(""));
    EXPECT_EQ(hostDataFolders().front(), fs::path(dir.file("")).lexically_normal().string());
    // wood.png is found in the maps subfolder of the data folder, while top.png lies directly in
    // it.
    EXPECT_EQ(hostResolvePath("c:\\textures\\wood.png"), dir.file("maps/wood.png"));
    EXPECT_EQ(hostResolvePath("e:\\top.png"), dir.file("top.png"));
    // A relative mapping is looked up in the data folders.
    hostMapPath("x:\\any\\name.png", "maps/wood.png");
    EXPECT_EQ(hostResolvePath("x:\\any\\name.png"), dir.file("maps/wood.png"));
}

TEST_F(PathMapTest, OtherPathsStayAsGiven) {
    for (const char* path :
         {"c:\\nowhere\\missing-image.png", "/tmp/local.png", "relative/file.exr", ""}) {
        EXPECT_EQ(hostResolvePath(path), path);
    }
}

}  // namespace

// Opening the module and finding its material class, as every host program starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "OpenModule.h"
#include "material/TavroMtl.h"
#include "tests/apps/ProgramRun.h"

namespace {

TEST(OpenModule, EveryHostVersionHasABuiltModuleByDefault) {
    for (const char* version : {"2017", "2018", "2019", "2020", "2021"}) {
        // Each of the five host versions must have its default module path naming an existing
        // regular file.
        EXPECT_TRUE(std::filesystem::is_regular_file(defaultModulePath(version))) << version;
    }
    // With no version given, the default is the 2021 build.
    EXPECT_EQ(defaultModulePath(), defaultModulePath("2021"));
}

TEST(OpenModule, FindsTheMaterialClassOfTheBuiltModule) {
    std::string error;
    const OpenedModule opened = openTavroModule(defaultModulePath(), error);
    ASSERT_NE(opened.module, nullptr) << error;
    ASSERT_NE(opened.materialClass, nullptr);
    // Both IDs are checked, so a material class of some other kind is not taken for the TavroMtl
    // class.
    EXPECT_EQ(opened.materialClass->SuperClassID(), MATERIAL_CLASS_ID);
    EXPECT_EQ(opened.materialClass->ClassID(), TAVROMTL_CLASS_ID);
}

TEST(OpenModule, FindsTheMaterialClassAfterOthersThatOnlyResembleIt) {
    std::string error;
    const OpenedModule opened = openTavroModule(TAVRO_STANDIN_WITH_CLASS, error);
    ASSERT_NE(opened.module, nullptr) << error;
    // This module offers three classes and the match is the last, at index 2, so the search must
    // pass over the first two.
    ASSERT_EQ(opened.module->NumberClasses(), 3);
    EXPECT_EQ(opened.materialClass, opened.module->GetClassDesc(2));
}

TEST(OpenModule, RefusesWhatIsNoTavroModuleSayingWhy) {
    apptest::ScratchDir dir;
    const std::string text = dir.file("text.dlt");
    apptest::writeFile(text, "not a module");
    // Each case pairs a path with the phrase its error must contain. The scratch folder itself
    // serves as the path that exists but is no regular file.
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {dir.file("missing.dlt"), "no such file"},
        {dir.path().string(), "not a regular file"},
        {text, "not a shared object"},
        {TAVRO_STANDIN_WITHOUT_CLASS, "offers no TavroMtl material class"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        const OpenedModule opened = openTavroModule(c.path, error);
        // On any refusal both pointers come back null, not half an opened module.
        EXPECT_EQ(opened.module, nullptr);
        EXPECT_EQ(opened.materialClass, nullptr);
        // rfind(prefix, 0) == 0 holds only when the error starts with the path followed by ": ".
        EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

}  // namespace

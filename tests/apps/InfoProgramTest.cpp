// tavro-info run as a user runs it: the module's description and parameter table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/apps/ProgramRun.h"

namespace {

// The rows of the parameter table: lines of position, id and an internal name.
std::vector<std::vector<std::string>> parameterRows(const std::string& out) {
    // Splits the output into lines and each line into whitespace-separated words, so a table row
    // comes back as its column values in order.
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // A line counts as a row only if it has at least four words, its first word is all digits
        // and its third starts with "mtl_". Headers, the description and wrapped text drop out.
        // For example, "3 ... mtl_reflect_ior float 1.5 ..." is kept and "Classes: 1" is not.
        if (w.size() >= 4 && w[0].find_first_not_of("0123456789") == std::string::npos &&
            w[2].rfind("mtl_", 0) == 0) {
            rows.push_back(w);
        }
    }
    return rows;
}

TEST(InfoProgram, PrintsTheModuleAndEveryParameterOfEachBuild) {
    // The same checks run once for each host version's build, and SCOPED_TRACE tags any failure
    // with the version.
    for (const char* version : {"2021", "2017"}) {
        SCOPED_TRACE(version);
        const apptest::RunResult r =
            apptest::runProgram(TAVRO_INFO_PROGRAM, {"--host-version", version});
        // An ASSERT failure returns from the whole test, so a failed run of the first version also
        // skips the second.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("TavroMtl_") + version + ".dlt"), std::string::npos);
        EXPECT_NE(r.out.find("Classes:       1"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("68 parameters"), std::string::npos) << r.out;

        const auto rows = parameterRows(r.out);
        ASSERT_EQ(rows.size(), 68u) << r.out;
        // Positions must run 0, 1, 2 … 67 in printed order, with no gap or repeat.
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][0], std::to_string(i));
        // Returns the first row whose third word equals `name` exactly, or an empty vector, so
        // callers check the size before indexing.
        auto row = [&](const std::string& name) -> std::vector<std::string> {
            for (const auto& w : rows)
                if (w[2] == name) return w;
            return {};
        };
        const auto ior = row("mtl_reflect_ior");
        // The size check guards the indexing of columns 3 and 4 below.
        ASSERT_GE(ior.size(), 7u) << "no row mtl_reflect_ior";
        EXPECT_EQ(ior[3], "float");
        EXPECT_EQ(ior[4], "1.5");
        const auto brdf = row("mtl_reflect_brdf");
        ASSERT_GE(brdf.size(), 5u) << "no row mtl_reflect_brdf";
        EXPECT_EQ(brdf[3], "integer");
        EXPECT_NE(r.out.find("combo box"), std::string::npos);
        // The two internal names that end in a comma are printed as they are.
        EXPECT_FALSE(row("mtl_refl_fresnel_on,").empty());
        EXPECT_FALSE(row("mtl_lock_specular,").empty());
        EXPECT_FALSE(row("mtl_diffuse_map").empty());
    }
}

TEST(InfoProgram, ABadModuleIsRefusedWithItsPath) {
    apptest::ScratchDir dir;
    const std::string garbage = dir.file("garbage.dlt");
    apptest::writeFile(garbage, "not a module");
    for (const std::string& path : {dir.file("missing.dlt"), garbage}) {
        SCOPED_TRACE(path);
        const apptest::RunResult r = apptest::runProgram(TAVRO_INFO_PROGRAM, {path});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(InfoProgram, AnUnknownHostVersionIsRefused) {
    const apptest::RunResult r =
        apptest::runProgram(TAVRO_INFO_PROGRAM, {"--host-version", "2016"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("--host-version"), std::string::npos) << r.err;
}

}  // namespace

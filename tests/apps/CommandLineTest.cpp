// Every host program's command line: a refused one exits with status 1 and says why on
// stderr, and --help prints the usage on stdout and exits with 0. Neither needs a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/apps/ProgramRun.h"

namespace {

using apptest::describe;
using apptest::RunResult;
using apptest::ScratchDir;

// One host program under test: `path` is the executable run, `refused` holds argument lists each
// expected to fail, and `help` holds lists each expected to print the usage.
struct Program {
    const char* name;
    const char* path;
    std::vector<std::vector<std::string>> refused;  // "{dir}" stands for a scratch folder
    std::vector<std::vector<std::string>> help;
};

// Built fresh on each call, so every test walks the same table; the four programs in the
// initializer are always listed.
std::vector<Program> programs() {
    std::vector<Program> all = {
        {"tavro-preview",
         TAVRO_PREVIEW_PROGRAM,
         {{"--frobnicate"},
          {"--size"},
          {"--threads", "0"},
          {"--threads", "many"},
          {"--object", "teapot"},
          {"--time", "soon"},
          {"stray"}},
         {{"--help"}, {"-h"}}},
        {"tavro-scene",
         TAVRO_SCENE_PROGRAM,
         {{},
          {"frobnicate"},
          {"list"},
          {"list", "{dir}/a.tvs", "extra"},
          {"create", "{dir}/a.tvs", "-n", "0"},
          {"create", "{dir}/a.tvs", "--count"},
          {"create", "{dir}/a.tvs", "--legacy-version", "2"},
          {"dump", "{dir}/a.tvs", "--nope"},
          {"--module"}},
         {{"--help"}, {"create", "--help"}, {"list", "-h"}}},
        {"tavro-info",
         TAVRO_INFO_PROGRAM,
         {{"--frobnicate"}, {"--host-version", "1999"}, {"--host-version"}, {"a.dlt", "b.dlt"}},
         {{"--help"}, {"-h"}}},
        {"tavro-envbake",
         TAVRO_ENVBAKE_PROGRAM,
         {{}, {"in.exr"}, {"in.exr", "out.exr", "2"}, {"in.exr", "out.exr", "0", "1"}},
         {{"--help"}, {"-h"}}},
    };
#ifdef TAVRO_EDITOR_PROGRAM
    // The editor joins the table only in builds that define its path.
    all.push_back({"tavro-editor",
                   TAVRO_EDITOR_PROGRAM,
                   {{"--frobnicate"},
                    {"--scene"},
                    {"--threads", "many"},
                    {"--passes", "-1"},
                    {"--material", "0"},
                    {"--screenshot", "{dir}/shot.jpg"},
                    {"stray"}},
                   {{"--help"}, {"-h"}}});
#endif
    return all;
}

// No window system: whatever a program does with its command line, it does without one.
class CommandLine : public ::testing::Test {
protected:
    // Clearing these before each test means a program that tried to open a window could not find
    // one.
    void SetUp() override {
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(v);
    }
};

TEST_F(CommandLine, EveryRefusedCommandLineExitsWithStatus1AndWritesNothing) {
    for (const Program& p : programs()) {
        for (const std::vector<std::string>& line : p.refused) {
            // A new scratch folder per command line, so what one case leaves cannot show up in the
            // next case's check.
            ScratchDir dir;
            std::vector<std::string> args;
            std::string shown = p.name;
            for (std::string a : line) {
                // Only a leading token is expanded: substr(5) drops the five characters of
                // "{dir}", so "{dir}/a.tvs" becomes the scratch path followed by "/a.tvs".
                if (a.rfind("{dir}", 0) == 0) a = dir.path().string() + a.substr(5);
                args.push_back(a);
                shown += " " + a;
            }
            SCOPED_TRACE(shown);
            const RunResult r = apptest::runProgram(p.path, args);
            EXPECT_EQ(r.exitCode, 1) << describe(r);
            EXPECT_NE(r.err, "") << describe(r);
            // The scratch folder must still be empty, so a refused line creates no file even where
            // it names one.
            EXPECT_EQ(dir.entries(), std::vector<std::string>{});
        }
    }
}

TEST_F(CommandLine, HelpExitsWith0AndPrintsTheUsage) {
    for (const Program& p : programs()) {
        for (const std::vector<std::string>& line : p.help) {
            // Only the last argument is traced, so "create --help" shows as "tavro-scene --help".
            SCOPED_TRACE(std::string(p.name) + " " + line.back());
            const RunResult r = apptest::runProgram(p.path, line);
            EXPECT_EQ(r.exitCode, 0) << describe(r);
            // The usage must contain the program's own name, e.g. "tavro-info" for both its --help
            // and -h.
            EXPECT_NE(r.out.find(p.name), std::string::npos) << describe(r);
            EXPECT_EQ(r.err, "") << describe(r);
        }
    }
}

}  // namespace

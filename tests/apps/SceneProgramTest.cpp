// tavro-scene run as a user runs it: scenes made, edited, dumped and upgraded through files,
// and damaged files and bad edits refused without touching the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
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

// Every test drives the program through this one call, using the program path the build defines.
// No shell is involved, so an argument with spaces such as "Material 1" arrives as one argument.
RunResult scene(const std::vector<std::string>& args) {
    return apptest::runProgram(TAVRO_SCENE_PROGRAM, args);
}

// The parameter lines of a dump ("  name = value [keys]") of one material, by name.
std::map<std::string, std::string> dumpedParameters(const std::string& dump) {
    // Keeps only lines that start with two spaces and "mtl_" and contain " = ". The key runs from
    // index 2 up to the " = ", and the value is everything after it, keys included. For "  mtl_ior
    // = 1.5 @0=1.5" the entry is "mtl_ior" with value "1.5 @0=1.5". Slot lines of texture maps do
    // not match and are left out, and a repeated name keeps its last value.
    std::map<std::string, std::string> values;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t eq = line.find(" = ");
        if (line.rfind("  mtl_", 0) == 0 && eq != std::string::npos) {
            values[line.substr(2, eq - 2)] = line.substr(eq + 3);
        }
    }
    return values;
}

std::map<std::string, std::string> dumpOf(const std::string& file, const std::string& material) {
    // The material may be given by index or by name. A failed dump is reported but its output is
    // still parsed, so the caller then gets an empty or partial map.
    const RunResult r = scene({"dump", file, material});
    EXPECT_EQ(r.exitCode, 0) << describe(r);
    return dumpedParameters(r.out);
}

// The super class ids of a scene file's class table (the first chunk after the preamble).
std::vector<std::uint32_t> superClasses(const std::string& file) {
    // u32 reads four bytes at an offset in host byte order and gives 0 for any read that would run
    // past the end. A short or empty file therefore yields an empty list.
    const std::string b = apptest::readFile(file);
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    std::vector<std::uint32_t> supers;
    // The entry count sits right after the 12-byte preamble and the 6-byte chunk header, at byte
    // 18. Entry i is 12 bytes long, starts at 22 + 12·i and begins with its super class id. With a
    // count of 3, ids are read at 22, 34 and 46, and the file needs at least 58 bytes for all
    // three.
    constexpr std::size_t kTable = 12 + 6;  // preamble, chunk header
    // Stops at the count or at the first entry that would end past the file, whichever comes
    // first, so a damaged huge count cannot run off the buffer.
    for (std::uint32_t i = 0; i < u32(kTable) && kTable + 4 + 12 * (i + 1) <= b.size(); ++i) {
        supers.push_back(u32(kTable + 4 + 12 * i));
    }
    return supers;
}

// Super class ids of the current and the older parameter block.
constexpr std::uint32_t kCurrentBlockSuperClass = 0x82;
constexpr std::uint32_t kOlderBlockSuperClass = 0x08;
// Parameters of the current block that hold values (the other 13 are texture maps).
constexpr std::size_t kValueParameters = 55;

// Both created materials get the --set value. Later edits address one material by index 1 and the
// other by its name, and each change must land only on the material it names.
TEST(SceneProgram, CreatedScenesKeepWhatIsSetInThem) {
    ScratchDir dir;
    const std::string file = dir.file("lib.tvs");
    RunResult r = scene({"create", file, "-n", "2", "--set", "mtl_reflect_mult=0.5"});
    ASSERT_EQ(r.exitCode, 0) << describe(r);

    r = scene({"list", file});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    // One line per material: index, quoted name, class and which parameter block it holds.
    EXPECT_EQ(r.out,
              "0  \"Material 1\"  TavroMtl  current block\n"
              "1  \"Material 2\"  TavroMtl  current block\n");

    // The BRDF is given by name and dumped as its number; a color is three comma-separated
    // components.
    r = scene({"set", file, "1", "mtl_reflect_ior=2.5", "mtl_reflect_brdf=TRGGX",
               "mtl_diffuse_color=1,0.5,0.25"});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    r = scene({"set", file, "Material 1", "mtl_refl_fresnel_on=off", "mtl_reflect_extrusion=1"});
    ASSERT_EQ(r.exitCode, 0) << describe(r);

    const auto first = dumpOf(file, "0");
    const auto second = dumpOf(file, "Material 2");
    // Each dump shows all 55 value parameters, not only the ones that were set.
    EXPECT_EQ(first.size(), kValueParameters);
    EXPECT_EQ(second.size(), kValueParameters);
    EXPECT_EQ(first.at("mtl_reflect_mult"), "0.5");
    EXPECT_EQ(second.at("mtl_reflect_mult"), "0.5");
    EXPECT_EQ(second.at("mtl_reflect_ior"), "2.5");
    EXPECT_EQ(second.at("mtl_reflect_brdf"), "4");
    EXPECT_EQ(second.at("mtl_diffuse_color"), "1,0.5,0.25");
    EXPECT_EQ(second.at("mtl_refl_fresnel_on,"), "on");
    // Index 0 keeps the default 1.5 because the ior was set only on index 1, while the fresnel and
    // extrusion edits reached only index 0.
    EXPECT_EQ(first.at("mtl_reflect_ior"), "1.5");
    EXPECT_EQ(first.at("mtl_refl_fresnel_on,"), "off");
    EXPECT_EQ(first.at("mtl_reflect_extrusion"), "1");
    // No temporary or backup file is left beside the scene after the saves.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"lib.tvs"});
}

TEST(SceneProgram, AnEditWithAnOutputLeavesTheSceneAsItWas) {
    ScratchDir dir;
    const std::string file = dir.file("lib.tvs");
    const std::string copy = dir.file("copy.tvs");
    ASSERT_EQ(scene({"create", file}).exitCode, 0);
    const std::string before = apptest::readFile(file);
    // With -o the edited scene goes to the other path. The source must stay byte for byte the
    // same, and its ior still dumps as the default 1.5.
    const RunResult r = scene({"set", file, "0", "mtl_ior=1.33", "-o", copy});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_EQ(apptest::readFile(file), before);
    EXPECT_EQ(dumpOf(copy, "0").at("mtl_ior"), "1.33");
    EXPECT_EQ(dumpOf(file, "0").at("mtl_ior"), "1.5");
}

TEST(SceneProgram, KeyedSettingsAreKeysAtTheirTime) {
    ScratchDir dir;
    const std::string file = dir.file("lib.tvs");
    ASSERT_EQ(scene({"create", file}).exitCode, 0);
    // With --key and --time 160 the values are stored as keys. The dump shows the old value first
    // and then each key as @time=value. Keying at 160 also leaves a key at 0 holding the value
    // that was there before.
    const RunResult r = scene(
        {"set", file, "0", "--key", "--time", "160", "mtl_reflect_ior=3", "mtl_fog_color=1,0,0"});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    const auto values = dumpOf(file, "0");
    EXPECT_EQ(values.at("mtl_reflect_ior"), "1.5 @0=1.5 @160=3");
    EXPECT_EQ(values.at("mtl_fog_color"), "1,1,1 @0=1,1,1 @160=1,0,0");
}

TEST(SceneProgram, MapsAreKeptByTheirImageFile) {
    ScratchDir dir;
    const std::string file = dir.file("lib.tvs");
    const std::string image = dir.file("wood.png");
    std::string error;
    // A 2×2 image written with the library's own writer serves as the map file for two slots.
    ASSERT_TRUE(writeImage(image, Image(2, 2), error)) << error;
    ASSERT_EQ(scene({"create", file}).exitCode, 0);
    const RunResult r =
        scene({"map", file, "0", "mtl_diffuse_map=" + image, "mtl_normal_map=" + image});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    const RunResult dump = scene({"dump", file});
    ASSERT_EQ(dump.exitCode, 0) << describe(dump);
    // The dump names each slot by index and gives the kind of map in it: a bitmap for diffuse and
    // a normal bump for the normal slot. It also prints the image path and reports unused slots as
    // empty.
    EXPECT_NE(dump.out.find("slot 0 DiffuseMap: Bitmap"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("file " + image), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("slot 5 NormalMap: Normal Bump"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("slot 2 ReflectivityMap: empty"), std::string::npos) << dump.out;
}

TEST(SceneProgram, RefusedCommandsNameTheirArgumentAndLeaveTheFileAsItWas) {
    struct Case {
        std::vector<std::string> args;  // after the command and the file
        const char* command;
        const char* named;
    };
    // Each row must exit with 1 and a message holding `named`, with {dir} replaced by the case's
    // scratch folder. The second row shows that a valid assignment before a bad one is not saved
    // either, so an edit is refused as a whole. "set" refuses a map parameter, while "map" refuses
    // a value parameter, a missing image and a file that is no image.
    const Case cases[] = {
        {{"0", "mtl_nonesuch=1"}, "set", "mtl_nonesuch=1: unknown parameter"},
        {{"0", "mtl_reflect_ior=2", "mtl_reflect_ior=200"}, "set", "mtl_reflect_ior=200: 200 is"},
        {{"0", "mtl_diffuse_mult_on=maybe"}, "set", "mtl_diffuse_mult_on=maybe"},
        {{"0", "mtl_diffuse_color=1,0"}, "set", "mtl_diffuse_color=1,0"},
        {{"0", "mtl_reflect_brdf=Lambert"}, "set", "mtl_reflect_brdf=Lambert"},
        {{"0", "mtl_diffuse_map=x.png"}, "set", "give it with --map"},
        {{"2", "mtl_ior=1"}, "set", "material 2: no material 2"},
        {{"Material 9", "mtl_ior=1"}, "set", "material Material 9"},
        {{"0"}, "set", "assignments"},
        {{"0", "mtl_diffuse_map={dir}/missing.png"}, "map", "{dir}/missing.png"},
        {{"0", "mtl_reflect_ior={dir}/lib.tvs"}, "map", "is not a texture map"},
        {{"0", "mtl_diffuse_map={dir}/lib.tvs"}, "map", "{dir}/lib.tvs"},
        {{"0", "mtl_ior=1", "-o", "{dir}/no-such-folder/out.tvs"}, "set", "no-such-folder"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh folder and a fresh two-material scene, so one refused edit cannot
        // affect the next.
        ScratchDir dir;
        const std::string file = dir.file("lib.tvs");
        ASSERT_EQ(scene({"create", file, "-n", "2"}).exitCode, 0);
        const std::string before = apptest::readFile(file);
        std::vector<std::string> args{c.command, file};
        auto expand = [&](std::string s) {
            // Replaces every occurrence of "{dir}", whose length is 5.
            for (std::size_t at; (at = s.find("{dir}")) != std::string::npos;)
                s.replace(at, 5, dir.path().string());
            return s;
        };
        for (const std::string& a : c.args) args.push_back(expand(a));
        // The last argument labels any failure with the case it belongs to.
        SCOPED_TRACE(args.back());
        const RunResult r = scene(args);
        EXPECT_EQ(r.exitCode, 1) << describe(r);
        EXPECT_NE(r.err.find(expand(c.named)), std::string::npos) << describe(r);
        EXPECT_EQ(apptest::readFile(file), before);
        // Besides the unchanged bytes, no partial output or temporary file may remain.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"lib.tvs"});
    }
}

TEST(SceneProgram, ACreateThatFailsWritesNoFile) {
    ScratchDir dir;
    const std::string file = dir.file("lib.tvs");
    // A bad value, a missing map image, a count of zero and a missing parent folder must each make
    // create fail. The folder must stay empty afterwards, with no partial file in it.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"create", file, "--set", "mtl_ior=-1"},
             {"create", file, "--map", "mtl_diffuse_map=" + dir.file("missing.png")},
             {"create", file, "-n", "0"},
             {"create", dir.file("no-such-folder/lib.tvs")}}) {
        SCOPED_TRACE(args.back());
        const RunResult r = scene(args);
        EXPECT_EQ(r.exitCode, 1) << describe(r);
        EXPECT_NE(r.err, "");
        EXPECT_EQ(dir.entries(), std::vector<std::string>{});
    }
}

TEST(SceneProgram, CreateReplacesAnExistingFileOnlyWhenForced) {
    ScratchDir dir;
    const std::string file = dir.file("lib.tvs");
    ASSERT_EQ(scene({"create", file}).exitCode, 0);
    const std::string before = apptest::readFile(file);
    // Without --force the existing file is kept byte for byte, and the message names the path and
    // the flag. With --force the three-material scene replaces it.
    const RunResult refused = scene({"create", file, "-n", "3"});
    EXPECT_EQ(refused.exitCode, 1) << describe(refused);
    EXPECT_NE(refused.err.find(file + ": already exists; give --force"), std::string::npos)
        << describe(refused);
    EXPECT_EQ(apptest::readFile(file), before);

    const RunResult forced = scene({"create", file, "-n", "3", "--force"});
    EXPECT_EQ(forced.exitCode, 0) << describe(forced);
    EXPECT_NE(apptest::readFile(file), before);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"lib.tvs"});
}

// Saves write the file a symbolic link names and keep the link; a read-only file is refused.
TEST(SceneProgram, EditsFollowLinksAndRefuseReadOnlyFiles) {
    ScratchDir dir;
    const std::string file = dir.file("lib.tvs");
    const std::string link = dir.file("link.tvs");
    ASSERT_EQ(scene({"create", file, "-n", "2"}).exitCode, 0);
    // The link's target is relative, so it resolves against the link's own folder. The entries
    // check after the save shows that the link was not replaced by a regular file and that nothing
    // was left beside it.
    fs::create_symlink("lib.tvs", link);
    const std::string before = apptest::readFile(file);
    const RunResult set = scene({"set", link, "0", "mtl_reflect_ior=2"});
    ASSERT_EQ(set.exitCode, 0) << describe(set);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(apptest::readFile(file), before);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"lib.tvs", "link.tvs"}));

    // Every write permission is removed. Both the file and the link must then be refused, each
    // message naming the path as given, and the bytes must stay as the first save left them.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    const std::string readOnly = apptest::readFile(file);
    for (const std::string& target : {file, link}) {
        const RunResult r = scene({"set", target, "0", "mtl_reflect_ior=3"});
        EXPECT_EQ(r.exitCode, 1) << describe(r);
        EXPECT_NE(r.err.find(target + ": not saved: the file is read-only"), std::string::npos)
            << describe(r);
        EXPECT_EQ(apptest::readFile(file), readOnly);
    }
}

// Scene files are read only when they are files: a FIFO would otherwise block the program and
// a folder would be taken for an enormous file.
TEST(SceneProgram, PathsThatAreNoFilesAreRefusedAtOnce) {
    ScratchDir dir;
    const std::string fifo = dir.file("pipe.tvs");
    // Mode 0600 lets only the owner read and write the FIFO. The second case uses the scratch
    // folder itself.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* why;
    } cases[] = {{fifo, "is a FIFO"}, {dir.path().string(), "is a folder"}};
    for (const auto& c : cases) {
        // Both reading commands must refuse at once; a read blocked on the FIFO would hang the
        // test.
        for (const char* command : {"list", "dump"}) {
            SCOPED_TRACE(c.path + " " + command);
            const RunResult r = scene({command, c.path});
            EXPECT_EQ(r.exitCode, 1) << describe(r);
            EXPECT_NE(r.err.find(c.path + ": " + c.why), std::string::npos) << describe(r);
        }
    }
    // The preview program must also refuse the FIFO when it is given as its scene.
    const RunResult r =
        apptest::runProgram(TAVRO_PREVIEW_PROGRAM, {"--scene", fifo, "-o", dir.file("out.png")});
    EXPECT_EQ(r.exitCode, 1) << describe(r);
    EXPECT_NE(r.err.find("is a FIFO"), std::string::npos) << describe(r);
}

// Parameterized by a fixture file name under tests/material/fixtures.
class SceneUpgrade : public ::testing::TestWithParam<const char*> {};

TEST_P(SceneUpgrade, LeavesOnlyCurrentBlocksHoldingTheOlderValues) {
    ScratchDir dir;
    const std::string file = dir.file("old.tvs");
    // The fixture is copied first because upgrade rewrites the file it is given.
    fs::copy_file(std::string(TAVRO_SOURCE_DIR "/tests/material/fixtures/") + GetParam(), file);
    const std::vector<std::uint32_t> oldSupers = superClasses(file);
    // Precondition: a fixture without an older block would make the checks below prove nothing.
    ASSERT_NE(std::find(oldSupers.begin(), oldSupers.end(), kOlderBlockSuperClass), oldSupers.end())
        << "the fixture holds an older block";

    const RunResult r = scene({"upgrade", file});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    const std::vector<std::uint32_t> supers = superClasses(file);
    EXPECT_EQ(std::find(supers.begin(), supers.end(), kOlderBlockSuperClass), supers.end());
    EXPECT_NE(std::find(supers.begin(), supers.end(), kCurrentBlockSuperClass), supers.end());

    const auto values = dumpOf(file, "0");
    EXPECT_EQ(values.size(), kValueParameters);
    // The values the fixture was written with, and current parameters at their defaults.
    EXPECT_EQ(values.at("mtl_reflect_ior"), "2");
    EXPECT_EQ(values.at("mtl_diffuse_color"), "0.5,0.25,0.125");
    EXPECT_EQ(values.at("mtl_reflect_brdf"), "3");
    EXPECT_EQ(values.at("mtl_reflect_anisotropy"), "0");
    EXPECT_EQ(values.at("mtl_reflect_rotation"), "0");

    // An upgraded scene has nothing left to convert.
    const std::string upgraded = apptest::readFile(file);
    // A second upgrade must leave the bytes exactly as the first one wrote them.
    ASSERT_EQ(scene({"upgrade", file}).exitCode, 0);
    EXPECT_EQ(apptest::readFile(file), upgraded);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"old.tvs"});
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SceneUpgrade,
                         ::testing::Values("legacy-v0.tvs", "legacy-v1.tvs"));

TEST(SceneProgram, ADamagedFileIsRefusedNamingTheFileAndTheByte) {
    ScratchDir source;
    const std::string good = source.file("good.tvs");
    ASSERT_EQ(scene({"create", good, "-n", "2"}).exitCode, 0);
    const std::string bytes = apptest::readFile(good);
    // The variants cut the file at 5 and at 100 bytes and overwrite bytes 14 to 17, so the good
    // file must be longer than 100 bytes.
    ASSERT_GT(bytes.size(), 100u);

    std::string longChunk = bytes;
    // Bytes 14 to 17 lie inside the chunk header that starts at byte 12, and the refusal must name
    // byte 12, the chunk's start.
    std::memcpy(longChunk.data() + 14, "\xff\xff\xff\x7f", 4);  // the class table's length
    std::string badMagic = bytes;
    badMagic[0] = 'X';
    struct Case {
        const char* name;
        std::string bytes;
        const char* at;  // the byte the message names
    };
    // Damage at the start must be reported at byte 0 or byte 12. For cuts deeper in the file, any
    // byte offset is accepted.
    const Case cases[] = {
        {"empty", "", "byte 0: "},
        {"preamble cut", bytes.substr(0, 5), "byte 0: "},
        {"not a scene", badMagic, "byte 0: "},
        {"class table too long", longChunk, "byte 12: "},
        {"cut in the objects", bytes.substr(0, 100), "byte "},
        {"last byte missing", bytes.substr(0, bytes.size() - 1), "byte "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string file = dir.file("damaged.tvs");
        apptest::writeFile(file, c.bytes);
        // Every command, the editing ones included, must refuse the same damage in the same way.
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"list", file},
                                                   {"dump", file},
                                                   {"set", file, "0", "mtl_ior=1"},
                                                   {"upgrade", file}}) {
            SCOPED_TRACE(args.front());
            const RunResult r = scene(args);
            EXPECT_EQ(r.exitCode, 1) << describe(r);
            // Nothing may go to standard output for a refused file.
            EXPECT_EQ(r.out, "");
            // rfind at position 0 checks that the message begins with the program name, the file
            // and the byte offset.
            EXPECT_EQ(r.err.rfind("tavro-scene: " + file + ": " + c.at, 0), 0u) << describe(r);
            // The file is named once.
            EXPECT_EQ(r.err.find(file, r.err.find(file) + 1), std::string::npos) << r.err;
            // Every refused command leaves the damaged bytes exactly as written.
            EXPECT_EQ(apptest::readFile(file), c.bytes);
            EXPECT_EQ(dir.entries(), std::vector<std::string>{"damaged.tvs"});
        }
    }
}

TEST(SceneProgram, AMissingFileIsRefusedByName) {
    ScratchDir dir;
    const std::string file = dir.file("missing.tvs");
    for (const char* command : {"list", "dump", "upgrade"}) {
        SCOPED_TRACE(command);
        const RunResult r = scene({command, file});
        // Upgrade, like the reading commands, must not create the missing file.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(file + ": cannot open"), std::string::npos) << r.err;
        EXPECT_EQ(dir.entries(), std::vector<std::string>{});
    }
}

}  // namespace

/*
 * Tests writeFileReplacing, saveScene and loadScene in a temporary folder of its own for each
 * test. Besides failures that must keep the old file whole and name the path, it covers the
 * temporary-file names a save uses, which saves and loads of the same file remove once their
 * process is gone. It also covers symbolic links written through and kept, refusal of read-only
 * targets and folders, and SIGKILLed savers. read and filesInDir look only at dir and path, set in
 * SetUp.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "AtomicFile.h"
#include "ConstantTexmap.h"
#include "SceneFile.h"
#include "tests/host/SceneTestObjects.h"

using namespace scenetest;
namespace fs = std::filesystem;

namespace {

class AtomicFile : public ::testing::Test {
protected:
    // The process id and test name keep runs and tests apart; remove_all clears what an aborted
    // earlier run left.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tavro-atomic-file-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "scene.tvs").string();
    }
    void TearDown() override {
        // Some tests take the folder's write bit away; remove_all cannot empty it until the bits
        // are restored.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }

    static std::vector<BYTE> read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::size_t filesInDir() const {
        return std::size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    fs::path dir;
    std::string path;
};

std::vector<BYTE> pattern(std::size_t n, BYTE seed) {
    std::vector<BYTE> b(n);
    // Byte i is i * 31 + seed cut to a byte: pattern(3, 1) is 1, 32, 63.
    for (std::size_t i = 0; i < n; ++i) b[i] = BYTE(i * 31 + seed);
    return b;
}

TEST_F(AtomicFile, FailureAtAnyByteLeavesTheOldFileWhole) {
    const std::vector<BYTE> before = pattern(300, 1);
    const std::vector<BYTE> after = pattern(257, 2);
    std::string error;
    ASSERT_TRUE(writeFileReplacing(path, before, error)) << error;
    // Only k equal to the full 257 bytes injects no failure, so that pass must succeed; the old
    // 300-byte file would show any partial overwrite.
    for (std::size_t k = 0; k <= after.size(); ++k) {
        FileWriteFaults faults;
        faults.failAfterBytes = k;
        const bool ok = writeFileReplacing(path, after, error, faults);
        ASSERT_EQ(ok, k == after.size()) << k;
        if (ok) break;
        ASSERT_EQ(read(path), before) << "after a failure at byte " << k;
        ASSERT_NE(error.find("No space left on device"), std::string::npos) << error;
        ASSERT_NE(error.find(path), std::string::npos) << error;
        ASSERT_EQ(filesInDir(), 1u) << "a temporary file was left behind";
    }
    EXPECT_EQ(read(path), after);
}

TEST_F(AtomicFile, FailedFlushOrRenameLeavesTheOldFile) {
    const std::vector<BYTE> before = pattern(40, 3);
    std::string error;
    ASSERT_TRUE(writeFileReplacing(path, before, error));
    // SIZE_MAX lies beyond the 50 bytes written, so only the one flag set in each case causes the
    // failure.
    for (FileWriteFaults f :
         {FileWriteFaults{SIZE_MAX, true, false}, FileWriteFaults{SIZE_MAX, false, true}}) {
        EXPECT_FALSE(writeFileReplacing(path, pattern(50, 4), error, f));
        EXPECT_EQ(read(path), before);
        EXPECT_EQ(filesInDir(), 1u);
        EXPECT_NE(error.find("unchanged"), std::string::npos) << error;
    }
}

TEST_F(AtomicFile, UnwritableFolderSaysWhy) {
    std::ofstream(dir / "plain") << "not a folder";
    struct Case {
        fs::path target;
        const char* why;
    };
    const Case cases[] = {
        {dir / "missing" / "scene.tvs", "No such file or directory"},
        {dir / "plain" / "scene.tvs", "Not a directory"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(writeFileReplacing(c.target.string(), pattern(10, 5), error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_NE(error.find(c.target.string()), std::string::npos) << error;
    }
    // Root writes into any folder; the permission case only holds for other users.
    if (::geteuid() == 0) return;
    // The folder can be listed but no file created in it.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    EXPECT_FALSE(writeFileReplacing(path, pattern(10, 5), error));
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
}

TEST_F(AtomicFile, NewFileKeepsTheOldFilesMode) {
    std::string error;
    ASSERT_TRUE(writeFileReplacing(path, pattern(10, 6), error));
    ::chmod(path.c_str(), 0640);
    // The replacement must keep 0640 from the file it replaces.
    ASSERT_TRUE(writeFileReplacing(path, pattern(10, 7), error));
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A process that has exited and been waited for: its id names no running process.
pid_t deadProcess() {
    const pid_t child = ::fork();
    // _exit ends the child at once, without running the test framework's exit handlers; once
    // waitpid has reaped it, its id belongs to no running process.
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

std::string temporaryOf(const std::string& name, pid_t pid, int n) {
    // temporaryOf("scene.tvs", 42, 0) gives ".scene.tvs.tavro-tmp-42-0": the file name after a
    // dot, then the process id and a counter.
    return "." + name + ".tavro-tmp-" + std::to_string(pid) + "-" + std::to_string(n);
}

TEST_F(AtomicFile, SaveRemovesOnlyTheLeftoversOfGoneProcessesForItsFile) {
    const pid_t dead = deadProcess();
    const std::vector<std::string> stale = {temporaryOf("scene.tvs", dead, 0),
                                            temporaryOf("scene.tvs", dead, 17)};
    // The test's own process and its parent are both running, so their names must survive. So must
    // another file's leftover and any name that lacks the dot, the counter, or a numeric id.
    const std::vector<std::string> kept = {
        temporaryOf("scene.tvs", ::getpid(), 999),  // this process may be writing it
        temporaryOf("scene.tvs", ::getppid(), 3),   // so may a running process
        temporaryOf("other.tvs", dead, 0),          // another file's
        ".scene.tvs.tavro-tmp-x-1",                 // not one of ours
        ".scene.tvs.tavro-tmp-" + std::to_string(dead),
        "scene.tvs.tavro-tmp-" + std::to_string(dead) + "-0",
    };
    for (const auto& names : {stale, kept})
        for (const std::string& n : names) std::ofstream(dir / n) << "left";
    std::string error;
    ASSERT_TRUE(writeFileReplacing(path, pattern(10, 1), error)) << error;
    for (const std::string& n : stale) EXPECT_FALSE(fs::exists(dir / n)) << n;
    for (const std::string& n : kept) EXPECT_TRUE(fs::exists(dir / n)) << n;

    // Loading the file clears them as well.
    std::ofstream(dir / stale[0]) << "left";
    std::string loadError;
    // The bytes are not a scene, so loading fails, yet the stale temporary must still be removed.
    loadScene(path, loadError);  // not a scene: the load fails, the leftover goes anyway
    EXPECT_FALSE(fs::exists(dir / stale[0]));
}

TEST_F(AtomicFile, SymbolicLinksAreFollowedAndKept) {
    fs::create_directories(dir / "real");
    struct Case {
        const char* link;
        fs::path pointsTo;
        fs::path file;
    };
    const Case cases[] = {
        {"relative.tvs", "real/a.tvs", dir / "real" / "a.tvs"},
        {"absolute.tvs", dir / "real" / "b.tvs", dir / "real" / "b.tvs"},
        {"chained.tvs", "relative.tvs", dir / "real" / "a.tvs"},
        {"dangling.tvs", "real/new.tvs", dir / "real" / "new.tvs"},
    };
    std::ofstream(dir / "real" / "a.tvs") << "old a";
    std::ofstream(dir / "real" / "b.tvs") << "old b";
    // The chained link resolves through relative.tvs to a.tvs, and the dangling one names a file
    // that does not exist until the write creates it.
    for (const Case& c : cases) fs::create_symlink(c.pointsTo, dir / c.link);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const std::vector<BYTE> bytes = pattern(20, BYTE(c.link[0]));
        std::string error;
        ASSERT_TRUE(writeFileReplacing((dir / c.link).string(), bytes, error)) << error;
        EXPECT_TRUE(fs::is_symlink(dir / c.link));
        // The link itself must stay a link with its original target text, so the new bytes went to
        // the file it resolves to.
        EXPECT_EQ(fs::read_symlink(dir / c.link), c.pointsTo);
        EXPECT_EQ(read(c.file.string()), bytes);
    }
    // a.tvs, b.tvs and the new.tvs the dangling link created.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 3);
    EXPECT_EQ(filesInDir(), 5u);  // the links and the folder: no temporary file anywhere

    fs::create_symlink("loop2.tvs", dir / "loop1.tvs");
    fs::create_symlink("loop1.tvs", dir / "loop2.tvs");
    std::string error;
    // The two links point at each other and never resolve, so the write fails naming symbolic
    // links.
    EXPECT_FALSE(writeFileReplacing((dir / "loop1.tvs").string(), pattern(5, 1), error));
    EXPECT_NE(error.find("symbolic links"), std::string::npos) << error;
}

TEST_F(AtomicFile, ReadOnlyFilesAndFoldersAreRefusedNotReplaced) {
    const std::vector<BYTE> before = pattern(30, 9);
    std::string error;
    ASSERT_TRUE(writeFileReplacing(path, before, error)) << error;
    fs::create_directories(dir / "folder.tvs");
    struct Case {
        mode_t mode;  // of `path`
        std::string target;
        const char* why;
    };
    // No write bit at all is refused even for root, who could write through it.
    const Case cases[] = {
        {0444, path, "read-only"},
        {0400, path, "read-only"},
        {0555, path, "read-only"},
        {0644, (dir / "folder.tvs").string(), "folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target + " " + std::to_string(c.mode));
        // The folder case sets 0644, so there only the folder target can cause the refusal.
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        EXPECT_FALSE(writeFileReplacing(c.target, pattern(10, 1), error));
        EXPECT_EQ(error.rfind(c.target + ": not saved: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(read(path), before);
        struct stat st {};
        ::stat(path.c_str(), &st);
        EXPECT_EQ(st.st_mode & 0777, c.mode);
        // The scene file and folder.tvs: a refused write leaves no temporary behind.
        EXPECT_EQ(filesInDir(), 2u);
    }
    // A link to a read-only file is refused as the file is.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // Created after the loop so that it does not count in the loop's file totals.
    fs::create_symlink(path, dir / "link.tvs");
    EXPECT_FALSE(writeFileReplacing((dir / "link.tvs").string(), pattern(10, 1), error));
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_EQ(read(path), before);
}

// A child saves scenes of two sizes over the same file again and again; killed at arbitrary
// moments, it must always leave one of the two complete scenes behind, and the next save or
// load of the file removes whatever new file the killed save left.
TEST_F(AtomicFile, KilledSaverNeverLeavesADamagedFileNorLeftovers) {
    auto sceneOf = [](int maps) {
        auto scene = std::make_unique<Scene>();
        for (int i = 0; i < maps; ++i) {
            Holder* h = newHolder();
            blockOf(h)->SetValue(kMap, 0, new ConstantTexmap());
            scene->Add(h);
        }
        return scene;
    };
    // Each of the 50 rounds forks a saver and kills it.
    constexpr int kKills = 50;
    std::string error;
    ASSERT_TRUE(saveScene(*sceneOf(1), path, error)) << error;
    int leftBehind = 0;
    for (int round = 0; round < kKills; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto small = sceneOf(1);
            auto large = sceneOf(200);
            // Even passes save the large scene and odd ones the small; only SIGKILL ends the loop,
            // so no test code runs in the child.
            for (int i = 0;; ++i) saveScene(i % 2 ? *small : *large, path, error);
        }
        ::usleep(useconds_t(1000 + (round * 7919) % 20000));  // spread over the save's steps
        ::kill(child, SIGKILL);
        // The wait before the kill is 1000 + (round * 7919) % 20000 microseconds: round 1 waits
        // 8919, round 3 waits 4757.
        int status = 0;
        ::waitpid(child, &status, 0);

        const std::vector<BYTE> bytes = read(path);
        // Reading the bytes first and loading them from memory keeps loadScene, which clears
        // leftovers, from touching the folder before it is counted.
        auto loaded = loadSceneFromBytes(bytes, path, error);
        ASSERT_TRUE(loaded) << "round " << round << ": " << error;
        EXPECT_TRUE(loaded->Count() == 1 || loaded->Count() == 200) << loaded->Count();
        // Counts the rounds whose kill left a temporary file behind; the killed child is gone, so
        // its file is stale.
        leftBehind += filesInDir() > 1;
        // Odd rounds clear it by saving and even rounds by loading, so both paths must remove it.
        if (round % 2)
            ASSERT_TRUE(saveScene(*loaded, path, error)) << error;
        else
            ASSERT_TRUE(loadScene(path, error)) << error;
        ASSERT_EQ(filesInDir(), 1u) << "round " << round << ": a killed save's file remains";
    }
    // The count only goes to the test's recorded properties; no assertion depends on it.
    RecordProperty("killsLeavingAFile", leftBehind);
}

}  // namespace

/*
 * Runs a program as a child process the way a user would and collects what it did. Standard input
 * comes from /dev/null, stdout and stderr go to files in a private scratch folder, and after the
 * wait the exit code or signal and both texts come back as a RunResult. ScratchDir makes a unique
 * temporary folder and deletes it, with its contents, when it goes out of scope. The small file
 * helpers read and write whole files, and pngSize reads the dimensions from a PNG header. describe
 * turns a RunResult into a message for failed assertions.
 */
#include "tests/apps/ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

// The test's own environment is handed to the child unchanged.
extern char** environ;

namespace apptest {

namespace fs = std::filesystem;

namespace {

fs::path makeTempDir(const char* prefix) {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern needs a writable buffer, which
    // data() gives since C++17.
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    }
    return pattern;
}

}  // namespace

ScratchDir::ScratchDir() : path_(makeTempDir("tavro-apps")) {}

ScratchDir::~ScratchDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::vector<std::string> ScratchDir::entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename());
    // Sorted, so tests can compare against a fixed vector.
    std::sort(names.begin(), names.end());
    return names;
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args) {
    // The captures go to a folder of their own, so the test's folder holds only what the
    // program wrote.
    const ScratchDir capture;
    // Both files sit in `capture`, which is removed when this function returns, after they have
    // been read.
    const std::string outPath = capture.file("stdout");
    const std::string errPath = capture.file("stderr");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With /dev/null as input, a program that reads input sees end of file at once rather than
    // waiting.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);

    // argv needs char* into strings that outlive the spawn, so copies are kept here. argv[0] is
    // the program path and the list ends with a null pointer.
    std::vector<std::string> argStore;
    argStore.push_back(program);
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn takes `program` as a path and does no PATH search. It reports failure through
    // its return value rather than errno.
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::system_error(spawned, std::generic_category(), program);

    int status = 0;
    // A wait interrupted by a signal is retried, and any other error throws.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
    }
    RunResult r;
    // Only one of these holds for a finished child, so the other field keeps RunResult's default.
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.out = readFile(outPath);
    r.err = readFile(errPath);
    return r;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The check after writing also catches a file that could not be opened.
    if (!out) throw std::runtime_error("cannot write " + path);
}

bool pngSize(const std::string& path, std::uint32_t& width, std::uint32_t& height) {
    const std::string b = readFile(path);
    // Signature (8 bytes), then the IHDR chunk: length (4), type (4), width (4), height (4).
    static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
    // 24 bytes reach the end of the height field: 8 of signature, 4 of length, 4 of type, width at
    // 16 and height at 20.
    if (b.size() < 24 || b.compare(0, 8, kSignature) != 0 || b.compare(12, 4, "IHDR") != 0) {
        return false;
    }
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        // The value is big-endian. For example, the bytes 00 00 00 10 give 16. The unsigned char
        // cast keeps bytes of 0x80 and above from sign-extending.
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
        return v;
    };
    width = be32(16);
    height = be32(20);
    return true;
}

std::string describe(const RunResult& r) {
    // Both captured texts are included in full so a failure shows what the program printed.
    return "exit " + std::to_string(r.exitCode) + ", signal " + std::to_string(r.signal) +
           "\nstdout:\n" + r.out + "\nstderr:\n" + r.err;
}

}  // namespace apptest

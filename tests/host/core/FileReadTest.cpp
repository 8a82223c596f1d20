/*
 * Tests readRegularFile, which reads a whole file into a byte vector only when it is a regular
 * file no larger than a byte cap, and otherwise returns false with an error starting "path: ".
 * Each test builds its inputs in a ScratchDir. The inputs are regular files at or under the cap,
 * and a FIFO, a folder, a device, a bound socket, a missing path and an oversized file, all of
 * which must be refused.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "FileRead.h"
#include "tests/host/ShadingSupport.h"

namespace {

using shadetest::ScratchDir;

TEST(FileRead, RegularFilesUpToTheCapAreRead) {
    ScratchDir dir;
    const struct {
        std::string bytes;
        std::uint64_t cap;
    } cases[] = {{"", 0}, {"abc", 3}, {std::string(3 << 20, 'x'), 3 << 20}};
    for (const auto& c : cases) {
        const std::string path = dir.file("in.bin");
        std::ofstream(path, std::ios::binary) << c.bytes;
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(readRegularFile(path, c.cap, bytes, error)) << error;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
    }
}

// Nothing but a regular file is read: a FIFO without a writer is refused at once rather than
// waited on, and no size of a folder or device is believed.
TEST(FileRead, AnythingElseIsRefusedAtOnceByName) {
    ScratchDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = dir.file("socket");
    // Binding a Unix socket to a path leaves a socket entry in the folder, which the open must
    // then fail on.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::string big = dir.file("big");
    // Five bytes against a cap of 4 in the cases below, so the size check alone refuses it.
    std::ofstream(big) << "12345";
    const struct {
        std::string path;
        std::uint64_t cap;
        std::string why;
    } cases[] = {
        {fifo, 1 << 20, "is a FIFO"},
        {dir.file(""), 1 << 20, "is a folder"},
        {"/dev/null", 1 << 20, "is a character device"},
        {socketPath, 1 << 20, "cannot open"},  // sockets cannot be opened as files at all
        {dir.file("missing"), 1 << 20, "cannot open: No such file or directory"},
        {big, 4, "byte 0: the file is 5 bytes, larger than the limit of 4 bytes"},
    };
    for (const auto& c : cases) {
        // The vector starts non-empty so the test can see that a refusal clears it.
        std::vector<std::uint8_t> bytes{1, 2, 3};
        std::string error;
        EXPECT_FALSE(readRegularFile(c.path, c.cap, bytes, error)) << c.path;
        // rfind at position 0 checks that the error begins with the path followed by ": ".
        EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_TRUE(bytes.empty());
    }
    ::close(sock);
}

}  // namespace

// The file is opened without blocking and checked on the opened descriptor, so what is
// checked is what is read: a path swapped for a FIFO between a check and the open cannot
// make the reader wait for a writer that never comes.
#include "FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Largest single read: the kernel may return less anyway.
constexpr std::size_t kReadBlock = std::size_t{1} << 20;

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "a special file";
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

bool readRegularFile(const std::string& path, std::uint64_t maxBytes,
                     std::vector<std::uint8_t>& bytes, std::string& error) {
    bytes.clear();
    auto failed = [&](const std::string& what) {
        bytes.clear();
        error = path + ": " + what;
        return false;
    };
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return failed(std::string("cannot open: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return failed(std::string("cannot read its status: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return failed(std::string("is ") + kindOf(st.st_mode) + ", not a file that can be read");
    const auto size = std::uint64_t(st.st_size);
    if (size > maxBytes)
        return failed("byte 0: the file is " + std::to_string(size) +
                      " bytes, larger than the limit of " + std::to_string(maxBytes) + " bytes");
    bytes.resize(std::size_t(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::read(fd.get(), bytes.data() + done, std::min(kReadBlock, bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(std::string("cannot read: ") + std::strerror(errno));
        if (n == 0)
            return failed("the file shrank while it was read (" + std::to_string(done) + " of " +
                          std::to_string(size) + " bytes)");
        done += std::size_t(n);
    }
    return true;
}

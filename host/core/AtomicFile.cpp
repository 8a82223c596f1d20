// Atomic replacement of a file on POSIX systems: a new file in the target's folder, write,
// fsync, rename, fsync of the folder (so the rename itself survives a power cut).
#include "AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Largest single write: the kernel may cut longer ones short anyway.
constexpr std::size_t kWriteBlock = std::size_t{1} << 20;
// Mode of a new file: readable by all, writable by its owner, as most programs create
// documents (the temporary file starts as 0600).
constexpr mode_t kNewFileMode = 0644;
// Symbolic links followed to the file replaced: the kernel's own limit for a path (Linux).
constexpr int kMaxLinkHops = 40;
// Names tried for a new file when earlier ones are taken (by leftovers of a process that had
// this process's id before).
constexpr int kMaxNameAttempts = 100;
// What marks the name of a new file as one of ours, after ".<name>".
constexpr std::string_view kTempMarker = ".tavro-tmp-";

std::atomic<unsigned> temporariesMade{0};

std::string systemError(int err) {
    return std::strerror(err);
}

fs::path folderOf(const fs::path& file) {
    const fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

std::string temporaryPrefix(const fs::path& target) {
    return "." + target.filename().string() + std::string(kTempMarker);
}

// The file `path` names once symbolic links are followed (itself when it is no link or does
// not exist yet). False, with the reason, for a loop of links.
bool resolveLinks(const std::string& path, fs::path& resolved, std::string& why) {
    fs::path p = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved = p;
            return true;
        }
        std::error_code ec;
        const fs::path link = fs::read_symlink(p, ec);
        if (ec) {
            why = "cannot read the symbolic link " + p.string() + ": " + ec.message();
            return false;
        }
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    why = "more than " + std::to_string(kMaxLinkHops) + " symbolic links in a row (a loop?)";
    return false;
}

// The mode the new file takes: the old file's, else the default. False, with the reason, when
// the file there must not be replaced.
bool checkReplaceable(const fs::path& target, mode_t& mode, std::string& why) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        mode = kNewFileMode;  // a new file (a bad folder is reported when it is created)
        return true;
    }
    if (S_ISDIR(st.st_mode)) {
        why = "it is a folder";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "it is not a regular file";
        return false;
    }
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0) {
        why = "the file is read-only";
        return false;
    }
    mode = st.st_mode & 07777;
    return true;
}

// The process id a temporary file's name gives, when the name is ours for `prefix`.
bool ownerOf(const std::string& name, const std::string& prefix, pid_t& pid) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    const char* p = name.data() + prefix.size();
    const char* end = name.data() + name.size();
    const auto [afterPid, ec] = std::from_chars(p, end, pid);
    if (ec != std::errc() || afterPid == p || afterPid == end || *afterPid != '-') return false;
    unsigned n = 0;
    const auto [afterN, ec2] = std::from_chars(afterPid + 1, end, n);
    return ec2 == std::errc() && afterN == end && afterN != afterPid + 1;
}

bool processIsGone(pid_t pid) {
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

void removeStaleBeside(const fs::path& target) {
    const std::string prefix = temporaryPrefix(target);
    std::error_code ec;
    fs::directory_iterator it(folderOf(target), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        pid_t pid = 0;
        if (ownerOf(it->path().filename().string(), prefix, pid) && pid != ::getpid() &&
            processIsGone(pid)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

// Creates a new, empty file for the bytes beside `target`; its descriptor, or -1 with errno.
int createTemporary(const fs::path& target, std::string& name) {
    const std::string prefix = temporaryPrefix(target);
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        name = (folderOf(target) /
                (prefix + std::to_string(::getpid()) + "-" + std::to_string(temporariesMade++)))
                   .string();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes, const FileWriteFaults& faults,
              int& err) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t n = std::min(kWriteBlock, bytes.size() - done);
        if (done >= faults.failAfterBytes) {
            err = ENOSPC;
            return false;
        }
        n = std::min(n, faults.failAfterBytes - done);
        const ssize_t w = ::write(fd, bytes.data() + done, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        done += std::size_t(w);
    }
    if (faults.failAfterBytes < bytes.size()) {
        err = ENOSPC;
        return false;
    }
    return true;
}

}  // namespace

void removeStaleTemporaries(const std::string& path) {
    fs::path target;
    std::string why;
    if (resolveLinks(path, target, why)) removeStaleBeside(target);
}

bool writeFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes,
                        std::string& error, const FileWriteFaults& faults) {
    fs::path target;
    std::string why;
    mode_t mode = kNewFileMode;
    if (!resolveLinks(path, target, why) || !checkReplaceable(target, mode, why)) {
        error = path + ": not saved: " + why + " (the file on disk is unchanged)";
        return false;
    }
    removeStaleBeside(target);

    const std::string folder = folderOf(target).string();
    std::string temp;
    const int fd = createTemporary(target, temp);
    if (fd < 0) {
        error = path + ": cannot create output file in " + folder + ": " + systemError(errno);
        return false;
    }

    bool fdOpen = true;
    auto abandon = [&](const std::string& step, int err) {
        if (fdOpen) ::close(fd);
        ::unlink(temp.c_str());
        error = path + ": not saved, " + step + " failed: " + systemError(err) +
                " (the file on disk is unchanged)";
        return false;
    };

    int err = 0;
    if (::fchmod(fd, mode) != 0) return abandon("setting the file mode", errno);
    if (!writeAll(fd, bytes, faults, err)) return abandon("writing", err);
    if (faults.failSync) return abandon("flushing to disk", EIO);
    if (::fsync(fd) != 0) return abandon("flushing to disk", errno);
    fdOpen = false;
    if (::close(fd) != 0) return abandon("closing", errno);
    if (faults.failRename) return abandon("renaming the new file over it", EIO);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return abandon("renaming the new file over it", errno);
    // The rename is durable once the folder's entry is on disk; the file is complete
    // either way, so a failure here is not reported as a failed save.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Replacing a file without ever leaving it damaged or missing: the new bytes go to a fresh
// file beside it, reach the disk, and only then take its name in one rename. Every file the
// host writes (scenes, images) goes through here.
//
// The fresh file is named ".<name>.tavro-tmp-<pid>-<n>" in the folder of the file replaced.
// A save killed before its rename leaves one behind; the next save or load of that file
// removes those whose process is gone.
//
// A symbolic link is followed: the file it points to is replaced and the link stays. A file
// that exists must be a regular file its user may write: one with no write permission at all
// is refused even for root, who may write anything but should not overwrite what its owner
// marked read-only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Test hooks: the write fails after this many bytes, or at one of the later steps, as a full
// disk or a failing device would make it.
struct FileWriteFaults {
    std::size_t failAfterBytes = SIZE_MAX;
    bool failSync = false;
    bool failRename = false;
};

// Writes `bytes` as the file `path`. On failure the file at `path` is untouched, the new file
// is removed, and `error` names the file and the reason (the system's words).
bool writeFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes,
                        std::string& error, const FileWriteFaults& faults = {});

// Removes the temporary files that killed saves of `path` left beside the file it names
// (following symbolic links). Files of processes still running are kept.
void removeStaleTemporaries(const std::string& path);

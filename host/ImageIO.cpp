/*
 * Reads and writes whole images for the host. Reading first checks that the path is a regular,
 * non-empty file within kMaxImageFileBytes. It then picks a decoder by the bytes' signature rather
 * than by the file's name, and names the formats it recognises but refuses. Writing picks the
 * encoder by the lowercased extension and checks the image's size and value count. It then writes
 * into a TempFile in the destination's folder, which only a successful commit renames over the
 * destination; every earlier return lets the TempFile's destructor delete it, so the old file
 * stays as it was.
 */
#include "ImageIO.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "ImageBmp.h"
#include "ImageDecode.h"
#include "ImageExr.h"
#include "ImageHdr.h"
#include "ImageJpeg.h"
#include "ImagePng.h"
#include "ImageTga.h"

namespace fs = std::filesystem;

namespace {

// Permissions of a written file (the temporary file starts private).
constexpr mode_t kOutputFileMode = 0644;

bool fail(std::string& error, const std::string& path, const std::string& what) {
    return imageFail(error, path, what);
}

// Formats recognised by their signature only to be refused by name.
const char* refusedFormat(std::span<const std::uint8_t> b) {
    // Tests for `magic` at offset `at`. The size test runs first, so the comparison never reads
    // past the end of b; WebP, for instance, needs at least 12 bytes, RIFF at 0 and WEBP at 8.
    auto starts = [&](std::string_view magic, std::size_t at = 0) {
        return b.size() >= at + magic.size() &&
               std::equal(magic.begin(), magic.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                          [](char m, std::uint8_t v) { return static_cast<std::uint8_t>(m) == v; });
    };
    // PNM means 'P', a digit from 1 to 7, then whitespace. The whitespace test keeps other data
    // that merely starts with P and a digit from being refused as PNM.
    if (b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '7' && std::isspace(b[2])) {
        return "PNM";
    }
    if (starts("8BPS")) return "Photoshop (PSD)";
    if (starts("GIF8")) return "GIF";
    if (starts("\x53\x80\xF6\x34")) return "Softimage PIC";
    // The TIFF signatures contain a NUL byte, so the views are built with an explicit length of 4;
    // a view made from the plain literal would stop at the NUL.
    if (starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4))) return "TIFF";
    if (starts("RIFF") && starts("WEBP", 8)) return "WebP";
    return nullptr;
}

std::string lowerExtension(const std::string& path) {
    // Lowercasing lets pic.PNG select the same encoder as pic.png. A path with no extension yields
    // an empty string, which writeImage reports as unsupported.
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext;
}

bool readFileBytes(const std::string& path, std::vector<unsigned char>& bytes, std::string& error) {
    std::error_code ec;
    // The error_code overloads report problems through ec instead of throwing. The exists call
    // only chooses between the two messages.
    if (!fs::is_regular_file(path, ec)) {
        return fail(error, path, fs::exists(path, ec) ? "not a regular file" : "file not found");
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return fail(error, path, "cannot read file size (" + ec.message() + ")");
    // An empty file is refused here, and an oversized one before bytes is resized, so no
    // allocation ever exceeds kMaxImageFileBytes.
    if (size == 0) return fail(error, path, "file is empty");
    if (size > kMaxImageFileBytes) {
        return fail(error, path,
                    "file too large (" + std::to_string(size) + " bytes, at most " +
                        std::to_string(kMaxImageFileBytes) + ")");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(error, path, std::string("cannot open file (") + std::strerror(errno) + ")");
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // A short count means the file shrank, or a read failed, after its size was taken; false is
    // returned and readImage then returns false too.
    if (in.gcount() != static_cast<std::streamsize>(size)) {
        return fail(error, path,
                    "cannot read file (" + std::to_string(in.gcount()) + " of " +
                        std::to_string(size) + " bytes read)");
    }
    return true;
}

// --- writing ---

// A temporary file beside the destination, removed again unless committed by rename.
class TempFile {
public:
    explicit TempFile(const std::string& destination) {
        const fs::path dest(destination);
        const fs::path dir = dest.has_parent_path() ? dest.parent_path() : fs::path(".");
        // The template sits beside the destination: out/pic.png gives out/.pic.png.tmp-XXXXXX, so
        // the later rename stays within one folder. mkstemp rewrites the Xs in name_ in place and
        // creates the file.
        name_ = (dir / ("." + dest.filename().string() + ".tmp-XXXXXX")).string();
        fd_ = ::mkstemp(name_.data());
        // Clearing name_ on failure makes ok() false and keeps the destructor from unlinking
        // anything.
        if (fd_ < 0) {
            openError_ = std::strerror(errno);
            name_.clear();
        } else {
            ::fchmod(fd_, kOutputFileMode);
        }
    }
    // Unless commit cleared name_, the unfinished file is deleted, so every early return in
    // writeImage removes it.
    ~TempFile() {
        closeFd();
        if (!name_.empty()) ::unlink(name_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool ok() const { return !name_.empty(); }
    const std::string& openError() const { return openError_; }
    const std::string& name() const { return name_; }

    bool writeAll(const std::vector<unsigned char>& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            // A zero-byte write counts as failure, so the loop cannot spin forever; EINTR is
            // retried.
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Flushes and closes; false with errno set when the data may not have reached the disk.
    bool closeFd() {
        // Returns true once already closed, so commit's call after the EXR branch has closed the
        // descriptor is harmless.
        if (fd_ < 0) return true;
        const bool synced = ::fsync(fd_) == 0;
        // errno from fsync is kept because close may overwrite it, so the reason reported is the
        // flush's.
        const int syncErrno = errno;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (!synced) errno = syncErrno;
        return synced && closed;
    }
    // Moves the finished file into place; returns the system's reason on failure.
    bool commit(const std::string& destination, std::string& reason) {
        // Closing first completes the flush before the name changes. On either failure, errno
        // comes from the step that failed.
        if (!closeFd() || std::rename(name_.c_str(), destination.c_str()) != 0) {
            reason = std::strerror(errno);
            return false;
        }
        // Clearing the name tells the destructor that the file now belongs to the destination.
        name_.clear();
        return true;
    }

private:
    std::string name_;
    std::string openError_;
    int fd_ = -1;
};

bool writeExrFile(const std::string& name, const Image& image, std::string& reason) {
    try {
        Imf::Header header(image.width, image.height);
        header.compression() = Imf::ZIP_COMPRESSION;
        static constexpr const char* kChannels[4] = {"R", "G", "B", "A"};
        Imf::FrameBuffer frame;
        for (int c = 0; c < 4; ++c) {
            header.channels().insert(kChannels[c], Imf::Channel(Imf::FLOAT));
            // The slices read the interleaved RGBA buffer. Channel c starts at rgba[c], the next
            // pixel is 16 bytes on and the next row 16 × width bytes on, e.g. 1600 bytes for width
            // 100. Slice takes a non-const pointer, hence the const_cast.
            frame.insert(
                kChannels[c],
                Imf::Slice(Imf::FLOAT,
                           const_cast<char*>(reinterpret_cast<const char*>(&image.rgba[c])),
                           4 * sizeof(float), 4 * sizeof(float) * image.width));
        }
        Imf::OutputFile file(name.c_str(), header);
        file.setFrameBuffer(frame);
        file.writePixels(image.height);
        return true;
    } catch (const std::exception& e) {
        reason = e.what();
        return false;
    }
}

}  // namespace

bool readImageBytes(const std::string& path, std::span<const std::uint8_t> bytes, Image& image,
                    std::string& error, ImageValues values) {
    if (bytes.empty()) return fail(error, path, "file is empty");
    const ImageInput in{path, bytes, values};
    // The decoder is chosen by signature, not by extension, so a misnamed file still loads.
    if (isPng(bytes)) return readPng(in, image, error);
    if (isJpeg(bytes)) return readJpeg(in, image, error);
    if (isExr(bytes)) return readExr(in, image, error);
    if (isHdr(bytes)) return readHdr(in, image, error);
    if (isBmp(bytes)) return readBmp(in, image, error);
    // Refused formats are named before TGA is tried, because TGA has no signature and is
    // recognised by its header alone; a file with a known refused signature therefore gets the
    // refusal message.
    if (const char* name = refusedFormat(bytes)) {
        return fail(error, path,
                    std::string(name) +
                        " images are not supported (PNG, JPEG, TGA, BMP, Radiance HDR and "
                        "OpenEXR are)");
    }
    if (isTga(bytes)) return readTga(in, image, error);
    return fail(error, path,
                "not a readable image (no PNG, JPEG, BMP, Radiance HDR or OpenEXR signature, "
                "nor a TGA header)");
}

bool readImage(const std::string& path, Image& image, std::string& error, ImageValues values) {
    std::vector<unsigned char> bytes;
    if (!readFileBytes(path, bytes, error)) return false;
    return readImageBytes(path, bytes, image, error, values);
}

bool writeImage(const std::string& path, const Image& image, std::string& error) {
    const std::string ext = lowerExtension(path);
    // The extension is checked before anything is created, so an unsupported name leaves the
    // folder untouched.
    if (ext != ".png" && ext != ".hdr" && ext != ".exr") {
        return fail(error, path,
                    "unsupported output format \"" + ext + "\" (use .png, .hdr or .exr)");
    }
    if (!checkImageSize(image.width, image.height, path, error)) return false;
    // Four floats per pixel: width 2 and height 3 need 24 values. The cast widens before
    // multiplying, so width × height is not computed in int.
    if (image.rgba.size() != 4 * static_cast<std::size_t>(image.width) * image.height) {
        return fail(error, path, "image holds the wrong number of pixel values");
    }

    TempFile temp(path);
    if (!temp.ok())
        return fail(error, path, "cannot create output file (" + temp.openError() + ")");
    if (ext == ".exr") {
        // OpenEXR opens the temporary file by name, so this descriptor is closed first; commit's
        // own closeFd then does nothing.
        temp.closeFd();
        std::string reason;
        if (!writeExrFile(temp.name(), image, reason)) {
            return fail(error, path, "cannot write OpenEXR image (" + reason + ")");
        }
    } else {
        std::vector<unsigned char> bytes;
        std::string reason;
        if (ext == ".png") {
            if (!encodePng(image, bytes, reason)) {
                return fail(error, path, "cannot encode PNG image (" + reason + ")");
            }
        } else {
            // HDR encoding returns the bytes directly and has no failure path here.
            bytes = encodeHdr(image);
        }
        if (!temp.writeAll(bytes)) {
            return fail(error, path,
                        std::string("cannot write file (") + std::strerror(errno) + ")");
        }
    }
    std::string reason;
    // Only here does the destination change; any return before this point leaves it as it was.
    if (!temp.commit(path, reason))
        return fail(error, path, "cannot replace file (" + reason + ")");
    return true;
}

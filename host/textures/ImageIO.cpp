/*
 * Reads image files into float RGBA and writes them back out. For reading, the decoder is chosen
 * by the file's leading bytes, tried in a fixed order: PNG, JPEG, OpenEXR, Radiance HDR, BMP.
 * Signatures of formats that are not supported are then turned into a message naming the format.
 * TGA is tried last, through its header check. For writing, the encoder is chosen by the
 * lower-cased extension. The image's size and value count are checked before encoding, and every
 * written file goes through writeFileReplacing.
 */
#include "ImageIO.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "AtomicFile.h"
#include "FileRead.h"
#include "ImageBmp.h"
#include "ImageDecode.h"
#include "ImageExr.h"
#include "ImageHdr.h"
#include "ImageJpeg.h"
#include "ImagePng.h"
#include "ImageTga.h"

namespace fs = std::filesystem;

namespace {

bool fail(std::string& error, const std::string& path, const std::string& what) {
    return imageFail(error, path, what);
}

// Formats recognised by their signature only to be refused by name.
const char* refusedFormat(std::span<const std::uint8_t> b) {
    // True when the bytes at offset `at` equal `magic`; the size check comes first, so a short
    // file never reads past its end.
    auto starts = [&](std::string_view magic, std::size_t at = 0) {
        return b.size() >= at + magic.size() &&
               std::equal(magic.begin(), magic.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                          [](char m, std::uint8_t v) { return static_cast<std::uint8_t>(m) == v; });
    };
    // A PNM file is "P" plus a digit 1 to 7 plus whitespace, so a file that merely starts with "P"
    // is not caught.
    if (b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '7' && std::isspace(b[2])) {
        return "PNM";
    }
    if (starts("8BPS")) return "Photoshop (PSD)";
    if (starts("GIF8")) return "GIF";
    if (starts("\x53\x80\xF6\x34")) return "Softimage PIC";
    // These literals hold a NUL, so each view gets an explicit length of 4; without it the view
    // would stop at the NUL.
    if (starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4))) return "TIFF";
    // WebP is a RIFF container whose form type sits at offset 8, after the 4-byte chunk size.
    if (starts("RIFF") && starts("WEBP", 8)) return "WebP";
    return nullptr;
}

// Gives an empty string when the name has no extension, which then matches no writable format.
std::string lowerExtension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

bool readImageBytes(const std::string& path, std::span<const std::uint8_t> bytes, Image& image,
                    std::string& error, ImageValues values) {
    // An empty buffer is refused before any signature test sees it.
    if (bytes.empty()) return fail(error, path, "file is empty");
    const ImageInput in{path, bytes, values};
    if (isPng(bytes)) return readPng(in, image, error);
    if (isJpeg(bytes)) return readJpeg(in, image, error);
    if (isExr(bytes)) return readExr(in, image, error);
    if (isHdr(bytes)) return readHdr(in, image, error);
    if (isBmp(bytes)) return readBmp(in, image, error);
    // Checked before TGA, so a file with one of these signatures is refused by name instead of
    // being tried as TGA.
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
    std::vector<std::uint8_t> bytes;
    // The file is refused before reading when it is larger than kMaxImageFileBytes.
    if (!readRegularFile(path, kMaxImageFileBytes, bytes, error)) return false;
    return readImageBytes(path, bytes, image, error, values);
}

bool isWritableImageName(const std::string& path) {
    const std::string ext = lowerExtension(path);
    return ext == ".png" || ext == ".hdr" || ext == ".exr";
}

bool writeImage(const std::string& path, const Image& image, std::string& error) {
    const std::string ext = lowerExtension(path);
    if (!isWritableImageName(path)) {
        return fail(
            error, path,
            "unsupported output format \"" + ext + "\" (use " + kWritableImageExtensions + ")");
    }
    if (!checkImageSize(image.width, image.height, path, error)) return false;
    // The product is taken in size_t after checkImageSize has bounded both sides; with 2 x 3
    // pixels this needs exactly 24 floats.
    if (image.rgba.size() != 4 * static_cast<std::size_t>(image.width) * image.height) {
        return fail(error, path, "image holds the wrong number of pixel values");
    }

    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (ext == ".exr") {
        if (!encodeExr(image, bytes, reason))
            return fail(error, path, "cannot write OpenEXR image (" + reason + ")");
    } else if (ext == ".png") {
        if (!encodePng(image, bytes, reason))
            return fail(error, path, "cannot encode PNG image (" + reason + ")");
    } else {
        // Only ".hdr" reaches this branch, since isWritableImageName passed. The HDR encoder has
        // no failure result.
        bytes = encodeHdr(image);
    }
    // The replacing write names the file and the reason itself.
    return writeFileReplacing(path, bytes, error);
}

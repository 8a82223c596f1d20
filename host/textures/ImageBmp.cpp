/*
 * Decodes uncompressed BMP files held in memory into a float RGBA Image. readBmp reads the 14-byte
 * file header and the info header after it, and refuses unknown header sizes, compressions and
 * depths. It then gathers either channel masks (16- and 32-bit pixels) or a palette (1- to 8-bit
 * pixels), and checks that the pixel rows fit in the file. The Image is allocated only after all
 * these checks; each pixel is then unpacked through Mask::get, the palette or the 24-bit path, and
 * converted by decode8. isBmp only tests the two-byte signature.
 */
#include "ImageBmp.h"

#include <bit>

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;  // OS/2 and Windows 2: 16-bit sizes
constexpr std::uint32_t kInfoHeaderBytes = 40;  // Windows 3 and the later extensions of it
// Larger headers (52, 56, 108, 124 bytes) add masks, colour spaces and profiles; beyond
// this none is defined.
constexpr std::uint32_t kMaxHeaderBytes = 124;

enum Compression : std::uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kJpeg = 4,
    kPng = 5,
    kAlphaBitFields = 6,
};

// One channel's bits within a 16- or 32-bit pixel.
struct Mask {
    // The channel's bits in place within the pixel; 0 when the channel is absent.
    std::uint32_t mask = 0;
    // Index of the mask's lowest set bit.
    int shift = 0;
    // Largest value of the shifted field, e.g. 31 for 0x7C00; 0 marks an absent channel.
    std::uint32_t max = 0;

    // Reports whether a mask is usable. An empty mask gives an absent channel and succeeds; bits
    // above the pixel width or a gap in the run fail. 0x7C00 at 16 bits gives shift 10 and max 31.
    // 0x0500 shifts to 0b101, and 5 & 6 is 4, so it is refused.
    static bool make(std::uint32_t m, int bpp, Mask& out) {
        out = {};
        if (m == 0) return true;
        // The bpp < 32 test avoids shifting a 32-bit value by 32, which is undefined.
        if (bpp < 32 && (m >> bpp) != 0) return false;
        out.mask = m;
        out.shift = std::countr_zero(m);
        const std::uint32_t bits = m >> out.shift;
        if ((bits & (bits + 1)) != 0) return false;  // not contiguous
        out.max = bits;
        return true;
    }
    // The channel as 8 bits; `absent` when the mask is empty.
    std::uint8_t get(std::uint32_t px, std::uint8_t absent) const {
        if (max == 0) return absent;
        // Scales the field from 0..max to 0..255, rounding to nearest. A 6-bit green of 32 gives
        // (32·255 + 31) / 63 = 130, and 63 gives 255. The 64-bit product keeps 32-bit fields from
        // overflowing.
        return static_cast<std::uint8_t>(
            (static_cast<std::uint64_t>((px & mask) >> shift) * 255 + max / 2) / max);
    }
};

// Names the refused compressions for the error message; any other value is shown by its number.
std::string compressionName(std::uint32_t c) {
    switch (c) {
        case kRle8:
            return "RLE8";
        case kRle4:
            return "RLE4";
        case kJpeg:
            return "embedded JPEG";
        case kPng:
            return "embedded PNG";
        default:
            return "type " + std::to_string(c);
    }
}

}  // namespace

bool isBmp(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

bool readBmp(const ImageInput& in, Image& image, std::string& error) {
    const auto& b = in.bytes;
    auto fail = [&](std::uint64_t at, const std::string& what) {
        return imageFailAt(error, in.path, at, "BMP " + what);
    };
    // The file header plus the 4-byte size field that opens the info header.
    if (b.size() < kFileHeaderBytes + 4) return fail(b.size(), "header ends early");
    // Offset of the pixel data from the start of the file, stored at byte 10 of the file header.
    const std::uint64_t dataAt = le32(&b[10]);
    const std::uint32_t headerBytes = le32(&b[kFileHeaderBytes]);
    if (headerBytes != kCoreHeaderBytes &&
        (headerBytes < kInfoHeaderBytes || headerBytes > kMaxHeaderBytes)) {
        return fail(kFileHeaderBytes, "header size " + std::to_string(headerBytes) + " unknown");
    }
    // The whole declared header must be in the file before any of its fields is read.
    if (b.size() < kFileHeaderBytes + headerBytes) return fail(b.size(), "header ends early");
    const std::uint8_t* p = &b[kFileHeaderBytes];
    const bool core = headerBytes == kCoreHeaderBytes;
    // Core headers hold unsigned 16-bit sizes; the others hold signed 32-bit ones, widened to 64
    // bits so that negating the height cannot overflow.
    const std::int64_t w =
        core ? std::int64_t{le16(p + 4)} : std::int64_t{static_cast<std::int32_t>(le32(p + 4))};
    std::int64_t h =
        core ? std::int64_t{le16(p + 6)} : std::int64_t{static_cast<std::int32_t>(le32(p + 8))};
    const int bpp = static_cast<int>(core ? le16(p + 10) : le16(p + 14));
    const std::uint32_t compression = core ? kRgb : le32(p + 16);
    // A negative height marks rows stored top row first; its magnitude is the height.
    const bool topDown = h < 0;
    if (topDown) h = -h;
    if (!checkImageSize(w, h, in.path, error)) return false;

    if (compression != kRgb && compression != kBitFields && compression != kAlphaBitFields) {
        return fail(kFileHeaderBytes + 16, "compression " + compressionName(compression) +
                                               " is not supported (uncompressed BMP is)");
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        return fail(kFileHeaderBytes + 14, std::to_string(bpp) + "-bit pixels are not supported");
    }
    const bool paletted = bpp <= 8;
    // Masks only apply to 16- or 32-bit pixels, so a masked compression with any other depth is
    // refused.
    if (compression != kRgb && bpp != 16 && bpp != 32) {
        return fail(kFileHeaderBytes + 16,
                    "channel masks with " + std::to_string(bpp) + "-bit pixels");
    }

    // Masks: in the header from 52 bytes on, else right after a 40-byte header.
    std::uint64_t afterHeader = kFileHeaderBytes + headerBytes;
    Mask r, g, bl, a;
    bool alphaFromData = false;  // 32-bit files without masks may or may not use the 4th byte
    // Without stated masks, 16-bit pixels are 5-5-5 and 32-bit pixels are 8-8-8 with the top byte
    // as alpha. The 32-bit case is marked so that an all-zero alpha can be undone at the end.
    if (compression == kRgb) {
        const std::uint32_t defaults[2][4] = {{0x7C00, 0x03E0, 0x001F, 0},
                                              {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}};
        if (bpp == 16 || bpp == 32) {
            // defaults[bpp == 32] selects row 1 for 32-bit pixels and row 0 for 16-bit ones. The
            // empty alpha mask of row 0 leaves 16-bit pixels opaque.
            const auto& d = defaults[bpp == 32];
            Mask::make(d[0], bpp, r), Mask::make(d[1], bpp, g), Mask::make(d[2], bpp, bl);
            Mask::make(d[3], bpp, a);
            alphaFromData = bpp == 32;
        }
    } else {
        // After a 40-byte header the masks follow it, and afterHeader moves past them. In larger
        // headers they are read at byte 54, just past the 40-byte part.
        const std::uint64_t masksAt =
            headerBytes == kInfoHeaderBytes ? afterHeader : kFileHeaderBytes + 40;
        // Four masks are read when the compression names alpha or the header is at least 56 bytes;
        // otherwise three, and the alpha mask stays empty.
        const int count = compression == kAlphaBitFields || headerBytes >= 56 ? 4 : 3;
        if (b.size() < masksAt + 4u * count) return fail(b.size(), "channel masks end early");
        if (headerBytes == kInfoHeaderBytes) afterHeader += 4u * count;
        Mask* masks[4] = {&r, &g, &bl, &a};
        // All four masks are set, so a channel beyond count becomes absent through an empty mask.
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t m = i < count ? le32(&b[masksAt + 4u * i]) : 0;
            if (!Mask::make(m, bpp, *masks[i])) {
                return fail(masksAt + 4u * i, "channel mask is not one run of bits");
            }
        }
    }

    std::vector<std::uint8_t> palette;  // 8-bit BGRA entries
    if (paletted) {
        // A stated count of 0, and every core header, means the full 2^bpp entries, e.g. 256 for
        // 8-bit pixels.
        const std::uint32_t stated = core ? 0 : le32(p + 32);
        const std::uint32_t entries = stated ? stated : 1u << bpp;
        if (entries > (1u << bpp)) {
            return fail(kFileHeaderBytes + 32, "palette of " + std::to_string(entries) +
                                                   " colours for " + std::to_string(bpp) +
                                                   "-bit pixels");
        }
        // Core palettes hold 3-byte BGR entries and the others 4-byte BGR plus an unused byte.
        // Both are stored here in RGBA order with alpha 255.
        const std::uint32_t entryBytes = core ? 3 : 4;
        if (b.size() < afterHeader + std::uint64_t{entries} * entryBytes) {
            return fail(b.size(), "palette ends early");
        }
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::uint8_t* e = &b[afterHeader + std::uint64_t{i} * entryBytes];
            palette.insert(palette.end(), {e[2], e[1], e[0], 255});
        }
    }

    // Rows are padded to a multiple of 4 bytes, but the last row need not be. For w = 3 at 24 bits
    // the stride is (72 + 31) / 32 · 4 = 12 and the last row needs (72 + 7) / 8 = 9 bytes, so h
    // rows need 12·(h − 1) + 9.
    const std::uint64_t stride = (static_cast<std::uint64_t>(w) * bpp + 31) / 32 * 4;
    const std::uint64_t lastRow = (static_cast<std::uint64_t>(w) * bpp + 7) / 8;
    // The pixel data must start after the header and any masks that follow it, and within the
    // file.
    if (dataAt < afterHeader || dataAt > b.size()) {
        return fail(10, "pixel data offset " + std::to_string(dataAt) + " outside the file");
    }
    if (!checkImageFits(in, dataAt, stride * static_cast<std::uint64_t>(h - 1) + lastRow, w, h,
                        "BMP", error)) {
        return false;
    }

    Image decoded(static_cast<int>(w), static_cast<int>(h));
    const bool srgb = in.values == ImageValues::Color;
    bool anyAlpha = false;
    for (std::int64_t row = 0; row < h; ++row) {
        const std::uint64_t rowAt = dataAt + stride * static_cast<std::uint64_t>(row);
        const std::uint8_t* src = &b[rowAt];
        // Rows run bottom-up unless topDown, so file row 0 lands in image row h − 1.
        const std::int64_t y = topDown ? row : h - 1 - row;
        float* out = &decoded.rgba[4 * static_cast<std::size_t>(y * w)];
        for (std::int64_t x = 0; x < w; ++x) {
            std::uint8_t rgba[4];
            if (paletted) {
                const std::uint64_t bit = static_cast<std::uint64_t>(x) * bpp;
                // Packed pixels are read most significant bits first. At 4 bits, x = 0 shifts by 4
                // (the high nibble) and x = 1 by 0; at 1 bit, x = 3 shifts by 4.
                const std::uint32_t index =
                    (src[bit / 8] >> (8 - bpp - static_cast<int>(bit % 8))) & ((1u << bpp) - 1);
                // A palette with fewer than 2^bpp entries leaves some indices unmapped; such a
                // pixel fails the whole read.
                if (4u * index >= palette.size()) {
                    return fail(rowAt + bit / 8,
                                "colour index " + std::to_string(index) + " outside the palette");
                }
                std::copy_n(&palette[4u * index], 4, rgba);
            } else if (bpp == 24) {
                const std::uint8_t* s = src + 3 * x;
                rgba[0] = s[2], rgba[1] = s[1], rgba[2] = s[0], rgba[3] = 255;
            } else {
                // 16- and 32-bit pixels are read little-endian and split by the masks; an absent
                // colour channel reads 0 and an absent alpha 255.
                const std::uint32_t px = bpp == 16 ? le16(src + 2 * x) : le32(src + 4 * x);
                rgba[0] = r.get(px, 0), rgba[1] = g.get(px, 0), rgba[2] = bl.get(px, 0);
                rgba[3] = a.get(px, 255);
                // Tracks whether any alpha is non-zero, for the opaque fallback after the loop.
                anyAlpha = anyAlpha || rgba[3] != 0;
            }
            // Colour channels are decoded from sRGB only when the input holds colour; alpha is
            // always scaled linearly.
            for (int c = 0; c < 4; ++c) out[4 * x + c] = decode8(rgba[c], srgb && c < 3);
        }
    }
    // Many writers leave the unused fourth byte 0: a wholly transparent image means opaque.
    if (alphaFromData && !anyAlpha) {
        // Alpha is the fourth float of each pixel, so the walk starts at index 3.
        for (std::size_t i = 3; i < decoded.rgba.size(); i += 4) decoded.rgba[i] = 1.0f;
    }
    image = std::move(decoded);
    return true;
}

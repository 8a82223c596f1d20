/*
 * Reads and writes Radiance RGBE images. readHdr walks the text header with Cursor::line and
 * refuses any pixel format but 32-bit_rle_rgbe. It parses the resolution line and checks the
 * declared size against the caps and the bytes left. It then decodes each scanline from new-style
 * run-length form or as flat 4-byte pixels, converting each through storePixel. encodeHdr does the
 * reverse through encodeRgbe and encodeComponent, run-length encoding every scanline whose width
 * allows it. Cursor::take does no bounds check, so each caller tests remaining() first.
 */
#include "ImageHdr.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// Longest header read: real headers hold a few short lines; this leaves room for long
// comments and stops a file of text from being scanned to its end line by line.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
// Widths a run-length scanline can have: its four-byte start stores the width in 15 bits,
// and narrower scanlines would gain nothing from runs.
constexpr std::int64_t kMinRleWidth = 8;
constexpr std::int64_t kMaxRleWidth = 0x7fff;
// Longest run a count byte can state (128 + length), and longest literal stretch (length).
constexpr std::int64_t kMaxRun = 127;
// A count byte above 128 is a run of count − 128 copies of one byte; a count from 1 to 128 is that
// many literal bytes.
constexpr std::int64_t kMaxLiteral = 128;
// The exponent bias of RGBE plus the 8 bits of mantissa.
constexpr int kExponentOffset = 128 + 8;

class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t at() const { return at_; }
    std::size_t remaining() const { return bytes_.size() - at_; }
    const std::uint8_t* take(std::size_t n) {
        const std::uint8_t* p = bytes_.data() + at_;
        at_ += n;
        return p;
    }
    // The next line without its '\n'; false when none ends within the header limit.
    bool line(std::string_view& out) {
        // The limit is an absolute offset, so every header line, the resolution line included,
        // must end within the first kMaxHeaderBytes bytes of the file.
        const std::size_t limit = std::min(bytes_.size(), kMaxHeaderBytes);
        const auto* begin = bytes_.data() + at_;
        const void* nl = at_ < limit ? std::memchr(begin, '\n', limit - at_) : nullptr;
        if (!nl) return false;
        const auto len = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nl) - begin);
        out = {reinterpret_cast<const char*>(begin), len};
        // Skips the '\n' as well, leaving the cursor at the next line.
        at_ += len + 1;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Parses "-Y <height> +X <width>" exactly.
bool parseLayout(std::string_view line, std::int64_t& w, std::int64_t& h) {
    // Each step needs the exact prefix followed by a decimal number. from_chars accepts a leading
    // '-', so negative sizes pass here and are refused by checkImageSize.
    auto number = [&](std::string_view prefix, std::int64_t& v) {
        if (line.substr(0, prefix.size()) != prefix) return false;
        line.remove_prefix(prefix.size());
        const auto r = std::from_chars(line.data(), line.data() + line.size(), v);
        if (r.ec != std::errc() || r.ptr == line.data()) return false;
        line.remove_prefix(static_cast<std::size_t>(r.ptr - line.data()));
        return true;
    };
    // Only the top-to-bottom, left-to-right layout is accepted, and nothing may follow the width,
    // so a trailing '\r' fails the line. "-Y 512 +X 768" gives h = 512, w = 768.
    return number("-Y ", h) && number(" +X ", w) && line.empty();
}

void storePixel(const std::uint8_t* rgbe, float* out) {
    // An exponent byte of 0 means black, whatever the mantissas.
    if (rgbe[3] == 0) {
        out[0] = out[1] = out[2] = 0.0f;
    } else {
        // Each value is mantissa · 2^(e − 136): (128, 64, 0, 129) scales by 2^−7 to 1.0, 0.5 and
        // 0.
        const float scale = std::ldexp(1.0f, rgbe[3] - kExponentOffset);
        for (int c = 0; c < 3; ++c) out[c] = static_cast<float>(rgbe[c]) * scale;
    }
    // RGBE holds no alpha, so pixels are opaque.
    out[3] = 1.0f;
}

bool isRleWidth(std::int64_t w) {
    return w >= kMinRleWidth && w <= kMaxRleWidth;
}

// The fewest bytes a scanline of `w` pixels can take: flat, or runs of the longest length.
std::uint64_t leastScanlineBytes(std::int64_t w) {
    // For w = 1000, flat takes 4000 bytes. Runs of 127 need (1000 + 126) / 127 = 8 per component
    // at 2 bytes each, so 4 + 4·2·8 = 68; the smaller is the least a scanline can take. Widths
    // outside the run-length range are always flat.
    const auto flat = static_cast<std::uint64_t>(4 * w);
    if (!isRleWidth(w)) return flat;
    const auto runs = static_cast<std::uint64_t>((w + kMaxRun - 1) / kMaxRun);
    return std::min(flat, 4 + 4 * 2 * runs);
}

// Reads one run-length scanline's four components into `rgbe` (4 bytes per pixel).
bool readRleScanline(const ImageInput& in, Cursor& cur, std::int64_t w, std::uint8_t* rgbe,
                     std::string& error) {
    // The scanline stores its four components one after another, each covering all w pixels;
    // component c is scattered to byte c of each 4-byte pixel.
    for (int c = 0; c < 4; ++c) {
        std::int64_t x = 0;
        while (x < w) {
            if (cur.remaining() < 1) {
                return imageFailAt(error, in.path, cur.at(), "Radiance scanline ends early");
            }
            const std::size_t countAt = cur.at();
            const std::int64_t count = *cur.take(1);
            const bool run = count > kMaxLiteral;
            const std::int64_t n = run ? count - kMaxLiteral : count;
            // A count of 0, or a stretch longer than the pixels left in this component, is
            // refused, so x never passes w.
            if (n == 0 || n > w - x) {
                return imageFailAt(error, in.path, countAt,
                                   "Radiance run of " + std::to_string(n) + " with " +
                                       std::to_string(w - x) + " pixels left in the scanline");
            }
            // A run is followed by one value byte, a literal by n bytes.
            const std::size_t need = run ? 1 : static_cast<std::size_t>(n);
            if (cur.remaining() < need) {
                return imageFailAt(error, in.path, cur.at(), "Radiance scanline ends early");
            }
            const std::uint8_t* src = cur.take(need);
            for (std::int64_t i = 0; i < n; ++i, ++x) rgbe[4 * x + c] = src[run ? 0 : i];
        }
    }
    return true;
}

// --- writing ---

void encodeRgbe(const float* rgb, std::uint8_t* out) {
    float v[3];
    // Negative values and NaN (for which > 0 is false) become 0.
    for (int c = 0; c < 3; ++c) v[c] = rgb[c] > 0.0f ? std::fmin(rgb[c], FLT_MAX) : 0.0f;
    const float largest = std::max({v[0], v[1], v[2]});
    // Below this the shared exponent would leave the 8-bit range: the pixel is black.
    constexpr float kSmallest = 1e-32f;
    if (largest < kSmallest) {
        std::memset(out, 0, 4);
        return;
    }
    int exponent = 0;
    // frexp splits largest into m · 2^e with m in [0.5, 1), so scale is 256 / 2^e and the largest
    // component lands in [128, 256). For largest 1.0: m = 0.5, e = 1 and scale 128, giving
    // mantissa 128 and exponent byte 129, which storePixel turns back into 1.0.
    const float scale = std::frexp(largest, &exponent) * 256.0f / largest;
    // The cast truncates, so each component loses less than one step of 2^(e − 8).
    for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(v[c] * scale);
    out[3] = static_cast<std::uint8_t>(exponent + 128);
}

// Appends one component of a scanline as runs (three or more equal bytes) and literals.
void encodeComponent(const std::uint8_t* values, std::int64_t w, std::vector<std::uint8_t>& out) {
    constexpr std::int64_t kMinRun = 3;  // shorter runs cost as much as literals
    // Counts equal bytes from i, reading every fourth byte because the values interleave four
    // components, up to the 127 a run can state.
    auto runAt = [&](std::int64_t i) {
        std::int64_t n = 1;
        while (i + n < w && n < kMaxRun && values[4 * (i + n)] == values[4 * i]) ++n;
        return n;
    };
    std::int64_t i = 0;
    while (i < w) {
        const std::int64_t run = runAt(i);
        // For 5, 5, 5, 5, 7, 8 this writes [132, 5] for the run of four, then [2, 7, 8] for the
        // literal.
        if (run >= kMinRun) {
            out.push_back(static_cast<std::uint8_t>(kMaxLiteral + run));
            out.push_back(values[4 * i]);
            i += run;
            continue;
        }
        std::int64_t end = i + 1;
        while (end < w && end - i < kMaxLiteral && runAt(end) < kMinRun) ++end;
        out.push_back(static_cast<std::uint8_t>(end - i));
        for (std::int64_t k = i; k < end; ++k) out.push_back(values[4 * k]);
        i = end;
    }
}

}  // namespace

// Radiance files start with "#?".
bool isHdr(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == '#' && bytes[1] == '?';
}

bool readHdr(const ImageInput& in, Image& image, std::string& error) {
    Cursor cur(in.bytes);
    std::string_view line;
    // The first line, the signature line, is read and otherwise ignored.
    if (!cur.line(line)) {
        return imageFailAt(error, in.path, 0, "Radiance header has no end of line");
    }
    for (;;) {
        const std::size_t lineAt = cur.at();
        if (!cur.line(line)) {
            return imageFailAt(error, in.path, lineAt,
                               "Radiance header does not end (no empty line within " +
                                   std::to_string(kMaxHeaderBytes) + " bytes)");
        }
        // An empty line ends the header; lines other than FORMAT= are skipped.
        if (line.empty()) break;
        constexpr std::string_view kFormat = "FORMAT=";
        if (line.substr(0, kFormat.size()) == kFormat &&
            line.substr(kFormat.size()) != "32-bit_rle_rgbe") {
            return imageFailAt(error, in.path, lineAt,
                               "Radiance pixel format \"" +
                                   std::string(line.substr(kFormat.size())) +
                                   "\" is not supported (32-bit_rle_rgbe is)");
        }
    }
    const std::size_t layoutAt = cur.at();
    std::int64_t w = 0, h = 0;
    if (!cur.line(line) || !parseLayout(line, w, h)) {
        return imageFailAt(error, in.path, layoutAt,
                           "Radiance resolution line is not \"-Y <height> +X <width>\"");
    }
    if (!checkImageSize(w, h, in.path, error)) return false;
    // Before allocation, the rest of the file must hold h scanlines at their smallest possible
    // size.
    if (!checkImageFits(in, cur.at(), static_cast<std::uint64_t>(h) * leastScanlineBytes(w), w, h,
                        "Radiance", error)) {
        return false;
    }

    Image decoded(static_cast<int>(w), static_cast<int>(h));
    std::vector<std::uint8_t> rgbe(4 * static_cast<std::size_t>(w));
    for (std::int64_t y = 0; y < h; ++y) {
        const std::size_t rowAt = cur.at();
        const std::uint8_t* flat = nullptr;
        // A run-length scanline starts with 2, 2 and a width whose high byte is below 128.
        // Anything else, or a width outside the run-length range, is read as flat pixels. The
        // remaining() test guards the three peeked bytes.
        if (isRleWidth(w) && cur.remaining() >= 4 && in.bytes[rowAt] == 2 &&
            in.bytes[rowAt + 1] == 2 && in.bytes[rowAt + 2] < 128) {
            // The width is the big-endian 16-bit value in the last two start bytes, and it must
            // equal the image width.
            const std::int64_t stated = be16(cur.take(4) + 2);
            if (stated != w) {
                return imageFailAt(error, in.path, rowAt,
                                   "Radiance scanline of " + std::to_string(stated) +
                                       " pixels in an image " + std::to_string(w) + " wide");
            }
            if (!readRleScanline(in, cur, w, rgbe.data(), error)) return false;
            flat = rgbe.data();
        } else {
            const auto need = 4 * static_cast<std::size_t>(w);
            if (cur.remaining() < need) {
                return imageFailAt(error, in.path, rowAt, "Radiance scanline ends early");
            }
            flat = cur.take(need);
        }
        // Scanlines are stored top row first, matching the -Y layout.
        float* out = &decoded.rgba[4 * static_cast<std::size_t>(y * w)];
        for (std::int64_t x = 0; x < w; ++x) storePixel(flat + 4 * x, out + 4 * x);
    }
    image = std::move(decoded);
    return true;
}

std::vector<std::uint8_t> encodeHdr(const Image& image) {
    const std::string header = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " +
                               std::to_string(image.height) + " +X " + std::to_string(image.width) +
                               "\n";
    std::vector<std::uint8_t> out(header.begin(), header.end());
    const std::int64_t w = image.width;
    std::vector<std::uint8_t> rgbe(4 * static_cast<std::size_t>(w));
    for (std::int64_t y = 0; y < image.height; ++y) {
        const float* row = &image.rgba[4 * static_cast<std::size_t>(y * w)];
        // Only the first three floats of each pixel are encoded; alpha is not written.
        for (std::int64_t x = 0; x < w; ++x) encodeRgbe(row + 4 * x, &rgbe[4 * x]);
        // Widths outside 8 to 32767 are written flat, as readHdr reads them.
        if (!isRleWidth(w)) {
            out.insert(out.end(), rgbe.begin(), rgbe.end());
            continue;
        }
        // The scanline start is 2, 2, then the width big-endian. w ≤ 32767 keeps the high byte
        // below 128, which readHdr relies on to tell it from a flat pixel.
        for (std::uint8_t b : {2, 2, static_cast<int>(w >> 8), static_cast<int>(w & 0xff)})
            out.push_back(b);
        // The four components follow one after another, each run-length encoded across the whole
        // row.
        for (int c = 0; c < 4; ++c) encodeComponent(&rgbe[c], w, out);
    }
    return out;
}

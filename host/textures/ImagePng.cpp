/*
 * Decodes PNG files with libpng, and encodes images as 8-bit sRGB PNG. Before libpng is involved,
 * readPng reads the header chunk itself. It bounds the declared size against what deflate could
 * expand the file to, so oversized claims are refused before any allocation. libpng then reads
 * from the in-memory bytes through readBytes, with PngState holding the read offset and the last
 * error. Each libpng stage runs in its own setjmp frame, and onError longjmps back into that
 * frame. After the transforms in startDecoding, rows come out as 8 or 16 bits per channel;
 * storeRow spreads them into RGBA floats.
 */
#include "ImagePng.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, then the header chunk: length, "IHDR", width, height, depth, colour type,
// compression, filter, interlace, checksum.
constexpr std::size_t kHeaderEnd = 33;
// The signature takes 8 bytes, then the chunk length and "IHDR" take 4 each, so the width starts
// at 16 and the height at 20.
constexpr std::size_t kWidthAt = 16;
constexpr std::size_t kDepthAt = 24;
constexpr std::size_t kColourTypeAt = 25;
// Deflate expands at most 1032-fold (a 258-byte match per two bits at best; zlib's
// technical notes), so compressed pixel data of n bytes decodes to at most 1032 n bytes.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
// Largest ancillary chunk libpng keeps in memory: text and profiles are far smaller, and
// this bounds what a chunk claiming gigabytes may cost.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

// Where libpng reads from and what it reported last.
struct PngState {
    // The bytes being decoded; it is null for the encoder, which never reads.
    const ImageInput* in = nullptr;
    // Offset of the next unread byte; it also reports where decoding failed.
    std::size_t at = 0;
    std::string message;
};

// Keeps libpng's text for the failure message, then jumps back to the setjmp of whichever stage is
// running.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
    static_cast<PngState*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* s = static_cast<PngState*>(png_get_io_ptr(png));
    // Comparing the remaining bytes, not at + n, cannot overflow, since `at` never passes the
    // buffer's size.
    if (s->in->bytes.size() - s->at < n) png_error(png, "file ends early");
    std::copy_n(s->in->bytes.data() + s->at, n, out);
    s->at += n;
}

// Channels as stored in the file, before expansion. This count is used only for the size bound, so
// a palette counts as one index per pixel.
int channelsOf(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            return 1;  // palette indices; other types libpng refuses
    }
}

// The layout libpng delivers after the transforms below.
struct RowLayout {
    int channels = 0;
    int depth = 0;
    std::size_t rowBytes = 0;
};

// Reads the header and sets up expansion to 8 or 16 bits per channel, palettes to RGB and
// transparency chunks to alpha. No C++ object lives in this frame: libpng leaves it by
// longjmp on error.
bool startDecoding(png_structp png, png_infop info, RowLayout& layout) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    // Expands palettes to RGB, grey below 8 bits to 8 bits, and tRNS chunks to an alpha channel,
    // so only 8- and 16-bit layouts reach storeRow.
    png_set_expand(png);
    // Lets png_read_image assemble the full rows of an Adam7 file from its seven passes.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    layout.channels = png_get_channels(png, info);
    layout.depth = png_get_bit_depth(png, info);
    layout.rowBytes = png_get_rowbytes(png, info);
    return true;
}

// Decodes every row and reads on to the end chunk, with the same care as startDecoding.
bool decodeRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

class ReadStruct {
public:
    explicit ReadStruct(PngState& state)
        : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning)),
          info_(png_ ? png_create_info_struct(png_) : nullptr) {}
    ~ReadStruct() { png_destroy_read_struct(&png_, &info_, nullptr); }
    ReadStruct(const ReadStruct&) = delete;
    ReadStruct& operator=(const ReadStruct&) = delete;
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_;
};

// Alpha, when present, is always the last channel and goes to v[3]. For grey plus alpha (2
// channels), channel 0 goes to v[0], channel 1 goes to v[3], and grey is then copied to green and
// blue. Alpha is never sRGB-decoded. 16-bit values are read big-endian.
void storeRow(const std::uint8_t* row, const RowLayout& l, bool srgb, float* out, std::int64_t w) {
    const bool hasAlpha = l.channels == 2 || l.channels == 4;
    const int colourChannels = hasAlpha ? l.channels - 1 : l.channels;
    for (std::int64_t x = 0; x < w; ++x) {
        float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (int c = 0; c < l.channels; ++c) {
            const std::size_t i = static_cast<std::size_t>(x) * l.channels + c;
            const bool colour = srgb && c < colourChannels;
            v[c < colourChannels ? c : 3] =
                l.depth == 16 ? decode16(static_cast<std::uint16_t>(be16(row + 2 * i)), colour)
                              : decode8(row[i], colour);
        }
        if (colourChannels == 1) v[1] = v[2] = v[0];
        std::copy_n(v, 4, out + 4 * x);
    }
}

// --- writing ---

void appendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// The output is a vector in memory, so there is nothing to flush.
void noFlush(png_structp) {}

bool encodeRows(png_structp png, png_infop info, const Image& image, int colourType,
                png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Marks the written values as sRGB, matching what encode8 produces.
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

// NaN and values at or below 0 give 0, and results above 1 are clamped. For example, 0.5 written
// as data gives 0.5 × 255 + 0.5 = 128.
std::uint8_t encode8(float linear, bool srgb) {
    if (!(linear > 0.0f)) return 0;  // also NaN
    const float v = std::fmin(srgb ? linearToSrgb(linear) : linear, 1.0f);
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace

bool isPng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kSignature.size() &&
           std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

bool readPng(const ImageInput& in, Image& image, std::string& error) {
    // The first chunk must be IHDR, at bytes 12 to 15; without it the width and height offsets
    // would read other data.
    if (in.bytes.size() < kHeaderEnd ||
        !std::equal(in.bytes.begin() + 12, in.bytes.begin() + 16,
                    reinterpret_cast<const std::uint8_t*>("IHDR"))) {
        return imageFailAt(error, in.path, kSignature.size(),
                           "cannot decode image (PNG header chunk missing or cut short)");
    }
    const std::int64_t w = be32(&in.bytes[kWidthAt]);
    const std::int64_t h = be32(&in.bytes[kWidthAt + 4]);
    if (!checkImageSize(w, h, in.path, error)) return false;
    // A zero depth byte counts as 1 so the bound stays above zero. libpng's own header check
    // judges the real depth.
    const int depth = std::max<int>(in.bytes[kDepthAt], 1);
    const std::uint64_t bitsPerRow =
        static_cast<std::uint64_t>(w) * depth * channelsOf(in.bytes[kColourTypeAt]);
    // Interlaced rows are as long in total; filter bytes are left out of the bound.
    const std::uint64_t rawBytes = static_cast<std::uint64_t>(h) * bitsPerRow / 8;
    if (!checkImageFits(in, kHeaderEnd, (rawBytes + kMaxDeflateRatio - 1) / kMaxDeflateRatio, w, h,
                        "PNG", error)) {
        return false;
    }

    // The offset starts at 0 because libpng reads and checks the signature itself through
    // readBytes.
    PngState state{&in, 0, {}};
    ReadStruct rs(state);
    if (!rs.png() || !rs.info()) return imageFail(error, in.path, "cannot start PNG decoder");
    png_set_read_fn(rs.png(), &state, readBytes);
    // A second limit inside libpng, matching the check already made on the header.
    png_set_user_limits(rs.png(), kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(rs.png(), kMaxChunkBytes);
    auto failed = [&] {
        return imageFailAt(error, in.path, state.at,
                           "cannot decode image (PNG: " + state.message + ")");
    };
    RowLayout layout;
    if (!startDecoding(rs.png(), rs.info(), layout)) return failed();
    // Confirms the transforms produced whole bytes per channel. For example, width 100 with 4
    // channels at 16 bits must give 800 bytes per row, which is the layout storeRow indexes.
    if (layout.rowBytes != static_cast<std::size_t>(w) * layout.channels * (layout.depth / 8)) {
        return imageFail(error, in.path, "cannot decode image (PNG: unexpected row layout)");
    }
    std::vector<std::uint8_t> pixels(layout.rowBytes * static_cast<std::size_t>(h));
    std::vector<png_bytep> rows(static_cast<std::size_t>(h));
    // Every row pointer points into the one contiguous pixel buffer, at a stride of rowBytes.
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = &pixels[y * layout.rowBytes];
    if (!decodeRows(rs.png(), rs.info(), rows.data())) return failed();

    // The result is built only after decoding has succeeded, so `image` stays untouched on any
    // failure.
    Image decoded(static_cast<int>(w), static_cast<int>(h));
    const bool srgb = in.values == ImageValues::Color;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        storeRow(rows[y], layout, srgb, &decoded.rgba[4 * y * static_cast<std::size_t>(w)], w);
    }
    image = std::move(decoded);
    return true;
}

bool encodePng(const Image& image, std::vector<std::uint8_t>& bytes, std::string& reason) {
    // Scans every alpha value; a single value that is not 1 makes the output RGBA.
    const bool opaque = [&] {
        for (std::size_t i = 3; i < image.rgba.size(); i += 4)
            if (image.rgba[i] != 1.0f) return false;
        return true;
    }();
    const int channels = opaque ? 3 : 4;
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    std::vector<std::uint8_t> px(channels * count);
    for (std::size_t i = 0; i < count; ++i) {
        for (int c = 0; c < channels; ++c)
            px[i * channels + c] = encode8(image.rgba[4 * i + c], c < 3);
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = &px[y * channels * static_cast<std::size_t>(image.width)];

    // No input is set, because the write path never calls readBytes.
    PngState state;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png && info) {
        png_set_write_fn(png, &bytes, appendBytes, noFlush);
        ok = encodeRows(png, info, image, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                        rows.data());
    } else {
        state.message = "cannot start PNG encoder";
    }
    // Runs on both success and failure: encodeRows returns through its own setjmp, so the structs
    // are still valid to destroy here.
    png_destroy_write_struct(&png, &info);
    if (!ok) reason = state.message;
    return ok;
}

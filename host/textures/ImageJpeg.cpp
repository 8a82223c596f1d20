#include "ImageJpeg.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <vector>

namespace {

// Every 8 x 8 block of the first scan that covers a component costs at least one bit (its
// DC difference code; a progression cannot start with AC scans): a file of n bytes holds at
// most 8 n blocks of its smallest component.
constexpr std::uint64_t kMaxBlocksPerByte = 8;
// The library's working memory (the whole coefficient array of a progressive image is the
// most of it): above what the largest image within the pixel cap needs, 2 bytes per
// coefficient of three full-size components.
constexpr long kMaxWorkBytes = 256L << 20;

struct Errors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onError(j_common_ptr c) {
    auto* e = reinterpret_cast<Errors*>(c->err);
    c->err->format_message(c, e->message);
    std::longjmp(e->jump, 1);
}

// Warnings (level -1) mean damaged data, apart from the few below that only note metadata
// the library ignores; those pass, every other one ends decoding.
void onMessage(j_common_ptr c, int level) {
    if (level >= 0) return;  // trace output
    switch (c->err->msg_code) {
        case JWRN_JFIF_MAJOR:
        case JWRN_ADOBE_XFORM:
        case JWRN_BOGUS_ICC:
            return;
        default:
            onError(c);
    }
}

// The stages below hold no C++ object: the library leaves them by longjmp on error.
bool create(jpeg_decompress_struct& cinfo, Errors& errors) {
    if (setjmp(errors.jump)) return false;
    jpeg_create_decompress(&cinfo);
    return true;
}

bool readHeader(jpeg_decompress_struct& cinfo, Errors& errors, const ImageInput& in) {
    if (setjmp(errors.jump)) return false;
    jpeg_mem_src(&cinfo, in.bytes.data(), static_cast<unsigned long>(in.bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    return true;
}

bool decodeRows(jpeg_decompress_struct& cinfo, Errors& errors, std::uint8_t* pixels,
                std::size_t rowBytes) {
    if (setjmp(errors.jump)) return false;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels + cinfo.output_scanline * rowBytes;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

class Decompressor {
public:
    explicit Decompressor(Errors& errors) {
        cinfo.err = jpeg_std_error(&errors.mgr);
        errors.mgr.error_exit = onError;
        errors.mgr.emit_message = onMessage;
        errors.message[0] = '\0';
        created_ = create(cinfo, errors);
    }
    ~Decompressor() {
        if (created_) jpeg_destroy_decompress(&cinfo);
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    bool created() const { return created_; }

    jpeg_decompress_struct cinfo{};

private:
    bool created_ = false;
};

}  // namespace

bool isJpeg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool readJpeg(const ImageInput& in, Image& image, std::string& error) {
    Errors errors;
    Decompressor d(errors);
    jpeg_decompress_struct& cinfo = d.cinfo;
    auto failed = [&] {
        const std::size_t left = cinfo.src ? cinfo.src->bytes_in_buffer : 0;
        return imageFailAt(error, in.path, in.bytes.size() - std::min(left, in.bytes.size()),
                           std::string("cannot decode image (JPEG: ") + errors.message + ")");
    };
    if (!d.created()) return imageFail(error, in.path, "cannot start JPEG decoder");
    if (!readHeader(cinfo, errors, in)) return failed();

    const std::int64_t w = cinfo.image_width, h = cinfo.image_height;
    if (!checkImageSize(w, h, in.path, error)) return false;
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK ||
        (cinfo.num_components != 1 && cinfo.num_components != 3)) {
        return imageFail(error, in.path,
                         "CMYK and other " + std::to_string(cinfo.num_components) +
                             "-component JPEG images are not supported (grey and RGB are)");
    }
    std::uint64_t leastBlocks = UINT64_MAX;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        leastBlocks = std::min<std::uint64_t>(
            leastBlocks, std::uint64_t{comp.width_in_blocks} * comp.height_in_blocks);
    }
    if (!checkImageFits(in, 0, (leastBlocks + kMaxBlocksPerByte - 1) / kMaxBlocksPerByte, w, h,
                        "JPEG", error)) {
        return false;
    }

    cinfo.out_color_space = JCS_RGB;
    cinfo.mem->max_memory_to_use = kMaxWorkBytes;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(w);
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(h));
    if (!decodeRows(cinfo, errors, pixels.data(), rowBytes)) return failed();
    if (cinfo.output_width != w || cinfo.output_height != h || cinfo.output_components != 3) {
        return imageFail(error, in.path, "cannot decode image (JPEG: unexpected output layout)");
    }

    Image decoded(static_cast<int>(w), static_cast<int>(h));
    const bool srgb = in.values == ImageValues::Color;
    for (std::size_t i = 0; i < static_cast<std::size_t>(w * h); ++i) {
        for (int c = 0; c < 3; ++c) decoded.rgba[4 * i + c] = decode8(pixels[3 * i + c], srgb);
        decoded.rgba[4 * i + 3] = 1.0f;
    }
    image = std::move(decoded);
    return true;
}

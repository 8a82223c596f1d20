/*
 * Drives readImage and writeImage through files in a scratch folder and a checked-in corpus: round
 * trips for PNG, OpenEXR and Radiance, refusal of truncated, oversized, unsupported and malformed
 * inputs, recorded decodes of every layout, and the rules for which names can be written. Every
 * failure is reported through the error string, which must begin with the path and a colon, and a
 * failed read must leave the destination image as it was. Decodes are compared value by value
 * within a tolerance, or whole through an FNV-1a checksum of the float bit patterns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ImageIO.h"
#include "tests/host/ShadingSupport.h"

namespace {

using shadetest::ScratchDir;

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before anything reads it.
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Appends four bytes, most significant first, as PNG stores its integers: 13 becomes 00 00 00 0D.
void putBigEndian(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

// A PNG signature and header chunk declaring the given size, and nothing else.
std::vector<unsigned char> pngHeader(std::uint32_t width, std::uint32_t height) {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 13 is the length of the IHDR data: width and height of four bytes each and five one-byte
    // fields.
    putBigEndian(png, 13);
    for (char c : std::string("IHDR")) png.push_back(static_cast<unsigned char>(c));
    putBigEndian(png, width);
    putBigEndian(png, height);
    for (unsigned char b : {8, 6, 0, 0, 0}) png.push_back(b);  // 8-bit RGBA, no interlace
    putBigEndian(png, 0);                                      // CRC, not checked by readers
    return png;
}

// Values whose sRGB encoding is exactly the byte k, so an 8-bit round trip is lossless.
Image exactSrgbImage(int w, int h, bool opaque) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // k mixes x and y so neighbouring pixels differ; at (1, 1) k = (37 + 91) % 256 = 128.
            // In the non-opaque image odd k gives alpha 1 and even k gives 128/255.
            const int k = (x * 37 + y * 91) % 256;
            img.set(x, y,
                    {srgbToLinear(k / 255.0f), srgbToLinear((255 - k) / 255.0f), 0.0f,
                     opaque ? 1.0f : (k % 2 ? 1.0f : 128 / 255.0f)});
        }
    }
    return img;
}

void expectNear(const Image& got, const Image& want, float relative) {
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    for (std::size_t i = 0; i < want.rgba.size(); ++i) {
        // The tolerance is absolute up to magnitude 1 and relative above it: with relative 1e-6 a
        // value of 500 may differ by 5e-4, and relative 0 demands an exact match.
        ASSERT_NEAR(got.rgba[i], want.rgba[i], relative * std::max(1.0f, std::abs(want.rgba[i])))
            << i;
    }
}

TEST(ImageIO, PngRoundTripIsSrgbEncoded) {
    ScratchDir dir;
    for (const bool opaque : {true, false}) {
        const Image img = exactSrgbImage(17, 5, opaque);
        // The second file's upper-case extension must still be accepted as PNG by both writer and
        // reader.
        const std::string path = dir.file(opaque ? "opaque.png" : "alpha.PNG");
        std::string error;
        ASSERT_TRUE(writeImage(path, img, error)) << error;
        Image back;
        ASSERT_TRUE(readImage(path, back, error)) << error;
        expectNear(back, img, 1e-6f);
    }
}

TEST(ImageIO, EightBitValuesDecodeFromSrgbOrAsData) {
    ScratchDir dir;
    Image img(1, 1);
    img.set(0, 0, {srgbToLinear(128 / 255.0f), 0.0f, 1.0f, 1.0f});
    std::string error;
    ASSERT_TRUE(writeImage(dir.file("mid.png"), img, error)) << error;

    // The same file is read twice, so the only difference between the two results comes from the
    // ImageValues mode.
    Image colour, data;
    ASSERT_TRUE(readImage(dir.file("mid.png"), colour, error)) << error;
    ASSERT_TRUE(readImage(dir.file("mid.png"), data, error, ImageValues::Data)) << error;
    EXPECT_NEAR(colour.at(0, 0).r, 0.21586f, 1e-5f);  // sRGB 128 in linear light
    EXPECT_NEAR(data.at(0, 0).r, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(data.at(0, 0).b, 1.0f);
}

TEST(ImageIO, ExrRoundTripIsExactFloat) {
    ScratchDir dir;
    Image img(7, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 7; ++x)
            img.set(x, y, {x * 13.25f, -0.5f * y, 1e-3f * (x + y), 0.25f * x});
    }
    std::string error;
    ASSERT_TRUE(writeImage(dir.file("linear.exr"), img, error)) << error;
    Image back;
    ASSERT_TRUE(readImage(dir.file("linear.exr"), back, error)) << error;
    expectNear(back, img, 0.0f);
}

TEST(ImageIO, RadianceRoundTripKeepsHighValues) {
    ScratchDir dir;
    // Narrower than 8 pixels scanlines are stored flat; wider ones as runs and literals.
    for (const int width : {6, 300}) {
        Image img(width, 4);
        for (int y = 0; y < 4; ++y) {
            // Red climbs to 600.5 at x = 6 and repeats every 7 pixels, and blue is 3 on the left
            // half and x on the right, so rows mix repeated and varying values.
            for (int x = 0; x < width; ++x)
                img.set(x, y, {100.0f * (x % 7) + 0.5f, 0.25f + y, x < width / 2 ? 3.0f : x, 1.0f});
        }
        std::string error;
        ASSERT_TRUE(writeImage(dir.file("env.hdr"), img, error)) << error;
        Image back;
        ASSERT_TRUE(readImage(dir.file("env.hdr"), back, error)) << error;
        ASSERT_EQ(back.width, width);
        ASSERT_EQ(back.height, 4);
        // Shared-exponent storage keeps about 8 bits of the largest component.
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < width; ++x) {
                const AColor want = img.at(x, y), got = back.at(x, y);
                // For a pixel whose largest component is 600.5 every channel may be off by 600.5 /
                // 128, about 4.7.
                const float tolerance = std::max({want.r, want.g, want.b}) / 128.0f;
                EXPECT_NEAR(got.r, want.r, tolerance);
                EXPECT_NEAR(got.g, want.g, tolerance);
                EXPECT_NEAR(got.b, want.b, tolerance);
                // Radiance files store no alpha, so every pixel must come back opaque.
                EXPECT_EQ(got.a, 1.0f);
            }
        }
    }
}

TEST(ImageIO, HostileFilesAreRejectedNamingTheFile) {
    ScratchDir dir;
    Image noisy(64, 64);
    for (std::size_t i = 0; i < noisy.rgba.size(); ++i)
        noisy.rgba[i] = static_cast<float>((i * 7919) % 251) / 251.0f;
    std::string error;
    ASSERT_TRUE(writeImage(dir.file("whole.png"), noisy, error)) << error;
    std::vector<unsigned char> png = readBytes(dir.file("whole.png"));
    png.resize(png.size() * 6 / 10);
    writeBytes(dir.file("truncated.png"), png);

    // wide.png declares a 20000-pixel row but only two million pixels, many.png narrower rows but
    // 64 million pixels; both files hold nothing beyond the header.
    writeBytes(dir.file("wide.png"), pngHeader(20000, 100));
    writeBytes(dir.file("many.png"), pngHeader(16000, 4000));
    // In the Radiance resolution line, -Y 100 +X 20000 means 100 rows of 20000 pixels, the 20000 x
    // 100 of the expected message.
    const std::string hdr = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 100 +X 20000\n";
    writeBytes(dir.file("wide.hdr"), {hdr.begin(), hdr.end()});
    const std::string text = "Just some words, not an image at all.\n";
    writeBytes(dir.file("words.png"), {text.begin(), text.end()});
    writeBytes(dir.file("empty.jpg"), {});

    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        {"truncated.png", "cannot decode image"},
        {"wide.png", "image too large (declared 20000 x 100"},
        {"many.png", "image too large (declared 16000 x 4000"},
        {"wide.hdr", "image too large (declared 20000 x 100"},
        {"words.png", "not a readable image"},
        {"empty.jpg", "file is empty"},
        {"absent.png", "cannot open: No such file or directory"},
        {"", "is a folder"},  // the folder itself
    };
    for (const auto& c : cases) {
        Image img(1, 1);
        std::string message;
        EXPECT_FALSE(readImage(dir.file(c.name), img, message)) << c.name;
        // rfind at position 0 matches only at the start, so this checks that the message begins
        // with the path and a colon.
        EXPECT_EQ(message.rfind(dir.file(c.name) + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        // The destination was 1 x 1 before the call, and a failed read must not resize it.
        EXPECT_EQ(img.width, 1) << "left untouched: " << c.name;
    }
}

std::string corpusFile(const std::string& name) {
    // TAVRO_SOURCE_DIR must expand to a string literal, since it is joined to the next literal at
    // compile time.
    return TAVRO_SOURCE_DIR "/tests/fuzz/image-corpus/" + name;
}

// FNV-1a over the bytes of every float value, to compare whole decodes.
std::uint64_t checksum(const Image& image) {
    std::uint64_t h = 1469598103934665603ull;
    for (const float f : image.rgba) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        // Each float's four bytes are fed lowest first from its bit pattern, so 0 and -0, or two
        // different NaNs, give different sums.
        for (int k = 0; k < 4; ++k) {
            h ^= (bits >> (8 * k)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// The files stb used to accept, loop on or overrun, and what is said about each now. A claim
// the file cannot hold is refused by its size, before pixel storage is allocated.
TEST(ImageIO, HostileFilesAreRefusedSayingWhatWasWrong) {
    // 18, 54 and 33 are the header lengths of TGA, BMP (file plus info header) and PNG (8-byte
    // signature plus 25-byte IHDR chunk). Sizes assume three bytes per pixel: 16384 x 2048 x 3 =
    // 100663296 and 9 x 5 x 3 = 135; the 7 x 5 BMP needs four rows padded from 21 to 24 bytes plus
    // a last row of 21, 117 in all.
    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        {"bad-hdr-cut-in-run.hdr", "byte 253: Radiance scanline ends early"},
        {"bad-pnm-16bit.ppm", "PNM images are not supported (PNG, JPEG, TGA, BMP"},
        {"bad-jpeg-huffman-over-256.jpg", "cannot decode image (JPEG: Bogus Huffman table"},
        {"bad-claim-pnm.ppm", "PNM images are not supported"},
        {"bad-claim-psd.psd", "Photoshop (PSD) images are not supported"},
        {"bad-claim-tga.tga", "byte 18: TGA image of 16384 x 2048 needs at least 100663296 bytes"},
        {"bad-claim-bmp.bmp", "byte 54: BMP image of 16384 x 2048 needs at least 100663296 bytes"},
        {"bad-claim-hdr.hdr", "byte 52: Radiance image of 16384 x 2048 needs at least"},
        {"bad-claim-png.png", "byte 33: PNG image of 8192 x 4096 needs at least 130056 bytes"},
        {"bad-truncated-tga.tga", "byte 18: TGA image of 9 x 5 needs at least 135 bytes"},
        {"bad-truncated-rle.tga", "TGA pixel data ends early"},
        {"bad-truncated-bmp.bmp", "byte 54: BMP image of 7 x 5 needs at least 117 bytes"},
        {"bad-truncated-png.png", "cannot decode image (PNG: file ends early)"},
        {"bad-gif.gif", "GIF images are not supported"},
        {"bad-pic.pic", "Softimage PIC images are not supported"},
        // Found by fuzzing: OpenEXR allocates an attribute's stated size before reading it.
        {"bad-exr-attribute-size.exr", "byte 67: OpenEXR attribute \"?\" of 1936286720 bytes"},
        {"bad-exr-opaque-attribute.exr", "of 1212747008 bytes runs past the end of the file"},
    };
    for (const auto& c : cases) {
        Image img(1, 1);
        std::string error;
        EXPECT_FALSE(readImage(corpusFile(c.name), img, error)) << c.name;
        EXPECT_EQ(error.rfind(corpusFile(c.name) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(img.width, 1) << "left untouched: " << c.name;
    }
}

// Decodes of every layout read, as plain values. PNG, TGA, BMP and Radiance values are those
// stb 2.27 decoded, bit for bit; JPEG differs from stb's own decoder by at most 2/255 (the
// reference decoder's upsampling and inverse DCT), and OpenEXR is read by the same library.
TEST(ImageIO, EveryLayoutDecodesToRecordedValues) {
    // Identical pixels in different containers must agree: the three 9 x 7 OpenEXR files stored
    // without compression, with RLE and with ZIP share one checksum, as do the baseline and
    // progressive JPEGs.
    const struct {
        std::string name;
        int width, height;
        std::uint64_t sum;
    } cases[] = {
        {"bmp-24-bottomup.bmp", 7, 5, 0xd526322886170e6full},
        {"bmp-32-topdown-masks.bmp", 5, 4, 0x6c25d176902d131aull},
        {"bmp-4-palette.bmp", 5, 2, 0xe25762b3464f151aull},
        {"bmp-8-palette.bmp", 9, 3, 0xb1d5af51ccb72eb5ull},
        {"exr-b44.exr", 8, 8, 0x62304ea8e639c5e8ull},
        {"exr-dwaa.exr", 16, 16, 0xf775cb2af70bdf75ull},
        {"exr-luma-chroma.exr", 8, 6, 0x2abe738a236d9496ull},
        {"exr-none.exr", 9, 7, 0x9d0e012abe77207aull},
        {"exr-piz.exr", 16, 8, 0xbc9d49d9b6b56ff1ull},
        {"exr-pxr24.exr", 8, 8, 0xfea313a40290025aull},
        {"exr-rle.exr", 9, 7, 0x9d0e012abe77207aull},
        {"exr-tiled-none.exr", 10, 9, 0x106da89da809706bull},
        {"exr-tiled-zip.exr", 12, 10, 0x1555c7c67f7adff2ull},
        {"exr-zip.exr", 9, 7, 0x9d0e012abe77207aull},
        {"exr-zips-grey.exr", 8, 6, 0x50ddbc5bab7ca2ebull},
        {"hdr-flat.hdr", 5, 4, 0xcbd704ef267ddfddull},
        {"hdr-rle.hdr", 40, 6, 0xcc1ec0d75d5b1e99ull},
        {"jpeg-baseline.jpg", 24, 16, 0x805deca1b81b7b98ull},
        {"jpeg-grey.jpg", 17, 9, 0x3d28efe80d08bd76ull},
        {"jpeg-progressive.jpg", 24, 16, 0x805deca1b81b7b98ull},
        {"png-grey2.png", 17, 4, 0x3fa365f299b853eaull},
        {"png-greyalpha8.png", 6, 6, 0xb8e60c30ac8951acull},
        {"png-interlaced.png", 15, 11, 0xdcc87e60df10e33bull},
        {"png-palette-trns.png", 11, 6, 0x0fe5f951f68e454dull},
        {"png-rgb8.png", 13, 9, 0x46280324d3c6abe1ull},
        {"png-rgba16.png", 7, 5, 0x0d20e0b6df9973aaull},
        {"tga-grey.tga", 7, 3, 0xfe01734501574eaeull},
        {"tga-mapped-rle.tga", 8, 4, 0x2ff7158334f91726ull},
        {"tga-raw16.tga", 6, 3, 0x5022111f994d192dull},
        {"tga-raw24.tga", 9, 5, 0x96f09f7b8262c3a4ull},
        {"tga-rle32.tga", 13, 6, 0xb591a0ae412a5c09ull},
    };
    for (const auto& c : cases) {
        Image img;
        std::string error;
        // ImageValues::Data skips the sRGB decode of 8-bit formats, so the checksums record stored
        // values without that transfer.
        ASSERT_TRUE(readImage(corpusFile(c.name), img, error, ImageValues::Data)) << error;
        EXPECT_EQ(img.width, c.width) << c.name;
        EXPECT_EQ(img.height, c.height) << c.name;
        EXPECT_EQ(checksum(img), c.sum) << c.name;
    }
}

// The preview environment decodes as it did under stb 2.27, and half of it is refused where
// stb looped forever inside the cut run.
TEST(ImageIO, ShippedEnvironmentReadsAsBeforeAndItsHalfIsRefused) {
    const std::string shipped = TAVRO_SOURCE_DIR "/resources/env/EnvMatEdit.hdr";
    Image env;
    std::string error;
    ASSERT_TRUE(readImage(shipped, env, error)) << error;
    EXPECT_EQ(env.width, 1024);
    EXPECT_EQ(env.height, 512);
    EXPECT_EQ(checksum(env), 0x526e0eaa05c42535ull);

    ScratchDir dir;
    std::vector<unsigned char> bytes = readBytes(shipped);
    // Halving the file leaves a scanline unfinished, and the message must give the byte offset
    // where reading stopped.
    bytes.resize(bytes.size() / 2);
    writeBytes(dir.file("half.hdr"), bytes);
    EXPECT_FALSE(readImage(dir.file("half.hdr"), env, error));
    EXPECT_NE(error.find(": byte "), std::string::npos) << error;
    EXPECT_NE(error.find("Radiance scanline ends early"), std::string::npos) << error;
}

// Row order, channel order and sample scaling of the uncompressed layouts, pixel by pixel:
// red top left, green top right, blue bottom left, grey bottom right.
TEST(ImageIO, StoredRowOrderIsFollowed) {
    // Only the last header byte, descriptor, changes between the two TGA cases; the case names
    // pair 0x00 with bottom-up storage and 0x20 with top-down.
    auto tga = [](std::uint8_t descriptor, std::vector<unsigned char> rows) {
        std::vector<unsigned char> b = {0, 0, 2, 0, 0, 0, 0, 0,  0,
                                        0, 0, 0, 2, 0, 2, 0, 24, descriptor};
        b.insert(b.end(), rows.begin(), rows.end());
        return b;
    };
    auto bmp = [](std::int32_t height, std::vector<unsigned char> rows) {
        std::vector<unsigned char> b = {'B', 'M', 70, 0,  0, 0, 0, 0, 0, 0, 54,
                                        0,   0,   0,  40, 0, 0, 0, 2, 0, 0, 0};
        // The height goes in as four little-endian bytes, so -2 becomes FE FF FF FF, which the
        // case names pair with top-down rows.
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<unsigned char>(height >> (8 * k)));
        for (unsigned char v : {1, 0, 24, 0}) b.push_back(v);  // planes, bits per pixel
        // Zero-fills the remaining header fields up to byte 54, where the rows begin.
        b.resize(54, 0);
        b.insert(b.end(), rows.begin(), rows.end());
        return b;
    };
    // Blue, green, red per pixel; BMP rows padded to 4 bytes.
    const std::vector<unsigned char> top = {0, 0, 255, 0, 255, 0};
    const std::vector<unsigned char> bottom = {255, 0, 0, 128, 128, 128};
    // Each BMP row holds two 3-byte pixels, 6 bytes, so with pad two zero bytes after each row
    // bring it to 8.
    auto join = [](std::vector<unsigned char> a, const std::vector<unsigned char>& b, bool pad) {
        if (pad) a.insert(a.end(), {0, 0});
        a.insert(a.end(), b.begin(), b.end());
        if (pad) a.insert(a.end(), {0, 0});
        return a;
    };
    const struct {
        std::string name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"bottom-up.tga", tga(0x00, join(bottom, top, false))},
        {"top-down.tga", tga(0x20, join(top, bottom, false))},
        {"bottom-up.bmp", bmp(2, join(bottom, top, true))},
        {"top-down.bmp", bmp(-2, join(top, bottom, true))},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        writeBytes(dir.file(c.name), c.bytes);
        Image img;
        std::string error;
        ASSERT_TRUE(readImage(dir.file(c.name), img, error, ImageValues::Data)) << error;
        ASSERT_EQ(img.width, 2);
        ASSERT_EQ(img.height, 2);
        const float grey = 128 / 255.0f;
        const AColor want[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {grey, grey, grey, 1}};
        for (int i = 0; i < 4; ++i) {
            // Pixel i sits at column i % 2 and row i / 2, so i = 3 is the grey bottom-right; exact
            // comparison requires 255 to map to 1 and 128 to 128/255.
            const AColor got = img.at(i % 2, i / 2);
            EXPECT_EQ(got.r, want[i].r) << c.name << " pixel " << i;
            EXPECT_EQ(got.g, want[i].g) << c.name << " pixel " << i;
            EXPECT_EQ(got.b, want[i].b) << c.name << " pixel " << i;
            EXPECT_EQ(got.a, want[i].a) << c.name << " pixel " << i;
        }
    }
}

TEST(ImageIO, ExrDeclaringAHugeWindowIsRejected) {
    ScratchDir dir;
    std::string error;
    ASSERT_TRUE(writeImage(dir.file("small.exr"), Image(4, 4), error)) << error;
    std::vector<unsigned char> exr = readBytes(dir.file("small.exr"));
    // dataWindow is a box2i: xMin, yMin, xMax, yMax after its name, type and size.
    const std::string key("dataWindow\0box2i\0", 17);
    auto at = std::search(exr.begin(), exr.end(), key.begin(), key.end());
    ASSERT_NE(at, exr.end());
    // Past the 17-byte key come the 4-byte attribute size and xMin and yMin, 8 bytes, so this
    // offset is xMax.
    const std::size_t xMax = static_cast<std::size_t>(at - exr.begin()) + key.size() + 4 + 8;
    // 1 << 20 = 1048576 makes the window over a million pixels wide while the file holds only 4 x
    // 4 pixels.
    const std::int32_t huge = 1 << 20;
    std::memcpy(&exr[xMax], &huge, sizeof huge);  // the format is little-endian, as is the host
    writeBytes(dir.file("huge.exr"), exr);

    Image img;
    EXPECT_FALSE(readImage(dir.file("huge.exr"), img, error));
    // Only the path prefix is checked here; no particular reason text is required.
    EXPECT_EQ(error.rfind(dir.file("huge.exr") + ": ", 0), 0u) << error;
}

TEST(ImageIO, WriteReplacesWholeFilesOnly) {
    ScratchDir dir;
    const std::string path = dir.file("out.png");
    // A three-byte file already sits at the path, so the write must replace it whole.
    writeBytes(path, {'o', 'l', 'd'});
    std::string error;
    ASSERT_TRUE(writeImage(path, exactSrgbImage(3, 3, true), error)) << error;
    Image back;
    EXPECT_TRUE(readImage(path, back, error)) << error;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.png"});  // no temporary file left
    // The written file must be readable by other users.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::others_read);
}

// The writer's own rule, asked before writing, agrees with what the writer does.
TEST(ImageIO, WritableNamesAreExactlyThoseTheWriterWrites) {
    ScratchDir dir;
    const struct {
        const char* name;
        bool writable;
    } cases[] = {
        {"a.png", true}, {"b.HDR", true}, {"c.Exr", true},      {"d.jpg", false},
        {"e", false},    {".hdr", false}, {"f.png.txt", false},
    };
    // writeImage must succeed exactly when isWritableImageName says yes: png, hdr and exr in any
    // case, judged by the last extension, with a bare extension refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isWritableImageName(c.name), c.writable);
        std::string error;
        // Image(2, 2) has real pixels, so any failure here can come only from the name.
        EXPECT_EQ(writeImage(dir.file(c.name), Image(2, 2), error), c.writable) << error;
    }
}

TEST(ImageIO, FailedWritesLeaveNothing) {
    ScratchDir dir;
    // Each case fails for a different reason; the empty image shows pixels are checked even under
    // a writable extension.
    const struct {
        std::string path;
        Image image;
        std::string reason;
    } cases[] = {
        {dir.file("out.jpg"), Image(2, 2), "unsupported output format \".jpg\""},
        {dir.file("out"), Image(2, 2), "unsupported output format"},
        {dir.file("no/such/folder/out.png"), Image(2, 2), "cannot create output file"},
        {dir.file("none.exr"), Image(), "image has no pixels"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(writeImage(c.path, c.image, error)) << c.path;
        EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // No failure may leave anything behind, not an empty file and not a created folder.
    EXPECT_TRUE(dir.entries().empty());
}

}  // namespace

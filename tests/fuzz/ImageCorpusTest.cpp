// The image fuzzing seeds and damaged copies of them, read as the fuzzer reads its inputs.
// Seeds named "bad-..." are hostile files that must be refused; the others must decode, and
// every truncation, a flipped bit at every byte and every header word made absurd either
// decodes or is refused with the file's name and a reason. A truncation that still decodes
// must give the whole image: cutting a file never yields silently missing pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ImageIO.h"

namespace {

namespace fs = std::filesystem;

const std::string kName = "damaged.img";

std::vector<std::uint8_t> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<fs::path> seeds(bool hostile) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(TAVRO_SOURCE_DIR "/tests/fuzz/image-corpus")) {
        if ((e.path().filename().string().rfind("bad-", 0) == 0) == hostile)
            out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Reads `bytes`; on refusal checks the message names the file and says something.
bool readOrSayWhy(const std::vector<std::uint8_t>& bytes, Image& image, const std::string& what) {
    std::string error;
    if (readImageBytes(kName, bytes, image, error)) {
        EXPECT_EQ(image.rgba.size(), 4 * static_cast<std::size_t>(image.width) * image.height)
            << what;
        return true;
    }
    EXPECT_EQ(error.rfind(kName + ": ", 0), 0u) << what << ": " << error;
    EXPECT_GT(error.size(), kName.size() + 2) << what;
    return false;
}

TEST(ImageCorpus, SeedsDecodeAndHostileFilesAreRefused) {
    ASSERT_GE(seeds(false).size(), 20u);
    for (const fs::path& p : seeds(false)) {
        Image image;
        std::string error;
        EXPECT_TRUE(readImageBytes(p.string(), readFile(p), image, error)) << error;
        EXPECT_FALSE(image.empty()) << p.filename();
    }
    ASSERT_GE(seeds(true).size(), 10u);
    for (const fs::path& p : seeds(true)) {
        Image image;
        std::string error;
        EXPECT_FALSE(readImageBytes(p.string(), readFile(p), image, error)) << p.filename();
        EXPECT_EQ(error.rfind(p.string() + ": ", 0), 0u) << error;
    }
}

TEST(ImageCorpus, TruncationsAreRefusedOrDecodeWhole) {
    for (const fs::path& p : seeds(false)) {
        const auto bytes = readFile(p);
        Image whole;
        ASSERT_TRUE(readOrSayWhy(bytes, whole, p.filename().string()));
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
            const std::string what = p.filename().string() + " cut to " + std::to_string(n);
            Image image;
            if (readOrSayWhy(cut, image, what)) {
                ASSERT_EQ(image.width, whole.width) << what;
                ASSERT_EQ(image.height, whole.height) << what;
                ASSERT_EQ(image.rgba, whole.rgba) << what;
            }
        }
    }
}

TEST(ImageCorpus, FlippedBitsDecodeOrAreRefused) {
    for (const fs::path& p : seeds(false)) {
        const auto bytes = readFile(p);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            for (std::uint8_t mask : {0x01, 0x80}) {
                auto damaged = bytes;
                damaged[i] ^= mask;
                Image image;
                readOrSayWhy(damaged, image, p.filename().string() + " byte " + std::to_string(i));
            }
        }
    }
}

// Sizes, counts and offsets sit in the first bytes of every format: each 16- and 32-bit word
// there, in either byte order, made zero, huge, negative or one off.
TEST(ImageCorpus, AbsurdHeaderWordsDecodeOrAreRefused) {
    constexpr std::size_t kHeaderSpan = 64;
    for (const fs::path& p : seeds(false)) {
        const auto bytes = readFile(p);
        for (std::size_t at = 0; at + 4 <= std::min(bytes.size(), kHeaderSpan); ++at) {
            for (const std::uint32_t v :
                 {0u, 1u, 0x4000u, 0x7FFFu, 0xFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
                for (const bool bigEndian : {false, true}) {
                    for (const int width : {2, 4}) {
                        auto damaged = bytes;
                        for (int k = 0; k < width; ++k) {
                            const int shift = 8 * (bigEndian ? width - 1 - k : k);
                            damaged[at + std::size_t(k)] = std::uint8_t(v >> shift);
                        }
                        Image image;
                        readOrSayWhy(damaged, image,
                                     p.filename().string() + " word at " + std::to_string(at));
                    }
                }
            }
        }
    }
}

}  // namespace

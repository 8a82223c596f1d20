#include "ImageExr.h"

#include <Iex.h>
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfInputFile.h>
#include <ImfOutputFile.h>
#include <ImfRgbaFile.h>
#include <ImfTileDescription.h>
#include <ImfVersion.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <vector>

namespace {

constexpr std::array<std::uint8_t, 4> kMagic{0x76, 0x2f, 0x31, 0x01};
// Bytes before the header: the magic number and the version field.
constexpr std::size_t kPreambleBytes = 8;
// Every chunk has an 8-byte entry in the offset table.
constexpr std::uint64_t kOffsetEntryBytes = 8;
// The library's compressions expand at most as much as deflate does (1032-fold; zlib's
// technical notes), counting the blocks of rows or tiles the library decodes at once: a
// larger claim cannot be stored in the file.
constexpr std::uint64_t kMaxExpansion = 1032;
// Largest tile side: the library keeps a whole tile's uncompressed bytes per thread, and
// tiles are usually 32 to 256 pixels wide.
constexpr int kMaxTileSide = 4096;

// The file as the library's input stream.
class MemoryStream : public Imf::IStream {
public:
    MemoryStream(std::span<const std::uint8_t> bytes, const std::string& name)
        : Imf::IStream(name.c_str()), bytes_(bytes) {}
    bool read(char c[], int n) override {
        if (n < 0 || at_ > bytes_.size() || bytes_.size() - at_ < static_cast<std::size_t>(n)) {
            throw Iex::InputExc("file ends early at byte " + std::to_string(at_));
        }
        std::memcpy(c, bytes_.data() + at_, static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        return at_ < bytes_.size();
    }
    std::uint64_t tellg() override { return at_; }
    void seekg(std::uint64_t pos) override { at_ = pos; }

private:
    std::span<const std::uint8_t> bytes_;
    std::uint64_t at_ = 0;
};

// Longest attribute name or type name the library reads.
constexpr std::size_t kMaxNameBytes = 255;
// Bytes of one channel in a channel list after its name: type, linear flag, three reserved
// bytes and the two sampling rates.
constexpr std::size_t kChannelBytes = 16;
// Bytes before a preview image's pixels: its width and height.
constexpr std::size_t kPreviewHeaderBytes = 8;

// Bytes the library reads for a value of a fixed-size type, whatever size the file states;
// 0 for types it reads by the stated size.
std::size_t fixedValueBytes(const std::string& type) {
    static const std::pair<const char*, std::size_t> kFixed[] = {
        {"box2i", 16},      {"box2f", 16},   {"chromaticities", 32},
        {"compression", 1}, {"double", 8},   {"envmap", 1},
        {"float", 4},       {"int", 4},      {"keycode", 28},
        {"lineOrder", 1},   {"m33f", 36},    {"m33d", 72},
        {"m44f", 64},       {"m44d", 128},   {"rational", 8},
        {"tiledesc", 9},    {"timecode", 8}, {"v2i", 8},
        {"v2f", 8},         {"v2d", 16},     {"v3i", 12},
        {"v3f", 12},        {"v3d", 24},     {"deepImageState", 1},
    };
    for (const auto& [name, bytes] : kFixed)
        if (type == name) return bytes;
    return 0;
}

// An attribute name as shown in a message: at most 40 bytes, anything unprintable as '?'.
std::string shownName(const std::string& name) {
    constexpr std::size_t kShownBytes = 40;
    std::string out = name.substr(0, kShownBytes);
    for (char& c : out)
        if (c < 0x20 || c > 0x7e) c = '?';
    return out;
}

// Walks the header's attributes as the library reads them (name, type name, 32-bit size,
// value; an empty name ends them) and refuses one that runs past the end of the file: the
// library allocates a value's stated size, or a preview's stated pixels, before reading them.
bool checkAttributes(const ImageInput& in, std::string& error) {
    const auto& b = in.bytes;
    if (b.size() < kPreambleBytes) {
        return imageFailAt(error, in.path, b.size(), "OpenEXR version field ends early");
    }
    std::size_t at = kPreambleBytes;
    auto name = [&](std::string& out) {
        const std::size_t limit = std::min(b.size(), at + kMaxNameBytes + 1);
        const auto* end = std::find(b.data() + at, b.data() + limit, std::uint8_t{0});
        if (end == b.data() + limit) return false;
        out.assign(reinterpret_cast<const char*>(b.data() + at),
                   static_cast<std::size_t>(end - (b.data() + at)));
        at += out.size() + 1;
        return true;
    };
    for (;;) {
        const std::size_t attributeAt = at;
        std::string attribute, type;
        if (!name(attribute)) {
            return imageFailAt(error, in.path, attributeAt,
                               "OpenEXR header ends early or has an over-long name");
        }
        if (attribute.empty()) return true;
        auto pastEnd = [&](std::uint64_t bytes) {
            return imageFailAt(error, in.path, attributeAt,
                               "OpenEXR attribute \"" + shownName(attribute) + "\" of " +
                                   std::to_string(bytes) + " bytes runs past the end of the file");
        };
        if (!name(type) || b.size() - at < 4) return pastEnd(4);
        const auto size = static_cast<std::int32_t>(le32(&b[at]));
        at += 4;
        if (size < 0) return pastEnd(static_cast<std::uint32_t>(size));
        if (type == "chlist") {
            std::string channel;
            while (name(channel) && !channel.empty()) {
                if (b.size() - at < kChannelBytes) return pastEnd(at + kChannelBytes);
                at += kChannelBytes;
            }
            if (!channel.empty() || at > b.size()) return pastEnd(at);
            continue;
        }
        std::uint64_t bytes = fixedValueBytes(type);
        if (type == "preview" && b.size() - at >= kPreviewHeaderBytes) {
            bytes = kPreviewHeaderBytes + 4ull * le32(&b[at]) * le32(&b[at + 4]);
        } else if (bytes == 0) {
            bytes = static_cast<std::uint64_t>(size);
        }
        if (bytes > b.size() - at) return pastEnd(bytes);
        at += static_cast<std::size_t>(bytes);
    }
}

// Rows the library decodes together for each compression (its line buffer height).
int rowsPerChunk(Imf::Compression c) {
    switch (c) {
        case Imf::ZIP_COMPRESSION:
        case Imf::PXR24_COMPRESSION:
            return 16;
        case Imf::PIZ_COMPRESSION:
        case Imf::B44_COMPRESSION:
        case Imf::B44A_COMPRESSION:
        case Imf::DWAA_COMPRESSION:
            return 32;
        case Imf::DWAB_COMPRESSION:
            return 256;
        default:
            return 1;
    }
}

std::uint64_t roundUp(std::uint64_t v, std::uint64_t step) {
    return (v + step - 1) / step * step;
}

// Checks the header against the caps and the file's size before the library opens the file
// and allocates its offset table and buffers.
bool checkHeader(const ImageInput& in, std::int64_t& w, std::int64_t& h, std::string& error) {
    if (!checkAttributes(in, error)) return false;
    MemoryStream stream(in.bytes, in.path);
    Imf::Header header;
    char preamble[kPreambleBytes];
    stream.read(preamble, static_cast<int>(kPreambleBytes));
    std::int32_t version = 0;
    std::memcpy(&version, preamble + 4, sizeof version);  // little-endian, as is the host
    if (Imf::isMultiPart(version) || Imf::isNonImage(version)) {
        return imageFailAt(error, in.path, 4,
                           "OpenEXR multi-part and deep images are not supported");
    }
    header.readFrom(stream, version);
    const Imath::Box2i dw = header.dataWindow();
    w = std::int64_t{dw.max.x} - dw.min.x + 1;
    h = std::int64_t{dw.max.y} - dw.min.y + 1;
    if (!checkImageSize(w, h, in.path, error)) return false;

    std::uint64_t pixelBytes = 0;
    for (auto c = header.channels().begin(); c != header.channels().end(); ++c) {
        pixelBytes += c.channel().type == Imf::HALF ? 2 : 4;
    }
    const auto dataAt = static_cast<std::uint64_t>(stream.tellg());
    std::uint64_t chunks = 0, rows = 0, cols = static_cast<std::uint64_t>(w);
    if (header.hasTileDescription()) {
        const Imf::TileDescription& t = header.tileDescription();
        if (t.xSize < 1 || t.ySize < 1 || t.xSize > kMaxTileSide || t.ySize > kMaxTileSide) {
            return imageFail(error, in.path,
                             "OpenEXR tile size " + std::to_string(t.xSize) + " x " +
                                 std::to_string(t.ySize) + " outside 1 to " +
                                 std::to_string(kMaxTileSide));
        }
        cols = roundUp(static_cast<std::uint64_t>(w), t.xSize);
        rows = roundUp(static_cast<std::uint64_t>(h), t.ySize);
        chunks = cols / t.xSize * (rows / t.ySize);
    } else {
        const int perChunk = rowsPerChunk(header.compression());
        rows = roundUp(static_cast<std::uint64_t>(h), static_cast<std::uint64_t>(perChunk));
        chunks = rows / static_cast<std::uint64_t>(perChunk);
    }
    const std::uint64_t rawBytes = cols * rows * pixelBytes;
    const std::uint64_t least =
        std::max(chunks * kOffsetEntryBytes, (rawBytes + kMaxExpansion - 1) / kMaxExpansion);
    return checkImageFits(in, dataAt, least, w, h, "OpenEXR", error);
}

// The library addresses pixels by data-window coordinates: the base it wants lies before the
// first pixel by the window's offset. Integer arithmetic forms it, so that a window far from
// the origin never makes an out-of-bounds pointer in this code.
template <typename T>
T* shiftedBase(T* first, const Imath::Box2i& dw, std::int64_t width,
               std::size_t pixelBytes = sizeof(T)) {
    const auto offset =
        static_cast<std::uintptr_t>((static_cast<std::int64_t>(dw.min.y) * width + dw.min.x) *
                                    static_cast<std::int64_t>(pixelBytes));
    return reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(first) - offset);
}

// Luminance-chroma images need the library's conversion to RGB, which yields half floats.
Image readLuminanceChroma(const ImageInput& in, std::int64_t w, std::int64_t h) {
    MemoryStream stream(in.bytes, in.path);
    Imf::RgbaInputFile file(stream);
    const Imath::Box2i dw = file.dataWindow();
    std::vector<Imf::Rgba> px(static_cast<std::size_t>(w * h));
    file.setFrameBuffer(shiftedBase(px.data(), dw, w), 1, static_cast<std::size_t>(w));
    file.readPixels(dw.min.y, dw.max.y);
    Image decoded(static_cast<int>(w), static_cast<int>(h));
    for (std::size_t i = 0; i < px.size(); ++i) {
        decoded.rgba[4 * i + 0] = px[i].r;
        decoded.rgba[4 * i + 1] = px[i].g;
        decoded.rgba[4 * i + 2] = px[i].b;
        decoded.rgba[4 * i + 3] = px[i].a;
    }
    return decoded;
}

// Colour from R, G and B, or grey from Y alone, at full float precision.
Image readChannels(Imf::InputFile& file, std::int64_t w, std::int64_t h) {
    const Imath::Box2i dw = file.header().dataWindow();
    const Imf::ChannelList& channels = file.header().channels();
    const bool grey = !channels.findChannel("R") && !channels.findChannel("G") &&
                      !channels.findChannel("B") && channels.findChannel("Y");
    static constexpr const char* kNames[4] = {"R", "G", "B", "A"};
    Image decoded(static_cast<int>(w), static_cast<int>(h));
    const std::size_t xStride = 4 * sizeof(float);
    const std::size_t yStride = xStride * static_cast<std::size_t>(w);
    Imf::FrameBuffer frame;
    for (int c = 0; c < 4; ++c) {
        if (grey && (c == 1 || c == 2)) continue;  // copied from Y below
        const char* name = (grey && c == 0) ? "Y" : kNames[c];
        char* base = reinterpret_cast<char*>(shiftedBase(&decoded.rgba[c], dw, w, xStride));
        frame.insert(name,
                     Imf::Slice(Imf::FLOAT, base, xStride, yStride, 1, 1, c == 3 ? 1.0 : 0.0));
    }
    file.setFrameBuffer(frame);
    file.readPixels(dw.min.y, dw.max.y);
    if (grey) {
        for (std::size_t i = 0; i < decoded.rgba.size(); i += 4) {
            decoded.rgba[i + 1] = decoded.rgba[i + 2] = decoded.rgba[i];
        }
    }
    return decoded;
}

}  // namespace

bool isExr(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kMagic.size() && std::equal(kMagic.begin(), kMagic.end(), bytes.begin());
}

bool readExr(const ImageInput& in, Image& image, std::string& error) {
    static const bool limited = [] {
        // The library's own check of every header it reads, behind the one above.
        Imf::Header::setMaxImageSize(kMaxImageSide, kMaxImageSide);
        Imf::Header::setMaxTileSize(kMaxTileSide, kMaxTileSide);
        return true;
    }();
    (void)limited;
    try {
        std::int64_t w = 0, h = 0;
        if (!checkHeader(in, w, h, error)) return false;
        MemoryStream stream(in.bytes, in.path);
        Imf::InputFile file(stream);
        const Imf::ChannelList& channels = file.header().channels();
        if (channels.findChannel("RY") || channels.findChannel("BY")) {
            image = readLuminanceChroma(in, w, h);
        } else {
            image = readChannels(file, w, h);
        }
        return true;
    } catch (const std::exception& e) {
        return imageFail(error, in.path,
                         std::string("cannot read OpenEXR image (") + e.what() + ")");
    }
}

namespace {

// OpenEXR's output as a growing buffer: the encoder seeks back to fill in its offset table.
class MemoryOStream : public Imf::OStream {
public:
    explicit MemoryOStream(std::vector<unsigned char>& bytes)
        : Imf::OStream("memory"), bytes_(bytes) {}

    void write(const char c[], int n) override {
        const std::size_t end = at_ + static_cast<std::size_t>(n);
        if (end > bytes_.size()) bytes_.resize(end);
        std::memcpy(bytes_.data() + at_, c, static_cast<std::size_t>(n));
        at_ = end;
    }
    std::uint64_t tellp() override { return at_; }
    void seekp(std::uint64_t pos) override { at_ = static_cast<std::size_t>(pos); }

private:
    std::vector<unsigned char>& bytes_;
    std::size_t at_ = 0;
};

}  // namespace

bool encodeExr(const Image& image, std::vector<unsigned char>& bytes, std::string& reason) {
    try {
        Imf::Header header(image.width, image.height);
        header.compression() = Imf::ZIP_COMPRESSION;
        static constexpr const char* kChannels[4] = {"R", "G", "B", "A"};
        Imf::FrameBuffer frame;
        for (int c = 0; c < 4; ++c) {
            header.channels().insert(kChannels[c], Imf::Channel(Imf::FLOAT));
            frame.insert(
                kChannels[c],
                Imf::Slice(Imf::FLOAT,
                           const_cast<char*>(reinterpret_cast<const char*>(&image.rgba[c])),
                           4 * sizeof(float), 4 * sizeof(float) * image.width));
        }
        MemoryOStream out(bytes);
        Imf::OutputFile file(out, header);
        file.setFrameBuffer(frame);
        file.writePixels(image.height);
        return true;
    } catch (const std::exception& e) {
        reason = e.what();
        return false;
    }
}

/*
 * Decodes TGA files into a float RGBA Image. The 18-byte header is parsed into Header, and
 * isValidHeader checks it against the colour-mapped, true-colour and grey layouts, so isTga also
 * serves as format detection. readTga skips the ID field, copies any colour map, checks that the
 * input can hold the pixel data, then walks raw pixels or run-length packets. It hands each stored
 * pixel to PixelWriter, which converts it to RGBA and places it by the orientation bits. The
 * caller's image is replaced only after every pixel has been written.
 */
#include "ImageTga.h"

#include <algorithm>

namespace {

constexpr std::size_t kHeaderBytes = 18;
// A run-length packet is a count byte then one pixel (a run) or up to this many (literal).
constexpr std::uint64_t kMaxPacketPixels = 128;

// The run-length types are the raw types plus 8; baseType relies on this.
enum ImageType : std::uint8_t {
    kMapped = 1,
    kTrueColour = 2,
    kGrey = 3,
    kRleMapped = 9,
    kRleTrueColour = 10,
    kRleGrey = 11,
};

struct Header {
    std::uint8_t idLength, mapType, type;
    std::uint32_t mapFirst, mapLength;
    std::uint8_t mapEntryBits;
    std::int64_t width, height;
    std::uint8_t depth, descriptor;

    explicit Header(const std::uint8_t* p)
        : idLength(p[0]),
          mapType(p[1]),
          type(p[2]),
          mapFirst(le16(p + 3)),
          mapLength(le16(p + 5)),
          mapEntryBits(p[7]),
          width(le16(p + 12)),
          height(le16(p + 14)),
          depth(p[16]),
          descriptor(p[17]) {}

    bool rle() const { return type >= kRleMapped; }
    std::uint8_t baseType() const { return rle() ? type - 8 : type; }
    bool topDown() const { return descriptor & 0x20; }
    bool rightToLeft() const { return descriptor & 0x10; }
    // Bytes per stored pixel, rounded up: depth 15 gives (15 + 7) / 8 = 2, and depth 24 gives 3.
    std::size_t pixelBytes() const { return (depth + 7u) / 8u; }
    std::size_t mapEntryBytes() const { return (mapEntryBits + 7u) / 8u; }
};

bool isColourBits(int bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// Whether the fields fit one of the layouts read here.
bool isValidHeader(const Header& h) {
    if (h.mapType > 1 || (h.descriptor & 0xC0) != 0) return false;  // no interleaving
    // A colour map may come with any type, but its entries must be a colour size; true-colour and
    // grey images read past it.
    if (h.mapType == 1 && !isColourBits(h.mapEntryBits)) return false;
    switch (h.baseType()) {
        case kMapped:
            return h.mapType == 1 && h.depth == 8;
        case kTrueColour:
            return isColourBits(h.depth);
        case kGrey:
            return h.depth == 8 || h.depth == 16;
        default:
            return false;
    }
}

// A stored colour (blue first; 15/16-bit as 5 bits each) as 8-bit RGBA.
void unpackColour(const std::uint8_t* p, int bits, std::uint8_t out[4]) {
    if (bits <= 16) {
        const std::uint32_t v = le16(p);
        // Scales 0..31 to 0..255: 31 gives 255, and 16 gives 16 * 255 / 31 = 131 after truncation.
        const auto five = [](std::uint32_t x) { return static_cast<std::uint8_t>(x * 255 / 31); };
        out[0] = five(v >> 10 & 31);
        out[1] = five(v >> 5 & 31);
        out[2] = five(v & 31);
        out[3] = 255;
        return;
    }
    // Swaps the stored order into red, green, blue; a 24-bit pixel gets opaque alpha.
    out[0] = p[2];
    out[1] = p[1];
    out[2] = p[0];
    out[3] = bits == 32 ? p[3] : 255;
}

// Holds references to the header, the colour map and the target image, so it must not outlive
// them. next_ counts the pixels written in file order and decides where the next one lands.
class PixelWriter {
public:
    PixelWriter(const Header& h, const std::vector<std::uint8_t>& map, Image& image, bool srgb)
        : h_(h), map_(map), image_(image), srgb_(srgb) {}

    // Stores the next pixel in file order; false when a colour-map index is out of range.
    bool put(const std::uint8_t* p) {
        std::uint8_t rgba[4];
        switch (h_.baseType()) {
            case kMapped: {
                // Indices count from mapFirst: with mapFirst 2, a stored 5 reads entry 3, which
                // must be below mapLength.
                const std::int64_t index = std::int64_t{p[0]} - h_.mapFirst;
                if (index < 0 || index >= h_.mapLength) return false;
                unpackColour(&map_[static_cast<std::size_t>(index) * h_.mapEntryBytes()],
                             h_.mapEntryBits, rgba);
                break;
            }
            case kTrueColour:
                unpackColour(p, h_.depth, rgba);
                break;
            default:
                // Grey: the first byte fills all three colour channels, and a 16-bit grey pixel
                // carries alpha in its second byte.
                rgba[0] = rgba[1] = rgba[2] = p[0];
                rgba[3] = h_.depth == 16 ? p[1] : 255;
        }
        // File order is row by row. With width 4 and height 3, pixel 5 is row 1, column 1.
        // Bottom-up storage puts it at y = 3 - 1 - 1 = 1, and right-to-left storage puts it at x =
        // 4 - 1 - 1 = 2.
        const std::int64_t row = next_ / h_.width, col = next_ % h_.width;
        const std::int64_t y = h_.topDown() ? row : h_.height - 1 - row;
        const std::int64_t x = h_.rightToLeft() ? h_.width - 1 - col : col;
        float* out = &image_.rgba[4 * static_cast<std::size_t>(y * h_.width + x)];
        // srgb_ reaches decode8 for the three colour channels only, never for alpha.
        for (int c = 0; c < 4; ++c) out[c] = decode8(rgba[c], srgb_ && c < 3);
        ++next_;
        return true;
    }
    std::int64_t written() const { return next_; }

private:
    const Header& h_;
    const std::vector<std::uint8_t>& map_;
    Image& image_;
    bool srgb_;
    std::int64_t next_ = 0;
};

}  // namespace

bool isTga(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kHeaderBytes && isValidHeader(Header(bytes.data()));
}

bool readTga(const ImageInput& in, Image& image, std::string& error) {
    if (!isTga(in.bytes)) return imageFailAt(error, in.path, 0, "not a valid TGA header");
    const Header h(in.bytes.data());
    if (!checkImageSize(h.width, h.height, in.path, error)) return false;

    const std::uint64_t mapAt = kHeaderBytes + h.idLength;
    // mapBytes is zero without a colour map, so the pixel data then starts right after the ID
    // field.
    const std::uint64_t mapBytes = h.mapType ? std::uint64_t{h.mapLength} * h.mapEntryBytes() : 0;
    if (!checkImageFits(in, kHeaderBytes, h.idLength + mapBytes, h.width, h.height, "TGA", error)) {
        return false;
    }
    const std::vector<std::uint8_t> map(
        in.bytes.begin() + static_cast<std::ptrdiff_t>(mapAt),
        in.bytes.begin() + static_cast<std::ptrdiff_t>(mapAt + mapBytes));
    std::size_t at = mapAt + mapBytes;
    const std::int64_t count = h.width * h.height;
    const std::size_t pb = h.pixelBytes();
    // The fewest bytes the pixel data can take. Raw data needs count * pb bytes. Run-length data
    // needs at least one packet per 128 pixels, each a count byte and one pixel: 1000 24-bit
    // pixels need (1000 + 127) / 128 = 8 packets of 4 bytes, 32 bytes.
    const std::uint64_t least =
        h.rle() ? (count + kMaxPacketPixels - 1) / kMaxPacketPixels * (1 + pb) : count * pb;
    if (!checkImageFits(in, at, least, h.width, h.height, "TGA", error)) return false;

    Image decoded(static_cast<int>(h.width), static_cast<int>(h.height));
    PixelWriter writer(h, map, decoded, in.values == ImageValues::Color);
    auto badIndex = [&](std::size_t pixelAt) {
        return imageFailAt(error, in.path, pixelAt,
                           "TGA colour index outside the colour map (" +
                               std::to_string(h.mapFirst) + " to " +
                               std::to_string(h.mapFirst + h.mapLength) + ")");
    };
    // Raw data is handled as one-pixel literal packets with no count byte, so both encodings share
    // this loop.
    while (writer.written() < count) {
        std::int64_t n = 1;
        bool run = false;
        const std::size_t packetAt = at;
        if (h.rle()) {
            if (at >= in.bytes.size()) {
                return imageFailAt(error, in.path, at, "TGA pixel data ends early");
            }
            // With the high bit set, a packet repeats one stored pixel; with it clear, the packet
            // holds separate pixels. The low seven bits are the count less one, so 0x83 is a run
            // of 4.
            run = in.bytes[at] & 0x80;
            n = (in.bytes[at] & 0x7F) + 1;
            ++at;
            // A packet may not carry pixels past the end of the image.
            if (n > count - writer.written()) {
                return imageFailAt(error, in.path, packetAt,
                                   "TGA packet of " + std::to_string(n) + " pixels with " +
                                       std::to_string(count - writer.written()) + " left");
            }
        }
        // A run needs one stored pixel and a literal needs n of them; either must lie wholly
        // inside the input.
        const std::size_t need = run ? pb : static_cast<std::size_t>(n) * pb;
        if (in.bytes.size() - at < need) {
            return imageFailAt(error, in.path, at, "TGA pixel data ends early");
        }
        for (std::int64_t i = 0; i < n; ++i) {
            // A run reads the same bytes for each of its n pixels.
            const std::size_t pixelAt = run ? at : at + static_cast<std::size_t>(i) * pb;
            if (!writer.put(&in.bytes[pixelAt])) return badIndex(pixelAt);
        }
        at += need;
    }
    // image is assigned only here, so after any failure above the caller's image is left as it
    // was.
    image = std::move(decoded);
    return true;
}

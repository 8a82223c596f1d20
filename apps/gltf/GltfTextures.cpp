/*
 * Turns each TextureSource an exported material asks for into one image for the glTF file, and
 * keeps the results so that equal requests share one index. texture() looks a request up among
 * those already made, resolves its file names through the host and lets make() build the image.
 * Only a request that succeeds is stored, so sources_ and images_ grow together and stay
 * index-aligned. make() passes PNG and JPEG files through byte for byte; otherwise it reads
 * pixels, computes the channels the kind asks for and encodes an 8-bit PNG through pngBytes, named
 * by uniqueName.
 */
#include "GltfTextures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "FileRead.h"
#include "Image.h"
#include "ImageIO.h"
#include "ImagePng.h"
#include "PathMap.h"

namespace {

namespace fs = std::filesystem;

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr char kJpegSignature[] = "\xFF\xD8\xFF";

// `n` is given rather than measured, so exactly n bytes are compared whatever they hold; a file
// shorter than `n` never matches.
bool startsWith(const std::string& bytes, const char* prefix, std::size_t n) {
    return bytes.size() >= n && bytes.compare(0, n, prefix, n) == 0;
}

// The whole file as the host reads an image file: a regular file within the image size cap.
bool readBytes(const std::string& path, std::string& bytes, std::string& error) {
    std::vector<std::uint8_t> data;
    if (!readRegularFile(path, kMaxImageFileBytes, data, error)) return false;
    // ExportImage keeps its bytes in a std::string, so the vector is copied into one.
    bytes.assign(data.begin(), data.end());
    return true;
}

// PNG bytes of `image`. The host's PNG encoder stores red, green and blue as sRGB; data is
// decoded first so that the stored values come out as they are.
bool pngBytes(Image image, bool data, std::string& bytes, std::string& error) {
    // Only red, green and blue are converted (every index not 3 modulo 4); alpha stays as it is.
    // Clamping first means a value above 1 is stored as 1.
    if (data) {
        for (std::size_t i = 0; i < image.rgba.size(); ++i)
            if (i % 4 != 3) image.rgba[i] = srgbToLinear(std::clamp(image.rgba[i], 0.0f, 1.0f));
    }
    std::vector<std::uint8_t> encoded;
    std::string reason;
    // On failure `error` carries the encoder's own reason.
    if (!encodePng(image, encoded, reason)) {
        error = "cannot encode PNG image (" + reason + ")";
        return false;
    }
    bytes.assign(encoded.begin(), encoded.end());
    return true;
}

// Alpha is ignored: (0.2, 0.7, 0.4) gives 0.7.
float largestChannel(const AColor& c) {
    return std::max(c.r, std::max(c.g, c.b));
}

// Colour channels only; alpha above 1 does not count. Used to warn that 8-bit PNG will clip.
bool anyAboveOne(const Image& image) {
    for (std::size_t i = 0; i < image.rgba.size(); ++i)
        if (i % 4 != 3 && image.rgba[i] > 1.0f) return true;
    return false;
}

}  // namespace

// The lookup compares the request as given, before its names are resolved, and the request is
// stored in that form, so a later equal request finds it.
int TextureStore::texture(const TextureSource& source, std::string& error) {
    const auto known = std::find(sources_.begin(), sources_.end(), source);
    if (known != sources_.end()) return int(known - sources_.begin());
    // The material names its files as the host stores them; the host says where they are.
    TextureSource local = source;
    // An empty name stays empty: for ColorWithOpacity an empty `file` means a white base.
    if (!local.file.empty()) local.file = hostResolvePath(local.file);
    if (!local.second.empty()) local.second = hostResolvePath(local.second);
    ExportImage image;
    // A failed request is not stored, so asking again retries it.
    if (!make(local, image, error)) return -1;
    sources_.push_back(source);
    images_.push_back(std::move(image));
    // The same position in images_ and sources_.
    return int(images_.size() - 1);
}

// The stem is "white" when there is no file and "image" when the path has no stem. If an earlier
// image has the name, "-2", "-3" and so on are tried: two requests for "wood.png" from different
// folders give "wood.png" and "wood-2.png".
std::string TextureStore::uniqueName(const std::string& file, const char* suffix, const char* ext) {
    std::string stem = file.empty() ? "white" : fs::path(file).stem().string();
    if (stem.empty()) stem = "image";
    std::string name = stem + suffix + ext;
    for (int n = 2; std::any_of(images_.begin(), images_.end(),
                                [&](const ExportImage& i) { return i.name == name; });
         ++n)
        name = stem + suffix + "-" + std::to_string(n) + ext;
    return name;
}

bool TextureStore::make(const TextureSource& source, ExportImage& out, std::string& error) {
    using Kind = TextureSource::Kind;
    // The MIME type defaults to PNG and changes only for a JPEG file.
    out.srgb = source.srgb();
    out.mimeType = "image/png";
    if (source.kind == Kind::Image) {
        if (!readBytes(source.file, out.bytes, error)) return false;
        // The format is told from the file's first bytes, not its extension.
        if (startsWith(out.bytes, kPngSignature, 8)) {
            out.name = uniqueName(source.file, "", ".png");
            return true;
        }
        if (startsWith(out.bytes, kJpegSignature, 3)) {
            out.mimeType = "image/jpeg";
            out.name = uniqueName(source.file, "", ".jpg");
            return true;
        }
        // Another format: decoded and written as PNG.
        Image image;
        // The Data or Color value mode follows `source.data`, matching the srgb flag set above.
        if (!readImage(source.file, image, error,
                       source.data ? ImageValues::Data : ImageValues::Color))
            return false;
        // Clipped values only warn; the export goes on.
        if (anyAboveOne(image))
            warnings_.push_back(source.file + ": values above 1 clipped to 8 bits");
        out.name = uniqueName(source.file, "", ".png");
        return pngBytes(std::move(image), source.data, out.bytes, error);
    }

    Image image;
    // Computed kinds read without the value mode given above; the kinds below handle an empty
    // `file` only for ColorWithOpacity.
    if (!source.file.empty() && !readImage(source.file, image, error)) return false;
    if (source.kind == Kind::ColorWithOpacity) {
        Image opacity;
        // The opacity map is required; if it cannot be read, the whole texture fails.
        if (!readImage(source.second, opacity, error)) return false;
        // With no base map, the result is white at the opacity map's size.
        if (source.file.empty()) {
            image = Image(opacity.width, opacity.height);
            std::fill(image.rgba.begin(), image.rgba.end(), 1.0f);
        }
        // The output keeps the base map's size. The opacity map is sampled at pixel centres (width
        // 4: x = 0 gives s = 0.125), bilinear with repeat wrap, so maps of different sizes cover
        // the same 0..1 range.
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                AColor c = image.at(x, y);
                const float s = (float(x) + 0.5f) / float(image.width);
                const float t = (float(y) + 0.5f) / float(image.height);
                // The base map's own alpha is replaced.
                c.a = std::min(
                    largestChannel(sampleBilinear(opacity, s, t, Wrap::Repeat, Wrap::Repeat)),
                    1.0f);
                image.set(x, y, c);
            }
        }
        // Named after the base map, or after the opacity map when there is none.
        out.name = uniqueName(source.file.empty() ? source.second : source.file, "-alpha", ".png");
        // Encoded as colour, matching srgb() for this kind.
        return pngBytes(std::move(image), false, out.bytes, error);
    }
    if (source.kind == Kind::WeightFromColor) {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const AColor c = image.at(x, y);
                // Each channel is scaled and capped before the largest is taken: colour (0.5, 0.8,
                // 0.2) with factor (1, 0.5, 2) gives 0.5, 0.4 and 0.4, so 0.5.
                const float w = std::max(std::min(c.r * source.factor[0], 1.0f),
                                         std::max(std::min(c.g * source.factor[1], 1.0f),
                                                  std::min(c.b * source.factor[2], 1.0f)));
                // The weight fills all three channels with alpha 1; the kind's contract is that
                // glTF reads red.
                image.set(x, y, AColor(w, w, w, 1.0f));
            }
        }
        out.name = uniqueName(source.file, "-weight", ".png");
        return pngBytes(std::move(image), true, out.bytes, error);
    }
    // Kind::RoughnessFromGloss.
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const AColor c = image.at(x, y);
            // The plain mean of red, green and blue, scaled by `gloss` before the reflection model
            // converts glossiness to roughness.
            const float mono = (c.r + c.g + c.b) / 3.0f;
            const float rough = gltfRoughness(source.model, source.gloss * mono);
            // Blue 1 makes glTF's metalness come from the factor alone; red is unused.
            image.set(x, y, AColor(0.0f, rough, 1.0f, 1.0f));
        }
    }
    out.name = uniqueName(source.file, "-roughness", ".png");
    return pngBytes(std::move(image), true, out.bytes, error);
}

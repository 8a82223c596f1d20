// What a glTF texture of an exported material is made from: an image file as it is, or
// pixels computed from one or two image files where glTF reads a map differently from the
// preview (opacity in the base colour's alpha, a weight from a colour, a roughness from a
// glossiness). The mapping asks a TextureResolver for each; the resolver reads the files,
// shares identical requests and answers the texture's index.
#pragma once

#include <string>

#include "GlossRoughness.h"

struct TextureSource {
    enum class Kind {
        // `file` as it is: a colour map (sRGB) or, with `data`, plain numbers (linear).
        Image,
        // RGB from `file` (white when empty), alpha from the largest channel of `second`,
        // capped at 1: the base colour with the opacity map.
        ColorWithOpacity,
        // Red = the largest channel of `file` times `factor`, each capped at 1: a weight read
        // from a colour map (transmission).
        WeightFromColor,
        // Green = the roughness of glossiness `gloss` times the map's mono value, blue = 1
        // (metalness left to the factor): the glossiness map.
        RoughnessFromGloss,
    };

    Kind kind = Kind::Image;
    std::string file;
    std::string second;
    bool data = false;
    float factor[3] = {1.0f, 1.0f, 1.0f};
    float gloss = 1.0f;
    ReflectionModel model = ReflectionModel::Ggx;

    // The same pixels: requests that compare equal share one texture.
    bool operator==(const TextureSource&) const = default;
    // Whether glTF reads the texture's colour as sRGB.
    bool srgb() const { return (kind == Kind::Image && !data) || kind == Kind::ColorWithOpacity; }
};

class TextureResolver {
public:
    virtual ~TextureResolver() = default;
    // The glTF texture index for `source`, or -1 with the reason in `error` (which names the
    // file) when its files cannot be read or turned into a texture.
    virtual int texture(const TextureSource& source, std::string& error) = 0;
};

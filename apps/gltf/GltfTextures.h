// The textures of an export: each distinct TextureSource becomes one PNG or JPEG image and
// one texture of the same index. PNG and JPEG files are taken byte for byte; other formats
// and computed pixels are encoded as 8-bit PNG (sRGB for colour, as stored for data).
#pragma once

#include <string>
#include <vector>

#include "GltfTextureSource.h"

struct ExportImage {
    std::string name;      // a file name for the image beside a .gltf file, unique in the export
    std::string mimeType;  // image/png or image/jpeg
    std::string bytes;
    bool srgb = true;  // how glTF reads the texture's colour
};

class TextureStore : public TextureResolver {
public:
    int texture(const TextureSource& source, std::string& error) override;

    // Indexed like the textures.
    const std::vector<ExportImage>& images() const { return images_; }
    // What was approximated while reading the files ("file: values above 1 clipped").
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    bool make(const TextureSource& source, ExportImage& image, std::string& error);
    std::string uniqueName(const std::string& file, const char* suffix, const char* ext);

    std::vector<TextureSource> sources_;
    std::vector<ExportImage> images_;
    std::vector<std::string> warnings_;
};

/*
 * Writes a set of Tavro materials as one glTF 2.0 file. Each material is converted first, and the
 * conversion gathers textures, warnings and extension names, and records whether the material
 * needs texture coordinates or tangents. One shared sphere then goes into a BufferBuilder as
 * index, position, normal and, only when needed, texcoord and tangent accessors. One mesh and one
 * node follow per material. Images are embedded as buffer views in a .glb or referenced by URI
 * from a .gltf. Last, the JSON and binary data are written through replacing writes. The flag
 * vectors run parallel to the materials array, which the mesh loop relies on.
 */
#include "GltfExport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "AtomicFile.h"
#include "GltfJson.h"
#include "GltfMaterial.h"
#include "GltfSphere.h"
#include "GltfTextures.h"
#include "TavroMtl.h"

namespace {

namespace fs = std::filesystem;

// GLB chunk and file lengths are 32-bit; this leaves room for the headers and the JSON.
constexpr std::uint64_t kMaxBinaryBytes = std::uint64_t{1} << 31;
// Spacing of the spheres along +X: two radii and a gap.
constexpr float kNodeSpacing = 2.5f;
// glTF enumerations: the OpenGL values glTF uses for buffer targets, component types and filters.
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kLinear = 9729;
constexpr int kLinearMipmapLinear = 9987;
constexpr std::uint32_t kGlbMagic = 0x46546C67;      // "glTF"
constexpr std::uint32_t kGlbJsonChunk = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kGlbBinChunk = 0x004E4942;   // "BIN\0"

// Lowercases byte by byte. The unsigned char cast keeps bytes above 127 from reaching tolower as
// negative values; used so that ".GLB" matches ".glb".
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A relative URI for a file name: everything but RFC 3986's unreserved characters
// percent-encoded.
std::string uriOf(const std::string& name) {
    // Each other byte is written as its high and low nibble in hex, e.g. a space (0x20) becomes
    // "%20" and "/" becomes "%2F". A name therefore never adds a path separator, and every byte of
    // a multi-byte UTF-8 character is encoded on its own.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The binary buffer and the views into it.
class BufferBuilder {
public:
    // Appends `bytes` at a 4-byte boundary; returns the new buffer view's index.
    int view(const void* bytes, std::size_t size, int target) {
        while (data_.size() % 4) data_.push_back('\0');
        // The padding above keeps every byteOffset a multiple of 4, which float accessors need.
        // For example, an odd number of 2-byte indices leaves a size ending in 2, and two zero
        // bytes are added before the next view.
        Json v = Json::object();
        v["buffer"] = 0;
        v["byteOffset"] = data_.size();
        v["byteLength"] = size;
        // A target of 0 leaves the member out, as the image views of a .glb do.
        if (target) v["target"] = target;
        data_.append(static_cast<const char*>(bytes), size);
        views_.push(std::move(v));
        // Views are numbered in call order, so the returned index is the view's position in
        // bufferViews.
        return int(views_.size() - 1);
    }
    std::string& data() { return data_; }
    Json& views() { return views_; }

private:
    std::string data_;
    Json views_ = Json::array();
};

// Adds a float accessor over a new buffer view of `values`, with count = values.size() /
// components; for example, 3·N floats as "VEC3" give N. With `bounds` it also writes each
// component's min and max, found by striding through the interleaved values.
template <class T>
int floatAccessor(Json& accessors, BufferBuilder& buffer, const std::vector<T>& values,
                  int components, const char* type, bool bounds) {
    Json a = Json::object();
    a["bufferView"] = buffer.view(values.data(), values.size() * sizeof(T), kArrayBuffer);
    a["componentType"] = kFloat;
    a["count"] = values.size() / std::size_t(components);
    a["type"] = type;
    if (bounds) {
        Json lo = Json::array(), hi = Json::array();
        for (int c = 0; c < components; ++c) {
            // Min and max start at the component's first value, so no sentinel is needed.
            float mn = values[std::size_t(c)], mx = mn;
            for (std::size_t i = std::size_t(c); i < values.size(); i += std::size_t(components)) {
                mn = std::min(mn, values[i]);
                mx = std::max(mx, values[i]);
            }
            lo.push(mn);
            hi.push(mx);
        }
        a["min"] = lo;
        a["max"] = hi;
    }
    accessors.push(std::move(a));
    return int(accessors.size() - 1);
}

// Through the host's replacing write: a failure leaves any earlier file as it was.
bool writeFileAtomically(const fs::path& path, const std::string& bytes, std::string& error) {
    // The string's bytes are viewed as uint8 for writeFileReplacing, and `error` is passed
    // straight through to it.
    return writeFileReplacing(
        path.string(), std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        error);
}

void putU32(std::string& out, std::uint32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);  // little-endian platforms only, as the host's scene files
    out.append(b, 4);
}

}  // namespace

bool exportGltf(const std::vector<std::pair<std::string, Mtl*>>& materials, const std::string& path,
                ExportReport& report) {
    // The extension comes from the last path component, so "out.d/scene" has none and is refused.
    // Matching ignores case, e.g. "Scene.GLB" is a binary export.
    const std::string ext = lower(fs::path(path).extension().string());
    if (ext != ".gltf" && ext != ".glb") {
        report.error = path + ": unsupported output format \"" + ext + "\" (use .gltf or .glb)";
        return false;
    }
    const bool binary = ext == ".glb";

    // Materials first: they decide which textures and which mesh attributes exist.
    TextureStore textures;
    Json jsonMaterials = Json::array();
    std::vector<bool> tangents, texcoords;
    std::vector<std::string> extensions;
    for (const auto& [name, mtl] : materials) {
        // A null entry, or any class other than the Tavro material, is warned about and skipped.
        // The static_cast to ITavroMtl is made only after this check has passed.
        if (!mtl || mtl->ClassID() != TAVROMTL_CLASS_ID) {
            report.warnings.push_back("material \"" + name + "\": not a TavroMtl; skipped");
            continue;
        }
        MaterialExport m = exportMaterial(*static_cast<ITavroMtl*>(mtl), name, textures);
        // The first material that fails stops the export before any file is written.
        if (!m.error.empty()) {
            report.error = "material \"" + name + "\": " + m.error;
            return false;
        }
        for (const std::string& w : m.warnings)
            report.warnings.push_back("material \"" + name + "\": " + w);
        // Extension names are kept once each, in the order they were first seen.
        for (const std::string& e : m.extensions)
            if (std::find(extensions.begin(), extensions.end(), e) == extensions.end())
                extensions.push_back(e);
        jsonMaterials.push(std::move(m.material));
        // Both flag vectors get exactly one entry per material pushed to jsonMaterials, so index i
        // in the mesh loop matches material i.
        tangents.push_back(m.needsTangents);
        texcoords.push_back(m.textured);
    }
    for (const std::string& w : textures.warnings()) report.warnings.push_back(w);
    // When every input was skipped, an error is returned, with the skip warnings still in the
    // report.
    if (jsonMaterials.size() == 0) {
        report.error = "no TavroMtl material to export";
        return false;
    }

    Json doc = Json::object();
    doc["asset"]["version"] = "2.0";
    doc["asset"]["generator"] = "tavro-scene export";
    if (!extensions.empty()) {
        Json used = Json::array();
        for (const std::string& e : extensions) used.push(e);
        doc["extensionsUsed"] = std::move(used);
    }

    // The sphere's data, shared by every mesh; texture coordinates and tangents only when a
    // material reads them (the validator reports unused ones).
    BufferBuilder buffer;
    Json accessors = Json::array();
    const SphereMesh sphere = makeSphere();
    auto any = [](const std::vector<bool>& v) {
        return std::find(v.begin(), v.end(), true) != v.end();
    };
    Json indices = Json::object();
    // The index data uses two bytes per index, matching kUnsignedShort. As the first accessor it
    // is accessor 0, which each primitive's "indices" refers to.
    indices["bufferView"] =
        buffer.view(sphere.indices.data(), sphere.indices.size() * 2, kElementArrayBuffer);
    indices["componentType"] = kUnsignedShort;
    indices["count"] = sphere.indices.size();
    indices["type"] = "SCALAR";
    accessors.push(std::move(indices));
    const int position = floatAccessor(accessors, buffer, sphere.positions, 3, "VEC3", true);
    const int normal = floatAccessor(accessors, buffer, sphere.normals, 3, "VEC3", false);
    // The value is -1 when no material reads texture coordinates. It is then never written,
    // because only primitives whose texcoords[i] is set refer to it.
    const int texcoord =
        any(texcoords) ? floatAccessor(accessors, buffer, sphere.texcoords, 2, "VEC2", false) : -1;
    const int tangent =
        any(tangents) ? floatAccessor(accessors, buffer, sphere.tangents, 4, "VEC4", false) : -1;

    Json meshes = Json::array(), nodes = Json::array(), sceneNodes = Json::array();
    for (std::size_t i = 0; i < jsonMaterials.size(); ++i) {
        Json prim = Json::object();
        prim["attributes"]["POSITION"] = position;
        prim["attributes"]["NORMAL"] = normal;
        if (texcoords[i]) prim["attributes"]["TEXCOORD_0"] = texcoord;
        if (tangents[i]) prim["attributes"]["TANGENT"] = tangent;
        prim["indices"] = 0;
        prim["material"] = i;
        Json mesh = Json::object();
        // exportMaterial sets "name" on every material object before building it, so find returns
        // a member here.
        mesh["name"] = jsonMaterials.at(i).find("name")->string();
        mesh["primitives"].push(std::move(prim));
        meshes.push(std::move(mesh));
        Json node = Json::object();
        node["name"] = jsonMaterials.at(i).find("name")->string();
        node["mesh"] = i;
        // The first node stays at the origin; node i sits at 2.5·i along +X, e.g. the third node
        // at 5.
        if (i) node["translation"] = Json::numbers({kNodeSpacing * float(i), 0.0f, 0.0f});
        nodes.push(std::move(node));
        sceneNodes.push(i);
    }
    doc["scene"] = 0;
    // push returns the new scene object, whose "nodes" lists every node.
    doc["scenes"].push(Json::object())["nodes"] = std::move(sceneNodes);
    doc["nodes"] = std::move(nodes);
    doc["meshes"] = std::move(meshes);
    doc["materials"] = std::move(jsonMaterials);

    const fs::path out(path);
    const std::string stem = out.stem().string();
    // For example, "out/scene.gltf" gives the stem "scene", the images in "out/scene_textures/"
    // and the buffer "out/scene.bin".
    const std::string textureFolder = stem + "_textures";
    // The sampler, images and textures appear only when some material produced an image; the one
    // sampler is shared by all of them.
    if (!textures.images().empty()) {
        Json sampler = Json::object();
        sampler["magFilter"] = kLinear;
        sampler["minFilter"] = kLinearMipmapLinear;
        doc["samplers"].push(std::move(sampler));
        Json images = Json::array(), texs = Json::array();
        for (std::size_t i = 0; i < textures.images().size(); ++i) {
            const ExportImage& im = textures.images()[i];
            Json image = Json::object();
            image["name"] = im.name;
            if (binary) {
                // In a .glb each image becomes a view with no target, placed after the geometry,
                // and the builder keeps its offset 4-aligned.
                image["bufferView"] = buffer.view(im.bytes.data(), im.bytes.size(), 0);
                image["mimeType"] = im.mimeType;
            } else {
                // Folder and file name are encoded separately, so the "/" between them is the only
                // unescaped separator.
                image["uri"] = uriOf(textureFolder) + "/" + uriOf(im.name);
            }
            images.push(std::move(image));
            Json texture = Json::object();
            texture["sampler"] = 0;
            texture["source"] = i;
            // Read by its use (colour maps sRGB, data linear); recorded for other tools.
            texture["extras"]["colorSpace"] = im.srgb ? "srgb" : "linear";
            texs.push(std::move(texture));
        }
        doc["images"] = std::move(images);
        doc["textures"] = std::move(texs);
    }
    doc["accessors"] = std::move(accessors);
    doc["bufferViews"] = std::move(buffer.views());
    while (buffer.data().size() % 4) buffer.data().push_back('\0');
    // The padding just above makes the binary length a multiple of 4, as a GLB chunk needs. This
    // padded length is the one checked here and recorded as byteLength.
    if (buffer.data().size() > kMaxBinaryBytes) {
        report.error = path + ": more than " + std::to_string(kMaxBinaryBytes) +
                       " bytes of geometry and images";
        return false;
    }
    Json buf = Json::object();
    buf["byteLength"] = buffer.data().size();
    // A uri is given only for .gltf; in a .glb the buffer without a uri is the BIN chunk.
    if (!binary) buf["uri"] = uriOf(stem + ".bin");
    doc["buffers"].push(std::move(buf));

    std::string json = doc.dump();
    if (!binary) {
        std::error_code ec;
        // An output with no directory part, such as "scene.gltf", writes its companions into the
        // current directory.
        const fs::path dir = out.parent_path().empty() ? fs::path(".") : out.parent_path();
        if (!textures.images().empty()) {
            fs::create_directories(dir / textureFolder, ec);
            if (ec) {
                report.error = (dir / textureFolder).string() + ": " + ec.message();
                return false;
            }
            // Files are written in order: images, then the .bin, then the .gltf. The first failure
            // returns at once, and files written before it stay.
            for (const ExportImage& im : textures.images())
                if (!writeFileAtomically(dir / textureFolder / im.name, im.bytes, report.error))
                    return false;
        }
        if (!writeFileAtomically(dir / (stem + ".bin"), buffer.data(), report.error) ||
            !writeFileAtomically(out, json + "\n", report.error))
            return false;
    } else {
        while (json.size() % 4) json += ' ';
        // The JSON was padded with spaces to a multiple of 4 just above. The layout is a 12-byte
        // header (magic, version 2, total length), then each chunk's 8-byte header (length, type)
        // and its data. For example, 1000 bytes of JSON and 4096 of binary give 12 + 8 + 1000 + 8
        // + 4096 = 5124.
        std::string glb;
        putU32(glb, kGlbMagic);
        putU32(glb, 2);
        putU32(glb, std::uint32_t(12 + 8 + json.size() + 8 + buffer.data().size()));
        putU32(glb, std::uint32_t(json.size()));
        putU32(glb, kGlbJsonChunk);
        glb += json;
        putU32(glb, std::uint32_t(buffer.data().size()));
        putU32(glb, kGlbBinChunk);
        glb += buffer.data();
        if (!writeFileAtomically(out, glb, report.error)) return false;
    }
    // Counts the materials in the document, so skipped inputs are not counted.
    report.exported = int(doc["materials"].size());
    return true;
}

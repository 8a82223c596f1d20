// tavro-scene: creates, edits, inspects and upgrades scene files of TavroMtl materials.
// Every change is written in place (or to --output) only once all of the command's input has
// been checked; a failure leaves the file as it was.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "ClassDesc2.h"
#include "CommandLine.h"
#include "ExportCommand.h"
#include "MaterialSettings.h"
#include "Mtl.h"
#include "OpenModule.h"
#include "ParamBlock2.h"
#include "ParamBlockLegacy.h"
#include "SceneFile.h"
#include "SceneFileMaterials.h"
#include "SceneText.h"
#include "StringConv.h"

namespace {

// Prefix of every message fail prints, as in "tavro-scene: what: why".
constexpr const char* kProgram = "tavro-scene";
// Most materials `create` makes: a large library, far below the file format's object cap.
constexpr int kMaxCreateCount = 10000;

// Reports one failure on stderr and gives exit status 1, so each caller can return the result
// directly.
int fail(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, what.c_str(), why.c_str());
    return 1;
}

// For the scene file's own errors, which begin with the file's name.
int fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return 1;
}

// Filled by whichever subcommand was parsed; fields that subcommand did not declare keep these
// defaults, so runEdit applies only --set values for set and only map assignments for map.
struct Options {
    std::string module = defaultModulePath();
    std::string file;
    std::string output;  // empty: the file itself
    // Index or name, resolved by findSceneMaterial; when empty, export takes every material.
    std::string material;
    // Held to 1..kMaxCreateCount by create's option check.
    int count = 1;
    std::vector<std::string> sets;
    std::vector<std::string> maps;
    TimeValue time = 0;
    bool key = false;
    bool force = false;  // create: replace an existing file
    // Negative means no older block; create's option accepts 0..1000.
    int legacyVersion = -1;
    // Stays 0 only when --legacy-count was not given, because its option accepts 1..4096; main
    // uses that to reject --legacy-version without it.
    int legacyCount = 0;
};

// The older layout a block of `desc` had when it held its first `count` parameters in id
// order: the records a fixture of an earlier release is written with.
std::vector<ParamBlockDescID> olderLayout(ParamBlockDesc2& desc, int count) {
    // Pointers into desc.Params() are sorted by id, so the first count entries are the lowest ids
    // whatever their declaration order.
    std::vector<const ParamDef*> byId;
    for (const ParamDef& d : desc.Params()) byId.push_back(&d);
    std::sort(byId.begin(), byId.end(), [](auto* a, auto* b) { return a->id < b->id; });
    std::vector<ParamBlockDescID> records;
    // A count beyond the number of parameters is clamped: with 12 parameters and count 20, the
    // layout has 12 records.
    for (int p = 0; p < count && p < int(byId.size()); ++p) {
        const ParamDef& d = *byId[std::size_t(p)];
        LegacyParamType type = LegacyParamType::User;
        switch (d.type) {
            case TYPE_FLOAT:
                type = LegacyParamType::Float;
                break;
            case TYPE_INT:
                type = LegacyParamType::Int;
                break;
            case TYPE_RGBA:
                type = LegacyParamType::Rgba;
                break;
            case TYPE_BOOL:
                type = LegacyParamType::Bool;
                break;
            // Texture maps, like any type not listed, stay User, and makeOlder copies no value for
            // them.
            case TYPE_TEXMAP:
                break;
        }
        // Keeps the parameter's animatable flag and its id, which makeOlder uses to read each
        // value back.
        records.emplace_back(type, nullptr, (d.flags & P_ANIMATABLE) ? TRUE : FALSE, DWORD(d.id));
    }
    return records;
}

// Replaces the material's block by an older block of that layout holding the same values.
std::string makeOlder(Mtl& mtl, int version, int count) {
    // Precondition: the material has a block 0; runCreate fails any material without one before
    // calling here.
    IParamBlock2* pb = mtl.GetParamBlock(0);
    ParamBlockDesc2* desc = pb->GetDesc();
    const std::vector<ParamBlockDescID> layout = olderLayout(*desc, count);
    IParamBlock* old = CreateParameterBlock(layout.data(), int(layout.size()), DWORD(version));
    if (!old) return "out of memory for the older block";
    // p is the record's position in the older block, while the value is read by parameter id: ids
    // 1, 3 and 5 land at positions 0, 1 and 2.
    for (int p = 0; p < int(layout.size()); ++p) {
        if (layout[std::size_t(p)].type == LegacyParamType::User) continue;
        ParamValueRecord r;
        pb->GetRecord(ParamID(layout[std::size_t(p)].id), r);
        LegacyParamValue v;
        v.type = layout[std::size_t(p)].type;
        // Each value field is copied from the record regardless of the parameter's type.
        v.f = r.f;
        v.i = r.i;
        v.c = r.c;
        v.keys = r.keys;
        old->SetValue(p, v);
    }
    // Installed at the reference number that the current block's descriptor gives in its header.
    mtl.ReplaceReference(desc->header().refno, old);
    return {};
}

// Keeps the opened module for the whole command; cd is its material class, which create and
// applySettings need.
struct Session {
    OpenedModule opened;
    ClassDesc2* cd = nullptr;
};

int openModule(const Options& o, Session& s) {
    std::string error;
    s.opened = openTavroModule(o.module, error);
    if (!s.opened.module) return fail("--module " + o.module, error);
    s.cd = s.opened.materialClass;
    return 0;
}

// Applies --set and --map to one material; the first bad one names itself.
int applySettings(const Options& o, Session& s, Mtl& mtl) {
    // Held for the whole of both loops, so with --key every --set and --map is made while it
    // exists.
    std::unique_ptr<AnimateOn> animate;
    if (o.key) animate = std::make_unique<AnimateOn>();
    // Sets go before maps, and the first failure returns 1; the earlier settings stay in memory
    // only, because every caller returns before writing.
    for (const std::string& a : o.sets)
        if (std::string why = applyParameterSetting(mtl, *s.cd, a, o.time); !why.empty())
            return fail(a, why);
    for (const std::string& a : o.maps)
        if (std::string why = applyMapSetting(mtl, a); !why.empty()) return fail(a, why);
    return 0;
}

int write(Scene& scene, const Options& o) {
    // Without --output, the input file is overwritten.
    const std::string target = o.output.empty() ? o.file : o.output;
    std::string error;
    if (!saveScene(scene, target, error)) return fail(error);
    return 0;
}

int load(const Options& o, Session& s, std::unique_ptr<Scene>& scene) {
    // The module opens first; if it fails, the scene file is never read.
    if (int r = openModule(o, s)) return r;
    std::string error;
    scene = loadScene(o.file, error);
    if (!scene) return fail(error);
    return 0;
}

int runCreate(const Options& o) {
    // Any entry by that name counts, a symbolic link to a missing file too: saving through it
    // would create that file.
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as existing; if the
    // status cannot be read (ec set), the file is treated as absent.
    const auto existing = std::filesystem::symlink_status(o.file, ec).type();
    if (!o.force && !ec && existing != std::filesystem::file_type::not_found)
        return fail(o.file, "already exists; give --force to replace it");
    Session s;
    if (int r = openModule(o, s)) return r;
    Scene scene;
    // Any failure inside the loop returns before write, so no file is made unless every material
    // succeeded.
    for (int i = 0; i < o.count; ++i) {
        auto* mtl = static_cast<Mtl*>(s.cd->Create(FALSE));
        if (!mtl || !mtl->GetParamBlock(0))
            return fail("--module " + o.module, "cannot create a material");
        // Each material is added before it is named and set; the names run from "Material 1" to
        // "Material N".
        scene.Add(mtl);
        mtl->SetName(L"Material " + std::to_wstring(i + 1));
        if (int r = applySettings(o, s, *mtl)) return r;
        // Runs after the settings, so the older block holds the values they set.
        if (o.legacyVersion >= 0)
            if (std::string why = makeOlder(*mtl, o.legacyVersion, o.legacyCount); !why.empty())
                return fail("--legacy-version", why);
    }
    return write(scene, o);
}

int runEdit(const Options& o) {
    Session s;
    std::unique_ptr<Scene> scene;
    if (int r = load(o, s, scene)) return r;
    std::string error;
    // set and map share this path; they differ only in which of o.sets or o.maps their assignments
    // filled.
    Mtl* mtl = findSceneMaterial(*scene, o.material, error);
    if (!mtl) return fail("material " + o.material, error);
    if (!mtl->GetParamBlock(0)) return fail(o.material, "the material has no parameter block");
    if (int r = applySettings(o, s, *mtl)) return r;
    return write(*scene, o);
}

int runList(const Options& o, bool dump) {
    Session s;
    std::unique_ptr<Scene> scene;
    if (int r = load(o, s, scene)) return r;
    int only = -1;
    if (!o.material.empty()) {
        std::string error;
        Mtl* mtl = findSceneMaterial(*scene, o.material, error);
        if (!mtl) return fail("material " + o.material, error);
        // Matching by pointer turns the material into its scene index; only stays -1 when no
        // material was named.
        for (int i = 0; i < scene->Count(); ++i)
            if (scene->Object(i) == mtl) only = i;
    }
    // list ignores the material, because only dump declares one.
    const std::string text = dump ? dumpScene(*scene, only) : listScene(*scene);
    std::fputs(text.c_str(), stdout);
    return 0;
}

int runUpgrade(const Options& o) {
    Session s;
    std::unique_ptr<Scene> scene;
    // Loading converts every older block; saving keeps the result.
    if (int r = load(o, s, scene)) return r;
    return write(*scene, o);
}

int runExport(const Options& o) {
    Session s;
    std::unique_ptr<Scene> scene;
    if (int r = load(o, s, scene)) return r;
    // Here o.output is export's required target file, not an in-place override; the scene file
    // itself is not rewritten.
    return exportScene(*scene, o.material, o.output);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string command;
    CLI::App app{"Creates, edits, inspects and upgrades TavroMtl scene files."};
    // Exactly one subcommand must be given, and the dispatch at the end relies on that.
    app.require_subcommand(1);
    app.add_option("--module", o.module, "The TavroMtl module (.dlt) to load")
        ->capture_default_str();

    // These lambdas bind every subcommand's options to the same Options fields, captured by
    // reference.
    auto fileArg = [&](CLI::App* sub) {
        sub->add_option("file", o.file, "Scene file")->required();
    };
    auto outputArg = [&](CLI::App* sub) {
        sub->add_option("-o,--output", o.output, "Write the result here instead of in place");
    };
    auto settingArgs = [&](CLI::App* sub, bool maps) {
        sub->add_option("--set", o.sets, "Parameter by internal name: name=value (repeatable)");
        if (maps) sub->add_option("--map", o.maps, "Texture map by image file: name=file");
        sub->add_option("--time", o.time, "Time in ticks of the settings")->capture_default_str();
        sub->add_flag("--key", o.key, "Set animation keys at --time instead of the value");
    };

    CLI::App* create = app.add_subcommand("create", "Write a new scene of N materials");
    fileArg(create);
    create->add_option("-n,--count", o.count, "Number of materials")
        ->check(CLI::Range(1, kMaxCreateCount))
        ->capture_default_str();
    settingArgs(create, true);
    create->add_flag("-f,--force", o.force, "Replace the file if it exists");
    create
        ->add_option("--legacy-version", o.legacyVersion,
                     "Write each block as an older block of this layout version (for fixtures)")
        ->check(CLI::Range(0, 1000));
    create
        ->add_option("--legacy-count", o.legacyCount,
                     "Parameters of that older layout: the first N by id")
        ->check(CLI::Range(1, 4096));

    CLI::App* set = app.add_subcommand("set", "Set parameters of one material");
    fileArg(set);
    set->add_option("material", o.material, "Material: index or name")->required();
    // The positional name=value arguments fill o.sets, the same list that --set fills for create.
    set->add_option("assignments", o.sets, "name=value ...")->required();
    set->add_option("--time", o.time, "Time in ticks of the settings")->capture_default_str();
    set->add_flag("--key", o.key, "Set animation keys at --time instead of the value");
    outputArg(set);

    CLI::App* map = app.add_subcommand("map", "Assign texture maps of one material by image file");
    fileArg(map);
    map->add_option("material", o.material, "Material: index or name")->required();
    map->add_option("assignments", o.maps, "name=file ...")->required();
    outputArg(map);

    CLI::App* list = app.add_subcommand("list", "List the scene's materials");
    fileArg(list);

    CLI::App* dump = app.add_subcommand("dump", "Every parameter, key and slot of the materials");
    fileArg(dump);
    dump->add_option("material", o.material, "Only this material: index or name");

    CLI::App* upgrade = app.add_subcommand("upgrade", "Convert older parameter blocks in place");
    fileArg(upgrade);
    outputArg(upgrade);

    CLI::App* exportCmd =
        app.add_subcommand("export", "Write the materials as a glTF 2.0 file (.gltf or .glb)");
    fileArg(exportCmd);
    exportCmd->add_option("output", o.output, "The .gltf or .glb file to write")->required();
    exportCmd->add_option("--material", o.material, "Only this material: index or name");

    // A status from parseCommandLine ends the program with that status before any command runs.
    if (const std::optional<int> status = parseCommandLine(app, argc, argv)) return *status;

    // Checked after parsing, because each option's range check sees only its own value;
    // --legacy-count without --legacy-version is ignored.
    if (o.legacyVersion >= 0 && o.legacyCount == 0)
        return fail("--legacy-version", "needs --legacy-count");
    if (*create) return runCreate(o);
    if (*set || *map) return runEdit(o);
    if (*list) return runList(o, false);
    if (*dump) return runList(o, true);
    if (*exportCmd) return runExport(o);
    // Upgrade is the only subcommand left once the others are ruled out.
    return runUpgrade(o);
}

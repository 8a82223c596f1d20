// tavro-preview: renders a TavroMtl material on the material editor's sample object, the way
// the host's editor does: the module is loaded, a material created through its class
// descriptor, set up from the command line, updated once and shaded by tiles on all cores.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ClassDesc2.h"
#include "CommandLine.h"
#include "ContactSheet.h"
#include "ImageIO.h"
#include "LibraryRender.h"
#include "MaterialSettings.h"
#include "Mtl.h"
#include "OpenModule.h"
#include "PathMap.h"
#include "PreviewQuality.h"
#include "PreviewRenderer.h"
#include "SampleScene.h"
#include "SceneFile.h"
#include "SceneFileMaterials.h"

namespace {

constexpr const char* kProgram = "tavro-preview";
// Largest width or height of one rendered panel.
constexpr int kMaxPanelSide = 8192;
// The parameter the contact sheet varies, and its five reflection models.
constexpr const char* kReflectionModelParameter = "mtl_reflect_brdf";
// The contact-sheet loop sets indices 0 to 4 of the parameter. When listItems returns fewer names,
// the setting text labels the progress bar instead.
constexpr int kReflectionModelCount = 5;
// Width of the terminal progress bar in characters.
constexpr int kProgressBarWidth = 40;

// Holds the raw command-line values. size and shard stay as text until they are parsed after CLI11
// has run, so their errors can quote what was given.
struct Options {
    std::string output = "preview.png";
    std::string size = "256";
    std::vector<std::string> sets;
    std::vector<std::string> maps;
    std::string env;
    TimeValue time = 0;
    int threads = 0;
    PreviewQuality quality;
    float envStrength = 1.0f;
    float envRotate = 0.0f;
    std::string object = "sphere";
    bool contactSheet = false;
    std::string module = defaultModulePath();
    std::string sceneFile;
    std::string material = "0";
    bool allMaterials = false;
    // Empty means no --shard, so library.shard keeps its default of 1/1.
    std::string shard;
};

// Reports a bad argument (or a failure) and gives the exit status.
int fail(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, what.c_str(), why.c_str());
    return 1;
}

// Whether the output can be written: a name the image writer takes, in a writable folder.
std::string checkOutput(const std::string& path) {
    // The extension is checked first. The error_code forms of the filesystem calls keep a bad path
    // from throwing.
    if (!isWritableImageName(path))
        return std::string("the file name must end in ") + kWritableImageExtensions;
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return "is a folder";
    fs::path folder = fs::path(path).parent_path();
    // A bare name such as out.png has an empty parent, which stands for the working folder.
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) return "folder " + folder.string() + " does not exist";
    // Write permission is checked on the folder, because the file may not exist yet.
    if (::access(folder.c_str(), W_OK) != 0)
        return "folder " + folder.string() + " is not writable";
    return {};
}

bool parseSide(const std::string& text, int& side) {
    // Five digits at most keeps stoi in range, and values above kMaxPanelSide are rejected after
    // parsing. Signs and spaces fail the digit test.
    if (text.empty() || text.size() > 5) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    side = std::stoi(text);
    return side >= 1 && side <= kMaxPanelSide;
}

// "WxH" or "N" (a square).
std::string parseSize(const std::string& text, int& w, int& h) {
    // Either separator is accepted: "640x480" gives 640 by 480, "512" gives 512 by 512, and "640x"
    // fails on its empty height.
    const std::size_t x = text.find_first_of("xX");
    const bool ok = x == std::string::npos
                        ? parseSide(text, w) && parseSide(text, h)
                        : parseSide(text.substr(0, x), w) && parseSide(text.substr(x + 1), h);
    if (!ok) return "expected WxH or N, each 1 to " + std::to_string(kMaxPanelSide);
    return {};
}

// Unknown names fall back to the sphere, but IsMember already limits --object to these three
// names.
SampleObject objectFromName(const std::string& name) {
    if (name == "cube") return SampleObject::Cube;
    if (name == "plane") return SampleObject::Plane;
    return SampleObject::Sphere;
}

// A progress bar on stderr, drawn only when stderr is a terminal.
class ProgressBar {
public:
    explicit ProgressBar(std::string label) : label_(std::move(label)), shown_(::isatty(2) != 0) {}
    ~ProgressBar() {
        // Ends the bar's line, only if one was drawn, so later output starts on a fresh line.
        if (shown_ && drawn_) std::fputc('\n', stderr);
    }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    std::function<void(double, double)> callback() {
        // An empty function is handed to the renderer when stderr is not a terminal.
        if (!shown_) return {};
        // The lambda captures this, so the bar must outlive every call, as it does inside
        // renderOnce.
        return [this](double fraction, double secondsLeft) {
            // At fraction 0.375 this draws 15 '#' and 25 spaces and shows 37%.
            const int filled = static_cast<int>(fraction * kProgressBarWidth);
            std::fprintf(
                stderr, "\r%-10s [%s%s] %3d%%  %5.1f s left", label_.c_str(),
                std::string(static_cast<std::size_t>(filled), '#').c_str(),
                std::string(static_cast<std::size_t>(kProgressBarWidth - filled), ' ').c_str(),
                static_cast<int>(fraction * 100.0), secondsLeft);
            std::fflush(stderr);
            drawn_ = true;
        };
    }

private:
    std::string label_;
    bool shown_;
    bool drawn_ = false;
};

// The material as the host holds it; deleted before the module that made it is unloaded.
struct MaterialDeleter {
    // DeleteThis lets the module free its own object. In main the handle is declared after the
    // module, so it is destroyed first.
    void operator()(Mtl* m) const { m->DeleteThis(); }
};
using MaterialHandle = std::unique_ptr<Mtl, MaterialDeleter>;

// Updates the material at o.time before every render, so a setting changed between calls, such as
// the contact sheet's model, takes effect.
Image renderOnce(Mtl& mtl, const SampleScene& scene, const Options& o, const std::string& label,
                 PreviewRenderStats& stats) {
    Interval valid = FOREVER;
    mtl.Update(o.time, valid);
    ProgressBar bar(label);
    PreviewRenderOptions options = previewRenderOptions(o.quality);
    options.threads = o.threads;
    options.progress = bar.callback();
    return renderPreview(mtl, scene, options, &stats);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Renders a TavroMtl material on the material editor's sample object."};
    CLI::Option* outputOption =
        app.add_option("-o,--output", o.output,
                       "Image file: .png (8-bit sRGB), .hdr or .exr (linear)")
            ->capture_default_str();
    app.add_option("--size", o.size, "Size of the image (of each panel): WxH or N")
        ->capture_default_str();
    app.add_option("--set", o.sets, "Parameter by internal name: name=value (repeatable)");
    app.add_option("--map", o.maps, "Texture map by image file: name=file (repeatable)");
    app.add_option("--env", o.env,
                   "Environment image (latitude-longitude) instead of the preview's");
    app.add_option("--time", o.time, "Scene time in ticks at which the material is updated")
        ->capture_default_str();
    app.add_option("--threads", o.threads, "Render threads (default: one per core)")
        ->check(CLI::Range(1, kMaxPreviewThreads));
    addQualityOptions(app, o.quality);
    app.add_option("--env-strength", o.envStrength, "Multiplies the environment's colours")
        ->check(CLI::Range(0.0f, kMaxEnvironmentStrength))
        ->capture_default_str();
    app.add_option("--env-rotate", o.envRotate,
                   "Turns the environment about the vertical axis, in degrees")
        ->check(CLI::Range(-kMaxEnvironmentRotation, kMaxEnvironmentRotation))
        ->capture_default_str();
    app.add_option("--object", o.object, "Sample object")
        ->check(CLI::IsMember({"sphere", "cube", "plane"}))
        ->capture_default_str();
    app.add_flag("--contact-sheet", o.contactSheet,
                 "Render the material under all five reflection models side by side");
    app.add_option("--module", o.module, "The TavroMtl module (.dlt) to load")
        ->capture_default_str();
    CLI::Option* sceneOption =
        app.add_option("--scene", o.sceneFile, "Render a material of this scene file");
    app.add_option("--material", o.material, "The scene's material: index or name")
        ->capture_default_str();
    CLI::Option* allOption = app.add_flag(
        "--all-materials", o.allMaterials,
        "Render every material of the scene: one image each into the folder -o (or, with "
        "--contact-sheet, one labelled grid)");
    // CLI11 refuses --all-materials without --scene, and --shard without --all-materials.
    allOption->needs(sceneOption);
    app.add_option("--shard", o.shard,
                   "With --all-materials: only part K of N (1-based), the materials with "
                   "index mod N = K - 1")
        ->needs(allOption);
    // A returned status ends the program before any work is done.
    if (const std::optional<int> status = parseCommandLine(app, argc, argv)) return *status;

    LibraryOptions library;
    if (!o.shard.empty()) {
        if (std::string why = parseShard(o.shard, library.shard); !why.empty())
            return fail("--shard " + o.shard, why);
    }
    // A library renders into a folder unless it is one grid.
    if (o.allMaterials && !o.contactSheet) {
        // In per-material library mode the default preview.png is no folder, so -o must be given.
        // renderLibrary checks or makes the folder later.
        if (outputOption->count() == 0) return fail("--all-materials", "needs -o FOLDER");
    } else if (std::string why = checkOutput(o.output); !why.empty()) {
        return fail("--output " + o.output, why);
    }
    // A range check lets NaN through.
    if (!std::isfinite(o.quality.timeLimit)) return fail("--time-limit", "expected seconds");
    if (!std::isfinite(o.quality.noiseThreshold))
        return fail("--noise-threshold", "expected a number");
    if (!std::isfinite(o.envStrength)) return fail("--env-strength", "expected a number");
    if (!std::isfinite(o.envRotate)) return fail("--env-rotate", "expected a number");
    int width = 0;
    int height = 0;
    if (std::string why = parseSize(o.size, width, height); !why.empty()) {
        return fail("--size " + o.size, why);
    }
    // Only a contact sheet carries the label strip under its panels.
    const std::int64_t panels = o.contactSheet ? kReflectionModelCount : 1;
    const std::int64_t sheetHeight = height + (o.contactSheet ? labelStripHeight(height) : 0);
    if (std::int64_t{width} * sheetHeight * panels > kMaxImagePixels) {
        return fail("--size " + o.size,
                    "the image would exceed " + std::to_string(kMaxImagePixels) + " pixels");
    }
    // The environment is read once here to reject an unreadable file early. Its absolute path is
    // then mapped to kTavroPreviewEnvironmentPath through hostMapPath.
    if (!o.env.empty()) {
        Image probe;
        std::string error;
        if (!readImage(o.env, probe, error)) return fail("--env " + o.env, error);
        std::error_code ec;
        hostMapPath(kTavroPreviewEnvironmentPath, std::filesystem::absolute(o.env, ec).string());
    }

    std::string error;
    const OpenedModule module = openTavroModule(o.module, error);
    // A null module is what marks failure; error then holds the reason.
    if (!module.module) return fail("--module " + o.module, error);
    ClassDesc2* cd = module.materialClass;
    // A material of a scene file (the scene owns it), or a new one.
    std::unique_ptr<Scene> sceneFile;
    MaterialHandle created;
    Mtl* mtl = nullptr;
    if (!o.sceneFile.empty()) {
        sceneFile = loadScene(o.sceneFile, error);
        if (!sceneFile) return fail("--scene " + o.sceneFile, error);
        // Library mode hands everything over and returns its status, so nothing below runs for it.
        if (o.allMaterials) {
            library.output = o.output;
            library.contactSheet = o.contactSheet;
            library.sets = o.sets;
            library.maps = o.maps;
            library.width = width;
            library.height = height;
            library.object = objectFromName(o.object);
            // The library gets the same quality settings and thread count as a single render, and
            // renderLibrary then clears the progress callback.
            library.render = previewRenderOptions(o.quality);
            library.render.threads = o.threads;
            library.environment = {o.envStrength, o.envRotate};
            library.time = o.time;
            return renderLibrary(*sceneFile, *cd, library);
        }
        mtl = findSceneMaterial(*sceneFile, o.material, error);
        if (mtl == nullptr) return fail("--material " + o.material, error);
    } else {
        // The descriptor's create hands back the new material as the host's material type.
        created.reset(static_cast<Mtl*>(cd->Create(FALSE)));
        mtl = created.get();
    }
    // Both sources are refused alike when the material lacks parameter block 0.
    if (mtl == nullptr || mtl->GetParamBlock(0) == nullptr) {
        return fail("--module " + o.module, "could not create a material");
    }

    // Any refused setting stops the whole run, whereas in library mode it fails only that
    // material.
    for (const std::string& s : o.sets) {
        if (std::string why = applyParameterSetting(*mtl, *cd, s, o.time); !why.empty()) {
            return fail("--set " + s, why);
        }
    }
    for (const std::string& m : o.maps) {
        if (std::string why = applyMapSetting(*mtl, m); !why.empty())
            return fail("--map " + m, why);
    }

    SampleScene scene(width, height, objectFromName(o.object));
    SampleBackground background;
    background.kind = BackgroundKind::Checker;
    scene.setBackground(background);
    // Uses the same checker background and environment as library mode.
    scene.setEnvironment({o.envStrength, o.envRotate});

    const auto start = std::chrono::steady_clock::now();
    PreviewRenderStats stats;
    double samples = 0.0;
    Image image;
    if (o.contactSheet) {
        const std::vector<std::string> names = listItems(*mtl, *cd, kReflectionModelParameter);
        std::vector<Image> panels;
        for (int model = 0; model < kReflectionModelCount; ++model) {
            const std::string setting =
                std::string(kReflectionModelParameter) + "=" + std::to_string(model);
            if (std::string why = applyParameterSetting(*mtl, *cd, setting, o.time); !why.empty()) {
                return fail("--contact-sheet", why);
            }
            const std::string label =
                static_cast<std::size_t>(model) < names.size() ? names[model] : setting;
            panels.push_back(renderOnce(*mtl, scene, o, label, stats));
            // The reported spp is the mean over the five panels: 40, 60, 80, 100 and 120 give 80.
            samples += stats.meanSamples / kReflectionModelCount;
        }
        // Places the five panels side by side, labelled with the model names from listItems.
        image = composeContactSheet(panels, names);
    } else {
        image = renderOnce(*mtl, scene, o, "Rendering", stats);
        samples = stats.meanSamples;
    }

    if (!writeImage(o.output, image, error)) return fail("--output " + o.output, error);
    // The time counts from before the first render to after the write, so it covers every panel
    // and the file.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The result line goes to stdout, while progress and errors go to stderr.
    std::printf("wrote %s (%dx%d, %.1f spp, %.1f s)\n", o.output.c_str(), image.width, image.height,
                samples, seconds);
    return 0;
}

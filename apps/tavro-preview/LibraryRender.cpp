/*
 * Renders each material of a loaded scene that falls in the chosen shard. The result is either one
 * PNG per material in a folder or labelled panels gathered into a single grid image. renderLibrary
 * first fixes names and stems for the whole library and picks its shard's indices. For each
 * material it then applies --set and --map, updates and renders it while a WarningCollector
 * catches host messages, and records the outcome. Progress reports each material on stderr and
 * ends with a summary line, and the exit status is 1 when anything failed.
 */
#include "LibraryRender.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "ContactSheet.h"
#include "HostLog.h"
#include "ImageIO.h"
#include "MaterialSettings.h"
#include "Mtl.h"
#include "PreviewRenderer.h"
#include "StringConv.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kProgram = "tavro-preview";

// Everything the host warns about while one material updates and renders: a map file that
// is missing or unreadable. Such a material was not rendered as asked.
class WarningCollector {
public:
    // The constructor installs a sink that records messages, and the destructor restores the
    // previous sink, so a collector must live only as long as one material's work.
    WarningCollector() {
        // A file missing for several materials is reported for each of them.
        hostResetWarningsOnce();
        previous_ = setHostMessageSink([this](const std::string& m) {
            // The mutex orders the sink's appends and messages() against each other.
            std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(m);
        });
    }
    ~WarningCollector() { setHostMessageSink(previous_); }
    WarningCollector(const WarningCollector&) = delete;
    WarningCollector& operator=(const WarningCollector&) = delete;

    // Returns a copy, so the caller can iterate it while the sink stays installed.
    std::vector<std::string> messages() {
        std::lock_guard<std::mutex> lock(mutex_);
        return messages_;
    }

private:
    HostMessageSink previous_;
    std::mutex mutex_;
    std::vector<std::string> messages_;
};

// Clamps negatives to zero and rounds to whole seconds. For example, 3725 s gives "1h02m" and 125
// s gives "2m05s".
std::string duration(double seconds) {
    const long s = std::lround(std::max(seconds, 0.0));
    char buf[32];
    if (s >= 3600) {
        std::snprintf(buf, sizeof buf, "%ldh%02ldm", s / 3600, s / 60 % 60);
    } else {
        std::snprintf(buf, sizeof buf, "%ldm%02lds", s / 60, s % 60);
    }
    return buf;
}

// Materials done and left with a time estimate: one line rewritten in place on a terminal,
// a line per material otherwise (a batch job's log).
class Progress {
public:
    // Live mode is used only when fd 2 (stderr) is a terminal. The clock starts at construction,
    // so the estimates and the summary time count from here.
    explicit Progress(int total) : total_(total), live_(::isatty(2) != 0), start_(Clock::now()) {}
    ~Progress() { clearLine(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Draws only in live mode, showing done_ + 1 because this material has not finished yet.
    // drawn_ tells clearLine there is a line to erase.
    void starting(const std::string& name) {
        if (!live_) return;
        std::fprintf(stderr, "\r\033[K[%d/%d] %s%s", done_ + 1, total_, name.c_str(),
                     estimate().c_str());
        std::fflush(stderr);
        drawn_ = true;
    }
    // Counts every material in both modes. A line per material is printed only in log mode,
    // because live mode redraws on the next starting().
    void finished(const std::string& name, const std::string& outcome) {
        ++done_;
        if (live_) return;
        std::fprintf(stderr, "%s: [%d/%d] %s: %s%s\n", kProgram, done_, total_, name.c_str(),
                     outcome.c_str(), estimate().c_str());
    }
    // A message of its own line, past the live line.
    void note(const std::string& text) {
        // Erasing first keeps the note from being appended to a half-drawn live line.
        clearLine();
        std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str());
    }
    double elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

private:
    std::string estimate() const {
        // Gives no estimate before the first material completes or after the last. Otherwise it is
        // the mean time per finished material times those left: 30 s for 3 of 10 gives 70 s,
        // printed as "1m10s".
        if (done_ == 0 || done_ >= total_) return "";
        const double left = elapsed() / done_ * (total_ - done_);
        return ", " + std::to_string(total_ - done_) + " left, about " + duration(left);
    }
    void clearLine() {
        // "\r" returns to column 0 and ESC[K erases to the end of the line.
        if (live_ && drawn_) std::fputs("\r\033[K", stderr);
        drawn_ = false;
    }

    int total_;
    int done_ = 0;
    bool live_;
    bool drawn_ = false;
    Clock::time_point start_;
};

// The folder for the images: made when missing (its parent must exist), refused when it is
// a file or not writable.
std::string prepareFolder(const std::string& dir) {
    std::error_code ec;
    // Errors go into ec rather than throwing. A path that exists but is not a directory is refused
    // before any attempt to create it.
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) return "is not a folder";
    // create_directory makes only the last component, so a missing parent fails here with ec's
    // message.
    if (!fs::exists(dir, ec) && !fs::create_directory(dir, ec))
        return "cannot make the folder: " + ec.message();
    if (::access(dir.c_str(), W_OK) != 0) return "the folder is not writable";
    return {};
}

// An opaque black panel: the place of a material that rendered nothing, and the rest of a
// grid's last row.
Image blankPanel(int w, int h) {
    Image image(w, h);
    // Only alpha, every fourth float from index 3, is set to 1; the colour channels stay as
    // Image(w, h) made them.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 1.0f;
    return image;
}

}  // namespace

int renderLibrary(Scene& scene, ClassDesc2& cd, const LibraryOptions& o) {
    // The library in scene order; names and file names are fixed before the shard is taken.
    std::vector<Mtl*> materials;
    std::vector<std::string> names;
    // Only scene objects that are materials are counted, so i in materials is the index that
    // inShard and the stems use.
    for (int i = 0; i < scene.Count(); ++i) {
        if (auto* mtl = dynamic_cast<Mtl*>(scene.Object(i))) {
            materials.push_back(mtl);
            names.push_back(toUtf8(mtl->GetName()));
        }
    }
    // Stems come from the full list, not the shard, so a name's suffix does not depend on which
    // shard runs.
    const std::vector<std::string> stems = safeFileStems(names);
    std::vector<int> mine;
    for (int i = 0; i < int(materials.size()); ++i)
        if (inShard(i, o.shard)) mine.push_back(i);

    // A contact sheet's name was checked with the command line, as every image output's is.
    if (std::string why = o.contactSheet ? std::string() : prepareFolder(o.output); !why.empty()) {
        std::fprintf(stderr, "%s: --output %s: %s\n", kProgram, o.output.c_str(), why.c_str());
        return 1;
    }
    // Lays the panels out as a near-square grid. For example, 10 panels give columns = ceil(sqrt
    // 10) = 4 and rows = 3. An empty shard still gets one column and zero rows.
    const int columns = std::max(1, int(std::ceil(std::sqrt(double(mine.size())))));
    const int rows = (int(mine.size()) + columns - 1) / columns;
    // The size is computed in 64 bits before any rendering, and each panel's height includes its
    // label strip, so an oversized sheet is refused up front.
    if (o.contactSheet &&
        std::int64_t{o.width} * columns * rows * (o.height + labelStripHeight(o.height)) >
            kMaxImagePixels) {
        std::fprintf(stderr, "%s: --contact-sheet: %zu panels would exceed %lld pixels\n", kProgram,
                     mine.size(), static_cast<long long>(kMaxImagePixels));
        return 1;
    }

    SampleScene sample(o.width, o.height, o.object);
    SampleBackground background;
    background.kind = BackgroundKind::Checker;
    sample.setBackground(background);
    sample.setEnvironment(o.environment);
    PreviewRenderOptions render = o.render;
    // Per-material renders report through Progress instead of the renderer's own callback.
    render.progress = nullptr;

    Progress progress(int(mine.size()));
    std::vector<std::string> written, failed;
    std::vector<Image> panels;
    std::vector<std::string> labels;
    for (int i : mine) {
        Mtl& mtl = *materials[std::size_t(i)];
        const std::string& name = names[std::size_t(i)];
        progress.starting(name);
        std::vector<std::string> problems;
        Image image;
        {
            // The collector is scoped to this material: it restores the previous sink before the
            // next material's collector is made.
            WarningCollector warnings;
            for (const std::string& s : o.sets)
                if (std::string why = applyParameterSetting(mtl, cd, s, o.time); !why.empty())
                    problems.push_back("--set " + s + ": " + why);
            for (const std::string& m : o.maps)
                if (std::string why = applyMapSetting(mtl, m); !why.empty())
                    problems.push_back("--map " + m + ": " + why);
            if (!mtl.GetParamBlock(0)) problems.push_back("the material has no parameter block");
            // Renders only when every setting was accepted. Otherwise image stays empty, and on a
            // contact sheet it becomes a black panel.
            if (problems.empty()) {
                Interval valid = FOREVER;
                mtl.Update(o.time, valid);
                image = renderPreview(mtl, sample, render);
            }
            // Host warnings such as an unreadable map count as failures even though an image was
            // rendered. No file is written for such a material, and on a sheet its panel is kept
            // but labelled FAILED.
            for (const std::string& w : warnings.messages()) problems.push_back(w);
        }
        std::string outcome;
        // A file is written only for a material with no problems, and a write error turns it into
        // a failure.
        if (problems.empty() && !o.contactSheet) {
            const std::string file =
                (fs::path(o.output) / (stems[std::size_t(i)] + ".png")).string();
            std::string error;
            if (writeImage(file, image, error)) {
                written.push_back(file);
                outcome = "wrote " + file;
            } else {
                problems.push_back(error);
            }
        }
        if (!problems.empty()) {
            failed.push_back(name);
            for (const std::string& p : problems) progress.note("material \"" + name + "\": " + p);
            outcome = "failed";
        } else if (o.contactSheet) {
            outcome = "rendered";
        }
        // Every material of the shard gets a panel and a label, failed or not, so grid positions
        // follow shard order.
        if (o.contactSheet) {
            if (image.empty()) image = blankPanel(o.width, o.height);
            panels.push_back(std::move(image));
            labels.push_back(problems.empty() ? name : "FAILED " + name);
        }
        progress.finished(name, outcome);
    }

    if (o.contactSheet && !panels.empty()) {
        // Rows of the existing side-by-side sheet, stacked; the last row filled with black.
        Image sheet;
        // Each row strip is composed separately and copied into the sheet at r strip-sizes from
        // the start. The sheet is sized from the first strip times rows, so every strip must match
        // it; the blank padding keeps each row at the same column count.
        for (int r = 0; r < rows; ++r) {
            std::vector<Image> row;
            std::vector<std::string> rowLabels;
            for (int c = 0; c < columns; ++c) {
                const std::size_t k = std::size_t(r * columns + c);
                // Slots past the last panel get black panels and empty labels; 10 panels in a 4x3
                // grid leave 2 blank.
                row.push_back(k < panels.size() ? panels[k] : blankPanel(o.width, o.height));
                rowLabels.push_back(k < labels.size() ? labels[k] : "");
            }
            const Image strip = composeContactSheet(row, rowLabels);
            if (sheet.empty()) sheet = Image(strip.width, strip.height * rows);
            std::copy(strip.rgba.begin(), strip.rgba.end(),
                      sheet.rgba.begin() + std::ptrdiff_t(strip.rgba.size()) * r);
        }
        std::string error;
        if (writeImage(o.output, sheet, error)) {
            written.push_back(o.output);
        } else {
            progress.note("--output " + o.output + ": " + error);
            failed.push_back("(the contact sheet)");
        }
    }

    // For example, shard 2/4 of 10 materials takes indices 1, 5 and 9, giving "wrote 3 images (3
    // of 10 materials, shard 2/4) in 0m42s".
    std::string summary = "wrote " + std::to_string(written.size()) + " image" +
                          (written.size() == 1 ? "" : "s") + " (" + std::to_string(mine.size()) +
                          " of " + std::to_string(materials.size()) + " materials";
    if (o.shard.count > 1)
        summary += ", shard " + std::to_string(o.shard.index) + "/" + std::to_string(o.shard.count);
    summary += ") in " + duration(progress.elapsed());
    if (!failed.empty()) {
        summary += "; " + std::to_string(failed.size()) + " failed:";
        for (const std::string& f : failed) summary += " \"" + f + "\"";
    }
    progress.note(summary);
    // The status is 1 if any material or the sheet failed; images already written stay.
    return failed.empty() ? 0 : 1;
}

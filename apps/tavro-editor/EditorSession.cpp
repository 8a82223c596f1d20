/*
 * Holds the scene the editor works on, the index of the material being edited in it, that
 * material's parameter dialog and an undo stack of material copies. create() loads the module,
 * makes the hidden dialog panel and starts with a new material. newMaterial, openScene and undo
 * each close the dialog before the scene or material changes and open it again afterwards. Edits
 * are bracketed: beginEdit clones the material and notes the watcher's change count, and endEdit
 * keeps the clone as an undo level only if change notifications arrived in between.
 */
#include "apps/tavro-editor/EditorSession.h"

#include <charconv>

#include "BitmapTex.h"
#include "OpenModule.h"
#include "StringConv.h"

namespace {

// Name of a material the editor creates.
constexpr const wchar_t* kNewMaterialName = L"Material #1";

}  // namespace

std::unique_ptr<EditorSession> EditorSession::create(const std::string& modulePath,
                                                     std::string& error) {
    std::unique_ptr<EditorSession> s(new EditorSession);
    OpenedModule opened = openTavroModule(modulePath, error);
    // `error` has already been set by openTavroModule.
    if (!opened.module) return nullptr;
    s->module_ = std::move(opened.module);
    s->classDesc_ = opened.materialClass;
    WindowCreateInfo panel;
    panel.className = WC_DIALOG;
    // A parentless dialog-class window, handed to CreateParamDlg through params_ as the place the
    // rollout is made.
    s->params_.panel = CreateHostWindow(panel, nullptr);
    s->newMaterial();
    // Either a failed material or a failed rollout fails create; the partial session is destroyed
    // through its destructor.
    if (!s->material() || !s->rollout()) {
        error = modulePath + ": the module's material could not be created or opened";
        return nullptr;
    }
    return s;
}

// The dialog closes first, because it refers to the material; then the undo copies and the scene
// go, and the panel window goes last.
EditorSession::~EditorSession() {
    closePanel();
    undo_.clear();
    pendingUndo_.reset();
    scene_.reset();  // the materials go while their module is still loaded
    DestroyWindow(params_.panel);
}

void EditorSession::newMaterial() {
    // A null result is still added to the scene; material() then answers null, which create()
    // reports.
    auto* mtl = static_cast<Mtl*>(classDesc_->Create(FALSE));
    if (mtl) mtl->SetName(kNewMaterialName);
    closePanel();
    undo_.clear();
    // The undo stack is cleared first because its copies belong to the material being dropped.
    scene_ = std::make_unique<Scene>();
    scene_->Add(mtl);
    scenePath_.clear();
    modified_ = false;
    openPanel(0);
}

bool EditorSession::isEditable(ReferenceTarget* obj) const {
    return obj && obj->SuperClassID() == MATERIAL_CLASS_ID &&
           obj->ClassID() == classDesc_->ClassID();
}

// `which` selects the material to edit: empty means the first editable material, an all-digit
// string means an object index ("3"), and anything else ("3a") means a material name.
bool EditorSession::openScene(const std::string& path, const std::string& which,
                              std::string& error) {
    std::unique_ptr<Scene> scene = loadScene(path, error);
    if (!scene) return false;
    int index = -1;
    if (which.empty()) {
        for (int i = 0; i < scene->Count() && index < 0; ++i)
            if (isEditable(scene->Object(i))) index = i;
        if (index < 0) error = path + ": the scene holds no TavroMtl material";
    } else {
        int n = -1;
        const auto [end, ec] = std::from_chars(which.data(), which.data() + which.size(), n);
        // The whole string must parse. "-1" parses, then fails the range check.
        if (ec == std::errc() && end == which.data() + which.size()) {
            index = n >= 0 && n < scene->Count() ? n : -1;
            if (index < 0)
                error = path + ": no object " + which + " (the scene holds " +
                        std::to_string(scene->Count()) + ")";
        } else {
            const std::wstring name = fromUtf8(which);
            for (int i = 0; i < scene->Count() && index < 0; ++i) {
                // The first object of any material kind with that name is taken; the check below
                // then rejects it if it is not this module's class.
                auto* m = dynamic_cast<MtlBase*>(scene->Object(i));
                if (m && m->GetName() == name) index = i;
            }
            if (index < 0) error = path + ": no material named \"" + which + "\"";
        }
        if (index >= 0 && !isEditable(scene->Object(index))) {
            error = path + ": object " + which + " is not a TavroMtl material";
            index = -1;
        }
    }
    // On failure the loaded scene is freed, and the current scene, path, undo stack and dialog are
    // untouched.
    if (index < 0) return false;
    closePanel();
    undo_.clear();
    scene_ = std::move(scene);
    scenePath_ = path;
    modified_ = false;
    openPanel(index);
    return true;
}

bool EditorSession::saveScene(const std::string& path, std::string& error) {
    // `::` calls the free function, not this member. On failure the path and the modified flag
    // stay as they were.
    if (!::saveScene(*scene_, path, error)) return false;
    scenePath_ = path;
    modified_ = false;
    return true;
}

Mtl* EditorSession::material() const {
    // Null when there is no scene or the object at the index is not a Mtl.
    return scene_ ? dynamic_cast<Mtl*>(scene_->Object(materialIndex_)) : nullptr;
}

IParamMap2* EditorSession::paramMap() const {
    return dialog_ ? dialog_->GetMap(0) : nullptr;
}

HWND EditorSession::rollout() const {
    IParamMap2* map = paramMap();
    return map ? map->GetHWnd() : nullptr;
}

std::wstring EditorSession::materialName() const {
    Mtl* m = material();
    return m ? m->GetName() : std::wstring();
}

void EditorSession::openPanel(int index) {
    // Closing first means the watcher and dialog never refer to the previous material.
    closePanel();
    materialIndex_ = index;
    Mtl* m = material();
    if (!m) return;
    dialog_ = m->CreateParamDlg(nullptr, &params_);
    watcher_.watch(m);
}

void EditorSession::closePanel() {
    watcher_.watch(nullptr);
    // dialog_ is already null while DeleteThis runs.
    if (dialog_) std::exchange(dialog_, nullptr)->DeleteThis();
}

RefResult EditorSession::ChangeWatcher::NotifyRefChanged(const Interval&, RefTargetHandle, PartID&,
                                                         RefMessage message, BOOL) {
    // Only REFMSG_CHANGE is counted; every message is answered REF_SUCCEED.
    if (message == REFMSG_CHANGE) ++changes_;
    return REF_SUCCEED;
}

void EditorSession::beginEdit() {
    changesBeforeEdit_ = watcher_.changes();
    pendingUndo_.reset();
    if (Mtl* m = material()) {
        auto copy = std::make_unique<Scene>();
        // The clone of the material and its references is the state before the edit.
        copy->Add(CloneRefHierarchy(m));
        pendingUndo_ = std::move(copy);
    }
}

bool EditorSession::endEdit() {
    const bool changed = watcher_.changes() != changesBeforeEdit_;
    // A clone is kept only for an edit that changed something and only if cloning produced an
    // object.
    if (changed && pendingUndo_ && pendingUndo_->Object(0)) {
        undo_.push_back(std::move(pendingUndo_));
        // Past kUndoLevels the oldest copy is dropped.
        if (undo_.size() > kUndoLevels) undo_.erase(undo_.begin());
    }
    // Once set, modified_ stays set until a save, open or new material.
    modified_ = modified_ || changed;
    pendingUndo_.reset();
    return changed;
}

bool EditorSession::undo() {
    if (undo_.empty()) return false;
    std::unique_ptr<Scene> before = std::move(undo_.back());
    undo_.pop_back();
    // The rollout refers to the material: it closes first, so that replacing the material in
    // the scene lets it go.
    closePanel();
    // The copy taken by beginEdit goes back at the same index.
    scene_->Replace(materialIndex_, before->Object(0));
    openPanel(materialIndex_);
    // Undo always marks the scene modified, even when it returns to the saved state.
    modified_ = true;
    return true;
}

Texmap* EditorSession::newBitmapTexture(const std::wstring& path) {
    BitmapTex* tex = NewDefaultBitmapTex();
    if (!tex) return nullptr;
    MSTR file;
    // Only the file-name part is taken, as the texture's display name; the map keeps the full
    // path.
    SplitFilename(path, nullptr, &file, nullptr);
    tex->SetMapName(path.c_str(), true);
    tex->SetName(file);
    return tex;
}

/*
 * Handles the messages of the material's rollout and fills texture slots from files dropped on its
 * map buttons. `Create` makes one procedure for each opening of the panel. When the rollout opens,
 * the procedure registers the map buttons as drop targets and enables or disables the anisotropy
 * and rotation controls to suit the reflection model, and it does this again whenever the model
 * selection changes. A dropped file becomes a new bitmap texture, named after the file, in the
 * slot of the button under the drop point. Messages that arrive before the window holds its map
 * are left to default handling.
 */
#include "ui/TavroMtlDlgProc.h"

#include <iterator>
#include <new>

#include "BitmapTex.h"
#include "WinApi.h"
#include "material/ReflectionModel.h"
#include "material/TavroMtl.h"
#include "params/TavroParamIds.h"
#include "resources/ControlIds.h"

namespace {

// Controls registered as drop targets when the rollout opens, in registration order.
// IDC_SPEC_GL_MAP is not in the template: its lookup finds no control.
constexpr int kDropTargets[] = {
    IDC_EMISSION_MAP,
    IDC_DIFFUSE_MAP,
    IDC_REFLECT_MAP,
    IDC_TRANSPARENCY_MAP,
    IDC_NORMAL_MAP,
    IDC_SPEC_GL_MAP,
    IDC_REFL_GL_MAP,
    IDC_TRANSP_GL_MAP,
    IDC_OPACITY_MAP,
    IDC_TRANSLUCENCY_MAP,
    IDC_REFLECT_ANISOTROPY_MAP,
    IDC_REFLECT_ROTATION_MAP,
};

struct DropSlot {
    int control;
    int slot;
};

// Map buttons that take a dropped file, with the texture slot each one fills.
constexpr DropSlot kDropSlots[] = {
    {IDC_DIFFUSE_MAP, 0},
    {IDC_REFLECT_MAP, 2},
    {IDC_EMISSION_MAP, 3},
    {IDC_TRANSPARENCY_MAP, 4},
    {IDC_NORMAL_MAP, 5},
    {IDC_REFL_GL_MAP, 7},
    {IDC_TRANSP_GL_MAP, 8},
    {IDC_OPACITY_MAP, 9},
    {IDC_TRANSLUCENCY_MAP, 10},
    {IDC_REFLECT_ANISOTROPY_MAP, 11},
    {IDC_REFLECT_ROTATION_MAP, 12},
};

// Wide characters of the dropped path, terminator included: longer paths arrive cut.
constexpr UINT kDropPathChars = 160;

}  // namespace

TavroMtlDlgProc* TavroMtlDlgProc::Create(TavroMtl* material) {
    // Construction uses placement new in memory from `MAX_malloc`, and a failed allocation returns
    // null.
    void* storage = MAX_malloc(sizeof(TavroMtlDlgProc));
    return storage ? new (storage) TavroMtlDlgProc(material) : nullptr;
}

void TavroMtlDlgProc::DeleteThis() {
    delete this;
}

INT_PTR TavroMtlDlgProc::DlgProc(TimeValue, IParamMap2* map, HWND hWnd, UINT msg, WPARAM wParam,
                                 LPARAM) {
    // A zero user value means the window is not yet bound to its map; only `WM_INITDIALOG` is
    // handled before that, and every other message gets `FALSE`.
    if (GetWindowLongPtrW(hWnd, GWLP_USERDATA) == 0 && msg != WM_INITDIALOG) return FALSE;
    switch (msg) {
        case WM_DESTROY:
            return TRUE;
        case WM_INITDIALOG:
            for (int id : kDropTargets) DragAcceptFiles(GetDlgItem(hWnd, id), TRUE);
            UpdatePanel(map, material_);
            return TRUE;
        case WM_COMMAND:
            // Only a selection change in the model list refreshes the panel; other commands are
            // still reported as handled.
            if (LOWORD(wParam) == IDC_REFLECT_BRDF && HIWORD(wParam) == CBN_SELCHANGE)
                UpdatePanel(map, material_);
            return TRUE;
        case WM_DROPFILES: {
            HDROP drop = reinterpret_cast<HDROP>(wParam);
            POINT pt{0, 0};
            wchar_t path[kDropPathChars] = {};
            const bool havePoint = DragQueryPoint(drop, &pt) != FALSE;
            // `DragQueryFileW` copies at most 159 characters plus the terminator, and returns 0
            // when it copies nothing.
            const bool havePath = DragQueryFileW(drop, 0, path, kDropPathChars) > 0;
            if (havePoint && havePath)
                DropFile(GetDlgCtrlID(RealChildWindowFromPoint(hWnd, pt)), path);
            // The drop handle is released whether or not a texture was made.
            DragFinish(drop);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

void TavroMtlDlgProc::UpdatePanel(IParamMap2* map, TavroMtl* material) {
    // Either pointer being null leaves the panel unchanged.
    if (!map || !material) return;
    const int brdf = material->GetReflectBrdf();
    // Writing the model into the material's cache keeps the cache equal to the model the panel now
    // shows.
    material->cache_.mtl_reflect_brdf = brdf;
    const BOOL anisotropic = isAnisotropic(static_cast<ReflectionModel>(brdf));
    map->Enable(mtl_reflect_anisotropy, anisotropic);
    map->Enable(mtl_reflect_rotation, anisotropic);
}

void TavroMtlDlgProc::DropFile(int controlId, const MCHAR* path) {
    const DropSlot* target = nullptr;
    // The ids in `kDropSlots` are distinct, so at most one entry matches. No button fills slot 1
    // or slot 6.
    for (const DropSlot& s : kDropSlots)
        if (s.control == controlId) target = &s;
    if (!target || !material_) return;
    BitmapTex* tex = NewDefaultBitmapTex();
    if (!tex) return;
    MSTR file;
    // The file part of the path becomes the texture's name, and the full path becomes its bitmap.
    SplitFilename(path, nullptr, &file, nullptr);
    tex->SetMapName(path, false);
    tex->SetName(file);
    material_->SetSubTexmap(target->slot, tex);
}

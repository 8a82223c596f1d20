/*
 * Builds a parameter dialog from a template and keeps it in step with a parameter block. The
 * constructor binds each parameter definition to the dialog controls whose ids and window classes
 * fit its kind, sets their ranges and items, fills them from the block, and registers the rollout
 * with the descriptor's class. windowProc turns control notifications into block writes through
 * writeControl, each followed by a refresh, then passes every message on to the user procedure.
 * Close undoes the registration, destroys the window and drops the procedure and the object
 * reference; clearing reference 0 also calls it.
 */
#include "Rollout.h"

#include <algorithm>
#include <limits>

#include "BitmapTex.h"
#include "ClassDesc2.h"
#include "Texmap.h"
#include "WindowControls.h"

namespace {

// Longest string-table text a rollout shows (titles, list items).
constexpr int kMaxStringLength = 512;

std::wstring loadString(HINSTANCE instance, int id) {
    wchar_t buffer[kMaxStringLength];
    // An id of zero or below gives an empty text; otherwise LoadStringW's returned count, at most
    // 511 here, sets the length.
    const int n = id > 0 ? LoadStringW(instance, UINT(id), buffer, kMaxStringLength) : 0;
    return std::wstring(buffer, std::size_t(n));
}

bool isButtonOfType(HWND w, DWORD type) {
    return w->ClassName() == WC_BUTTON && (w->Style() & BS_TYPEMASK) == type;
}

// Whether window `w` can show the control of kind `kind` at position `index` of its ids.
bool fits(ControlKind kind, std::size_t index, HWND w) {
    switch (kind) {
        case ControlKind::Spinner:
            // A spinner's first id must be the custom edit field, and its later ids spinners.
            return w->ClassName() == (index == 0 ? WC_CUSTEDIT : WC_SPINNER);
        case ControlKind::CheckBox:
            return isButtonOfType(w, BS_AUTOCHECKBOX);
        case ControlKind::ColorSwatch:
            return w->ClassName() == WC_COLORSWATCH;
        case ControlKind::MapButton:
            return w->ClassName() == WC_CUSTBUTTON;
        case ControlKind::ComboBox:
            return w->ClassName() == WC_COMBOBOX;
        case ControlKind::RadioPair:
            return isButtonOfType(w, BS_AUTORADIOBUTTON);
        case ControlKind::None:
            return false;
    }
    return false;
}

// A map button shows its map's name; a map without one shows its bitmap's file name (without
// the folders) or else its class's name, never a blank button.
std::wstring mapCaption(Texmap* map) {
    if (!map) return L"None";
    std::wstring caption = map->GetName();
    if (!caption.empty()) return caption;
    if (auto* bitmap = dynamic_cast<BitmapTex*>(map); bitmap && bitmap->GetMapName()) {
        caption = bitmap->GetMapName();
        // Keeps the text after the last slash or backslash, so maps/brick.png becomes brick.png;
        // with no separator, npos + 1 is 0 and nothing is erased.
        caption.erase(0, caption.find_last_of(L"/\\") + 1);
    }
    if (caption.empty()) map->GetClassName(caption);
    return caption;
}

}  // namespace

Rollout::Rollout(ParamBlockDesc2* desc, ReferenceTarget* thing, IMtlParams* imp, HWND parent,
                 HINSTANCE instance, const DialogTemplate& tpl)
    : desc_(desc), imp_(imp) {
    if (thing) ReplaceReference(0, thing, FALSE);
    hwnd_ = CreateDialogFromTemplate(
        tpl, parent, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return windowProc(h, m, w, l); });
    SetWindowTextW(hwnd_, loadString(instance, desc->header().title));

    for (const ParamDef& def : desc->Params()) {
        Binding b{&def, {}};
        for (std::size_t i = 0; i < def.control.ids.size(); ++i) {
            HWND w = GetDlgItem(hwnd_, def.control.ids[i]);
            // Windows that are missing or of the wrong class are left out, so a binding holds only
            // controls the code below can drive.
            if (w && fits(def.control.kind, i, w)) b.controls.push_back(w);
        }
        if (b.controls.empty()) continue;  // the template has no control for it
        for (HWND w : b.controls) {
            ControlState state = w->Control();
            if (def.control.kind == ControlKind::Spinner) {
                // Without a range, the spinner spans the whole float range.
                state.minValue = def.hasRange ? def.rangeLo : std::numeric_limits<float>::lowest();
                state.maxValue = def.hasRange ? def.rangeHi : std::numeric_limits<float>::max();
                state.step = def.control.step;
            } else if (def.control.kind == ControlKind::ComboBox) {
                for (int s : def.control.itemStrings)
                    state.items.push_back(loadString(instance, s));
            }
            SetControlState(w, state);
        }
        bindings_.push_back(std::move(b));
    }
    // Fills every bound control from the block; refresh does nothing while hwnd_ is null.
    Invalidate();

    if (!hwnd_) return;  // the parent window is gone: nothing to register
    desc->ClassDescriptor()->OpenParamMaps().push_back(this);
    // Stores the IParamMap2 base of the rollout, so anything reading GWLP_USERDATA must treat it
    // as an IParamMap2 pointer.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(static_cast<IParamMap2*>(this)));
}

Rollout::~Rollout() {
    Close();
}

IParamBlock2* Rollout::GetParamBlock() {
    // Null once the object reference is gone, which makes refresh and writeControl do nothing.
    return thing_ ? thing_->GetParamBlockByID(desc_->ID()) : nullptr;
}

void Rollout::Enable(ParamID id, BOOL onOff, int) {
    for (HWND w : ControlsOf(id)) EnableWindow(w, onOff);
}

void Rollout::Invalidate(ParamID id, int) {
    // An id of -1 refreshes every binding.
    for (const Binding& b : bindings_)
        if (id == -1 || b.def->id == id) refresh(b);
}

std::vector<HWND> Rollout::ControlsOf(ParamID id) const {
    for (const Binding& b : bindings_)
        if (b.def->id == id) return b.controls;
    return {};
}

void Rollout::refresh(const Binding& b) {
    IParamBlock2* pb = GetParamBlock();
    if (!hwnd_ || !pb) return;
    const ParamDef& def = *b.def;
    const TimeValue t = time();
    Interval valid = FOREVER;
    for (std::size_t i = 0; i < b.controls.size(); ++i) {
        HWND w = b.controls[i];
        ControlState state = w->Control();
        switch (def.control.kind) {
            case ControlKind::Spinner:
                pb->GetValue(def.id, t, state.value, valid);
                // Only the edit field at position 0 shows the number; the spinner itself gets
                // empty text.
                SetWindowTextW(w, i == 0 ? FormatSpinnerValue(state.value) : std::wstring());
                break;
            case ControlKind::CheckBox: {
                int v = 0;
                pb->GetValue(def.id, t, v, valid);
                state.checked = v != 0;
                break;
            }
            case ControlKind::RadioPair: {
                int v = 0;
                pb->GetValue(def.id, t, v, valid);
                // A radio pair stores the position of the checked button: the first control is
                // checked for 0, the second for 1.
                state.checked = v == static_cast<int>(i);
                break;
            }
            case ControlKind::ComboBox: {
                int v = -1;
                pb->GetValue(def.id, t, v, valid);
                // A value outside the loaded items shows no selection rather than an invalid
                // index.
                state.selection = v >= 0 && v < static_cast<int>(state.items.size()) ? v : -1;
                break;
            }
            case ControlKind::ColorSwatch:
                pb->GetValue(def.id, t, state.color, valid);
                break;
            case ControlKind::MapButton: {
                Texmap* map = nullptr;
                pb->GetValue(def.id, t, map, valid);
                SetWindowTextW(w, mapCaption(map));
                break;
            }
            case ControlKind::None:
                break;
        }
        SetControlState(w, state);
    }
}

Rollout::Binding* Rollout::bindingOfControl(int controlId) {
    for (Binding& b : bindings_)
        for (HWND w : b.controls)
            if (w->Id() == controlId) return &b;
    return nullptr;
}

bool Rollout::writeControl(int controlId, HWND control) {
    Binding* b = bindingOfControl(controlId);
    IParamBlock2* pb = GetParamBlock();
    if (!b || !pb) return false;
    const ParamDef& def = *b->def;
    const TimeValue t = time();
    switch (def.control.kind) {
        case ControlKind::Spinner:
            pb->SetValue(def.id, t, control->Control().value);
            break;
        case ControlKind::CheckBox:
            pb->SetValue(def.id, t, control->Control().checked ? 1 : 0);
            break;
        case ControlKind::RadioPair:
            // Mirrors refresh: the first control writes 0, and any other control writes 1.
            pb->SetValue(def.id, t, control == b->controls.front() ? 0 : 1);
            break;
        case ControlKind::ComboBox:
            pb->SetValue(def.id, t, control->Control().selection);
            break;
        case ControlKind::ColorSwatch:
            pb->SetValue(def.id, t, control->Control().color);
            break;
        case ControlKind::MapButton:
        // Map buttons are written through HWM_MAP_ASSIGN in windowProc, not here.
        case ControlKind::None:
            return false;
    }
    // The block may have clamped the value, and a spinner's edit field follows the spinner.
    refresh(*b);
    return true;
}

INT_PTR Rollout::windowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // For WM_COMMAND and the host's change messages, the low word of wParam is read as the control
    // id and lParam as the control window.
    const int controlId = static_cast<int>(LOWORD(wParam));
    switch (msg) {
        case WM_COMMAND: {
            const unsigned code = HIWORD(wParam);
            if (code == BN_CLICKED || code == CBN_SELCHANGE)
                writeControl(controlId, reinterpret_cast<HWND>(lParam));
            break;
        }
        case HWM_SPINNER_CHANGE:
        case HWM_COLOR_CHANGE:
            writeControl(controlId, reinterpret_cast<HWND>(lParam));
            break;
        case HWM_MAP_ASSIGN:
            if (Binding* b = bindingOfControl(controlId);
                b && GetParamBlock() && b->def->control.kind == ControlKind::MapButton) {
                // lParam is taken as the map to store; the refresh then updates the button's
                // caption.
                GetParamBlock()->SetValue(b->def->id, time(), reinterpret_cast<Texmap*>(lParam));
                refresh(*b);
            }
            break;
        default:
            break;
    }
    // The user procedure sees every message, after the block has been written.
    return userProc_ ? userProc_->DlgProc(time(), this, hWnd, msg, wParam, lParam) : FALSE;
}

TimeValue Rollout::time() const {
    // Without the material parameters interface, the time is 0.
    return imp_ ? imp_->GetTime() : 0;
}

void Rollout::InstallUserDlgProc(ParamMap2UserDlgProc* proc) {
    // Installing the current procedure again returns here, so it is not disposed of and then
    // reused.
    if (!hwnd_ || proc == userProc_) return;
    releaseUserDlgProc();
    userProc_ = proc;
    // Sent after userProc_ is set, so the new procedure itself handles WM_INITDIALOG.
    if (userProc_) SendMessageW(hwnd_, WM_INITDIALOG, 0, 0);
}

void Rollout::releaseUserDlgProc() {
    // Clearing userProc_ first means this rollout never keeps a pointer to a procedure that is
    // deleted below.
    ParamMap2UserDlgProc* proc = std::exchange(userProc_, nullptr);
    if (!proc) return;
    for (Rollout* other : OpenRolloutsOf(desc_))
        if (other != this && other->userProc_ == proc) return;  // still in use
    // The descriptor's own pointer to the procedure is cleared before the procedure deletes
    // itself.
    if (desc_->GetUserDlgProc() == proc) desc_->SetUserDlgProc(nullptr);
    proc->DeleteThis();
}

void Rollout::Close() {
    if (!hwnd_ || closing_) return;
    // ReplaceReference below calls SetReference with null, which calls Close again; closing_ and
    // the cleared hwnd_ make that inner call return at once.
    closing_ = true;
    auto& open = desc_->ClassDescriptor()->OpenParamMaps();
    // Unregistered before the window goes, so OpenRolloutsOf no longer lists this rollout while
    // the procedure is being released.
    std::erase(open, static_cast<IParamMap2*>(this));
    DestroyWindow(hwnd_);  // the user procedure hears WM_DESTROY
    hwnd_ = nullptr;
    releaseUserDlgProc();
    if (thing_) ReplaceReference(0, nullptr, FALSE);  // the object stays; only the link goes
    closing_ = false;
}

void Rollout::SetReference(int i, RefTargetHandle rtarg) {
    if (i != 0) return;
    thing_ = rtarg;
    // A null target means the link to the edited object is gone; Close then runs, or returns at
    // once if a close is already under way.
    if (!rtarg) Close();
}

std::vector<Rollout*> OpenRolloutsOf(const ParamBlockDesc2* desc) {
    std::vector<Rollout*> rollouts;
    if (!desc || !desc->ClassDescriptor()) return rollouts;
    for (IParamMap2* map : desc->ClassDescriptor()->OpenParamMaps()) {
        // The class's open maps may hold other IParamMap2 types and rollouts of other descriptors;
        // both are skipped.
        auto* r = dynamic_cast<Rollout*>(map);
        if (r && r->Desc() == desc) rollouts.push_back(r);
    }
    return rollouts;
}

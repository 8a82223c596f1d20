// Typed builders of parameter definitions: each sets the type and the default of that type,
// then tagged items add range, control, slot and tooltip.
#include "ParamBlock2.h"

namespace {

// Sets the fields shared by every typed builder; the rest of the definition keeps ParamDef's
// member defaults.
ParamDef makeDef(ParamID id, const MCHAR* name, ParamType2 type, int flags, int localName) {
    ParamDef d;
    d.id = id;
    d.int_name = name;
    d.type = type;
    d.flags = flags;
    d.local_name = localName;
    return d;
}

}  // namespace

// Each typed builder sets the type and only the default field of that type. For example, Float
// stores def in defFloat and leaves defInt and defColor untouched.
ParamDef ParamDef::Float(ParamID id, const MCHAR* name, int flags, int localName, float def) {
    ParamDef d = makeDef(id, name, TYPE_FLOAT, flags, localName);
    d.defFloat = def;
    return d;
}

ParamDef ParamDef::Int(ParamID id, const MCHAR* name, int flags, int localName, int def) {
    ParamDef d = makeDef(id, name, TYPE_INT, flags, localName);
    d.defInt = def;
    return d;
}

// Booleans share defInt with integers, stored as 1 or 0.
ParamDef ParamDef::Bool(ParamID id, const MCHAR* name, int flags, int localName, bool def) {
    ParamDef d = makeDef(id, name, TYPE_BOOL, flags, localName);
    d.defInt = def ? 1 : 0;
    return d;
}

// Colours are typed TYPE_RGBA, the type that older Rgba values convert to.
ParamDef ParamDef::Rgb(ParamID id, const MCHAR* name, int flags, int localName, Color def) {
    ParamDef d = makeDef(id, name, TYPE_RGBA, flags, localName);
    d.defColor = def;
    return d;
}

// A map gets no default value; refno and subtexno are stored as given.
ParamDef ParamDef::Map(ParamID id, const MCHAR* name, int flags, int localName, int refno,
                       int subtexno) {
    ParamDef d = makeDef(id, name, TYPE_TEXMAP, flags, localName);
    d.refno = refno;
    d.subtexno = subtexno;
    return d;
}

// Tagged items return *this, so they chain after a builder, as in ParamDef::Float(...).range(0.0f,
// 1.0f).spinner(e, s, 0.1f).
ParamDef& ParamDef::range(float lo, float hi) {
    hasRange = true;
    rangeLo = lo;
    rangeHi = hi;
    return *this;
}

// Each control item replaces control.kind and control.ids, so when several are chained, the last
// one called decides the control.
ParamDef& ParamDef::spinner(int editId, int spinId, float stepSize) {
    control.kind = ControlKind::Spinner;
    control.ids = {editId, spinId};
    control.step = stepSize;
    return *this;
}

ParamDef& ParamDef::checkBox(int ctrlId) {
    control.kind = ControlKind::CheckBox;
    control.ids = {ctrlId};
    return *this;
}

ParamDef& ParamDef::colorSwatch(int ctrlId) {
    control.kind = ControlKind::ColorSwatch;
    control.ids = {ctrlId};
    return *this;
}

ParamDef& ParamDef::mapButton(int ctrlId) {
    control.kind = ControlKind::MapButton;
    control.ids = {ctrlId};
    return *this;
}

// The items are kept in control.itemStrings in the given order.
ParamDef& ParamDef::comboBox(int ctrlId, std::initializer_list<int> items) {
    control.kind = ControlKind::ComboBox;
    control.ids = {ctrlId};
    control.itemStrings = items;
    return *this;
}

ParamDef& ParamDef::radioPair(int first, int second) {
    control.kind = ControlKind::RadioPair;
    control.ids = {first, second};
    return *this;
}

ParamDef& ParamDef::toolTip(int stringId) {
    tooltip = stringId;
    return *this;
}

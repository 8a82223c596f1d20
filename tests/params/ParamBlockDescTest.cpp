/*
 * Pins the material's single parameter block descriptor, returned by tavroParamBlockDesc(),
 * against the hand-written table kRows. The header test checks the block-level fields. The
 * per-parameter test walks kRows in descriptor position order, compares each ParamDef field, and
 * checks that IDtoIndex maps each id back to its position. The remaining tests cover the combo
 * item lists, ids that must be absent, exact name lookup, and that no dialog control id is bound
 * to two parameters. kRows and the descriptor must change together: adding, removing or reordering
 * a parameter breaks the count checks and the position loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ParamBlock2.h"
#include "params/TavroParamBlock.h"
#include "plugin/TavroClassDesc.h"

namespace {

using K = ControlKind;
// Short flag aliases keep each table line readable. A is used on the float and colour rows. AR
// adds P_RESET_DEFAULT and appears only on the three combo-box rows (positions 10, 18 and 63). O
// appears on every texture-map row. Boolean and radio rows use 0.
constexpr int A = P_ANIMATABLE;
constexpr int AR = P_ANIMATABLE | P_RESET_DEFAULT;
constexpr int O = P_OWNERS_REF;

// One expected parameter definition. pos is the index passed to GetParamDef and id is the ParamID.
// The two do not follow a fixed offset: id 65 sits at position 5, and ids 32, 33 and 31 fill
// positions 30 to 32, so no row can be derived from its neighbour.
struct Row {
    int pos;
    int id;
    const wchar_t* name;
    ParamType2 type;
    int flags;
    // String-table id compared with ParamDef::local_name; for example 6 is "DiffuseColor" in the
    // string table test.
    int displayName;
    float defNumber;  // float, integer or Boolean default
    // Compared only for TYPE_RGBA rows; the {} on other rows is never read.
    Color defColor;
    // When false, the test skips lo and hi, so the zeros on those rows are not compared.
    bool hasRange;
    float lo, hi;
    ControlKind control;
    // Dialog control ids bound to the parameter. There is one for check boxes, colour swatches,
    // map buttons and combo boxes, and two for spinners and radio pairs. No id may appear twice
    // across the whole descriptor, as NoControlIdIsBoundTwice checks.
    std::vector<int> controlIds;
    // Spinner increment; every non-spinner row expects 0, and the value is compared for all rows.
    float step;
    // The thirteen map rows use slots 0 to 12 in position order, which leaves reference 13 for the
    // block itself, matching the header's refno.
    int slot;  // reference and sub-texture number of a map, -1 otherwise
    // Non-zero only on the three combo rows, where it repeats the display-name id (13, 22, 73);
    // every other row expects 0.
    int tooltip;
};

// Position, id, internal name, type, flags, display name, default (number, colour), range (has,
// low, high), control (kind, ids, step), map slot, tooltip.
// clang-format off
const Row kRows[] = {
    {0,  2,  L"mtl_affect_shadow",                 TYPE_BOOL,   0,  8,  1.0f,   {},                 false, 0.0f, 0.0f,       K::CheckBox,    {1111},       0.0f,  -1, 0},
    {1,  3,  L"mtl_diffuse_color",                 TYPE_RGBA,   A,  6,  0.0f,   {0.8f, 0.8f, 0.8f}, false, 0.0f, 0.0f,       K::ColorSwatch, {1002},       0.0f,  -1, 0},
    {2,  4,  L"mtl_diffuse_map",                   TYPE_TEXMAP, O,  9,  0.0f,   {},                 false, 0.0f, 0.0f,       K::MapButton,   {1003},       0.0f,  0,  0},
    {3,  5,  L"mtl_diffuse_mult_on",               TYPE_BOOL,   0,  10, 0.0f,   {},                 false, 0.0f, 0.0f,       K::CheckBox,    {1041},       0.0f,  -1, 0},
    {4,  6,  L"mtl_diffuse_mult",                  TYPE_FLOAT,  A,  10, 1.0f,   {},                 true,  0.0f, 100.0f,     K::Spinner,     {1042, 1043}, 0.1f,  -1, 0},
    {5,  65, L"mtl_roughness_mult",                TYPE_FLOAT,  A,  77, 0.0f,   {},                 true,  0.0f, 1.0f,       K::Spinner,     {1095, 1097}, 0.1f,  -1, 0},
    {6,  7,  L"mtl_specular_color",                TYPE_RGBA,   A,  11, 0.0f,   {1.0f, 1.0f, 1.0f}, false, 0.0f, 0.0f,       K::ColorSwatch, {1004},       0.0f,  -1, 0},
    {7,  8,  L"mtl_specular_map",                  TYPE_TEXMAP, O,  12, 0.0f,   {},                 false, 0.0f, 0.0f,       K::MapButton,   {1005},       0.0f,  1,  0},
    {8,  9,  L"mtl_specular_mult_on",              TYPE_BOOL,   0,  40, 0.0f,   {},                 false, 0.0f, 0.0f,       K::CheckBox,    {1044},       0.0f,  -1, 0},
    {9,  10, L"mtl_specular_mult",                 TYPE_FLOAT,  A,  40, 0.0f,   {},                 true,  0.0f, 100.0f,     K::Spinner,     {1046, 1048}, 0.1f,  -1, 0},
    {10, 11, L"mtl_specular_brdf",                 TYPE_INT,    AR, 13, 3.0f,   {},                 false, 0.0f, 0.0f,       K::ComboBox,    {1006},       0.0f,  -1, 13},
    {11, 12, L"mtl_specular_roughness",            TYPE_FLOAT,  A,  18, 1.0f,   {},                 true,  0.0f, 1.0f,       K::Spinner,     {1008, 1010}, 0.1f,  -1, 0},
    {12, 13, L"mtl_specular_cospower",             TYPE_FLOAT,  A,  48, 256.0f, {},                 true,  1.0f, 1000000.0f, K::Spinner,     {1052, 1060}, 0.1f,  -1, 0},
    {13, 14, L"mtl_specular_ior",                  TYPE_FLOAT,  A,  35, 1.0f,   {},                 true,  0.0f, 100.0f,     K::Spinner,     {1033, 1036}, 0.1f,  -1, 0},
    {14, 15, L"mtl_reflect_color",                 TYPE_RGBA,   A,  20, 0.0f,   {1.0f, 1.0f, 1.0f}, false, 0.0f, 0.0f,       K::ColorSwatch, {1011},       0.0f,  -1, 0},
    {15, 16, L"mtl_reflect_map",                   TYPE_TEXMAP, O,  21, 0.0f,   {},                 false, 0.0f, 0.0f,       K::MapButton,   {1012},       0.0f,  2,  0},
    {16, 17, L"mtl_reflect_mult_on",               TYPE_BOOL,   0,  42, 0.0f,   {},                 false, 0.0f, 0.0f,       K::CheckBox,    {1053},       0.0f,  -1, 0},
    {17, 18, L"mtl_reflect_mult",                  TYPE_FLOAT,  A,  42, 0.0f,   {},                 true,  0.0f, 100.0f,     K::Spinner,     {1054, 1055}, 0.1f,  -1, 0},
    {18, 19, L"mtl_reflect_brdf",                  TYPE_INT,    AR, 22, 3.0f,   {},                 false, 0.0f, 0.0f,       K::ComboBox,    {1013},       0.0f,  -1, 22},
    {19, 20, L"mtl_reflect_cospower",              TYPE_FLOAT,  A,  23, 256.0f, {},                 true,  1.0f, 1000000.0f, K::Spinner,     {1014, 1015}, 0.1f,  -1, 0},
    {20, 21, L"mtl_reflect_roughness",             TYPE_FLOAT,  A,  45, 1.0f,   {},                 true,  0.0f, 1.0f,       K::Spinner,     {1038, 1049}, 0.1f,  -1, 0},
    {21, 22, L"mtl_reflect_ior",                   TYPE_FLOAT,  A,  38, 1.5f,   {},                 true,  0.0f, 100.0f,     K::Spinner,     {1061, 1062}, 0.1f,  -1, 0},
    {22, 23, L"mtl_emission_color",                TYPE_RGBA,   A,  24, 0.0f,   {1.0f, 1.0f, 1.0f}, false, 0.0f, 0.0f,       K::ColorSwatch, {1016},       0.0f,  -1, 0},
    {23, 24, L"mtl_emission_map",                  TYPE_TEXMAP, O,  25, 0.0f,   {},                 false, 0.0f, 0.0f,       K::MapButton,   {1017},       0.0f,  3,  0},
    {24, 25, L"mtl_emission_mult_on",              TYPE_BOOL,   0,  43, 0.0f,   {},                 false, 0.0f, 0.0f,       K::CheckBox,    {1040},       0.0f,  -1, 0},
    {25, 26, L"mtl_emission_mult",                 TYPE_FLOAT,  A,  43, 0.0f,   {},                 true,  0.0f, 100.0f,     K::Spinner,     {1028, 1039}, 0.1f,  -1, 0},
    {26, 27, L"mtl_transparency_color",            TYPE_RGBA,   A,  26, 0.0f,   {1.0f, 1.0f, 1.0f}, false, 0.0f, 0.0f,       K::ColorSwatch, {1018},       0.0f,  -1, 0},
    {27, 28, L"mtl_transparency_map",              TYPE_TEXMAP, O,  19, 0.0f,   {},                 false, 0.0f, 0.0f,       K::MapButton,   {1025},       0.0f,  4,  0},
    {28, 29, L"mtl_transparency_mult_on",          TYPE_BOOL,   0,  41, 0.0f,   {},                 false, 0.0f, 0.0f,       K::CheckBox,    {1056},       0.0f,  -1, 0},
    {29, 30, L"mtl_transparency_mult",             TYPE_FLOAT,  A,  41, 0.0f,   {},                 true,  0.0f, 100.0f,     K::Spinner,     {1057, 1058}, 0.1f,  -1, 0},
    {30, 32, L"mtl_ior",                           TYPE_FLOAT,  A,  27, 1.5f,   {},                 true,  0.0f, 100.0f,     K::Spinner,     {1019, 1020}, 0.1f,  -1, 0},
    {31, 33, L"mtl_transparency_cospower",         TYPE_FLOAT,  A,  28, 256.0f, {},                 true,  1.0f, 1000000.0f, K::Spinner,     {1021, 1022}, 0.1f,  -1, 0},
    {32, 31, L"mtl_transparency_thin_on",          TYPE_BOOL,   0,  44, 0.0f,   {},                 false, 0.0f, 0.0f,       K::CheckBox,    {1059},       0.0f,  -1, 0},
    {33, 34, L"mtl_fog_color",                     TYPE_RGBA,   A,  29, 0.0f,   {1.0f, 1.0f, 1.0f}, false, 0.0f, 0.0f,       K::ColorSwatch, {1023},       0.0f,  -1, 0},
    {34, 35, L"mtl_fog_multiplier",                TYPE_FLOAT,  A,  30, 0.0f,   {},                 true,  0.0f, 1000.0f,    K::Spinner,     {1026, 1027}, 1.0f,  -1, 0},
    {35, 36, L"mtl_exit_color",                    TYPE_RGBA,   A,  31, 0.0f,   {1.0f, 1.0f, 1.0f}, false, 0.0f, 0.0f,       K::ColorSwatch, {1029},       0.0f,  -1, 0},
    {36, 37, L"mtl_displacement_on",               TYPE_BOOL,   0,  32, 0.0f,   {},                 false, 0.0f, 0.0f,       K::CheckBox,    {1024},       0.0f,  -1, 0},
    {37, 38, L"mtl_displacement_height",           TYPE_FLOAT,  A,  33, 0.5f,   {},                 true,  0.0f, 100.0f,     K::Spinner,     {1030, 1031}, 0.1f,  -1, 0},
    {38, 39, L"mtl_normal_map",                    TYPE_TEXMAP, O,  36, 0.0f,   {},                 false, 0.0f, 0.0f,       K::MapButton,   {1034},       0.0f,  5,  0},
    {39, 40, L"mtl_displacement_invert_height_on", TYPE_BOOL,   0,  39, 0.0f,   {},                 false, 0.0f, 0.0f,       K::CheckBox,    {1037},       0.0f,  -1, 0},
    {40, 41, L"mtl_no_ic_records",                 TYPE_BOOL,   0,  49, 0.0f,   {},                 false, 0.0f, 0.0f,       K::CheckBox,    {1064},       0.0f,  -1, 0},
    {41, 42, L"mtl_spec_gloss",                    TYPE_FLOAT,  A,  50, 1.0f,   {},                 true,  0.0f, 1.0f,       K::Spinner,     {1068, 1069}, 0.01f, -1, 0},
    {42, 43, L"mtl_spec_gl_map",                   TYPE_TEXMAP, O,  51, 0.0f,   {},                 false, 0.0f, 0.0f,       K::MapButton,   {1063},       0.0f,  6,  0},
    {43, 44, L"mtl_spec_gloss_or_cos",             TYPE_INT,    0,  52, 0.0f,   {},                 false, 0.0f, 0.0f,       K::RadioPair,   {1065, 1067}, 0.0f,  -1, 0},
    {44, 45, L"mtl_spec_fresnel_on",               TYPE_BOOL,   0,  54, 1.0f,   {},                 false, 0.0f, 0.0f,       K::CheckBox,    {1070},       0.0f,  -1, 0},
    {45, 46, L"mtl_refl_gloss",                    TYPE_FLOAT,  A,  55, 1.0f,   {},                 true,  0.0f, 10.0f,      K::Spinner,     {1072, 1073}, 0.01f, -1, 0},
    {46, 47, L"mtl_refl_gl_map",                   TYPE_TEXMAP, O,  56, 0.0f,   {},                 false, 0.0f, 0.0f,       K::MapButton,   {1066},       0.0f,  7,  0},
    {47, 48, L"mtl_refl_gloss_or_cos",             TYPE_INT,    0,  57, 0.0f,   {},                 false, 0.0f, 0.0f,       K::RadioPair,   {1071, 1074}, 0.0f,  -1, 0},
    {48, 49, L"mtl_refl_fresnel_on,",              TYPE_BOOL,   0,  59, 1.0f,   {},                 false, 0.0f, 0.0f,       K::CheckBox,    {1076},       0.0f,  -1, 0},
    {49, 50, L"mtl_transp_gloss",                  TYPE_FLOAT,  A,  60, 1.0f,   {},                 true,  0.0f, 10.0f,      K::Spinner,     {1077, 1078}, 0.01f, -1, 0},
    {50, 51, L"mtl_transp_gl_map",                 TYPE_TEXMAP, O,  61, 0.0f,   {},                 false, 0.0f, 0.0f,       K::MapButton,   {1079},       0.0f,  8,  0},
    {51, 52, L"mtl_transp_gloss_or_cos",           TYPE_INT,    0,  63, 0.0f,   {},                 false, 0.0f, 0.0f,       K::RadioPair,   {1075, 1080}, 0.0f,  -1, 0},
    {52, 53, L"mtl_lock_specular,",                TYPE_BOOL,   0,  53, 1.0f,   {},                 false, 0.0f, 0.0f,       K::CheckBox,    {1081},       0.0f,  -1, 0},
    {53, 54, L"mtl_bump_amount",                   TYPE_FLOAT,  A,  58, 0.2f,   {},                 true,  0.0f, 5.0f,       K::Spinner,     {1051, 1082}, 0.1f,  -1, 0},
    {54, 55, L"mtl_bump_radius",                   TYPE_FLOAT,  A,  64, 0.25f,  {},                 true,  0.0f, 1.0f,       K::Spinner,     {1083, 1084}, 0.1f,  -1, 0},
    {55, 56, L"mtl_bump_sigma",                    TYPE_FLOAT,  A,  65, 1.5f,   {},                 true,  1.0f, 16.0f,      K::Spinner,     {1085, 1086}, 0.5f,  -1, 0},
    {56, 57, L"mtl_emission_gi",                   TYPE_BOOL,   0,  66, 1.0f,   {},                 false, 0.0f, 0.0f,       K::CheckBox,    {1087},       0.0f,  -1, 0},
    {57, 58, L"mtl_opacity_map",                   TYPE_TEXMAP, O,  67, 0.0f,   {},                 false, 0.0f, 0.0f,       K::MapButton,   {1088},       0.0f,  9,  0},
    {58, 59, L"mtl_opacity_smooth",                TYPE_BOOL,   0,  69, 0.0f,   {},                 false, 0.0f, 0.0f,       K::CheckBox,    {1113},       0.0f,  -1, 0},
    {59, 60, L"mtl_translucency_color",            TYPE_RGBA,   A,  71, 0.0f,   {1.0f, 1.0f, 1.0f}, false, 0.0f, 0.0f,       K::ColorSwatch, {1091},       0.0f,  -1, 0},
    {60, 61, L"mtl_translucency_mult",             TYPE_FLOAT,  A,  70, 0.0f,   {},                 true,  0.0f, 100.0f,     K::Spinner,     {1089, 1090}, 0.1f,  -1, 0},
    {61, 62, L"mtl_translucency_map",              TYPE_TEXMAP, O,  72, 0.0f,   {},                 false, 0.0f, 0.0f,       K::MapButton,   {1092},       0.0f,  10, 0},
    {62, 63, L"mtl_translucency_mult_on",          TYPE_BOOL,   0,  82, 0.0f,   {},                 false, 0.0f, 0.0f,       K::CheckBox,    {1093},       0.0f,  -1, 0},
    {63, 64, L"mtl_reflect_extrusion",             TYPE_INT,    AR, 73, 0.0f,   {},                 false, 0.0f, 0.0f,       K::ComboBox,    {1094},       0.0f,  -1, 73},
    {64, 66, L"mtl_reflect_anisotropy",            TYPE_FLOAT,  A,  78, 0.0f,   {},                 true,  0.0f, 1.0f,       K::Spinner,     {1102, 1103}, 0.1f,  -1, 0},
    {65, 67, L"mtl_reflect_rotation",              TYPE_FLOAT,  A,  79, 0.0f,   {},                 true,  0.0f, 360.0f,     K::Spinner,     {1101, 1104}, 5.0f,  -1, 0},
    {66, 68, L"mtl_reflect_anisotropy_map",        TYPE_TEXMAP, O,  80, 0.0f,   {},                 false, 0.0f, 0.0f,       K::MapButton,   {1105},       0.0f,  11, 0},
    {67, 69, L"mtl_reflect_rotation_map",          TYPE_TEXMAP, O,  81, 0.0f,   {},                 false, 0.0f, 0.0f,       K::MapButton,   {1106},       0.0f,  12, 0},
};
// clang-format on

}  // namespace

// The block has id 0, is named "parameters" and belongs to tavroClassDesc(). Its refno 13 lies
// just past the map slots 0 to 12. dlgTemplate 82 is the template the string table test looks up,
// and title 4 is the string "Parameters". Count() must equal the 68 rows of kRows.
TEST(ParamBlockDesc, HeaderOfBlockZero) {
    const ParamBlockDesc2& desc = tavroParamBlockDesc();
    const ParamBlockDesc2::Header& h = desc.header();
    EXPECT_EQ(h.id, 0);
    EXPECT_EQ(std::wstring(h.int_name), L"parameters");
    EXPECT_EQ(h.local_name, 0);
    EXPECT_EQ(h.cd, &tavroClassDesc());
    EXPECT_EQ(h.flags, 6);
    EXPECT_EQ(h.refno, 13);
    EXPECT_EQ(h.dlgTemplate, 82);
    EXPECT_EQ(h.title, 4);
    EXPECT_EQ(h.flagMask, 0);
    EXPECT_EQ(h.rollupFlags, 0);
    EXPECT_EQ(desc.Count(), 68);
}

TEST(ParamBlockDesc, EveryParameterInDescriptorOrder) {
    const ParamBlockDesc2& desc = tavroParamBlockDesc();
    // Checks the table itself, so a row dropped from kRows fails here instead of silently
    // shortening the loop below.
    ASSERT_EQ(std::size(kRows), 68u);
    for (const Row& r : kRows) {
        // Tags every failure in this iteration with the row's position; without it a mismatch
        // would not say which parameter it came from.
        SCOPED_TRACE(testing::Message() << "position " << r.pos);
        const ParamDef& d = desc.GetParamDef(r.pos);
        EXPECT_EQ(d.id, r.id);
        EXPECT_EQ(std::wstring(d.int_name), r.name);
        EXPECT_EQ(d.type, r.type);
        EXPECT_EQ(d.flags, r.flags);
        EXPECT_EQ(d.local_name, r.displayName);
        // Only the default that matches the type is compared. defNumber is a float that also
        // carries integer and Boolean defaults, so for TYPE_INT and TYPE_BOOL it is cast; for
        // example, 3.0f on mtl_specular_brdf becomes defInt 3. Texture-map rows have no default
        // checked.
        switch (r.type) {
            case TYPE_FLOAT:
                EXPECT_EQ(d.defFloat, r.defNumber);
                break;
            case TYPE_INT:
            case TYPE_BOOL:
                EXPECT_EQ(d.defInt, static_cast<int>(r.defNumber));
                break;
            case TYPE_RGBA:
                EXPECT_EQ(d.defColor, r.defColor);
                break;
            default:
                break;
        }
        EXPECT_EQ(d.hasRange, r.hasRange);
        // The bounds matter only when a range exists; otherwise ParamDef's rangeLo and rangeHi may
        // hold anything.
        if (r.hasRange) {
            EXPECT_EQ(d.rangeLo, r.lo);
            EXPECT_EQ(d.rangeHi, r.hi);
        }
        EXPECT_EQ(d.control.kind, r.control);
        // The vectors are compared whole, so both the count and the order of ids matter; for
        // example, {1042, 1043} on mtl_diffuse_mult must not be reversed.
        EXPECT_EQ(d.control.ids, r.controlIds);
        EXPECT_EQ(d.control.step, r.step);
        // Reference number and sub-texture number must both equal slot: -1 in each for non-map
        // rows, and the same index in each for map rows.
        EXPECT_EQ(d.refno, r.slot);
        EXPECT_EQ(d.subtexno, r.slot);
        EXPECT_EQ(d.tooltip, r.tooltip);
        // Round trip from id to position; for example, id 65 must give 5 and id 31 must give 32.
        EXPECT_EQ(desc.IDtoIndex(static_cast<ParamID>(r.id)), r.pos);
    }
}

// The two BRDF combos (ids 19 and 11) share one five-entry list of string ids. The extrusion combo
// (id 64) lists 76 before 75, so the items keep list order rather than ascending id order.
TEST(ParamBlockDesc, ComboItemsAreStringIdsInListOrder) {
    const ParamBlockDesc2& desc = tavroParamBlockDesc();
    const std::vector<int> models = {14, 15, 16, 46, 47};
    EXPECT_EQ(desc.GetParamDefByID(19)->control.itemStrings, models);
    EXPECT_EQ(desc.GetParamDefByID(11)->control.itemStrings, models);
    // "component" (74) is in the string table but not in the list.
    EXPECT_EQ(desc.GetParamDefByID(64)->control.itemStrings, (std::vector<int>{76, 75}));
}

// The ids in use run from 2 to 69 without gaps, so 70 is one past the highest and -1 is below the
// lowest. For each of these ids, GetParamDefByID must answer nullptr and IDtoIndex -1.
TEST(ParamBlockDesc, IdentifiersZeroAndOneAreUnused) {
    const ParamBlockDesc2& desc = tavroParamBlockDesc();
    for (ParamID id : {0, 1, 70, -1}) {
        EXPECT_EQ(desc.GetParamDefByID(id), nullptr) << id;
        EXPECT_EQ(desc.IDtoIndex(id), -1) << id;
    }
}

// Two internal names in kRows (positions 48 and 52) end in a comma. NameToID matches the whole
// string exactly, so the form without the comma is not found and gives -1.
TEST(ParamBlockDesc, TrailingCommaIsPartOfTheName) {
    const ParamBlockDesc2& desc = tavroParamBlockDesc();
    EXPECT_EQ(desc.NameToID(L"mtl_lock_specular,"), 53);
    EXPECT_EQ(desc.NameToID(L"mtl_lock_specular"), -1);
    EXPECT_EQ(desc.NameToID(L"mtl_refl_fresnel_on,"), 49);
    EXPECT_EQ(desc.NameToID(L"mtl_refl_fresnel_on"), -1);
}

// seen grows as ids are visited in descriptor order, so each id is counted against every earlier
// id, including those of the same parameter. A repeat reports the repeated id. The quadratic
// search runs over a small fixed set.
TEST(ParamBlockDesc, NoControlIdIsBoundTwice) {
    std::vector<int> seen;
    for (const ParamDef& d : tavroParamBlockDesc().Params()) {
        for (int id : d.control.ids) {
            EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 0) << id;
            seen.push_back(id);
        }
    }
}

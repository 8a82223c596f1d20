/*
 * Checks string resources through LoadResString against kStrings, which lists ids 1 to 82 with
 * their text, or nullptr where an id has none. It also covers ids outside that span, the resource
 * table's string count, and dialog template 82. Further tests cover the single shared buffer
 * behind LoadResString and the null answers given while the module instance is unset. Text loads
 * only after attachModule() has recorded the instance.
 */
#include <gtest/gtest.h>

#include <string>

#include "resources/ModuleInstance.h"
#include "tests/plugin/AttachedModule.h"

namespace {

struct StringEntry {
    int id;
    const wchar_t* text;  // null: no such entry
};

// Six ids have no text (5, 17, 34, 37, 62 and 68), so the 82 entries hold 76 strings, the count
// checked against the resource table.
const StringEntry kStrings[] = {
    {1, L"Tavro renderer material editor"},
    {2, L"Material editor"},
    {3, L"TavroMtl"},
    {4, L"Parameters"},
    {5, nullptr},
    {6, L"DiffuseColor"},
    {7, L"Material"},
    {8, L"AffectShadows"},
    {9, L"DiffuseMap"},
    {10, L"DiffuseColorMultiplier"},
    {11, L"SpecularColor"},
    {12, L"DeprecatedMap1"},
    {13, L"SpecularBRDF"},
    {14, L"Phong"},
    {15, L"TorrSparr"},
    {16, L"Beckmann"},
    {17, nullptr},
    {18, L"SpecularRoughness"},
    {19, L"TransparencyMap"},
    {20, L"ReflectivityColor"},
    {21, L"ReflectivityMap"},
    {22, L"ReflectivityBRDF"},
    {23, L"ReflectivityCosPower"},
    {24, L"EmissionColor"},
    {25, L"EmissionMap"},
    {26, L"TransparencyColor"},
    {27, L"IOR"},
    {28, L"TransparencyCosPower"},
    {29, L"FogColor"},
    {30, L"FogMultiplier"},
    {31, L"ExitColor"},
    {32, L"DisplacementState"},
    {33, L"Height"},
    {34, nullptr},
    {35, L"SpecularIOR"},
    {36, L"NormalMap"},
    {37, nullptr},
    {38, L"ReflectivityIOR"},
    {39, L"DisplacementInvertHeightState"},
    {40, L"SpecularColorMultiplier"},
    {41, L"TransparencyColorMultiplier"},
    {42, L"ReflectColorMultiplier"},
    {43, L"EmissionColorMultiplier"},
    {44, L"ThinTransparency"},
    {45, L"ReflectivityRoughness"},
    {46, L"GGX"},
    {47, L"TRGGX"},
    {48, L"SpecularCosPower"},
    {49, L"NoICRecords"},
    {50, L"SpecularGlossiness"},
    {51, L"DeprecatedMap2"},
    {52, L"SpecularGlossOrCos"},
    {53, L"LockSpecularToReflection"},
    {54, L"SpecularFresnelOn"},
    {55, L"ReflectGlossiness"},
    {56, L"ReflectGlossinessMap"},
    {57, L"ReflectGlossOrCos"},
    {58, L"BumpAmount"},
    {59, L"ReflectFresnelOn"},
    {60, L"TranspGlossiness"},
    {61, L"TranspGlossinessMap"},
    {62, nullptr},
    {63, L"TranspGlossOrCos"},
    {64, L"BumpRadius"},
    {65, L"BumpSigma"},
    {66, L"EmissionGI"},
    {67, L"OpacityMap"},
    {68, nullptr},
    {69, L"OpacitySmooth"},
    {70, L"TranslucencyColorMultiplier"},
    {71, L"TranslucencyColor"},
    {72, L"TranslucencyMap"},
    {73, L"ReflectExtrusion"},
    {74, L"component"},
    {75, L"luminance"},
    {76, L"strong (recommended)"},
    {77, L"DiffuseRoughness"},
    {78, L"ReflectivityAnisotropy"},
    {79, L"ReflectivityRotation"},
    {80, L"ReflectivityAnisotropyMap"},
    {81, L"ReflectivityRotationMap"},
    {82, L"TranslucencyColorMultOn"},
};

}  // namespace

TEST(StringTable, EveryIdFromOneTo82HasItsTextOrNone) {
    attachModule();
    // Guards the table itself, so that a dropped entry fails here rather than going unchecked.
    ASSERT_EQ(std::size(kStrings), 82u);
    for (const StringEntry& e : kStrings) {
        SCOPED_TRACE(e.id);
        const MCHAR* text = LoadResString(e.id);
        if (e.text == nullptr) {
            EXPECT_EQ(text, nullptr);
        } else {
            // ASSERT rather than EXPECT, because constructing a std::wstring from a null pointer
            // would crash the test.
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::wstring(text), e.text);
        }
    }
}

TEST(StringTable, OutsideTheTableThereIsNothing) {
    attachModule();
    // 0 and 83 bracket the id span just below and above; 1000 and -1 are far outside it.
    for (int id : {0, 83, 1000, -1}) EXPECT_EQ(LoadResString(id), nullptr) << id;
}

TEST(StringTable, ResourceTableCarriesTheStringsAndTemplate82) {
    const ModuleResourceTable* table = ModuleResources();
    ASSERT_NE(table, nullptr);
    // 76 is the 82 listed ids minus the six that have no text.
    EXPECT_EQ(table->stringCount, 76u);
    const HINSTANCE instance = attachModule();
    // 82 is the dlgTemplate named in the parameter block header.
    ASSERT_NE(FindDialogTemplate(instance, 82), nullptr);
}

// LoadResString returns a pointer into one buffer, and each call rewrites it. After the second
// call, the first pointer reads the newer text, so a caller must copy a string before loading
// another.
TEST(LoadResString, OneSharedBufferHoldsOnlyTheLastText) {
    attachModule();
    const MCHAR* first = LoadResString(3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::wstring(first), L"TavroMtl");
    const MCHAR* second = LoadResString(2);
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::wstring(first), L"Material editor");
}

TEST(LoadResString, NullBeforeTheInstanceHandleIsKnown) {
    const HINSTANCE instance = attachModule();
    setModuleInstance(nullptr);
    EXPECT_EQ(LoadResString(3), nullptr);
    // LibDescription goes through the same lookup, so it is null too.
    EXPECT_EQ(LibDescription(), nullptr);
    setModuleInstance(instance);
    // Once the instance is back, lookups succeed again.
    EXPECT_NE(LoadResString(3), nullptr);
}

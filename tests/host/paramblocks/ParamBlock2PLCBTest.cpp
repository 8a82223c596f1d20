/*
 * Checks how legacy parameter blocks are converted to the current block when a scene is loaded.
 * SetUp installs a Holder::onLoad hook that returns a ParamBlock2PLCB for the two known layouts.
 * It also routes host messages into `warnings`. TearDown removes both, so later tests see neither.
 * loadWith places an old IParamBlock in a holder's block reference, saves and reloads the scene,
 * and returns the reloaded holder's block, so each test observes only what the post-load callback
 * produced.
 */
#include <gtest/gtest.h>

#include "HostLog.h"
#include "ParamBlock2PLCB.h"
#include "ParamBlockLegacy.h"
#include "tests/host/SceneTestObjects.h"
#include "tests/support/MemoryScene.h"

using namespace scenetest;

namespace {

// Two earlier layouts of the holder's block: version 0 had the float, the integer and the
// map; version 1 added the colour and the switch.
ParamBlockDescID layout1[] = {
    {LegacyParamType::Float, nullptr, TRUE, kFloat}, {LegacyParamType::Int, nullptr, FALSE, kInt},
    {LegacyParamType::User, nullptr, FALSE, kMap},   {LegacyParamType::Rgba, nullptr, TRUE, kColor},
    {LegacyParamType::Bool, nullptr, FALSE, kBool},
};
// layout0 is the first three entries of layout1, so the float, integer and map keep positions 0 to
// 2 in both versions.
ParamBlockDescID layout0[] = {layout1[0], layout1[1], layout1[2]};
// Each entry pairs a layout with its count and version: layout0 has 3 parameters at version 0, and
// layout1 has 5 at version 1.
ParamVersionDesc versions[] = {{layout0, 3, 0}, {layout1, 5, 1}};

// Fills every field whatever the type; the block is expected to read only the field its type uses.
LegacyParamValue value(LegacyParamType type, float f, int i, Color c = Color()) {
    LegacyParamValue v;
    v.type = type;
    v.f = f;
    v.i = i;
    v.c = c;
    return v;
}

class Conversion : public ::testing::Test {
protected:
    void SetUp() override {
        Holder::onLoad = [](Holder* h) -> PostLoadCallback* {
            // The callback gets both known versions, the holder's current descriptor, the holder,
            // and kBlockRef as the reference slot that holds the block.
            return new ParamBlock2PLCB(versions, 2, &holderBlockDesc(), h, kBlockRef);
        };
        // The previous sink is kept so TearDown can put it back.
        previous = setHostMessageSink([this](const std::string& m) { warnings.push_back(m); });
        // Resets the once-only warning state, so each test can count its own warnings from zero.
        hostResetWarningsOnce();
    }
    void TearDown() override {
        Holder::onLoad = nullptr;
        setHostMessageSink(previous);
    }

    // A scene of one holder whose block is `old`; saved and loaded again.
    IParamBlock2* loadWith(IParamBlock* old) {
        Scene scene;
        Holder* h = newHolder();
        h->ReplaceReference(kBlockRef, old);
        scene.Add(h);
        // The reloaded scene is kept in a member because the returned block belongs to it and must
        // outlive this call.
        loaded = reloadScene(scene, "old.tvs");
        return loaded ? blockOf(loaded->Object(0)) : nullptr;
    }

    std::unique_ptr<Scene> loaded;
    std::vector<std::string> warnings;
    HostMessageSink previous;
};

TEST_F(Conversion, Version1CarriesEveryValueAndKeyById) {
    IParamBlock* old = CreateParameterBlock(layout1, 5, 1);
    LegacyParamValue f = value(LegacyParamType::Float, 2.0f, 0);
    f.keys = {{0, 2.0f, Color()}, {100, 4.0f, Color()}};
    ASSERT_TRUE(old->SetValue(0, f));
    ASSERT_TRUE(old->SetValue(1, value(LegacyParamType::Int, 0.0f, 9)));
    ASSERT_TRUE(old->SetValue(3, value(LegacyParamType::Rgba, 0, 0, Color(0.1f, 0.2f, 0.3f))));
    ASSERT_TRUE(old->SetValue(4, value(LegacyParamType::Bool, 0, 0)));
    IParamBlock2* pb = loadWith(old);
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(pb->GetDesc(), &holderBlockDesc());
    // Keys at 0 (2.0) and 100 (4.0) give 3.0 at time 50, which shows the keys came across and not
    // just the constant value.
    EXPECT_FLOAT_EQ(pb->GetFloat(kFloat, 50), 3.0f);
    EXPECT_EQ(pb->GetKeys(kFloat).size(), 2u);
    EXPECT_EQ(pb->GetInt(kInt), 9);
    EXPECT_EQ(pb->GetColor(kColor), Color(0.1f, 0.2f, 0.3f));
    // The switch was written as 0 against a default of 1, so reading 0 shows the value was
    // carried.
    EXPECT_EQ(pb->GetInt(kBool), 0);
    EXPECT_EQ(layout1[1].index, 1);  // the conversion resolved the record's index
    EXPECT_TRUE(warnings.empty());
}

TEST_F(Conversion, Version0LeavesLaterParametersAtDefaults) {
    IParamBlock* old = CreateParameterBlock(layout0, 3, 0);
    ASSERT_TRUE(old->SetValue(1, value(LegacyParamType::Int, 0.0f, 4)));
    IParamBlock2* pb = loadWith(old);
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(pb->GetInt(kInt), 4);
    // Version 0 has no colour or switch, so both keep the descriptor defaults of 0.8 grey and 1.
    EXPECT_EQ(pb->GetColor(kColor), Color(0.8f, 0.8f, 0.8f));
    EXPECT_EQ(pb->GetInt(kBool), 1);
}

TEST_F(Conversion, UnknownVersionKeepsDefaultsAndSaysSoOnce) {
    IParamBlock* old = CreateParameterBlock(layout0, 3, 7);
    ASSERT_TRUE(old->SetValue(1, value(LegacyParamType::Int, 0.0f, 4)));
    IParamBlock2* pb = loadWith(old);
    ASSERT_NE(pb, nullptr);
    // Version 7 matches no entry in `versions`, so the written 4 is dropped and the default 3 is
    // kept.
    EXPECT_EQ(pb->GetInt(kInt), 3);
    // A second load of the same unknown version must not add a second warning.
    loadWith(CreateParameterBlock(layout0, 3, 7));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("layout version 7"), std::string::npos) << warnings[0];
}

TEST_F(Conversion, ValueOfAnotherTypeKeepsTheDefault) {
    // A block whose position 1 holds a float where the layout has an integer.
    ParamBlockDescID odd[] = {layout1[0], {LegacyParamType::Float, nullptr, TRUE, kInt}};
    IParamBlock* old = CreateParameterBlock(odd, 2, 0);
    ASSERT_TRUE(old->SetValue(0, value(LegacyParamType::Float, 6.0f, 0)));
    ASSERT_TRUE(old->SetValue(1, value(LegacyParamType::Float, 8.0f, 0)));
    IParamBlock2* pb = loadWith(old);
    ASSERT_NE(pb, nullptr);
    EXPECT_FLOAT_EQ(pb->GetFloat(kFloat), 6.0f);
    // Position 1 is typed Float in this block but kInt in the descriptor, so its 8.0 is dropped
    // and the default 3 stays, while position 0's float passes.
    EXPECT_EQ(pb->GetInt(kInt), 3);
}

TEST_F(Conversion, CurrentBlockIsLeftAlone) {
    Scene scene;
    Holder* h = newHolder();
    // The block is already current, and the onLoad hook is still installed; the value must survive
    // the reload unchanged.
    blockOf(h)->SetValue(kInt, 0, 42);
    scene.Add(h);
    auto s = reloadScene(scene, "new.tvs");
    ASSERT_TRUE(s);
    EXPECT_EQ(blockOf(s->Object(0))->GetInt(kInt), 42);
}

TEST(LegacyBlock, RefusesWrongTypesKeysOnIntegersAndNaN) {
    IParamBlock* b = CreateParameterBlock(layout1, 5, 1);
    EXPECT_FALSE(b->SetValue(1, value(LegacyParamType::Float, 1.0f, 0)));
    LegacyParamValue keyed = value(LegacyParamType::Int, 0.0f, 1);
    keyed.keys = {{0, 0.0f, Color()}};
    EXPECT_FALSE(b->SetValue(1, keyed));
    EXPECT_FALSE(b->SetValue(0, value(LegacyParamType::Float, std::nanf(""), 0)));
    // Index 5 is one past the five parameters of layout1.
    EXPECT_FALSE(b->SetValue(5, value(LegacyParamType::Bool, 0.0f, 1)));
    EXPECT_EQ(b->GetParameterType(2), LegacyParamType::User);
    MSTR name;
    b->GetClassName(name);
    EXPECT_EQ(name, L"ParamBlock");
    // The block was never attached to an owner, so it is released directly.
    b->DeleteThis();
}

}  // namespace

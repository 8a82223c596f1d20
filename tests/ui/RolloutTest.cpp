// The rollout built from template 82 and bound to the material's block.
#include <set>

#include "PanelFixture.h"
#include "resources/Dialog82.h"

namespace uitest {
namespace {

TEST_F(Panel, HasEveryItemOfTheTemplate) {
    EXPECT_EQ(rollout->Children().size(), 106u);
    EXPECT_EQ(rollout->Text(), L"Parameters");
    // 217 × 6/4 = 325.5 gives 326 pixels, and 422 × 13/8 = 685.75 gives 686 pixels below.
    EXPECT_EQ(rollout->Rect().right - rollout->Rect().left, 326);  // 217 units of 6/4 px
    EXPECT_EQ(rollout->Rect().bottom - rollout->Rect().top, 686);  // 422 units of 13/8 px
    EXPECT_TRUE(rollout->ExStyle() & WS_EX_ACCEPTFILES);
    // The user data must hold the map as an `IParamMap2` pointer. `TavroMtlDlgProc::DlgProc`
    // ignores every message but `WM_INITDIALOG` while this value is zero.
    EXPECT_EQ(GetWindowLongPtrW(rollout, GWLP_USERDATA),
              reinterpret_cast<LONG_PTR>(static_cast<IParamMap2*>(map)));
    int groups = 0;
    for (auto& child : rollout->Children()) groups += child->IsGroupBox();
    EXPECT_EQ(groups, 7);
}

TEST_F(Panel, ParametersWithoutControlsAreLeftUnbound) {
    const std::set<ParamID> unbound = {
        mtl_specular_color,      mtl_specular_map,      mtl_specular_mult_on,
        mtl_specular_mult,       mtl_specular_brdf,     mtl_specular_roughness,
        mtl_specular_cospower,   mtl_specular_ior,      mtl_spec_gloss,
        mtl_spec_gl_map,         mtl_spec_gloss_or_cos, mtl_spec_fresnel_on,
        mtl_reflect_cospower,    mtl_reflect_roughness, mtl_transparency_cospower,
        mtl_exit_color,          mtl_no_ic_records,     mtl_refl_gloss_or_cos,
        mtl_transp_gloss_or_cos, mtl_lock_specular,
    };
    // A set drops duplicate ids, so this count confirms the list above names 20 distinct
    // parameters.
    ASSERT_EQ(unbound.size(), 20u);
    // For each of the 68 ids from 2 to 69, a parameter must have no controls exactly when it is in
    // the set, and must have controls otherwise.
    for (ParamID id = 2; id <= 69; ++id)
        EXPECT_EQ(map->ControlsOf(id).empty(), unbound.count(id) == 1) << "parameter " << id;
}

TEST_F(Panel, TemplateStatesAndTheAnisotropyRuleAtOpening) {
    // Disabled by the template, and by the panel for GGX (the default model).
    const std::set<int> disabledIds = {
        IDC_ROUGHNESS_MULT_EDIT,      IDC_ROUGHNESS_MULT_SPIN,   IDC_DISPLACEMENT_HEIGHT_EDIT,
        IDC_DISPLACEMENT_HEIGHT_SPIN, IDC_DISPLACEMENT_ON,       IDC_REFLECT_ANISOTROPY_EDIT,
        IDC_REFLECT_ANISOTROPY_SPIN,  IDC_REFLECT_ROTATION_EDIT, IDC_REFLECT_ROTATION_SPIN,
    };
    int disabledLabels = 0;
    int hidden = 0;
    for (auto& child : rollout->Children()) {
        const bool enabled = IsWindowEnabled(child.get());
        // Labels share `IDC_STATIC` and cannot be told apart by id, so they are checked by their
        // text instead. A label must be disabled exactly when it reads "Parallax".
        if (child->Id() == IDC_STATIC) {
            disabledLabels += !enabled;
            EXPECT_TRUE(!enabled == (child->Text() == L"Parallax")) << "a label";
        } else {
            EXPECT_EQ(!enabled, disabledIds.count(child->Id()) == 1) << "control " << child->Id();
        }
        // Only the sigma edit field, its spinner and the "Sigma blur" label may be hidden, and the
        // count below requires all three to be hidden.
        if (!IsWindowVisible(child.get())) {
            ++hidden;
            EXPECT_TRUE(child->Id() == IDC_BUMP_SIGMA_EDIT || child->Id() == IDC_BUMP_SIGMA_SPIN ||
                        child->Text() == L"Sigma blur");
        }
    }
    // Two disabled labels, each required above to read "Parallax", means the template has two such
    // labels.
    EXPECT_EQ(disabledLabels, 2);
    EXPECT_EQ(hidden, 3);
    // `CreateParamDlg` installs the procedure on the descriptor, so the opened map must use that
    // same procedure.
    EXPECT_EQ(map->GetUserDlgProc(), tavroParamBlockDesc().GetUserDlgProc());
}

TEST_F(Panel, ControlsShowTheBlock) {
    EXPECT_EQ(item(IDC_REFLECT_BRDF)->Control().items,
              (std::vector<std::wstring>{L"Phong", L"TorrSparr", L"Beckmann", L"GGX", L"TRGGX"}));
    // Index 3 is GGX, the default model. Under that model the anisotropy and rotation controls are
    // listed as disabled in the test above.
    EXPECT_EQ(item(IDC_REFLECT_BRDF)->Control().selection, 3);
    EXPECT_EQ(item(IDC_REFLECT_EXTRUSION)->Control().items,
              (std::vector<std::wstring>{L"strong (recommended)", L"luminance"}));
    EXPECT_EQ(item(IDC_REFLECT_EXTRUSION)->Control().selection, 0);
    EXPECT_EQ(item(IDC_REFLECT_IOR_EDIT)->Text(), L"1.5");
    EXPECT_EQ(item(IDC_REFLECT_ROTATION_SPIN)->Control().step, 5.0f);
    EXPECT_EQ(item(IDC_REFLECT_ROTATION_SPIN)->Control().maxValue, 360.0f);
    EXPECT_EQ(item(IDC_FOG_MULTIPLIER_SPIN)->Control().maxValue, 1000.0f);
    EXPECT_TRUE(item(IDC_AFFECT_SHADOW)->Control().checked);
    EXPECT_FALSE(item(IDC_DIFFUSE_MULT_ON)->Control().checked);
    EXPECT_EQ(item(IDC_DIFFUSE_COLOR)->Control().color, Color(0.8f, 0.8f, 0.8f));
    EXPECT_EQ(item(IDC_DIFFUSE_MAP)->Text(), L"None");
}

TEST_F(Panel, ControlChangesReachTheBlock) {
    EXPECT_TRUE(SetSpinnerValue(item(IDC_DIFFUSE_MULT_SPIN), 2.5f));
    EXPECT_EQ(block()->GetFloat(mtl_diffuse_mult), 2.5f);
    EXPECT_EQ(item(IDC_DIFFUSE_MULT_EDIT)->Text(), L"2.5");  // the edit field follows
    // 1000 is above the parameter's range, so the block holds the capped value, 100.
    EXPECT_TRUE(EnterEditText(item(IDC_DIFFUSE_MULT_EDIT), L"1000"));
    EXPECT_EQ(block()->GetFloat(mtl_diffuse_mult), 100.0f);  // the range caps it
    // Text that is not a number is refused, and the block keeps the 100 from before.
    EXPECT_FALSE(EnterEditText(item(IDC_DIFFUSE_MULT_EDIT), L"12abc"));
    EXPECT_EQ(block()->GetFloat(mtl_diffuse_mult), 100.0f);

    // The checkbox starts unchecked (see the test above), so one click sets the flag to 1.
    EXPECT_TRUE(ClickButton(item(IDC_DIFFUSE_MULT_ON)));
    EXPECT_EQ(block()->GetInt(mtl_diffuse_mult_on), 1);
    EXPECT_TRUE(PickColor(item(IDC_FOG_COLOR), Color(0.1f, 0.2f, 0.3f)));
    EXPECT_EQ(block()->GetColor(mtl_fog_color), Color(0.1f, 0.2f, 0.3f));

    BitmapTex* tex = NewDefaultBitmapTex();
    tex->SetName(L"checker");
    EXPECT_TRUE(AssignMap(item(IDC_NORMAL_MAP), tex));
    // The normal-map button fills sub-texmap slot 5, the same slot a file dropped on it fills in
    // `TavroMtlDlgProc::DropFile`.
    EXPECT_EQ(material->GetSubTexmap(5), tex);
    EXPECT_EQ(block()->GetTexmap(mtl_normal_map), tex);
    EXPECT_EQ(item(IDC_NORMAL_MAP)->Text(), L"checker");
    // A map without a name shows its bitmap's file, without the folders, or its class.
    BitmapTex* unnamed = NewDefaultBitmapTex();
    EXPECT_TRUE(AssignMap(item(IDC_DIFFUSE_MAP), unnamed));
    EXPECT_EQ(item(IDC_DIFFUSE_MAP)->Text(), L"Bitmap");
    unnamed->SetMapName(L"c:\\maps\\oak.jpg");
    EXPECT_TRUE(AssignMap(item(IDC_DIFFUSE_MAP), unnamed));
    EXPECT_EQ(item(IDC_DIFFUSE_MAP)->Text(), L"oak.jpg");

    // Disabled controls refuse, as a greyed control does.
    EXPECT_FALSE(SetSpinnerValue(item(IDC_ROUGHNESS_MULT_SPIN), 0.5f));
    // The refused spinner leaves the block at the parameter's default of 0.
    EXPECT_EQ(block()->GetFloat(mtl_roughness_mult), 0.0f);
}

TEST_F(Panel, BlockChangesRefreshTheirControls) {
    // The value is set on the block directly, not through a control, so the edit field and spinner
    // must refresh from the block itself.
    block()->SetValue(mtl_bump_amount, 0, 1.25f);
    EXPECT_EQ(item(IDC_BUMP_AMOUNT_EDIT)->Text(), L"1.25");
    EXPECT_EQ(item(IDC_BUMP_AMOUNT_SPIN)->Control().value, 1.25f);
}

TEST_F(Panel, ClosesWhenItsMaterialIsDeleted) {
    material->DeleteMe();
    // Clearing the pointer means nothing after this line uses the deleted material.
    material = nullptr;
    EXPECT_FALSE(IsWindow(rollout));
    EXPECT_EQ(map->GetHWnd(), nullptr);
    EXPECT_EQ(map->GetUserDlgProc(), nullptr);
    // Deleting the material also clears the procedure held by the shared descriptor, not only the
    // one on this map.
    EXPECT_EQ(tavroParamBlockDesc().GetUserDlgProc(), nullptr);
}

TEST(Dialog82, IsRegisteredWithTheModuleResources) {
    const ModuleResourceTable* table = ModuleResources();
    bool found = false;
    for (std::size_t i = 0; i < table->dialogCount; ++i)
        found |= &table->dialogs[i] == &tavroDialog82() ||
                 table->dialogs[i].resourceId == IDD_TAVRO_PARAMETERS;
    EXPECT_TRUE(found);
    // 106 items match the 106 children the rollout was checked to have.
    EXPECT_EQ(tavroDialog82().itemCount, 106u);
}

}  // namespace
}  // namespace uitest

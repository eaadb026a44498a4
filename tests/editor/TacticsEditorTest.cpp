// The tactics editor through the input queue: what its sliders, apply, reset and close
// buttons change in the working copy, the tactics edit data and the live tactics.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/screens/tactics/TacticsEdit.h"
#include "frame/text/SjisTexts.h"
#include "tests/editor/EditorFixture.h"
#include "ui/inputs/SliderView.h"
#include "ui/markers/MarkerViews.h"

namespace {

using namespace tacticstest;

enum class Press { StepUp, StepDown, Maximum, Minimum };
// Frames past a page switch's 0.4 s slide.
constexpr int kSlideFrames = 30;

// A factor as its panel shows it ("0.8倍" for 8).
std::string Factor(int32_t tenths) {
    char text[32];
    std::snprintf(text, sizeof text, SJ("%d.%d倍"), tenths / 10, tenths % 10);
    return text;
}

class TacticsEditorTest : public EditorFrameWorld {
protected:
    void SetUp() override {
        EditorFrameWorld::SetUp();
        ASSERT_TRUE(manager.Create(*db));
        ResetListContext(ctx);
        for (int id : {0, 1, 3, 4}) items.push_back({&Tactic(id), 1, 0});
    }
    void TearDown() override {
        Close();
        manager.Release();
        EditorFrameWorld::TearDown();
    }
    CTacticsEdit& Open(int32_t tactic) {
        Close();
        editor = std::make_unique<CTacticsEdit>(*db, &manager);
        return OpenOver(*editor, kTacticsEditScreenId, items, [this, tactic](CTacticsEdit& e) {
            e.SelectTactic(tactic);
            e.SetEditDataMode(true);
            e.SetListContext(&ctx);
        });
    }
    void Close() { Drop(editor); }
    CEditorFrame& Shown() const override { return *editor; }
    void PressSlider(int32_t i, Press p) {
        CSliderView* s = editor->Slider(i);
        ASSERT_NE(s, nullptr);
        switch (p) {
            case Press::StepUp: ClickView(s->StepUpButton()); break;
            case Press::StepDown: ClickView(s->StepDownButton()); break;
            case Press::Maximum: ClickView(s->MaximumButton()); break;
            case Press::Minimum: ClickView(s->MinimumButton()); break;
        }
        Step(3);
    }
    // Shows the page of a slider by its tab.
    void ShowPageOf(int32_t slider) {
        const int32_t page = TacticSliderRows()[static_cast<size_t>(slider)].page;
        if (editor->CurrentPage() == page) return;
        ClickView(*editor->Tab(page));
        Step(kSlideFrames);
    }
    const uint8_t* Working(int id) const { return editor->WorkingRecord(id); }
    std::string PanelValue(int32_t slider) const { return editor->SliderPanel(slider)->ItemText(CParamView2::kValue); }

    CTacticsEditManager manager;
    ListSelectionContext ctx;
    std::vector<ListItem> items;
    std::unique_ptr<CTacticsEdit> editor;
};

TEST_F(TacticsEditorTest, EachSliderShowsItsFieldAndWritesItByItsConversion) {
    struct Case {
        int32_t slider;
        const FieldSpec* field;
        uint32_t shown;  // the slider's position on opening
        Press press;
        int32_t stored;
    };
    const Case cases[] = {
        {0, &TF::commandCost, 3, Press::StepUp, 40},        {0, &TF::commandCost, 3, Press::Maximum, 90},
        {0, &TF::commandCost, 3, Press::Minimum, 10},       {1, &TF::areaWidth, 50, Press::StepUp, 510},
        {1, &TF::areaHeight, 50, Press::StepUp, 510},       {2, &TF::baseEffectTime, 20, Press::StepUp, 21000},
        {4, &TF::tacticValues[0], 30, Press::StepUp, -31},  {4, &TF::tacticValues[0], 30, Press::Maximum, -100},
        {6, &TF::tacticValues[2], 30, Press::StepUp, -7},   {6, &TF::tacticValues[2], 30, Press::Maximum, -30},
        {8, &TF::tacticValues[6], 20, Press::Maximum, 10},  {10, &TF::tacticValues[5], 80, Press::StepUp, 9},
        {13, &TF::tacticValues[10], 50, Press::StepUp, -6}, {13, &TF::tacticValues[10], 50, Press::Maximum, -15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slider " << c.slider << " press " << static_cast<int>(c.press));
        Open(0);
        ShowPageOf(c.slider);
        EXPECT_TRUE(editor->SliderApplies(c.slider));
        EXPECT_EQ(editor->Slider(c.slider)->Value(), c.shown);
        PressSlider(c.slider, c.press);
        EXPECT_EQ(Field(Working(0), *c.field), c.stored);
        EXPECT_TRUE(editor->Modified(0));
        // Nothing reaches the live tactic or the edit data before an apply.
        EXPECT_NE(Tactic(0).Get(*c.field), c.stored);
        EXPECT_NE(Field(manager.GetEditTactics(0), *c.field), c.stored);
    }
}

TEST_F(TacticsEditorTest, AFactorAtOrBelowTenEditsOnTheLowRangeAndOneOfTenIsDisabled) {
    CTacticsEdit& e = Open(0);
    ShowPageOf(10);
    EXPECT_EQ(e.Slider(10)->Minimum(), 10u);
    EXPECT_EQ(e.Slider(10)->Maximum(), 90u);
    EXPECT_EQ(PanelValue(10), Factor(8));
    PressSlider(10, Press::Maximum);
    EXPECT_EQ(Field(Working(0), TF::tacticValues[5]), 9);
    EXPECT_EQ(PanelValue(10), Factor(9));
    // Shooting range and sight stay at x1.0: no effect, an empty value and no input.
    ShowPageOf(11);
    for (int32_t i : {11, 12}) {
        EXPECT_FALSE(e.SliderApplies(i)) << i;
        EXPECT_EQ(PanelValue(i), "") << i;
        EXPECT_FALSE(e.Slider(i)->HasFlag(kViewInput)) << i;
    }
    PressSlider(11, Press::Maximum);
    EXPECT_EQ(Field(Working(0), TF::tacticValues[7]), 10);
    // A strengthening factor above ten edits on 110..200.
    ClickRow(1);
    ASSERT_EQ(e.CurrentId(), 1);
    ShowPageOf(10);
    EXPECT_EQ(e.Slider(10)->Minimum(), 110u);
    EXPECT_EQ(e.Slider(10)->Value(), 150u);
}

TEST_F(TacticsEditorTest, AnEditedFactorShowsTheLiveFactorOnItsSliderAfterComingBack) {
    CTacticsEdit& e = Open(0);
    ShowPageOf(10);
    PressSlider(10, Press::StepUp);
    ASSERT_EQ(Field(Working(0), TF::tacticValues[5]), 9);
    ClickRow(1);
    ASSERT_EQ(e.CurrentId(), 1);
    ClickRow(0);
    ASSERT_EQ(e.CurrentId(), 0);
    // The change lives in the working copy; the slider stands where the live tactic is.
    EXPECT_EQ(Field(Working(0), TF::tacticValues[5]), 9);
    EXPECT_EQ(e.Slider(10)->Value(), 80u);
    EXPECT_EQ(PanelValue(10), Factor(9));
    EXPECT_TRUE(e.ChangedFlag());
}

TEST_F(TacticsEditorTest, ApplyCopiesEveryChangedTacticIntoTheEditDataAndTheLiveTactics) {
    CTacticsEdit& e = Open(0);
    CVexorNarButton* apply = e.StandardButton(CVexorDialog::kThirdButton);
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(apply->IsEnabled());
    PressSlider(4, Press::StepUp);
    EXPECT_TRUE(apply->IsEnabled());
    ClickRow(1);
    ASSERT_EQ(e.CurrentId(), 1);
    PressSlider(0, Press::StepUp);
    EXPECT_FALSE(ctx.changed);
    ClickStandard(CVexorDialog::kThirdButton);
    EXPECT_EQ(Tactic(0).Get(TF::tacticValues[0]), -31);
    EXPECT_EQ(Tactic(1).Get(TF::commandCost), 60);
    EXPECT_EQ(Field(manager.GetEditTactics(0), TF::tacticValues[0]), -31);
    EXPECT_EQ(Field(manager.GetEditTactics(1), TF::commandCost), 60);
    EXPECT_TRUE(ctx.changed);
    EXPECT_FALSE(e.ChangedFlag());
    EXPECT_FALSE(apply->IsEnabled());
    // Closing right after an apply asks nothing.
    ClickStandard(CVexorDialog::kDecide);
    EXPECT_EQ(Questions(), 0);
    EXPECT_EQ(e.Result(), 1);
    EXPECT_EQ(e.BackFlag(), 0);
}

TEST_F(TacticsEditorTest, WithoutEditDataTheApplyChangesNothingAndMarksNoList) {
    manager.Release();
    CTacticsEdit& e = Open(0);
    PressSlider(4, Press::StepUp);
    ClickStandard(CVexorDialog::kThirdButton);
    EXPECT_EQ(Tactic(0).Get(TF::tacticValues[0]), -30);
    EXPECT_FALSE(ctx.changed);
    EXPECT_FALSE(e.ChangedFlag());
}

TEST_F(TacticsEditorTest, UnappliedChangesAreAskedAboutAndNoKeepsTheEditorOpen) {
    CTacticsEdit& e = Open(0);
    // Without a change the back button closes at once.
    ClickStandard(CVexorDialog::kCancel);
    EXPECT_EQ(Questions(), 0);
    EXPECT_EQ(e.BackFlag(), 1);
    CTacticsEdit& f = Open(0);
    // Up and down again: the tactic equals its snapshot, and the editor still asks.
    PressSlider(4, Press::StepUp);
    PressSlider(4, Press::StepDown);
    ASSERT_EQ(Field(Working(0), TF::tacticValues[0]), -30);
    messages.answers = {0};
    ClickIn(0, 600, 300, 0, platform::MouseButton::Right);
    Step(3);
    EXPECT_EQ(Questions(), 1);
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(f.BackFlag(), 0);
    EXPECT_TRUE(f.ChangedFlag());
    // "Yes" to the back button drops the change.
    PressSlider(4, Press::StepUp);
    messages.answers = {1};
    ClickStandard(CVexorDialog::kCancel);
    EXPECT_EQ(Questions(), 2);
    EXPECT_EQ(f.BackFlag(), 1);
    EXPECT_EQ(Tactic(0).Get(TF::tacticValues[0]), -30);
    EXPECT_EQ(Field(manager.GetEditTactics(0), TF::tacticValues[0]), -30);
    EXPECT_FALSE(ctx.changed);
}

TEST_F(TacticsEditorTest, AResetTakesTheScenarioValuesBackInTheEditDataAtOnce) {
    // Edit data from a file: tactic 0's war at -50 and tactic 1's cost at 70, applied.
    WriteField(manager.GetEditTactics(0), TF::tacticValues[0], -50);
    WriteField(manager.GetEditTactics(1), TF::commandCost, 70);
    manager.ApplyAllToGame(*db);
    CTacticsEdit& e = Open(0);
    ASSERT_EQ(Field(Working(0), TF::tacticValues[0]), -50);
    EXPECT_TRUE(e.ResetButton(0)->IsEnabled());
    EXPECT_TRUE(e.ResetButton(1)->IsEnabled());
    ClickView(*e.ResetButton(0));
    Step(3);
    EXPECT_EQ(Field(Working(0), TF::tacticValues[0]), -30);
    EXPECT_EQ(Field(manager.GetEditTactics(0), TF::tacticValues[0]), -30);
    EXPECT_EQ(e.Slider(4)->Value(), 30u);
    // Tactic 1 still differs: only the reset of all stays enabled.
    EXPECT_FALSE(e.ResetButton(0)->IsEnabled());
    EXPECT_TRUE(e.ResetButton(1)->IsEnabled());
    ClickView(*e.ResetButton(1));
    Step(3);
    EXPECT_EQ(Field(manager.GetEditTactics(1), TF::commandCost), 50);
    EXPECT_EQ(Field(Working(1), TF::commandCost), 50);
    EXPECT_FALSE(e.ResetButton(1)->IsEnabled());
    // Closing with "yes" leaves the live tactics as they were.
    messages.answers = {1};
    ClickStandard(CVexorDialog::kDecide);
    EXPECT_EQ(Questions(), 1);
    EXPECT_EQ(Tactic(0).Get(TF::tacticValues[0]), -50);
    EXPECT_EQ(Tactic(1).Get(TF::commandCost), 70);
    EXPECT_FALSE(ctx.changed);
}

TEST_F(TacticsEditorTest, TheMarkerAndTheLabelsFollowTheEffectKind) {
    struct Case {
        int32_t kind, target;
        const char* marker;
        const char* warLabel;
        const char* troopLabel;
    };
    const Case cases[] = {
        {3, 1, SJ("妨害"), SJ("武力減少"), SJ("威力")},
        {8, 1, SJ("妨害"), SJ("武力減少"), SJ("威力")},
        {0, 3, SJ("強化"), SJ("武力上昇"), SJ("回復量")},
        {9, 0, SJ("範囲強化"), SJ("武力上昇"), SJ("回復量")},
        {5, 2, "", SJ("武力減少"), SJ("威力")},
        {7, 1, "", SJ("武力上昇"), SJ("回復量")},
        // Neither kind: the labels stay as built.
        {12, 1, "", SJ("武力上昇"), SJ("回復量")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " target " << c.target);
        TacticNumbers n;
        n.kind = c.kind;
        n.target = c.target;
        n.war = -20;
        SetTactic(3, n);
        CTacticsEdit& e = Open(3);
        EXPECT_EQ(e.MarkerText(), c.marker);
        ASSERT_NE(e.Marker(), nullptr);
        EXPECT_EQ(e.Marker()->IsShown(), *c.marker != 0);
        EXPECT_EQ(e.SliderPanel(4)->ItemText(CParamView2::kCaption), c.warLabel);
        EXPECT_EQ(e.SliderPanel(13)->ItemText(CParamView2::kCaption), c.troopLabel);
    }
}

TEST_F(TacticsEditorTest, APageSlidesInWithItsPanelsAndItsSlidersFollow) {
    CTacticsEdit& e = Open(0);
    ClickView(*e.Tab(1));
    Step(6);
    // Mid-slide: the page surface shows both pages' panels, the sliders wait.
    ASSERT_TRUE(e.Sliding());
    EXPECT_TRUE(e.PageSprite().IsVisible());
    for (int32_t i = 0; i < kTacticsEditSliders; ++i) EXPECT_FALSE(e.Slider(i)->IsShown()) << i;
    // The first page's top panel in the left half, the second page's in the right (the page
    // area starts at client x 172; the panels at 232, 139).
    const CVexorSurface* surface = e.PageSurface();
    ASSERT_NE(surface, nullptr);
    const auto alpha = [&](int32_t x, int32_t y) {
        return surface->pixels[static_cast<size_t>(y) * static_cast<size_t>(surface->pitch) + static_cast<size_t>(x)] >> 24;
    };
    EXPECT_GT(alpha(232 - 172 + 20, 139 + 18), 0u);
    EXPECT_GT(alpha(852 + 232 - 172 + 20, 139 + 18), 0u);
    EXPECT_EQ(alpha(852 + 232 - 172 + 20, 139 + 38 * 5 + 18), 0u) << "the second page has five sliders";
    Step(kSlideFrames);
    EXPECT_FALSE(e.Sliding());
    EXPECT_FALSE(e.PageSprite().IsVisible());
    EXPECT_TRUE(e.Slider(6)->IsShown());
    EXPECT_FALSE(e.Slider(0)->IsShown());
}

TEST_F(TacticsEditorTest, TheTabsShowOnePageOfSlidersAtATime) {
    CTacticsEdit& e = Open(0);
    const auto rows = TacticSliderRows();
    for (int32_t page : {1, 2, 0}) {
        ClickView(*e.Tab(page));
        Step(kSlideFrames);
        ASSERT_EQ(e.CurrentPage(), page);
        for (int32_t i = 0; i < kTacticsEditSliders; ++i)
            EXPECT_EQ(e.Slider(i)->IsShown(), rows[static_cast<size_t>(i)].page == page) << page << " " << i;
        EXPECT_EQ(e.PagePicture().IsVisible(), page == 2) << page;
        // The side bars mark the pages that lie further left and right.
        EXPECT_EQ(e.SideBar(0).IsVisible(), page != 0) << page;
        EXPECT_EQ(e.SideBar(1).IsVisible(), page != 2) << page;
    }
    // The title line: the name padded to ten bytes, two blanks, the reading.
    char want[64];
    std::snprintf(want, sizeof want, "%-10s  %s", std::string(Tactic(0).GetText(TF::name)).c_str(),
                  std::string(Tactic(0).GetText(TF::reading)).c_str());
    EXPECT_EQ(e.FixedPanelAt(CTacticsEdit::kTitlePanel)->ItemText(CParamView2::kCaption), want);
}

TEST_F(TacticsEditorTest, TheArrowKeysSwitchOnePageAPress) {
    CTacticsEdit& e = Open(0);
    struct Case {
        uint32_t key;
        int32_t page;
    };
    // Left on the first page and right on the last stay where they are.
    const Case cases[] = {{platform::vk::Left, 0}, {platform::vk::Right, 1}, {platform::vk::Right, 2},
                          {platform::vk::Right, 2}, {platform::vk::Left, 1}};
    for (const Case& c : cases) {
        const int32_t before = e.CurrentPage();
        ClearSounds();
        KeyNow(c.key);
        Step(kSlideFrames);
        EXPECT_EQ(e.CurrentPage(), c.page) << c.key;
        // A switch sounds like the tabs; a key that switches nothing is silent.
        EXPECT_EQ(Sounds(), c.page != before ? std::vector<int>{kDetailsPageSound} : std::vector<int>{}) << c.key;
        EXPECT_TRUE(e.Slider(c.page == 0 ? 0 : c.page == 1 ? 6 : 11)->IsShown()) << c.page;
    }
    // A key held down switches once: a second press before it is released does not.
    KeyNow(platform::vk::Left);
    Step(kSlideFrames);
    ASSERT_EQ(e.CurrentPage(), 0);
    InjectIn(0, KeyEvent(platform::EventType::KeyDown, platform::vk::Right));
    Step(kSlideFrames);
    InjectIn(0, KeyEvent(platform::EventType::KeyDown, platform::vk::Right));
    Step(kSlideFrames);
    EXPECT_EQ(e.CurrentPage(), 1);
    InjectIn(0, KeyEvent(platform::EventType::KeyUp, platform::vk::Right));
    Step(3);
    KeyNow(platform::vk::Right);
    Step(kSlideFrames);
    EXPECT_EQ(e.CurrentPage(), 2);
}

TEST(TacticSliderRules, StoredValuesKeepTheSignAndTheirRanges) {
    const auto rows = TacticSliderRows();
    struct Case {
        int32_t slider;
        uint32_t value;
        int32_t current;
        int32_t stored;
    };
    const Case cases[] = {
        {0, 9, 30, 90},    {0, 1, 30, 10}, {1, 100, 400, 1000}, {2, 200, 1000, 200000},
        {3, 45, -30, -45}, {4, 45, 0, 45}, {6, 150, -6, -30},   {6, 150, 6, 30},
        {8, 50, 2, 10},    {10, 90, 8, 9}, {13, 80, -5, -8},    {13, 150, 3, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TacticSliderStoredValue(rows[static_cast<size_t>(c.slider)], c.value, c.current), c.stored)
            << c.slider << " " << c.value;
    EXPECT_EQ(TacticSliderId(0, 0), (1000u << 16) + 257u);
    EXPECT_EQ(TacticSliderId(2, 3), (1002u << 16) + (4u << 8) + 1u);
}

}  // namespace

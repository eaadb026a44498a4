// The delegation menu against a battle scene's delegation table: the id tables,
// choices clicked through the headless input queue, the close button, a menu
// without an army, disabled choices and the hidden menu.
#include <gtest/gtest.h>

#include "battle/scene/BattleScene.h"
#include "battle/screen/menus/DelegationMenu.h"
#include "tests/battle/screen/windows/WindowKit.h"

using battle::screen::CBtlIninMenu;
using battle::screen::DelegationCategoryOfId;
using battle::screen::DelegationChoiceId;
using battle::screen::DelegationChoiceOfId;

namespace {

TEST(DelegationIds, ChoiceIdsAndTheirCategoryAndChoice) {
    struct Case {
        int32_t category, choice, id;
    };
    const Case cases[] = {{0, 0, 0x5000}, {1, 0, 0x5001}, {2, 0, 0x5002}, {3, 0, 0x5003},
                          {0, 1, 0x5004}, {1, 1, 0x5005}, {2, 1, 0x5006}, {3, 1, 0x5007}};
    for (const Case& c : cases) {
        EXPECT_EQ(DelegationChoiceId(c.category, c.choice), c.id) << c.category << "," << c.choice;
        EXPECT_EQ(DelegationCategoryOfId(c.id), c.category) << c.id;
        EXPECT_EQ(DelegationChoiceOfId(c.id), c.choice) << c.id;
    }
}

TEST(DelegationIds, TheWriteRefusesSlotsCategoriesAndChoicesOutOfRange) {
    battle::CBtlSceneManager scene;
    struct Case {
        int32_t slot, category, choice;
        bool ok;
    };
    const Case cases[] = {{0, 0, 1, true},   {19, 3, 1, true},  {-1, 0, 1, false}, {20, 0, 1, false},
                          {5, -1, 1, false}, {5, 4, 1, false},  {5, 0, 2, false},  {5, 0, -1, false}};
    for (const Case& c : cases) {
        scene.state.delegation = {};
        EXPECT_EQ(battle::screen::SetBattleDelegation(scene, c.slot, c.category, c.choice), c.ok) << c.slot;
        int32_t written = 0;
        for (const auto& army : scene.state.delegation)
            for (int32_t w : army) written += w != 0;
        EXPECT_EQ(written, c.ok ? 1 : 0) << c.slot << "," << c.category << "," << c.choice;
        if (c.ok) { EXPECT_EQ(scene.state.delegation[c.slot][c.category], c.choice); }
    }
}

class DelegationMenuTest : public WidgetHarness {
protected:
    static constexpr VxPoint kAt{100, 80};
    DelegationMenuTest() : root({0, 0, kW, kH}, 0, nullptr, nullptr), scene(&root) {
        // The menu's picture second in its sheet, as in the game's sets: it does not start at
        // the sheet's corner and is smaller than the sheet.
        images.AddSet(157, 2921, {SolidPicture(64, 48, wkit::ColourOf(2921)), SolidPicture(330, 240, wkit::ColourOf(2922))});
        // The framed plate of the close button's skin (the menu holds its set).
        images.AddSet(80, 783, wkit::ImageRun(783, 791, 12, 12));
        EXPECT_TRUE(images.Start());
        EXPECT_EQ(LoadImageSet(157), 1);
        display_.SetTopView(&root);
        battle::screen::SetBtlWindowScene(&scene);
        scene.battle = &battle;
    }
    ~DelegationMenuTest() override {
        menu.Release();
        battle::screen::SetBtlWindowScene(nullptr);
        display_.SetTopView(nullptr);
        ReleaseImageSet(157);
    }
    void Open() {
        ASSERT_EQ(menu.Create(kAt, &heap), 1);
        ASSERT_TRUE(menu.Ready());
        menu.SetVisible(true);
    }
    void ClickAt(CView* v) {
        const VxRect r = v->GetAbsoluteRect();
        ClickNow(r.x + r.w / 2, r.y + r.h / 2);
    }
    int32_t SetWords() const {
        int32_t n = 0;
        for (const auto& army : battle.state.delegation)
            for (int32_t w : army) n += w != 0;
        return n;
    }

    wkit::RootView root;
    wkit::RecordingWindowScene scene;
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
    battle::CBtlSceneManager battle;
    CBtlIninMenu menu;
};

TEST_F(DelegationMenuTest, IsBuiltHiddenWithTheLayoutsButtons) {
    ASSERT_EQ(menu.Create(kAt, &heap), 1);
    EXPECT_FALSE(menu.HasFlag(kViewShown));
    EXPECT_EQ(menu.Unit(), -1);
    const VxRect r = menu.GetAbsoluteRect();
    EXPECT_EQ(r.w, 330);
    EXPECT_EQ(r.h, 240);
    // Third row, manual: group {139, 92} and button {84, 0}.
    const VxRect manual = menu.ChoiceButton(2, 1)->GetAbsoluteRect();
    EXPECT_EQ(manual.x, kAt.x + 139 + 84);
    EXPECT_EQ(manual.y, kAt.y + 14 + 39 * 2);
    EXPECT_EQ(manual.w, 80);
    EXPECT_EQ(menu.ChoiceButton(2, 1)->Id(), 0x5006);
    EXPECT_EQ(menu.CloseButton()->Id(), 0x5100);
    EXPECT_EQ(menu.CloseButton()->GetAbsoluteRect().x, kAt.x + 103);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(menu.Group(c)->MemberCount(), 2) << c;
}

// The second copy of the picture stands at (520, -20) from the menu at the picture's own
// size; sized as the whole sheet it stretched over the screen's lower right corner.
TEST_F(DelegationMenuTest, TheOverlayShowsThePictureAtItsOwnSize) {
    Open();
    const CVexorSprite& overlay = menu.Overlay();
    EXPECT_EQ(overlay.Rect().x, kAt.x + 520);
    EXPECT_EQ(overlay.Rect().y, kAt.y - 20);
    EXPECT_EQ(overlay.Rect().w, 330);
    EXPECT_EQ(overlay.Rect().h, 240);
    EXPECT_EQ(overlay.SourceRect().w, 330);
    EXPECT_EQ(overlay.SourceRect().h, 240);
    EXPECT_TRUE(overlay.IsVisible());
}

TEST_F(DelegationMenuTest, ManualInTheThirdRowForSlotTwelveStoresWordFifty) {
    Open();
    menu.SetUnit(12);
    ClickAt(menu.ChoiceButton(2, 1));
    EXPECT_EQ(battle.state.delegation[12][2], 1);
    EXPECT_EQ(SetWords(), 1);
    EXPECT_EQ(menu.Group(2)->Current(), menu.ChoiceButton(2, 1));
    EXPECT_TRUE(menu.HasFlag(kViewShown));  // the menu stays open
    // Automatic in the same row puts it back.
    ClickAt(menu.ChoiceButton(2, 0));
    EXPECT_EQ(battle.state.delegation[12][2], 0);
    EXPECT_EQ(menu.Group(2)->Current(), menu.ChoiceButton(2, 0));
    EXPECT_EQ(SetWords(), 0);
}

TEST_F(DelegationMenuTest, EachCategoryWritesItsOwnWord) {
    Open();
    menu.SetUnit(3);
    for (int c = 0; c < 4; ++c) {
        ClickAt(menu.ChoiceButton(c, 1));
        EXPECT_EQ(battle.state.delegation[3][c], 1) << c;
        EXPECT_EQ(SetWords(), c + 1) << c;
    }
}

TEST_F(DelegationMenuTest, AMenuWithoutAnArmyIgnoresChoices) {
    Open();
    ClickAt(menu.ChoiceButton(0, 1));
    ClickAt(menu.ChoiceButton(3, 1));
    EXPECT_EQ(SetWords(), 0);
    menu.SetUnit(20);
    ClickAt(menu.ChoiceButton(1, 1));
    EXPECT_EQ(SetWords(), 0);
}

TEST_F(DelegationMenuTest, ShowChoiceSelectsAndDisabledChoicesChangeNothing) {
    Open();
    menu.SetUnit(7);
    menu.ShowChoice(1, 1);
    EXPECT_EQ(menu.Group(1)->Current(), menu.ChoiceButton(1, 1));
    menu.ShowChoice(1, 0);
    EXPECT_EQ(menu.Group(1)->Current(), menu.ChoiceButton(1, 0));
    EXPECT_EQ(SetWords(), 0);  // showing writes nothing
    menu.SetChoicesEnabled(false);
    ClickAt(menu.ChoiceButton(1, 1));
    EXPECT_EQ(SetWords(), 0);
    EXPECT_EQ(menu.Group(1)->Current(), menu.ChoiceButton(1, 0));
    menu.SetChoicesEnabled(true);
    ClickAt(menu.ChoiceButton(1, 1));
    EXPECT_EQ(battle.state.delegation[7][1], 1);
}

// A category's chosen switch shows a look of its own (the plain skin's lit rim), not only
// its caption's style: the menu shown for an army of mixed settings, then a click that moves
// one category's choice moves the lit plate with it.
TEST_F(DelegationMenuTest, TheChosenSwitchOfEachCategoryShowsTheLitPlate) {
    Open();
    menu.SetUnit(3);
    const int32_t shown[4] = {0, 1, 1, 0};
    for (int32_t c = 0; c < 4; ++c) menu.ShowChoice(c, shown[c]);
    const auto litTop = [](battle::screen::CBtlStrButton* b) {
        const CVexorSprite* sprite = b->Sprite();
        if (!sprite || !sprite->Surface()) return false;
        const VxRect src = sprite->SourceRect();
        const uint32_t px = *sprite->Surface()->PixelAt(src.x + src.w / 2, src.y + 2);
        // The gold of the rim (brighter still while the pointer rests on the chosen switch).
        return (px >> 16 & 0xFF) >= 0xF0 && (px >> 8 & 0xFF) >= 0xC0 && (px & 0xFF) < 0xC0;
    };
    for (int32_t c = 0; c < 4; ++c)
        for (int32_t v = 0; v < 2; ++v) EXPECT_EQ(litTop(menu.ChoiceButton(c, v)), v == shown[c]) << c << "," << v;
    ClickAt(menu.ChoiceButton(2, 0));
    EXPECT_EQ(battle.state.delegation[3][2], 0);
    EXPECT_TRUE(litTop(menu.ChoiceButton(2, 0)));
    EXPECT_FALSE(litTop(menu.ChoiceButton(2, 1)));
}

TEST_F(DelegationMenuTest, TheCloseButtonHidesTheMenuAndLetsTheDelegationButtonUp) {
    Open();
    menu.SetUnit(4);
    int released = 0;
    menu.SetCloseHook([&] { ++released; });
    ClickAt(menu.CloseButton());
    EXPECT_FALSE(menu.HasFlag(kViewShown));
    EXPECT_FALSE(menu.HasFlag(kViewInput));
    EXPECT_EQ(released, 1);
    // The hidden menu takes no clicks.
    const VxRect r = menu.ChoiceButton(0, 1)->GetAbsoluteRect();
    ClickNow(r.x + r.w / 2, r.y + r.h / 2);
    EXPECT_EQ(SetWords(), 0);
    EXPECT_EQ(released, 1);
}

TEST_F(DelegationMenuTest, PrioritiesFollowTheWindowsPlace) {
    Open();
    menu.SetWindowPriority(2000);
    EXPECT_EQ(menu.Priority(), 2000);
    EXPECT_EQ(menu.Group(0)->Priority(), 2001);
    EXPECT_EQ(menu.ChoiceButton(0, 0)->Priority(), 2002);
    EXPECT_EQ(menu.CloseButton()->Priority(), 2001);
}

}  // namespace

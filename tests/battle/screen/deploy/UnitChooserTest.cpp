// The deployment's unit chooser on the headless display over a begun battle of the war
// fixture: the suitability rule, the chooser as the scene makes it (hidden, balloon kind
// 17, its caption column), scrolling through ten units, what a picture draws (leadership
// plate, band, troop icon; the caption style by the chosen position's kind; the troop
// count's style), no overlay and no face for a unit without a leader, the generic face of
// an unrevealed leader, and the battle-unit balloon.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "battle/screen/BattleLayout.h"
#include "battle/screen/deploy/UnitChooser.h"
#include "battle/setup/BattleSetup.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "tests/battle/screen/deploy/DeployRowsKit.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/controls/ScrollBars.h"

using namespace battle;
using namespace battle::deploy;
using namespace deploytest;

namespace {

constexpr int32_t kChooserPriority = 0x20000 + 20;

// The tests share one path. Open hands the chooser the address of `items` and of the fixture's
// `readout`, a test then changes an item, the readout or the unit itself, calls RefreshButtons,
// and reads the result from the picture that Showing finds.
class UnitChooserTest : public DeployWorld {
protected:
    // The context is cleared first because a test may have set one that lives on its own stack and
    // is gone by now. The chooser goes before the base class tears down, since its parent view and
    // its allocator come from there. A test that destroyed the chooser itself left the pointer
    // null, and this call then runs with null.
    void TearDown() override {
        GetListContextHolder().SetCurrentContext(nullptr);
        DestroyUnitChooser(chooser, &heap);
        DeployWorld::TearDown();
    }
    // The chooser over the units, shown at (220, 277) as the scene opens it.
    void Open(const std::vector<CUnitFormation*>& units) {
        // Takes at most kChooserCapacity units, because the item count is set from the list's size
        // while `items` has a fixed length.
        UnitChooserSetup s;
        s.allocator = &heap;
        s.parent = root.get();
        s.priority = kChooserPriority;
        s.items = items.data();
        s.readout = &readout;
        chooser = CreateUnitChooser(s);
        ASSERT_NE(chooser, nullptr);
        // Every slot is written, not just the used ones: each starts enabled and unselected, and
        // the slots past the units hold a null unit. This comes before SetItemCount, so the list
        // never counts a slot that is not yet filled.
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i] = {i < units.size() ? units[i] : nullptr, 1, 0};
        chooser->PlaceAt({220, 277});
        chooser->SetItemCount(static_cast<int32_t>(units.size()));
        chooser->SetVisible(true);
        chooser->SetInputEnabled(true);
        chooser->ScrollToItem(0);
        chooser->RefreshButtons();
        // Lets the display run two frames, so that a test's first look or click meets a chooser
        // that has already been shown.
        widgets->Step(2);
    }
    // The picture showing item i, null when none does.
    CImageListUnitFormationBtn* Showing(int32_t i) const {
        // Matches by the address of the item's slot, not by its unit. When TenUnits repeats a
        // unit, two slots hold the same pointer, and only the slot's address tells their pictures
        // apart.
        for (int32_t b = 0; b < chooser->ButtonCount(); ++b)
            if (auto* button = static_cast<CImageListUnitFormationBtn*>(chooser->Button(b));
                button && button->IsShown() && button->Item() == &items[static_cast<std::size_t>(i)])
                return button;
        return nullptr;
    }
    // Reads a pixel by its place in the picture as shown. The sprite shows a part of its surface,
    // so the source rectangle's corner is added: with a corner at (96, 0), picture point (3, 115)
    // is surface point (99, 115). A missing sprite, surface or pixel gives 0, the same as a stored
    // zero.
    static uint32_t ShownAt(const CView& b, int32_t x, int32_t y) {
        const CVexorSprite* s = b.Sprite();
        if (!s || !s->Surface()) return 0;
        const uint32_t* p = s->Surface()->PixelAt(s->SourceRect().x + x, s->SourceRect().y + y);
        return p ? *p : 0;
    }
    // Ten units for the list: the battle's units, repeated when it has fewer.
    std::vector<CUnitFormation*> TenUnits() {
        std::vector<CUnitFormation*> all = Units(32);
        std::vector<CUnitFormation*> out;
        // With four units the list is 0 1 2 3 0 1 2 3 0 1. The check for an empty list keeps the
        // remainder from dividing by zero; the result is then empty and fails the caller's size
        // check.
        for (std::size_t i = 0; i < 10 && !all.empty(); ++i) out.push_back(all[i % all.size()]);
        return out;
    }

    // The chooser works on this array in place, so clicks show up here as `selected`. It must
    // outlive the chooser, which it does as a member, since TearDown runs before members are
    // destroyed.
    std::array<ListItem, kChooserCapacity> items{};
    CUnitFormationImageListCtrl* chooser = nullptr;
};

TEST(DeploySuitability, OnlyTheThreeKindAndClassPairsSuitAndNeverTheCamps) {
    struct Case {
        int32_t position, kind, troopClass;
        bool suits;
    };
    // The suiting pairs of kind and class are 6 with 0, 7 with 2 and 8 with 1. Positions -1, 0 and
    // 1 fail even with a matching pair, so {1, 6, 0} is false where {2, 6, 0} is true; 255 passes,
    // so no small upper limit applies.
    const Case cases[] = {
        {2, 6, 0, true},   {3, 7, 2, true},   {7, 8, 1, true},   {2, 6, 1, false}, {2, 6, 2, false},
        {2, 7, 0, false},  {2, 8, 2, false},  {2, 0, 0, false},  {2, 5, 1, false}, {2, 9, 0, false},
        {2, -1, 0, false}, {0, 6, 0, false},  {1, 6, 0, false},  {1, 7, 2, false}, {0, 8, 1, false},
        {-1, 6, 0, false}, {255, 6, 0, true}, {4, 6, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnitSuitsPosition(c.position, c.kind, c.troopClass), c.suits)
            << c.position << " " << c.kind << " " << c.troopClass;
}

TEST_F(UnitChooserTest, TheChooserIsMadeHiddenWithTheBattleUnitBalloonAndTheNameColumn) {
    // Built by hand instead of through Open, which would show the chooser and enable its input
    // before the starting state could be checked.
    UnitChooserSetup s;
    s.allocator = &heap;
    s.parent = root.get();
    s.priority = kChooserPriority;
    s.items = items.data();
    s.readout = &readout;
    chooser = CreateUnitChooser(s);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->Parent(), root.get());
    EXPECT_FALSE(chooser->IsShown());
    EXPECT_FALSE(chooser->HasFlag(kViewInput));
    EXPECT_EQ(chooser->Owner(), &readout);
    EXPECT_EQ(chooser->VisibleCount(), kChooserVisible);
    EXPECT_EQ(chooser->ButtonWidth(), 96);
    EXPECT_EQ(chooser->ButtonHeight(), 118);
    EXPECT_EQ(chooser->Rect().w, kChooserWidth);
    // Pins the constant to its number; the line before would still pass if the constant itself
    // changed.
    EXPECT_EQ(kChooserWidth, 584);
    EXPECT_EQ(chooser->ValuePairA()[0], 0);
    EXPECT_EQ(chooser->ValuePairA()[1], 15);
    EXPECT_EQ(chooser->ValuePairB()[0], -1);
    ASSERT_GT(chooser->ButtonCount(), 0);
    for (int32_t b = 0; b < chooser->ButtonCount(); ++b) {
        ASSERT_NE(chooser->Button(b), nullptr);
        EXPECT_EQ(chooser->Button(b)->BalloonKind(), kChooserBalloonKind) << b;
        EXPECT_EQ(chooser->Button(b)->ValueA()[0], 0) << b;
        EXPECT_EQ(chooser->Button(b)->ValueA()[1], -1) << b;
    }
    // Clicks where it lies reach nothing while it is hidden.
    widgets->Step(2);
    ClickAt({chooser->GetAbsoluteRect().x + 60, chooser->GetAbsoluteRect().y + 60});
    EXPECT_TRUE(root->events.empty() || root->Clicks(CImageListBase::kButtonIdBase) == 0);
    DestroyUnitChooser(chooser, &heap);
    EXPECT_EQ(chooser, nullptr);
    // The chooser was the root's only child, so an empty root proves that it was unlinked as well
    // as freed.
    EXPECT_EQ(root->FirstChild(), nullptr);
}

TEST_F(UnitChooserTest, TenUnitsScrollPastTheFiveShownAndAClickSelects) {
    const std::vector<CUnitFormation*> units = TenUnits();
    ASSERT_EQ(units.size(), 10u);
    Open(units);
    EXPECT_EQ(chooser->ItemCount(), 10);
    EXPECT_EQ(chooser->TopItem(), 0);
    for (int32_t i = 0; i < 5; ++i) EXPECT_NE(Showing(i), nullptr) << i;
    EXPECT_EQ(Showing(9), nullptr);
    ASSERT_NE(chooser->ScrollBar(), nullptr);
    EXPECT_TRUE(chooser->ScrollBar()->HasFlag(kViewInput)) << "ten items scroll";
    // The wheel over the list moves it on to the last items.
    const VxRect r = chooser->GetAbsoluteRect();
    // Six notches towards the end. The top item cannot pass 10 - 5 = 5, where the last five items
    // fill the view.
    for (int k = 0; k < 6; ++k) {
        platform::Event wheel = DeployWidgets::MouseEvent(platform::EventType::Wheel, r.x + r.w / 2, r.y + 60);
        wheel.wheelDelta = -120;
        widgets->InjectIn(0, wheel);
        widgets->Step(3);
    }
    // Gives the scrolling time to settle before the top item is read.
    widgets->Step(40);
    EXPECT_EQ(chooser->TopItem(), 5);
    EXPECT_NE(Showing(9), nullptr);
    EXPECT_EQ(Showing(0), nullptr);
    // A click on a picture selects its item; a second click clears it.
    CImageListUnitFormationBtn* last = Showing(9);
    ASSERT_NE(last, nullptr);
    // 48 is the middle of the 96 pixel wide picture. The rectangle is asked for at each click, so
    // the aim follows the picture's current place.
    ClickAt({last->GetAbsoluteRect().x + 48, last->GetAbsoluteRect().y + 40});
    EXPECT_EQ(items[9].selected, 1);
    ClickAt({last->GetAbsoluteRect().x + 48, last->GetAbsoluteRect().y + 40});
    EXPECT_EQ(items[9].selected, 0);
    // Several may be selected at once.
    CImageListUnitFormationBtn* other = Showing(7);
    ASSERT_NE(other, nullptr);
    ClickAt({other->GetAbsoluteRect().x + 48, other->GetAbsoluteRect().y + 40});
    // Item 9 was cleared by its second click, so this third one selects it again, now beside item
    // 7.
    ClickAt({last->GetAbsoluteRect().x + 48, last->GetAbsoluteRect().y + 40});
    EXPECT_EQ(items[7].selected, 1);
    EXPECT_EQ(items[9].selected, 1);
}

TEST_F(UnitChooserTest, APictureShowsTheLeadershipPlateTheBandAndTheTroopIcon) {
    const std::vector<CUnitFormation*> units = Defenders();
    ASSERT_FALSE(units.empty());
    Open({units[0]});
    CImageListUnitFormationBtn* b = Showing(0);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->OverlayDrawn());
    EXPECT_NE(b->Leader(), nullptr);
    EXPECT_NE(b->LastFace(), nullptr) << "the leader's face";
    EXPECT_FALSE(b->FaceUnknown());
    // Both sample points are relative to the picture: one near its right edge for the plate, one
    // at the lower left for the band, two rows above the last of its 118 rows.
    EXPECT_TRUE(ColourNear(ShownAt(*b, 88, 20), kPlate));
    EXPECT_TRUE(ColourNear(ShownAt(*b, 3, 115), kBand));
    const CUnitFormation& u = *units[0];
    // Bits 3 and 4 of the unit index give the slot kind: index 19 is 10011 in binary, so 19 >> 3
    // is 2, and & 3 leaves 2. The battle's table turns that into the group whose colour row the
    // icon uses.
    const int32_t row = Scene().state.groupOfSlotKind[static_cast<std::size_t>((u.unitIndex >> 3) & 3)];
    const screen::TroopIconCell cell = screen::GetTroopIconCell(false, row, u.troopKind);
    EXPECT_TRUE(ColourNear(ShownAt(*b, 22, 101),
                           TroopCell(static_cast<uint32_t>(cell.cell.x / 16), static_cast<uint32_t>(cell.cell.y / 16))));
}

TEST_F(UnitChooserTest, TheCaptionIsHighlightedOnlyForAUnitSuitingTheChosenPosition) {
    const std::vector<CUnitFormation*> units = Units(1);
    ASSERT_EQ(units.size(), 1u);
    CUnitFormation& u = *units[0];
    // The cases overwrite the class on the battle's own unit, so its value is kept here and put
    // back at the end.
    const int32_t ownClass = u.attackType;
    Open(units);
    struct Case {
        int32_t position, kind, troopClass, style;
    };
    // The cases {1, 6, 0} and {0, 8, 1} have a suiting kind and class and fail by position alone.
    const Case cases[] = {
        {2, 6, 0, kSuitedCaptionStyle}, {3, 7, 2, kSuitedCaptionStyle}, {4, 8, 1, kSuitedCaptionStyle},
        {2, 6, 1, kPlainCaptionStyle},  {5, 7, 0, kPlainCaptionStyle},  {2, 0, 0, kPlainCaptionStyle},
        {1, 6, 0, kPlainCaptionStyle},  {0, 8, 1, kPlainCaptionStyle},  {-1, -1, 0, kPlainCaptionStyle},
    };
    for (const Case& c : cases) {
        readout.chosenPosition = c.position;
        readout.chosenKind = c.kind;
        u.attackType = c.troopClass;
        // Comes after all three writes, so the redraw sees the whole case and not a mix with the
        // one before.
        chooser->RefreshButtons();
        CImageListUnitFormationBtn* b = Showing(0);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->CaptionStyle(), c.style) << c.position << " " << c.kind << " " << c.troopClass;
    }
    u.attackType = ownClass;
}

TEST_F(UnitChooserTest, TheTroopCountIsGreyWhenDisabledAndMarkedForAnInjuredLeader) {
    const std::vector<CUnitFormation*> units = Units(1);
    ASSERT_EQ(units.size(), 1u);
    Open(units);
    CPerson& leader = Person(units[0]->entry->officer);
    // The leader is a shared person record rather than a copy, so the injury is restored after the
    // cases.
    const int32_t injury = leader.Get(PersonField::injury);
    struct Case {
        int32_t enabled, injury, style;
    };
    // Being disabled wins over the injury: {0, 2} gives the disabled style, not the injured one.
    // Injury 1 and 2 share one style.
    const Case cases[] = {{1, 0, 0}, {1, 1, kInjuredTroopStyle}, {1, 2, kInjuredTroopStyle},
                          {0, 0, kDisabledTroopStyle}, {0, 2, kDisabledTroopStyle}};
    for (const Case& c : cases) {
        items[0].enabled = c.enabled;
        leader.Set(PersonField::injury, c.injury);
        chooser->RefreshButtons();
        CImageListUnitFormationBtn* b = Showing(0);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->TroopStyle(), c.style) << c.enabled << " " << c.injury;
    }
    leader.Set(PersonField::injury, injury);
}

TEST_F(UnitChooserTest, AUnitWithoutALeaderDrawsNoOverlayAndNoFace) {
    std::vector<CUnitFormation*> units = Units(2);
    ASSERT_EQ(units.size(), 2u);
    // A changed copy stands in for the unit's entry, so the battle's own entry keeps its officer.
    // The swap is made before Open, so the first drawing already finds no leader.
    BattleUnitEntry leaderless = *units[0]->entry;
    leaderless.officer = -1;
    const BattleUnitEntry* own = units[0]->entry;
    units[0]->entry = &leaderless;
    Open(units);
    CImageListUnitFormationBtn* b = Showing(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Leader(), nullptr);
    EXPECT_FALSE(b->OverlayDrawn());
    EXPECT_EQ(b->LastFace(), nullptr);
    EXPECT_FALSE(ColourNear(ShownAt(*b, 88, 20), kPlate)) << "no leadership plate";
    EXPECT_FALSE(ColourNear(ShownAt(*b, 3, 115), kBand)) << "no band";
    // The unit beside it, with its leader, draws both.
    CImageListUnitFormationBtn* next = Showing(1);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->OverlayDrawn());
    EXPECT_TRUE(ColourNear(ShownAt(*next, 88, 20), kPlate));
    // The copy dies with this function while the chooser lives on until TearDown, so the unit must
    // point at its own entry again by then.
    units[0]->entry = own;
}

TEST_F(UnitChooserTest, AnUnrevealedLeaderShowsTheGenericFaceWhileTheListHidesUnrevealedOfficers) {
    const std::vector<CUnitFormation*> units = Units(1);
    ASSERT_EQ(units.size(), 1u);
    const int32_t officer = units[0]->entry->officer;
    // A precondition: with a revealed officer the generic face would not be expected and the test
    // would show nothing.
    ASSERT_FALSE(IsPersonRevealed(officer));
    ListContext context;
    context.hidesUnrevealed = true;
    // Set before Open, because opening draws the pictures. The holder refers to this local, so the
    // flag changed further down takes effect without setting the context again.
    GetListContextHolder().SetCurrentContext(&context);
    Open(units);
    CImageListUnitFormationBtn* b = Showing(0);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->FaceUnknown());
    // Compares surface pointers: the picture must use the very face the cache hands out as
    // unknown, not one that merely looks like it.
    EXPECT_EQ(b->LastFace(), faces->UnknownFace(1));
    EXPECT_TRUE(b->OverlayDrawn()) << "the rest of the picture is drawn";
    // Outside such a list the same leader shows his own face.
    context.hidesUnrevealed = false;
    // Only the context changed, while the item pointer stays the same. The picture is therefore
    // invalidated before it is given the same item again, so that it chooses its face anew.
    b->InvalidateItem();
    chooser->RefreshButtons();
    b->SetItem(&items[0]);
    EXPECT_FALSE(b->FaceUnknown());
    ASSERT_NE(b->LastFace(), nullptr);
    EXPECT_NE(b->LastFace(), faces->UnknownFace(1));
}

TEST_F(UnitChooserTest, TheBalloonShowsTheBattleUnitCardOfTheUnitsEntry) {
    const std::vector<CUnitFormation*> units = Units(2);
    ASSERT_EQ(units.size(), 2u);
    BalloonHolder holder;
    ASSERT_TRUE(CreateBalloonInfo(holder, &heap));
    InstallBalloonHooks(&holder);
    Open(units);
    // The second picture is used so that a balloon wrongly tied to the first item would fail the
    // subject check.
    CImageListUnitFormationBtn* b = Showing(1);
    ASSERT_NE(b, nullptr);
    b->ShowBalloon();
    CBalloonInfo* balloon = InstalledBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->Kind(), kChooserBalloonKind);
    EXPECT_EQ(balloon->Subject(0), units[1]->entry);
    EXPECT_TRUE(balloon->IsVisible());
    // A picture whose balloon kind is none shows nothing.
    balloon->SetVisible(false);
    // Hides and empties the balloon first; otherwise the checks below would see what the earlier
    // call left behind.
    balloon->SetSubject(nullptr, 0);
    b->SetBalloonKind(-1);
    b->ShowBalloon();
    EXPECT_EQ(balloon->Subject(0), nullptr);
    EXPECT_FALSE(balloon->IsVisible());
    // The order matters: the chooser goes first, while the hooks its pictures use still stand,
    // then the hooks let go of the local holder, and last the balloon is destroyed.
    DestroyUnitChooser(chooser, &heap);
    InstallBalloonHooks(nullptr);
    DestroyBalloonInfo(holder);
}

}  // namespace

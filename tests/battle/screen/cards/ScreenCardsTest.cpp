// The units' cards on the battle screen: a shown battle makes one hidden card
// per unit and hands each to the command windows, the player's units' cards
// carry the tactic panel, a card's drag button begins and ends the unit's
// drag onto the map, the cards follow their units every frame, and a quick
// battle makes none; the battle's end releases them all.
#include <gtest/gtest.h>

#include <vector>

#include "../effects/EffectsKit.h"
#include "battle/screen/BattleScreen.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitRules.h"
#include "platform/Clock.h"
#include "tests/ui/WidgetHarness.h"

using namespace battle;
using namespace battle::screen;

namespace {

// The command windows as far as the cards go: which cards were handed over,
// and the drag icon's moves.
class CardWindows final : public IBattleWindows {
public:
    void PlaceUnitCard(int32_t unit, BtlUnitCard& card) override {
        placed.push_back(unit);
        cards.push_back(&card);
    }
    void MoveDragIcon(int32_t unit, Vec2 at) override { moves.push_back({unit, at}); }
    struct Move {
        int32_t unit;
        Vec2 at;
    };
    std::vector<int32_t> placed;
    std::vector<BtlUnitCard*> cards;
    std::vector<Move> moves;
};

class ScreenCardsTest : public ScreenEffectsWorld {
protected:
    void OpenWithWindows(bool quick) { Open(quick, &windows); }
    // The stat icons as the battle's image set holds them: 24 x 24, icon k filled with red k + 1.
    static bool StartStatIcons(WidgetImageFolder& folder) {
        std::vector<restools::Image> pictures;
        for (uint32_t id = 2860; id <= 2974; ++id)
            pictures.push_back(id >= 2876 && id <= 2895 ? SolidPicture(24, 24, 0xFF000000u | (id - 2875) << 16)
                                                        : SolidPicture(1, 1, 0));
        folder.AddSet(157, 2860, std::move(pictures));
        return folder.Start();
    }
    int32_t ActiveUnits() {
        int32_t n = 0;
        for (int32_t slot = 0; slot < 32; ++slot) n += Unit(slot) ? 1 : 0;
        return n;
    }
    // The first slot from the given one on that holds a unit, -1 none.
    int32_t FirstUnitSlot(int32_t from) {
        for (int32_t k = from; k < 32; ++k)
            if (Unit(k)) return k;
        return -1;
    }
    CardWindows windows;
};

TEST_F(ScreenCardsTest, AShownBattleHandsEveryUnitsCardToTheWindows) {
    OpenWithWindows(false);
    BattleUnitCards& cards = screen->Cards();
    const int32_t units = ActiveUnits();
    ASSERT_GT(units, 0);
    EXPECT_EQ(cards.Count(), units);
    EXPECT_EQ(static_cast<int32_t>(windows.placed.size()), units);
    int32_t panels = 0;
    for (int32_t slot = 0; slot < 32; ++slot) {
        const CUnitFormation* u = Unit(slot);
        BtlUnitCard* card = cards.Card(slot);
        if (!u) {
            EXPECT_EQ(card, nullptr) << slot;
            continue;
        }
        ASSERT_NE(card, nullptr) << slot;
        EXPECT_FALSE(card->Shown()) << "hidden until a window places it";
        const bool player = u->armySlot == S().firstRulerSlot || u->armySlot == S().lastRulerSlot;
        EXPECT_EQ(card->HasTacticPanel(), player) << slot;
        panels += card->HasTacticPanel() ? 1 : 0;
        EXPECT_EQ(card->Background()->Priority(), 1280);
    }
    EXPECT_GT(panels, 0) << "the player's units carry their tactic panels";
}

TEST_F(ScreenCardsTest, CardsFollowTheirUnitsFrameByFrame) {
    OpenWithWindows(false);
    int32_t slot = -1;
    for (int32_t k = 0; k < 32 && slot < 0; ++k)
        if (Unit(k) && screen->Cards().Card(k)) slot = k;
    ASSERT_GE(slot, 0);
    BtlUnitCard* card = screen->Cards().Card(slot);
    card->Move(100, 100);
    card->Show(true);
    CUnitFormation* u = Unit(slot);
    u->troops = 777;
    platform::AdvanceVirtualClock(50);
    harness->Frame();
    ASSERT_NE(harness->Units().IsUnitVisibleToPlayer(slot), 0);
    ASSERT_NE(u->OrderState(), 6);
    // What the card reads of its unit (the number displays themselves are checked on
    // the widget harness, which carries the digit fonts this world lacks).
    const CardUnit c = CardUnitOf(*u, S());
    EXPECT_EQ(c.unit, slot);
    EXPECT_EQ(c.troops, 777);
    EXPECT_EQ(c.morale, u->morale);
    EXPECT_EQ(c.tacticId, u->GetTacticId());
    EXPECT_EQ(c.playerSlot, u->armySlot == S().firstRulerSlot || u->armySlot == S().lastRulerSlot);
    u->displayFlags |= kDisplaySelected;
    EXPECT_TRUE(CardUnitOf(*u, S()).firstFlag);
    u->displayFlags &= ~kDisplaySelected;
    // A unit the player cannot use the tactic of loses its ready flag in the card's frame.
    u->flags |= kUnitTacticCandidate;
    const bool usable = CanUseTactic(*u);
    platform::AdvanceVirtualClock(50);
    harness->Frame();
    if (card->HasTacticPanel()) {
        EXPECT_EQ((u->flags & kUnitTacticCandidate) != 0, usable);
    }
    // The troop icon follows the scene's switch.
    harness->Scene().state.troopIconSwitch = 1;
    platform::AdvanceVirtualClock(50);
    harness->Frame();
    EXPECT_EQ(card->IconShown(), 1);
    harness->Scene().state.troopIconSwitch = 0;
    platform::AdvanceVirtualClock(50);
    harness->Frame();
    EXPECT_EQ(card->IconShown(), 0);
}

TEST_F(ScreenCardsTest, ACardsDragButtonDragsItsUnit) {
    OpenWithWindows(false);
    int32_t slot = -1;
    for (int32_t k = 0; k < 32 && slot < 0; ++k) {
        BtlUnitCard* c = screen->Cards().Card(k);
        if (c && c->HasTacticPanel()) slot = k;
    }
    ASSERT_GE(slot, 0);
    CBtlCardButton& button = screen->Cards().Card(slot)->Button();
    button.SetEnabled(true);
    button.OnLButtonDown({10, 10});
    EXPECT_EQ(screen->Input().unitDrag, slot);
    button.OnMouseMove({300, 200});
    ASSERT_FALSE(windows.moves.empty());
    EXPECT_EQ(windows.moves.back().unit, slot);
    EXPECT_EQ(windows.moves.back().at.x, 300);
    button.OnLButtonUp({300, 200});
    EXPECT_EQ(screen->Input().unitDrag, -1);
}

TEST_F(ScreenCardsTest, AQuickBattleMakesNoCardsAndTheEndReleasesThem) {
    OpenWithWindows(true);
    EXPECT_EQ(screen->Cards().Count(), 0);
    EXPECT_TRUE(windows.placed.empty());
    harness->Release();
    harness->SetPresentation(nullptr);
    screen.reset();
    windows.placed.clear();
    OpenWithWindows(false);
    EXPECT_GT(screen->Cards().Count(), 0);
    harness->Release();
    EXPECT_EQ(screen->Cards().Count(), 0);
}

}  // namespace

namespace {

// A tactic's stat changes queue their icons on the unit's own popup queue and
// show there one at a time; the battle's end releases them.
TEST_F(ScreenCardsTest, StatChangesShowOverTheLeaderOneAtATime) {
    WidgetImageFolder folder;
    ASSERT_TRUE(StartStatIcons(folder));
    OpenWithWindows(false);
    BattleEffects& fx = screen->Effects();
    ASSERT_TRUE(fx.Created());
    const int32_t slot = FirstUnitSlot(0);
    ASSERT_GE(slot, 0);
    TacticStatChanges c;
    c.attack = 3;        // icon 0 rises
    c.defence = 2;       // icon 2 rises
    c.speedFactor = 8;   // icon 7 sinks
    ASSERT_NE(fx.StatIcons()[0].image, nullptr);
    EXPECT_EQ(fx.StatIcons()[7].source.w, 24);
    EXPECT_EQ(fx.ShowStatChanges(slot, c, 0x40404040), 3);
    const PopupQueue* q = fx.UnitPopups(slot);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Queued(), 3);
    EXPECT_EQ(fx.ShowStatChanges(-1, c, 0), 0);
    EXPECT_EQ(fx.ShowStatChanges(32, c, 0), 0);
    platform::AdvanceVirtualClock(50);
    harness->Frame();
    EXPECT_NE(q->Shown(), nullptr) << "the first icon shows";
    EXPECT_EQ(q->Queued(), 2) << "the others wait";
    harness->Release();
    EXPECT_EQ(fx.UnitPopups(slot)->Queued(), 0);
    EXPECT_EQ(fx.UnitPopups(slot)->Shown(), nullptr);
}

}  // namespace

#include "data/GameData.h"
#include "data/records/Person.h"
#include "tools/resources/SamplePictures.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

// The cards take their leaders' faces from the face cache over the sample face banks:
// a card's button shows the face's pixels, not the plain plate of a card without one.
TEST_F(ScreenCardsTest, CardsShowTheirLeadersFacesFromTheFaceBanks) {
    WidgetImageFolder folder;
    // The banks hold the faces of the battle's leaders.
    std::vector<int32_t> faces;
    for (const BattleUnitEntry& e : setup->entries)
        if (e.officer >= 0)
            if (const CPerson* p = db->GetPersonElement().GetPerson(static_cast<uint32_t>(e.officer)))
                faces.push_back(p->Get(PersonField::face));
    ASSERT_FALSE(faces.empty());
    for (const auto& [id, bytes] : SampleFaceBanksOf(faces)) folder.AddResource(id, bytes);
    ASSERT_TRUE(folder.Start());
    CVexorFrameBuffer cache;
    ASSERT_TRUE(cache.Initialise());
    SetFrameBuffer(&cache);
    OpenWithWindows(false);
    int32_t checked = 0;
    for (int32_t slot = 0; slot < 32; ++slot) {
        const CUnitFormation* u = Unit(slot);
        BtlUnitCard* card = screen->Cards().Card(slot);
        if (!u || !card || !u->entry || u->entry->officer < 0) continue;
        const CPerson* leader = db->GetPersonElement().GetPerson(static_cast<uint32_t>(u->entry->officer));
        ASSERT_NE(leader, nullptr);
        FacePicture face;
        ASSERT_TRUE(LoadFacePicture(leader->Get(PersonField::face), 1, &face)) << "face " << leader->Get(PersonField::face);
        // The face's middle, scaled into the card's 48 x 60 button picture.
        CVexorSurface* state = card->StatePicture(0);
        ASSERT_NE(state, nullptr);
        int32_t plate = 0;
        for (int32_t y = 10; y < 60; y += 10)
            for (int32_t x = 4; x < 48; x += 8) plate += *state->PixelAt(x, y) == 0xFF586070u ? 1 : 0;
        EXPECT_EQ(plate, 0) << "slot " << slot << ": the plain plate stands in for the face";
        ++checked;
    }
    EXPECT_GT(checked, 0);
    harness->Release();
    SetFrameBuffer(nullptr);
}

}  // namespace

#include "graphics/sprite/EffectAnime.h"

namespace {

// The rules' battle effects reach the screen through its presentation relay: a
// tactic's stat icons and single icons wait in the unit's popup queue in the colour
// of its side, numbers show at once, and bad units or icons start nothing.
TEST_F(ScreenCardsTest, TheRulesBattleEffectsReachTheUnitsPopupQueues) {
    WidgetImageFolder folder;
    ASSERT_TRUE(StartStatIcons(folder));
    OpenWithWindows(false);
    BattleEffects& fx = screen->Effects();
    ASSERT_TRUE(fx.Created());
    const int32_t slot = FirstUnitSlot(16);
    ASSERT_GE(slot, 0) << "a unit of side 1";
    CUnitFormation* u = Unit(slot);
    S().groupOfSlotKind[2] = 1;  // side 1's image group: tint 2
    const PopupQueue* q = fx.UnitPopups(slot);
    BattleEffectSpawn s;
    s.op = kSpawnStatIcons;
    s.at = u->position;
    s.unit = slot;
    s.changes.attack = 3;
    s.changes.defence = 2;
    s.changes.speedFactor = 8;
    GetBattlePresentation().SpawnBattleEffect(s);
    ASSERT_EQ(q->Queued(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(q->QueuedAt(i)->Sprite().Colour(), CEffectAnime::kTints[2]) << i;
    // One icon in either ring; an icon outside the set or a unit outside the battle starts nothing.
    s.op = kSpawnUnitIconA;
    s.value = 4;
    EXPECT_EQ(fx.Spawn(s), 1);
    s.op = kSpawnUnitIconB;
    s.value = 5;
    EXPECT_EQ(fx.Spawn(s), 1);
    EXPECT_EQ(q->Queued(), 5);
    s.value = 20;
    EXPECT_EQ(fx.Spawn(s), 0);
    s.value = 3;
    s.unit = 32;
    EXPECT_EQ(fx.Spawn(s), 0);
    s.unit = -1;
    s.op = kSpawnStatIcons;
    EXPECT_EQ(fx.Spawn(s), 0);
    EXPECT_EQ(q->Queued(), 5);
    // A number shows its digits over the point at once.
    const int32_t before = fx.Popups().RunningCount();
    s.op = kSpawnNumber;
    s.value = 1234;
    s.flag = 1;
    GetBattlePresentation().SpawnBattleEffect(s);
    EXPECT_EQ(fx.Popups().RunningCount(), before + 4);
    EXPECT_EQ(q->Queued(), 5);
    // The popups wait their turn, one at a time (a frame shorter than a tick: no
    // rule of the battle runs and queues more).
    platform::AdvanceVirtualClock(10);
    harness->Frame();
    EXPECT_NE(q->Shown(), nullptr);
    EXPECT_EQ(q->Queued(), 4);
    // A battle begun quick starts none.
    S().quickAtStart = 1;
    s.op = kSpawnUnitIconA;
    s.unit = slot;
    EXPECT_EQ(fx.Spawn(s), 0);
    S().quickAtStart = 0;
}

}  // namespace

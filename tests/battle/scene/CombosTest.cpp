// The battle's combos and cut-in banners: the choice at set-up, the trigger
// rules, one firing per combo, the banner queue and its frames, the alerts
// of the battlefield objects and the links the cards read.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/battle/SceneKit.h"
#include "battle/core/ComboLinks.h"
#include "battle/scene/BattleCombos.h"
#include "battle/units/UnitRules.h"
#include "data/records/CityTech.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "frame/system/SystemRecord.h"
#include "platform/Clock.h"
#include "rules/officers/Kinship.h"
#include "sound/SoundService.h"
#include "sound/game/SoundTable.h"
#include "tools/world/WorldTables.h"

namespace {

using namespace battle;

// Runs each test on the war fixture's world with a recording presentation, which keeps every
// banner prepared, placed or removed so that tests can read them back.
class CombosTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        // The base SetUp has to run first, because it makes the harness used here. The harness
        // keeps a pointer to a member of this test, which TearDown takes back.
        harness->SetPresentation(&shown);
    }
    void TearDown() override {
        // The battle is released while the presentation is still attached; only then is the
        // pointer cleared and the world taken down.
        harness->Release();
        harness->SetPresentation(nullptr);
        SceneWorld::TearDown();
    }
    // Only the war fixture's four combos stay usable in battle.
    void OnlyFixtureCombos() {
        // Clears flagB, without which a combo is not chosen for battle, on every record outside
        // the fixture's range. The change is made in the database itself, so it lasts for the rest
        // of the test and cannot be undone by a new Start.
        CComboElement& combos = db->GetComboElement();
        for (uint32_t id = 0; id < CComboElement::kLookupLimit; ++id) {
            CCombo* c = combos.GetCombo(id);
            const bool fixture = id >= WarFixture::kFirstComboRecord &&
                                 id < WarFixture::kFirstComboRecord + WarFixture::kComboRecords;
            if (c && !fixture) c->Set(ComboField::flagB, 0);
        }
    }
    // An interactive battle (the player's ruler slot 0, not quick).
    void StartInteractive() { ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1); }
    CBannerManager& Banners() { return Scene().Banners(); }
    CUnitFormation* UnitOf(int32_t officer) {
        // Finds the unit by the officer who leads it, and returns null if no active unit has him.
        // Callers assert on the result before using it.
        for (int32_t i = 0; i < kUnitSlots; ++i)
            if (CUnitFormation* u = harness->Units().GetActiveUnit(i); u && u->entry && u->entry->officer == officer)
                return u;
        return nullptr;
    }
    // Counts the slots instead of stopping at the first, so that a tactic applied twice is
    // noticed. Empty slots have no tactic and are skipped.
    static int32_t CountTactic(const CUnitFormation& u, int32_t tactic) {
        int32_t n = 0;
        for (const EffectSlot& e : u.effectSlots)
            if (e.tactic && e.tactic->Get(TacticsField::id) == tactic) ++n;
        return n;
    }
    // The categories of the chosen combos, in entry order.
    std::vector<int32_t> ChosenCategories() {
        // Call this before anything fires: a fired entry has combo id -1 and no longer leads to
        // its record.
        std::vector<int32_t> out;
        for (int32_t i = 0; i < Banners().comboCount; ++i) {
            const CCombo* c = db->GetComboElement().GetCombo(static_cast<uint32_t>(Banners().GetComboEntry(i)->comboId));
            out.push_back(c ? c->Get(ComboField::valueC) : -1);
        }
        return out;
    }
    RecordingScenePresentation shown;
};

// The fixture's combos: {record, first officer, second officer or strategist, relation}.
struct FixtureCombo {
    uint32_t record;
    int32_t a, b;
};

TEST_F(CombosTest, NoUsablePairsGiveNoCombosBannersOrTactics) {
    // The harness built in SetUp goes before the war is rebuilt without combos. Its replacement
    // starts without a presentation, so that is set again below.
    harness.reset();
    BuildWar({.foreignAttacker = false, .combos = false});
    BuildWarBattleSetup(*db, *setup, war.armySlots, war.plans, mapCode, 0);
    harness = std::make_unique<BattleHarness>(*db, resources, kArena);
    harness->SetPresentation(&shown);
    setup->practiceType = 2;  // every category present would be chosen
    StartInteractive();
    EXPECT_EQ(Banners().comboCount, 0);
    EXPECT_TRUE(shown.prepared.empty());
    EXPECT_TRUE(BattleComboLinks().empty());
    // Time comes from the virtual clock, so the 300 frames of 17 each cover 5100 without any real
    // waiting.
    platform::VirtualClockScope clock{1000};
    for (int i = 0; i < 300; ++i) {
        platform::AdvanceVirtualClock(17);
        harness->Frame();
    }
    EXPECT_TRUE(shown.poses.empty()) << "no banner plays";
    for (int32_t i = 0; i < kUnitSlots; ++i)
        if (const CUnitFormation* u = harness->Units().GetActiveUnit(i))
            for (const EffectSlot& e : u->effectSlots)
                if (e.tactic) {
                    // Combo tactics have ids from kFirstComboTactic up; a lower id means the slot
                    // holds an ordinary tactic.
                    EXPECT_LT(e.tactic->Get(TacticsField::id), static_cast<int32_t>(kFirstComboTactic));
                }
}

TEST_F(CombosTest, TheSeededChoiceOfTheFixtureIsExact) {
    // Per salt: the chosen combos' records in entry order, with the unit slot of
    // each entry's first unit; the fixture's four combos alone, then with the
    // sample world's combos as well (their buckets then hold several pairs).
    struct Row {
        // Rows with false have to come first, because OnlyFixtureCombos switches the other combos
        // off for the remainder of the test.
        bool fixtureOnly;
        int32_t salt;
        std::vector<int32_t> records, firstUnits;
    };
    // Entries stand in category order, not record order, which is why 13 comes last. For salt 0
    // the sample world's record 16 wins the first category, led by unit 17; with the fixture alone
    // that place goes to record 12 and unit 1.
    const std::vector<Row> rows = {
        {false, 0, {16, 14, 15, 13}, {17, 0, 4, 2}},
        {false, 1, {13}, {2}},
        {false, 2, {12, 14, 13}, {1, 0, 2}},
        {false, 3, {12}, {1}},
        {false, 4, {}, {}},
        {false, 5, {12, 13}, {1, 2}},
        {true, 0, {12, 14, 15, 13}, {1, 0, 4, 2}},
        {true, 1, {13}, {2}},
        {true, 2, {12, 14, 13}, {1, 0, 2}},
        {true, 3, {12}, {1}},
        {true, 4, {}, {}},
        {true, 5, {12, 13}, {1, 2}},
        {true, 6, {12, 14, 15, 13}, {1, 0, 4, 2}},
        {true, 7, {12, 15}, {1, 4}},
        {true, 8, {12}, {1}},
        {true, 9, {14}, {0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.fixtureOnly) + "/" + std::to_string(r.salt));
        if (r.fixtureOnly) OnlyFixtureCombos();
        // The choice is drawn while the battle starts, so the salt must be in the set-up before
        // that. Releasing at the end of the round lets the next salt draw afresh.
        setup->salt = r.salt;
        StartInteractive();
        std::vector<int32_t> got, units;
        for (int32_t i = 0; i < Banners().comboCount; ++i) {
            got.push_back(Banners().GetComboEntry(i)->comboId);
            units.push_back(Banners().GetComboEntry(i)->unitA->unitIndex);
        }
        EXPECT_EQ(got, r.records);
        EXPECT_EQ(units, r.firstUnits);
        harness->Release();
    }
}

TEST_F(CombosTest, NeverMoreCombosThanCategoriesNorFive) {
    OnlyFixtureCombos();
    std::set<int32_t> counts;
    for (int32_t salt = 0; salt < 40; ++salt) {
        SCOPED_TRACE(salt);
        setup->salt = salt;
        StartInteractive();
        const std::vector<int32_t> cats = ChosenCategories();
        EXPECT_LE(Banners().comboCount, 4) << "the fixture's combos lie in four categories";
        EXPECT_LE(Banners().comboCount, kMaxCombos);
        // A set drops duplicates, so equal sizes mean that no category was chosen twice.
        EXPECT_EQ(std::set<int32_t>(cats.begin(), cats.end()).size(), cats.size()) << "one combo a category";
        EXPECT_TRUE(std::is_sorted(cats.begin(), cats.end()) || Banners().comboCount < 2) << "categories in order";
        counts.insert(Banners().comboCount);
        harness->Release();
    }
    // The draw and the drops give counts between none and all four.
    EXPECT_GE(counts.size(), 3u) << "the draw gives different counts";
    // Practice type 2 takes one combo of every category present.
    setup->practiceType = 2;
    StartInteractive();
    EXPECT_EQ(ChosenCategories(), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(CombosTest, EveryComboFiresOnceWithItsTacticOnBothUnits) {
    OnlyFixtureCombos();
    setup->practiceType = 2;  // all four chosen
    StartInteractive();
    ASSERT_EQ(Banners().comboCount, 4);
    for (int32_t i = 0; i < 4; ++i) {
        // Taken as a copy, because triggering clears the entry: its combo id becomes -1 and its
        // units null, and both are needed for the checks that follow.
        const ComboEntry e = *Banners().GetComboEntry(i);
        ASSERT_GE(e.comboId, 0);
        // A combo has two tactics. The last argument picks the one for a combo with a strategist
        // (1) or the one for two units (0).
        const int32_t tactic = GetComboTacticId(*db, e.comboId, e.strategist >= 0 ? 1 : 0);
        ASSERT_GE(tactic, static_cast<int32_t>(kFirstComboTactic));
        // The seen bits live in the global game record, so the bit is cleared first; otherwise an
        // earlier test could have set it already.
        GetGame().Record().SetBit(sysrec::kSeenComboSpan, e.comboId, false);
        Banners().TriggerCombo(i, e.unitB != nullptr);
        for (CUnitFormation* u : {e.unitA, e.unitB}) {
            if (!u) continue;
            EXPECT_EQ(CountTactic(*u, tactic), 1) << "combo " << e.comboId;
        }
        EXPECT_EQ(Banners().GetComboEntry(i)->comboId, -1);
        EXPECT_EQ(Banners().GetComboEntry(i)->unitA, nullptr);
        EXPECT_TRUE(GetGame().Record().TestBit(sysrec::kSeenComboSpan, e.comboId)) << "seen";
        // A second trigger changes nothing: the tactic's time is not stacked again.
        const int32_t left = e.unitA->effectSlots[0].timeLeft;
        Banners().TriggerCombo(i, true);
        EXPECT_EQ(e.unitA->effectSlots[0].timeLeft, left);
    }
    // Four banners for eight triggers: the repeated trigger of a fired combo queues nothing
    // either.
    EXPECT_EQ(Banners().queueCount, 4);
    // Valid indices run from 0 to comboCount - 1; anything else gives null, including the count
    // itself.
    EXPECT_EQ(Banners().GetComboEntry(4), nullptr);
    EXPECT_EQ(Banners().GetComboEntry(-1), nullptr);
}

TEST_F(CombosTest, TriggerRulesPerRelationKind) {
    OnlyFixtureCombos();
    setup->practiceType = 2;
    StartInteractive();
    CUnitFormation* a0 = UnitOf(war.mainUnits[0]);
    CUnitFormation* a1 = UnitOf(war.mainUnits[1]);
    CUnitFormation* d0 = UnitOf(war.defenderUnits[0]);
    CUnitFormation* d1 = UnitOf(war.defenderUnits[1]);
    ASSERT_TRUE(a0 && a1 && d0 && d1);
    // Entries are ordered by category, so a combo is looked up by its record rather than by a
    // fixed index.
    auto indexOf = [&](uint32_t record) {
        for (int32_t i = 0; i < Banners().comboCount; ++i)
            if (Banners().GetComboEntry(i)->comboId == static_cast<int32_t>(record)) return i;
        return -1;
    };
    const int32_t pair = indexOf(WarFixture::kFirstComboRecord);
    const int32_t rivals = indexOf(WarFixture::kFirstComboRecord + 2);
    const int32_t strategist = indexOf(WarFixture::kFirstComboRecord + 3);
    ASSERT_GE(pair, 0);
    ASSERT_GE(rivals, 0);
    ASSERT_GE(strategist, 0);
    // Leaves the unit with a single order, or with none for state 0, and sets its approach object
    // separately. That allows a unit to have a target without fighting it.
    auto engage = [](CUnitFormation* u, int32_t state, IBtlFocusableObj* target) {
        u->orders->Reset();
        if (state) u->orders->Push(state, nullptr, nullptr, target);
        u->approachObject = target;
    };
    auto armed = [&](int32_t i) { return Banners().GetComboEntry(i)->comboId >= 0; };
    // The strategist's combo is of category 2: it fires on the first frame.
    for (CUnitFormation* u : {a0, a1, d0, d1}) engage(u, 0, nullptr);
    Banners().UpdateBattleCombos();
    // Nobody has an order or a target at this point. The strategist's combo needs neither, while
    // the pair and the rivals stay armed until their units fight.
    EXPECT_FALSE(armed(strategist));
    EXPECT_TRUE(armed(pair));
    EXPECT_TRUE(armed(rivals));
    // Partners fire when both are fighting the same enemy, even under different orders, as with a0
    // and a1 both at d1. Rivals fire only when each is fighting the other. In "one engaged" a1 has
    // d1 as its target but no order, so having the target is not enough.
    struct Row {
        const char* what;
        int32_t stateA, stateB;
        IBtlFocusableObj *aimA, *aimB, *aimD0, *aimD1;
        bool pairFires, rivalsFire;
    };
    // a0 and a1 are partners (one side), a0 and d0 rivals.
    const Row rows[] = {
        {"idle", 0, 0, nullptr, nullptr, nullptr, nullptr, false, false},
        {"one engaged", kOrderMelee, 0, d1, d1, nullptr, nullptr, false, false},
        {"different targets", kOrderMelee, kOrderMelee, d1, d0, nullptr, nullptr, false, false},
        {"rival aims elsewhere", kOrderMelee, kOrderMelee, d0, d1, a1, nullptr, false, false},
        {"same enemy", kOrderStrikeObject, kOrderFightBlocker, d1, d1, nullptr, nullptr, true, false},
        {"each at the other", kOrderMelee, kOrderMelee, d0, d1, a0, nullptr, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Re-arm both combos as the set-up left them.
        ComboEntry& p = Banners().combos[static_cast<std::size_t>(pair)];
        // Written straight into the entry, since a combo that fired in the row before has been
        // cleared. The last -1 means that no strategist takes part.
        p = {a0, a1, static_cast<int32_t>(WarFixture::kFirstComboRecord), -1};
        ComboEntry& v = Banners().combos[static_cast<std::size_t>(rivals)];
        v = {a0, d0, static_cast<int32_t>(WarFixture::kFirstComboRecord + 2), -1};
        engage(a0, r.stateA, r.aimA);
        engage(a1, r.stateB, r.aimB);
        // d0 fights only in the rows that give it a target; otherwise it is idle, and the rivals
        // cannot fire.
        engage(d0, r.aimD0 ? kOrderMelee : 0, r.aimD0);
        engage(d1, 0, r.aimD1);
        Banners().UpdateBattleCombos();
        EXPECT_EQ(!armed(pair), r.pairFires);
        EXPECT_EQ(!armed(rivals), r.rivalsFire);
    }
}

TEST_F(CombosTest, RelationsForUnitsAndOfficers) {
    OnlyFixtureCombos();
    setup->practiceType = 2;
    StartInteractive();
    CUnitFormation* a0 = UnitOf(war.mainUnits[0]);
    ASSERT_TRUE(a0);
    // a0 is in the pair (kind 0) before the rivals (kind 1).
    const ComboEntry* first = nullptr;
    // a0 belongs to two combos, and the relation reported for a unit is that of the first entry
    // containing it. The expected kind is taken from that entry.
    for (int32_t i = 0; i < Banners().comboCount && !first; ++i) {
        const ComboEntry* e = Banners().GetComboEntry(i);
        if (e->unitA == a0 || e->unitB == a0) first = e;
    }
    ASSERT_NE(first, nullptr);
    const int32_t kind = first->comboId == static_cast<int32_t>(WarFixture::kFirstComboRecord) ? 0 : 1;
    EXPECT_EQ(Banners().GetComboRelationForUnit(a0->unitIndex), kind);
    EXPECT_EQ(Banners().GetComboRelationForOfficer(war.mainUnits[0]), kind);
    EXPECT_EQ(Banners().GetComboRelationForOfficer(war.attackerStrategist), 0) << "the strategist counts";
    // This officer is in none of the chosen combos, so asking by officer or by unit gives -1, the
    // same answer as for officer -1.
    EXPECT_EQ(Banners().GetComboRelationForOfficer(war.secondUnits[1]), -1);
    EXPECT_EQ(Banners().GetComboRelationForUnit(UnitOf(war.secondUnits[1])->unitIndex), -1);
    EXPECT_EQ(Banners().GetComboRelationForOfficer(-1), -1);
    // The cards' links: one per chosen combo, the rivals as kind 2.
    const std::span<const ComboLink> links = BattleComboLinks();
    ASSERT_EQ(links.size(), 4u);
    int32_t rivals = 0;
    // The comparison adds 1 for each rival link, so the sum is their number.
    for (const ComboLink& l : links) rivals += l.kind == kLinkRival;
    EXPECT_EQ(rivals, 1);
    harness->Release();
    // The links are fetched again here, because the span above is only a view and must not be read
    // once the battle is released.
    EXPECT_TRUE(BattleComboLinks().empty()) << "no links outside a battle";
}

TEST_F(CombosTest, ABannersFramesSoundsAndVoice) {
    OnlyFixtureCombos();
    setup->practiceType = 2;
    StartInteractive();
    // The recorder is a local object, so the former service has to be put back before the test
    // ends, or the global pointer would outlive it.
    CRecordingSoundService sound;
    ISoundService* old = SetSoundService(&sound);
    // The pair of the main army (two units): its banner with its voice.
    int32_t index = -1;
    for (int32_t i = 0; i < Banners().comboCount; ++i)
        if (Banners().GetComboEntry(i)->comboId == static_cast<int32_t>(WarFixture::kFirstComboRecord)) index = i;
    ASSERT_GE(index, 0);
    const CUnitFormation* first = Banners().GetComboEntry(index)->unitA;
    Banners().TriggerCombo(index, true);
    // Drops the poses recorded so far, so that the first pose of each sprite from here on belongs
    // to frame 0.
    shown.poses.clear();
    std::vector<int> voiceFrames, sounds142;
    for (int32_t t = 0; t <= kBannerLastFrame; ++t) {
        // Only calls made during this update count for frame t; earlier ones lie below this index.
        const std::size_t before = sound.calls.size();
        Banners().UpdateBanners();
        for (std::size_t k = before; k < sound.calls.size(); ++k) {
            if (sound.calls[k].name == "PlaySound") voiceFrames.push_back(t);
            if (sound.calls[k].name == "PlayPositionalSound" && sound.calls[k].b == kComboBannerSound)
                sounds142.push_back(t);
        }
    }
    SetSoundService(old);
    // The banner's sound comes when each sprite starts, at 0 and 30. The voice waits until frame
    // 24, when the first sprite has reached its place.
    EXPECT_EQ(sounds142, (std::vector<int>{0, 30}));
    EXPECT_EQ(voiceFrames, (std::vector<int>{24}));
    const CPerson& p = Person(first->entry->officer);
    const int column = db->GetCurrentMonth() < 6 ? 9 : 8;
    const int expected = soundgame::BattleVoiceCell(p.Get(PersonField::voice), column);
    if (expected >= 0) {
        bool found = false;
        for (const auto& c : sound.calls) found = found || (c.name == "PlaySound" && c.a == expected);
        EXPECT_TRUE(found) << "entry " << column << " of the officer's voice kind";
    }
    // Sprite 0 at t = 0 stands one slide away, at t = 24 at its place; sprite 1 starts at t = 30.
    // Both sprites are placed every frame: the t-th pose of a sprite is frame t's.
    auto pose = [&](int t, int sprite) {
        // Walks the recorded poses, counting those of one sprite, and returns the one numbered t.
        // If there are too few, a default pose comes back.
        int n = 0;
        for (const auto& pl : shown.poses)
            if (pl.sprite == sprite && n++ == t) return pl.pose;
        return BannerPose{};
    };
    // Banners are prepared at set-up in entry order, so the combo's index also finds its content.
    const BannerContent& content = shown.prepared[static_cast<std::size_t>(index)];
    EXPECT_EQ(pose(0, 0).x, content.x[0] - kBannerSlide);
    EXPECT_EQ(pose(0, 0).alpha, 0);
    EXPECT_EQ(pose(12, 0).x, content.x[0] - kBannerSlide / 2);
    EXPECT_EQ(pose(24, 0).x, content.x[0]);
    EXPECT_EQ(pose(24, 0).alpha, 255);
    EXPECT_EQ(pose(203, 0).alpha, 255);
    // Fading out takes 30 frames and ends at 234. At 219 half of it is left: 15 * 255 / 30 is 127
    // after truncation.
    EXPECT_EQ(pose(219, 0).alpha, (234 - 219) * 255 / 30);
    EXPECT_FALSE(pose(29, 1).shown);
    EXPECT_TRUE(pose(30, 1).shown);
    // The second sprite makes the same 24-frame slide 30 frames later and from the opposite side,
    // so it arrives at 54.
    EXPECT_EQ(pose(30, 1).x, content.x[1] + kBannerSlide);
    EXPECT_EQ(pose(54, 1).x, content.x[1]);
    EXPECT_EQ(content.message, (std::array<int32_t, 2>{6260, 6341}));
    EXPECT_EQ(shown.removed, (std::vector<int32_t>{index}));
    EXPECT_EQ(Banners().playing, 0);
    EXPECT_EQ(Banners().slots[static_cast<std::size_t>(index)].kind, kBannerNone);
}

TEST_F(CombosTest, AnAlertRaisedWhileABannerPlaysWaits) {
    OnlyFixtureCombos();
    setup->practiceType = 2;
    StartInteractive();
    // A combo's banner uses the slot with the combo's own index, so slot 0 is the one playing
    // below.
    Banners().TriggerCombo(0, true);
    Banners().UpdateBanners();
    ASSERT_EQ(Banners().current, 0);
    // The gate's alert comes through the objects' seam.
    harness->Objects().RaiseAlertBanner(3);
    EXPECT_EQ(Banners().current, 0);
    ASSERT_GE(Banners().queueCount, 1);
    EXPECT_EQ(Banners().queue[0], kFirstAlertSlot);
    EXPECT_EQ(shown.prepared.back().message[0], 6244);
    // Starts at 1 because the update above has already shown frame 0.
    for (int32_t t = 1; t <= kBannerLastFrame; ++t) Banners().UpdateBanners();
    EXPECT_EQ(Banners().playing, 0);
    // The last frame only ends the banner. It takes one more update to start the next one in the
    // queue.
    Banners().UpdateBanners();
    EXPECT_EQ(Banners().current, kFirstAlertSlot) << "the alert plays next";
    // Alerts take the slots 6-14 in turn.
    for (int32_t k = 1; k < 10; ++k) {
        // alertSlot is the slot the next alert will take. The first alert has used slot 6, so k =
        // 1 expects 7, and k = 9 wraps round to 6.
        const int32_t expected = kFirstAlertSlot + (k % kAlertBannerSlots);
        EXPECT_EQ(Banners().alertSlot, expected);
        harness->Objects().RaiseAlertBanner(k % 5);
    }
    // Disabled banners take no alert.
    const int32_t queued = Banners().queueCount;
    Banners().disabled = 1;
    Banners().RaiseAlertBanner(0);
    EXPECT_EQ(Banners().queueCount, queued);
}

TEST_F(CombosTest, TheEventBannerGoesFirst) {
    OnlyFixtureCombos();
    setup->practiceType = 2;
    StartInteractive();
    Banners().TriggerCombo(1, true);
    Banners().TriggerCombo(2, true);
    const CUnitFormation* a0 = UnitOf(war.mainUnits[0]);
    const CUnitFormation* d0 = UnitOf(war.defenderUnits[0]);
    EXPECT_EQ(Banners().ShowEventBanner({a0->unitIndex, d0->unitIndex, 7, 300}, 1, 0), 0) << "mode 0 shows nothing";
    // The last argument must not be 0 for the banner to show. Two combos are already waiting, yet
    // the event is put at the head of the queue.
    ASSERT_EQ(Banners().ShowEventBanner({a0->unitIndex, d0->unitIndex, 7, 300}, 1, 1), 1);
    EXPECT_EQ(Banners().queue[0], kEventBannerSlot);
    EXPECT_EQ(shown.prepared.back().message, (std::array<int32_t, 2>{6191, 6238}));
    EXPECT_EQ(shown.prepared.back().firstName[0], war.mainUnits[0]);
    // Without units the banner falls back on another message and on the name 1351.
    ASSERT_EQ(Banners().ShowEventBanner({-1, -1, 0, 0}, 0, 1), 1);
    EXPECT_EQ(shown.prepared.back().message[0], 6240);
    EXPECT_EQ(shown.prepared.back().firstName[0], 1351);
    // Two combos and one event: showing the event again replaced its banner and did not add a
    // second place in the queue.
    EXPECT_EQ(Banners().queueCount, 3);
}

TEST_F(CombosTest, MarginsAreZeroBelow1280By720) {
    OnlyFixtureCombos();
    struct Row {
        int32_t w, h, mx, my;
    };
    // Margins are a fortieth of the screen, so 1920 x 1080 gives 48 and 27. Both sides must reach
    // the limit: 1024 x 768 is high enough but too narrow, and gets none.
    const Row rows[] = {{1279, 720, 0, 0}, {1280, 719, 0, 0}, {1024, 768, 0, 0}, {1280, 720, 32, 18}, {1920, 1080, 48, 27}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        // The screen size is read when the battle starts, so it has to be set before that.
        shown.screen = {r.w, r.h};
        setup->practiceType = 2;
        StartInteractive();
        EXPECT_EQ(Banners().marginX, r.mx);
        EXPECT_EQ(Banners().marginY, r.my);
        ASSERT_FALSE(shown.prepared.empty());
        EXPECT_EQ(shown.prepared[0].y[0], r.my + kBannerTop);
        EXPECT_EQ(shown.prepared[0].y[1], r.my + kBannerTop + kBannerHeight);
        EXPECT_EQ(shown.prepared[0].x[0], r.w / 2 + kBannerOffsetX);
        harness->Release();
        // The recorder keeps its contents across battles; without this, entry 0 would still be the
        // banner of the first screen size.
        shown.prepared.clear();
    }
}

TEST_F(CombosTest, TheBattleStateHashHoldsTheBanners) {
    OnlyFixtureCombos();
    setup->practiceType = 2;
    StartInteractive();
    // The units have a hash of their own. An alert must change the scene's hash and leave that one
    // alone, since it touches no unit.
    const uint64_t units = harness->Units().StateHash();
    const uint64_t before = Scene().StateHash();
    Banners().RaiseAlertBanner(0);
    EXPECT_EQ(harness->Units().StateHash(), units);
    EXPECT_NE(Scene().StateHash(), before);
    // The queue's order counts, and so does the frame of the playing banner.
    Banners().RaiseAlertBanner(1);
    ASSERT_EQ(Banners().queueCount, 2);
    const uint64_t ordered = Scene().StateHash();
    // The queue keeps the same two banners and only their order changes, so a hash that merely
    // added up the slots would miss it.
    std::swap(Banners().queue[0], Banners().queue[1]);
    EXPECT_NE(Scene().StateHash(), ordered);
    // The first update takes a banner from the queue and starts it; the second changes nothing but
    // its progress.
    Banners().UpdateBanners();
    const uint64_t first = Scene().StateHash();
    Banners().UpdateBanners();
    EXPECT_NE(Scene().StateHash(), first);
}

TEST_F(CombosTest, QuickBattlesChooseButNeverFire) {
    // The quick resolution runs no frames: the combos never fire and its results stay.
    OnlyFixtureCombos();
    setup->practiceType = 2;
    // Starting without the player's slots gives a quick battle, in which combos are still chosen
    // but banners are disabled.
    ASSERT_EQ(harness->Start(*setup), 1);
    EXPECT_EQ(Banners().comboCount, 4);
    EXPECT_EQ(Banners().disabled, 1);
    harness->RunQuick();
    EXPECT_EQ(Banners().queueCount, 0);
    int32_t armed = 0;
    for (int32_t i = 0; i < Banners().comboCount; ++i) armed += Banners().GetComboEntry(i)->comboId >= 0;
    // An entry that had fired would read -1, so four armed entries after the whole quick battle
    // show that none did.
    EXPECT_EQ(armed, 4);
}

TEST_F(CombosTest, InteractiveBattlesFireTheirCombos) {
    OnlyFixtureCombos();
    setup->practiceType = 2;
    StartInteractive();
    platform::VirtualClockScope clock{1000};
    CUnitFormation* u = UnitOf(war.mainUnits[5]);
    ASSERT_TRUE(u);
    platform::AdvanceVirtualClock(17);
    harness->Frame();
    // The strategist's combo (category 2) fired on the first frame: its tactic with the strategist.
    const int32_t tactic = GetComboTacticId(*db, static_cast<int32_t>(WarFixture::kFirstComboRecord + 3), 1);
    EXPECT_EQ(CountTactic(*u, tactic), 1);
    EXPECT_EQ(Banners().playing, 1) << "its banner plays";
    // One harness frame was enough to fire the combo, start its banner and show frame 0, so the
    // counter already stands at the next frame.
    EXPECT_EQ(Banners().frame, 1);
}

}  // namespace

namespace {

// The sample world's own combos (before the war fixture's) and the combos' tactics.
TEST(SampleWorldCombos, UsableInBattleOverRelationsAndCategories) {
    CGameData data;
    CWorldBuilder(StandardWorldOptions()).Build(data);
    std::set<int32_t> relations, categories;
    int32_t usable = 0;
    for (uint32_t id = 0; id < CComboElement::kLookupLimit; ++id) {
        const CCombo* c = data.GetComboElement().GetCombo(id);
        // Ids may be unused, and a record without flagB takes no part in battles; neither counts
        // as usable.
        if (!c || !c->Get(ComboField::flagB)) continue;
        ++usable;
        relations.insert(c->Get(ComboField::valueA));
        categories.insert(c->Get(ComboField::valueC));
        // Both officers serve; the pair finds its combo.
        const int32_t a = c->Get(ComboField::partA), b = c->Get(ComboField::partB);
        // Looking up the two officers must lead back to the same record, which holds only if no
        // other combo is found for that pair.
        EXPECT_EQ(GetPairComboId(data, a, b), static_cast<int32_t>(id));
        // Both versions of the tactic must exist and last for some time, whichever one a battle
        // ends up applying.
        for (int32_t full : {0, 1}) {
            const CTactics* t = data.GetTacticsElement().GetTactics(static_cast<uint32_t>(GetComboTacticId(data, static_cast<int32_t>(id), full)));
            ASSERT_NE(t, nullptr) << "combo " << id;
            EXPECT_GT(t->Get(TacticsField::baseEffectTime), 0);
        }
    }
    // Of the 24 combos in the sample world 8 can be used in battle. An exact number makes a change
    // to the sample data show up here, before it disturbs the seeded choices above.
    EXPECT_EQ(usable, 8);
    EXPECT_EQ(relations, (std::set<int32_t>{0, 1}));
    EXPECT_GE(categories.size(), 4u);
    EXPECT_EQ(data.GetComboElement().GetCount(), 24u);
}

}  // namespace

// The district dialog and its staging on the headless display over the sample world:
// the checkbox table, the policy fall-backs, the staging guard putting every record and
// list back byte for byte, the chosen cities standing in the staged district while the
// dialog runs, a new district made by a click-through, and the management dialog's
// decide button, its cancel question (11026) and its decision (11029).
#include <algorithm>
#include <functional>
#include <string>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Person.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListSelectionEngine.h"
#include "lists/selection/ListViews.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "strategy/commands/DistrictStaging.h"
#include "strategy/dialogs/ordinance/KazouCmdDialog.h"
#include "strategy/dialogs/ordinance/ShinsetsuCmdDialog.h"
#include "strategy/dialogs/ordinance/ShobatsuCmdDialog.h"
#include "tests/strategy/citydialogs/CityDialogWorld.h"
#include "tools/world/DistrictFixtures.h"
#include "ui/widgets/ModalWait.h"

namespace {

TEST(PermissionOfCheckbox, ButtonsTwoToFourteenSetThePermissionsInScreenOrder) {
    const std::vector<std::pair<int32_t, int32_t>> cases{{2, 0},  {3, 1},  {4, 4},  {5, 5},  {6, 6},   {7, 7},   {8, 2}, {9, 3},
                                                         {10, 8}, {11, 9}, {12, 10}, {13, 11}, {14, 12}, {1, -1}, {15, -1}, {-3, -1}};
    for (const auto& [button, permission] : cases) EXPECT_EQ(PermissionOfCheckbox(button), permission) << button;
}

TEST(UpdateDistrictPolicies, TheRadiosFallBackWhenTheirTargetsAreGone) {
    struct Case {
        bool newDistrict;
        int32_t chosen;
        std::vector<int32_t> conquest, transport;
        int32_t conquestPolicy, conquestTarget, transportPolicy, transportTarget;
        // expected
        int32_t conquestAfter, transportAfter;
        bool named, transports;
        int32_t conquestNarration, transportNarration;
    };
    const Case cases[] = {
        // Targets there: nothing changes.
        {true, 2, {5}, {6}, 1, 5, 1, 6, 1, 1, true, true, -1, -1},
        // No conquest target: named conquest off (11007) and back to any conquest.
        {true, 2, {}, {6}, 1, 5, 1, 6, 0, 1, false, true, 11007, -1},
        // The named target is no longer one (new district): any conquest, any transport.
        {true, 2, {4}, {7}, 1, 5, 1, 6, 0, 0, true, true, -1, -1},
        // The same in management keeps the named targets.
        {false, 0, {4}, {7}, 1, 5, 1, 6, 1, 1, true, true, -1, -1},
        // No city chosen yet: transports off with 11006, the policy becomes none.
        {true, 0, {4}, {7}, 0, -1, 0, -1, 0, 2, true, false, -1, 11006},
        // No transport target: off with 11008; a named transport becomes none.
        {false, 0, {4}, {}, 3, -1, 1, 6, 3, 2, true, false, -1, 11008},
        // No transport target while none already: stays none.
        {false, 0, {4}, {}, 2, -1, 2, -1, 2, 2, true, false, -1, 11008},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        DistrictSettings s;
        s.conquestPolicy = c.conquestPolicy;
        s.conquestTarget = c.conquestTarget;
        s.transportPolicy = c.transportPolicy;
        s.transportTarget = c.transportTarget;
        const DistrictPolicyStates states = UpdateDistrictPolicies(s, c.newDistrict, c.chosen, c.conquest, c.transport);
        EXPECT_EQ(s.conquestPolicy, c.conquestAfter) << i;
        EXPECT_EQ(s.transportPolicy, c.transportAfter) << i;
        EXPECT_EQ(states.namedConquest, c.named) << i;
        EXPECT_EQ(states.transports, c.transports) << i;
        EXPECT_EQ(states.conquestNarration, c.conquestNarration) << i;
        EXPECT_EQ(states.transportNarration, c.transportNarration) << i;
    }
}

class DistrictDialogTest : public CityDialogWorld {
protected:
    void SetUp() override {
        CityDialogWorld::SetUp();
        force = 0;
        // The ruler's district takes one more city (of another force, without a
        // governor), so that a new district can be made of two.
        ASSERT_GE(GiveDistrictAnotherCity(*db, GetPlayerDistrictId(*db)), 0);
        candidates = ListNewDistrictCities(*db, force);
    }
    // Every district's record and city list, and every city's district.
    struct Picture {
        std::vector<uint8_t> body;
        std::vector<std::vector<int32_t>> lists;
        bool operator==(const Picture&) const = default;
    };
    Picture Take() {
        Picture p{SaveBody(), {}};
        for (int32_t d = 0; d < 40; ++d) {
            std::vector<int32_t> cities;
            const CDistrict* district = District(d);
            for (int32_t i = 0; district && i < district->GetCityCount(); ++i) cities.push_back(district->GetCity(i)->GetId());
            p.lists.push_back(cities);
        }
        return p;
    }
    void Open(CShinsetsuCmdDialog& d, int32_t mode) {
        SetUpCommandDialog(d, CommandDialogShape{kShinsetsuDialogWidth, kShinsetsuDialogHeight,
                                                 mode == CShinsetsuCmdDialog::kNew ? kShinsetsuNewScreen : kShinsetsuManageScreen, -1},
                           nullptr, nullptr);
        d.SetUp(force);
        d.SetStyle(kDialogDecide | kDialogCancel);
        d.Open();
    }
    // Two candidate cities with a governor among them, as rows of the candidate list.
    std::vector<int> TwoRows() {
        std::vector<int> rows;
        for (std::size_t i = 0; i < candidates.size() && rows.size() < 2; ++i) {
            const std::vector<int32_t> one{candidates[i]};
            if (rows.empty() && ChooseNewDistrictViceroy(*db, one) < 0) continue;
            rows.push_back(static_cast<int>(i));
        }
        return rows;
    }
    // A second district of the force made of the first governed candidate.
    int32_t MakeDelegatedDistrict() {
        const std::vector<int> rows = TwoRows();
        EXPECT_FALSE(rows.empty());
        if (rows.empty()) return -1;
        const int32_t id = MakeDistrictOf(candidates[static_cast<std::size_t>(rows[0])]);
        EXPECT_GE(id, 0);
        return id;
    }
    // A district of the force made of the one city, its governor the viceroy.
    int32_t MakeDistrictOf(int32_t cityId) {
        const int32_t id = MakeOneCityDistrict(*db, force, cityId);
        messages.entries.clear();
        return id;
    }

    // A second delegated district beside `first`, made of a city still left to the ruler's
    // district; a city without a governor gets an officer of the force who holds no post.
    int32_t MakeSecondDelegatedDistrict(int32_t first) {
        const std::vector<int32_t> left = ListNewDistrictCities(*db, force);
        if (left.empty()) return -1;
        const int32_t cityId = left.back();
        CCity* c = City(cityId);
        if (ChooseNewDistrictViceroy(*db, std::span<const int32_t>(&cityId, 1)) < 0) {
            const CDistrict* taken = District(first);
            int32_t officer = -1;
            for (uint32_t i = 0; i < 1500 && officer < 0; ++i) {
                const CPerson* p = db->GetPersonElement().GetPerson(i);
                if (!p || !p->IsValid() || p->GetForceId() != force || p->IsRuler()) continue;
                if (taken && taken->Get(DistrictField::viceroy) == static_cast<int32_t>(i)) continue;
                bool governs = false;
                for (int32_t k = 0; k < 40 && !governs; ++k)
                    if (const CCity* other = City(k)) governs = other->Get(CityField::governor) == static_cast<int32_t>(i);
                if (!governs) officer = static_cast<int32_t>(i);
            }
            if (officer < 0) return -1;
            c->Set(CityField::governor, officer);
        }
        return MakeDistrictOf(cityId);
    }

    int32_t force = 0;
    std::vector<int32_t> candidates;
};

// The guard puts staged records, the city lists and the cities' districts back.
TEST_F(DistrictDialogTest, TheGuardRestoresEveryRecordAndList) {
    ASSERT_GE(candidates.size(), 2u);
    const Picture before = Take();
    {
        CDistrictStagingGuard guard(*db);
        const int32_t slot = FindFreeDistrictSlot(*db);
        ASSERT_GE(slot, 0);
        ASSERT_TRUE(StageDistrictSlot(*db, slot, force));
        std::array<int32_t, 40> former{};
        former.fill(-1);
        for (const int32_t c : candidates) former[static_cast<std::size_t>(c)] = City(c)->Get(CityField::district);
        const std::vector<int32_t> two{candidates[0], candidates[1]};
        StageDistrictCities(*db, slot, two, former);
        EXPECT_EQ(District(slot)->GetCityCount(), 2);
        EXPECT_EQ(City(candidates[0])->Get(CityField::district), slot);
        EXPECT_TRUE(guard.Changed(slot));
        EXPECT_NE(Take(), before);
        // Choosing one city again puts the other back.
        StageDistrictCities(*db, slot, std::vector<int32_t>{candidates[1]}, former);
        EXPECT_EQ(District(slot)->GetCityCount(), 1);
        EXPECT_EQ(City(candidates[0])->Get(CityField::district), former[static_cast<std::size_t>(candidates[0])]);
        guard.Restore();
        EXPECT_EQ(Take(), before);
        EXPECT_FALSE(guard.AnyChanged());
        // Staged again, the destructor restores.
        ASSERT_TRUE(StageDistrictSlot(*db, slot, force));
        StageDistrictCities(*db, slot, two, former);
    }
    EXPECT_EQ(Take(), before);
}

// While staged the new district is one of its force's districts, as its record says, so
// whatever reads the force's list while the dialog runs (the map opened from it) sees it;
// the restore takes it out of the list again.
TEST_F(DistrictDialogTest, TheStagedDistrictStandsInItsForcesListUntilTheRestore) {
    const auto listed = [&] {
        std::vector<int32_t> ids;
        const CForce* f = db->GetForceElement().GetForce(static_cast<uint32_t>(force));
        for (int32_t i = 0; f && i < f->GetDistrictCount(); ++i) ids.push_back(f->GetDistricts()[i]->GetId());
        return ids;
    };
    const std::vector<int32_t> before = listed();
    CDistrictStagingGuard guard(*db);
    const int32_t slot = FindFreeDistrictSlot(*db);
    ASSERT_GE(slot, 0);
    ASSERT_TRUE(StageDistrictSlot(*db, slot, force));
    std::vector<int32_t> staged = before;
    staged.push_back(slot);
    EXPECT_EQ(listed(), staged);
    guard.Restore();
    EXPECT_EQ(listed(), before);
    EXPECT_FALSE(District(slot)->IsValid());
}

// The chosen cities stand in the staged district while the dialog runs; the end of the
// dialog (a close without a decision) puts everything back.
TEST_F(DistrictDialogTest, ChosenCitiesShowInTheStagedDistrictAndACloseRestores) {
    const std::vector<int> rows = TwoRows();
    ASSERT_EQ(rows.size(), 2u);
    const Picture before = Take();
    CShinsetsuCmdDialog d(*db, CShinsetsuCmdDialog::kNew);
    Open(d, CShinsetsuCmdDialog::kNew);
    ASSERT_GE(d.StagedDistrict(), 0);
    EXPECT_EQ(d.DecideNarration(), "m11009");
    lists.script.push_back({false, rows});
    const VxPoint at = Centre(d.ListButton().GetAbsoluteRect());
    ClickNow(at.x, at.y);
    Step(4);
    ASSERT_EQ(d.ChosenCities().size(), 2u);
    const CDistrict* staged = District(d.StagedDistrict());
    EXPECT_EQ(staged->GetCityCount(), 2);
    for (const int32_t c : d.ChosenCities()) EXPECT_EQ(City(c)->Get(CityField::district), d.StagedDistrict()) << c;
    EXPECT_EQ(staged->Get(DistrictField::viceroy), ChooseNewDistrictViceroy(*db, d.ChosenCities()));
    EXPECT_EQ(d.DecideNarration(), "enabled");
    // The supplies split between both sides.
    EXPECT_EQ(static_cast<int64_t>(d.RulerGold()) + d.DistrictGold(), static_cast<int64_t>(District(GetPlayerDistrictId(*db))->Get(DistrictField::gold)));
    // A slider step keeps both sides summing to the total.
    const int32_t total = d.RulerGold() + d.DistrictGold();
    const VxRect slider = d.Slider(0).GetAbsoluteRect();
    ClickNow(slider.x + 95 + 16, slider.y + 18);
    Step(4);
    EXPECT_EQ(d.RulerGold() + d.DistrictGold(), total);
    d.EndStaging();
    d.Destroy();
    EXPECT_EQ(Take(), before);
}

// A click-through: two cities and decide make one district with them, its viceroy and
// the split supplies; the viceroy announces it.
TEST_F(DistrictDialogTest, AClickThroughMakesTheDistrict) {
    const std::vector<int> rows = TwoRows();
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<int32_t> two{candidates[static_cast<std::size_t>(rows[0])], candidates[static_cast<std::size_t>(rows[1])]};
    const int32_t home = GetPlayerDistrictId(*db);
    const int64_t gold = District(home)->Get(DistrictField::gold);
    VxRect listButton{}, decide{};
    {
        CShinsetsuCmdDialog d(*db, CShinsetsuCmdDialog::kNew);
        Open(d, CShinsetsuCmdDialog::kNew);
        listButton = d.ListButton().GetAbsoluteRect();
        decide = d.ButtonRect(CVexorDialog::kDecide);
        d.EndStaging();
        d.Destroy();
    }
    const int32_t slot = FindFreeDistrictSlot(*db);
    lists.script.push_back({false, rows});
    ClickIn(100, Centre(listButton).x, Centre(listButton).y);
    ClickIn(600, Centre(decide).x, Centre(decide).y);
    EXPECT_EQ(RunShinsetsuCmdDialog(*db, nullptr, nullptr, force), 1);
    const CDistrict* made = FindDistrict(*db, slot);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetForceId(), force);
    EXPECT_EQ(made->GetCityCount(), 2);
    for (const int32_t c : two) EXPECT_EQ(City(c)->Get(CityField::district), slot);
    EXPECT_EQ(made->Get(DistrictField::viceroy), ChooseNewDistrictViceroy(*db, two));
    EXPECT_EQ(static_cast<int64_t>(made->Get(DistrictField::gold)) + District(home)->Get(DistrictField::gold), gold);
    bool announced = false;
    for (const auto& e : messages.entries) announced |= e.text.rfind("m11019", 0) == 0;
    EXPECT_TRUE(announced);
}

// Cancels of the new-district dialog (Escape, right click, the cancel button) restore
// everything.
TEST_F(DistrictDialogTest, CancelsOfTheNewDistrictChangeNothing) {
    const std::vector<int> rows = TwoRows();
    ASSERT_EQ(rows.size(), 2u);
    VxRect listButton{}, cancel{};
    {
        CShinsetsuCmdDialog d(*db, CShinsetsuCmdDialog::kNew);
        Open(d, CShinsetsuCmdDialog::kNew);
        listButton = d.ListButton().GetAbsoluteRect();
        cancel = d.ButtonRect(CVexorDialog::kCancel);
        d.EndStaging();
        d.Destroy();
    }
    const Picture before = Take();
    for (int way = 0; way < 3; ++way) {
        lists.script.push_back({false, rows});
        ClickIn(100, Centre(listButton).x, Centre(listButton).y);
        if (way == 0) KeyIn(600, platform::vk::Escape);
        else if (way == 1) ClickIn(600, Centre(listButton).x, Centre(listButton).y, 0, platform::MouseButton::Right);
        else ClickIn(600, Centre(cancel).x, Centre(cancel).y);
        EXPECT_EQ(RunShinsetsuCmdDialog(*db, nullptr, nullptr, force), 0) << way;
        EXPECT_EQ(Take(), before) << way;
    }
}

// Management: a checkbox enables decide and undoing it disables it again (11025).
TEST_F(DistrictDialogTest, ACheckboxEnablesDecideAndUndoingItDisablesIt) {
    const int32_t delegated = MakeDelegatedDistrict();
    ASSERT_GE(delegated, 0);
    const Picture before = Take();
    CShinsetsuCmdDialog d(*db, CShinsetsuCmdDialog::kManage);
    Open(d, CShinsetsuCmdDialog::kManage);
    EXPECT_EQ(d.CurrentDistrict(), delegated);
    EXPECT_EQ(d.DecideNarration(), "m11025");
    EXPECT_EQ(Take(), before) << "opening writes nothing";
    const VxPoint box = Centre(d.Checkbox(0).GetAbsoluteRect());
    ClickNow(box.x, box.y);
    Step(4);
    EXPECT_EQ(District(delegated)->Get(DistrictField::orders, 0), 0) << "written live";
    EXPECT_EQ(d.DecideNarration(), "enabled");
    ClickNow(box.x, box.y);
    Step(4);
    EXPECT_EQ(District(delegated)->Get(DistrictField::orders, 0), 1);
    EXPECT_EQ(d.DecideNarration(), "m11025");
    d.EndStaging();
    d.Destroy();
    EXPECT_EQ(Take(), before);
}

// Management: a cancel after a change asks 11026; "no" keeps the dialog open, "yes"
// restores every record.
TEST_F(DistrictDialogTest, ACancelAfterAChangeAsksAndRestores) {
    const int32_t delegated = MakeDelegatedDistrict();
    ASSERT_GE(delegated, 0);
    VxRect box{};
    {
        CShinsetsuCmdDialog d(*db, CShinsetsuCmdDialog::kManage);
        Open(d, CShinsetsuCmdDialog::kManage);
        box = d.Checkbox(3).GetAbsoluteRect();
        d.EndStaging();
        d.Destroy();
    }
    const Picture before = Take();
    messages.answers = {0, 1};
    ClickIn(100, Centre(box).x, Centre(box).y);
    KeyIn(500, platform::vk::Escape);
    KeyIn(900, platform::vk::Escape);
    EXPECT_EQ(RunShinsetsuCmdDialog2(*db, nullptr, nullptr, force), 0);
    const std::vector<std::string> q = Questions();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].rfind("m11026", 0), 0u);
    EXPECT_EQ(Take(), before);
}

// Management: deciding a change writes it and reports 11029 for that district only.
TEST_F(DistrictDialogTest, DecidingAManagementChangeReportsTheChangedDistrict) {
    const int32_t delegated = MakeDelegatedDistrict();
    ASSERT_GE(delegated, 0);
    VxRect box{}, decide{};
    {
        CShinsetsuCmdDialog d(*db, CShinsetsuCmdDialog::kManage);
        Open(d, CShinsetsuCmdDialog::kManage);
        box = d.Checkbox(1).GetAbsoluteRect();
        decide = d.ButtonRect(CVexorDialog::kDecide);
        d.EndStaging();
        d.Destroy();
    }
    ClickIn(100, Centre(box).x, Centre(box).y);
    ClickIn(500, Centre(decide).x, Centre(decide).y);
    EXPECT_EQ(RunShinsetsuCmdDialog2(*db, nullptr, nullptr, force), 1);
    EXPECT_EQ(District(delegated)->Get(DistrictField::orders, PermissionOfCheckbox(3)), 0);
    int reports = 0;
    for (const auto& e : messages.entries) reports += e.text.rfind("m11029", 0) == 0;
    EXPECT_EQ(reports, 1);
}

}  // namespace

namespace {

// Management: the conquest radios write the policy live; the named conquest takes the
// city picked in the list, and accepting the list with nothing picked falls back to any
// conquest.
TEST_F(DistrictDialogTest, TheConquestRadiosSetThePolicyAndTheTarget) {
    const int32_t delegated = MakeDelegatedDistrict();
    ASSERT_GE(delegated, 0);
    CShinsetsuCmdDialog d(*db, CShinsetsuCmdDialog::kManage);
    Open(d, CShinsetsuCmdDialog::kManage);
    std::vector<int32_t> sources;
    for (int32_t i = 0; i < District(delegated)->GetCityCount(); ++i) sources.push_back(District(delegated)->GetCity(i)->GetId());
    const std::vector<int32_t> targets = ListDistrictAttackTargets(*db, force, sources);
    const VxPoint none = Centre(d.RadioButton(CShinsetsuCmdDialog::kNoConquest).GetAbsoluteRect());
    ClickNow(none.x, none.y);
    Step(4);
    EXPECT_EQ(District(delegated)->Get(DistrictField::conquestPolicy), 2);
    EXPECT_TRUE(d.RadioButton(CShinsetsuCmdDialog::kNoConquest).HasFlag(kViewChecked));
    EXPECT_FALSE(d.RadioButton(CShinsetsuCmdDialog::kAnyConquest).HasFlag(kViewChecked));
    ASSERT_FALSE(targets.empty());
    EXPECT_TRUE(d.RadioButton(CShinsetsuCmdDialog::kNamedConquest).IsEnabled());
    {
        const VxPoint named = Centre(d.RadioButton(CShinsetsuCmdDialog::kNamedConquest).GetAbsoluteRect());
        lists.script.push_back({false, {0}});
        ClickNow(named.x, named.y);
        Step(4);
        EXPECT_EQ(District(delegated)->Get(DistrictField::conquestPolicy), 1);
        EXPECT_EQ(District(delegated)->Get(DistrictField::conquestTarget), targets[0]);
        // Accepted with nothing picked: any conquest.
        lists.script.push_back({false, {}});
        ClickNow(named.x, named.y);
        Step(4);
        EXPECT_EQ(District(delegated)->Get(DistrictField::conquestPolicy), 0);
    }
    d.EndStaging();
    d.Destroy();
}

}  // namespace

namespace {

// Management: a typed amount goes to its side and the rest to the ruler's district,
// written live; a typed value past the total is held to it.
TEST_F(DistrictDialogTest, TypedAmountsKeepBothSidesSummingToTheTotal) {
    const int32_t delegated = MakeDelegatedDistrict();
    ASSERT_GE(delegated, 0);
    const int32_t home = GetPlayerDistrictId(*db);
    const int64_t total = static_cast<int64_t>(District(home)->Get(DistrictField::gold)) + District(delegated)->Get(DistrictField::gold);
    ASSERT_GT(total, 0);
    CShinsetsuCmdDialog d(*db, CShinsetsuCmdDialog::kManage);
    Open(d, CShinsetsuCmdDialog::kManage);
    const VxPoint district = Centre(d.Input(1).GetAbsoluteRect());
    ClickIn(0, district.x, district.y);
    KeyIn(300, '0');
    KeyIn(400, platform::vk::Return);
    Step(60);
    EXPECT_EQ(d.DistrictGold(), 0);
    EXPECT_EQ(d.RulerGold(), total);
    EXPECT_EQ(District(delegated)->Get(DistrictField::gold), 0);
    EXPECT_EQ(District(home)->Get(DistrictField::gold), total);
    EXPECT_EQ(d.Slider(0).Value(), 0u);
    // One for the ruler: the district takes the rest.
    const VxPoint ruler = Centre(d.Input(0).GetAbsoluteRect());
    ClickIn(0, ruler.x, ruler.y);
    KeyIn(300, '1');
    KeyIn(400, platform::vk::Return);
    Step(60);
    EXPECT_EQ(d.RulerGold(), 1);
    EXPECT_EQ(d.DistrictGold(), total - 1);
    EXPECT_EQ(District(delegated)->Get(DistrictField::gold), total - 1);
    // An amount past the total (the keypad holds its own limits) is held to the total.
    d.SetTypedAmount(0, 99999999);
    EXPECT_EQ(d.RulerGold(), std::min<int64_t>(total, 10000000));
    d.SetTypedAmount(1, -5);
    EXPECT_EQ(d.DistrictGold(), std::max<int64_t>(0, total - 10000000));
    EXPECT_EQ(static_cast<int64_t>(d.RulerGold()) + d.DistrictGold(), total);
    d.EndStaging();
    d.Destroy();
}

}  // namespace

namespace {

// After every dialog, decided or cancelled, the modal depth, the list codes, the focus
// object and the views under the root are as before.
TEST_F(DistrictDialogTest, EveryDialogLeavesTheModalStateAsItWas) {
    const std::vector<int> rows = TwoRows();
    ASSERT_EQ(rows.size(), 2u);
    ListContextHolder& holder = GetListContextHolder();
    struct State {
        int32_t depth, codes, code, focusKind, focusId;
        std::size_t children;
        int32_t dimNest, dimTarget;  // how often the screen's dimming is held, the level it goes to
        bool operator==(const State&) const = default;
    };
    const auto take = [&] {
        std::size_t children = 0;
        for (const CView* v = root.FirstChild(); v; v = v->NextSibling()) ++children;
        const CVexorSpriteScreen* s = display_.CurrentScreen();
        return State{ModalWaitDepth(), holder.CodeCount(), holder.CurrentCode(), holder.FocusKind(), holder.FocusId(), children,
                     s ? s->Effect(0).NestCount() : -1, s ? s->Effect(0).TargetLevel() : -1};
    };
    const State before = take();
    // Each case: Escape at once, or a right click.
    for (int way = 0; way < 2; ++way) {
        const auto leave = [&] {
            if (way == 0) KeyIn(400, platform::vk::Escape);
            else ClickIn(400, 5, 5, 0, platform::MouseButton::Right);
        };
        leave();
        RunKazouCmdDialog(*db, nullptr, city, nullptr);
        EXPECT_EQ(take(), before) << "stipend " << way;
        Step(40);  // the fade back (500 ms) ends before the next dialog dims the screen
        leave();
        RunShobatsuCmdDialog(*db, nullptr, nullptr, city);
        EXPECT_EQ(take(), before) << "punishment " << way;
        Step(40);  // the fade back (500 ms) ends before the next dialog dims the screen
        lists.script.push_back({false, rows});
        leave();
        RunShinsetsuCmdDialog(*db, nullptr, nullptr, force);
        EXPECT_EQ(take(), before) << "new district " << way;
        Step(40);  // the fade back (500 ms) ends before the next dialog dims the screen
    }
    // The management dialog, over a district to manage.
    ASSERT_GE(MakeDelegatedDistrict(), 0);
    const State managed = take();
    for (int way = 0; way < 2; ++way) {
        if (way == 0) KeyIn(400, platform::vk::Escape);
        else ClickIn(400, 5, 5, 0, platform::MouseButton::Right);
        EXPECT_EQ(RunShinsetsuCmdDialog2(*db, nullptr, nullptr, force), 0) << way;
        EXPECT_EQ(take(), managed) << "management " << way;
        Step(40);  // the fade back (500 ms) ends before the next dialog dims the screen
    }
}

}  // namespace

namespace {

// The regional map's view of a list, as the list selection opens it: it records the codes
// and the rows' records it was given; a pick selects its rows and accepts, a cancel ends
// the selection without an action.
class RecordingMapView final : public IListMapView {
public:
    int32_t Run(const ListMapViewArgs& args) override {
        codes.push_back(args.code);
        records.clear();
        for (const ListItem& r : args.rows) records.push_back(r.record);
        if (cancel) return -1;
        for (std::size_t i = 0; i < args.rows.size(); ++i) args.rows[i].selected = std::find(pick.begin(), pick.end(), static_cast<int>(i)) != pick.end();
        if (args.ctx) args.ctx->pendingAction = 0;  // a pick accepts
        return pick.empty() ? static_cast<int32_t>(args.rows.size()) : pick.front();
    }
    std::vector<int32_t> codes;
    std::vector<const void*> records;
    std::vector<int> pick;
    bool cancel = false;
};

// The list selection run by the engine, the map view in the code's slot, while it lives.
class MapSelectionScope {
public:
    MapSelectionScope(int32_t code, IListMapView* view)
        : code_(code), lists_(SetListSelectionService(&engine_)), map_(RegisterCommandMapView(code, view)) {}
    ~MapSelectionScope() {
        RegisterCommandMapView(code_, map_);
        SetListSelectionService(lists_);
    }
    MapSelectionScope(const MapSelectionScope&) = delete;
    MapSelectionScope& operator=(const MapSelectionScope&) = delete;

private:
    int32_t code_;
    CListSelectionService engine_;
    IListSelectionService* lists_;
    IListMapView* map_;
};

// The map button opens the city list's selection on the regional map; the list button the
// same selection on the list window.
TEST_F(DistrictDialogTest, TheMapButtonOpensTheSelectionOnTheMapTheListButtonOnTheList) {
    CShinsetsuCmdDialog d(*db, CShinsetsuCmdDialog::kNew);
    Open(d, CShinsetsuCmdDialog::kNew);
    lists.seen.clear();
    lists.script = {{true, {}}, {true, {}}};
    ClickCentre(d.MapButton().GetAbsoluteRect());
    ClickCentre(d.ListButton().GetAbsoluteRect());
    ASSERT_EQ(lists.seen.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(lists.seen[i].code, 28) << i;
        EXPECT_EQ(lists.seen[i].selectionMode, kSeveralChoices) << i;
        EXPECT_EQ(lists.seen[i].count, static_cast<int>(candidates.size())) << i;
    }
    EXPECT_EQ(lists.seen[0].startView, 1) << "the map button";
    EXPECT_EQ(lists.seen[1].startView, 0) << "the list button";
    EXPECT_TRUE(d.ChosenCities().empty()) << "both cancelled";
    d.EndStaging();
    d.Destroy();
}

// The map button chooses on the regional map's view of the city list: its choice stages
// the cities as the list's does, and a cancel there changes nothing.
TEST_F(DistrictDialogTest, TheMapButtonChoosesTheCitiesOnTheMap) {
    const std::vector<int> rows = TwoRows();
    ASSERT_EQ(rows.size(), 2u);
    RecordingMapView view;
    MapSelectionScope scope(28, &view);
    CShinsetsuCmdDialog d(*db, CShinsetsuCmdDialog::kNew);
    Open(d, CShinsetsuCmdDialog::kNew);
    const VxPoint at = Centre(d.MapButton().GetAbsoluteRect());
    view.cancel = true;
    ClickNow(at.x, at.y);
    Step(4);
    EXPECT_TRUE(d.ChosenCities().empty());
    view.cancel = false;
    view.pick = rows;
    ClickNow(at.x, at.y);
    Step(4);
    EXPECT_EQ(view.codes, (std::vector<int32_t>{28, 28}));
    ASSERT_EQ(d.ChosenCities().size(), 2u);
    for (const int r : rows)
        EXPECT_NE(std::find(d.ChosenCities().begin(), d.ChosenCities().end(), candidates[static_cast<std::size_t>(r)]),
                  d.ChosenCities().end())
            << r;
    EXPECT_EQ(District(d.StagedDistrict())->GetCityCount(), 2);
    d.EndStaging();
    d.Destroy();
}

// Management: the district picked on the regional map's view of the district list is the
// one the dialog then shows and changes: a checkbox ticked after the pick and decided
// changes that district only; a cancel on the map keeps the district shown.
TEST_F(DistrictDialogTest, ADistrictPickedOnTheMapIsTheOneTheDialogTakes) {
    const int32_t first = MakeDelegatedDistrict();
    ASSERT_GE(first, 0);
    const int32_t second = MakeSecondDelegatedDistrict(first);
    ASSERT_GE(second, 0);
    RecordingMapView view;
    MapSelectionScope scope(35, &view);
    VxRect map{}, box{}, decide{};
    std::vector<int32_t> districts;
    {
        CShinsetsuCmdDialog d(*db, CShinsetsuCmdDialog::kManage);
        Open(d, CShinsetsuCmdDialog::kManage);
        districts = d.Candidates();
        ASSERT_EQ(districts.size(), 2u);
        EXPECT_EQ(d.CurrentDistrict(), districts[0]);
        // A cancel on the map keeps the district; a pick of the second row switches to it.
        view.cancel = true;
        ClickCentre(d.MapButton().GetAbsoluteRect());
        EXPECT_EQ(d.CurrentDistrict(), districts[0]);
        view.cancel = false;
        view.pick = {1};
        ClickCentre(d.MapButton().GetAbsoluteRect());
        EXPECT_EQ(d.CurrentDistrict(), districts[1]);
        ASSERT_EQ(view.records.size(), 2u);
        EXPECT_EQ(view.records[0], District(districts[0]));
        EXPECT_EQ(view.records[1], District(districts[1]));
        map = d.MapButton().GetAbsoluteRect();
        box = d.Checkbox(1).GetAbsoluteRect();
        decide = d.ButtonRect(CVexorDialog::kDecide);
        d.EndStaging();
        d.Destroy();
    }
    const int32_t permission = PermissionOfCheckbox(3);
    const int32_t firstBefore = District(districts[0])->Get(DistrictField::orders, permission);
    const int32_t secondBefore = District(districts[1])->Get(DistrictField::orders, permission);
    view.codes.clear();
    ClickIn(100, Centre(map).x, Centre(map).y);
    ClickIn(500, Centre(box).x, Centre(box).y);
    ClickIn(900, Centre(decide).x, Centre(decide).y);
    EXPECT_EQ(RunShinsetsuCmdDialog2(*db, nullptr, nullptr, force), 1);
    EXPECT_EQ(view.codes, std::vector<int32_t>{35});
    EXPECT_NE(District(districts[1])->Get(DistrictField::orders, permission), secondBefore) << "the district picked on the map";
    EXPECT_EQ(District(districts[0])->Get(DistrictField::orders, permission), firstBefore) << "the district shown first";
}

}  // namespace

namespace {

// A click on each dialog's help button, through the input queue, opens help on the
// dialog's own topic through the help seam; the dialog goes on and Escape then cancels it
// with the game data unchanged.
TEST_F(DistrictDialogTest, TheHelpButtonOpensTheDialogsTopic) {
    const std::vector<int> rows = TwoRows();
    ASSERT_EQ(rows.size(), 2u);
    const int32_t district = City(city)->Get(CityField::district);
    // The help button's centre of a dialog set up in its shape and opened.
    const auto centre = [&](CCityCmdDialog& d, const CommandDialogShape& shape, int32_t clientId, const std::function<void()>& init) {
        SetUpCommandDialog(d, shape, nullptr, nullptr, clientId);
        init();
        d.SetStyle(kDialogDecide | kDialogCancel);
        d.SetHelpTopic(shape.helpTopic);
        d.Open();
        EXPECT_NE(d.StandardButton(CVexorDialog::kHelp), nullptr) << shape.helpTopic;
        const VxPoint help = HelpButtonCentre(d);
        d.Destroy();
        return help;
    };
    struct Case {
        const char* name;
        int32_t topic;
        std::function<VxPoint()> probe;
        std::function<int32_t()> run;
    };
    const Case cases[] = {
        {"stipend", kKazouHelpTopic,
         [&] {
             CKazouCmdDialog d(*db);
             return centre(d, {kKazouDialogWidth, kKazouDialogHeight, kKazouScreen, kKazouHelpTopic}, kCommandDialogControlBase,
                           [&] { d.Init(district); });
         },
         [&] { return RunKazouCmdDialog(*db, nullptr, city, nullptr); }},
        {"punishment", kShobatsuHelpTopic,
         [&] {
             CShobatsuCmdDialog d(*db);
             return centre(d, {kShobatsuDialogWidth, kShobatsuDialogHeight, kShobatsuScreen, kShobatsuHelpTopic}, kShobatsuControlBase,
                           [&] { d.Init(city); });
         },
         [&] { return RunShobatsuCmdDialog(*db, nullptr, nullptr, city); }},
        {"new district", kShinsetsuNewHelp,
         [&] {
             CShinsetsuCmdDialog d(*db, CShinsetsuCmdDialog::kNew);
             return centre(d, {kShinsetsuDialogWidth, kShinsetsuDialogHeight, kShinsetsuNewScreen, kShinsetsuNewHelp},
                           kCommandDialogControlBase, [&] { d.SetUp(force); });
         },
         [&] {
             lists.script.push_back({false, rows});
             return RunShinsetsuCmdDialog(*db, nullptr, nullptr, force);
         }},
    };
    const std::vector<uint8_t> body = SaveBody();
    for (const Case& c : cases) {
        const VxPoint help = c.probe();
        Step(30);
        int32_t result = -1;
        EXPECT_EQ(HelpTopicsOfAClick(help, c.run, result), std::vector<int32_t>{c.topic}) << c.name;
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_EQ(SaveBody(), body) << c.name;
        Step(30);
    }
}

}  // namespace

namespace {

bool Overlap(const VxRect& a, const VxRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The 30 panel rows in both modes: each stands inside the dialog, none over another or
// over a checkbox; the captions are the dialog's words, the district columns' captions
// where those name them, and the mode's own (the subject, the district column, the values'
// heading). Each checkbox stands beside its caption on the caption's line.
TEST_F(DistrictDialogTest, TheThirtyRowsStandInTheirPlacesWithTheirCaptions) {
    const int32_t delegated = MakeDelegatedDistrict();
    ASSERT_GE(delegated, 0);
    // "都市" "軍団" "内政方針" "製造方針" "軍団物資" "君主軍団" "新軍団" "委任軍団" "金" "兵糧"
    const std::string city = "\x93\x73\x8E\x73", district = "\x8C\x52\x92\x63", work = "\x93\xE0\x90\xAD\x95\xFB\x90\x6A",
                      making = "\x90\xBB\x91\xA2\x95\xFB\x90\x6A", supplies = "\x8C\x52\x92\x63\x95\xA8\x8E\x91",
                      ruler = "\x8C\x4E\x8E\xE5\x8C\x52\x92\x63", fresh = "\x90\x56\x8C\x52\x92\x63",
                      delegatedWord = "\x88\xCF\x94\x43\x8C\x52\x92\x63", gold = "\x8B\xE0", food = "\x95\xBA\x97\xC6";
    // The permission captions in screen order.
    const std::vector<std::string> permissions = {"\x8C\x9A\x91\xD6", "\x93\x6F\x97\x70", "\x95\xE5\x95\xBA", "\x8F\x84\x8E\x40",
                                                  "\x8B\xE0",         "\x95\xBA\x97\xC6", "\x8F\xD5\x8E\xD4", "\x93\x8A\x90\xCE",
                                                  "\x8F\x64\x91\x95", "\x91\xE5\x8F\x82", "\x8C\xD5\x8A\x5A", "\x90\xED\x8E\xD4",
                                                  "\x98\x41\x9C\x57"};
    const auto columnCaption = [](int32_t column) { return std::string(ColumnCaption(GetDistrictColumn(column))); };
    for (const int32_t mode : {CShinsetsuCmdDialog::kNew, CShinsetsuCmdDialog::kManage}) {
        CShinsetsuCmdDialog d(*db, mode);
        Open(d, mode);
        const VxRect client = d.Client()->GetAbsoluteRect();
        std::vector<std::string> expected(CShinsetsuCmdDialog::kPanelRows);
        expected[0] = mode == CShinsetsuCmdDialog::kNew ? city : district;
        expected[1] = columnCaption(19);
        expected[2] = columnCaption(21);
        expected[3] = work;
        expected[4] = making;
        for (std::size_t i = 0; i < permissions.size(); ++i) expected[5 + i] = permissions[i];
        expected[6] = columnCaption(31);
        expected[7] = columnCaption(34);
        expected[18] = supplies;
        expected[19] = ruler;
        expected[20] = mode == CShinsetsuCmdDialog::kNew ? fresh : delegatedWord;
        expected[21] = gold;
        expected[22] = food;
        expected[23] = mode == CShinsetsuCmdDialog::kNew ? fresh : d.Panel(0).ItemText(CParamView2::kValue);
        for (std::size_t i = 0; i < kDistrictValueColumns.size(); ++i) expected[24 + i] = columnCaption(kDistrictValueColumns[i]);
        for (int32_t row = 0; row < CShinsetsuCmdDialog::kPanelRows; ++row) {
            const CParamView2& panel = d.Panel(row);
            ASSERT_TRUE(panel.HasItem(CParamView2::kFrame)) << mode << " row " << row;
            EXPECT_FALSE(expected[static_cast<std::size_t>(row)].empty()) << mode << " row " << row;
            EXPECT_EQ(panel.ItemText(CParamView2::kCaption), expected[static_cast<std::size_t>(row)]) << mode << " row " << row;
            const VxRect r = panel.GetAbsoluteRect();
            EXPECT_TRUE(r.x >= client.x && r.y >= client.y && r.x + r.w <= client.x + client.w && r.y + r.h <= client.y + client.h)
                << mode << " row " << row;
            for (int32_t other = row + 1; other < CShinsetsuCmdDialog::kPanelRows; ++other)
                EXPECT_FALSE(Overlap(r, d.Panel(other).GetAbsoluteRect())) << mode << " rows " << row << " and " << other;
            for (int32_t box = 0; box < CShinsetsuCmdDialog::kCheckboxes; ++box)
                EXPECT_FALSE(Overlap(r, d.Checkbox(box).GetAbsoluteRect())) << mode << " row " << row << " box " << box;
        }
        for (int32_t box = 0; box < CShinsetsuCmdDialog::kCheckboxes; ++box) {
            const VxRect caption = d.Panel(CShinsetsuCmdDialog::kRowFirstPermission + box).GetAbsoluteRect();
            const VxRect b = d.Checkbox(box).GetAbsoluteRect();
            EXPECT_GE(b.x, caption.x + caption.w) << box;
            EXPECT_LE(b.x, caption.x + caption.w + 8) << box;
            EXPECT_TRUE(b.y >= caption.y && b.y + b.h <= caption.y + caption.h) << box;
        }
        // The values show in the value rows only: the subject and the district's values.
        EXPECT_TRUE(d.Panel(CShinsetsuCmdDialog::kRowSubject).HasItem(CParamView2::kValue));
        EXPECT_FALSE(d.Panel(CShinsetsuCmdDialog::kRowGold).HasItem(CParamView2::kValue));
        EXPECT_TRUE(d.Panel(CShinsetsuCmdDialog::kRowFirstValue).HasItem(CParamView2::kValue));
        d.OnCancel();
        d.Destroy();
    }
}

// The list and map buttons choose while there is something to choose; a management dialog
// over a force with no district but the ruler's has both waiting with 11024, and their
// clicks open no list.
TEST_F(DistrictDialogTest, TheChoosersWaitWithTheirReasonWhenThereIsNothingToChoose) {
    {
        CShinsetsuCmdDialog d(*db, CShinsetsuCmdDialog::kNew);
        Open(d, CShinsetsuCmdDialog::kNew);
        EXPECT_TRUE(d.ListButton().IsEnabled());
        EXPECT_TRUE(d.MapButton().IsEnabled());
        d.OnCancel();
        d.Destroy();
    }
    CShinsetsuCmdDialog d(*db, CShinsetsuCmdDialog::kManage);
    Open(d, CShinsetsuCmdDialog::kManage);
    ASSERT_TRUE(d.Candidates().empty()) << "only the ruler's district";
    for (CVexorNarButton* b : {&d.ListButton(), &d.MapButton()}) {
        EXPECT_FALSE(b->IsEnabled());
        EXPECT_EQ(std::string(b->Narration(false)), "m11024");
    }
    lists.seen.clear();
    ClickCentre(d.ListButton().GetAbsoluteRect());
    EXPECT_TRUE(lists.seen.empty());
    d.OnCancel();
    d.Destroy();
}

}  // namespace

namespace {

// ---- the ordinance dialogs on both reference displays ----
// The stipend, punishment, new-district and management dialogs, each with every control
// it shows, lie inside the display.
class OrdinanceDialogsOnDisplay : public CityDialogWorld {
protected:
    explicit OrdinanceDialogsOnDisplay(int32_t w = kW, int32_t h = kH) : CityDialogWorld(w, h), width(w), height(h) {}
    void ExpectInside(const CView& v, const std::string& what) {
        ++checked;
        const VxRect r = v.GetAbsoluteRect();
        EXPECT_GE(r.x, 0) << what;
        EXPECT_GE(r.y, 0) << what;
        EXPECT_LE(r.x + r.w, width) << what;
        EXPECT_LE(r.y + r.h, height) << what;
    }
    // The dialog and every shown view under it.
    void ExpectShownInside(const CView& v, const std::string& what, int depth = 0) {
        ExpectInside(v, what + " at depth " + std::to_string(depth));
        for (const CView* c = v.FirstChild(); c; c = c->NextSibling())
            if (c->IsShown()) ExpectShownInside(*c, what, depth + 1);
    }
    // An open dialog at least its shape's width, and everything it shows, inside the display.
    void ExpectOpenDialogInside(const CView& d, int32_t shapeWidth, const std::string& what) {
        EXPECT_GE(d.GetAbsoluteRect().w, shapeWidth) << what;
        checked = 0;
        ExpectShownInside(d, what);
        EXPECT_GT(checked, 5) << "the walk reached the dialog's controls: " << what;
    }
    void ExpectEveryDialogInside() {
        ASSERT_EQ(GetDisplayManager()->Width(), width);
        ASSERT_EQ(GetDisplayManager()->Height(), height);
        const int32_t district = City(city)->Get(CityField::district);
        {
            CKazouCmdDialog d(*db);
            d.SetKinds(0, 1, 0);
            SetUpCommandDialog(d, CommandDialogShape{kKazouDialogWidth, kKazouDialogHeight, kKazouScreen, kKazouHelpTopic}, nullptr, nullptr);
            d.Init(district);
            d.SetStyle(kDialogDecide | kDialogCancel);
            d.Open();
            ExpectOpenDialogInside(d, kKazouDialogWidth, "stipend");
            d.Destroy();
        }
        {
            CShobatsuCmdDialog d(*db);
            SetUpCommandDialog(d, CommandDialogShape{kShobatsuDialogWidth, kShobatsuDialogHeight, kShobatsuScreen, kShobatsuHelpTopic},
                               nullptr, nullptr, kShobatsuControlBase);
            d.Init(city);
            d.SetKinds(7, 3, 0);
            d.SetStyle(kDialogDecide | kDialogCancel | kDialogThird);
            d.Open();
            ExpectOpenDialogInside(d, kShobatsuDialogWidth, "punishment");
            d.Destroy();
        }
        for (const int32_t mode : {CShinsetsuCmdDialog::kNew, CShinsetsuCmdDialog::kManage}) {
            CShinsetsuCmdDialog d(*db, mode);
            SetUpCommandDialog(d, CommandDialogShape{kShinsetsuDialogWidth, kShinsetsuDialogHeight,
                                                     mode == CShinsetsuCmdDialog::kNew ? kShinsetsuNewScreen : kShinsetsuManageScreen, -1},
                               nullptr, nullptr);
            d.SetUp(0);
            d.SetStyle(kDialogDecide | kDialogCancel);
            d.Open();
            ExpectOpenDialogInside(d, kShinsetsuDialogWidth, mode == CShinsetsuCmdDialog::kNew ? "new district" : "management");
            d.EndStaging();
            d.Destroy();
        }
    }
    int32_t width, height;
    int checked = 0;  // views the walk looked at
};

TEST_F(OrdinanceDialogsOnDisplay, EveryDialogLiesInsideTheSmallestDisplay) { ExpectEveryDialogInside(); }

class OrdinanceDialogsOnTheLargestDisplay : public OrdinanceDialogsOnDisplay {
protected:
    OrdinanceDialogsOnTheLargestDisplay() : OrdinanceDialogsOnDisplay(1920, 1200) {}
};

TEST_F(OrdinanceDialogsOnTheLargestDisplay, EveryDialogLiesInsideTheLargestDisplay) { ExpectEveryDialogInside(); }
// ---- end of the ordinance dialogs on both reference displays ----

}  // namespace

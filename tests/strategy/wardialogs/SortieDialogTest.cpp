// The sortie and punitive dialogs on the headless display over the sample world:
// "自動編制" and decide launch one army with the composed officers, troops, reserve and
// strategist, charging the city; the troop-type pull-down offers the rule's rows and a
// chosen row changes the unit's type; a troops entry keeps 1000 up to the limit; a
// cancel returns to the target list and changes nothing; a declined support request
// closes the dialog at once; the reserve is off for kinds 1, 3 and 4; the windowed
// war-phase choices open the dialog on the prepared order.
#include <algorithm>
#include <map>

#include "data/AdvisorProgress.h"
#include "data/GameProgress.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/RuleTables.h"
#include "frame/FrameStep.h"
#include "frame/MessagePump.h"
#include "graphics/view/ButtonSkin.h"
#include "rules/military/SortieChecks.h"
#include "rules/cities/CityQueries.h"
#include "rules/military/SortiePlanChoice.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/SortieCommand.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/commands/sortie/SortieLaunch.h"
#include "strategy/dialogs/war/SortieDialog.h"
#include "strategy/dialogs/war/WarDialogServices.h"
#include "strategy/diplomacy/AdvisorExplanations.h"
#include "strategy/screen/MainScreenBase.h"
#include "tests/strategy/citydialogs/CityDialogWorld.h"
#include "ui/widgets/Balloon.h"
#include "lists/ListReferences.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/selection/ListSelectionEngine.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "lists/selection/ListViews.h"
#include "lists/windows/ListWindowViews.h"
#include "ui/lists/ListBox.h"
#include <functional>

namespace {

constexpr int32_t kArmies = static_cast<int32_t>(CGunzeiElement::kCapacity);

class SortieDialogTest : public CityDialogWorld {
protected:
    void SetUp() override {
        CityDialogWorld::SetUp();
        // A city of the player's force in the ruler's district with a city to march on
        // and officers to send.
        const int32_t force = City(city)->GetForceId();
        for (int32_t c = 0; c < 40; ++c) {
            std::array<int32_t, 40> t{};
            std::vector<int32_t> ids(1500);
            const CCity* cc = FindCity(*db, c);
            if (!cc || cc->GetForceId() != force || ListSortieTargets(*db, c, t) == 0 ||
                ListCityOfficersForCommand(*db, c, 0, ids) < 2)
                continue;
            const CDistrict* d = FindDistrict(*db, cc->Get(CityField::district));
            if (d && d->IsRulerDistrict()) {
                city = c;
                break;
            }
        }
        City(city)->Set(CityField::troops, 30000);
        District(City(city)->Get(CityField::district)).Set(DistrictField::food, 1000000);
        std::array<int32_t, 40> t{};
        targets.assign(t.begin(), t.begin() + ListSortieTargets(*db, city, t));
        ASSERT_FALSE(targets.empty()) << "the player's city has a city to march on";
        messages.answers = {1, 1, 1, 1, 1, 1};
        // The advisor explained the command already (one test gives the guide itself): the
        // flag the guide sets is kept with the game.
        db->SetProgress(ProgressField::explained, 1, static_cast<int>(Explanation::Sortie));
    }
    CDistrict& District(int32_t id) { return *db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(id)); }
    SortieOrder AttackOrder() {
        SortieOrder o;
        InitSortiePlan(o);
        o.sourceCity = city;
        o.targetCity = targets[0];
        o.strategist = -1;
        return o;
    }
    void Open(CShutsujinCmdDialog& d, const SortieOrder& o, uint32_t style = kDialogDecide | kDialogCancel) {
        SetUpCommandDialog(d, CommandDialogShape{kSortieDialogWidth, kSortieDialogHeight, kSortieDialogScreen, kSortieDialogHelp},
                           nullptr, nullptr);
        d.SetPlan(o);
        d.SetStyle(style);
        d.Open();
    }
    static VxPoint At(CView& v) { return Centre(v.GetAbsoluteRect()); }
    // The city's officers for the command, of whom only the first may be strategist (skills
    // 18 and 19); empty when the city has none.
    std::vector<int32_t> OnlyFirstMayBeStrategist() {
        std::vector<int32_t> ids(1500);
        ids.resize(static_cast<std::size_t>(ListCityOfficersForCommand(*db, city, 0, ids)));
        for (int32_t id : ids) {
            Person(id).SetSkill(18, 0);
            Person(id).SetSkill(19, 0);
        }
        if (!ids.empty()) {
            Person(ids[0]).SetSkill(18, 1);
            Person(ids[0]).SetSkill(19, 1);
        }
        return ids;
    }
    int32_t Armies() {
        int32_t n = 0;
        for (int32_t a = 0; a < kArmies; ++a) n += db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(a))->IsFree() ? 0 : 1;
        return n;
    }
    int32_t NewArmy(const std::vector<bool>& before) {
        for (int32_t a = 0; a < kArmies; ++a)
            if (before[static_cast<std::size_t>(a)] && !db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(a))->IsFree()) return a;
        return -1;
    }
    void Open(CToubatsuCmdDialog& d, const PunitiveOrder& o) {
        SetUpCommandDialog(d, CommandDialogShape{kSortieDialogWidth, kSortieDialogHeight, kPunitiveDialogScreen, kPunitiveHelpTopic},
                           nullptr, nullptr);
        d.SetPlan(o);
        d.SetStyle(kDialogDecide | kDialogCancel);
        d.Open();
    }
    // The tribe's army 1 stands at the city with 4000 troops: the punitive order against it.
    PunitiveOrder TribeAtCity() {
        CForeignerGunzei& tribe = *db->GetForeignerGunzeiElement().GetForeignerGunzei(1);
        tribe.SetLeader(1400);
        tribe.Set(ForeignerGunzeiField::cityId, city);
        tribe.Set(ForeignerGunzeiField::amount14, 4000);
        PunitiveOrder o;
        InitPunitivePlan(o);
        o.sourceCity = city;
        o.targetCity = city;
        o.kind = kSortieIntercept;
        o.armyA = 1;
        return o;
    }
    std::vector<bool> FreeSlots() {
        std::vector<bool> out;
        for (int32_t a = 0; a < kArmies; ++a) out.push_back(db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(a))->IsFree());
        return out;
    }
    // What "自動編制" composes for the first target (the dialog probed and closed).
    struct Probe {
        SortieOrder order{};
        VxPoint autoButton{}, decide{}, cancel{};
    };
    Probe ProbeAuto() {
        CShutsujinCmdDialog d(*db);
        Open(d, AttackOrder());
        Probe p;
        p.autoButton = At(d.CommandButton(kSortieAuto));
        p.decide = Centre(d.ButtonRect(CVexorDialog::kDecide));
        p.cancel = Centre(d.ButtonRect(CVexorDialog::kCancel));
        d.AutoOrganise();
        d.GetPlan(p.order);
        d.Destroy();
        return p;
    }
    // ---- row hints ----
    // Two neighbours of the city (the first target when none is given) join the source
    // city's district: the first may send support, the second has no troops. Answers them.
    std::vector<int32_t> JoinSupportCities(int32_t around = -1) {
        if (around < 0) around = targets[0];
        std::vector<int32_t> joined;
        for (int i = 0; i < CityField::neighbours.count && joined.size() < 2; ++i) {
            const int32_t n = City(around)->Get(CityField::neighbours, i);
            std::vector<int32_t> ids(1500);
            if (n == city || !FindCity(*db, n) || ListCityOfficersForCommand(*db, n, 1, ids) < 1) continue;
            City(n)->Set(CityField::district, City(city)->Get(CityField::district));
            City(n)->Set(CityField::troops, joined.empty() ? 30000 : 0);
            joined.push_back(n);
        }
        return joined;
    }
    // The reinforcement list's hints, one per row, as the dialog's button opens it (the list
    // closed at once); empty when no list opened.
    std::vector<std::string> ReinforcementRowHints(CSortieDialogBase& d) {
        EXPECT_TRUE(d.ReinforcementButton().IsEnabled());
        const std::size_t before = lists.seen.size();
        lists.script.push_back({true, {}});
        const VxPoint at = At(d.ReinforcementButton());
        ClickNow(at.x, at.y);
        Step(2);
        if (lists.seen.size() != before + 1) return {};
        EXPECT_EQ(lists.seen.back().rowHints.size(), static_cast<std::size_t>(lists.seen.back().count));
        return lists.seen.back().rowHints;
    }
    // A refused city's hint: the force (the source city's here), plan 6 and the reason.
    std::string RefusalText(int32_t reason) {
        return "m10652 F" + std::to_string(City(city)->GetForceId()) + "@0 ?6@0 n0=" + std::to_string(reason);
    }
    // What the rows should read: the refused city's reason on its own row only.
    std::vector<std::string> RefusalOnRow(std::size_t rows, int32_t refused, int32_t reason) {
        std::vector<std::string> out(rows);
        if (refused >= 0 && static_cast<std::size_t>(refused) < rows) out[static_cast<std::size_t>(refused)] = RefusalText(reason);
        return out;
    }
    // ---- end of row hints ----
    std::vector<int32_t> targets;
};

TEST_F(SortieDialogTest, AutoOrganiseFillsTheRowsAndEnablesDecide) {
    CShutsujinCmdDialog d(*db);
    Open(d, AttackOrder());
    EXPECT_FALSE(d.StandardButton(CVexorDialog::kDecide)->IsEnabled()) << "no troops yet (5005)";
    EXPECT_FALSE(d.CommandButton(kSortieMaxTroops).IsEnabled());
    ASSERT_FALSE(d.Officers().empty());
    const VxPoint at = At(d.CommandButton(kSortieAuto));
    ClickNow(at.x, at.y);
    Step(2);
    const SortieOrderCore& o = d.Composition();
    int32_t units = 0;
    for (const SortieOrderUnit& u : o.units) {
        if (u.officer < 0) continue;
        ++units;
        EXPECT_GE(u.troops, 1000);
        EXPECT_NE(std::find(d.Officers().begin(), d.Officers().end(), u.officer), d.Officers().end());
    }
    EXPECT_GE(units, 1) << "the plan names at least one unit";
    EXPECT_TRUE(d.StandardButton(CVexorDialog::kDecide)->IsEnabled());
    EXPECT_TRUE(d.CommandButton(kSortieMaxTroops).IsEnabled());
    EXPECT_LE(d.Numbers().committed + o.reserveTroops, 30000);
    for (int32_t r = 0; r < kSortieOrderUnits; ++r) {
        if (o.units[static_cast<std::size_t>(r)].officer >= 0) {
            EXPECT_EQ(std::string(d.RowTroopsInput(r).Caption()), std::to_string(o.units[static_cast<std::size_t>(r)].troops)) << r;
        }
    }
    EXPECT_EQ(std::string(d.ReserveInput().Caption()), std::to_string(o.reserveTroops));
    d.Destroy();
}

// The type pull-down offers the allowed types with their rows; a chosen row changes
// the unit's type and keeps the troops within the equipment left.
TEST_F(SortieDialogTest, TheTroopTypePullDownChangesTheUnitsType) {
    CShutsujinCmdDialog d(*db);
    Open(d, AttackOrder());
    d.AutoOrganise();
    const SortieOrderUnit before = d.Composition().units[0];
    ASSERT_GE(before.officer, 0);
    CPullDownButton& type = d.RowTypeButton(0);
    const VxRect button = type.GetAbsoluteRect();
    // Rows are 28 apart from the list's top; the list stays inside the display.
    type.SetDisplayHeight(kH);
    // A right click closes the list: nothing changes.
    ClickIn(100, button.x + 40, button.y + 16, 0, platform::MouseButton::Right);
    d.ChooseTroopType(0);
    ASSERT_FALSE(d.LastTypeRows().empty());
    EXPECT_NE(std::find(d.LastTypeRows().begin(), d.LastTypeRows().end(), before.troopType), d.LastTypeRows().end())
        << "the unit's own type is offered";
    EXPECT_EQ(d.Composition().units[0].troopType, before.troopType);
    const std::size_t rows = d.LastTypeRows().size();
    const VxRect list = type.ListRect(static_cast<int>(rows));
    EXPECT_GE(button.y + list.y, 0) << "the list's top stays on the display";
    EXPECT_LE(button.y + list.y + list.h, kH) << "the list's bottom stays on the display";
    // Choose the last row.
    const int32_t last = static_cast<int32_t>(rows) - 1;
    const int32_t rowY = button.y + list.y + 1 + last * 28 + 14;
    ClickIn(100, button.x + 40, rowY);
    d.ChooseTroopType(0);
    EXPECT_EQ(d.Composition().units[0].troopType, d.LastTypeRows()[static_cast<std::size_t>(last)]);
    EXPECT_GE(d.Composition().units[0].troops, 1000);
    d.Destroy();
}

// The troops entry: typed digits and Return set the row; the keypad is given the row's
// limits, 1000 up to the smaller of the troops available and the officer's limit.
TEST_F(SortieDialogTest, ATroopsEntryIsClampedToTheRowsLimits) {
    CShutsujinCmdDialog d(*db);
    Open(d, AttackOrder());
    d.AutoOrganise();
    ASSERT_GE(d.Composition().units[0].officer, 0);
    EXPECT_EQ(d.RowTroopsInput(0).Minimum(), 1000u);
    EXPECT_EQ(static_cast<int64_t>(d.RowTroopsInput(0).Maximum()), SortieRowTroopsMaximum(*db, d.Composition(), 0));
    const VxPoint field = At(d.RowTroopsInput(0));
    for (const std::vector<uint32_t>& keys : {std::vector<uint32_t>{'2', '5', '0', '0'}, std::vector<uint32_t>{'1', '5', '0', '0'}}) {
        ClickIn(50, field.x, field.y);
        uint32_t t = 200;
        for (uint32_t k : keys) KeyIn(t += 30, k);
        KeyIn(t + 50, platform::vk::Return);
        Step(static_cast<int>((t + 200) / 16));
        const int32_t want = keys[0] == '2' ? 2500 : 1500;
        EXPECT_EQ(d.Composition().units[0].troops, want);
        EXPECT_EQ(d.RowTroopsInput(0).Value(), static_cast<uint32_t>(want));
        EXPECT_EQ(std::string(d.RowTroopsInput(0).Caption()), std::to_string(want)) << "the field shows the row";
    }
    d.Destroy();
}

// The command: the target list, "自動編制", decide: one army with the composed units
// marches on the target; the city pays the troops and the district the food.
TEST_F(SortieDialogTest, AClickThroughLaunchesTheComposedArmy) {
    const Probe p = ProbeAuto();
    int64_t troops = 0;
    std::vector<int32_t> officers;
    for (const SortieOrderUnit& u : p.order.units)
        if (u.officer >= 0) {
            troops += u.troops;
            officers.push_back(u.officer);
        }
    ASSERT_FALSE(officers.empty());
    const int32_t cityTroops = City(city)->Get(CityField::troops);
    const int32_t food = District(City(city)->Get(CityField::district)).Get(DistrictField::food);
    lists.script.push_back({false, {0}});
    ClickIn(100, p.autoButton.x, p.autoButton.y);
    ClickIn(400, p.decide.x, p.decide.y);
    const std::vector<bool> free = FreeSlots();
    RunShutsujinCmdDialog(*db, nullptr, city, nullptr);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].topScreenCode, kSortieTargetListCode);
    const int32_t army = NewArmy(free);
    ASSERT_GE(army, 0) << "an army was launched";
    const CGunzei& g = *db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(army));
    EXPECT_EQ(g.Get(GunzeiField::targetCityId), targets[0]);
    EXPECT_EQ(g.Get(GunzeiField::cityId), city);
    EXPECT_EQ(g.CountUnits(), static_cast<int32_t>(officers.size()));
    EXPECT_EQ(City(city)->Get(CityField::troops), cityTroops - troops - p.order.reserveTroops);
    EXPECT_LT(District(City(city)->Get(CityField::district)).Get(DistrictField::food), food);
    EXPECT_EQ(Armies(), 1 + static_cast<int32_t>(std::count(free.begin(), free.end(), false)));
}

// A cancel returns to the target list; closing the list ends the command with the game
// unchanged. Declining the support request at open closes the dialog at once.
TEST_F(SortieDialogTest, CancelReturnsToTheListAndADeclinedSupportRequestClosesAtOnce) {
    const Probe p = ProbeAuto();
    const std::vector<uint8_t> before = SaveBody();
    lists.script.push_back({false, {0}});
    lists.script.push_back({true, {}});
    ClickIn(100, p.autoButton.x, p.autoButton.y);
    ClickIn(400, p.cancel.x, p.cancel.y);
    RunShutsujinCmdDialog(*db, nullptr, city, nullptr);
    EXPECT_EQ(lists.seen.size(), 2u) << "the cancel showed the target list again";
    EXPECT_TRUE(SaveBody() == before);

    // The force has a support request on the target: "no" closes the dialog unopened.
    CForce& force = *db->GetForceElement().GetForce(static_cast<uint32_t>(City(city)->GetForceId()));
    int32_t other = -1;
    for (int32_t f = 0; f < 40 && other < 0; ++f)
        if (f != force.GetId() && FindForce(*db, f)) other = f;
    ASSERT_GE(other, 0);
    force.SetState(ForceStateField::requestForce, other);
    force.SetState(ForceStateField::requestTargetCity, targets[0]);
    const std::vector<uint8_t> asked = SaveBody();
    messages.answers = {0};
    lists.seen.clear();
    lists.script.push_back({false, {0}});
    lists.script.push_back({true, {}});
    RunShutsujinCmdDialog(*db, nullptr, city, nullptr);
    EXPECT_EQ(lists.seen.size(), 2u);
    const std::vector<std::string> q = Questions();
    ASSERT_FALSE(q.empty());
    EXPECT_NE(q.back().find("m10650"), std::string::npos) << q.back();
    EXPECT_TRUE(SaveBody() == asked);
}

// An officer of the list suggests a secret plan (10684) as the dialog opens, once per
// command: a cancel back to the target list and the dialog on the next target do not bring it
// again, and nothing in the game changes; the next command may bring it again.
TEST_F(SortieDialogTest, AnOfficerSuggestsAPlanOncePerCommand) {
    SetAdjustParamValue(988, 100);
    ASSERT_NE(FindForce(*db, City(targets[0])->GetForceId()), nullptr) << "the target is held";
    std::vector<int32_t> listed;
    {
        CShutsujinCmdDialog probe(*db);
        SortieOrder o = AttackOrder();
        o.planSuggested = 1;
        Open(probe, o);
        listed = probe.Officers();
        probe.Destroy();
    }
    const int32_t ruler = FindForce(*db, City(city)->GetForceId())->Get(ForceField::ruler);
    int32_t plan = -1;
    for (int32_t p = 0; p < 60 && plan < 0; ++p) {
        const CHisaku* h = db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(p));
        if (h && h->IsValid()) plan = p;
    }
    ASSERT_GE(plan, 0);
    for (const int32_t id : listed) {
        for (int i = 0; i < PersonField::hisaku.count; ++i) Person(id).Set(PersonField::hisaku, -1, i);
        Person(id).SetSkill(18, 0);
    }
    const auto speaker = std::find_if(listed.begin(), listed.end(), [&](int32_t id) { return id != ruler; });
    ASSERT_NE(speaker, listed.end());
    Person(*speaker).Set(PersonField::hisaku, plan, 0);
    Person(*speaker).SetSkill(18, 1);
    const Probe p = ProbeAuto();
    const auto suggestions = [&] {
        std::vector<int32_t> out;
        for (const auto& e : messages.entries)
            if (e.kind == CRecordingMessageService::Kind::Speaker && e.text.find("m10684") != std::string::npos)
                out.push_back(e.officer ? e.officer->GetId() : -1);
        return out;
    };
    messages.entries.clear();
    const std::vector<uint8_t> before = SaveBody();
    // Two passes of the target list, each dialog cancelled, then the list closed.
    lists.script.push_back({false, {0}});
    lists.script.push_back({false, {0}});
    lists.script.push_back({true, {}});
    ClickIn(100, p.cancel.x, p.cancel.y);
    ClickIn(400, p.cancel.x, p.cancel.y);
    RunShutsujinCmdDialog(*db, nullptr, city, nullptr);
    EXPECT_EQ(lists.seen.size(), 3u) << "both cancels showed the target list again";
    EXPECT_EQ(suggestions(), std::vector<int32_t>{*speaker}) << "once for the command";
    EXPECT_TRUE(SaveBody() == before);
    // The next command.
    messages.entries.clear();
    lists.seen.clear();
    lists.script.push_back({false, {0}});
    lists.script.push_back({true, {}});
    ClickIn(100, p.cancel.x, p.cancel.y);
    RunShutsujinCmdDialog(*db, nullptr, city, nullptr);
    EXPECT_EQ(suggestions(), std::vector<int32_t>{*speaker});
    // Without the chance, never.
    SetAdjustParamValue(988, 0);
    messages.entries.clear();
    lists.script.push_back({false, {0}});
    lists.script.push_back({true, {}});
    ClickIn(100, p.cancel.x, p.cancel.y);
    RunShutsujinCmdDialog(*db, nullptr, city, nullptr);
    EXPECT_TRUE(suggestions().empty());
}

// The first sortie dialog of a game lets the player's advisor explain the command (11552 to
// 11556, the advisor beside them), with the rows hidden meanwhile and shown again after; the
// next command's dialog does not, and a cancel changes nothing in the game.
TEST_F(SortieDialogTest, TheAdvisorExplainsTheCommandInTheFirstDialogOfAGame) {
    SetAdjustParamValue(988, 0);
    db->SetProgress(ProgressField::explained, 0, static_cast<int>(Explanation::Sortie));
    const Probe p = ProbeAuto();
    const auto guideLines = [&] {
        std::vector<int32_t> out;
        for (const auto& e : messages.entries)
            if (e.kind == CRecordingMessageService::Kind::Rule)
                for (int32_t m = 11552; m <= 11556; ++m)
                    if (e.text.find("m" + std::to_string(m)) != std::string::npos) out.push_back(m);
        return out;
    };
    messages.entries.clear();
    for (const int pass : {0, 1}) {
        SCOPED_TRACE(pass == 0 ? "the first dialog" : "the next command");
        CShutsujinCmdDialog d(*db);
        Open(d, AttackOrder());
        // While the dialog waits for the player, every frame sees the rows.
        struct Watch {
            CShutsujinCmdDialog* dialog;
            int frames = 0, rowsShown = 0;
        } watch{&d};
        SetFrameSlot(FrameSlot::OnlinePoll, [](void* user, uint32_t) {
            auto* w = static_cast<Watch*>(user);
            ++w->frames;
            // The rows of the units a sortie may send, and none beyond them.
            bool all = true;
            for (int32_t r = 0; r < kSortieOrderUnits; ++r)
                all = all && w->dialog->RowOfficerButton(r).IsShown() == (r < w->dialog->MaxUnits());
            w->rowsShown += all ? 1 : 0;
        }, &watch);
        ClickIn(100, p.cancel.x, p.cancel.y);
        const std::vector<uint8_t> before = SaveBody();
        EXPECT_EQ(d.DoModal(nullptr), 0);
        SetFrameSlot(FrameSlot::OnlinePoll, nullptr, nullptr);
        EXPECT_EQ(guideLines(), pass == 0 ? (std::vector<int32_t>{11552, 11553, 11554, 11555, 11556}) : std::vector<int32_t>{});
        EXPECT_GT(watch.frames, 0);
        EXPECT_EQ(watch.rowsShown, watch.frames) << "the rows show again after the guide";
        EXPECT_TRUE(IsExplained(*db, Explanation::Sortie));
        if (pass == 1) {
            EXPECT_TRUE(SaveBody() == before) << "a cancel changes nothing";
        }
        d.Destroy();
        messages.entries.clear();
    }
    EXPECT_TRUE(IsExplained(*db, Explanation::Sortie));
}

// The armies the order names show their officers in a read-only officer list: the army
// reinforced for kinds 1 and 4, the one intercepted (with army C) for kind 2, for kind 3 the
// one fought (with army C) and the one supported. No button for kind 0; a button without
// officers is off; the list chooses nothing and changes nothing.
TEST_F(SortieDialogTest, TheArmiesOfTheOrderShowTheirOfficersReadOnly) {
    // Two armies in the field with three and two unit officers.
    std::vector<int32_t> people;
    for (int32_t id = 0; id < 1500 && people.size() < 5; ++id)
        if (const CPerson* q = FindPerson(*db, id); q && q->GetForceId() >= 0) people.push_back(id);
    ASSERT_EQ(people.size(), 5u);
    std::vector<int32_t> armies;
    for (int32_t a = 0; a < kArmies && armies.size() < 2; ++a)
        if (db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(a))->IsFree()) armies.push_back(a);
    ASSERT_EQ(armies.size(), 2u);
    const auto fill = [&](int32_t army, std::vector<int32_t> units) {
        CGunzei& g = *db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(army));
        g.Set(GunzeiField::leaderId, units.front());
        for (int slot = 0; slot < kArmyUnitSlots; ++slot)
            g.Set(GunzeiField::unitIds, slot < static_cast<int>(units.size()) ? units[static_cast<std::size_t>(slot)] : -1, slot);
    };
    fill(armies[0], {people[0], people[1], people[2]});
    fill(armies[1], {people[3], people[4]});
    struct Case {
        int32_t kind, armyA, armyB, armyC;
        std::array<bool, 2> shown;
        std::array<int, 2> officers;  // listed per button; 0: the button is off
    };
    const Case cases[] = {
        {kSortieAttack, armies[0], -1, -1, {false, false}, {0, 0}},
        {kSortieReinforce, armies[0], -1, -1, {true, false}, {3, 0}},
        {kSortieReinforceAlt, armies[1], -1, -1, {true, false}, {2, 0}},
        {kSortieIntercept, armies[0], -1, armies[1], {true, false}, {5, 0}},
        {kSortieSupport, armies[1], armies[0], -1, {true, true}, {2, 3}},
        {kSortieReinforce, -1, -1, -1, {true, false}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", armies " << c.armyA << " " << c.armyB << " " << c.armyC);
        SortieOrder o = AttackOrder();
        o.kind = c.kind;
        o.armyA = c.armyA;
        o.armyB = c.armyB;
        o.armyC = c.armyC;
        CShutsujinCmdDialog d(*db);
        Open(d, o);
        Step(2);
        const std::vector<uint8_t> before = SaveBody();
        for (int32_t b = 0; b < 2; ++b) {
            CVexorMarkerNarButton& button = d.ArmyButton(b);
            EXPECT_EQ(button.IsShown(), c.shown[static_cast<std::size_t>(b)]) << "button " << b;
            if (!c.shown[static_cast<std::size_t>(b)]) continue;
            const int want = c.officers[static_cast<std::size_t>(b)];
            EXPECT_EQ(button.IsEnabled(), want > 0) << "button " << b;
            lists.seen.clear();
            lists.script.push_back({false, {0}});  // a click on a row
            const VxPoint at = At(button);
            ClickNow(at.x, at.y);
            Step(2);
            if (want == 0) {
                EXPECT_TRUE(lists.seen.empty()) << "an army without officers lists nothing";
                lists.script.clear();
                continue;
            }
            ASSERT_EQ(lists.seen.size(), 1u) << "button " << b;
            EXPECT_EQ(lists.seen[0].code, kSortieOfficerListCode);
            EXPECT_EQ(lists.seen[0].displayKind, kDisplayViewOnly);
            EXPECT_EQ(lists.seen[0].count, want);
            EXPECT_EQ(static_cast<int>(d.ArmyOfficers(b).size()), want);
        }
        SortieOrder after;
        d.GetPlan(after);
        for (int32_t r = 0; r < kSortieOrderUnits; ++r) EXPECT_EQ(after.units[static_cast<std::size_t>(r)].officer, -1);
        EXPECT_EQ(after.strategist, -1);
        EXPECT_TRUE(SaveBody() == before) << "the lists change nothing";
        d.Destroy();
    }
}

// Hovering a row's officer shows him in the officer balloon (kind 2), hovering the strategist
// shows the strategist (kind 25); an empty row shows nothing, and leaving hides the balloon.
TEST_F(SortieDialogTest, HoveringAnOfficerShowsHimInTheBalloon) {
    BalloonHolder holder;
    ASSERT_TRUE(CreateBalloonInfo(holder, nullptr));
    InstallBalloonHooks(&holder);
    // Every officer of the city may be strategist.
    std::vector<int32_t> ids(1500);
    ids.resize(static_cast<std::size_t>(ListCityOfficersForCommand(*db, city, 0, ids)));
    for (int32_t id : ids) {
        Person(id).SetSkill(18, 1);
        Person(id).SetSkill(19, 1);
    }
    CShutsujinCmdDialog d(*db);
    Open(d, AttackOrder());
    d.AutoOrganise();
    SortieOrder o;
    d.GetPlan(o);
    ASSERT_GE(o.units[0].officer, 0);
    Step(2);
    CBalloonInfo& balloon = *holder.balloon;
    const VxPoint row0 = At(d.RowOfficerButton(0));
    MoveIn(0, row0.x, row0.y);
    Step(2);
    ASSERT_TRUE(balloon.IsVisible());
    EXPECT_EQ(balloon.Kind(), 2);
    EXPECT_EQ(balloon.Subject(0), FindPerson(*db, o.units[0].officer));
    MoveIn(0, 5, 5);
    Step(2);
    EXPECT_FALSE(balloon.IsVisible()) << "leaving the row hides it";
    // An empty row: nothing to show.
    const VxPoint clear0 = At(d.RowClearButton(0));
    ClickNow(clear0.x, clear0.y);
    Step(2);
    MoveIn(0, 5, 5);
    Step(1);
    MoveIn(0, row0.x, row0.y);
    Step(2);
    EXPECT_FALSE(balloon.IsVisible()) << "an empty row";
    // The strategist, once chosen.
    lists.script.push_back({false, {0}});
    d.ChooseStrategist();
    ASSERT_GE(d.Strategist(), 0);
    MoveIn(0, 5, 5);
    Step(1);
    const VxPoint strategist = At(d.StrategistButton());
    MoveIn(0, strategist.x, strategist.y);
    Step(2);
    ASSERT_TRUE(balloon.IsVisible());
    EXPECT_EQ(balloon.Kind(), 25);
    EXPECT_EQ(balloon.Subject(0), FindPerson(*db, d.Strategist()));
    d.Destroy();
    EXPECT_FALSE(balloon.IsVisible()) << "the dialog's end hides it";
    InstallBalloonHooks(nullptr);
    DestroyBalloonInfo(holder);
}

// Each "no" to a confirmation keeps the dialog: here the low-food question (10667).
TEST_F(SortieDialogTest, ANoToAConfirmationKeepsTheDialog) {
    SetAdjustParamValue(443, 100000000);
    CShutsujinCmdDialog d(*db);
    Open(d, AttackOrder());
    d.AutoOrganise();
    const std::vector<uint8_t> before = SaveBody();
    messages.answers = {0};
    const VxPoint decide = Centre(d.ButtonRect(CVexorDialog::kDecide));
    ClickNow(decide.x, decide.y);
    Step(2);
    EXPECT_EQ(d.Result(), 0) << "a no leaves the dialog open";
    const std::vector<std::string> q = Questions();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_NE(q[0].find("m10667"), std::string::npos) << q[0];
    messages.answers = {1, 1, 1, 1, 1};
    ClickNow(decide.x, decide.y);
    Step(2);
    EXPECT_EQ(d.Result(), 1);
    EXPECT_TRUE(SaveBody() == before) << "the dialog itself changes nothing";
    d.Destroy();
}

// A war phase's sortie dialog wears the cancel its form asks for: a cancel that asks for
// confirmation first is the warning cancel (kind 3), a plain one the plain cancel. Read
// through the help button while the dialog runs, then the cancel ends it without an order.
TEST_F(SortieDialogTest, AWarSortieDialogsCancelThatAsksFirstIsTheWarningCancel) {
    const struct {
        SortieDialogCancel cancel;
        int32_t kind;
    } cases[] = {{SortieDialogCancel::Plain, 0}, {SortieDialogCancel::Confirming, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        SortieOrder order = AttackOrder();
        order.kind = kSortieReinforce;
        CShutsujinCmdDialog probe(*db);
        SetUpCommandDialog(probe, CommandDialogShape{kSortieDialogWidth, kSortieDialogHeight, kSortieDialogScreenWar, kSortieDialogHelp},
                           nullptr, nullptr);
        probe.SetPlan(order);
        probe.SetStyle(kDialogDecide | kDialogCancel);
        probe.SetHelpTopic(kSortieDialogHelp);
        probe.Open();
        const VxPoint help = HelpButtonCentre(probe);
        ASSERT_NE(help.x, 0) << "the dialog has its help button";
        const VxPoint cancel = Centre(probe.ButtonRect(CVexorDialog::kCancel));
        probe.Destroy();
        static int32_t cancelPicture;
        cancelPicture = -1;
        SetOpenHelpFunction([](zngl::IMemoryAllocator*, int32_t, CView* owner, int32_t) {
            for (CView* v = owner; v; v = v->Parent())
                if (auto* d = dynamic_cast<CShutsujinCmdDialog*>(v); d && d->StandardButton(CVexorDialog::kCancel))
                    cancelPicture = d->StandardButton(CVexorDialog::kCancel)->StateImageId(0);
        });
        ClickIn(400, help.x, help.y);
        ClickIn(900, cancel.x, cancel.y);
        SortieDialogForm form;
        form.cancel = c.cancel;
        const std::vector<uint8_t> before = SaveBody();
        EXPECT_EQ(RunSortieDialogOnOrder(*db, order, form), 0) << "cancelled";
        SetOpenHelpFunction(nullptr);
        EXPECT_EQ(cancelPicture, GetButtonSkinImages(CancelSkin(c.kind))[0]);
        EXPECT_TRUE(SaveBody() == before) << "a cancelled dialog sends nothing";
    }
    EXPECT_NE(GetButtonSkinImages(CancelSkin(0))[0], GetButtonSkinImages(CancelSkin(3))[0]) << "the two cancels differ";
}

// The strategist and the reinforcement city belong to kinds 0 and 2 only: the other kinds'
// dialogs show neither their buttons nor their clear buttons once open.
TEST_F(SortieDialogTest, OnlyKindsZeroAndTwoShowTheStrategistAndTheReinforcementCity) {
    for (int32_t kind : {kSortieAttack, kSortieReinforce, kSortieIntercept, kSortieSupport, kSortieReinforceAlt}) {
        SCOPED_TRACE(kind);
        SortieOrder o = AttackOrder();
        o.kind = kind;
        CShutsujinCmdDialog d(*db);
        Open(d, o);
        Step(2);
        const bool on = kind == kSortieAttack || kind == kSortieIntercept;
        EXPECT_EQ(d.StrategistButton().IsShown(), on);
        EXPECT_EQ(d.StrategistClearButton().IsShown(), on);
        EXPECT_EQ(d.ReinforcementButton().IsShown(), on);
        EXPECT_EQ(d.ReinforcementClearButton().IsShown(), on);
        EXPECT_TRUE(d.CommandButton(kSortieAuto).IsShown());
        d.Destroy();
    }
}

TEST_F(SortieDialogTest, TheReserveIsOffForKindsOneThreeAndFour) {
    for (int32_t kind : {kSortieAttack, kSortieReinforce, kSortieIntercept, kSortieSupport, kSortieReinforceAlt}) {
        SortieOrder o = AttackOrder();
        o.kind = kind;
        CShutsujinCmdDialog d(*db);
        Open(d, o);
        const bool on = kind == kSortieAttack || kind == kSortieIntercept;
        EXPECT_EQ(d.ReserveInput().IsEnabled(), on) << kind;
        if (!on) {
            EXPECT_STREQ(d.ReserveInput().Narration(false), RuleRequestText(*db, RuleRequest(kMsgSortieReserveNone)).c_str());
        }
        d.Destroy();
    }
}

// An officer chosen as strategist leaves his row; one put into a row stops being strategist.
TEST_F(SortieDialogTest, StrategistAndRowsExcludeEachOther) {
    // The city's first officer may be strategist (skills 18 and 19), and only he.
    const std::vector<int32_t> ids = OnlyFirstMayBeStrategist();
    ASSERT_GE(ids.size(), 2u);
    const int32_t who = ids[0];
    CShutsujinCmdDialog d(*db);
    Open(d, AttackOrder());
    std::vector<int32_t> strategists;
    for (int32_t id : d.Officers())
        if (CanServeAsStrategist(*db, id, 0, 0)) strategists.push_back(id);
    ASSERT_EQ(strategists, std::vector<int32_t>{who});
    // Row 0 takes him through the officer list.
    std::vector<int32_t> rowList = d.Officers();
    const int rowIndex = static_cast<int>(std::find(rowList.begin(), rowList.end(), who) - rowList.begin());
    lists.script.push_back({false, {rowIndex}});
    const VxPoint row = At(d.RowOfficerButton(0));
    ClickNow(row.x, row.y);
    Step(2);
    ASSERT_EQ(d.Composition().units[0].officer, who);
    // The strategist list: he is chosen and leaves the row.
    lists.script.push_back({false, {0}});
    const VxPoint s = At(d.StrategistButton());
    ClickNow(s.x, s.y);
    Step(2);
    EXPECT_EQ(d.Strategist(), who);
    EXPECT_EQ(d.Composition().units[0].officer, -1);
    // Back into the row: no longer strategist.
    lists.script.push_back({false, {rowIndex}});
    ClickNow(row.x, row.y);
    Step(2);
    ASSERT_EQ(d.Composition().units[0].officer, who) << "the row's list holds the free officers in the same order";
    EXPECT_EQ(d.Strategist(), -1);
    d.Destroy();
}

// The officer lists open on the sortie's own columns and, while open, mark the officers
// the rows hold ("出陣") and the strategist ("参軍"); the words go when the list closes.
TEST_F(SortieDialogTest, TheOfficerListsMarkTheRowsAndTheStrategist) {
    const std::vector<int32_t> ids = OnlyFirstMayBeStrategist();
    ASSERT_GE(ids.size(), 3u);
    const int32_t who = ids[0];
    // Notes, for each officer of a sortie officer list, his two mark cells while it is open.
    class MarkCells final : public IListSelectionService {
    public:
        explicit MarkCells(IListSelectionService& inner) : inner_(inner) {}
        int Run(const ListSelectionRequest& request) override {
            if (request.code == kSortieOfficerListCode) {
                pages.push_back(request.pageTable);
                for (const ListItem& row : request.items) {
                    const auto* p = static_cast<const CPerson*>(row.record);
                    inSortie[p->GetId()] = ColumnText(GetOfficerColumn(170), p);
                    staff[p->GetId()] = ColumnText(GetOfficerColumn(171), p);
                }
            }
            return inner_.Run(request);
        }
        std::vector<ListPageTable> pages;
        std::map<int32_t, std::string> inSortie, staff;

    private:
        IListSelectionService& inner_;
    } cells(lists);
    SetListSelectionService(&cells);
    CShutsujinCmdDialog d(*db);
    Open(d, AttackOrder());
    // The rows filled, then he becomes strategist through his list (leaving any row).
    d.AutoOrganise();
    lists.script.push_back({false, {0}});
    const VxPoint s = At(d.StrategistButton());
    ClickNow(s.x, s.y);
    Step(2);
    ASSERT_EQ(d.Strategist(), who);
    int32_t r = 0;
    while (r < kSortieOrderUnits && d.Composition().units[static_cast<std::size_t>(r)].officer < 0) ++r;
    ASSERT_LT(r, kSortieOrderUnits) << "a row holds an officer";
    const int32_t rowOfficer = d.Composition().units[static_cast<std::size_t>(r)].officer;
    cells.pages.clear();
    cells.inSortie.clear();
    cells.staff.clear();
    lists.script.push_back({true, {}});  // looked at and closed
    const VxPoint row = At(d.RowOfficerButton(r));
    ClickNow(row.x, row.y);
    Step(2);
    ASSERT_EQ(cells.pages.size(), 1u);
    EXPECT_EQ(cells.pages[0].data(), OfficerCommandViews(kSortieOfficerPage).data()) << "the sortie's own columns";
    ASSERT_TRUE(cells.inSortie.count(rowOfficer));
    EXPECT_NE(cells.inSortie[rowOfficer], "") << "the row's own officer is marked as going";
    ASSERT_TRUE(cells.staff.count(who));
    EXPECT_NE(cells.staff[who], "") << "the strategist is marked";
    for (const auto& [id, text] : cells.inSortie) {
        if (id != rowOfficer) {
            EXPECT_EQ(text, "") << "officer " << id << " stands in no row";
        }
    }
    EXPECT_FALSE(GetListReferences().listSortieMembers[0].present) << "the words went with the list";
    d.Destroy();
    SetListSelectionService(&lists);
}

// The punitive expedition against the tribe's army at the city: once, launched as an
// interception army.
TEST_F(SortieDialogTest, APunitiveExpeditionLaunchesAnInterceptionArmy) {
    const PunitiveOrder o = TribeAtCity();
    CToubatsuCmdDialog probe(*db);
    Open(probe, o);
    probe.AutoOrganise();
    for (const SortieOrderUnit& u : probe.Composition().units)
        if (u.officer >= 0) {
            EXPECT_GE(u.troops, 1000) << "every unit keeps 1000 after the plan";
        }
    EXPECT_GE(probe.Composition().units[0].officer, 0);
    const VxPoint autoAt = At(probe.CommandButton(kSortieAuto));
    const VxPoint decide = Centre(probe.ButtonRect(CVexorDialog::kDecide));
    const VxPoint cancel = Centre(probe.ButtonRect(CVexorDialog::kCancel));
    probe.Destroy();
    // A cancel ends the command: no list, nothing launched.
    const std::vector<uint8_t> before = SaveBody();
    ClickIn(100, cancel.x, cancel.y);
    RunToubatsuCmdDialog(*db, nullptr, city, nullptr);
    EXPECT_TRUE(SaveBody() == before);
    EXPECT_TRUE(lists.seen.empty()) << "no target list";
    ClickIn(100, autoAt.x, autoAt.y);
    ClickIn(400, decide.x, decide.y);
    const std::vector<bool> free = FreeSlots();
    RunToubatsuCmdDialog(*db, nullptr, city, nullptr);
    const int32_t army = NewArmy(free);
    ASSERT_GE(army, 0);
    EXPECT_EQ(db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(army))->Get(GunzeiField::routeStepA), 1)
        << "an interception army";
    CommandReason reason;
    EXPECT_EQ(CheckToubatsuCommand(*db, city, &reason), 0) << "a second expedition is refused (11370)";
}

// The war phase's interception through the windowed choices: the army of the city
// across the border marches on the player's city; the dialog opens on the prepared
// order without a cancel, "自動編制" and decide send the player's army against it.
TEST_F(SortieDialogTest, AnInterceptionThroughTheWindowedChoicesSendsThePlayersArmy) {
    // The enemy's army out of the first target city against ours.
    std::vector<int32_t> theirs(1500);
    theirs.resize(static_cast<std::size_t>(ListCityOfficersForCommand(*db, targets[0], 0, theirs)));
    ASSERT_FALSE(theirs.empty()) << "officers across the border";
    City(targets[0])->Set(CityField::troops, 20000);
    SortieOrder attack;
    InitSortiePlan(attack);
    attack.sourceCity = targets[0];
    attack.targetCity = city;
    attack.announce = 0;
    attack.units[0] = {theirs[0], Person(theirs[0]).Get(PersonField::troopType), 3000, 0};
    const int32_t enemy = LaunchSortie(*db, attack, nullptr);
    ASSERT_GE(enemy, 0);
    CWindowedWarSortieChoices windowed;
    IWarSortieChoices* old = SetWarSortieChoices(&windowed);
    // Where the dialog's buttons stand, from a probe on the same order.
    SortieOrder probeOrder = AttackOrder();
    probeOrder.kind = kSortieIntercept;
    probeOrder.targetCity = -1;
    probeOrder.armyA = enemy;
    CShutsujinCmdDialog probe(*db);
    Open(probe, probeOrder, kDialogDecide);
    const VxPoint autoAt = At(probe.CommandButton(kSortieAuto));
    const VxPoint decide = Centre(probe.ButtonRect(CVexorDialog::kDecide));
    EXPECT_EQ(probe.StandardButton(CVexorDialog::kCancel), nullptr) << "no cancel on an interception";
    probe.Destroy();
    ClickIn(100, autoAt.x, autoAt.y);
    ClickIn(400, decide.x, decide.y);
    const std::vector<bool> free = FreeSlots();
    int32_t out = -5;
    EXPECT_EQ(RunInterceptionSortie(*db, enemy, {}, city, &out), kWarSortieLaunched);
    SetWarSortieChoices(old);
    ASSERT_GE(out, 0);
    EXPECT_EQ(NewArmy(free), out);
    const CGunzei& mine = *db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(out));
    EXPECT_EQ(mine.GetForceId(), City(city)->GetForceId());
    EXPECT_EQ(mine.Get(GunzeiField::cityId), city);
}

// An officer at work in a facility shows the facility's mark beside his name in the row
// (sending him ends that work); a free officer shows none.
TEST_F(SortieDialogTest, ARowMarksAnOfficerAtWorkInAFacility) {
    const int32_t workshop = Facility(3, 0);
    std::vector<int32_t> ids(1500);
    ids.resize(static_cast<std::size_t>(ListCityOfficersForCommand(*db, city, 0, ids)));
    ASSERT_GE(ids.size(), 2u);
    IssueProductionOrder(*db, {workshop, ids[0], 2, 0});
    ASSERT_EQ(SortieBusyFacilityKind(*db, ids[0]), 3);
    EXPECT_EQ(SortieBusyFacilityKind(*db, ids[1]), -1);
    CShutsujinCmdDialog d(*db);
    Open(d, AttackOrder());
    // The empty row's choice in the order the list shows it.
    std::vector<int32_t> listed = d.Officers();
    SortRowChoice(*db, listed, -1);
    for (int32_t officer : {ids[0], ids[1]}) {
        const auto at = std::find(listed.begin(), listed.end(), officer);
        ASSERT_NE(at, listed.end()) << officer;
        d.ClearRow(0);
        lists.script.push_back({false, {static_cast<int>(at - listed.begin())}});
        const VxPoint row = At(d.RowOfficerButton(0));
        ClickNow(row.x, row.y);
        Step(2);
        ASSERT_EQ(d.Composition().units[0].officer, officer);
        EXPECT_EQ(d.RowBusyImage(0), officer == ids[0] ? 1483 + 3 : -1);
    }
    d.Destroy();
}

// A closing window ends the command at once: no list, no dialog, nothing launched.
TEST_F(SortieDialogTest, AClosingWindowLaunchesNothing) {
    const std::vector<uint8_t> before = SaveBody();
    for (int i = 0; i < 3; ++i) lists.script.push_back({false, {0}});
    PostQuitMessage();
    PumpMessages();
    ASSERT_TRUE(IsQuitting());
    RunShutsujinCmdDialog(*db, nullptr, city, nullptr);
    RunToubatsuCmdDialog(*db, nullptr, city, nullptr);
    ResetMessagePump();
    EXPECT_TRUE(lists.seen.empty()) << "the target list was not shown";
    EXPECT_TRUE(SaveBody() == before);
}

// Next to a force whose treaty is ending, leaving the city with under 1000 troops is
// asked about (10671); "no" keeps the dialog, "yes" goes on.
TEST_F(SortieDialogTest, ThinningACityNextToAnEndingTreatyAsksFirst) {
    auto compose = [&](CShutsujinCmdDialog& d) {
        Open(d, AttackOrder());
        d.AutoOrganise();
        const SortieNumbers n = d.Numbers();
        // The city keeps 500 beyond what the army takes.
        City(city)->Set(CityField::troops, static_cast<int32_t>(n.committed + d.Composition().reserveTroops + 500));
    };
    std::size_t k = 0;
    {
        CShutsujinCmdDialog d(*db);
        compose(d);
        messages.entries.clear();
        messages.answers = std::deque<int>(12, 1);
        d.OnDecide();
        EXPECT_EQ(d.Result(), 1);
        const std::vector<std::string> q = Questions();
        const auto at = std::find_if(q.begin(), q.end(), [](const std::string& t) { return t.find("m10671") != std::string::npos; });
        ASSERT_NE(at, q.end()) << "the sample world's neighbours have no lasting treaty with the force";
        k = static_cast<std::size_t>(at - q.begin());
        d.Destroy();
    }
    CShutsujinCmdDialog d(*db);
    compose(d);
    messages.entries.clear();
    messages.answers = std::deque<int>(k, 1);
    messages.answers.push_back(0);
    d.OnDecide();
    EXPECT_EQ(d.Result(), 0) << "no to 10671 keeps the dialog";
    ASSERT_EQ(Questions().size(), k + 1);
    d.Destroy();
}

// The reinforcement city: without a city of the force (or a requesting ally) next to
// the target that may send support, its button is off with 10646 and a click shows no
// list; the order keeps no reinforcement city.
TEST_F(SortieDialogTest, WithoutASupportCityTheReinforcementButtonIsOff) {
    CShutsujinCmdDialog d(*db);
    Open(d, AttackOrder());
    EXPECT_FALSE(d.ReinforcementButton().IsEnabled());
    EXPECT_STREQ(d.ReinforcementButton().Narration(false), RuleRequestText(*db, RuleRequest(kMsgSortieNoSupportCity)).c_str());
    EXPECT_FALSE(d.ReinforcementClearButton().IsEnabled());
    lists.script.push_back({false, {0}});
    const VxPoint at = At(d.ReinforcementButton());
    ClickNow(at.x, at.y);
    Step(2);
    EXPECT_TRUE(lists.seen.empty());
    EXPECT_EQ(d.Composition().reinforcementCity, -1);
    d.Destroy();
}

// The windowed program's install: rows 23-25 get their runners and the war phases the
// windowed choices; removing puts back what was there.
TEST(WarDialogServices, InstallSetsTheRunnersAndTheWindowedChoices) {
    IWarSortieChoices* before = &GetWarSortieChoices();
    InstallWarDialogs();
    for (int32_t row : {23, 24, 25}) EXPECT_NE(GetCommandRunner(row), nullptr) << row;
    EXPECT_NE(dynamic_cast<CWindowedWarSortieChoices*>(&GetWarSortieChoices()), nullptr);
    InstallWarDialogs();  // twice: still one install to undo
    RemoveWarDialogs();
    for (int32_t row : {23, 24, 25}) EXPECT_EQ(GetCommandRunner(row), nullptr) << row;
    EXPECT_EQ(&GetWarSortieChoices(), before);
}

// The windowed choices: a closing program answers every choice at once.
TEST_F(SortieDialogTest, WindowedChoicesAnswerAtOnceWhileClosing) {
    CWindowedWarSortieChoices choices;
    const std::array<int32_t, 1> one{targets[0]};
    lists.script.push_back({false, {0}});
    EXPECT_EQ(choices.ChooseDepartureCity(*db, one), targets[0]);
    EXPECT_EQ(lists.seen.back().topScreenCode, kDepartureListCode);
    messages.answers = {0};
    EXPECT_FALSE(choices.Ask(*db, kMsgRefuseReinforcement, 5));
    PostQuitMessage();
    PumpMessages();
    ASSERT_TRUE(choices.Closing());
    const std::size_t seen = lists.seen.size();
    EXPECT_EQ(choices.ChooseDepartureCity(*db, one), -1);
    EXPECT_TRUE(choices.Ask(*db, kMsgRefuseReinforcement, 5));
    SortieOrder o = AttackOrder();
    EXPECT_EQ(choices.DecideOrder(*db, o, SortieDialogForm{}), IWarSortieChoices::kCancelled);
    EXPECT_EQ(lists.seen.size(), seen) << "nothing was shown";
    ResetMessagePump();
}

// ---- row hints ----
// The target list's hints: a city of a force allied with the source city's force reads
// 10648, one in a ceasefire 10649 (before an alliance), a city an army of the force
// marches on 10647 (before both); a city without a treaty has none. Each names the city
// and its force. The list offers only cities the force may march on, which none of these
// is, so its rows stay without a hint; the runner hands the hints over all the same.
TEST_F(SortieDialogTest, TheTargetHintsTellTreatiesAndMarchedOnCities) {
    CForce& own = *db->GetForceElement().GetForce(static_cast<uint32_t>(City(city)->GetForceId()));
    const int32_t target = targets[0];
    const int32_t other = City(target)->GetForceId();
    ASSERT_GE(other, 0);
    ASSERT_NE(other, own.GetId());
    const std::string named = " C" + std::to_string(target) + "@0 F" + std::to_string(other) + "@0";
    // The runner's list: one hint per row, none of them shown for a city it may march on.
    lists.script.push_back({true, {}});
    RunShutsujinCmdDialog(*db, nullptr, city, nullptr);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].rowHints, std::vector<std::string>(targets.size())) << "targets carry no treaty";

    SortieTargetHints hints = CollectSortieTargetHints(*db, city);
    EXPECT_EQ(hints.Message(target), -1) << "no treaty: no hint";
    EXPECT_EQ(SortieTargetHintText(*db, hints, target), "");
    own.Set(ForceField::allianceMonths, 6, other);
    hints = CollectSortieTargetHints(*db, city);
    EXPECT_EQ(hints.Message(target), kMsgSortieTargetAllied);
    EXPECT_EQ(SortieTargetHintText(*db, hints, target), "m10648" + named);
    own.Set(ForceField::ceasefireMonths, 3, other);
    hints = CollectSortieTargetHints(*db, city);
    EXPECT_EQ(hints.Message(target), kMsgSortieTargetCeasefire) << "a ceasefire comes before an alliance";
    EXPECT_EQ(SortieTargetHintText(*db, hints, target), "m10649" + named);
    own.Set(ForceField::allianceMonths, 0, other);
    EXPECT_EQ(CollectSortieTargetHints(*db, city).Message(target), kMsgSortieTargetCeasefire);
    own.Set(ForceField::ceasefireMonths, 0, other);
    // An army of the force marching on the target comes first.
    const Probe p = ProbeAuto();
    LaunchSortie(*db, p.order, nullptr);
    own.Set(ForceField::allianceMonths, 6, other);
    own.Set(ForceField::ceasefireMonths, 3, other);
    hints = CollectSortieTargetHints(*db, city);
    EXPECT_EQ(hints.marchedOn, std::vector<int32_t>{target});
    EXPECT_EQ(hints.Message(target), kMsgSortieTargetMarchedOn);
    EXPECT_EQ(SortieTargetHintText(*db, hints, target), "m10647" + named);
    EXPECT_EQ(hints.Message(city), -1) << "the source city is no neighbour of itself";
    EXPECT_EQ(CollectSortieTargetHints(*db, -1).Message(target), -1) << "no source city: no hints";
}

// The reinforcement list: each support city the sortie check refuses tells its force,
// secret plan 6 and the refusal's reason code (10652); the cities that may send support and
// every other city tell nothing.
TEST_F(SortieDialogTest, ARefusedSupportCityTellsWhyInTheReinforcementList) {
    const int32_t target = targets[0];
    const std::vector<int32_t> joined = JoinSupportCities();
    ASSERT_EQ(joined.size(), 2u) << "the target has two neighbours with officers";
    const int32_t enemy = City(target)->GetForceId();
    int32_t reason = 0;
    ASSERT_EQ(CheckSortieAllowed(*db, enemy, joined[0], &reason, 1), 1);
    ASSERT_EQ(CheckSortieAllowed(*db, enemy, joined[1], &reason, 1), 0);
    ASSERT_NE(reason, 0);
    CShutsujinCmdDialog d(*db);
    Open(d, AttackOrder());
    Step(2);
    const std::vector<std::string> hints = ReinforcementRowHints(d);
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints, RefusalOnRow(hints.size(), joined[1], reason)) << "the rows are the cities in id order";
    EXPECT_EQ(d.Composition().reinforcementCity, -1) << "a closed list changes nothing";
    d.Destroy();
}
// The reinforcement list in the program's list window: with the pointer on the refused
// city's row the hint plate reads its refusal, on a city that may send support and off
// the rows it is hidden; Escape closes the list and the order keeps no city.
TEST_F(SortieDialogTest, TheReinforcementListShowsARefusalUnderThePointer) {
    const std::vector<int32_t> joined = JoinSupportCities();
    ASSERT_EQ(joined.size(), 2u);
    int32_t reason = 0;
    CheckSortieAllowed(*db, City(targets[0])->GetForceId(), joined[1], &reason, 1);
    const std::string refusal = RefusalText(reason);
    CListSelectionService engine;
    SetListSelectionService(&engine);
    ClearListViews();
    InstallListWindows();
    ListReferenceScope words(ListReferenceScope::WithDatabase(db.get()));
    struct Seen {
        bool shown;
        std::string text;
    };
    static std::vector<Seen> seen;
    static std::vector<std::function<void(CListBox&)>> steps;
    seen.clear();
    steps.clear();
    // The row of a city on the page (scrolled into it), its centre on the display.
    const auto rowOf = [this](CListBox& box, int32_t cityId) {
        const CCity* c = FindCity(*db, cityId);
        for (int32_t line = 0; line < static_cast<int32_t>(box.LineCount()); ++line) {
            const ListItem* item = box.Drawer()->GetLineItem(line);
            if (!item || item->record != c) continue;
            box.ScrollToLine(line);
            const VxRect r = box.ListRectOnScreen();
            return VxPoint{r.x + 60, r.y + (line - static_cast<int32_t>(box.TopLine())) * box.LineHeight() + box.LineHeight() / 2};
        }
        return VxPoint{-1, -1};
    };
    const auto read = [](CListBox& box) { seen.push_back({box.HintShown(), box.HintText()}); };
    steps.push_back([&](CListBox& box) { const VxPoint p = rowOf(box, joined[1]); MoveIn(0, p.x, p.y); });
    steps.push_back(read);
    steps.push_back([&](CListBox& box) { const VxPoint p = rowOf(box, joined[0]); MoveIn(0, p.x, p.y); });
    steps.push_back(read);
    steps.push_back([&](CListBox& box) { const VxPoint p = rowOf(box, joined[1]); MoveIn(0, p.x, p.y); });
    steps.push_back(read);
    steps.push_back([&](CListBox&) { MoveIn(0, 2, 2); });
    steps.push_back(read);
    steps.push_back([&](CListBox&) { KeyIn(0, platform::vk::Escape); });
    static int frames = 0;
    frames = 0;
    SetFrameSlot(FrameSlot::PeerToPeer, [](void*, uint32_t) {
        auto* box = dynamic_cast<CListBox*>(GetListContextHolder().ActiveListWindow());
        if (!box || steps.empty() || ++frames < 20 || frames % 6 != 0) return;
        std::function<void(CListBox&)> step = std::move(steps.front());
        steps.erase(steps.begin());
        step(*box);
    }, nullptr);
    CShutsujinCmdDialog d(*db);
    Open(d, AttackOrder());
    Step(2);
    ASSERT_TRUE(d.ReinforcementButton().IsEnabled());
    d.ChooseReinforcementCity();
    SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
    RemoveListWindows();
    SetListSelectionService(&lists);
    EXPECT_TRUE(steps.empty()) << "the list ran every step";
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].shown);
    EXPECT_EQ(seen[0].text, refusal);
    EXPECT_FALSE(seen[1].shown) << "a city that may send support";
    EXPECT_TRUE(seen[2].shown);
    EXPECT_EQ(seen[2].text, refusal);
    EXPECT_FALSE(seen[3].shown) << "off the rows";
    EXPECT_EQ(d.Composition().reinforcementCity, -1);
    d.Destroy();
}
// The punitive dialog's reinforcement list: the cities around the source city that the
// tribe check refuses tell why (10652), those that may send support tell nothing.
TEST_F(SortieDialogTest, ThePunitiveReinforcementListTellsARefusalToo) {
    PunitiveOrder o = TribeAtCity();
    o.targetForce = db->GetForeignerGunzeiElement().GetForeignerGunzei(1)->GetForeignForceId(*db);
    const std::vector<int32_t> joined = JoinSupportCities(city);
    ASSERT_EQ(joined.size(), 2u) << "the city has two neighbours with officers";
    int32_t reason = 0;
    ASSERT_NE(CheckForeignSortieAllowed(*db, joined[0], &reason, o.targetForce, 3), 0);
    ASSERT_EQ(CheckForeignSortieAllowed(*db, joined[1], &reason, o.targetForce, 3), 0);
    ASSERT_NE(reason, 0);
    CToubatsuCmdDialog d(*db);
    Open(d, o);
    Step(2);
    const std::vector<std::string> hints = ReinforcementRowHints(d);
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints, RefusalOnRow(hints.size(), joined[1], reason));
    d.Destroy();
}
// ---- end of row hints ----

// ---- choice orders ----
// The officer choices' orders, ties included. A row's choice: its own officer first, then
// the larger troop limit, then the smaller id; "武将一括": the larger troop limit first,
// ties in the list's order; the strategist: the higher intelligence first, then the
// smaller compatibility gap to the ruler, ties in the list's order.
TEST_F(SortieDialogTest, TheOfficerChoicesKeepTheirOrdersWithTies) {
    CShutsujinCmdDialog probe(*db);
    Open(probe, AttackOrder());
    const std::vector<int32_t> listed = probe.Officers();
    probe.Destroy();
    ASSERT_GE(listed.size(), 4u);
    const int32_t rank = Person(listed[0]).Get(PersonField::courtRank);
    const CForce& force = *FindForce(*db, City(city)->GetForceId());
    const int32_t ruler = force.Get(ForceField::ruler);
    const int32_t compat = Person(ruler).Get(PersonField::compatibility);
    // One officer leads more troops than the others, who all tie; one is the brightest, two
    // tie on intelligence and compatibility, the rest are further from the ruler.
    const int32_t strong = listed[2], bright = listed[3];
    for (std::size_t i = 0; i < listed.size(); ++i) {
        CPerson& p = Person(listed[i]);
        p.Set(PersonField::courtRank, rank);
        p.Set(PersonField::leadership, listed[i] == strong ? 95 : 40);
        p.Set(PersonField::intelligence, listed[i] == bright ? 95 : 60);
        // The first two tie at a gap of 5; the later ones are the further the earlier they stand.
        const int32_t gap = i < 2 ? 5 : 5 + static_cast<int32_t>(listed.size() - i);
        p.Set(PersonField::compatibility, (compat + gap) % 150);
        p.SetSkill(18, 1);
        p.SetSkill(19, 1);
    }
    const int32_t tie = Person(listed[0]).GetMaxTroops();
    ASSERT_GT(Person(strong).GetMaxTroops(), tie);
    for (int32_t id : listed)
        if (id != strong) { ASSERT_EQ(Person(id).GetMaxTroops(), tie) << id; }
    const auto ids = [&](const CScriptedListSelectionService::Seen& seen) {
        std::vector<int32_t> out;
        for (const void* r : seen.records) out.push_back(static_cast<const CPerson*>(r)->GetId());
        return out;
    };
    std::vector<int32_t> byId = listed;
    std::sort(byId.begin(), byId.end());
    CShutsujinCmdDialog d(*db);
    Open(d, AttackOrder());
    Step(2);
    // The first row's choice: the strong officer, then the others by id.
    std::vector<int32_t> want{strong};
    for (int32_t id : byId)
        if (id != strong) want.push_back(id);
    lists.script.push_back({false, {static_cast<int>(want.size()) - 1}});  // the last row: the largest id
    const VxPoint row0 = At(d.RowOfficerButton(0));
    ClickNow(row0.x, row0.y);
    Step(2);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(ids(lists.seen[0]), want);
    const int32_t picked = want.back();
    ASSERT_EQ(d.Composition().units[0].officer, picked);
    // A click on the control with the list closed at once: the officers it offered, in order.
    const auto offered = [&](CView& control) {
        const std::size_t before = lists.seen.size();
        lists.script.push_back({true, {}});
        const VxPoint at = At(control);
        ClickNow(at.x, at.y);
        Step(2);
        EXPECT_EQ(lists.seen.size(), before + 1);
        return lists.seen.size() > before ? ids(lists.seen.back()) : std::vector<int32_t>{};
    };
    // The officer first, then the others in the given order.
    const auto firstThen = [](int32_t first, const std::vector<int32_t>& order) {
        std::vector<int32_t> out{first};
        for (int32_t id : order)
            if (id != first) out.push_back(id);
        return out;
    };
    // Again: the row's own officer leads the list, the rest as before.
    want = firstThen(picked, want);
    EXPECT_EQ(offered(d.RowOfficerButton(0)), want) << "the row's own officer first";
    // The second row's choice: the first row's officer is not offered.
    want.erase(want.begin());
    EXPECT_EQ(offered(d.RowOfficerButton(1)), want);
    // "武将一括": the strong officer first, the tied ones in the list's order.
    EXPECT_EQ(offered(d.CommandButton(kSortieBulkOfficers)), firstThen(strong, listed));
    // The strategist: the bright officer, then the two closest to the ruler in the list's
    // order, then the others by their growing gap (the list's order backwards).
    std::vector<int32_t> byGap{listed[0], listed[1]};
    for (std::size_t i = listed.size(); i-- > 2;) byGap.push_back(listed[i]);
    EXPECT_EQ(offered(d.StrategistButton()), firstThen(bright, byGap));
    d.Destroy();
}
// ---- end of choice orders ----

// ---- troop-type balloons ----
// A row's troop-type button shows the row's type in the troop type card (kind 26) read for
// the player's force, and a row of the open type list shows that row's type; leaving the
// button or the rows hides the balloon, and an empty row shows none.
TEST_F(SortieDialogTest, HoveringATroopTypeShowsItInTheBalloon) {
    BalloonHolder holder;
    ASSERT_TRUE(CreateBalloonInfo(holder, nullptr));
    InstallBalloonHooks(&holder);
    CBalloonInfo& balloon = *holder.balloon;
    CShutsujinCmdDialog d(*db);
    Open(d, AttackOrder());
    d.AutoOrganise();
    Step(2);
    const SortieOrderUnit u = d.Composition().units[0];
    ASSERT_GE(u.officer, 0);
    ASSERT_GE(u.troopType, 0);
    const CForce* player = FindForce(*db, City(city)->GetForceId());
    const VxPoint type0 = At(d.RowTypeButton(0));
    MoveIn(0, type0.x, type0.y);
    Step(2);
    ASSERT_TRUE(balloon.IsVisible());
    EXPECT_EQ(balloon.Kind(), 26);
    EXPECT_EQ(balloon.Subject(0), db->GetHeikaElement().GetHeika(static_cast<uint32_t>(u.troopType)));
    EXPECT_EQ(balloon.Subject(1), player);
    MoveIn(0, 5, 5);
    Step(2);
    EXPECT_FALSE(balloon.IsVisible()) << "leaving the button hides it";
    // The open list: the pointer rests on each row in turn, then leaves the rows; the samples
    // are taken while the list waits, and a right click closes it.
    std::vector<int32_t> allowed;
    const SortieNumbers n = d.Numbers();
    for (int32_t t = 0; t < 18; ++t)
        if (IsSortieTroopTypeAllowed(*db, t, u.troopType, Person(u.officer).Get(PersonField::troopType), n.equipmentLeft))
            allowed.push_back(t);
    ASSERT_GE(allowed.size(), 1u);
    d.RowTypeButton(0).SetDisplayHeight(kH);
    const VxRect list = d.RowTypeButton(0).ListRect(static_cast<int>(allowed.size()));
    const VxRect button = d.RowTypeButton(0).GetAbsoluteRect();
    struct Sample {
        bool visible;
        int32_t kind;
        const void* subject;
    };
    static std::vector<Sample> samples;
    samples.clear();
    SetFrameSlot(FrameSlot::PeerToPeer, [](void* b, uint32_t) {
        const auto* ball = static_cast<CBalloonInfo*>(b);
        samples.push_back({ball->IsVisible(), ball->Kind(), ball->Subject(0)});
    }, &balloon);
    // Input times count from now; the samples from the first frame of the list's wait.
    ClickIn(0, type0.x, type0.y);
    const uint32_t step = 160;  // ten frames a row
    for (std::size_t r = 0; r < allowed.size(); ++r)
        MoveIn(step * static_cast<uint32_t>(r + 1), button.x + list.x + list.w / 2,
               button.y + list.y + static_cast<int32_t>(r) * 28 + 14);
    const uint32_t off = step * static_cast<uint32_t>(allowed.size() + 1);
    MoveIn(off, 5, 5);
    ClickIn(off + step, 5, 5, 0, platform::MouseButton::Right);
    const std::vector<uint8_t> before = SaveBody();
    d.ChooseTroopType(0);
    SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
    EXPECT_EQ(d.LastTypeRows(), allowed);
    EXPECT_EQ(d.Composition().units[0].troopType, u.troopType) << "a right click chooses nothing";
    EXPECT_TRUE(SaveBody() == before);
    // The sample a few frames before the pointer moved on from each row.
    const auto at = [&](uint32_t ms) -> const Sample& {
        const std::size_t i = std::min<std::size_t>(samples.size() - 1, ms / kFrameMs);
        return samples[i];
    };
    ASSERT_GT(samples.size(), static_cast<std::size_t>((off + step) / kFrameMs));
    for (std::size_t r = 0; r < allowed.size(); ++r) {
        const Sample& s = at(step * static_cast<uint32_t>(r + 2) - 3 * kFrameMs);
        SCOPED_TRACE(testing::Message() << "row " << r);
        EXPECT_TRUE(s.visible);
        EXPECT_EQ(s.kind, 26);
        EXPECT_EQ(s.subject, db->GetHeikaElement().GetHeika(static_cast<uint32_t>(allowed[r])));
    }
    EXPECT_FALSE(at(off + step - 3 * kFrameMs).visible) << "off the rows";
    EXPECT_FALSE(balloon.IsVisible()) << "the closed list leaves none";
    // An empty row's button shows nothing.
    d.ClearRow(0);
    Step(2);
    MoveIn(0, type0.x, type0.y);
    Step(2);
    EXPECT_FALSE(balloon.IsVisible());
    d.Destroy();
    InstallBalloonHooks(nullptr);
    DestroyBalloonInfo(holder);
}
// ---- end of troop-type balloons ----

}  // namespace

// The move dialog on the headless display over the sample world: the decide button's
// narrations, the target panels, the viceroys a target in another district leaves out
// (with its notice once per dialog), the last-officer question and a click-through that
// leaves one move unit per officer.
#include <algorithm>
#include <array>

#include "data/records/City.h"
#include "data/records/District.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/forces/Distances.h"
#include "ui/lists/pictures/ImageListCtrl.h"
#include "strategy/dialogs/orders/MoveDialog.h"
#include "strategy/dialogs/orders/OrderCommandServices.h"
#include "strategy/screen/MainScreenBase.h"
#include "tests/strategy/orders/OrderDialogWorld.h"

namespace {

class MoveDialogTest : public OrderDialogWorld {
protected:
    void Open(CIdouCmdDialog& d) {
        OpenOrderDialog(d, CommandDialogShape{kMoveDialogWidth, kMoveDialogHeight, kMoveDialogScreen, kMoveHelpTopic}, city);
    }
    // Where the first cities and officers stand, and the decide button.
    struct Places {
        std::vector<int32_t> cities, officers;
        std::vector<VxRect> cityRects, officerRects;
        VxRect decide{}, cancel{};
    };
    Places Probe() {
        CIdouCmdDialog d(*db);
        Open(d);
        Places out;
        out.cities = d.Cities().Ids();
        out.officers = d.Officers().Ids();
        for (std::size_t i = 0; i < std::min<std::size_t>(4, out.cities.size()); ++i)
            out.cityRects.push_back(d.Cities().ButtonRectOf(out.cities[i]));
        for (std::size_t i = 0; i < std::min<std::size_t>(5, out.officers.size()); ++i)
            out.officerRects.push_back(d.Officers().ButtonRectOf(out.officers[i]));
        out.decide = d.ButtonRect(CVexorDialog::kDecide);
        out.cancel = d.ButtonRect(CVexorDialog::kCancel);
        d.Destroy();
        return out;
    }
    // Puts the city into a district of its own (led by one of its officers, not a
    // viceroy before) so that its officers there are told apart.
    void MoveToOtherDistrict(int32_t target, int32_t district) { City(target)->Set(CityField::district, district); }
    // A district id other than the source city's.
    int32_t OtherDistrict() { return City(city)->Get(CityField::district) == 1 ? 2 : 1; }
    // The officers of the list who are viceroys.
    std::vector<int32_t> Viceroys(const std::vector<int32_t>& ids) {
        std::vector<int32_t> out;
        for (int32_t id : ids)
            if (Person(id).IsViceroy()) out.push_back(id);
        return out;
    }
};

// Decide waits for an officer (5001), then for a target (5003); the target panels show the
// city, its officers and the march turns, and blank again when the target is deselected.
TEST_F(MoveDialogTest, TheDecideButtonNamesWhatIsMissing) {
    CIdouCmdDialog d(*db);
    Open(d);
    ASSERT_GE(d.Cities().Count(), 1);
    ASSERT_GE(d.Officers().Count(), 2);
    EXPECT_EQ(Narration(d), "m5001");
    // An officer who is no viceroy.
    int32_t mover = -1;
    for (int32_t id : d.Officers().Ids())
        if (!Person(id).IsViceroy()) {
            mover = id;
            break;
        }
    ASSERT_GE(mover, 0);
    d.Officers().List()->ScrollToItem(static_cast<int32_t>(
        std::find(d.Officers().Ids().begin(), d.Officers().Ids().end(), mover) - d.Officers().Ids().begin()));
    Step(20);
    VxPoint at = Centre(d.Officers().ButtonRectOf(mover));
    ClickNow(at.x, at.y);
    Step(4);
    EXPECT_EQ(d.SelectedOfficers(), std::vector<int32_t>{mover});
    EXPECT_EQ(Narration(d), "m5003");
    EXPECT_EQ(d.Panel(3).ItemText(CParamView2::kValue), std::string("1\x96\xBC"));  // "1名"
    const int32_t target = d.Cities().Ids().front();
    at = Centre(d.Cities().ButtonRectOf(target));
    ClickNow(at.x, at.y);
    Step(4);
    EXPECT_EQ(d.TargetCity(), target);
    EXPECT_EQ(Narration(d), "enabled");
    EXPECT_EQ(d.Panel(0).ItemText(CParamView2::kValue), std::string(City(target)->GetText(CityField::name)));
    EXPECT_EQ(d.Turns(), MarchTurnsBetweenCities(*db, city, target));
    EXPECT_EQ(d.Panel(2).ItemText(CParamView2::kValue), std::to_string(d.Turns()));
    EXPECT_EQ(d.Panel(1).ItemText(CParamView2::kValue),
              std::to_string(City(target)->GetOfficerCount(CityOfficerList::Serving)) + "\x96\xBC");
    // The same city again deselects it: the three target panels blank.
    ClickNow(at.x, at.y);
    Step(4);
    EXPECT_EQ(d.TargetCity(), -1);
    EXPECT_EQ(Narration(d), "m5003");
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(d.Panel(i).ItemText(CParamView2::kValue), std::string()) << i;
    d.Destroy();
}

// A target in another district leaves the viceroys out (disabled and deselected) and
// tells so once per dialog, however often the target changes; without a target every
// officer is offered again.
TEST_F(MoveDialogTest, ATargetInAnotherDistrictLeavesTheViceroysOutWithOneNotice) {
    const Places at = Probe();
    ASSERT_GE(at.cities.size(), 1u);
    const std::vector<int32_t> viceroys = Viceroys(at.officers);
    ASSERT_FALSE(viceroys.empty()) << "the ruler leads the source city's district";
    const int32_t other = OtherDistrict();
    MoveToOtherDistrict(at.cities[0], other);
    CIdouCmdDialog d(*db);
    Open(d);
    // Every officer selected first, through the list.
    lists.script.push_back({false, [&] {
                                std::vector<int> all;
                                for (int i = 0; i < d.Officers().Count(); ++i) all.push_back(i);
                                return all;
                            }()});
    VxPoint p = Centre(d.ListButton(2).GetAbsoluteRect());
    ClickNow(p.x, p.y);
    Step(4);
    ASSERT_EQ(static_cast<int32_t>(d.SelectedOfficers().size()), d.Officers().Count());
    ASSERT_EQ(lists.seen.back().code, kCityOfficerListCode);
    EXPECT_EQ(lists.seen.back().pageTable.data(), OfficerCommandViews(kMoveOfficerPage).data()) << "the move's own columns";
    // The target chosen, dropped and chosen again: the notice comes the first time only.
    const int32_t target = at.cities[0];
    for (int round = 0; round < 2; ++round) {
        p = Centre(d.Cities().ButtonRectOf(target));
        if (round == 1) {
            ClickNow(p.x, p.y);
            Step(4);
            ASSERT_EQ(d.TargetCity(), -1);
            // The viceroys chosen again while no target leaves them out.
            lists.script.push_back({false, [&] {
                                        std::vector<int> all;
                                        for (int i = 0; i < d.Officers().Count(); ++i) all.push_back(i);
                                        return all;
                                    }()});
            const VxPoint l = Centre(d.ListButton(2).GetAbsoluteRect());
            ClickNow(l.x, l.y);
            Step(4);
            ASSERT_EQ(static_cast<int32_t>(d.SelectedOfficers().size()), d.Officers().Count());
        }
        ClickNow(p.x, p.y);
        Step(4);
        EXPECT_EQ(d.TargetCity(), target);
        for (std::size_t i = 0; i < d.Officers().Ids().size(); ++i) {
            const bool viceroy = Person(d.Officers().Ids()[i]).IsViceroy();
            EXPECT_EQ(d.Officers().Items()[i].enabled, viceroy ? 0 : 1) << d.Officers().Ids()[i];
            if (viceroy) {
                EXPECT_EQ(d.Officers().Items()[i].selected, 0);
            }
        }
        EXPECT_EQ(static_cast<std::size_t>(d.Officers().Count()) - d.SelectedOfficers().size(), viceroys.size());
    }
    EXPECT_EQ(Said(kMoveViceroyNotice, CRecordingMessageService::Kind::Message).size(), 1u);
    // Deselecting the target offers every officer again.
    ClickNow(p.x, p.y);
    Step(4);
    EXPECT_EQ(d.TargetCity(), -1);
    for (const ListItem& item : d.Officers().Items()) EXPECT_EQ(item.enabled, 1);
    d.Destroy();
}

// A click-through: a target and three officers give three move units (officer, target,
// turns) and one notice with the number 3; the focus city is cleared afterwards.
TEST_F(MoveDialogTest, AClickThroughGivesOneMoveUnitPerOfficer) {
    const Places at = Probe();
    ASSERT_FALSE(at.cities.empty());
    // A target of the same district keeps every officer on offer.
    const int32_t target = at.cities[0];
    City(target)->Set(CityField::district, City(city)->Get(CityField::district));
    ASSERT_GE(at.officerRects.size(), 3u);
    const int32_t units = UnitsInUse();
    const VxPoint c = Centre(at.cityRects[0]);
    ClickIn(100, c.x, c.y);
    for (int i = 0; i < 3; ++i) {
        const VxPoint o = Centre(at.officerRects[static_cast<std::size_t>(i)]);
        ClickIn(200 + 100 * static_cast<uint32_t>(i), o.x, o.y);
    }
    const VxPoint decide = Centre(at.decide);
    ClickIn(700, decide.x, decide.y);
    ClickIn(720, decide.x, decide.y);  // a double click decides once
    EXPECT_EQ(RunIdouCmdDialog(*db, nullptr, nullptr, city), 1);
    EXPECT_EQ(UnitsInUse() - units, 3);
    const int32_t turns = MarchTurnsBetweenCities(*db, city, target);
    for (int i = 0; i < 3; ++i) {
        const int32_t id = at.officers[static_cast<std::size_t>(i)];
        const CActionUnit* unit = UnitOf(id);
        ASSERT_NE(unit, nullptr) << id;
        EXPECT_EQ(unit->GetCommand(), kCommandMove);
        EXPECT_EQ(unit->GetMemberId(0), id);
        EXPECT_EQ(unit->Get(ActionUnitField::target), target);
        EXPECT_EQ(unit->Get(ActionUnitField::turnsLeft), turns);
    }
    const std::vector<std::string> notices = Said(kMoveNoticeMessage, CRecordingMessageService::Kind::Speaker);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("n0=3"), std::string::npos) << notices[0];
    EXPECT_EQ(GetListContextHolder().FocusKind(), -1);
}

// Cancel, Escape and a right click change nothing.
TEST_F(MoveDialogTest, EveryCancelLeavesTheGameAsItWas) {
    const Places at = Probe();
    ASSERT_FALSE(at.cityRects.empty());
    const std::vector<uint8_t> before = SaveBody();
    for (int way = 0; way < 3; ++way) {
        const VxPoint c = Centre(at.cityRects[0]);
        const VxPoint o = Centre(at.officerRects[0]);
        ClickIn(100, c.x, c.y);
        ClickIn(200, o.x, o.y);
        if (way == 0) {
            const VxPoint cancel = Centre(at.cancel);
            ClickIn(400, cancel.x, cancel.y);
        } else if (way == 1) {
            KeyIn(400, platform::vk::Escape);
        } else {
            ClickIn(400, c.x, c.y, 0, platform::MouseButton::Right);
        }
        EXPECT_EQ(RunIdouCmdDialog(*db, nullptr, nullptr, city), 0) << way;
        EXPECT_EQ(SaveBody(), before) << way;
    }
}

// Taking every officer out of a ruler-district city that borders a hostile force asks
// 10281: "no" keeps the dialog open with the choice, "yes" sends them.
TEST_F(MoveDialogTest, EmptyingAFrontierCityAsksFirst) {
    // A city of the player's ruler district with a move target and another neighbour,
    // which goes to another force.
    const int32_t home = City(city)->Get(CityField::district);
    std::array<int32_t, 40> targets{};
    int32_t neighbour = -1;
    for (int32_t s = 0; s < 40 && neighbour < 0; ++s) {
        const CCity* c = City(s);
        if (!c || !c->IsValid() || c->Get(CityField::district) != home) continue;
        if (ListMoveTargets(*db, s, targets) < 1 || ListCityOfficers(*db, s, {}, 0, 0, 0) == 0) continue;
        for (int k = 0; k < 6 && neighbour < 0; ++k) {
            const int32_t n = c->Get(CityField::neighbours, k);
            if (n >= 0 && n < 40 && n != s && n != targets[0]) {
                neighbour = n;
                city = s;
            }
        }
    }
    ASSERT_GE(neighbour, 0);
    const CCity* source = City(city);
    if (!MoveLeavesCityUnguarded(*db, city, static_cast<int32_t>(Officers().size()))) {
        int32_t otherDistrict = -1;
        for (int32_t dd = 0; dd < 40 && otherDistrict < 0; ++dd) {
            const CDistrict* dist = District(dd);
            if (dist && dist->IsValid() && dist->GetForceId() != source->GetForceId() && dist->GetForceId() >= 0) otherDistrict = dd;
        }
        ASSERT_GE(otherDistrict, 0);
        City(neighbour)->Set(CityField::district, otherDistrict);
    }
    const int32_t all = static_cast<int32_t>(Officers().size());
    ASSERT_TRUE(MoveLeavesCityUnguarded(*db, city, all));
    CIdouCmdDialog d(*db);
    Open(d);
    ASSERT_FALSE(d.Cities().Ids().empty());
    const int32_t target = d.Cities().Ids().front();
    ASSERT_EQ(target, targets[0]);
    City(target)->Set(CityField::district, City(city)->Get(CityField::district));
    lists.script.push_back({false, [&] {
                                std::vector<int> rows;
                                for (int i = 0; i < d.Officers().Count(); ++i) rows.push_back(i);
                                return rows;
                            }()});
    VxPoint p = Centre(d.ListButton(2).GetAbsoluteRect());
    ClickNow(p.x, p.y);
    Step(4);
    p = Centre(d.Cities().ButtonRectOf(target));
    ClickNow(p.x, p.y);
    Step(4);
    ASSERT_EQ(Narration(d), "enabled");
    const std::vector<int32_t> chosen = d.SelectedOfficers();
    ASSERT_EQ(static_cast<int32_t>(chosen.size()), all);
    ASSERT_TRUE(MoveLeavesCityUnguarded(*db, city, all));
    messages.answers = {0};
    d.OnDecide();
    EXPECT_EQ(Said(kMoveUnguardedQuestion, CRecordingMessageService::Kind::Question).size(), 1u);
    EXPECT_EQ(d.Result(), 0) << "no: the dialog stays open";
    EXPECT_EQ(d.SelectedOfficers(), chosen);
    messages.answers = {1};
    d.OnDecide();
    EXPECT_EQ(d.Result(), 1);
    EXPECT_EQ(d.GetDecision().count, static_cast<int32_t>(chosen.size()));
    EXPECT_EQ(d.GetDecision().targetCity, target);
    d.Destroy();
}

}  // namespace

namespace {

// The command table's move row runs the dialog once installed, and nothing after removal.
TEST_F(MoveDialogTest, TheCommandTableRunsTheDialogOnceInstalled) {
    EXPECT_EQ(GetCommandRunner(22), nullptr);
    InstallOrderCommands();
    CommandRunnerFn run = GetCommandRunner(22);
    ASSERT_NE(run, nullptr);
    const Places at = Probe();
    ASSERT_FALSE(at.cityRects.empty());
    City(at.cities[0])->Set(CityField::district, City(city)->Get(CityField::district));
    const int32_t units = UnitsInUse();
    const VxPoint c = Centre(at.cityRects[0]);
    const VxPoint o = Centre(at.officerRects[0]);
    const VxPoint decide = Centre(at.decide);
    ClickIn(100, c.x, c.y);
    ClickIn(200, o.x, o.y);
    ClickIn(400, decide.x, decide.y);
    run(*db, nullptr, nullptr, city);
    EXPECT_EQ(UnitsInUse() - units, 1);
    ASSERT_NE(UnitOf(at.officers[0]), nullptr);
    EXPECT_EQ(UnitOf(at.officers[0])->Get(ActionUnitField::target), at.cities[0]);
    RemoveOrderCommands();
    EXPECT_EQ(GetCommandRunner(22), nullptr);
}

}  // namespace

namespace {

// Clicks while the dialog is still opening (a target, an officer, decide twice within the
// first frames), then Escape: the command is given exactly once or not at all, and the
// modal depth and focus object are as before.
TEST_F(MoveDialogTest, ClicksWhileOpeningGiveOneDecisionOrNone) {
    const Places at = Probe();
    ASSERT_FALSE(at.cityRects.empty());
    ASSERT_FALSE(at.officerRects.empty());
    const int32_t target = at.cities[0];
    City(target)->Set(CityField::district, City(city)->Get(CityField::district));
    const std::vector<uint8_t> before = SaveBody();
    const int32_t units = UnitsInUse(), depth = ModalWaitDepth();
    const VxPoint c = Centre(at.cityRects[0]), o = Centre(at.officerRects[0]), decide = Centre(at.decide);
    for (uint32_t start : {0u, 16u, 33u}) {
        ClickIn(start, c.x, c.y);
        ClickIn(start + 1, o.x, o.y);
        ClickIn(start + 2, decide.x, decide.y);
        ClickIn(start + 3, decide.x, decide.y);
        KeyIn(start + 900, platform::vk::Escape);
        const int32_t result = RunIdouCmdDialog(*db, nullptr, nullptr, city);
        if (result == 0) {
            EXPECT_EQ(SaveBody(), before) << start;
        } else {
            EXPECT_EQ(result, 1) << start;
            EXPECT_EQ(UnitsInUse() - units, 1) << start;
            const CActionUnit* unit = UnitOf(at.officers[0]);
            ASSERT_NE(unit, nullptr) << start;
            EXPECT_EQ(unit->Get(ActionUnitField::target), target) << start;
            return;  // the command was given; the later starts would find the officer gone
        }
        EXPECT_EQ(ModalWaitDepth(), depth) << start;
        EXPECT_EQ(GetListContextHolder().FocusKind(), -1) << start;
        Step(60);  // the queued Escape, if the dialog closed first, is spent here
    }
}

// The first city button shows the target cities on the regional map, the second in the
// list window.
TEST_F(MoveDialogTest, TheFirstCityButtonOpensTheMapTheSecondTheList) {
    CIdouCmdDialog d(*db);
    Open(d);
    ASSERT_GE(d.Cities().Count(), 1);
    for (int32_t button = 0; button < 2; ++button) {
        lists.seen.clear();
        lists.script = {{true, {}}};
        ClickCentre(d.ListButton(button).GetAbsoluteRect());
        ASSERT_EQ(lists.seen.size(), 1u) << button;
        EXPECT_EQ(lists.seen[0].code, kCityListCode);
        EXPECT_EQ(lists.seen[0].startView, button == 0 ? 1 : 0) << button;
    }
    EXPECT_EQ(d.TargetCity(), -1) << "the cancels chose nothing";
    d.Destroy();
}

}  // namespace

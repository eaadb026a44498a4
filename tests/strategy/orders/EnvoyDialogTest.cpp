// The diplomacy and foreign-tribe dialogs on the headless display over the sample world:
// the decide button's narrations (5001, 5004), the target panels, the obstacle question
// with its reason code, the last-officer question (a "no" keeps the dialog open), the
// tribe remark on the first opening only, and click-throughs that leave the envoy's unit.
#include <algorithm>
#include <array>

#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListSelectionEngine.h"
#include "lists/selection/ListViews.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/MoveOrders.h"
#include "strategy/dialogs/orders/EnvoyDialogs.h"
#include "strategy/dialogs/orders/OrderCommandServices.h"
#include "strategy/screen/MainScreenBase.h"
#include "tests/strategy/orders/OrderDialogWorld.h"

namespace {

class EnvoyDialogTest : public OrderDialogWorld {
protected:
    template <class D>
    void Open(D& d, const CommandDialogShape& shape) { OpenOrderDialog(d, shape, city); }
    static CommandDialogShape DiplomacyShape() {
        return {kDiplomacyDialogWidth, kDiplomacyDialogHeight, kDiplomacyDialogScreen, kDiplomacyHelpTopic};
    }
    static CommandDialogShape TribeShape() { return {kTribeDialogWidth, kTribeDialogHeight, kTribeDialogScreen, kTribeHelpTopic}; }
    void Click(const VxRect& r) { ClickCentre(r); }
    // Where the first target and envoy stand and the decide button, read from an opened
    // dialog.
    template <class D>
    void Probe(const CommandDialogShape& shape, VxRect* target, VxRect* envoy, VxRect* decide, int32_t* targetId,
               int32_t* envoyId) {
        D d(*db);
        Open(d, shape);
        ASSERT_GE(d.Targets().Count(), 1);
        ASSERT_GE(d.Envoys().Count(), 1);
        *targetId = d.Targets().Ids().front();
        *envoyId = d.Envoys().Ids().front();
        *target = d.Targets().ButtonRectOf(*targetId);
        *envoy = d.Envoys().ButtonRectOf(*envoyId);
        *decide = d.ButtonRect(CVexorDialog::kDecide);
        d.Destroy();
    }
    // Leaves the city with one officer, who is the envoy the dialogs offer, and gives a
    // neighbour to another force: an envoy leaving it leaves a frontier city empty.
    // Returns false when the world offers no such city.
    bool MakeLoneFrontierCity() {
        const CCity* c = City(city);
        const int32_t district = c->Get(CityField::district);
        int32_t other = -1;
        for (int32_t dd = 0; dd < 40 && other < 0; ++dd) {
            const CDistrict* dist = District(dd);
            if (dist && dist->IsValid() && dist->GetForceId() >= 0 && dist->GetForceId() != c->GetForceId()) other = dd;
        }
        if (other < 0) return false;
        for (int k = 0; k < 6; ++k) {
            const int32_t n = c->Get(CityField::neighbours, k);
            if (n >= 0 && n < 40 && n != city && City(n)->Get(CityField::district) == district) {
                City(n)->Set(CityField::district, other);
                break;
            }
        }
        std::vector<int32_t> ids = Officers();
        if (ids.size() < 2) return false;
        // All but one leave on a quiet move to a city of another force (they stay members of
        // move units, which the lists leave out).
        std::array<int32_t, 40> targets{};
        int32_t goal = -1;
        for (int32_t j = 0; j < 40 && goal < 0; ++j)
            if (j != city && City(j) && City(j)->IsValid()) goal = j;
        (void)targets;
        std::vector<int32_t> away(ids.begin() + 1, ids.end());
        if (!IssueMoveOrders(*db, away, goal, 3, 1)) return false;
        return Officers().size() == 1u && EnvoyLeavesCityUnguarded(*db, ids[0], city);
    }
};

// Decide waits for an envoy (5001), then for a target (5004); the panels show the target's
// ruler and the journey's turns, the own ruler and the envoy.
TEST_F(EnvoyDialogTest, TheDiplomacyDecideButtonNamesWhatIsMissing) {
    CGaikouCmdDialog d(*db);
    Open(d, DiplomacyShape());
    ASSERT_GE(d.Targets().Count(), 1);
    ASSERT_GE(d.Envoys().Count(), 1);
    EXPECT_EQ(Narration(d), "m5001");
    const int32_t ruler = d.Targets().Ids().front();
    const VxRect rulerRect = d.Targets().ButtonRectOf(ruler);
    Click(rulerRect);
    ASSERT_GE(d.TargetForce(), 0);
    EXPECT_EQ(Force(d.TargetForce())->Get(ForceField::ruler), ruler);
    EXPECT_EQ(Narration(d), "m5001") << "a target without an envoy";
    EXPECT_EQ(d.Panel(0).ItemText(CParamView2::kValue), std::string(Person(ruler).GetFullName()));
    EXPECT_EQ(d.Duration(), DiplomacyDuration(*db, city, d.TargetForce()));
    EXPECT_EQ(d.Panel(4).ItemText(CParamView2::kValue), std::to_string(d.Duration()));
    const int32_t envoy = d.Envoys().Ids().front();
    Click(d.Envoys().ButtonRectOf(envoy));
    EXPECT_EQ(d.Envoy(), envoy);
    EXPECT_EQ(Narration(d), "enabled");
    EXPECT_EQ(d.Panel(7).ItemText(CParamView2::kValue), std::string(Person(envoy).GetFullName()));
    Click(rulerRect);  // the target dropped
    EXPECT_EQ(d.TargetForce(), -1);
    EXPECT_EQ(Narration(d), "m5004");
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(d.Panel(i).ItemText(CParamView2::kValue), std::string()) << i;
    d.Destroy();
}

// A click-through: a target and an envoy give one diplomacy unit with the envoy, the
// target force and the duration, its three deal values none for the player.
TEST_F(EnvoyDialogTest, ADiplomacyClickThroughGivesTheEnvoysUnit) {
    VxRect target{}, envoy{}, decide{};
    int32_t ruler = -1, officer = -1;
    Probe<CGaikouCmdDialog>(DiplomacyShape(), &target, &envoy, &decide, &ruler, &officer);
    ASSERT_GE(officer, 0);
    const int32_t force = Person(ruler).GetForceId();
    const int32_t units = UnitsInUse();
    messages.defaultAnswer = 1;
    const VxPoint t = Centre(target), e = Centre(envoy), ok = Centre(decide);
    ClickIn(100, t.x, t.y);
    ClickIn(300, e.x, e.y);
    ClickIn(600, ok.x, ok.y);
    ClickIn(620, ok.x, ok.y);
    EXPECT_EQ(RunGaikouCmdDialog(*db, nullptr, nullptr, city), 1);
    EXPECT_EQ(UnitsInUse() - units, 1);
    const CActionUnit* unit = UnitOf(officer);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetCommand(), kCommandDiplomacy);
    EXPECT_EQ(unit->Get(ActionUnitField::target), force);
    EXPECT_EQ(unit->Get(ActionUnitField::turnsLeft), DiplomacyDuration(*db, city, force));
    EXPECT_EQ(unit->Get(ActionUnitField::homeCity), city);
    for (const FieldSpec* f : {&ActionUnitField::dealValueA, &ActionUnitField::dealValueB, &ActionUnitField::dealValueC})
        EXPECT_TRUE(unit->IsNone(*f)) << f->name;
    EXPECT_EQ(Said(kDiplomacyNoticeMessage, CRecordingMessageService::Kind::Speaker).size(), 1u);
}

// An offer with an obstacle asks 10287 with the reason code, spoken by the envoy: "no"
// keeps the dialog open, "yes" sends him.
TEST_F(EnvoyDialogTest, AnObstacleIsAskedWithItsReasonCode) {
    CGaikouCmdDialog d(*db);
    Open(d, DiplomacyShape());
    ASSERT_GE(d.Envoys().Count(), 1);
    const int32_t envoy = d.Envoys().Ids().front();
    // The first target still turns the player's envoys away.
    ASSERT_GE(d.Targets().Count(), 1);
    const int32_t ruler = d.Targets().Ids().front();
    ASSERT_EQ(DiplomacyOfferObstacle(*db, envoy, Person(ruler).GetForceId()), 0);
    Force(Person(ruler).GetForceId())->SetState(ForceStateField::diplomacyLockMonths, 3);
    const int32_t reason = DiplomacyOfferObstacle(*db, envoy, Person(ruler).GetForceId());
    ASSERT_NE(reason, 0);
    Click(d.Targets().ButtonRectOf(ruler));
    Click(d.Envoys().ButtonRectOf(envoy));
    ASSERT_EQ(Narration(d), "enabled");
    messages.answers = {0};
    d.OnDecide();
    const std::vector<std::string> asked = Said(kOfferObstacleQuestion, CRecordingMessageService::Kind::SpeakerQuestion);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("n0=" + std::to_string(reason)), std::string::npos) << asked[0];
    EXPECT_NE(asked[0].find("P" + std::to_string(envoy) + "@0"), std::string::npos) << asked[0];
    EXPECT_EQ(d.Result(), 0);
    messages.answers = {1};
    messages.defaultAnswer = 1;
    d.OnDecide();
    EXPECT_EQ(d.Result(), 1);
    EXPECT_EQ(d.GetDecision().envoy, envoy);
    EXPECT_EQ(d.GetDecision().targetForce, Person(ruler).GetForceId());
    EXPECT_EQ(d.GetDecision().valueA, -1);
    EXPECT_EQ(d.GetDecision().valueB, -1);
    EXPECT_EQ(d.GetDecision().valueC, -1);
    d.Destroy();
}

// The last officer of a frontier city of the ruler's district asks 10288 in both dialogs;
// "no" keeps the dialog open.
TEST_F(EnvoyDialogTest, TheLastOfficerOfAFrontierCityAsksBeforeHeLeaves) {
    ASSERT_TRUE(MakeLoneFrontierCity());
    for (int kind = 0; kind < 2; ++kind) {
        messages.entries.clear();
        std::unique_ptr<CEnvoyCmdDialog> d;
        if (kind == 0) {
            auto g = std::make_unique<CGaikouCmdDialog>(*db);
            Open(*g, DiplomacyShape());
            d = std::move(g);
        } else {
            auto t = std::make_unique<CIminzokuCmdDialog>(*db);
            Open(*t, TribeShape());
            d = std::move(t);
        }
        ASSERT_EQ(d->Envoys().Count(), 1) << kind;
        ASSERT_GE(d->Targets().Count(), 1) << kind;
        Click(d->Targets().ButtonRectOf(d->Targets().Ids().front()));
        Click(d->Envoys().ButtonRectOf(d->Envoys().Ids().front()));
        ASSERT_EQ(Narration(*d), "enabled") << kind;
        // Any obstacle question is answered yes; the frontier question no.
        messages.answers.clear();
        messages.defaultAnswer = 0;
        const bool obstacle =
            kind == 0 && DiplomacyOfferObstacle(*db, d->Envoy(), Person(d->Targets().Ids().front()).GetForceId()) != 0;
        if (obstacle) messages.answers = {1, 0};
        d->OnDecide();
        EXPECT_EQ(Said(kEnvoyUnguardedQuestion, CRecordingMessageService::Kind::Question).size(), 1u) << kind;
        EXPECT_EQ(d->Result(), 0) << kind;
        messages.defaultAnswer = 1;
        d->OnDecide();
        EXPECT_EQ(d->Result(), 1) << kind;
        d->Destroy();
    }
}

// The tribe dialog's advisor remark comes on the first opening for the player's force
// only: the once-only flag is set and a second opening says nothing.
TEST_F(EnvoyDialogTest, TheTribeRemarkComesOnTheFirstOpeningOnly) {
    ASSERT_EQ(db->TestFlagBit(kTribeRemarkFlag), 0);
    for (int round = 0; round < 2; ++round) {
        CIminzokuCmdDialog d(*db);
        Open(d, TribeShape());
        d.Destroy();
        EXPECT_EQ(CountSaid(kTribeOpeningRemark), 1) << round;
        EXPECT_EQ(db->TestFlagBit(kTribeRemarkFlag), 1) << round;
    }
}

// A tribe click-through: the envoy's unit aims at code 64 + tribe for the tribe's months;
// officer chosen but no tribe leaves decide disabled with 5004.
TEST_F(EnvoyDialogTest, ATribeClickThroughAimsAtTheTribe) {
    db->SetFlagBit(kTribeRemarkFlag);
    int32_t tribe = -1, months = 0;
    {
        CIminzokuCmdDialog d(*db);
        Open(d, TribeShape());
        ASSERT_GE(d.Targets().Count(), 1);
        Click(d.Envoys().ButtonRectOf(d.Envoys().Ids().front()));
        EXPECT_EQ(Narration(d), "m5004");
        Click(d.Targets().ButtonRectOf(d.Targets().Ids().front()));
        EXPECT_EQ(Narration(d), "enabled");
        tribe = d.Tribe();
        months = d.Months();
        EXPECT_EQ(months, ForeignTribeMonths(*db, city, tribe));
        d.Destroy();
    }
    ASSERT_GE(tribe, 0);
    VxRect target{}, envoy{}, decide{};
    int32_t ruler = -1, officer = -1;
    Probe<CIminzokuCmdDialog>(TribeShape(), &target, &envoy, &decide, &ruler, &officer);
    messages.defaultAnswer = 1;
    const VxPoint t = Centre(target), e = Centre(envoy), ok = Centre(decide);
    ClickIn(100, t.x, t.y);
    ClickIn(300, e.x, e.y);
    ClickIn(600, ok.x, ok.y);
    EXPECT_EQ(RunIminzokuCmdDialog(*db, nullptr, nullptr, city), 1);
    const CActionUnit* unit = UnitOf(officer);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetCommand(), kCommandDiplomacy);
    EXPECT_EQ(unit->Get(ActionUnitField::target), 64 + tribe);
    EXPECT_EQ(unit->Get(ActionUnitField::turnsLeft), months);
    EXPECT_EQ(Said(kTribeNoticeMessage, CRecordingMessageService::Kind::Speaker).size(), 1u);
}

// The first target button opens the targets on the regional map, the second in the list
// window: the list runs with the target code and view 1 or view 0.
TEST_F(EnvoyDialogTest, TheFirstTargetButtonOpensTheMapTheSecondTheList) {
    db->SetFlagBit(kTribeRemarkFlag);
    struct Case {
        const char* what;
        int32_t code;
    };
    for (const Case& c : {Case{"diplomacy", kForceListCode}, Case{"tribes", kTribeListCode}}) {
        const bool tribes = c.code == kTribeListCode;
        CGaikouCmdDialog diplomacy(*db);
        CIminzokuCmdDialog tribe(*db);
        CEnvoyCmdDialog& d = tribes ? static_cast<CEnvoyCmdDialog&>(tribe) : diplomacy;
        if (tribes) Open(tribe, TribeShape());
        else Open(diplomacy, DiplomacyShape());
        ASSERT_GE(d.Targets().Count(), 1) << c.what;
        for (int32_t button = 0; button < 2; ++button) {
            lists.seen.clear();
            lists.script = {{true, {}}};
            Click(d.ListButton(button).GetAbsoluteRect());
            ASSERT_EQ(lists.seen.size(), 1u) << c.what << " " << button;
            EXPECT_EQ(lists.seen[0].code, c.code) << c.what;
            EXPECT_EQ(lists.seen[0].startView, button == 0 ? 1 : 0) << c.what << " " << button;
            EXPECT_EQ(lists.seen[0].count, d.Targets().Count()) << c.what;
        }
        d.Destroy();
    }
}

// The tribe map: the selection opens on the command map view of the tribe list, which
// gets the tribes themselves as its rows; the tribe picked there is the dialog's target,
// and a cancel on the map keeps the target as it was.
class RecordingTribeMap final : public IListMapView {
public:
    int32_t Run(const ListMapViewArgs& args) override {
        codes.push_back(args.code);
        records.clear();
        for (const ListItem& r : args.rows) records.push_back(r.record);
        if (pick < 0) return -1;
        for (std::size_t i = 0; i < args.rows.size(); ++i) args.rows[i].selected = static_cast<int32_t>(i) == pick ? 1 : 0;
        if (args.ctx) args.ctx->pendingAction = 0;  // a pick accepts
        return pick;
    }
    std::vector<int32_t> codes;
    std::vector<const void*> records;
    int32_t pick = -1;
};

TEST_F(EnvoyDialogTest, ATribePickedOnTheMapIsTheTarget) {
    db->SetFlagBit(kTribeRemarkFlag);
    CListSelectionService engine;
    IListSelectionService* scripted = SetListSelectionService(&engine);
    RecordingTribeMap map;
    IListMapView* old = RegisterCommandMapView(kTribeListCode, &map);
    CIminzokuCmdDialog d(*db);
    Open(d, TribeShape());
    ASSERT_GE(d.Targets().Count(), 1);
    const int32_t row = d.Targets().Count() - 1;
    // The tribe of the last row, by its ruler.
    int32_t expected = -1;
    for (int32_t t = 0; t < 6 && expected < 0; ++t) {
        const CForeignerForce* f = db->GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(t));
        if (f && f->IsValid() && f->Get(ForceField::ruler) == d.Targets().Ids()[static_cast<std::size_t>(row)]) expected = t;
    }
    ASSERT_GE(expected, 0);
    map.pick = row;
    Click(d.ListButton(0).GetAbsoluteRect());
    ASSERT_EQ(map.codes, std::vector<int32_t>{kTribeListCode});
    ASSERT_EQ(map.records.size(), static_cast<std::size_t>(d.Targets().Count()));
    EXPECT_EQ(map.records[static_cast<std::size_t>(row)],
              db->GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(expected)))
        << "the map gets the tribes, not their rulers";
    EXPECT_EQ(d.Tribe(), expected);
    EXPECT_EQ(d.Targets().Items()[static_cast<std::size_t>(row)].record, FindPerson(*db, d.Targets().Ids()[static_cast<std::size_t>(row)]))
        << "the rows show the rulers again";
    EXPECT_EQ(d.Months(), ForeignTribeMonths(*db, city, expected));
    // A cancel on the map keeps the tribe.
    map.pick = -1;
    Click(d.ListButton(0).GetAbsoluteRect());
    EXPECT_EQ(map.codes.size(), 2u);
    EXPECT_EQ(d.Tribe(), expected);
    d.Destroy();
    RegisterCommandMapView(kTribeListCode, old);
    SetListSelectionService(scripted);
}

// Cancels change nothing; the command table's rows 27 and 28 run the dialogs once
// installed.
TEST_F(EnvoyDialogTest, CancelsChangeNothingAndTheRowsRunTheDialogs) {
    db->SetFlagBit(kTribeRemarkFlag);
    InstallOrderCommands();
    for (int32_t row : {27, 28}) {
        CommandRunnerFn run = GetCommandRunner(row);
        ASSERT_NE(run, nullptr) << row;
        const std::vector<uint8_t> before = SaveBody();
        KeyIn(200, platform::vk::Escape);
        run(*db, nullptr, nullptr, city);
        EXPECT_EQ(SaveBody(), before) << row;
        ClickIn(200, 500, 300, 0, platform::MouseButton::Right);
        run(*db, nullptr, nullptr, city);
        EXPECT_EQ(SaveBody(), before) << row;
    }
    RemoveOrderCommands();
    EXPECT_EQ(GetCommandRunner(27), nullptr);
    EXPECT_EQ(GetCommandRunner(28), nullptr);
}

}  // namespace

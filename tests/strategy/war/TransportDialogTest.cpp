// The transport command's dialogs on the headless display over the sample world, driven
// through the input queue: the decide button's narrations (5001, 10532), "全最大" and
// "全最小", a viceroy forced to come back (10277 on "入城"), the food question asked
// first and a "no" keeping the dialog, the click-through that queues a transport unit
// and takes the goods out, a cancel returning to the destination list, a closing window,
// the number entry, and the goods editor (decide only after a change, the cut-back by
// the transport dialog, empty kinds disabled, its cancel).
#include <algorithm>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/ActionUnit.h"
#include "frame/MessagePump.h"
#include "rules/forces/Distances.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/dialogs/war/TransportDialog.h"
#include "strategy/screen/MainScreenBase.h"
#include "tests/strategy/citydialogs/CityDialogWorld.h"
#include "ui/ListContextHolder.h"

namespace {

constexpr int32_t kFoodFloorParam = 443;

class TransportDialogTest : public CityDialogWorld {
protected:
    void SetUp() override {
        CityDialogWorld::SetUp();
        ResetMessagePump();
        // A neighbour of the same force joins the district, so the transport has a close
        // destination; the source holds troops, two kinds of goods and food.
        CCity& source = *City(city);
        const int32_t next = source.Get(CityField::neighbours, 0);
        ASSERT_GE(next, 0);
        City(next)->Set(CityField::district, source.Get(CityField::district));
        db->RelinkGameData();
        source.Set(CityField::troops, 30000);
        source.SetAmount(0, 40);
        source.SetAmount(5, 900);
        for (int32_t k : {1, 2, 3, 4, 6}) source.SetAmount(k, 0);
        District(source.Get(CityField::district))->Set(DistrictField::food, 200000);
        std::array<int32_t, 40> targets{};
        ASSERT_GT(ListTransportTargetCities(*db, city, targets), 0);
        destination = targets[0];
        officers.resize(1500);
        officers.resize(static_cast<std::size_t>(ListTransportOfficers(*db, city, officers)));
        ASSERT_GE(officers.size(), 2u);
    }
    void TearDown() override {
        ResetMessagePump();
        RemoveTransportCommand();
        CityDialogWorld::TearDown();
    }
    void Open(CYusouCmdDialog& d) {
        CommandDialogShape shape{kTransportDialogWidth, kTransportDialogHeight, kTransportDialogScreen, kTransportHelpTopic};
        SetUpCommandDialog(d, shape, nullptr, nullptr, kTransportDialogScreen << 16);
        TransportCommand c;
        c.source = city;
        c.destination = destination;
        d.SetCommand(c);
        d.SetStyle(kDialogDecide | kDialogCancel);
        d.Open();
    }
    void Click(const VxRect& r) { ClickCentre(r); }
    template <class Button>
    static std::string Narration(Button& b) {
        return b.IsEnabled() ? std::string("enabled") : std::string(b.Narration(false));
    }
    std::string DecideNarration(CVexorDialog& d) { return Narration(*d.StandardButton(CVexorDialog::kDecide)); }
    TransportAmounts Amounts(const TransportCommand& c) {
        return {c.troops, c.equipment[0], c.equipment[1], c.equipment[2], c.equipment[3], c.equipment[4], c.equipment[5], c.equipment[6]};
    }
    // Where the dialog's controls stand (the runner builds the same dialog at the same place).
    struct Places {
        VxRect officer{}, allMax{}, allMin{}, bulk{}, decide{}, cancel{};
        std::array<VxRect, kGoodsCount> inputs{};
    };
    Places Probe() {
        CYusouCmdDialog d(*db);
        Open(d);
        Places out;
        out.officer = d.Strip().ButtonRectOf(officers[0]);
        out.bulk = d.TextButton(0).GetAbsoluteRect();
        out.allMin = d.TextButton(1).GetAbsoluteRect();
        out.allMax = d.TextButton(2).GetAbsoluteRect();
        for (int32_t k = 0; k < kGoodsCount; ++k) out.inputs[static_cast<std::size_t>(k)] = d.Input(k).GetAbsoluteRect();
        out.decide = d.ButtonRect(CVexorDialog::kDecide);
        out.cancel = d.ButtonRect(CVexorDialog::kCancel);
        d.Destroy();
        return out;
    }
    struct GoodsPlaces {
        VxRect stepUp{}, allMax{}, decide{}, cancel{};
    };
    GoodsPlaces ProbeGoods() {
        CYusouBusshiCmdDialog g(*db);
        CommandDialogShape shape{kGoodsDialogWidth, kGoodsDialogHeight, kGoodsDialogScreen, -1};
        SetUpCommandDialog(g, shape, nullptr, nullptr, kGoodsDialogScreen << 16);
        TransportGoodsRecord goods;
        goods.source = city;
        goods.destination = destination;
        goods.stocks = {30000, 40, 0, 0, 0, 0, 900, 0};
        g.SetGoods(goods);
        g.SetStyle(kDialogDecide | kDialogCancel);
        g.Open();
        GoodsPlaces out{g.Slider(0).StepUpButton().GetAbsoluteRect(), g.AllMax().GetAbsoluteRect(), g.ButtonRect(CVexorDialog::kDecide),
                        g.ButtonRect(CVexorDialog::kCancel)};
        g.Destroy();
        return out;
    }
    int32_t Troops(int32_t c) { return City(c)->Get(CityField::troops); }
    int32_t SourceFood() { return District(City(city)->Get(CityField::district))->Get(DistrictField::food); }
    int32_t CountTransports() {
        int32_t n = 0;
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            const CActionUnit* unit = db->GetActionUnitElement().GetActionUnit(u);
            if (unit && unit->InUse() && unit->GetCommand() == kCommandTransport) ++n;
        }
        return n;
    }
    const CActionUnit* TransportOf(int32_t officer) {
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            const CActionUnit* unit = db->GetActionUnitElement().GetActionUnit(u);
            if (unit && unit->InUse() && unit->GetCommand() == kCommandTransport && unit->GetMemberId(0) == officer) return unit;
        }
        return nullptr;
    }

    int32_t destination = -1;
    std::vector<int32_t> officers;
};

// Without an officer every command waits with 5001; with one and nothing chosen decide
// waits with 10532; "全最大" takes each limit the logic computes, "全最小" clears them.
TEST_F(TransportDialogTest, TheButtonsFollowTheOfficerAndTheAmounts) {
    CYusouCmdDialog d(*db);
    Open(d);
    EXPECT_EQ(d.PanelValue(0), std::string(City(destination)->GetText(CityField::name)));
    EXPECT_EQ(d.PanelValue(5), "") << "no capacity without officer";
    for (CVexorStrNarButton* b : {&d.TextButton(0), &d.TextButton(1), &d.TextButton(2)}) EXPECT_EQ(Narration(*b), "m5001");
    EXPECT_EQ(DecideNarration(d), "m5001");
    Click(d.Strip().ButtonRectOf(officers[0]));
    ASSERT_EQ(d.Command().officer, officers[0]);
    EXPECT_EQ(DecideNarration(d), "m10532");
    EXPECT_EQ(Narration(d.TextButton(0)), "enabled");
    EXPECT_FALSE(d.TextButton(1).IsEnabled()) << "nothing to clear";
    EXPECT_EQ(d.PanelValue(4), FindPerson(*db, officers[0])->GetFullName());
    const TransportAmounts limits = ComputeTransportLimits(*db, city, destination, officers[0]);
    ASSERT_GT(limits[0], 0);
    EXPECT_EQ(limits[2], 0) << "the source holds none of good 1";
    Click(d.TextButton(2).GetAbsoluteRect());
    EXPECT_EQ(Amounts(d.Command()), limits);
    EXPECT_EQ(DecideNarration(d), "enabled");
    EXPECT_FALSE(d.Input(2).IsEnabled()) << "a good with a limit of 0";
    EXPECT_TRUE(d.Input(0).IsEnabled());
    EXPECT_EQ(d.Input(0).Value(), static_cast<uint32_t>(limits[0]));
    EXPECT_EQ(d.SourceLabel(0), std::to_string(30000 - limits[0]));
    EXPECT_EQ(d.DestinationLabel(0), std::to_string(Troops(destination)));
    EXPECT_EQ(d.PanelValue(2), std::to_string(TransportFoodCost(*db, destination, city, limits[0])));
    // The limits stay under the stocks: "全最大" may stay enabled.
    EXPECT_EQ(d.TextButton(2).IsEnabled(), limits[0] < 30000 || limits[1] < 40 || limits[6] < 900);
    Click(d.TextButton(1).GetAbsoluteRect());
    EXPECT_EQ(Amounts(d.Command()), TransportAmounts{});
    EXPECT_EQ(DecideNarration(d), "m10532");
    d.Destroy();
}

// The source district's viceroy sent to a city of another district comes back: "入城"
// is withdrawn with 10277 and "帰還" selected again.
TEST_F(TransportDialogTest, AViceroyLeavingHisDistrictMustComeBack) {
    const int32_t district = City(city)->Get(CityField::district);
    int32_t other = -1;
    for (int32_t d = 0; d < 40 && other < 0; ++d)
        if (d != district && FindDistrict(*db, d)) other = d;
    ASSERT_GE(other, 0);
    const int32_t viceroy = officers[1];
    District(district)->Set(DistrictField::viceroy, viceroy);
    City(destination)->Set(CityField::district, other);
    db->RelinkGameData();
    CYusouCmdDialog d(*db);
    Open(d);
    Click(d.EnterButton().GetAbsoluteRect());
    EXPECT_EQ(d.Command().enterFlag, 1);
    EXPECT_TRUE(d.EnterButton().HasFlag(kViewChecked));
    Click(d.Strip().ButtonRectOf(viceroy));
    ASSERT_EQ(d.Command().officer, viceroy);
    EXPECT_EQ(Narration(d.EnterButton()), "m10277");
    EXPECT_EQ(d.Command().enterFlag, 0);
    EXPECT_TRUE(d.ReturnButton().HasFlag(kViewChecked));
    EXPECT_FALSE(d.EnterButton().HasFlag(kViewChecked));
    // Another officer may enter again.
    Click(d.Strip().ButtonRectOf(officers[0]));
    EXPECT_EQ(Narration(d.EnterButton()), "enabled");
    Click(d.EnterButton().GetAbsoluteRect());
    EXPECT_EQ(d.Command().enterFlag, 1);
    d.Destroy();
}

// Food that would fall below the floor asks 10533 first; "no" keeps the dialog open with
// every amount and nothing changed in the game.
TEST_F(TransportDialogTest, TheFoodQuestionComesFirstAndNoKeepsTheDialog) {
    SetAdjustParamValue(kFoodFloorParam, 100000000);
    CYusouCmdDialog d(*db);
    Open(d);
    Click(d.Strip().ButtonRectOf(officers[0]));
    Click(d.TextButton(2).GetAbsoluteRect());
    const TransportAmounts chosen = Amounts(d.Command());
    const std::vector<uint8_t> body = SaveBody();
    messages.answers = {0};
    Click(d.ButtonRect(CVexorDialog::kDecide));
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0].rfind("m10533", 0), 0u) << Questions()[0];
    EXPECT_NE(Questions()[0].find("n0=100000000"), std::string::npos) << Questions()[0];
    EXPECT_EQ(d.Result(), 0);
    EXPECT_TRUE(d.IsCreated());
    EXPECT_EQ(Amounts(d.Command()), chosen);
    EXPECT_EQ(SaveBody(), body);
    d.Destroy();
}

// The whole command by clicks: the destination from the list, an officer, "全最大",
// "入城", decide (the food question answered yes): one transport unit carries the goods,
// which left the source, and the district paid the food.
TEST_F(TransportDialogTest, AClickThroughQueuesOneTransportAndTakesTheGoods) {
    SetAdjustParamValue(kFoodFloorParam, 100000000);
    const Places at = Probe();
    const TransportAmounts limits = ComputeTransportLimits(*db, city, destination, officers[0]);
    const int32_t cost = TransportFoodCost(*db, destination, city, limits[0]);
    ASSERT_GT(cost, 0);
    const int32_t food = SourceFood();
    lists.script = {{false, {0}}};
    messages.answers = {1};
    const VxPoint officer = Centre(at.officer), allMax = Centre(at.allMax), decide = Centre(at.decide);
    ClickIn(200, officer.x, officer.y);
    ClickIn(500, allMax.x, allMax.y);
    // A double click on decide sends one transport.
    ClickIn(800, decide.x, decide.y);
    ClickIn(820, decide.x, decide.y);
    EXPECT_EQ(RunYusouCmdDialog(*db, nullptr, nullptr, city), 1);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, kTransportCityListKind);
    EXPECT_EQ(lists.seen[0].topScreenCode, kTransportDestinationListCode);
    EXPECT_EQ(GetListContextHolder().CurrentCode(), -1) << "the list code is removed";
    EXPECT_EQ(CountTransports(), 1);
    const CActionUnit* unit = TransportOf(officers[0]);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Get(ActionUnitField::target), destination);
    EXPECT_EQ(unit->Get(ActionUnitField::troops), limits[0]);
    EXPECT_EQ(unit->GetAmount(0), limits[1]);
    EXPECT_EQ(unit->GetAmount(5), limits[6]);
    EXPECT_EQ(Troops(city), 30000 - limits[0]);
    EXPECT_EQ(City(city)->GetAmount(0), 40 - limits[1]);
    EXPECT_EQ(City(city)->GetAmount(5), 900 - limits[6]);
    EXPECT_EQ(SourceFood(), food - cost);
    EXPECT_EQ(ModalWaitDepth(), 0);
}

// A cancelled dialog returns to the destination list; the cancelled list ends the command
// with the game unchanged. Escape and a right click cancel too.
TEST_F(TransportDialogTest, ACancelReturnsToTheListAndChangesNothing) {
    const Places at = Probe();
    const std::vector<uint8_t> body = SaveBody();
    lists.script = {{false, {0}}, {false, {0}}, {false, {0}}, {true, {}}};
    const VxPoint officer = Centre(at.officer), allMax = Centre(at.allMax), cancel = Centre(at.cancel);
    ClickIn(200, officer.x, officer.y);
    ClickIn(500, allMax.x, allMax.y);
    ClickIn(800, cancel.x, cancel.y);
    KeyIn(1400, platform::vk::Escape);
    ClickIn(2000, officer.x, officer.y, 0, platform::MouseButton::Right);
    EXPECT_EQ(RunYusouCmdDialog(*db, nullptr, nullptr, city), 0);
    EXPECT_EQ(lists.seen.size(), 4u) << "three dialogs, then the list's cancel";
    EXPECT_EQ(SaveBody(), body);
    EXPECT_EQ(CountTransports(), 0);
    EXPECT_EQ(ModalWaitDepth(), 0);
}

// A window closing while the dialog waits cancels it and ends the command at once: the
// list does not open again and nothing is sent.
TEST_F(TransportDialogTest, AClosingWindowSendsNothingAndEndsTheCommand) {
    const Places at = Probe();
    const std::vector<uint8_t> body = SaveBody();
    lists.script = {{false, {0}}, {false, {0}}};
    const VxPoint officer = Centre(at.officer), allMax = Centre(at.allMax);
    ClickIn(200, officer.x, officer.y);
    ClickIn(500, allMax.x, allMax.y);
    platform::Event close{};
    close.type = platform::EventType::CloseRequest;
    InjectIn(800, close);
    EXPECT_EQ(RunYusouCmdDialog(*db, nullptr, nullptr, city), 0);
    EXPECT_TRUE(IsQuitting());
    EXPECT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(SaveBody(), body);
    EXPECT_EQ(ModalWaitDepth(), 0);
}

// A number field opens the entry with its limit; a confirmed value is stored (within the
// limit), a cancelled entry changes nothing.
TEST_F(TransportDialogTest, TheNumberEntryStoresAConfirmedAmount) {
    CYusouCmdDialog d(*db);
    Open(d);
    Click(d.Strip().ButtonRectOf(officers[0]));
    const int32_t limit = d.Preview().limits[0];
    ASSERT_GT(limit, 1234);
    const VxPoint field = Centre(d.Input(0).GetAbsoluteRect());
    KeyIn(300, '1');
    KeyIn(350, '2');
    KeyIn(400, '3');
    KeyIn(450, '4');
    KeyIn(500, platform::vk::Return);
    ClickNow(field.x, field.y);
    Step(4);
    EXPECT_EQ(d.Command().troops, 1234);
    EXPECT_EQ(d.Input(0).Value(), 1234u);
    EXPECT_EQ(DecideNarration(d), "enabled");
    KeyIn(300, '9');
    KeyIn(500, platform::vk::Escape);
    ClickNow(field.x, field.y);
    Step(4);
    EXPECT_EQ(d.Command().troops, 1234) << "a cancelled entry";
    d.Destroy();
}

// The goods editor opens on the transport's amounts with decide disabled; a slider step
// enables it, and its decide hands back amounts which the transport cuts to its limits.
TEST_F(TransportDialogTest, TheGoodsEditorHandsBackAmountsTheTransportCuts) {
    const GoodsPlaces g = ProbeGoods();
    City(city)->Set(CityField::troops, 900000);
    CYusouCmdDialog d(*db);
    Open(d);
    Click(d.Strip().ButtonRectOf(officers[0]));
    const TransportAmounts limits = d.Preview().limits;
    ASSERT_LT(limits[0], 900000) << "the officer carries less than the source holds";
    const VxPoint bulk = Centre(d.TextButton(0).GetAbsoluteRect());
    const VxPoint stepUp = Centre(g.stepUp), allMax = Centre(g.allMax), decide = Centre(g.decide);
    // The editor's decide is disabled until an amount changed: the first decide does nothing.
    ClickIn(300, decide.x, decide.y);
    ClickIn(600, stepUp.x, stepUp.y);
    ClickIn(900, allMax.x, allMax.y);
    ClickIn(1200, decide.x, decide.y);
    ClickNow(bulk.x, bulk.y);
    Step(4);
    EXPECT_TRUE(d.IsShown()) << "shown again";
    TransportAmounts cut{};
    const TransportAmounts stocks{900000, 40, 0, 0, 0, 0, 900, 0};
    for (std::size_t k = 0; k < cut.size(); ++k) cut[k] = std::min(stocks[k], limits[k]);
    EXPECT_EQ(Amounts(d.Command()), cut);
    d.Destroy();
}

TEST_F(TransportDialogTest, TheGoodsEditorsDecideWaitsForAChangeAndEmptyKindsAreDisabled) {
    CYusouBusshiCmdDialog g(*db);
    CommandDialogShape shape{kGoodsDialogWidth, kGoodsDialogHeight, kGoodsDialogScreen, -1};
    SetUpCommandDialog(g, shape, nullptr, nullptr, kGoodsDialogScreen << 16);
    TransportGoodsRecord goods;
    goods.source = city;
    goods.destination = destination;
    goods.food = 5000;
    goods.stocks = {30000, 40, 0, 0, 0, 0, 900, 0};
    goods.chosen = {100, 0, 0, 0, 0, 0, 0, 0};
    g.SetGoods(goods);
    g.SetStyle(kDialogDecide | kDialogCancel);
    g.Open();
    EXPECT_FALSE(g.StandardButton(CVexorDialog::kDecide)->IsEnabled());
    for (int32_t k : {2, 3, 4, 5, 7}) EXPECT_FALSE(g.Input(k).IsEnabled()) << k;
    for (int32_t k : {0, 1, 6}) EXPECT_TRUE(g.Input(k).IsEnabled()) << k;
    EXPECT_EQ(g.PanelValue(7), "29900") << "what stays in the source";
    EXPECT_TRUE(g.AllMin().IsEnabled());
    Click(g.Slider(1).StepUpButton().GetAbsoluteRect());
    EXPECT_EQ(g.Chosen()[1], 1);
    EXPECT_TRUE(g.StandardButton(CVexorDialog::kDecide)->IsEnabled());
    Click(g.AllMin().GetAbsoluteRect());
    EXPECT_EQ(g.Chosen(), TransportAmounts{});
    EXPECT_FALSE(g.AllMin().IsEnabled());
    EXPECT_EQ(g.PanelValue(2), "0") << "no troops, no food";
    Click(g.AllMax().GetAbsoluteRect());
    EXPECT_EQ(g.Chosen(), goods.stocks);
    EXPECT_FALSE(g.AllMax().IsEnabled());
    EXPECT_EQ(g.Slider(6).Value(), 900u);
    EXPECT_EQ(g.PanelValue(2), std::to_string(TransportFoodCost(*db, destination, city, 30000)));
    g.Destroy();
}

// The goods editor's cancel leaves the transport's amounts as they were.
TEST_F(TransportDialogTest, TheGoodsEditorsCancelKeepsTheAmounts) {
    const GoodsPlaces g = ProbeGoods();
    CYusouCmdDialog d(*db);
    Open(d);
    Click(d.Strip().ButtonRectOf(officers[0]));
    Click(d.TextButton(2).GetAbsoluteRect());
    const TransportAmounts before = Amounts(d.Command());
    const VxPoint bulk = Centre(d.TextButton(0).GetAbsoluteRect());
    const VxPoint stepUp = Centre(g.stepUp), cancel = Centre(g.cancel);
    ClickIn(300, stepUp.x, stepUp.y);
    ClickIn(600, cancel.x, cancel.y);
    ClickNow(bulk.x, bulk.y);
    Step(4);
    EXPECT_EQ(Amounts(d.Command()), before);
    d.Destroy();
}

// The main screen's transport row runs the command once it is installed.
TEST_F(TransportDialogTest, TheTransportRowRunsTheCommand) {
    EXPECT_EQ(GetCommandRunner(kTransportCommandRow), nullptr);
    InstallTransportCommand();
    CommandRunnerFn runner = GetCommandRunner(kTransportCommandRow);
    ASSERT_NE(runner, nullptr);
    lists.script = {{true, {}}};
    runner(*db, nullptr, nullptr, city);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, kTransportCityListKind);
    std::array<int32_t, 40> targets{};
    EXPECT_EQ(lists.seen[0].count, ListTransportTargets(*db, city, targets));
    RemoveTransportCommand();
    EXPECT_EQ(GetCommandRunner(kTransportCommandRow), nullptr);
}

}  // namespace

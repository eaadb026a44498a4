// The stratagem-proposal dialog on the headless display over the sample world: the cards'
// places for one to three proposals, a card the points do not reach disabled, decide held
// back until a card is chosen (10409), a click-through that pays, sets the proposal-taken
// flag and applies the effect, and a cancel that changes nothing.
#include "data/RuleTables.h"
#include "rules/core/SeededRandom.h"
#include "rules/forces/Stratagems.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/dialogs/cards/KensakuCmdDialog.h"
#include "strategy/screen/MainScreenLayout.h"
#include "strategy/screen/ScreenPanels.h"
#include "tests/strategy/screen/SolidCellFont.h"
#include "graphics/Surface.h"
#include "ui/widgets/ControlId.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

constexpr int32_t kPoints = 500;

class StratagemDialogTest : public MainScreenWorld {
protected:
    void SetUp() override {
        MainScreenWorld::SetUp();
        display_.SetTopView(&root);
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        city = GetPlayerCityId(*db);
        ASSERT_GE(city, 0);
        CForce& f = *Force(0);
        f.Set(ForceField::activeHisaku, 4);
        f.Set(ForceField::hisakuTurns, 6);
        f.Set(ForceField::hisakuProposed, 0);
        f.SetState(ForceStateField::hisakuPoints, kPoints);
        f.SetState(ForceStateField::hisakuTargetForce, 1);
        proposer = f.Get(ForceField::ruler);
    }
    void TearDown() override {
        DestroyWorkSurfaces();
        MainScreenWorld::TearDown();
    }
    static VxPoint Centre(const VxRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    // Proposals: extend by 2 turns (cost 40), support (cost 80), extend again (cost 900,
    // beyond the points); the first `count` of them.
    StratagemProposalState Round(int32_t count) const {
        StratagemProposalState s;
        s.city = city;
        s.proposals.count = count;
        for (int32_t i = 0; i < count; ++i) s.proposals.proposers[static_cast<std::size_t>(i)] = proposer;
        s.proposals.kinds = {kStratagemExtend, kStratagemSupport, kStratagemExtend};
        s.proposals.costs = {40, 80, 900};
        s.proposals.chances = {100, 100, 100};
        s.proposals.amounts = {2, 0, 2};
        return s;
    }
    void Open(CKensakuCmdDialog& d, const StratagemProposalState& s) {
        SetUpCommandDialog(d, CommandDialogShape{1024, 410, kStratagemDialogScreen}, nullptr, nullptr);
        d.SetState(s);
        d.SetStyle(kDialogDecide | kDialogCancel);
        d.Open();
    }
    struct Places {
        std::vector<VxRect> cards;
        VxRect decide{};
    };
    Places Probe(int32_t count) {
        CKensakuCmdDialog d(*db);
        Open(d, Round(count));
        Places out;
        for (int32_t i = 0; i < d.CardCount(); ++i) out.cards.push_back(d.CardScreenRect(i));
        out.decide = d.ButtonRect(CVexorDialog::kDecide);
        d.Destroy();
        return out;
    }
    struct Snapshot {
        int32_t points, turns, proposed, flag;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot State() {
        const CForce& f = *Force(0);
        return {f.GetState(ForceStateField::hisakuPoints), f.Get(ForceField::hisakuTurns), f.Get(ForceField::hisakuProposed),
                f.Get(ForceField::hisakuBoosted)};
    }
    CView root{{0, 0, kW, kH}, 0, nullptr, nullptr};
    int32_t city = -1;
    int32_t proposer = -1;
};

TEST_F(StratagemDialogTest, TheCardsStandAtTheirPlacesForOneToThreeProposals) {
    const std::vector<std::vector<int32_t>> expected{{387}, {247, 527}, {107, 387, 677}};
    for (int32_t count = 1; count <= 3; ++count) {
        SCOPED_TRACE(count);
        CKensakuCmdDialog d(*db);
        Open(d, Round(count));
        ASSERT_EQ(d.CardCount(), count);
        for (int32_t i = 0; i < count; ++i) {
            const VxRect r = d.CardScreenRect(i);
            EXPECT_EQ(r.x - d.DialogRect().x, expected[static_cast<std::size_t>(count - 1)][static_cast<std::size_t>(i)]);
            EXPECT_EQ(r.y - d.DialogRect().y, 62);
            EXPECT_EQ(r.w, 240);
            EXPECT_EQ(r.h, 322);
        }
        d.Destroy();
    }
    // A place without a proposer shows no card.
    StratagemProposalState gap = Round(3);
    gap.proposals.proposers[1] = -1;
    CKensakuCmdDialog d(*db);
    Open(d, gap);
    EXPECT_EQ(d.CardCount(), 2);
    EXPECT_EQ(d.CardScreenRect(1).x - d.DialogRect().x, 677);
    d.Destroy();
}

TEST_F(StratagemDialogTest, ACardAboveThePointsIsDisabledAndDecideWaitsForAChoice) {
    CKensakuCmdDialog d(*db);
    Open(d, Round(3));
    EXPECT_TRUE(d.CardEnabled(0));
    EXPECT_TRUE(d.CardEnabled(1));
    EXPECT_FALSE(d.CardEnabled(2)) << "900 points asked, 500 held";
    CVexorNarButton* decide = d.StandardButton(CVexorDialog::kDecide);
    ASSERT_NE(decide, nullptr);
    EXPECT_FALSE(decide->IsEnabled());
    EXPECT_EQ(std::string(decide->Narration(false)), RuleRequestText(*db, RuleRequest(10409)));
    // A click on the disabled card chooses nothing.
    const VxPoint third = Centre(d.CardScreenRect(2));
    ClickIn(10, third.x, third.y);
    Step(6);
    EXPECT_FALSE(decide->IsEnabled());
    // The second card: decide on.
    const VxPoint second = Centre(d.CardScreenRect(1));
    ClickIn(10, second.x, second.y);
    Step(6);
    EXPECT_TRUE(decide->IsEnabled());
    d.Destroy();
}

TEST_F(StratagemDialogTest, TakingAProposalPaysSetsTheFlagAndAppliesItsEffect) {
    const Places at = Probe(3);
    ASSERT_EQ(at.cards.size(), 3u);
    const Snapshot before = State();
    const bool success = SeededRandom(*db, 100, proposer, 0, 0, 0) < 100;
    StratagemProposalState state = Round(3);
    const VxPoint first = Centre(at.cards[0]);
    const VxPoint decide = Centre(at.decide);
    ClickIn(100, first.x, first.y);
    ClickIn(300, decide.x, decide.y);
    EXPECT_EQ(RunKensakuCmdDialog(*db, state, nullptr), 1);
    EXPECT_EQ(state.chosen, 0);
    const Snapshot after = State();
    EXPECT_EQ(after.points, before.points - 40);
    EXPECT_EQ(after.proposed, 1);
    EXPECT_EQ(after.turns, success ? before.turns + 2 : before.turns);
    EXPECT_EQ(ModalWaitDepth(), 0);
}

TEST_F(StratagemDialogTest, TheSupportProposalRaisesTheStratagemFlag) {
    const Places at = Probe(3);
    const bool success = SeededRandom(*db, 100, proposer, 0, 0, 0) < 100;
    StratagemProposalState state = Round(3);
    const VxPoint second = Centre(at.cards[1]);
    const VxPoint decide = Centre(at.decide);
    ClickIn(100, second.x, second.y);
    ClickIn(300, decide.x, decide.y);
    EXPECT_EQ(RunKensakuCmdDialog(*db, state, nullptr), 1);
    EXPECT_EQ(State().points, kPoints - 80);
    EXPECT_EQ(State().flag, success ? 1 : 0);
}

TEST_F(StratagemDialogTest, ACancelChangesNothing) {
    const Snapshot before = State();
    const std::vector<uint8_t> body = SaveBody();
    StratagemProposalState state = Round(2);
    ClickIn(100, 500, 300, 0, platform::MouseButton::Right);
    EXPECT_EQ(RunKensakuCmdDialog(*db, state, nullptr), 0);
    EXPECT_EQ(State(), before);
    EXPECT_EQ(SaveBody(), body);
    EXPECT_EQ(state.chosen, -1);
}

}  // namespace

namespace {

class StratagemButtonTest : public StratagemDialogTest {};

// The main screen's stratagem button runs the check and the command: with the proposal of
// this month taken it opens nothing; with proposals it lets the proposers speak and opens
// the dialog, whose cancel keeps the force as it was.
TEST_F(StratagemButtonTest, TheButtonRunsTheCheckThenTheCommand) {
    MainScreenHooks hooks;
    hooks.runStratagemCommand = &RunStratagemCommand;
    SetMainScreenHooks(hooks);
    CForceMap& m = OpenMap(city);
    StratagemProposalState probe;
    ASSERT_EQ(CheckKensakuCommand(*db, 0, city, probe, nullptr), 1) << "the ruler's city has proposers";
    const auto press = [&] {
        m.OnEvent(ViewNotification::Make(ViewNotify::Click, static_cast<int32_t>(MakeControlIdOfIndex(kMainScreenControlGroup, 15)),
                                         Now()));
    };
    const Snapshot before = State();
    {
        const std::size_t said = messages.entries.size();
        ClickIn(300, 500, 300, 0, platform::MouseButton::Right);
        press();
        EXPECT_GT(messages.entries.size(), said) << "the proposers spoke";
        EXPECT_EQ(State(), before) << "cancelled: nothing paid";
    }
    Force(0)->Set(ForceField::hisakuProposed, 1);
    const std::size_t said = messages.entries.size();
    const uint32_t start = Now();
    press();
    EXPECT_EQ(messages.entries.size(), said);
    EXPECT_EQ(Now(), start) << "no dialog ran";
    EXPECT_EQ(ModalWaitDepth(), 0);
}


// A proposal taken through the button is paid at once, and the screen shows it: the parts
// come back and the top bar is drawn again with the points the force has left, the same
// bar as one drawn afresh.
TEST_F(StratagemButtonTest, ATakenProposalLeavesTheTopBarShowingThePointsLeft) {
    ASSERT_TRUE(LoadSolidCellFont());
    struct Unload {
        ~Unload() { UnloadBitmapFont(); }
    } unload;
    MainScreenHooks hooks;
    hooks.runStratagemCommand = &RunStratagemCommand;
    SetMainScreenHooks(hooks);
    CForceMap& m = OpenMap(city);
    StratagemProposalState probe;
    ASSERT_EQ(CheckKensakuCommand(*db, 0, city, probe, nullptr), 1);
    // Points that leave two digits after the first proposal is paid: the bar's figure changes
    // its width (the test font draws every digit as the same cell).
    const int32_t cost = probe.proposals.costs[0];
    ASSERT_GT(cost, 0);
    Force(0)->SetState(ForceStateField::hisakuPoints, cost + 99);
    ASSERT_EQ(CheckKensakuCommand(*db, 0, city, probe, nullptr), 1);
    ASSERT_EQ(probe.proposals.costs[0], cost);
    const Places at = Probe(probe.proposals.count);
    ASSERT_FALSE(at.cards.empty());
    const auto bar = [&] { return TopBarPixels(m); };
    DrawTopBar(m, -1);
    const std::vector<uint32_t> before = bar();
    ASSERT_FALSE(before.empty());
    const int32_t points = State().points;
    // The proposers speak first (each message clicked through), then a card and decide.
    const VxPoint card = Centre(at.cards[0]);
    const VxPoint decide = Centre(at.decide);
    for (int32_t i = 0; i < probe.proposals.count; ++i) ClickIn(100 + 200 * static_cast<uint32_t>(i), 900, 150);
    ClickIn(200 * static_cast<uint32_t>(probe.proposals.count) + 300, card.x, card.y);
    ClickIn(200 * static_cast<uint32_t>(probe.proposals.count) + 600, decide.x, decide.y);
    m.OnEvent(ViewNotification::Make(ViewNotify::Click, static_cast<int32_t>(MakeControlIdOfIndex(kMainScreenControlGroup, 15)),
                                     Now()));
    ASSERT_EQ(State().points, points - cost) << "the first proposal was taken and paid";
    const std::vector<uint32_t> shown = bar();
    DrawTopBar(m, -1);
    EXPECT_TRUE(bar() == shown) << "the bar shows the points left";
    EXPECT_FALSE(shown == before);
    EXPECT_TRUE(m.PanelSprite(kPanelTopBar).IsVisible()) << "the top bar is shown again";
}

}  // namespace

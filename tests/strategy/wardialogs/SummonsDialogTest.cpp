// The summons dialog on the headless display over the sample world: the candidates
// and panels it opens with, the decide button held back (5001) until a picture or a
// list row is picked, a click-through that leaves one move unit per pick, a cancel
// that changes nothing, and the border-city question (10284) whose "no" keeps the
// dialog and its picks.
#include <algorithm>

#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/core/RuleRequest.h"
#include "strategy/commands/personnel/Summons.h"
#include "strategy/dialogs/war/SummonsDialog.h"
#include "tests/strategy/citydialogs/CityDialogWorld.h"

namespace {

constexpr int32_t kSummonsCommand = 12;

class SummonsDialogTest : public CityDialogWorld {
protected:
    void SetUp() override {
        CityDialogWorld::SetUp();
        std::array<int32_t, kSummonsCapacity> ids{};
        candidates.assign(ids.begin(), ids.begin() + ListSummonsCandidates(*db, city, ids));
        ASSERT_GE(candidates.size(), 2u) << "officers of the force in other cities";
    }
    void Open(CYobiyoseCmdDialog& d) {
        SetUpCommandDialog(d, CommandDialogShape{kSummonsDialogWidth, kSummonsDialogHeight, kSummonsDialogScreen, kSummonsHelpTopic},
                           nullptr, nullptr);
        d.SetUpCandidates(city);
        d.SetStyle(kDialogDecide | kDialogCancel);
        d.Open();
    }
    struct Places {
        VxRect decide{}, cancel{}, list{};
        std::vector<VxRect> pictures;  // the first two candidates' buttons
    };
    Places Probe() {
        CYobiyoseCmdDialog d(*db);
        Open(d);
        Places out;
        out.decide = d.ButtonRect(CVexorDialog::kDecide);
        out.cancel = d.ButtonRect(CVexorDialog::kCancel);
        out.list = d.ListButtonRect();
        for (std::size_t i = 0; i < 2; ++i) out.pictures.push_back(d.PictureRectOf(candidates[i]));
        d.Destroy();
        return out;
    }
    int32_t SummonsUnits() {
        int32_t n = 0;
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            const CActionUnit* unit = db->GetActionUnitElement().GetActionUnit(u);
            if (unit && unit->InUse() && unit->GetCommand() == kSummonsCommand) ++n;
        }
        return n;
    }
    std::vector<int32_t> candidates;
};

TEST_F(SummonsDialogTest, OpensWithTheCandidatesAndHoldsDecideUntilAPick) {
    CYobiyoseCmdDialog d(*db);
    Open(d);
    EXPECT_EQ(d.Candidates(), candidates) << "nearest city first, as the command lists them";
    EXPECT_FALSE(d.StandardButton(CVexorDialog::kDecide)->IsEnabled());
    EXPECT_STREQ(d.StandardButton(CVexorDialog::kDecide)->Narration(false), RuleRequestText(*db, RuleRequest(5001)).c_str());
    EXPECT_TRUE(d.ListButton().IsEnabled());
    ASSERT_NE(d.Pictures(), nullptr);
    const VxRect first = d.PictureRectOf(candidates[0]);
    ASSERT_GT(first.w, 0) << "the first candidate's picture is shown";
    ClickNow(Centre(first).x, Centre(first).y);
    Step(2);
    EXPECT_EQ(d.Selected(), std::vector<int32_t>{candidates[0]});
    EXPECT_TRUE(d.StandardButton(CVexorDialog::kDecide)->IsEnabled()) << "one pick enables decide";
    ClickNow(Centre(first).x, Centre(first).y);
    Step(2);
    EXPECT_TRUE(d.Selected().empty()) << "a second click takes the pick back";
    EXPECT_FALSE(d.StandardButton(CVexorDialog::kDecide)->IsEnabled());
    d.Destroy();
}

TEST_F(SummonsDialogTest, TheListButtonPicksAnyNumberOfOfficers) {
    lists.script.push_back({false, {0, 1}});
    CYobiyoseCmdDialog d(*db);
    Open(d);
    const VxPoint at = Centre(d.ListButtonRect());
    ClickNow(at.x, at.y);
    Step(2);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, kSummonsListCode);
    // The list opens on the summons' own columns, the march to the summoning city (103) second.
    ASSERT_EQ(lists.seen[0].pageTable.data(), OfficerCommandViews(kSummonsOfficerPage).data());
    EXPECT_EQ(lists.seen[0].pageTable[0].columns[1], 103);
    EXPECT_EQ(lists.seen[0].selectionMode, kSeveralChoices);
    EXPECT_EQ(lists.seen[0].count, static_cast<int>(candidates.size()));
    EXPECT_EQ(d.Selected(), (std::vector<int32_t>{candidates[0], candidates[1]}));
    EXPECT_TRUE(d.StandardButton(CVexorDialog::kDecide)->IsEnabled());
    d.Destroy();
}

// Two pictures and decide: each pick marches to the city as a move unit; the
// notice names the count.
TEST_F(SummonsDialogTest, AClickThroughLeavesOneMoveUnitPerPick) {
    const Places at = Probe();
    ASSERT_GT(at.pictures[1].w, 0);
    ClickIn(100, Centre(at.pictures[0]).x, Centre(at.pictures[0]).y);
    ClickIn(300, Centre(at.pictures[1]).x, Centre(at.pictures[1]).y);
    ClickIn(600, Centre(at.decide).x, Centre(at.decide).y);
    const int32_t before = SummonsUnits();
    EXPECT_EQ(RunYobiyoseCmdDialog(*db, nullptr, nullptr, city), 1);
    EXPECT_EQ(SummonsUnits(), before + 2);
    for (int i = 0; i < 2; ++i) {
        const CActionUnit* unit = UnitOf(candidates[static_cast<std::size_t>(i)]);
        ASSERT_NE(unit, nullptr) << i;
        EXPECT_EQ(unit->GetCommand(), kSummonsCommand);
        EXPECT_EQ(unit->Get(ActionUnitField::target), city) << "the unit marches to the summoning city";
    }
}

// Right click, Escape and the cancel button each end the command with the game as it was.
TEST_F(SummonsDialogTest, ACancelChangesNothing) {
    const Places at = Probe();
    for (int way = 0; way < 3; ++way) {
        const std::vector<uint8_t> before = SaveBody();
        ClickIn(100, Centre(at.pictures[0]).x, Centre(at.pictures[0]).y);
        if (way == 0) ClickIn(400, Centre(at.cancel).x, Centre(at.cancel).y);
        if (way == 1) ClickIn(400, Centre(at.pictures[1]).x, Centre(at.pictures[1]).y, 0, platform::MouseButton::Right);
        if (way == 2) KeyIn(400, 0x1B);
        EXPECT_EQ(RunYobiyoseCmdDialog(*db, nullptr, nullptr, city), 0) << way;
        EXPECT_TRUE(SaveBody() == before) << "way " << way;
    }
    EXPECT_EQ(RunYobiyoseCmdDialog(*db, nullptr, nullptr, -1), 0) << "no city: nothing opens";
    EXPECT_EQ(RunYobiyoseCmdDialog(*db, nullptr, nullptr, 40), 0);
}

// Summoning the last officers out of a border city asks first: "no" keeps the dialog
// and its picks, "yes" makes the units.
TEST_F(SummonsDialogTest, EmptyingABorderCityAsksAndNoKeepsThePick) {
    // Every candidate of one source city: a city the picks would leave empty.
    std::vector<int> rows;
    std::vector<int32_t> picks;
    for (std::size_t i = 0; i < candidates.size() && picks.empty(); ++i) {
        const int32_t source = Person(candidates[i]).GetCityId();
        std::vector<int> r;
        std::vector<int32_t> p;
        for (std::size_t k = 0; k < candidates.size(); ++k)
            if (Person(candidates[k]).GetCityId() == source) {
                r.push_back(static_cast<int>(k));
                p.push_back(candidates[k]);
            }
        if (FindSummonsRisk(*db, city, p).cities > 0) {
            rows = r;
            picks = p;
        }
    }
    ASSERT_FALSE(picks.empty()) << "a border city whose officers may all be summoned";
    lists.script.push_back({false, rows});
    messages.answers = {0, 1};
    const Places at = Probe();
    ClickIn(100, Centre(at.list).x, Centre(at.list).y);
    ClickIn(400, Centre(at.decide).x, Centre(at.decide).y);
    ClickIn(800, Centre(at.decide).x, Centre(at.decide).y);
    EXPECT_EQ(RunYobiyoseCmdDialog(*db, nullptr, nullptr, city), 1);
    const std::vector<std::string> asked = Questions();
    ASSERT_EQ(asked.size(), 2u) << "asked again after the no: the picks were kept";
    EXPECT_NE(asked[0].find("m10284"), std::string::npos) << asked[0];
    for (int32_t id : picks) {
        ASSERT_NE(UnitOf(id), nullptr) << id;
        EXPECT_EQ(UnitOf(id)->GetCommand(), kSummonsCommand);
    }
}

}  // namespace

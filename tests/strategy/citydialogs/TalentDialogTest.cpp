// The talent posting dialog on the headless display over the sample world: the chance
// bands, the policy the dialog opens with, the decide button's narrations (10486, 10487,
// 5008), the network question (10488), a "no" to a stop-work question keeping the dialog
// open, and click-throughs that leave a search unit and a named recruitment unit.
#include "lists/ListReferences.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/sorting/ObjectSort.h"
#include "graphics/Surface.h"
#include "graphics/text/TextArea.h"
#include "strategy/dialogs/city/TalentPostingDialog.h"
#include "tests/strategy/citydialogs/CityDialogWorld.h"

namespace {

// The bands as the player reads them (Shift-JIS).
const std::string kNone = "\x81i\x8C\xA9\x8D\x9E\x81|%\x81j";                        // "（見込－%）"
const std::string kZero = "\x81i\x8C\xA9\x8D\x9E 0%\x81j";                          // "（見込 0%）"
const std::string kBelowTen = "\x81i\x8C\xA9\x8D\x9E\x31\x30%\x96\xA2\x96\x9E\x81j";  // "（見込10%未満）"
const std::string kTen = "\x81i\x8C\xA9\x8D\x9E\x31\x30%\x88\xC8\x8F\xE3\x81j";       // "（見込10%以上）"
const std::string kEighty = "\x81i\x8C\xA9\x8D\x9E\x38\x30%\x88\xC8\x8F\xE3\x81j";    // "（見込80%以上）"
const std::string kNinety = "\x81i\x8C\xA9\x8D\x9E\x39\x30%\x88\xC8\x8F\xE3\x81j";    // "（見込90%以上）"

TEST(RecruitChanceBand, TheBandsChangeAtEachTenAndZeroHasItsOwn) {
    const std::vector<std::pair<int32_t, std::string>> cases{{-7, kZero}, {0, kZero},   {1, kBelowTen}, {9, kBelowTen},
                                                             {10, kTen},  {19, kTen},   {89, kEighty},  {90, kNinety},
                                                             {100, kNinety}, {255, kNinety}};
    for (const auto& [chance, band] : cases) EXPECT_EQ(RecruitChanceBand(chance, true), band) << chance;
    EXPECT_EQ(RecruitChanceBand(50, false), kNone);
}

class TalentDialogTest : public CityDialogWorld {
protected:
    void SetUp() override {
        CityDialogWorld::SetUp();
        facility = Facility(6, 0);
        officers = Officers();
        ASSERT_GE(officers.size(), 3u);
        for (int32_t id : officers) Person(id).SetSkill(6, 0);
    }
    void Open(CHaizokuZinzaiCmdDialog& d) {
        SetUpCommandDialog(d, CommandDialogShape{kTalentDialogWidth, kTalentDialogHeight, kTalentDialogScreen, kTalentHelpTopic}, nullptr,
                        nullptr, kTalentControlBase);
        d.Init(facility);
        d.SetStyle(kDialogDecide | kDialogCancel);
        d.Open();
    }
    struct Places {
        std::array<VxRect, 3> policies{};
        VxRect decide{};
        std::vector<int32_t> stripIds;
        std::vector<VxRect> strip;  // the first three shown officers' buttons
    };
    Places Probe() {
        CHaizokuZinzaiCmdDialog d(*db);
        Open(d);
        Places out;
        for (int32_t i = 0; i < 3; ++i) out.policies[static_cast<std::size_t>(i)] = d.PolicyButton(i).GetAbsoluteRect();
        out.decide = d.ButtonRect(CVexorDialog::kDecide);
        out.stripIds = d.Strip().Ids();
        for (std::size_t i = 0; i < std::min<std::size_t>(3, out.stripIds.size()); ++i)
            out.strip.push_back(d.Strip().ButtonRectOf(out.stripIds[i]));
        d.Destroy();
        return out;
    }
    std::string Narration(CHaizokuZinzaiCmdDialog& d) {
        CVexorNarButton* decide = d.StandardButton(CVexorDialog::kDecide);
        return decide->IsEnabled() ? std::string("enabled") : std::string(decide->Narration(false));
    }
    // An officer of another force, far from the city's candidates.
    int32_t FarOfficer() {
        std::vector<int32_t> narrow(1500);
        narrow.resize(static_cast<std::size_t>(CollectDistrictCityOfficers(*db, city, narrow, City(city)->GetForceId(), 0, 0, 0)));
        for (int32_t id = 0; id < 1300; ++id) {
            const CPerson* p = FindPerson(*db, id);
            if (p && p->GetForceId() > 0 && std::find(narrow.begin(), narrow.end(), id) == narrow.end()) return id;
        }
        return -1;
    }

    int32_t facility = -1;
    std::vector<int32_t> officers;
};

// Without an officer no policy is chosen: decide waits with 10486 until an officer is
// chosen, then with 10487 until a policy is.
TEST_F(TalentDialogTest, AFacilityWithoutAnOfficerOpensWithoutAPolicy) {
    CHaizokuZinzaiCmdDialog d(*db);
    Open(d);
    EXPECT_EQ(d.Mode(), kTalentNoPolicy);
    EXPECT_EQ(Narration(d), "m10486");
    const VxPoint officer = Centre(d.Strip().ButtonRectOf(d.Strip().Ids().front()));
    ClickNow(officer.x, officer.y);
    Step(4);
    EXPECT_EQ(d.ChosenOfficer(), d.Strip().Ids().front());
    EXPECT_EQ(Narration(d), "m10487");
    const VxPoint search = Centre(d.PolicyButton(2).GetAbsoluteRect());
    ClickNow(search.x, search.y);
    Step(4);
    EXPECT_EQ(d.Mode(), kTalentSearch);
    EXPECT_EQ(Narration(d), "enabled");
    EXPECT_TRUE(d.PolicyButton(2).HasFlag(kViewChecked));
    EXPECT_FALSE(d.PolicyButton(0).HasFlag(kViewChecked));
    d.Destroy();
}

// Each policy button shows its whole caption in the normal button font, and the three
// stand apart inside the dialog.
TEST_F(TalentDialogTest, EveryPolicyCaptionFitsItsButton) {
    CHaizokuZinzaiCmdDialog d(*db);
    Open(d);
    CVexorSurface surface;
    ASSERT_TRUE(surface.Create(600, 48, &zngl::GetDefaultAllocator()));
    CTextArea area;
    area.InitOnSurface(&surface);
    area.SetFontSize(0);
    const VxRect dialog = d.GetAbsoluteRect();
    for (int32_t i = 0; i < 3; ++i) {
        CVexorMarkerNarButton& b = d.PolicyButton(i);
        const VxRect r = b.GetAbsoluteRect();
        const int width = area.MeasureText(b.Caption());
        EXPECT_GT(width, 200) << "policy " << i << " has its long caption";
        // The pressed state moves the caption two pixels right.
        EXPECT_LE(width + 2 * 2, r.w) << "policy " << i;
        EXPECT_GE(r.x, dialog.x) << "policy " << i;
        EXPECT_LE(r.x + r.w, dialog.x + dialog.w) << "policy " << i;
        if (i > 0) {
            const VxRect left = d.PolicyButton(i - 1).GetAbsoluteRect();
            EXPECT_LE(left.x + left.w, r.x) << "policies " << i - 1 << " and " << i << " overlap";
        }
    }
    d.Destroy();
}

// The policy follows the current officer's unit; unchanged, decide waits with 5008.
TEST_F(TalentDialogTest, ThePolicyOpensFromTheCurrentUnit) {
    const int32_t worker = officers[0];
    const int32_t named = FarOfficer();
    ASSERT_GE(named, 0);
    struct Case {
        int32_t mode, target;
        int32_t opened, openedTarget;
    };
    const Case cases[] = {{kTalentSearch, -1, kTalentSearch, -1},
                          {kTalentRecruit, -1, kTalentRecruit, -1},
                          {kTalentRecruitNamed, named, kTalentRecruitNamed, named}};
    for (const Case& c : cases) {
        ASSERT_TRUE(IssueTalentOrder(*db, {facility, worker, c.mode, c.target, 0})) << c.mode;
        int32_t target = -2;
        EXPECT_EQ(CurrentTalentMode(*db, facility, &target), c.opened) << c.mode;
        EXPECT_EQ(target, c.openedTarget) << c.mode;
        CHaizokuZinzaiCmdDialog d(*db);
        Open(d);
        EXPECT_EQ(d.CurrentOfficer(), worker);
        EXPECT_EQ(d.ChosenOfficer(), worker);
        EXPECT_EQ(d.Mode(), c.opened) << c.mode;
        EXPECT_EQ(Narration(d), "m5008") << c.mode;
        if (c.target >= 0) {
            // The named target's policy text carries his name and the current officer's band.
            const std::string text = d.PolicyText();
            EXPECT_NE(text.find(FindPerson(*db, named)->GetFullName()), std::string::npos);
            EXPECT_EQ(text.find(kNone), std::string::npos) << "an officer is chosen";
        }
        d.Destroy();
    }
}

// Choosing an officer without the network skill while the named target lives outside the
// narrow area asks 10488: "no" keeps the officer chosen before, "yes" recruits any.
TEST_F(TalentDialogTest, AnOfficerWithoutTheNetworkSkillAsksBeforeDroppingTheNamedTarget) {
    const int32_t worker = officers[0];
    const int32_t named = FarOfficer();
    ASSERT_GE(named, 0);
    Person(worker).SetSkill(6, 1);
    ASSERT_TRUE(IssueTalentOrder(*db, {facility, worker, kTalentRecruitNamed, named, 0}));
    CHaizokuZinzaiCmdDialog d(*db);
    Open(d);
    ASSERT_EQ(d.Mode(), kTalentRecruitNamed);
    ASSERT_GE(d.Strip().Ids().size(), 2u);
    const int32_t other = d.Strip().Ids()[1];
    const VxPoint at = Centre(d.Strip().ButtonRectOf(other));
    messages.answers = {0, 1};
    ClickNow(at.x, at.y);
    Step(4);
    const std::string asked = "m10488 P" + std::to_string(other) + "@0 P" + std::to_string(named) + "@1";
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0].rfind(asked, 0), 0u) << Questions()[0];
    EXPECT_EQ(d.ChosenOfficer(), worker) << "no: the officer chosen before";
    EXPECT_EQ(d.Strip().FirstSelected(), worker);
    EXPECT_EQ(d.Mode(), kTalentRecruitNamed);
    ClickNow(at.x, at.y);
    Step(4);
    EXPECT_EQ(Questions().size(), 2u);
    EXPECT_EQ(d.ChosenOfficer(), other);
    EXPECT_EQ(d.Mode(), kTalentRecruit);
    EXPECT_EQ(d.Target(), -1);
    d.Destroy();
}

// A click-through: an officer and "search first", decide; he leads a search unit.
TEST_F(TalentDialogTest, AClickThroughLeavesASearchUnit) {
    const Places at = Probe();
    ASSERT_FALSE(at.strip.empty());
    const int32_t searcher = at.stripIds[0];
    const VxPoint officer = Centre(at.strip[0]);
    const VxPoint search = Centre(at.policies[2]);
    const VxPoint decide = Centre(at.decide);
    ClickIn(100, officer.x, officer.y);
    ClickIn(300, search.x, search.y);
    ClickIn(600, decide.x, decide.y);
    EXPECT_EQ(RunHaizokuZinzaiCmdDialog(*db, nullptr, facility), 1);
    const CActionUnit* unit = UnitOf(searcher);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetCommand(), kCommandSearch);
    ASSERT_NE(House(facility).GetOfficer(), nullptr);
    EXPECT_EQ(House(facility).GetOfficer()->GetId(), searcher);
}

// A click-through: an officer and "recruit the named officer first": the choice lists the
// candidates around the city (with the neighbours' for a recruiter with the network skill)
// in the order of his chance with the district's recruitment targets marked; the chosen
// row becomes the unit's target.
TEST_F(TalentDialogTest, AClickThroughLeavesANamedRecruitmentUnit) {
    const Places at = Probe();
    ASSERT_GE(at.strip.size(), 2u);
    // The recruiter has the network skill: the candidates of the neighbouring cities too.
    Person(at.stripIds[0]).SetSkill(6, 1);
    std::vector<int32_t> candidates(1500);
    candidates.resize(
        static_cast<std::size_t>(CollectDistrictCityOfficers(*db, city, candidates, City(city)->GetForceId(), 1, 0, 0)));
    std::sort(candidates.begin(), candidates.end());
    ASSERT_GE(candidates.size(), 2u);
    // Another facility's recruiter already goes after the second candidate.
    const int32_t other = Facility(6, 1);
    const int32_t rival = at.stripIds[1];
    ASSERT_TRUE(IssueTalentOrder(*db, {other, rival, kTalentRecruitNamed, candidates[1], 0}));
    const int32_t recruiter = at.stripIds[0];
    const VxPoint officer = Centre(at.strip[0]);
    const VxPoint named = Centre(at.policies[1]);
    const VxPoint decide = Centre(at.decide);
    lists.script.push_back({false, {0}});
    ClickIn(100, officer.x, officer.y);
    ClickIn(300, named.x, named.y);
    ClickIn(600, decide.x, decide.y);
    EXPECT_EQ(RunHaizokuZinzaiCmdDialog(*db, nullptr, facility), 1);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, 78);
    // The candidates' own columns, the recruiter's chance with each (85) second.
    ASSERT_EQ(lists.seen[0].pageTable.data(), OfficerCommandViews(kTalentCandidatePage).data());
    EXPECT_EQ(lists.seen[0].pageTable[0].columns[1], 85);
    EXPECT_EQ(lists.seen[0].count, static_cast<int>(candidates.size()));
    EXPECT_TRUE(IsOfficerMarked(candidates[1]));
    EXPECT_FALSE(IsOfficerMarked(candidates[0]));
    const CActionUnit* unit = UnitOf(recruiter);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetCommand(), kCommandRecruit);
    // The list showed the candidates in the order of the recruiter's chance column.
    std::vector<ListItem> rows;
    for (int32_t id : candidates) rows.push_back({FindPerson(*db, id), 1, 0});
    ListReferences words = GetListReferences();
    words.listRecruiter = recruiter;
    words.listRecruitHouseDesign = House(facility).GetDesign()->GetId();
    {
        const ListReferenceScope scope(words);
        SortListByCallback(rows, 85, &GetOfficerColumn, true);
    }
    EXPECT_EQ(unit->Get(ActionUnitField::target), static_cast<const CPerson*>(rows[0].record)->GetId());
}

// The chosen officer runs a production: the stop-work question comes first, and a "no"
// keeps the dialog open with nothing changed; Escape then cancels.
TEST_F(TalentDialogTest, ANoToTheStopWorkQuestionKeepsTheDialogOpen) {
    const int32_t workshop = Facility(3, 1);
    Force(0)->Set(ForceField::techLevels, 5, 9);
    const Places at = Probe();
    ASSERT_FALSE(at.strip.empty());
    const int32_t maker = at.stripIds[0];
    ASSERT_TRUE(IssueProductionOrder(*db, {workshop, maker, 2, 0}));
    ASSERT_NE(UnitOf(maker), nullptr);
    const Places again = Probe();
    const auto it = std::find(again.stripIds.begin(), again.stripIds.end(), maker);
    ASSERT_NE(it, again.stripIds.end());
    const std::size_t row = static_cast<std::size_t>(it - again.stripIds.begin());
    ASSERT_LT(row, again.strip.size());
    const std::vector<uint8_t> body = SaveBody();
    const VxPoint officer = Centre(again.strip[row]);
    const VxPoint search = Centre(again.policies[2]);
    const VxPoint decide = Centre(again.decide);
    messages.answers = {0};
    ClickIn(100, officer.x, officer.y);
    ClickIn(300, search.x, search.y);
    ClickIn(600, decide.x, decide.y);
    KeyIn(900, platform::vk::Escape);
    EXPECT_EQ(RunHaizokuZinzaiCmdDialog(*db, nullptr, facility), 0);
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_EQ(SaveBody(), body);
    ASSERT_NE(UnitOf(maker), nullptr);
    EXPECT_EQ(UnitOf(maker)->GetCommand(), kCommandMakeWeapons);
}

// The facility's officer and the officer chosen instead both stop work: a "no" to the
// first question keeps the dialog open and the second question is not asked.
TEST_F(TalentDialogTest, TheFirstNoEndsTheStopWorkQuestions) {
    Force(0)->Set(ForceField::techLevels, 5, 9);
    const int32_t workshop = Facility(3, 1);
    const int32_t worker = officers[0];
    ASSERT_TRUE(IssueTalentOrder(*db, {facility, worker, kTalentSearch, -1, 0}));
    // The facility's officer took up a production since.
    CActionUnit* search = Person(worker).GetActionUnit();
    ASSERT_NE(search, nullptr);
    search->Set(ActionUnitField::command, kCommandMakeWeapons);
    search->Set(ActionUnitField::target, 1);
    ASSERT_NE(House(facility).GetOfficer(), nullptr);
    const Places at = Probe();
    int32_t maker = -1;
    std::size_t row = 0;
    for (std::size_t i = 0; i < at.strip.size() && maker < 0; ++i)
        if (at.stripIds[i] != worker) maker = at.stripIds[i], row = i;
    ASSERT_GE(maker, 0);
    ASSERT_TRUE(IssueProductionOrder(*db, {workshop, maker, 2, 0}));
    const std::vector<uint8_t> body = SaveBody();
    const VxPoint officer = Centre(at.strip[row]);
    const VxPoint decide = Centre(at.decide);
    messages.answers = {0, 1, 1};
    ClickIn(100, officer.x, officer.y);
    ClickIn(300, decide.x, decide.y);
    KeyIn(600, platform::vk::Escape);
    EXPECT_EQ(RunHaizokuZinzaiCmdDialog(*db, nullptr, facility), 0);
    EXPECT_EQ(Questions().size(), 1u) << "the second question is not asked after a no";
    EXPECT_EQ(SaveBody(), body);
}

}  // namespace

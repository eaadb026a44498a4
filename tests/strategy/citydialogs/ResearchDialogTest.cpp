// The research pages on the headless display over the sample world: where the technique
// buttons stand and which show (the one place the force's own techniques share), the
// refusal narrations, the facilities' shortening text, the officer widgets held back with
// only two candidates, the two-page run (a cancelled researcher page returns to the
// techniques, a cancelled technique page changes nothing) and a click-through that
// leaves the research unit, the lower gold and the facilities' workers.
#include "data/records/District.h"
#include "lists/columns/OfficerColumns.h"
#include "data/records/Military.h"
#include "rules/cities/CityQueries.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/dialogs/city/ResearchDialogs.h"
#include "tests/strategy/citydialogs/CityDialogWorld.h"
#include "ui/widgets/ControlId.h"

namespace {

TEST(ResearchPlaces, TheButtonsStandInTheirGroupsAndTheOwnTechniquesShareOnePlace) {
    const std::vector<std::pair<int32_t, VxPoint>> cases{
        {0, {106, 46}},   {2, {534, 46}},   {3, {106, 116}},  {8, {534, 186}},  {9, {106, 266}},  {10, {320, 266}},
        {12, {748, 266}}, {13, {106, 336}}, {16, {748, 336}}, {17, {768, 116}}, {21, {768, 116}},
    };
    for (const auto& [technique, at] : cases) {
        const VxPoint p = TechniqueButtonPlace(technique);
        EXPECT_EQ(p.x, at.x) << technique;
        EXPECT_EQ(p.y, at.y) << technique;
    }
}

TEST(ResearchPlaces, OnlyTheFirstOpenOwnTechniqueShows) {
    std::array<int32_t, kResearchTechniques> states{};
    states.fill(kResearchOpen);
    auto shown = ShownTechniques(states);
    for (int32_t i = 0; i < 17; ++i) EXPECT_TRUE(shown[static_cast<std::size_t>(i)]) << i;
    EXPECT_TRUE(shown[17]);
    for (int32_t i = 18; i < 22; ++i) EXPECT_FALSE(shown[static_cast<std::size_t>(i)]) << i;
    // Of five own techniques only the third is open to the force: it stands alone.
    states.fill(kResearchClosed);
    states[19] = kResearchNoGold;
    states[4] = kResearchAtMaximum;
    shown = ShownTechniques(states);
    for (int32_t i = 0; i < 22; ++i) EXPECT_EQ(shown[static_cast<std::size_t>(i)], i == 19 || i == 4) << i;
    states.fill(kResearchClosed);
    shown = ShownTechniques(states);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 0);
}

TEST(ResearchTexts, RefusalsAndTheFacilitiesShortening) {
    EXPECT_EQ(TechniqueRefusalMessage(kResearchAtMaximum), 11030);
    EXPECT_EQ(TechniqueRefusalMessage(kResearchNoOfficers), 11031);
    EXPECT_EQ(TechniqueRefusalMessage(kResearchNoFacilities), 11032);
    EXPECT_EQ(TechniqueRefusalMessage(kResearchNoGold), 11033);
    EXPECT_EQ(TechniqueRefusalMessage(kResearchOpen), -1);
    EXPECT_EQ(TechniqueRefusalMessage(kResearchClosed), -1);
    ResearchEvaluation e;
    e.facilityTurns = 2;
    e.pointsToNext = 3;
    // "2ターン短縮（短縮増加まで3Lv）"
    EXPECT_EQ(FacilityShorteningText(e), "2\x83^\x81[\x83\x93\x92Z\x8Fk\x81i\x92Z\x8Fk\x91\x9D\x89\xC1\x82\xDC\x82\xC5\x33Lv\x81j");
    e.atTop = 1;
    // "2ターン短縮（短縮増加まで－Lv）"
    EXPECT_EQ(FacilityShorteningText(e), "2\x83^\x81[\x83\x93\x92Z\x8Fk\x81i\x92Z\x8Fk\x91\x9D\x89\xC1\x82\xDC\x82\xC5\x81|Lv\x81j");
    e = {};
    e.pointsToNext = 12;
    // "なし（短縮増加まで12Lv）"
    EXPECT_EQ(FacilityShorteningText(e), "\x82\xC8\x82\xB5\x81i\x92Z\x8Fk\x91\x9D\x89\xC1\x82\xDC\x82\xC5\x31\x32Lv\x81j");
    EXPECT_EQ(std::string(AverageCaption(2)), "\x95\xBD\x8B\xCF\x92m\x97\xCD");  // "平均知力"
    EXPECT_EQ(std::string(AverageCaption(7)), "\x95s\x96\xBE");                 // "不明"
    // The arrows of a description make room for their icons.
    std::vector<int32_t> ups, downs;
    EXPECT_EQ(ArrowFreeDescription("a\x81\xAA" "b\x81\xAB", &ups, &downs), "a  b  ");
    EXPECT_EQ(ups, std::vector<int32_t>{1});
    EXPECT_EQ(downs, std::vector<int32_t>{4});
}

class ResearchDialogTest : public CityDialogWorld {
protected:
    void SetUp() override {
        CityDialogWorld::SetUp();
        labs = {Facility(5, 0), Facility(5, 1)};
        CForce& f = *Force(0);
        for (int32_t t = 0; t < kResearchTechniques; ++t) {
            f.Set(ForceField::techLevels, 0, t);
            f.Set(ForceField::techLimits, 3, t);
        }
        District(City(city)->Get(CityField::district))->Set(DistrictField::gold, 100000);
        ComputeCityResearchStates(*db, city, states);
        for (int32_t t = 0; t < kResearchTechniques && technique < 0; ++t)
            if (states[static_cast<std::size_t>(t)] == kResearchOpen) technique = t;
        ASSERT_GE(technique, 0) << "a technique open to research";
    }
    int32_t Gold() { return District(City(city)->Get(CityField::district))->Get(DistrictField::gold); }
    VxPoint TechniqueCentre() {
        CStrategyKenkyuuCmdDialog page(*db);
        SetUpCommandDialog(page, CommandDialogShape{1024, kTechniquePageHeight, kResearchDialogScreen, kResearchHelpTopic}, nullptr,
                        nullptr, kCommandDialogControlBase);
        page.SetCity(city);
        page.SetStyle(kDialogCancel);
        page.Open();
        const VxPoint c = Centre(page.Button(technique).GetAbsoluteRect());
        page.Destroy();
        return c;
    }
    void OpenResearchers(CStrategyKenkyuuSelectBushouCmdDialog& page) {
        SetUpCommandDialog(page, CommandDialogShape{1024, kResearcherPageHeight, kResearchDialogScreen, kResearchHelpTopic}, nullptr,
                        nullptr, kCommandDialogControlBase);
        page.SetOrder(city, technique);
        page.SetStyle(kDialogDecide | kDialogCancel);
        page.Open();
    }
    VxPoint DecideCentre() {
        CStrategyKenkyuuSelectBushouCmdDialog page(*db);
        OpenResearchers(page);
        const VxPoint c = Centre(page.ButtonRect(CVexorDialog::kDecide));
        page.Destroy();
        return c;
    }

    std::array<int32_t, 2> labs{};
    std::array<int32_t, kResearchTechniques> states{};
    int32_t technique = -1;
};

TEST_F(ResearchDialogTest, TheTechniquePageShowsTheStatesOfTheCity) {
    // One technique at its maximum, one closed.
    const int32_t top = technique == 0 ? 1 : 0;
    Force(0)->Set(ForceField::techLevels, 3, top);
    const int32_t closed = technique == 2 ? 3 : 2;
    Force(0)->Set(ForceField::techLimits, 0, closed);
    CStrategyKenkyuuCmdDialog page(*db);
    SetUpCommandDialog(page, CommandDialogShape{1024, kTechniquePageHeight, kResearchDialogScreen, kResearchHelpTopic}, nullptr, nullptr,
                    kCommandDialogControlBase);
    page.SetCity(city);
    page.SetStyle(kDialogCancel);
    page.Open();
    EXPECT_TRUE(page.Button(technique).Shown());
    EXPECT_TRUE(page.Button(technique).IsEnabled());
    EXPECT_TRUE(page.Button(top).Shown());
    EXPECT_FALSE(page.Button(top).IsEnabled());
    EXPECT_EQ(std::string(page.Button(top).Narration(false)), "m11030");
    EXPECT_FALSE(page.Button(closed).Shown());
    const VxRect r = page.Button(technique).GetAbsoluteRect();
    const VxPoint at = TechniqueButtonPlace(technique);
    EXPECT_EQ(r.x - page.Client()->GetAbsolutePosition().x, at.x);
    EXPECT_EQ(r.y - page.Client()->GetAbsolutePosition().y, at.y);
    EXPECT_EQ(r.w, 216);
    EXPECT_EQ(r.h, 72);
    EXPECT_EQ(page.StandardButton(CVexorDialog::kDecide), nullptr) << "a technique's click decides";
    page.Destroy();
}

TEST_F(ResearchDialogTest, TheResearcherPageEvaluatesTheTwoBestCandidates) {
    CStrategyKenkyuuSelectBushouCmdDialog page(*db);
    OpenResearchers(page);
    ASSERT_GE(page.Candidates().size(), 2u);
    const std::array<int32_t, 2> pair = page.Officers();
    EXPECT_EQ(pair[0], page.Candidates()[0]);
    EXPECT_EQ(pair[1], page.Candidates()[1]);
    ResearchOrder order;
    order.city = city;
    order.technology = technique;
    order.officers = pair;
    ResearchEvaluation e;
    EvaluateResearchOrder(*db, order, e);
    EXPECT_EQ(page.PanelText(1), std::to_string(CityResearchCost(*db, *City(city), technique)));
    EXPECT_EQ(page.PanelText(2), std::to_string(100000 - e.cost));
    EXPECT_EQ(page.PanelText(5), FindPerson(*db, pair[0])->GetFullName());
    EXPECT_EQ(page.PanelText(6), std::to_string(e.turns));
    EXPECT_EQ(page.PanelText(7), std::to_string(e.average));
    EXPECT_EQ(page.PanelText(4), FacilityShorteningText(e));
    EXPECT_EQ(page.Widget(0).IsEnabled(), page.Candidates().size() > 2);
    EXPECT_TRUE(page.StandardButton(CVexorDialog::kDecide)->IsEnabled());
    page.Destroy();
}

// With exactly two candidates the widgets stay disabled (11036) and the two are used.
TEST_F(ResearchDialogTest, WithTwoCandidatesTheWidgetsStayDisabled) {
    std::vector<int32_t> all(1500);
    all.resize(static_cast<std::size_t>(ListResearchCandidates(*db, city, technique, all)));
    ASSERT_GE(all.size(), 2u);
    // Everyone but the two best loses the ability the technique asks for.
    const int32_t ability = db->GetTechnologyElement().GetTechnology(static_cast<uint32_t>(technique))->Get(
        TechnologyField::requirementAbility, 0);
    const FieldSpec* fields[] = {&PersonField::leadership, &PersonField::war, &PersonField::intelligence, &PersonField::politics};
    ASSERT_TRUE(ability >= 0 && ability < 4);
    for (std::size_t i = 2; i < all.size(); ++i) Person(all[i]).Set(*fields[ability], 1);
    CStrategyKenkyuuSelectBushouCmdDialog page(*db);
    OpenResearchers(page);
    ASSERT_EQ(page.Candidates().size(), 2u);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(page.Widget(i).IsEnabled());
        EXPECT_EQ(std::string(page.Widget(i).Narration(false)), "m11036");
        EXPECT_EQ(page.Officers()[static_cast<std::size_t>(i)], all[static_cast<std::size_t>(i)]);
    }
    page.Destroy();
}

// An officer at work shows the icon of his facility's kind.
TEST_F(ResearchDialogTest, AnOfficerAtWorkShowsHisFacilitysIcon) {
    const std::vector<int32_t> ids = Officers();
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(WorkingFacilityIcon(*db, ids[0]), -1) << "not at work";
    EXPECT_EQ(WorkingFacilityIcon(*db, -1), -1);
    Force(0)->Set(ForceField::techLevels, 5, 9);
    const int32_t workshop = Facility(3, 4);
    ASSERT_TRUE(IssueProductionOrder(*db, {workshop, ids[0], 2, 0}));
    EXPECT_EQ(WorkingFacilityIcon(*db, ids[0]), 206);
    const int32_t office = Facility(6, 5);
    ASSERT_TRUE(IssueTalentOrder(*db, {office, ids[1], kTalentSearch, -1, 0}));
    EXPECT_EQ(WorkingFacilityIcon(*db, ids[1]), 210);
}

TEST_F(ResearchDialogTest, CancellingTheTechniquePageChangesNothing) {
    const std::vector<uint8_t> body = SaveBody();
    ClickIn(100, 500, 300, 0, platform::MouseButton::Right);
    EXPECT_EQ(RunKenkyuuCmdDialog(*db, nullptr, city), 0);
    EXPECT_EQ(SaveBody(), body);
    EXPECT_EQ(ModalWaitDepth(), 0);
    // Escape does what the cancel does, on either page: a technique, Escape back to the
    // techniques, Escape out.
    const VxPoint tech = TechniqueCentre();
    ClickIn(100, tech.x, tech.y);
    KeyIn(400, platform::vk::Escape);
    KeyIn(700, platform::vk::Escape);
    EXPECT_EQ(RunKenkyuuCmdDialog(*db, nullptr, city), 0);
    EXPECT_EQ(SaveBody(), body);
}

// A technique, a cancelled researcher page (back to the techniques), the technique again
// and decide: the research unit runs with the two officers in the two laboratories, and
// the district paid the cost.
TEST_F(ResearchDialogTest, ACancelledResearcherPageReturnsToTheTechniquesAndADecisionIssuesTheResearch) {
    const VxPoint tech = TechniqueCentre();
    const VxPoint decide = DecideCentre();
    CStrategyKenkyuuSelectBushouCmdDialog probe(*db);
    OpenResearchers(probe);
    const std::array<int32_t, 2> pair = probe.Officers();
    probe.Destroy();
    const int32_t cost = CityResearchCost(*db, *City(city), technique);
    const int32_t gold = Gold();
    ClickIn(100, tech.x, tech.y);
    ClickIn(400, 500, 300, 0, platform::MouseButton::Right);
    ClickIn(700, tech.x, tech.y);
    ClickIn(1000, decide.x, decide.y);
    EXPECT_EQ(RunKenkyuuCmdDialog(*db, nullptr, city), 1);
    EXPECT_EQ(Gold(), std::max(0, gold - cost));
    const CActionUnit* unit = UnitOf(pair[0]);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetCommand(), kCommandResearch);
    EXPECT_EQ(unit->Get(ActionUnitField::target), technique);
    EXPECT_EQ(UnitOf(pair[1]), unit);
    EXPECT_EQ(Force(0)->Get(ForceField::researchActionUnit), unit->GetIndex());
    std::array<int32_t, 2> expected{};
    FindResearchFacilities(*db, city, expected);
    std::array<int32_t, 2> workers{House(expected[0]).WorkerId(), House(expected[1]).WorkerId()};
    std::sort(workers.begin(), workers.end());
    std::array<int32_t, 2> sortedPair = pair;
    std::sort(sortedPair.begin(), sortedPair.end());
    EXPECT_EQ(workers, sortedPair);
    EXPECT_EQ(ModalWaitDepth(), 0);
}

// A widget's click lists the candidates but the other widget's officer, by the
// technique's ability and then id; the row chosen fills the widget and the page is
// evaluated again. The pair list asks for exactly two.
TEST_F(ResearchDialogTest, AWidgetTakesTheOfficerChosenFromTheOtherCandidates) {
    CStrategyKenkyuuSelectBushouCmdDialog page(*db);
    OpenResearchers(page);
    ASSERT_GE(page.Candidates().size(), 3u) << "the sample city has more than two researchers";
    const int32_t ability = db->GetTechnologyElement().GetTechnology(static_cast<uint32_t>(technique))->Get(
        TechnologyField::requirementAbility, 0);
    std::vector<int32_t> others;
    for (int32_t id : page.Candidates())
        if (id != page.Officers()[1]) others.push_back(id);
    std::stable_sort(others.begin(), others.end(), [&](int32_t a, int32_t b) {
        const int32_t va = FindPerson(*db, a)->GetAbility(ability), vb = FindPerson(*db, b)->GetAbility(ability);
        return va != vb ? va > vb : a < b;
    });
    const int32_t keep = page.Officers()[1];
    // The last row: never the officer the widget shows already.
    const std::size_t row = others.size() - 1;
    lists.script.push_back({false, {static_cast<int>(row)}});
    const VxPoint w = Centre(page.Widget(0).GetAbsoluteRect());
    ClickNow(w.x, w.y);
    Step(4);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].count, static_cast<int>(others.size()));
    // The list opens on the page of the technique's ability, that ability's column first.
    ASSERT_GE(ability, 0);
    ASSERT_LT(ability, 4);
    ASSERT_EQ(lists.seen[0].pageTable.data(), OfficerCommandViews(kResearchOfficerPage + ability).data());
    EXPECT_EQ(lists.seen[0].pageTable[0].columns[1], 15 + ability);
    EXPECT_EQ(page.Officers()[0], others[row]);
    EXPECT_EQ(page.Officers()[1], keep);
    EXPECT_EQ(page.PanelText(5), FindPerson(*db, others[row])->GetFullName());
    // The pair list: several choices, at most two.
    lists.script.push_back({true, {}});
    const VxPoint pairAt = Centre(page.PairButtonRect());
    ClickNow(pairAt.x, pairAt.y);
    Step(4);
    ASSERT_EQ(lists.seen.size(), 2u);
    EXPECT_EQ(lists.seen[1].selectionLimit, 2);
    EXPECT_EQ(lists.seen[1].count, static_cast<int>(page.Candidates().size()));
    EXPECT_EQ(page.Officers()[0], others[row]) << "a cancelled list keeps the pair";
    page.Destroy();
}

}  // namespace

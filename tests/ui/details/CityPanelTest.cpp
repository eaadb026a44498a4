// The city panel over the command world: its name line, facility panels, markers, pages,
// list mode and ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "data/AdvisorProgress.h"
#include "data/records/CityTech.h"
#include "data/records/House.h"
#include "graphics/resources/ImageSet.h"
#include "rules/cities/CityQueries.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerStatus.h"
#include "ui/details/CityTechCard.h"
#include "strategy/diplomacy/AdvisorExplanations.h"
#include "ui/MessageService.h"
#include "ui/widgets/Balloon.h"
#include "frame/text/SjisTexts.h"
#include "lists/columns/CityColumns.h"
#include "lists/columns/OfficerColumns.h"
#include "tests/ui/details/PanelWorld.h"
#include "ui/details/CityDetails.h"
#include "ui/markers/MarkerViews.h"

namespace {

using panelstest::PanelWorld;

class CityPanelTest : public PanelWorld {
protected:
    void TearDown() override {
        if (panel) {
            panel->DestroyPanel();
            panel.reset();
        }
        PanelWorld::TearDown();
    }
    CDetailsInfoCity& Open(int32_t city, int32_t mode = 0, int32_t page = 0) {
        std::vector<ListItem>& list = CityItems();
        panel = std::make_unique<CDetailsInfoCity>(*db);
        panel->Setup(DetailsCreateRecord(nullptr, kCityScreenId));
        panel->SetItemList(list.data());
        panel->SetItemCount(static_cast<int32_t>(list.size()));
        panel->SetCurrentCity(city);
        panel->SetPanelMode(mode);
        panel->SetCurrentPage(page);
        ResetModalState();
        panel->Open();
        Step(2);
        return *panel;
    }
    std::string Value(int i) const { return panel->Panels().At(i)->ItemText(CParamView2::kValue); }
    std::string Caption(int i) const { return panel->Panels().At(i)->ItemText(CParamView2::kCaption); }
    bool Shown(int i) const { return panel->Panels().At(i)->IsShown(); }
    CHouse* House(int city, int slot) {
        return db->GetHouseElement().GetHouse(static_cast<uint32_t>(city * kHouseSlotsPerCity + slot));
    }
    // A typed facility type id (kind x 5 + level - 1) with the level given.
    static int32_t Design(int32_t kind, int32_t level) { return kind * 5 + level - 1; }
    void ClickCentre(const CView& v) {
        const VxPoint c = Centre(v);
        ClickIn(0, c.x, c.y);
        Step(2);
    }

    std::unique_ptr<CDetailsInfoCity> panel;
};

TEST_F(CityPanelTest, TheNameLineCutsTheNameAndReadingOnWholeCharacters) {
    CDetailsInfoCity& p = Open(0);
    const std::string line = Caption(0);
    ASSERT_EQ(line.size(), 4u + 2u + 6u);
    EXPECT_EQ(line.substr(0, 4), PadToBytes(GetCityColumn(0)->text(p.City()), 4));
    EXPECT_EQ(line.substr(6), PadToBytes(GetCityColumn(1)->text(p.City()), 6));
    EXPECT_EQ(Value(1), std::string(GetCityColumn(3)->text(p.City())));
    EXPECT_EQ(Caption(23), std::string(SJ("基本")));
    EXPECT_EQ(Caption(24), std::string(SJ("施設")));
    const int32_t income = GetCityColumn(15)->key(p.City()) - GetCityColumn(41)->key(p.City());
    EXPECT_EQ(Value(24), std::to_string(income));
}

TEST_F(CityPanelTest, ThreeSlotsShowThreeFacilityPanelsWithBuildingWorkAndOfficers) {
    CCity* city = City(0);
    city->Set(CityField::facilitySlotCount, 3);
    for (int s = 0; s < kHouseSlotsPerCity; ++s) House(0, s)->Set(HouseField::designId, -1);
    House(0, 0)->Set(HouseField::designId, Design(1, 2));
    House(0, 0)->Set(HouseField::buildState, 0);
    House(0, 1)->Set(HouseField::designId, Design(0, 1));
    House(0, 1)->Set(HouseField::buildState, 1);
    CDetailsInfoCity& p = Open(0);
    for (int i = kFirstFacilityPanel; i < kFirstFacilityPanel + kFacilityPanels; ++i)
        EXPECT_EQ(Shown(i), i < kFirstFacilityPanel + 3) << i;
    std::vector<std::string> values;
    for (int i = kFirstFacilityPanel; i < kFirstFacilityPanel + 3; ++i) values.push_back(Value(i));
    EXPECT_NE(std::find(values.begin(), values.end(), std::string(SJ("建設中"))), values.end());
    int building = 0;
    for (const std::string& v : values) building += v == SJ("建設中");
    EXPECT_EQ(building, 1) << "only the facility in build state 0";
    // The typed slots come first; the empty one reads level 0 and no officer.
    EXPECT_EQ(Caption(kFirstFacilityPanel + 2), " Lv0");
    EXPECT_EQ(Value(kFirstFacilityPanel + 2), "");
    // On the military page and back the same three.
    p.SelectPage(1);
    Step(2);
    for (int i = kFirstFacilityPanel; i < kFirstFacilityPanel + kFacilityPanels; ++i) EXPECT_FALSE(Shown(i)) << i;
    Step(30);
    p.SelectPage(0);
    Step(30);
    for (int i = kFirstFacilityPanel; i < kFirstFacilityPanel + kFacilityPanels; ++i)
        EXPECT_EQ(Shown(i), i < kFirstFacilityPanel + 3) << i;
}

TEST_F(CityPanelTest, TheMarkersAndIconsFollowTheCitysState) {
    CCity* city = City(0);
    city->Set(CityField::isProvinceSeat, 1);
    city->Set(CityField::plague, 0);
    city->Set(CityField::locusts, 1);
    city->Set(CityField::goodHarvest, 0);
    city->Set(CityField::flood, 1);
    CDetailsInfoCity& p = Open(0);
    EXPECT_TRUE(p.Marker(0)->IsShown());
    EXPECT_TRUE(p.Marker(1)->IsShown()) << "the province seat";
    EXPECT_EQ(p.Marker(3)->IsShown(), city->IsCutOff() != 0);
    EXPECT_TRUE(p.Sprite(CDetailsInfoCity::kLocusts).IsVisible());
    EXPECT_TRUE(p.Sprite(CDetailsInfoCity::kFlood).IsVisible());
    EXPECT_FALSE(p.Sprite(CDetailsInfoCity::kPlague).IsVisible());
    EXPECT_FALSE(p.Sprite(CDetailsInfoCity::kHarvest).IsVisible());
    city->Set(CityField::isProvinceSeat, 0);
    city->Set(CityField::locusts, 0);
    p.RefreshCity();
    EXPECT_FALSE(p.Marker(1)->IsShown());
    EXPECT_FALSE(p.Sprite(CDetailsInfoCity::kLocusts).IsVisible());
    // A city without governor shows no portrait.
    city->Set(CityField::governor, -1);
    p.RefreshCity();
    EXPECT_FALSE(p.Sprite(CDetailsInfoCity::kPortrait).IsVisible());
}

// "前線" stands only on a city whose holding force may attack a neighbour; a city with
// only friends or treaty partners around it, or one nobody holds, shows none.
TEST_F(CityPanelTest, TheFrontMarkerStandsOnlyWhereTheHoldingForceMayAttackANeighbour) {
    int fronts = 0, quiet = 0;
    for (int32_t c = 0; c < 40 && (fronts < 2 || quiet < 2); ++c) {
        CCity* city = City(c);
        if (!city || !city->IsValid()) continue;
        SCOPED_TRACE(c);
        int32_t front = 0;
        CityFindHostileNeighbour(*db, *city, &front, nullptr);
        (front == 1 ? fronts : quiet)++;
        if (panel) panel->DestroyPanel();
        CDetailsInfoCity& p = Open(c);
        ASSERT_NE(p.Marker(2), nullptr);
        EXPECT_EQ(p.Marker(2)->IsShown(), front == 1);
        if (front == 1) {
            EXPECT_EQ(p.Marker(2)->Label().Text(), std::string(SJ("前線")));
        }
    }
    EXPECT_GE(fronts, 1) << "the world has a front city";
    EXPECT_GE(quiet, 1) << "and one without a hostile neighbour";
}

TEST_F(CityPanelTest, ListModeReadsListAndHasNoOfficersButton) {
    CDetailsInfoCity& p = Open(0, 1, 2);
    ASSERT_NE(p.CommandButton(1), nullptr);
    EXPECT_EQ(std::string(p.CommandButton(1)->Caption()), std::string(SJ("一覧")));
    EXPECT_EQ(p.CommandButton(2), nullptr);
    EXPECT_EQ(p.CurrentPage(), 2);
    panel->DestroyPanel();
    panel.reset();
    CDetailsInfoCity& q = Open(0);
    ASSERT_NE(q.CommandButton(2), nullptr);
    EXPECT_EQ(std::string(q.CommandButton(2)->Caption()), std::string(SJ("武将")));
    EXPECT_EQ(std::string(q.CommandButton(1)->Caption()), "");
}

// The largest difference of the two colours' red, green and blue.
int ChannelDistance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
    return d;
}
constexpr uint32_t kPlainPlate = 0xFF806040u;  // a text button's skin for other image runs

TEST_F(CityPanelTest, TheTechnologiesButtonShowsItsPicturesInItsStates) {
    // The button has no caption: each state shows its picture (normal, hovered, pressed,
    // disabled), not the plain plate of a text button.
    CDetailsInfoCity& p = Open(0);
    CVexorStrButton* b = p.CommandButton(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::string(b->Caption()), "");
    ASSERT_EQ(LoadImageSet(170), 1);
    constexpr int32_t kFirst = 3073;
    constexpr std::array<int32_t, 6> kPictureOfState{0, 1, 2, 2, 3, 3};
    for (int state = 0; state < 6; ++state) {
        CVexorSurface* shown = b->GetStateSurface(state);
        ASSERT_NE(shown, nullptr) << state;
        VxRect r;
        CVexorSurface* picture = GetImageSurface(kFirst + kPictureOfState[static_cast<size_t>(state)], &r);
        ASSERT_NE(picture, nullptr) << state;
        ASSERT_EQ(r.w, shown->width) << state;
        ASSERT_EQ(r.h, shown->height) << state;
        // The pictures are nearly opaque: the plate below tints them only a little.
        const uint32_t want = *picture->PixelAt(r.x + r.w / 2, r.y + r.h / 2);
        const uint32_t got = *shown->PixelAt(shown->width / 2, shown->height / 2);
        EXPECT_LE(ChannelDistance(got, want), 16) << state;
        EXPECT_GT(ChannelDistance(got, kPlainPlate), 40) << state;
    }
    ReleaseImageSet(170);
}

TEST_F(CityPanelTest, TheFirstTechnologyTabAsksForTheExplanationOnce) {
    CDetailsInfoCity& p = Open(0);
    EXPECT_EQ(p.ExplanationsAsked(), 0);
    ClickCentre(*p.Tab(2));
    EXPECT_EQ(p.CurrentPage(), 2);
    Step(30);
    EXPECT_EQ(p.ExplanationsAsked(), 1);
}

// The advisor explains city development when the "技術" page is first shown, and never again:
// what he says goes through the message service.
TEST_F(CityPanelTest, TheAdvisorExplainsCityDevelopmentOnceThroughTheMessageService) {
    CRecordingMessageService messages;
    IMessageService* previous = SetMessageService(&messages);
    ASSERT_GE(GetForceAdvisorId(*db, GetPlayerForceId(*db)), 0) << "the player's force has an advisor";
    db->SetProgress(ProgressField::explained, 0, static_cast<int>(Explanation::CityDevelopment));
    CDetailsInfoCity& p = Open(0);
    const auto rules = [&] {
        int opened = 0;
        for (const auto& e : messages.entries) opened += e.kind == CRecordingMessageService::Kind::RuleOpen;
        return opened;
    };
    EXPECT_EQ(rules(), 0) << "nothing on the basic page";
    ClickCentre(*p.Tab(2));
    Step(30);
    EXPECT_EQ(rules(), 1);
    const std::size_t said = messages.entries.size();
    EXPECT_GT(said, 2u) << "the explanation's lines between the open and the close";
    EXPECT_TRUE(IsExplained(*db, Explanation::CityDevelopment));
    ClickCentre(*p.Tab(0));
    Step(30);
    ClickCentre(*p.Tab(2));
    Step(30);
    EXPECT_EQ(p.CurrentPage(), 2);
    EXPECT_EQ(messages.entries.size(), said) << "the second time nothing is said";
    SetMessageService(previous);
}

TEST_F(CityPanelTest, TabsDuringASlideDoNothingAndAfterItTurnThePage) {
    CDetailsInfoCity& p = Open(0);
    ClickCentre(*p.Tab(1));
    ASSERT_EQ(p.CurrentPage(), 1);
    ASSERT_TRUE(p.Sliding());
    ClickCentre(*p.Tab(2));
    EXPECT_EQ(p.CurrentPage(), 1) << "a tab during the slide";
    EXPECT_EQ(p.PreviousPage(), 0);
    Step(30);
    EXPECT_FALSE(p.Sliding());
    ClickCentre(*p.Tab(2));
    EXPECT_EQ(p.CurrentPage(), 2);
    EXPECT_EQ(p.PreviousPage(), 1);
}

TEST_F(CityPanelTest, AListClickSwitchesTheCity) {
    CDetailsInfoCity& p = Open(0);
    const VxRect l = p.ListView()->GetAbsoluteRect();
    ClickIn(0, l.x + 40, l.y + 16 + 32 * 2);
    Step(3);
    EXPECT_EQ(p.GetCurrentIndex(), 2);
    EXPECT_EQ(p.CityId(), static_cast<const CCity*>(CityItems()[2].record)->Get(CityField::id));
    EXPECT_EQ(Value(1), std::string(GetCityColumn(3)->text(p.City())));
}

TEST_F(CityPanelTest, TheRunnersEndWithTheirExits) {
    struct Case {
        bool technology;
        int button;  // -1 a right click
        int32_t action, cancelled;
    };
    const Case cases[] = {{false, 1, 1, 0}, {false, 2, 2, 0}, {false, -1, kDetailsNoAction, 0},
                          {true, 1, 1, 0},  {true, -1, kDetailsNoAction, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.technology << " " << c.button);
        std::vector<ListItem>& list = CityItems();
        CDetailsInfoCity probe(*db);
        probe.Setup(DetailsCreateRecord(nullptr, kCityScreenId));
        const VxRect dialog = probe.DialogRect(), area = probe.AreaRect();
        probe.DestroyPanel();
        if (c.button < 0) {
            ClickIn(60, area.x + dialog.x + 600, area.y + dialog.y + 200, 0, platform::MouseButton::Right);
        } else {
            const VxRect b = DetailsCommandRect(c.button);
            ClickIn(60, area.x + dialog.x + b.x + b.w / 2, area.y + dialog.y + b.y + b.h / 2);
        }
        ResetModalState();
        const DetailsPanelResult r = c.technology ? OpenCityTechnologyDetails(nullptr, list, nullptr, 0, false, *db)
                                                  : OpenCityDetails(nullptr, list, nullptr, 0, false, *db);
        EXPECT_EQ(r.action, c.action);
        EXPECT_EQ(r.cancelled, c.cancelled);
        EXPECT_EQ(display_.ModalView(), nullptr);
    }
}

// ---- the technology page ----
// The sets the technology page holds, for cards made outside a panel.
class TechnologyPageTest : public CityPanelTest {
protected:
    static constexpr int32_t kSets[] = {170, 171, 172, 173, 174, 175, 176, 177, 178};
    void SetUp() override {
        CityPanelTest::SetUp();
        for (int32_t set : kSets) ASSERT_EQ(LoadImageSet(set), 1) << set;
    }
    void TearDown() override {
        card.reset();
        CityPanelTest::TearDown();
        for (int32_t set : kSets) ReleaseImageSet(set);
    }
    // Whether a sprite shows image `id` (cut to `width` when given).
    static bool ShowsImage(const CVexorSprite& s, int32_t id, int32_t width = -1) {
        VxRect r;
        CVexorSurface* surface = GetImageSurface(id, &r);
        if (!surface || s.Surface() != surface) return false;
        const VxRect src = s.SourceRect();
        return src.x == r.x && src.y == r.y && src.h == r.h && src.w == (width < 0 ? r.w : width);
    }
    // City 0 with three slots: two finished facilities of kind 1 at level 5 and an empty slot;
    // technology 3 of entity 0 needs 12 levels of kind 1 (reachable: 5 x (2 + 1) = 15) and
    // 30 of kind 2 (out of reach: 5 x (0 + 1) = 5), and nothing of a kind above 7.
    void BuildCity() {
        CCity* city = City(0);
        city->Set(CityField::facilitySlotCount, 3);
        for (int s = 0; s < kHouseSlotsPerCity; ++s) House(0, s)->Set(HouseField::designId, -1);
        for (int s = 0; s < 2; ++s) {
            House(0, s)->Set(HouseField::designId, Design(1, 5));
            House(0, s)->Set(HouseField::buildState, 1);
        }
        CCityTech* t = db->GetCityTechElement().GetCityTech(kTech);
        t->Set(CityTechField::requiredKinds, 1, 0);
        t->Set(CityTechField::requiredLevels, 12, 0);
        t->Set(CityTechField::requiredKinds, 2, 1);
        t->Set(CityTechField::requiredLevels, 30, 1);
        t->Set(CityTechField::requiredKinds, 9, 2);
        t->Set(CityTechField::requiredLevels, 4, 2);
        t->Set(CityTechField::category, 1);
        CCityTechEntity* e = db->GetCityTechEntityElement().GetCityTechEntity(0);
        e->Set(CityTechEntityField::slotIndex, 0);
        e->Set(CityTechEntityField::techId, kTech);
    }
    CCityTechEntityView& MakeCard(int32_t entity, int32_t mode) {
        card = std::make_unique<CCityTechEntityView>(*db);
        TechCardRecord r;
        r.priority = 100;
        r.id = kTechCardIdBase;
        r.parent = &root;
        r.at = {40, 30};
        r.entity = entity;
        r.mode = mode;
        card->Create(r);
        return *card;
    }
    static constexpr uint32_t kTech = 3;
    CView root{{0, 0, kW, kH}, 0, nullptr, nullptr};
    std::unique_ptr<CCityTechEntityView> card;
};

TEST_F(TechnologyPageTest, ACardShowsItsRequirementsInTheModesPictures) {
    BuildCity();
    ASSERT_EQ(CitySumFacilityLevels(*db, *City(0), 1, 1), 10);
    struct Case {
        int32_t mode, background, kindBase, digitBase, bar;
    };
    const Case cases[] = {{0, 3068, 3092, 3130, 3071}, {1, 3067, 3083, 3119, 3070}, {2, 3069, 3101, 3141, 3072}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CCityTechEntityView& v = MakeCard(0, c.mode);
        using S = CCityTechEntityView;
        EXPECT_EQ(v.GetTechId(), static_cast<int32_t>(kTech));
        ASSERT_NE(v.Sprite(), nullptr);
        EXPECT_TRUE(ShowsImage(*v.Sprite(), c.background));
        EXPECT_TRUE(ShowsImage(v.SlotSprite(S::kIcon), TechCardIcon(1, db->GetCityTechElement().GetCityTech(kTech)->GetFirstByte(), c.mode)));
        // Row 0, kind 1: held 10 (two digits), needed 12, reachable: untinted, level bar
        // 10 x 92 / 12 = 76, no reach bar.
        EXPECT_TRUE(ShowsImage(v.SlotSprite(S::kKind), c.kindBase + 1));
        EXPECT_TRUE(ShowsImage(v.SlotSprite(S::kHeldTens), c.digitBase + 1));
        EXPECT_TRUE(ShowsImage(v.SlotSprite(S::kHeldUnits), c.digitBase + 0));
        EXPECT_TRUE(ShowsImage(v.SlotSprite(S::kSeparator), c.digitBase + 10));
        EXPECT_TRUE(ShowsImage(v.SlotSprite(S::kNeededTens), c.digitBase + 1));
        EXPECT_TRUE(ShowsImage(v.SlotSprite(S::kNeededUnits), c.digitBase + 2));
        EXPECT_EQ(v.SlotSprite(S::kHeldUnits).Colour(), kNeutralColour);
        EXPECT_TRUE(ShowsImage(v.SlotSprite(S::kLevelBar), c.bar, 76));
        EXPECT_FALSE(v.SlotMade(S::kReachBar));
        // Row 1, kind 2: held 0 (one digit), needed 30, out of reach: red held digit, reach bar
        // 5 x 92 / 30 = 15 behind an empty level bar.
        EXPECT_TRUE(ShowsImage(v.SlotSprite(S::kKind + 1), c.kindBase + 2));
        EXPECT_FALSE(v.SlotMade(S::kHeldTens + 1));
        EXPECT_TRUE(ShowsImage(v.SlotSprite(S::kHeldUnits + 1), c.digitBase));
        EXPECT_EQ(v.SlotSprite(S::kHeldUnits + 1).Colour(), kTechCardReachTint);
        EXPECT_EQ(v.SlotSprite(S::kNeededUnits + 1).Colour(), kNeutralColour);
        EXPECT_TRUE(ShowsImage(v.SlotSprite(S::kReachBar + 1), c.bar, 15));
        EXPECT_EQ(v.SlotSprite(S::kReachBar + 1).Colour(), kTechCardReachTint);
        EXPECT_LT(v.SlotSprite(S::kReachBar + 1).Priority(), v.SlotSprite(S::kKind + 1).Priority() + 1);
        EXPECT_FALSE(v.SlotMade(S::kLevelBar + 1)) << "held 0: an empty level bar";
        // Row 2, kind 9: no row at all.
        for (int slot : {S::kKind, S::kHeldUnits, S::kSeparator, S::kNeededUnits, S::kLevelBar})
            EXPECT_FALSE(v.SlotMade(slot + 2)) << slot;
    }
}

TEST_F(TechnologyPageTest, TheBlockedSeparatorIsTheLevelZeroIconAndReadsAsBoth) {
    // One picture, 3151: the blocked look's separator (digit base 3141 + 10) and the
    // construction status's level-0 icon (3151 + 0); a slashed zero of the digits' height.
    EXPECT_EQ(TechCardLookOf(2).digitBase + 10, 3151);
    VxRect sep, digit;
    CVexorSurface* s = GetImageSurface(3151, &sep);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(GetImageSurface(3141, &digit), nullptr);
    EXPECT_EQ(sep.h, digit.h);
    EXPECT_EQ(sep.w, 12);
    // The slash: an inked pixel near the top right and near the bottom left; the ring: the
    // middle of the left and right edges inked, the centre clear but for the slash.
    const auto ink = [&](int32_t x, int32_t y) { return (*s->PixelAt(sep.x + x, sep.y + y) >> 24) != 0; };
    EXPECT_TRUE(ink(9, 1));
    EXPECT_TRUE(ink(2, 14));
    EXPECT_TRUE(ink(1, 8));
    EXPECT_TRUE(ink(10, 8));
    EXPECT_FALSE(ink(4, 6));
}

TEST_F(TechnologyPageTest, AMissingEntityShowsTheBackgroundOnly) {
    CCityTechEntityView& v = MakeCard(-1, 0);
    EXPECT_EQ(v.GetTechId(), -1);
    ASSERT_NE(v.Sprite(), nullptr);
    EXPECT_TRUE(ShowsImage(*v.Sprite(), 3068));
    for (int i = 0; i < kTechCardSlots; ++i) EXPECT_FALSE(v.SlotMade(i)) << i;
    // A mode outside 0-2: no background either.
    CCityTechEntityView& w = MakeCard(0, 3);
    EXPECT_EQ(w.Sprite(), nullptr);
    EXPECT_FALSE(w.SlotMade(CCityTechEntityView::kIcon));
}

TEST_F(TechnologyPageTest, ThePageShowsTheCardsAndTheConstructionStatusOfThreeSlots) {
    BuildCity();
    House(0, 1)->Set(HouseField::buildState, 0);  // building work: level 5 still shows its icon
    House(0, 0)->Set(HouseField::designId, Design(3, 1));
    House(0, 0)->Set(HouseField::buildState, 2);  // finished, level 1, not at work: the idle mark
    for (int i = 0; i < 12; ++i) City(0)->Set(CityField::cityTechs, i == 0 ? static_cast<int32_t>(kTech) : FieldNoneValue(CityField::cityTechs), i);
    CDetailsInfoCity& p = Open(0, 0, 2);
    ASSERT_EQ(p.StatusRowCount(), 3);
    EXPECT_TRUE(p.StatusCaption().IsVisible());
    EXPECT_TRUE(p.StatusBar().IsVisible());
    std::vector<int32_t> levels;
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(p.StatusSprite(r, CDetailsInfoCity::kStatusPlate).IsVisible()) << r;
        levels.push_back(p.StatusLevelImage(r));
    }
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(levels, (std::vector<int32_t>{-1, 3082, 3151 + 5})) << "the empty slot has no icon";
    // Card 0's word names a technology: shown; the others' name none: hidden.
    ASSERT_NE(p.Card(0), nullptr);
    EXPECT_TRUE(p.Card(0)->IsShown());
    for (int i = 1; i < kCityTechCards; ++i) EXPECT_FALSE(p.Card(i)->IsShown()) << i;
    // The sorted entities: the city's entity 0 holds technology 3, shown on one of the cards.
    int holding = 0;
    for (int i = 0; i < kCityTechCards; ++i) holding += p.Card(i)->GetTechId() == static_cast<int32_t>(kTech);
    EXPECT_GE(holding, 1);
    // On the basic page none of it shows; during the slide back the page image holds card 0.
    p.SelectPage(0);
    Step(2);
    EXPECT_FALSE(p.Card(0)->IsShown());
    EXPECT_FALSE(p.StatusCaption().IsVisible());
    ASSERT_TRUE(p.Sliding());
    CVexorSurface* page = p.PageSurface();
    ASSERT_NE(page, nullptr);
    // Card 0 stands at (170, 4) in the panel: (0, 4) of the page area's right half.
    EXPECT_NE(*page->PixelAt(852 + 10, 4 + 60) >> 24, 0u) << "card 0 drawn into the technology page's half";
    EXPECT_NE(*page->PixelAt(852 + 845 - 172 + 20, 60 + 10) >> 24, 0u) << "the first status row drawn too";
    Step(30);
    EXPECT_FALSE(p.Sliding());
    EXPECT_FALSE(p.Card(0)->IsShown());
    EXPECT_FALSE(p.StatusSprite(0, CDetailsInfoCity::kStatusPlate).IsVisible());
}

TEST_F(TechnologyPageTest, HoveringACardShowsItsTechnologyAndThePlayersOfficerIsNamed) {
    BuildCity();
    for (int i = 0; i < 12; ++i) City(0)->Set(CityField::cityTechs, static_cast<int32_t>(kTech), i);
    // The player's own officer stays in city 0.
    int32_t officer = -1;
    for (int32_t id = 0; id < 1300 && officer < 0; ++id)
        if (const CPerson* o = Person(id); o && o->IsValid() && !o->IsDead() && GetOfficerCityId(*db, id) == 0) officer = id;
    ASSERT_GE(officer, 0);
    db->SetProgress(ProgressField::emperor, officer);
    BalloonHolder holder;
    ASSERT_TRUE(CreateBalloonInfo(holder, &zngl::GetDefaultAllocator()));
    InstallBalloonHooks(&holder);
    CDetailsInfoCity& p = Open(0);
    const CImageSprite& mark = p.Sprite(CDetailsInfoCity::kOfficerMark);
    ASSERT_TRUE(mark.IsVisible()) << "image 1086 in the city of the player's officer";
    const VxRect m = mark.Rect();
    MoveIn(0, m.x + m.w / 2, m.y + m.h / 2);
    Step(2);
    EXPECT_TRUE(holder.balloon->IsVisible());
    EXPECT_EQ(holder.balloon->Kind(), kOfficerMarkBalloonKind);
    EXPECT_EQ(std::string(holder.balloon->Text()), std::string(Person(officer)->GetFullName()).substr(0, kBalloonTextBytes));
    // The technology page: the pointer on card 0 shows the technology's balloon.
    ClickCentre(*p.Tab(2));
    Step(30);
    ASSERT_TRUE(p.Card(0)->IsShown());
    const VxPoint c = Centre(*p.Card(0));
    MoveIn(0, c.x, c.y);
    Step(2);
    EXPECT_TRUE(holder.balloon->IsVisible());
    EXPECT_EQ(holder.balloon->Kind(), kCityTechBalloonKind);
    // Elsewhere on the panel it goes.
    MoveIn(0, c.x, c.y + 160);
    Step(2);
    // Another officer's city shows no mark.
    db->SetProgress(ProgressField::emperor, -1);
    p.RefreshCity();
    EXPECT_FALSE(mark.IsVisible());
    panel->DestroyPanel();
    panel.reset();
    InstallBalloonHooks(nullptr);
    DestroyBalloonInfo(holder);
}
// ---- end of the technology page ----

}  // namespace

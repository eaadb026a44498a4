// The post-battle dialog over the sample world on the headless display: the column
// table, where the pictures, captions and values stand with two and with four columns,
// the values of the bands, the list buttons and their narrations, the prisoners' and the
// fallen officers' lists opened by clicks (side 0's officers first, a bad id skipped, the
// captives notice shown once over both openings), a right click that keeps the dialog and
// Enter that leaves it, a missing army leaving out only its own pictures, the layout at
// 1024 and 1920 wide, and the game left unchanged.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>

#include "battle/screen/afterbattle/AfterBattleDialog.h"
#include "data/records/Army.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "tests/strategy/citydialogs/CityDialogWorld.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/ControlId.h"

namespace {

// Two groups' totals: initial, remaining, wounded, food, troops and wounded gained, lost.
constexpr AfterBattleTotals kAttackerTotals{20000, 18000, 1200, 300, 400, 50, 2000};
constexpr AfterBattleTotals kDefenderTotals{15000, 9000, 2500, 0, 0, 0, 6000};
constexpr AfterBattleTotals kAttackerSupport{5000, 4100, 300, 60, 70, 8, 900};
constexpr AfterBattleTotals kDefenderSupport{4000, 3000, 100, 0, 0, 0, 1000};

class AfterBattleDialogTest : public CityDialogWorld {
protected:
    explicit AfterBattleDialogTest(int32_t w = kW, int32_t h = kH) : CityDialogWorld(w, h) {}

    void SetUp() override {
        CityDialogWorld::SetUp();
        // Officers of the player's force and of another force, and the districts they serve.
        const int32_t player = 0;
        for (int32_t id = 0; id < 1500 && (ours.size() < 6 || theirs.size() < 6); ++id) {
            const CPerson* p = FindPerson(*db, id);
            if (!p) continue;
            if (p->GetForceId() == player && ours.size() < 6) ours.push_back(id);
            else if (p->GetForceId() >= 0 && p->GetForceId() != player && theirs.size() < 6 &&
                     (other < 0 || p->GetForceId() == other)) {
                other = p->GetForceId();
                theirs.push_back(id);
            }
        }
        ASSERT_EQ(ours.size(), 6u);
        ASSERT_EQ(theirs.size(), 6u);
        for (int32_t d = 0; d < 40; ++d) {
            const CDistrict* district = District(d);
            if (!district) continue;
            if (district->Get(DistrictField::force) == player && ownDistrict < 0) ownDistrict = d;
            if (district->Get(DistrictField::force) == other && otherDistrict < 0) otherDistrict = d;
        }
        ASSERT_GE(ownDistrict, 0);
        ASSERT_GE(otherDistrict, 0);
        // Four armies in free slots: the attacker's main army and its support (the player's
        // force), the defender's main army and its support.
        for (uint32_t a = 0; a < CGunzeiElement::kCapacity && slots.size() < 4; ++a)
            if (db->GetGunzeiElement().GetGunzei(a)->IsFree()) slots.push_back(static_cast<int32_t>(a));
        ASSERT_EQ(slots.size(), 4u);
        Field(slots[0], ours[0], ownDistrict, 1);
        Field(slots[1], ours[1], ownDistrict, 1);
        Field(slots[2], theirs[0], otherDistrict, 0);
        Field(slots[3], theirs[1], otherDistrict, 0);
    }
    CGunzei& Army(int32_t id) { return *db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(id)); }
    void Field(int32_t army, int32_t leader, int32_t district, int32_t attacker) {
        CGunzei& g = Army(army);
        g.Set(GunzeiField::leaderId, leader);
        g.Set(GunzeiField::unitIds, leader, 0);
        g.Set(GunzeiField::districtId, district);
        g.SetArmyFlag(attacker);
    }
    // A battle the player attacked in: main armies only unless asked.
    AfterBattleRecord Battle(bool attackerSupport = false, bool defenderSupport = false, int32_t playerSide = 0) {
        AfterBattleRecord r;
        r.side0HasSupport = attackerSupport ? 1 : 0;
        r.side1HasSupport = defenderSupport ? 1 : 0;
        r.playerSide = playerSide;
        r.armies = {slots[0], attackerSupport ? slots[1] : -1, slots[2], defenderSupport ? slots[3] : -1};
        r.totals = {kAttackerTotals, attackerSupport ? kAttackerSupport : AfterBattleTotals{}, kDefenderTotals,
                    defenderSupport ? kDefenderSupport : AfterBattleTotals{}};
        return r;
    }
    // The dialog opened on the record (left open for the test to read).
    void Open(CAfterBattleDialog& d, const AfterBattleRecord& r) {
        d.SetUp(r);
        d.Open();
    }
    // A sprite's place in the layout frame.
    static VxRect InFrame(const CAfterBattleDialog& d, const CVexorSprite& s) {
        const VxRect r = s.Rect();
        const VxPoint o = d.FrameOrigin();
        return {r.x - o.x, r.y - o.y, r.w, r.h};
    }
    static VxRect InFrame(const CAfterBattleDialog& d, const CView& v) {
        const VxRect r = v.GetAbsoluteRect();
        const VxPoint o = d.FrameOrigin();
        return {r.x - o.x, r.y - o.y, r.w, r.h};
    }
    // Where a list button and the decide button stand on the dialog of the record (opened
    // and destroyed again), for clicks queued before a run.
    struct Places {
        VxPoint list, decide;
    };
    Places Probe(const AfterBattleRecord& r, int listButton) {
        CAfterBattleDialog probe(*db);
        Open(probe, r);
        const Places p{Centre(probe.ListButton(listButton).GetAbsoluteRect()), Centre(probe.ButtonRect(CVexorDialog::kDecide))};
        probe.Destroy();
        return p;
    }
    int32_t Count(const std::string& text) const {
        return static_cast<int32_t>(std::count_if(messages.entries.begin(), messages.entries.end(),
                                                  [&](const auto& e) { return e.text == text; }));
    }
    static std::string Caption(const char* word, const std::string& force) { return std::string(word) + "  " + force + "\x90\xA8"; }

    std::vector<int32_t> ours, theirs, slots;
    int32_t other = -1, ownDistrict = -1, otherDistrict = -1;
};

// ---- the column table ---------------------------------------------------------------------

TEST_F(AfterBattleDialogTest, EachGroupGoesToTheColumnOfItsSideAndItsReinforcements) {
    struct Case {
        const char* name;
        bool support0, support1;
        int32_t playerSide;
        std::array<int32_t, 4> columns;  // groups 0..3
    };
    const Case cases[] = {
        {"no reinforcements, the player attacked", false, false, 0, {0, -1, 1, -1}},
        {"no reinforcements, the player defended", false, false, 1, {1, -1, 0, -1}},
        {"only the other side had reinforcements", false, true, 0, {0, -1, 4, 5}},
        {"only the player's side had reinforcements", true, false, 0, {2, 3, 1, -1}},
        {"both sides, the player attacked", true, true, 0, {2, 3, 4, 5}},
        {"both sides, the player defended", true, true, 1, {4, 5, 2, 3}},
    };
    for (const Case& c : cases) {
        const AfterBattleRecord r = Battle(c.support0, c.support1, c.playerSide);
        for (int32_t g = 0; g < 4; ++g)
            EXPECT_EQ(GetAfterBattleColumn(r, g), c.columns[static_cast<std::size_t>(g)]) << c.name << ", group " << g;
        EXPECT_EQ(GetAfterBattleColumn(r, -1), -1) << c.name;
        EXPECT_EQ(GetAfterBattleColumn(r, 4), -1) << c.name;
    }
}

TEST_F(AfterBattleDialogTest, TheColumnsCellsFollowTheirCaptions) {
    const std::array<VxPoint, 6> captions = {{{152, 232}, {692, 232}, {267, 232}, {37, 232}, {577, 232}, {807, 232}}};
    for (int32_t c = 0; c < kAfterBattleColumns; ++c) {
        const VxPoint at = captions[static_cast<std::size_t>(c)];
        EXPECT_EQ(GetAfterBattleColumnLayout(c).caption.x, at.x) << c;
        const VxRect band0 = GetAfterBattleValueCell(c, 0);
        EXPECT_EQ(band0.x, at.x + 15) << c;
        EXPECT_EQ(band0.y, 280);
        EXPECT_EQ(band0.w, 150);
        for (int32_t k = 1; k < kAfterBattleBands; ++k) {
            const VxRect cell = GetAfterBattleValueCell(c, k);
            EXPECT_EQ(cell.x, at.x + 55) << c << "/" << k;
            EXPECT_EQ(cell.y, 310 + 30 * (k - 1)) << c << "/" << k;
            EXPECT_EQ(cell.w, 70);
            EXPECT_EQ(cell.h, 20);
        }
    }
}

TEST_F(AfterBattleDialogTest, TheBandsShowRemainingOfInitialTroopsAndTheGains) {
    EXPECT_EQ(GetAfterBattleValueText(kAttackerTotals, 0), "18000/20000");
    EXPECT_EQ(GetAfterBattleValueText(kAttackerTotals, 1), "1200");
    EXPECT_EQ(GetAfterBattleValueText(kAttackerTotals, 2), "300");
    EXPECT_EQ(GetAfterBattleValueText(kAttackerTotals, 3), "400");
    EXPECT_EQ(GetAfterBattleValueText(kAttackerTotals, 4), "50");
    EXPECT_EQ(GetAfterBattleValueText(kAttackerTotals, 5), "");
    EXPECT_STREQ(GetAfterBattleBandCaption(0), "\x8E\x63\x82\xE8\x95\xBA\x97\xCD");  // 残り兵力
    EXPECT_STREQ(GetAfterBattleBandCaption(4), "\x8A\x6C\x93\xBE\x8F\x9D\x95\xBA");  // 獲得傷兵
}

// ---- the dialog as it opens -------------------------------------------------------------------

TEST_F(AfterBattleDialogTest, WithoutReinforcementsTwoColumnsShowAndTheFacesStandAt122And662) {
    CAfterBattleDialog d(*db);
    Open(d, Battle());
    for (int32_t side = 0; side < 2; ++side) {
        EXPECT_EQ(InFrame(d, d.PictureSprite(side, CAfterBattleDialog::kMainFace)).x, side == 0 ? 122 : 662);
        EXPECT_EQ(InFrame(d, d.PictureSprite(side, CAfterBattleDialog::kMainFace)).y, 60);
        EXPECT_EQ(InFrame(d, d.PictureSprite(side, CAfterBattleDialog::kMainFace)).w, 241);
        EXPECT_EQ(InFrame(d, d.PictureSprite(side, CAfterBattleDialog::kMainFace)).h, 342);
        EXPECT_EQ(d.PictureSprite(side, CAfterBattleDialog::kReinforcementFace).OwnSurface(), nullptr)
            << "no reinforcement face on side " << side;
    }
    EXPECT_EQ(InFrame(d, d.PictureSprite(0, CAfterBattleDialog::kBanner)).x, 0);
    EXPECT_EQ(InFrame(d, d.PictureSprite(1, CAfterBattleDialog::kBanner)).x, 832);
    EXPECT_EQ(InFrame(d, d.PictureSprite(1, CAfterBattleDialog::kEmblem)).x, 928);
    EXPECT_EQ(d.ValueText(0, 0), "18000/20000");
    EXPECT_EQ(d.ValueText(0, 1), "9000/15000");
    EXPECT_EQ(d.ValueText(1, 1), "2500");
    for (int32_t c = 2; c < kAfterBattleColumns; ++c)
        for (int32_t k = 0; k < kAfterBattleBands; ++k) EXPECT_EQ(d.ValueText(k, c), "") << c << "/" << k;
    // The captions of the two main armies, at their columns, with their forces' names.
    ASSERT_NE(d.CaptionPanel(0), nullptr);
    ASSERT_NE(d.CaptionPanel(2), nullptr);
    EXPECT_EQ(d.CaptionPanel(1), nullptr);
    EXPECT_EQ(d.CaptionPanel(3), nullptr);
    EXPECT_EQ(InFrame(d, *d.CaptionPanel(0)).x, 152);
    EXPECT_EQ(InFrame(d, *d.CaptionPanel(0)).y, 232);
    EXPECT_EQ(InFrame(d, *d.CaptionPanel(2)).x, 692);
    EXPECT_EQ(d.CaptionPanel(0)->ItemText(CParamView2::kCaption),
              Caption("\x8E\xE5\x8C\x52", GetArmyForceName(*db, slots[0])));
    EXPECT_FALSE(GetArmyForceName(*db, slots[0]).empty());
    EXPECT_NE(GetArmyForceName(*db, slots[0]), GetArmyForceName(*db, slots[2]));
    // The bands' strips and their texts.
    for (int32_t k = 0; k < kAfterBattleBands; ++k) {
        const VxRect strip = InFrame(d, d.BandSprite(k));
        EXPECT_EQ(strip.x, 32);
        EXPECT_EQ(strip.y, 272 + 30 * k);
        EXPECT_EQ(strip.w, 960);
        EXPECT_NE(d.BandTextSprite(k).OwnSurface(), nullptr);
    }
    d.Destroy();
}

// A foreign tribe's army (an army of a foreign district, with no district of the forty
// forces) is captioned with its tribe's name, as the battle names it: its tribe's ruler.
TEST_F(AfterBattleDialogTest, AForeignArmyIsCaptionedWithItsTribesName) {
    int32_t foreignDistrict = -1;
    std::string ruler;
    for (uint32_t d = 0; d < 6 && foreignDistrict < 0; ++d) {
        const CForeignerDistrict* fd = db->GetForeignerDistrictElement().GetForeignerDistrict(d);
        const CForeignerForce* ff =
            fd && fd->IsValid()
                ? db->GetForeignerForceElement().GetForeignerForce(
                      static_cast<uint32_t>(fd->Get(ForeignerDistrictField::force)))
                : nullptr;
        const CPerson* p = ff && ff->IsValid() ? FindPerson(*db, ff->Get(ForceField::ruler)) : nullptr;
        if (!p) continue;
        foreignDistrict = static_cast<int32_t>(d);
        ruler = p->GetFullName();
    }
    ASSERT_GE(foreignDistrict, 0) << "the sample world holds a tribe with a ruler";
    ASSERT_FALSE(ruler.empty());
    // The invader: side 0's main army belongs to the tribe's district only.
    CGunzei& invader = Army(slots[0]);
    invader.Set(GunzeiField::districtId, -1);
    invader.Set(GunzeiField::foreignDistrictId, foreignDistrict);
    ASSERT_EQ(invader.GetForce(), nullptr);
    ASSERT_NE(invader.GetForeignForce(), nullptr);
    EXPECT_EQ(GetArmyForceName(*db, slots[0]), ruler);
    CAfterBattleDialog d(*db);
    Open(d, Battle(false, false, 1));
    ASSERT_NE(d.CaptionPanel(0), nullptr);
    EXPECT_EQ(d.CaptionPanel(0)->ItemText(CParamView2::kCaption), Caption("\x8E\xE5\x8C\x52", ruler));
    d.Destroy();
}

TEST_F(AfterBattleDialogTest, WithReinforcementsFourColumnsShowOnTheSidesAsThePlayerSeesThem) {
    CAfterBattleDialog d(*db);
    // The player defended: his side (1) stands on the left.
    Open(d, Battle(true, true, 1));
    EXPECT_EQ(InFrame(d, d.PictureSprite(0, CAfterBattleDialog::kMainFace)).x, 237);
    EXPECT_EQ(InFrame(d, d.PictureSprite(0, CAfterBattleDialog::kReinforcementFace)).x, 7);
    EXPECT_EQ(InFrame(d, d.PictureSprite(1, CAfterBattleDialog::kMainFace)).x, 547);
    EXPECT_EQ(InFrame(d, d.PictureSprite(1, CAfterBattleDialog::kReinforcementFace)).x, 777);
    EXPECT_EQ(d.ValueText(0, 2), "9000/15000") << "the player's main army";
    EXPECT_EQ(d.ValueText(0, 3), "3000/4000") << "the player's reinforcements";
    EXPECT_EQ(d.ValueText(0, 4), "18000/20000") << "the other side's main army";
    EXPECT_EQ(d.ValueText(2, 5), "60") << "the other side's reinforcements' food";
    EXPECT_EQ(d.ValueText(0, 0), "");
    EXPECT_EQ(d.ValueText(0, 1), "");
    // The defender's banner on the left, the attacker's on the right.
    EXPECT_EQ(d.PictureImage(0, CAfterBattleDialog::kBanner), kAfterBattleDefenderBanner);
    EXPECT_EQ(d.PictureImage(1, CAfterBattleDialog::kBanner), kAfterBattleAttackerBanner);
    ASSERT_NE(d.CaptionPanel(3), nullptr);
    EXPECT_EQ(InFrame(d, *d.CaptionPanel(3)).x, 37);
    EXPECT_EQ(d.CaptionPanel(3)->ItemText(CParamView2::kCaption),
              Caption("\x89\x87\x8C\x52", GetArmyForceName(*db, slots[3])));
    EXPECT_EQ(InFrame(d, *d.CaptionPanel(1)).x, 807);
    d.Destroy();
}

TEST_F(AfterBattleDialogTest, TheEmblemFollowsTheMainArmysRecordWord15) {
    Army(slots[2]).SetRaw(FieldSpec(Bits(15, 0, 2)), 4);
    Army(slots[0]).SetRaw(FieldSpec(Bits(15, 0, 2)), 0);
    CAfterBattleDialog d(*db);
    Open(d, Battle());
    EXPECT_EQ(d.PictureImage(0, CAfterBattleDialog::kEmblem), kAfterBattlePlainEmblem);
    EXPECT_EQ(d.PictureImage(1, CAfterBattleDialog::kEmblem), kAfterBattleMarkedEmblem);
    EXPECT_EQ(d.PictureImage(0, CAfterBattleDialog::kBanner), kAfterBattleAttackerBanner);
    d.Destroy();
}

TEST_F(AfterBattleDialogTest, AMissingArmyLeavesOutOnlyItsOwnGroupsPictures) {
    AfterBattleRecord r = Battle(true, true, 0);
    // Side 0's main army is gone; its reinforcements and the other side are drawn.
    Army(slots[0]).Set(GunzeiField::leaderId, -1);
    CAfterBattleDialog d(*db);
    Open(d, r);
    EXPECT_EQ(d.PictureImage(0, CAfterBattleDialog::kBanner), -1);
    EXPECT_EQ(d.PictureImage(0, CAfterBattleDialog::kEmblem), -1);
    EXPECT_EQ(d.PictureSprite(0, CAfterBattleDialog::kMainFace).OwnSurface(), nullptr) << "nothing stands in its place";
    EXPECT_NE(d.PictureSprite(0, CAfterBattleDialog::kReinforcementFace).OwnSurface(), nullptr);
    EXPECT_NE(d.PictureSprite(1, CAfterBattleDialog::kMainFace).OwnSurface(), nullptr);
    EXPECT_EQ(d.PictureImage(1, CAfterBattleDialog::kBanner), kAfterBattleDefenderBanner);
    EXPECT_EQ(d.PictureImage(1, CAfterBattleDialog::kEmblem), kAfterBattlePlainEmblem);
    // The group keeps an empty caption; the others are named.
    ASSERT_NE(d.CaptionPanel(0), nullptr);
    EXPECT_EQ(d.CaptionPanel(0)->ItemText(CParamView2::kCaption), "");
    EXPECT_NE(d.CaptionPanel(1)->ItemText(CParamView2::kCaption), "");
    EXPECT_NE(d.CaptionPanel(2)->ItemText(CParamView2::kCaption), "");
    // Its values are shown all the same.
    EXPECT_EQ(d.ValueText(0, 2), "18000/20000");
    d.Destroy();
}

TEST_F(AfterBattleDialogTest, AListWithoutOfficersKeepsItsButtonDisabledWithItsNarration) {
    AfterBattleRecord r = Battle();
    r.officers[3] = {theirs[2]};  // one of the other side fell; nobody was captured
    CAfterBattleDialog d(*db);
    Open(d, r);
    EXPECT_FALSE(d.ListButton(0).IsEnabled());
    EXPECT_TRUE(d.ListButton(1).IsEnabled());
    EXPECT_STREQ(d.ListButton(0).Narration(false), RuleRequestText(*db, RuleRequest(kMsgAfterBattleNoPrisoners)).c_str());
    EXPECT_STREQ(d.ListButton(1).Narration(false), RuleRequestText(*db, RuleRequest(kMsgAfterBattleNoFallen)).c_str());
    EXPECT_EQ(d.ListButton(0).Id(), static_cast<int32_t>(MakeControlIdOfIndex(kAfterBattleScreenId, 2)));
    EXPECT_EQ(d.ListButton(1).Id(), static_cast<int32_t>(MakeControlIdOfIndex(kAfterBattleScreenId, 3)));
    // Both captions in the large font.
    EXPECT_EQ(d.ListButton(0).TextSize(), 2);
    EXPECT_EQ(d.ListButton(1).TextSize(), 2);
    d.Destroy();
}

TEST_F(AfterBattleDialogTest, EveryPictureTheDialogDrawsResolvesWhileItsSetIsHeld) {
    ASSERT_EQ(LoadImageSet(kAfterBattlePictureSet), 1);
    for (int32_t id : {kAfterBattleMarkedEmblem, kAfterBattlePlainEmblem, kAfterBattleAttackerBanner, kAfterBattleDefenderBanner})
        EXPECT_NE(GetImageSurface(id), nullptr) << id;
    ReleaseImageSet(kAfterBattlePictureSet);
    ASSERT_EQ(LoadImageSet(kAfterBattleBandSet), 1);
    for (int32_t id = kAfterBattleBandFirst; id <= kAfterBattleBandLast; ++id) EXPECT_NE(GetImageSurface(id), nullptr) << id;
    ReleaseImageSet(kAfterBattleBandSet);
    // Drawn, not stood in for: the banner's centre and a band's left end are opaque and not
    // the stand-in's plain fill.
    CAfterBattleDialog d(*db);
    Open(d, Battle());
    for (const CImageSprite* s : {&d.PictureSprite(0, CAfterBattleDialog::kBanner), &d.BandSprite(2)}) {
        ASSERT_NE(s->OwnSurface(), nullptr);
        const CVexorSurface& surface = *s->OwnSurface();
        const uint32_t p = *surface.PixelAt(surface.width / 2, surface.height / 2);
        EXPECT_GE(p >> 24, 0xF0u);
        EXPECT_NE(p, 0xff303840u);
    }
    d.Destroy();
}

// ---- the lists ------------------------------------------------------------------------------

TEST_F(AfterBattleDialogTest, AnIdThatNamesNoOfficerIsSkippedAndTheListGoesOn) {
    std::vector<int32_t> ids = {ours[2], 1499, theirs[3], -5, theirs[4]};
    ASSERT_EQ(FindPerson(*db, 1499), nullptr) << "the fixture needs an id that names no officer";
    // The log in a folder of the test's own, read back after the filling.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vexor-after-battle-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(GetErrLog().Open(folder.string(), folder.string()));
    std::vector<ListItem> rows(8);
    EXPECT_EQ(FillOfficerListItems(*db, ids, rows), 3);
    const std::string path = GetErrLog().GetPath();
    GetErrLog().Close();
    std::stringstream log;
    log << std::ifstream(path).rdbuf();
    std::filesystem::remove_all(folder);
    std::size_t skipped = 0;
    for (std::size_t at = log.str().find("skipped"); at != std::string::npos; at = log.str().find("skipped", at + 1)) ++skipped;
    EXPECT_EQ(skipped, 1u) << "two bad ids, one entry: " << log.str();
    EXPECT_EQ(rows[0].record, FindPerson(*db, ours[2]));
    EXPECT_EQ(rows[1].record, FindPerson(*db, theirs[3]));
    EXPECT_EQ(rows[2].record, FindPerson(*db, theirs[4]));
    // The rows it is given bound it.
    std::vector<ListItem> two(2);
    EXPECT_EQ(FillOfficerListItems(*db, ids, two), 2);
    EXPECT_EQ(two[1].record, FindPerson(*db, theirs[3]));
}

TEST_F(AfterBattleDialogTest, FifteenHundredOfficersFillTheList) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < 1500; ++i) ids.push_back(ours[static_cast<std::size_t>(i % 6)]);
    std::vector<ListItem> rows(kAfterBattleListMax);
    EXPECT_EQ(FillOfficerListItems(*db, ids, rows), 1500);
    EXPECT_EQ(rows[1499].record, FindPerson(*db, ours[1499 % 6]));
}

TEST_F(AfterBattleDialogTest, TheFallenListShowsSide0FirstAndTheNoticeShowsOnlyOnce) {
    AfterBattleRecord r = Battle();
    r.cityPrisoners = 1;
    r.officers[0] = {theirs[5]};                    // side 0 captured
    r.officers[1] = {ours[2], 1499, ours[3]};       // side 0 fallen, with an id that names nobody
    r.officers[3] = {theirs[2], theirs[3]};         // side 1 fallen
    // Where the buttons stand (the dialog probed and destroyed).
    const Places at = Probe(Battle(), 1);
    messages.entries.clear();
    const std::vector<uint8_t> before = SaveBody();
    lists.script.push_back({true, {}});
    ClickIn(400, at.list.x, at.list.y);
    ClickIn(1600, at.decide.x, at.decide.y);
    RunAfterBattleDialog(*db, r);
    ASSERT_EQ(lists.seen.size(), 1u) << "the fallen list opened once";
    const auto& seen = lists.seen[0];
    EXPECT_EQ(seen.code, kAfterBattleOfficerListKind);
    EXPECT_EQ(seen.topScreenCode, kAfterBattleFallenListCode);
    EXPECT_EQ(seen.displayKind, kDisplayViewOnly);
    EXPECT_EQ(seen.priority, kCommandDialogPriority + 4096);
    const std::vector<const void*> want = {FindPerson(*db, ours[2]), FindPerson(*db, ours[3]), FindPerson(*db, theirs[2]),
                                           FindPerson(*db, theirs[3])};
    EXPECT_EQ(seen.records, want) << "side 0's fallen first, the bad id skipped";
    EXPECT_EQ(Count(RuleRequestText(*db, RuleRequest(kMsgAfterBattleCaptivesTaken))), 1)
        << "the dialog opened twice, the notice showed the first time";
    EXPECT_EQ(GetListContextHolder().CurrentCode(), -1) << "the list's code and the dialog's are gone";
    EXPECT_EQ(SaveBody(), before) << "the dialog changes nothing in the game";
}

TEST_F(AfterBattleDialogTest, TheDisabledPrisonersButtonOpensNothingAndDecideLeaves) {
    AfterBattleRecord r = Battle();
    r.officers[1] = {ours[2]};
    const Places at = Probe(r, 0);
    ClickIn(400, at.list.x, at.list.y);
    ClickIn(1000, at.decide.x, at.decide.y);
    RunAfterBattleDialog(*db, r);
    EXPECT_TRUE(lists.seen.empty());
    EXPECT_TRUE(messages.entries.empty()) << "no notice without prisoners taken with the place";
}

TEST_F(AfterBattleDialogTest, ARightClickKeepsTheDialogAndEnterLeavesIt) {
    AfterBattleRecord r = Battle();
    r.officers[1] = {ours[2]};
    const uint32_t start = Now();
    ClickIn(400, 500, 300, 0, platform::MouseButton::Right);
    KeyIn(1200, platform::vk::Return);
    RunAfterBattleDialog(*db, r);
    EXPECT_GE(Now() - start, 1200u) << "the right click did not end the dialog";
    EXPECT_LT(Now() - start, 2000u) << "Enter ended it";
    EXPECT_TRUE(lists.seen.empty());
}

TEST_F(AfterBattleDialogTest, ThePrisonersListHoldsBothSidesCapturedOfficers) {
    AfterBattleRecord r = Battle();
    r.officers[0] = {theirs[4]};
    r.officers[2] = {ours[4], ours[5]};
    const Places at = Probe(r, 0);
    lists.script.push_back({true, {}});
    ClickIn(400, at.list.x, at.list.y);
    ClickIn(1600, at.decide.x, at.decide.y);
    RunAfterBattleDialog(*db, r);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].topScreenCode, kAfterBattlePrisonerListCode);
    const std::vector<const void*> want = {FindPerson(*db, theirs[4]), FindPerson(*db, ours[4]), FindPerson(*db, ours[5])};
    EXPECT_EQ(lists.seen[0].records, want);
}

// ---- the display's width -----------------------------------------------------------------------

// Every caption, value cell and button of the dialog lies wholly on a display of the size.
void ExpectAllOnScreen(CAfterBattleDialog& d, int32_t w, int32_t h) {
    const auto inside = [&](const VxRect& r, const std::string& what) {
        EXPECT_GE(r.x, 0) << what;
        EXPECT_GE(r.y, 0) << what;
        EXPECT_LE(r.x + r.w, w) << what;
        EXPECT_LE(r.y + r.h, h) << what;
    };
    const VxPoint o = d.FrameOrigin();
    for (int32_t g = 0; g < kAfterBattleGroups; ++g)
        if (const CParamView2* p = d.CaptionPanel(g)) inside(p->GetAbsoluteRect(), "caption " + std::to_string(g));
    for (int32_t c = 0; c < kAfterBattleColumns; ++c)
        for (int32_t k = 0; k < kAfterBattleBands; ++k) {
            const VxRect cell = GetAfterBattleValueCell(c, k);
            inside({o.x + cell.x, o.y + cell.y, cell.w, cell.h}, "cell " + std::to_string(c) + "/" + std::to_string(k));
        }
    for (int i = 0; i < 2; ++i) inside(d.ListButton(i).GetAbsoluteRect(), "list button " + std::to_string(i));
    ASSERT_NE(d.StandardButton(CVexorDialog::kDecide), nullptr);
    inside(d.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect(), "decide");
}

// The list buttons stand clear of everything the dialog shows of the battle: the banners,
// emblems and faces (which lie above the buttons and would hide their captions), the bands and
// the group captions. They stay on the dialog's side of the top plate: level with it, not
// above its top.
void ExpectListButtonsClear(CAfterBattleDialog& d) {
    const auto overlaps = [](const VxRect& a, const VxRect& b) {
        return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
               b.y < a.y + a.h;
    };
    // The top plate's top lies 85 rows above the panel (97 on a display of 720 rows or more).
    constexpr int32_t kDialogTopPlateReach = 85;
    ASSERT_NE(d.Client(), nullptr);
    const VxRect client = d.Client()->GetAbsoluteRect();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "prisoners" : "fallen");
        const VxRect b = d.ListButton(i).GetAbsoluteRect();
        for (int32_t side = 0; side < 2; ++side)
            for (int32_t pic = 0; pic < 4; ++pic) {
                const CImageSprite& s = d.PictureSprite(side, pic);
                if (s.Surface() && s.IsVisible()) {
                    EXPECT_FALSE(overlaps(b, s.Rect())) << "picture " << side << "/" << pic;
                }
            }
        for (int32_t k = 0; k < kAfterBattleBands; ++k) EXPECT_FALSE(overlaps(b, d.BandSprite(k).Rect())) << "band " << k;
        for (int32_t g = 0; g < kAfterBattleGroups; ++g)
            if (const CParamView2* p = d.CaptionPanel(g)) {
                EXPECT_FALSE(overlaps(b, p->GetAbsoluteRect())) << "caption " << g;
            }
        EXPECT_LE(b.y + b.h, client.y) << "above the panel's content";
        EXPECT_GE(b.y, client.y - kDialogTopPlateReach) << "not above the top plate";
    }
}

TEST_F(AfterBattleDialogTest, At1024WideTheFrameIsClippedButEverythingToReadAndClickStaysOnScreen) {
    CAfterBattleDialog d(*db);
    Open(d, Battle(true, true, 0));
    EXPECT_EQ(d.DialogRect().x, -80) << "the 1184 frame reaches past both edges";
    EXPECT_EQ(d.FrameOrigin().x, 0);
    ExpectAllOnScreen(d, kW, kH);
    ExpectListButtonsClear(d);
    d.Destroy();
}

class AfterBattleDialogWideTest : public AfterBattleDialogTest {
protected:
    AfterBattleDialogWideTest() : AfterBattleDialogTest(1920, 1200) {}
};

TEST_F(AfterBattleDialogWideTest, At1920WideTheLayoutStaysCentred) {
    CAfterBattleDialog d(*db);
    Open(d, Battle(true, true, 0));
    EXPECT_EQ(d.FrameOrigin().x, (1920 - 1024) / 2);
    EXPECT_EQ(d.GetAbsolutePosition().x + d.DialogRect().x, (1920 - 1184) / 2);
    ExpectAllOnScreen(d, 1920, 1200);
    ExpectListButtonsClear(d);
    d.Destroy();
}

}  // namespace

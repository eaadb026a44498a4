// The officer panel over the command world: the ability bonuses and highlights, the name
// line, the family page, the force mark, the treasure button, the plan rows, the target
// column and the ways out.
#include <gtest/gtest.h>

#include <string>

#include "data/RuleTables.h"
#include "data/records/ActionUnit.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "frame/text/SjisTexts.h"
#include "lists/columns/OfficerColumns.h"
#include "tests/ui/details/PanelWorld.h"
#include "ui/details/PersonDetails.h"
#include "ui/markers/MarkerViews.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

using panelstest::PanelWorld;

// Runs the officer panel against the sample world and reads back what its widgets show. Open
// builds the officer list, hands it to a new panel, picks the officer and page and steps two
// frames. A test then edits records through Person or db and calls RefreshPerson, or sends clicks,
// before it looks at texts, styles and visibility. The panel works on the world's database and on
// a frame buffer registered by pointer, so TearDown destroys the panel first, then clears that
// pointer, and lets the base class go last.
class PersonPanelTest : public PanelWorld {
protected:
    void SetUp() override {
        PanelWorld::SetUp();
        // The faces come through the face cache of the sample banks.
        ASSERT_TRUE(faces.Initialise());
        // Only the address of the member is registered, so TearDown has to take it back before the
        // fixture object goes away.
        SetFrameBuffer(&faces);
    }
    // The sample pictures with the face banks of the first 40 faces.
    const std::map<int32_t, restools::Bytes>& FolderResources() override {
        // The map is built once, on the first call, and shared by the tests that run in the same
        // process. Where a face bank has the id of a sample picture, the bank replaces it.
        static const std::map<int32_t, restools::Bytes> r = [] {
            std::map<int32_t, restools::Bytes> all = Resources();
            std::vector<int32_t> faces;
            for (int32_t f = 0; f < 40; ++f) faces.push_back(f);
            for (auto& [id, bytes] : restools::MakeSampleFaceBanks(faces)) all[id] = std::move(bytes);
            return all;
        }();
        return r;
    }
    // The check on panel covers tests that never call Open and tests that have already destroyed
    // and reset their panel.
    void TearDown() override {
        if (panel) {
            panel->DestroyPanel();
            panel.reset();
        }
        SetFrameBuffer(nullptr);
        PanelWorld::TearDown();
    }
    // Refills the one list of the world and returns a reference to it. Ids without a valid record
    // are skipped, so a position equals an officer id only as long as no lower id is missing.
    // Clearing keeps the vector's capacity, so a refill with the same count stays in the storage
    // an open panel was given.
    std::vector<ListItem>& PersonItems(int count = 40) {
        items.clear();
        for (int i = 0; i < count; ++i)
            if (CPerson* p = Person(i); p && p->IsValid()) items.push_back({p, 1, 0});
        return items;
    }
    // Takes an officer id, not a list position. The list covers ids 0 to 39, while some tests look
    // for their officer among the first 360 ids, so the officer may not be in the list.
    CDetailsInfoPerson& Open(int32_t officer, int32_t page = 0) {
        std::vector<ListItem>& list = PersonItems();
        // Assigning here drops an earlier panel without calling DestroyPanel, so a test that opens
        // a second panel first destroys and resets the one it has. References returned by the
        // earlier Open end with it.
        panel = std::make_unique<CDetailsInfoPerson>(*db);
        panel->Setup(DetailsCreateRecord(nullptr, kPersonScreenId));
        panel->SetItemList(list.data());
        panel->SetItemCount(static_cast<int32_t>(list.size()));
        panel->SetCurrentPerson(officer);
        panel->SetCurrentPage(page);
        ResetModalState();
        panel->Open();
        Step(2);
        return *panel;
    }
    CParamView2& Panel(int i) const { return *panel->Panels().At(i); }
    // Extras are counted from 0 here; the item number adds kFirstExtra.
    std::string Extra(int i, int e) const { return Panel(i).ItemText(CParamView2::kFirstExtra + e); }
    // An officer of the world with a clean slate for the ability tests: no rank, unhurt.
    CPerson& Plain(int id) {
        CPerson& p = *Person(id);
        // A rank can add to an ability and an injury lowers it, so either one would make the
        // current value differ from the base a test sets.
        p.Set(PersonField::courtRank, -1);
        p.Set(PersonField::injury, 0);
        for (int k = 0; k < 4; ++k) {
            p.Set(PersonField::growthLeadership, 0);
            p.Set(PersonField::growthWar, 0);
            p.Set(PersonField::growthIntelligence, 0);
            p.Set(PersonField::growthPolitics, 0);
        }
        return p;
    }
    // The first id at or above `from` without an officer record.
    int32_t NoOfficer(int32_t from = 400) {
        for (int32_t id = from; id < kPersonCount; ++id)
            if (CPerson* p = Person(id); !p || !p->IsValid()) return id;
        // Without a free id the result is -1, which the caller has to check before using it as a
        // missing officer.
        return -1;
    }
    void ClickCentre(const CView& v) {
        const VxPoint c = Centre(v);
        ClickIn(0, c.x, c.y);
        Step(2);
    }

    // Empty until Open, and again after a test resets it.
    std::unique_ptr<CDetailsInfoPerson> panel;
    CVexorFrameBuffer faces;
};

// The ability panels follow one another, with war as the second, hence the offset of 1.
constexpr int kWar = kPersonFirstAbilityPanel + 1;

TEST_F(PersonPanelTest, AnEqualAbilityShowsNoBonusAndOnePointMoreShowsPlusOne) {
    CPerson& p = Plain(5);
    p.Set(PersonField::war, 60);
    // Base and current are both 60 here, and a difference of zero leaves the extra empty instead
    // of showing a zero.
    Open(5);
    EXPECT_EQ(Panel(kWar).ItemText(CParamView2::kValue), "60");
    EXPECT_EQ(Extra(kWar, 0), "") << "current equal to base";
    // A rank that raises war by one.
    CRank* rank = db->GetRankElement().GetRank(3);
    ASSERT_NE(rank, nullptr);
    rank->Set(RankField::abilityBonusKind, 1);
    rank->Set(RankField::abilityBonus, 1);
    // Changing the rank record alone does nothing for him; he gains the point once his own court
    // rank names rank 3.
    p.Set(PersonField::courtRank, 3);
    // The panel is already open, so the edited record is brought into its texts by this call.
    panel->RefreshPerson();
    EXPECT_EQ(p.GetWar(), 61);
    EXPECT_EQ(Panel(kWar).ItemText(CParamView2::kValue), "60") << "the base value";
    EXPECT_EQ(Extra(kWar, 0), "+ 1");
    // Hurt, the war is halved: the shortfall reads with a minus.
    p.Set(PersonField::injury, 1);
    panel->RefreshPerson();
    // The expected text is worked out from GetWar, so it does not depend on how the halving rounds
    // or on whether the rank's point is added before it. The plus sign is followed by a space, the
    // minus sign is not.
    EXPECT_EQ(Extra(kWar, 0), "-" + std::to_string(60 - p.GetWar()));
}

TEST_F(PersonPanelTest, HighlightsFollowInjuryAndTheHighAbilityParameter) {
    struct Case {
        int32_t injury, war, threshold;
        int value, bonus;
    };
    // An injury gives style 3 to value and bonus on either side of the threshold: war 30 is under
    // 448, war 90 is over 60. Unhurt, the threshold itself counts as high: at 60, war 60 gets
    // style 2 and war 59 gets style 0. The bonus stays at style 0 for the unhurt.
    const Case cases[] = {{1, 30, 448, 3, 3}, {1, 90, 60, 3, 3}, {0, 60, 60, 2, 0}, {0, 59, 60, 0, 0}, {0, 20, 60, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.injury << " " << c.war << " " << c.threshold);
        CPerson& p = Plain(7);
        p.Set(PersonField::injury, c.injury);
        p.Set(PersonField::war, c.war);
        SetAdjustParamValue(kPersonHighAbilityParam, c.threshold);
        Open(7);
        EXPECT_EQ(Panel(kWar).DrawnStyle(CParamView2::kValue), c.value);
        EXPECT_EQ(Panel(kWar).ItemStyle(CParamView2::kFirstExtra), c.bonus);
        // A marker without a glyph yields 0, which matches neither character, so the comparison
        // fails instead of a null pointer being read.
        EXPECT_EQ(panel->Marker(1)->Label().CurrentGlyph() ? panel->Marker(1)->Label().CurrentGlyph()->character : 0,
                  c.injury ? '+' : '"');
        panel->DestroyPanel();
        panel.reset();
    }
}

TEST_F(PersonPanelTest, TheHeaderPadsTheNameAndReadingWithOrWithoutACourtesyName) {
    CPerson& p = *Person(9);
    p.SetText(PersonField::familyName, SJ("刀"));
    p.SetText(PersonField::givenName, SJ("剣"));
    p.SetText(PersonField::nameReading, "yama kawa");
    p.SetText(PersonField::courtesyName, "");
    p.SetText(PersonField::courtesyNameReading, "");
    Open(9);
    const std::string plain = Panel(kPersonHeaderPanel).ItemText(CParamView2::kCaption);
    const std::string name = GetPersonNameText(&p);
    // The lengths are bytes: the name is filled up to 16, two spaces follow, and the reading is
    // filled up to 38. "yama kawa" has 9 bytes and so gets 29 spaces.
    EXPECT_EQ(plain, name + std::string(16 - name.size(), ' ') + "  " + "yama kawa" + std::string(38 - 9, ' '));
    p.SetText(PersonField::courtesyName, SJ("他"));
    p.SetText(PersonField::courtesyNameReading, "umi");
    panel->RefreshPerson();
    const std::string withCourtesy = Panel(kPersonHeaderPanel).ItemText(CParamView2::kCaption);
    const std::string block = name + SJ("（") + SJ("他") + SJ("）");
    // The padding below is an unsigned subtraction; a block longer than 16 bytes would wrap it to
    // a huge count. The wide brackets and the courtesy name add two Shift-JIS bytes per character,
    // 6 in all.
    ASSERT_LE(block.size(), 16u);
    // "yama kawa(umi)" is 14 bytes, which leaves 24 spaces up to 38.
    EXPECT_EQ(withCourtesy, block + std::string(16 - block.size(), ' ') + "  " + "yama kawa(umi)" +
                                std::string(38 - 14, ' '));
    // The longest reading and courtesy reading the record holds fill the 38 bytes exactly.
    p.SetText(PersonField::nameReading, std::string(24, 'r'));
    // Thirteen letters are given and twelve appear: 24 + 1 + 12 + 1 makes 38 bytes, so the closing
    // bracket still has its place.
    p.SetText(PersonField::courtesyNameReading, "abcdefghijklm");
    panel->RefreshPerson();
    const std::string cut = Panel(kPersonHeaderPanel).ItemText(CParamView2::kCaption);
    ASSERT_EQ(cut.size(), 16u + 2 + 38);
    // Position 18 skips the 16 name bytes and the two spaces.
    EXPECT_EQ(cut.substr(18), std::string(24, 'r') + "(abcdefghijkl)");
}

TEST_F(PersonPanelTest, SpousesThatExistFillTheItemsInOrderAndTheEldestBrotherComesFirst) {
    CPerson& p = *Person(11);
    const int32_t missing = NoOfficer();
    ASSERT_GE(missing, 0);
    p.Set(PersonField::spouses, 21, 0);
    // The middle slot names nobody, so officer 23 from the third slot has to move up into the
    // second item and the third item stays empty.
    p.Set(PersonField::spouses, missing, 1);
    p.Set(PersonField::spouses, 23, 2);
    // A sworn group headed by 30 with 11 and 12 in it; nobody else of the world in it.
    for (int id = 0; id < kPersonCount; ++id)
        if (CPerson* o = Person(id); o && o->IsValid()) o->Set(PersonField::swornGroup, -1);
    // The group value is the id of its head, so 30 carries his own id. He is listed ahead of 12
    // although his id is higher, and 11, whose page it is, does not appear among his own brothers.
    for (int id : {11, 12, 30}) {
        Person(id)->Set(PersonField::swornGroup, 30);
        Person(id)->Set(PersonField::status, static_cast<int32_t>(PersonStatus::Serving));
    }
    Open(11);
    const int spouse = kPersonSpousePanel, brother = kPersonBrotherPanel;
    EXPECT_EQ(Extra(spouse, 0), std::string(GetPersonNameText(Person(21))));
    EXPECT_EQ(Extra(spouse, 1), std::string(GetPersonNameText(Person(23))));
    EXPECT_EQ(Extra(spouse, 2), "");
    EXPECT_EQ(Extra(brother, 0), std::string(GetPersonNameText(Person(30)))) << "the eldest first";
    EXPECT_EQ(Extra(brother, 1), std::string(GetPersonNameText(Person(12))));
    // Without a group and spouses the items are emptied.
    p.Set(PersonField::swornGroup, -1);
    for (int k = 0; k < 3; ++k) p.Set(PersonField::spouses, -1, k);
    panel->RefreshPerson();
    for (int e = 0; e < 3; ++e) EXPECT_EQ(Extra(spouse, e), "") << e;
    for (int e = 0; e < 2; ++e) EXPECT_EQ(Extra(brother, e), "") << e;
}

TEST_F(PersonPanelTest, AnOfficerWithoutForceHidesTheForceMark) {
    int32_t serving = -1, free = -1;
    // Stops as soon as one officer of each sort is found. The asserts after the loop catch a world
    // that lacks one of them.
    for (int i = 0; i < 360 && (serving < 0 || free < 0); ++i) {
        CPerson* p = Person(i);
        if (!p || !p->IsValid()) continue;
        if (p->GetForce() && serving < 0) serving = i;
        else if (!p->GetForce() && free < 0) free = i;
    }
    ASSERT_GE(serving, 0);
    ASSERT_GE(free, 0);
    CDetailsInfoPerson& a = Open(serving);
    EXPECT_TRUE(a.ForceMarkShown());
    EXPECT_TRUE(a.Sprite(CDetailsInfoPerson::kForceMark).IsVisible());
    EXPECT_TRUE(a.Sprite(CDetailsInfoPerson::kForceMarkFrame).IsVisible());
    panel->DestroyPanel();
    panel.reset();
    CDetailsInfoPerson& b = Open(free);
    EXPECT_FALSE(b.ForceMarkShown());
    EXPECT_FALSE(b.Sprite(CDetailsInfoPerson::kForceMark).IsVisible());
    EXPECT_FALSE(b.Sprite(CDetailsInfoPerson::kForceMarkFrame).IsVisible());
}

TEST_F(PersonPanelTest, TheTreasureButtonIsEnabledExactlyWhileHeOwnsATreasure) {
    // Whatever the sample world gave officer 13 is taken away first, otherwise the button could
    // already be enabled when the panel opens.
    for (uint32_t i = 0; i < 300; ++i)
        if (CItem* item = db->GetItemElement().GetItem(i); item && item->GetOwnerId() == 13)
            item->Set(ItemField::ownerPersonId, -1);
    CDetailsInfoPerson& p = Open(13);
    ASSERT_NE(p.TreasureButton(), nullptr);
    EXPECT_EQ(std::string(p.TreasureButton()->Caption()), std::string(SJ("名品")));
    EXPECT_FALSE(p.TreasureButton()->IsEnabled());
    CItem* item = db->GetItemElement().GetItem(2);
    ASSERT_TRUE(item && item->IsValid());
    item->SetOwnerIdRaw(13);
    // The same open panel must pick up the new owner on a refresh, without being opened again.
    p.RefreshPerson();
    EXPECT_TRUE(p.TreasureButton()->IsEnabled());
}

TEST_F(PersonPanelTest, PlanRowsShowDurationOnlyForForceKindsAndTheRulerAlwaysBright) {
    // Plans 0-3 of kinds 0-3, each lasting 6 months.
    for (int k = 0; k < 4; ++k) {
        CHisaku* h = db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(k));
        ASSERT_TRUE(h && h->IsValid());
        // Plan id, kind and, further down, the officer's slot all use the same number, so the row
        // number can serve as the expected kind.
        h->Set(HisakuField::hisakuCategory, k);
        h->Set(HisakuField::duration, 6);
    }
    int32_t ruler = -1, plain = -1;
    for (int i = 0; i < 360 && (ruler < 0 || plain < 0); ++i) {
        CPerson* o = Person(i);
        if (!o || !o->IsValid()) continue;
        if (o->IsRuler() && ruler < 0) ruler = i;
        else if (!o->IsRuler() && plain < 0) plain = i;
    }
    ASSERT_GE(ruler, 0);
    ASSERT_GE(plain, 0);
    for (int32_t id : {ruler, plain}) {
        CPerson& o = *Person(id);
        for (int k = 0; k < 4; ++k) o.Set(PersonField::hisaku, k, k);
        o.Set(PersonField::hisaku, 59, 4);  // the last plan id, a missing plan in this world
        // With the skill removed, being ruler is the only difference left between the two officers
        // that may brighten a row.
        o.SetSkill(kHisakuMasterSkill, 0);
    }
    struct Case {
        int row;
        const char* duration;
    };
    // All four plans last 6 months, so the empty texts of rows 2 and 3 come from their kind and
    // not from a missing duration.
    const Case cases[] = {{0, "6"}, {1, "6"}, {2, ""}, {3, ""}};
    CDetailsInfoPerson& r = Open(ruler, 2);
    for (const Case& c : cases) {
        CHisakuInfo* row = r.PlanRow(c.row);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->LabelText(CHisakuInfo::kDuration), c.duration) << c.row;
        EXPECT_STREQ(row->LabelText(CHisakuInfo::kKind), HisakuKindName(c.row)) << c.row;
        EXPECT_EQ(row->FrameImage(), kHisakuUsableFrame) << "the ruler, without skill 18";
        EXPECT_EQ(row->LabelStyle(), 0);
        EXPECT_TRUE(row->Shown());
    }
    panel->DestroyPanel();
    panel.reset();
    CDetailsInfoPerson& o = Open(plain, 2);
    EXPECT_EQ(o.PlanRow(0)->FrameImage(), kHisakuDimFrame);
    // Frame and label style go together: the dim frame has labels of style 4, the bright one
    // labels of style 0.
    EXPECT_EQ(o.PlanRow(0)->LabelStyle(), 4);
    // With skill 18 the same officer's rows are bright.
    Person(plain)->SetSkill(kHisakuMasterSkill, 1);
    o.RefreshPerson();
    EXPECT_EQ(o.PlanRow(0)->FrameImage(), kHisakuUsableFrame);
    // A slot that names no plan: only the frame.
    const CHisaku* last = db->GetHisakuElement().GetHisaku(59);
    // Checked only when the world really has no valid plan 59; with one, the row would rightly
    // show its texts.
    if (!last || !last->IsValid()) {
        EXPECT_STREQ(o.PlanRow(4)->NameText(), "");
        for (int l = 0; l < CHisakuInfo::kLabels; ++l) EXPECT_STREQ(o.PlanRow(4)->LabelText(l), "") << l;
    }
    // This differs from the slot above: -1 means the slot is empty, while 59 is an id that leads
    // to no valid plan. Both leave the name blank.
    Person(plain)->Set(PersonField::hisaku, -1, 4);
    o.RefreshPerson();
    EXPECT_EQ(o.PlanRow(4)->Plan(), -1);
    EXPECT_STREQ(o.PlanRow(4)->NameText(), "");
    EXPECT_NE(o.PlanRow(4)->FrameImage(), 0) << "the frame stays";
}

TEST_F(PersonPanelTest, PagesShowTheirOwnWidgets) {
    CDetailsInfoPerson& p = Open(3);
    EXPECT_TRUE(p.FaceDrawn());
    EXPECT_TRUE(p.Sprite(CDetailsInfoPerson::kFace).IsVisible());
    // Asks the panel anew on each call, so the same helper serves before and after a page change.
    const auto shown = [&](int i) { return Panel(i).IsShown(); };
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(kPersonFirstFamilyPanel));
    EXPECT_TRUE(p.Marker(kPersonFirstSkillMarker)->IsShown());
    EXPECT_FALSE(p.PlanRow(0)->Shown());
    ClickCentre(*p.Tab(1));
    EXPECT_EQ(p.CurrentPage(), 1);
    // The page number changes within the two steps of the click, but the pages still slide; the
    // widgets are judged only after the slide has ended.
    Step(30);
    EXPECT_FALSE(p.Sliding());
    EXPECT_FALSE(shown(1));
    EXPECT_TRUE(shown(kPersonFirstFamilyPanel));
    EXPECT_TRUE(p.Sprite(CDetailsInfoPerson::kBiographyText).IsVisible());
    EXPECT_FALSE(p.Marker(kPersonFirstSkillMarker)->IsShown());
    ClickCentre(*p.Tab(2));
    Step(30);
    EXPECT_FALSE(shown(kPersonFirstFamilyPanel));
    EXPECT_TRUE(p.PlanRow(4)->Shown());
    EXPECT_TRUE(shown(kPersonHeaderPanel)) << "the header stays on every page";
    EXPECT_TRUE(p.Marker(0)->IsShown());
}

TEST_F(PersonPanelTest, ATechnologyTargetShowsItsNameAndAMissingOneLeavesNothingBehind) {
    // Officers 0 and 1 (both serving) research in action units 0 and 1: technology 2, and
    // one past the table.
    CActionUnit* a = db->GetActionUnitElement().GetActionUnit(0);
    CActionUnit* b = db->GetActionUnitElement().GetActionUnit(1);
    ASSERT_TRUE(a && b);
    constexpr int32_t kResearch = 6;
    a->Set(ActionUnitField::command, kResearch);
    a->Set(ActionUnitField::target, 2);
    b->Set(ActionUnitField::command, kResearch);
    b->Set(ActionUnitField::target, 40);
    // The case depends on 40 lying past the table; a technology with that id would give the second
    // officer a name to show.
    ASSERT_EQ(db->GetTechnologyElement().GetTechnology(40), nullptr);
    const std::vector<ListItem>& list = PersonItems();
    const auto* first = static_cast<const CPerson*>(list[0].record);
    const auto* second = static_cast<const CPerson*>(list[1].record);
    ASSERT_TRUE(first->GetForce() && second->GetForce());
    // The panel reaches the target through the officer's location: the action unit he is in holds
    // the command and the technology id.
    Person(first->GetId())->SetLocationActionUnit(0);
    Person(second->GetId())->SetLocationActionUnit(1);
    CDetailsInfoPerson& p = Open(first->GetId());
    const CTechnology* t = db->GetTechnologyElement().GetTechnology(2);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Panel(kPersonTargetPanel).ItemText(CParamView2::kValue), std::string(t->GetText(TechnologyField::name)));
    const VxRect l = p.ListView()->GetAbsoluteRect();
    // Rows are 32 pixels high, so 16 hits the middle of the first row and 32 more the middle of
    // the second.
    ClickIn(0, l.x + 40, l.y + 16 + 32);
    Step(3);
    ASSERT_EQ(p.PersonId(), second->GetId());
    EXPECT_EQ(Panel(kPersonTargetPanel).ItemText(CParamView2::kValue), "") << "nothing of the first officer's target";
}

TEST_F(PersonPanelTest, AListClickSwitchesTheOfficer) {
    CDetailsInfoPerson& p = Open(0);
    const VxRect l = p.ListView()->GetAbsoluteRect();
    ClickIn(0, l.x + 40, l.y + 16 + 32 * 2);
    Step(3);
    EXPECT_EQ(p.GetCurrentIndex(), 2);
    // The record comes from a list built the same way, not from id 2, because skipped ids would
    // shift the positions.
    const auto* expected = static_cast<const CPerson*>(PersonItems()[2].record);
    EXPECT_EQ(p.PersonId(), expected->GetId());
    // The panel is held to the text of the officer list's own column 69, so both must show the
    // same value.
    EXPECT_EQ(Panel(1).ItemText(CParamView2::kValue), std::string(GetOfficerColumn(69)->text(expected)));
}

TEST_F(PersonPanelTest, TheRunnerEndsWithTheTreasureExitOrNone) {
    CItem* item = db->GetItemElement().GetItem(1);
    ASSERT_TRUE(item && item->IsValid());
    // The runner starts on the first officer of the list, and without a treasure of his the button
    // would be disabled and the click without effect.
    item->SetOwnerIdRaw(0);
    struct Case {
        bool treasure;  // else a right click
        int32_t action;
    };
    for (const Case& c : {Case{true, kPersonTreasureExit}, Case{false, kDetailsNoAction}}) {
        SCOPED_TRACE(c.treasure);
        std::vector<ListItem>& list = PersonItems();
        // The runner builds its own panel, out of the test's reach, so this one is set up just to
        // learn where dialog and area lie. The rectangles are copied before it is destroyed.
        CDetailsInfoPerson probe(*db);
        probe.Setup(DetailsCreateRecord(nullptr, kPersonScreenId));
        const VxRect dialog = probe.DialogRect(), area = probe.AreaRect();
        probe.DestroyPanel();
        if (c.treasure) {
            const VxRect b = DetailsCommandRect(0);
            // The button's rectangle is relative to the dialog and the dialog's to the area, so
            // both origins are added before going to the button's centre.
            ClickIn(60, area.x + dialog.x + b.x + b.w / 2, area.y + dialog.y + b.y + b.h / 2);
        } else {
            ClickIn(60, area.x + dialog.x + 600, area.y + dialog.y + 200, 0, platform::MouseButton::Right);
        }
        ResetModalState();
        // Returns only when the panel has ended, which is why the click is queued beforehand.
        const DetailsPanelResult r = OpenPersonDetails(nullptr, list, nullptr, 0, false, *db);
        EXPECT_EQ(r.action, c.action);
        EXPECT_EQ(r.index, 0);
    }
}

}  // namespace

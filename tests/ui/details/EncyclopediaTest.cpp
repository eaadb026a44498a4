// The officer encyclopedia over the command world: hidden and special officers, the list's
// first row and cursor, the alternative portraits, the page keys and gestures, clicks on
// the list, the caller's list cut at 1500 rows and the runner's way out by a right click.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "data/records/Military.h"
#include "editor/EditPersonData.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/sprite/SpriteScreen.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListViews.h"
#include "tests/ui/details/PanelWorld.h"
#include "tools/resources/ResourceWriters.h"
#include "ui/details/DetailsPanelViews.h"
#include "ui/encyclopedia/PersonDictionary.h"
#include "ui/lists/ScrollView.h"
#include "ui/markers/MarkerViews.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/GroupButton.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

using panelstest::PanelWorld;

// Officer ids the system record always reveals; the tests' hidden officers avoid them.
bool AlwaysRevealed(int32_t id) { return id == 143 || id == 521 || id == 524 || id == 531 || id == 547; }

// Fixture that shows one encyclopedia dialog at a time over the command world. SetUp installs a
// face buffer and an edit table and keeps a copy of the system record, because RevealPerson
// changes what that record says for the rest of the process. Tests fill the shared `items` through
// Officers or FirstOfficers, pass it to Open and inspect the view it returns; the runner tests
// call RunPersonDictionary instead and queue the closing input first.
class EncyclopediaTest : public PanelWorld {
protected:
    // The base fixture comes first because the edit table is built from its `db`. The record is
    // copied before any test can reveal an officer.
    void SetUp() override {
        PanelWorld::SetUp();
        ASSERT_TRUE(faces.Initialise());
        SetFrameBuffer(&faces);
        const auto bytes = GetGame().Record().Bytes();
        std::copy(bytes.begin(), bytes.end(), savedRecord.begin());
        ASSERT_TRUE(edits.Build(*db));
        SetCurrentEditPersons(&edits);
    }
    // The dialog closes while the face buffer and edit table it was opened with are still
    // installed. The table stops being current before it is released, and the record gets its
    // saved bytes back so that revealed officers do not carry over into the next test.
    void TearDown() override {
        CloseDialog();
        if (messages) ShutdownMessageStore();
        SetCurrentEditPersons(nullptr);
        edits.Release();
        auto bytes = GetGame().Record().Bytes();
        std::copy(savedRecord.begin(), savedRecord.end(), bytes.begin());
        SetFrameBuffer(nullptr);
        PanelWorld::TearDown();
    }
    // Biographies of the officers (ids 0-749: messages 15000 + id) in a message store.
    void Biographies(std::initializer_list<int32_t> ids) {
        // A fatal assertion in a helper leaves just the helper, so the test itself would go on
        // without biographies. `messages` is set after the store has started, which keeps TearDown
        // from shutting down a store that never came up.
        ASSERT_TRUE(InitMessageStore());
        messages = true;
        std::map<uint32_t, std::string> texts;
        // Officer 4, for example, gets message 15004.
        for (int32_t id : ids) texts[static_cast<uint32_t>(15000 + id)] = "Born in a river town, he served three rulers in turn.";
        for (auto& [number, bytes] : restools::BuildMessageFiles(texts))
            ASSERT_TRUE(GetMessageManager()->AddFile(static_cast<int>(number), bytes));
    }
    // The sample pictures with the face banks of the first 40 faces and the alternative
    // portraits.
    const std::map<int32_t, restools::Bytes>& FolderResources() override {
        // The map is built on the first call and shared by the tests after it, since making the
        // sample banks again would give the same bytes. A face bank replaces a sample picture that
        // has the same id.
        static const std::map<int32_t, restools::Bytes> r = [] {
            std::map<int32_t, restools::Bytes> all = Resources();
            std::vector<int32_t> list;
            for (int32_t f = 0; f < 40; ++f) list.push_back(f);
            for (auto& [id, bytes] : restools::MakeSampleFaceBanks(list)) all[id] = std::move(bytes);
            return all;
        }();
        return r;
    }
    // The valid officers among the ids, as the caller's list.
    std::vector<ListItem>& Officers(std::initializer_list<int32_t> ids) {
        // Ids without a valid officer drop out silently, so a list can be shorter than its ids and
        // later officers move up a row.
        items.clear();
        for (int32_t id : ids)
            if (CPerson* p = Person(id); p && p->IsValid()) items.push_back({p, 1, 0});
        return items;
    }
    // Like Officers, this refills the one shared `items`: a reference returned by an earlier call
    // names the same vector and sees the new contents. Fewer than `count` rows come back if the
    // world runs out of valid officers.
    std::vector<ListItem>& FirstOfficers(int count) {
        items.clear();
        for (int32_t id = 0; id < kPersonCount && static_cast<int>(items.size()) < count; ++id)
            if (CPerson* p = Person(id); p && p->IsValid()) items.push_back({p, 1, 0});
        return items;
    }
    // An earlier dialog is closed first, so a test may call this repeatedly, but the view
    // reference from the call before then dangles. The list and the requested officer are set
    // before Open, since the view picks its first row and cursor from them. An empty vector is
    // passed as a null pointer with count 0.
    CPersonDictionaryView& Open(std::vector<ListItem>& list, int32_t officer) {
        CloseDialog();
        dialog = std::make_unique<CPersonDictionaryDialog>(*db);
        DialogCreateRecord record;
        record.priority = kDictionaryPriority;
        record.width = kDictionarySize.x;
        record.height = kDictionarySize.y;
        record.clientId = kDictionaryDialogId;
        dialog->SetUp(record);
        dialog->SetList(list.empty() ? nullptr : list.data(), static_cast<int32_t>(list.size()), officer);
        ResetModalState();
        dialog->Open();
        Step(2);
        return dialog->View();
    }
    // Does nothing without a dialog, so Open and TearDown can call it freely. Closing comes before
    // detaching the sprites, and both before the object is destroyed; the extra step lets a frame
    // pass without it.
    void CloseDialog() {
        if (!dialog) return;
        if (dialog->IsOpen()) dialog->Close();
        dialog->DetachSprites();
        dialog.reset();
        Step();
    }
    std::string Value(const CPersonDictionaryView& v, int panel) const {
        return v.Panels().At(panel)->ItemText(CParamView2::kValue);
    }
    // A missing marker or glyph gives 0, which differs from the glyph codes 37, 38 and 42 the
    // tests expect, so it shows up as a failed comparison and not as a crash.
    static char Glyph(const CMarkerView* m) {
        return m && m->Label().CurrentGlyph() ? m->Label().CurrentGlyph()->character : 0;
    }
    // The first valid officer at or after `from` that the system record does not reveal.
    int32_t HiddenOfficer(int32_t from) {
        // Officers in status 6 are passed over because the list does not grey them even when they
        // are unrevealed. The result is -1 when no id below 800 fits.
        for (int32_t id = from; id < 800; ++id)
            if (CPerson* p = Person(id); p && p->IsValid() && !AlwaysRevealed(id) && !IsPersonRevealed(id) &&
                                         p->GetStatus() != 6)
                return id;
        return -1;
    }
    void ClickView(const CView& v) {
        const VxRect r = v.GetAbsoluteRect();
        ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
        Step(2);
    }
    int CountSound(int id) const {
        const std::vector<int> s = Sounds();
        return static_cast<int>(std::count(s.begin(), s.end(), id));
    }
    // Gives an officer a tactic and the first skill, so that hiding them shows.
    void Equip(CPerson& p) {
        // The first valid tactic is taken, so no test depends on a particular id.
        int32_t tactic = -1;
        for (uint32_t t = 0; t < 255 && tactic < 0; ++t)
            if (const CTactics* r = db->GetTacticsElement().GetTactics(t); r && r->IsValid()) tactic = static_cast<int32_t>(t);
        ASSERT_GE(tactic, 0);
        p.Set(PersonField::tactic, tactic);
        p.Set(PersonField::skills, 1, 0);
    }

    // Members are destroyed in reverse order of declaration, so `dialog` below goes before the
    // edit table and the face buffer. Keep it declared after them.
    CVexorFrameBuffer faces;
    CEditPersonElement edits;
    // The record as it was before the test. The face switch test also copies it back between its
    // cases to make officer 152 unrevealed again.
    std::array<uint8_t, sysrec::kSize> savedRecord{};
    std::unique_ptr<CPersonDictionaryDialog> dialog;
    // True once Biographies has started the message store; TearDown shuts the store down only
    // then.
    bool messages = false;
};

TEST_F(EncyclopediaTest, AnUnrevealedOfficerIsGreyWithNoDetailsAndNoFaceSwitch) {
    const int32_t hidden = HiddenOfficer(0);
    ASSERT_GE(hidden, 0);
    CPerson& h = *Person(hidden);
    // The officer gets a tactic, a skill and a biography first, so that the blanks below prove
    // hiding and not missing data.
    Equip(h);
    Biographies({hidden});
    std::vector<ListItem>& list = Officers({hidden, 1, 2});
    CPersonDictionaryView& v = Open(list, hidden);
    ASSERT_TRUE(v.IsBuilt());
    EXPECT_EQ(v.CurrentOfficer(), hidden);
    // His line is grey; revealed, it takes the plain style.
    DetailsRowState row;
    row.row = v.Row(v.CursorRow());
    // Three styles compete for one line: grey gives 4, the cursor row takes precedence with 31,
    // and hovering over the cursor row gives 32.
    EXPECT_EQ(CRenderScrollSpritePD::LineStyle(row), 4);
    row.current = true;
    EXPECT_EQ(CRenderScrollSpritePD::LineStyle(row), 31) << "the cursor line keeps the cursor's style";
    row.hovered = true;
    EXPECT_EQ(CRenderScrollSpritePD::LineStyle(row), 32);
    // Nothing of him but his name.
    EXPECT_NE(v.Panels().At(0)->ItemText(CParamView2::kCaption).find(GetPersonNameText(&h)), std::string::npos);
    // The loop starts at 1 because panel 0 carries the name, which stays visible.
    for (int panel = 1; panel < kDictionaryPanels; ++panel) EXPECT_EQ(Value(v, panel), "") << panel;
    EXPECT_FALSE(v.FaceDrawn());
    EXPECT_EQ(v.BiographyLineCount(), 0);
    EXPECT_EQ(std::string(v.Marker(0)->Label().Text()), "");
    EXPECT_EQ(Glyph(v.Marker(0)), 42);
    EXPECT_EQ(Glyph(v.Marker(1)), 42) << "his first skill is hidden";
    EXPECT_FALSE(v.FaceSwitchShown());
    // Revealed, the same officer shows his abilities, troop type, tactic, skill and face.
    RevealPerson(hidden);
    // The dialog stays open across the reveal; drawing the details again is what brings the new
    // state into its panels and markers.
    v.DrawDetails();
    row.current = row.hovered = false;
    EXPECT_EQ(CRenderScrollSpritePD::LineStyle(row), 0);
    EXPECT_EQ(Value(v, 1), std::string(GetPersonBaseLeadershipText(&h)));
    EXPECT_NE(Value(v, 1), "");
    EXPECT_EQ(Value(v, 4), GetPersonBasePoliticsText(&h));
    EXPECT_EQ(Value(v, 7), ColumnText(GetOfficerColumn(23), &h));
    EXPECT_TRUE(v.FaceDrawn());
    EXPECT_GT(v.BiographyLineCount(), 0);
    EXPECT_EQ(std::string(v.Marker(0)->Label().Text()), GetPersonTacticsText(&h));
    EXPECT_EQ(Glyph(v.Marker(0)), 37);
    // Revealed, the tactic marker changes from 42 to 37 and the first skill's marker from 42 to
    // 38.
    EXPECT_EQ(Glyph(v.Marker(1)), 38);
}

TEST_F(EncyclopediaTest, VisitorsAndStatusSixAreNeverGreyButShowNoTacticOrSkills) {
    // A visitor (1300-1349) and an officer put into status 6, neither revealed by a bit.
    int32_t visitor = -1;
    for (int32_t id = 1300; id <= 1349 && visitor < 0; ++id)
        if (CPerson* p = Person(id); p && p->IsValid()) visitor = id;
    ASSERT_GE(visitor, 0) << "the world has a visitor";
    // HiddenOfficer returns someone who is unrevealed and not yet in status 6, so the status set
    // below is the sole reason his line is not grey.
    const int32_t six = HiddenOfficer(10);
    ASSERT_GE(six, 0);
    Person(six)->Set(PersonField::status, 6);
    for (int32_t id : {visitor, six}) {
        SCOPED_TRACE(id);
        CPerson& p = *Person(id);
        // Both officers have a tactic and a skill, so the empty markers come from the rule for
        // them and not from their records.
        Equip(p);
        std::vector<ListItem>& list = Officers({3, id});
        CPersonDictionaryView& v = Open(list, id);
        ASSERT_EQ(v.CurrentOfficer(), id);
        DetailsRowState row;
        row.row = v.Row(v.CursorRow());
        EXPECT_EQ(CRenderScrollSpritePD::LineStyle(row), 0) << "never grey";
        EXPECT_EQ(Value(v, 1), GetPersonBaseLeadershipText(&p)) << "his abilities show";
        EXPECT_EQ(std::string(v.Marker(0)->Label().Text()), "") << "no tactic";
        EXPECT_EQ(Glyph(v.Marker(0)), 42);
        // Marker 0 is the tactic; the remaining kDictionaryMarkers - 1 are the skills.
        for (int k = 0; k < kDictionaryMarkers - 1; ++k) EXPECT_EQ(Glyph(v.Marker(1 + k)), 42) << k;
    }
}

TEST_F(EncyclopediaTest, TheListOpensOnTheRequestedOfficerWithTheFirstRowsInView) {
    std::vector<ListItem>& list = FirstOfficers(25);
    ASSERT_EQ(list.size(), 25u);
    const auto* twentieth = static_cast<const CPerson*>(list[19].record);
    CPersonDictionaryView& v = Open(list, twentieth->GetId());
    EXPECT_EQ(v.RowCount(), 25);
    EXPECT_EQ(v.CursorRow(), 19);
    // Ten rows are in view, so 25 rows allow 25 - 10 = 15 as the last top row, and the cursor on
    // row 19 lies within it.
    EXPECT_EQ(v.TopRow(), 15);
    ASSERT_NE(v.List(), nullptr);
    EXPECT_EQ(v.List()->TopLine(), 15) << "rows 15-24 in view";
    EXPECT_EQ(list[19].selected, 1) << "the caller's item is marked selected";
    EXPECT_EQ(v.CurrentOfficer(), twentieth->GetId());
    // Ten rows or fewer start at row 0; an officer that is not listed puts the cursor on row 0.
    std::vector<ListItem>& few = FirstOfficers(8);
    // From here on `v` must not be used: this Open destroyed its dialog, and `few` is the same
    // vector as `list`.
    CPersonDictionaryView& w = Open(few, static_cast<const CPerson*>(few[6].record)->GetId());
    EXPECT_EQ(w.TopRow(), 0);
    EXPECT_EQ(w.CursorRow(), 6);
    CPersonDictionaryView& x = Open(few, kPersonCount + 5);
    EXPECT_EQ(x.CursorRow(), 0);
    EXPECT_EQ(x.CurrentOfficer(), static_cast<const CPerson*>(few[0].record)->GetId());
    EXPECT_EQ(dialog->LastRow(), 0);
}

TEST_F(EncyclopediaTest, AnItemWithoutARecordEndsTheRowsAndAnEmptyListShowsNoOfficer) {
    std::vector<ListItem>& list = FirstOfficers(6);
    list[3].record = nullptr;
    CPersonDictionaryView& v = Open(list, static_cast<const CPerson*>(list[5].record)->GetId());
    // Item 3 has no record, so items 0 to 2 make three rows. Items 4 and 5 still have records but
    // are not reached, which is why asking for the officer of item 5 falls back to row 0.
    EXPECT_EQ(v.RowCount(), 3) << "the rows after an item without a record stay empty";
    EXPECT_EQ(v.CursorRow(), 0) << "the officer after the gap is not listed";
    // `list` is this same vector, so it is empty now as well.
    items.clear();
    CPersonDictionaryView& e = Open(items, 5);
    EXPECT_EQ(e.RowCount(), 0);
    EXPECT_EQ(e.CurrentOfficer(), -1);
    EXPECT_EQ(dialog->LastRow(), -1) << "no row was shown";
    for (int panel = 0; panel < kDictionaryPanels; ++panel)
        EXPECT_FALSE(e.Panels().At(panel)->IsShown()) << "no officer, no panels: " << panel;
}

TEST_F(EncyclopediaTest, ACallersListBeyondFifteenHundredRowsIsCut) {
    CPerson* p = Person(1);
    ASSERT_TRUE(p && p->IsValid());
    // One officer repeated is enough, because the limit counts rows and duplicates are kept.
    std::vector<ListItem> many(1600, ListItem{p, 1, 0});
    CPersonDictionaryView& v = Open(many, 1);
    EXPECT_EQ(v.RowCount(), kDictionaryRows);
    EXPECT_EQ(v.List()->LineCount(), static_cast<uint32_t>(kDictionaryRows));
}

TEST_F(EncyclopediaTest, OfficerOneFiftyTwoCyclesThroughHisAlternativePortraits) {
    CPerson* p = Person(152);
    ASSERT_TRUE(p && p->IsValid()) << "the command world has officer 152";
    // Face 5 lies within the first 40 faces the fixture supplies, so his own portrait can be drawn
    // as well as the alternatives.
    p->Set(PersonField::face, 5);
    RevealPerson(152);
    std::vector<ListItem>& list = Officers({151, 152, 153});
    CPersonDictionaryView& v = Open(list, 152);
    ASSERT_TRUE(v.FaceSwitchShown());
    ASSERT_NE(v.FaceSwitch(), nullptr);
    EXPECT_TRUE(v.FaceSwitch()->IsShown());
    EXPECT_EQ(v.ShownFace(), 5);
    // Four clicks go through the alternatives and the fifth returns to his own face.
    for (int32_t want : {1116, 1117, 1128, 1143, 5}) {
        ClickView(*v.FaceSwitch());
        EXPECT_EQ(v.ShownFace(), want);
        EXPECT_TRUE(v.FaceDrawn());
    }
    // Moving to another officer returns to his own face.
    ClickView(*v.FaceSwitch());
    // One more click has put the first alternative on show, so the return to variant 0 below is a
    // real change.
    EXPECT_EQ(v.FaceVariant(), 1);
    v.SetCursorRow(0);
    EXPECT_EQ(v.FaceVariant(), 0);
    EXPECT_FALSE(v.FaceSwitchShown()) << "officer 151 has no alternative portrait";
    EXPECT_FALSE(v.FaceSwitch()->IsShown());
}

TEST_F(EncyclopediaTest, TheFaceSwitchNeedsAFreeEditSlotAndARevealedOfficer) {
    CPerson* p = Person(152);
    ASSERT_TRUE(p && p->IsValid());
    struct Case {
        bool revealed, table, edited, shown;
    };
    // The columns are revealed, table, edited and shown. The first case meets all the conditions,
    // and each of the others breaks exactly one of them.
    const Case cases[] = {
        {true, true, false, true}, {false, true, false, false}, {true, false, false, false}, {true, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.revealed << c.table << c.edited);
        auto bytes = GetGame().Record().Bytes();
        // Bringing back the saved record undoes the reveal of the case before; without it the
        // second case would still find officer 152 revealed.
        std::copy(savedRecord.begin(), savedRecord.end(), bytes.begin());
        if (c.revealed) RevealPerson(152);
        SetCurrentEditPersons(c.table ? &edits : nullptr);
        // The mark is written for each case, so an edited slot does not leak into another. It goes
        // into `edits` even when that table is not current.
        if (CEditPerson* e = edits.GetEditPerson(152)) e->SetRaw(EditPersonField::edited, c.edited ? 1 : 0);
        std::vector<ListItem>& list = Officers({152});
        CPersonDictionaryView& v = Open(list, 152);
        EXPECT_EQ(v.FaceSwitchShown(), c.shown);
        EXPECT_EQ(v.FaceSwitch()->IsShown(), c.shown);
        // A click on the hidden switch changes nothing.
        const int32_t face = v.ShownFace();
        // The click is sent to the view as a notification, because a mouse click cannot be relied
        // on to reach a hidden button. The face must change exactly when the switch is shown.
        v.OnEvent(ViewNotification::Make(ViewNotify::Click, v.IdBase() + kDictionaryFaceSwitchId, 0));
        EXPECT_EQ(v.ShownFace() != face, c.shown);
    }
}

TEST_F(EncyclopediaTest, AClickOnAListRowMakesItsOfficerCurrent) {
    std::vector<ListItem>& list = FirstOfficers(12);
    // An unrevealed officer has blank values, so all twelve are revealed to make the comparison of
    // the fourth one's value meaningful.
    for (ListItem& i : list) RevealPerson(static_cast<const CPerson*>(i.record)->GetId());
    CPersonDictionaryView& v = Open(list, static_cast<const CPerson*>(list[0].record)->GetId());
    ASSERT_NE(v.List(), nullptr);
    const VxRect r = v.List()->GetAbsoluteRect();
    const int draws = v.DetailsDraws();
    // Rows are 32 high: 3 * 32 + 12 = 108 falls in row 3, which covers 96 to 127.
    ClickIn(0, r.x + 40, r.y + 3 * 32 + 12);
    Step(3);
    const auto* fourth = static_cast<const CPerson*>(list[3].record);
    EXPECT_EQ(v.CursorRow(), 3);
    EXPECT_EQ(v.CurrentOfficer(), fourth->GetId());
    EXPECT_EQ(v.DetailsDraws(), draws + 1) << "one redraw for one change of officer";
    EXPECT_EQ(Value(v, 2), GetPersonBaseWarText(fourth));
    EXPECT_EQ(dialog->LastRow(), 3);
}

TEST_F(EncyclopediaTest, PlainArrowsTurnThePageOnlyRightAfterAGesture) {
    std::vector<ListItem>& list = FirstOfficers(3);
    CPersonDictionaryView& v = Open(list, 0);
    KeyNow(kKeyRight);
    EXPECT_EQ(v.CurrentPage(), 0) << "no gesture, no page";
    ViewNotification begin;
    begin.kind = kDetailsGestureBegin;
    dialog->OnEvent(begin);
    // The gesture only arms the dialog. The next plain arrow turns the page and uses it up, which
    // is why the second arrow further down does nothing.
    EXPECT_TRUE(dialog->GestureArmed());
    KeyNow(kKeyRight);
    EXPECT_EQ(v.CurrentPage(), 1);
    EXPECT_FALSE(dialog->GestureArmed());
    // Keys are ignored while the pages slide, so the slide has to end first; otherwise the next
    // check would pass for the wrong reason.
    Step(30);
    EXPECT_FALSE(v.Sliding());
    KeyNow(kKeyLeft);
    EXPECT_EQ(v.CurrentPage(), 1) << "one gesture, one page";
    // A gesture that reaches the view arms it as well.
    v.OnEvent(begin);
    EXPECT_TRUE(v.GestureArmed());
    KeyNow(kKeyLeft);
    EXPECT_EQ(v.CurrentPage(), 0);
    EXPECT_FALSE(v.GestureArmed());
}

TEST_F(EncyclopediaTest, AltRightReleasedOnTheSecondPageRePressesItsTabWithSoundTwo) {
    std::vector<ListItem>& list = FirstOfficers(3);
    CPersonDictionaryView& v = Open(list, 0);
    // The two directions differ: Alt+Right acts when the key is released, Alt+Left when it is
    // pressed.
    AltKeyNow(platform::EventType::KeyDown, kKeyRight);
    EXPECT_EQ(v.CurrentPage(), 0) << "Alt+Right acts on its release";
    ClearSounds();
    AltKeyNow(platform::EventType::KeyUp, kKeyRight);
    EXPECT_EQ(v.CurrentPage(), 1);
    EXPECT_TRUE(v.Sliding());
    EXPECT_EQ(CountSound(kDetailsPageSound), 1);
    // Keys during the slide do nothing.
    ClearSounds();
    // Alt+Left acts on its press and would turn back to page 0 if the slide did not block it.
    AltKeyNow(platform::EventType::KeyDown, kKeyLeft);
    EXPECT_EQ(v.CurrentPage(), 1);
    EXPECT_EQ(CountSound(kDetailsPageSound), 0);
    Step(30);
    ASSERT_FALSE(v.Sliding());
    // On page 1 the release keeps the page but presses its tab again with the sound.
    v.Tab(1)->SetFlags(kViewChecked | kViewPressed, false);
    ClearSounds();
    AltKeyNow(platform::EventType::KeyUp, kKeyRight);
    EXPECT_EQ(v.CurrentPage(), 1);
    EXPECT_FALSE(v.Sliding());
    EXPECT_EQ(CountSound(kDetailsPageSound), 1);
    EXPECT_TRUE(v.Tab(1)->HasFlag(kViewChecked));
    EXPECT_EQ(v.TabGroup()->Current(), v.Tab(1));
    AltKeyNow(platform::EventType::KeyDown, kKeyLeft);
    EXPECT_EQ(v.CurrentPage(), 0);
    EXPECT_TRUE(v.Tab(0)->HasFlag(kViewChecked));
    EXPECT_FALSE(v.Tab(1)->HasFlag(kViewChecked));
}

TEST_F(EncyclopediaTest, TheSlideMovesOnePictureAndTheBiographyShowsAtItsEnd) {
    CPerson* p = Person(4);
    ASSERT_TRUE(p && p->IsValid());
    RevealPerson(4);
    Biographies({4});
    std::vector<ListItem>& list = Officers({4, 5});
    CPersonDictionaryView& v = Open(list, 4);
    EXPECT_GT(v.BiographyLineCount(), 0);
    // The counter is read before the click, so the last check of this test covers the whole slide.
    const int draws = v.DetailsDraws();
    ClickView(*v.Tab(1));
    ASSERT_TRUE(v.Sliding());
    EXPECT_TRUE(v.PageSprite().IsVisible());
    EXPECT_FALSE(v.Panels().At(1)->IsShown()) << "the panels hide while their picture slides";
    EXPECT_FALSE(v.Sprite(CPersonDictionaryView::kBiographyText).IsVisible());
    const int32_t x0 = v.PageSprite().SourceRect().x;
    Step(3);
    // The slide moves the window cut out of one picture, so going forward shows as a growing
    // source x.
    EXPECT_GT(v.PageSprite().SourceRect().x, x0) << "forward: the picture moves to the right half";
    Step(30);
    EXPECT_FALSE(v.Sliding());
    EXPECT_FALSE(v.PageSprite().IsVisible());
    EXPECT_TRUE(v.Sprite(CPersonDictionaryView::kBiographyText).IsVisible());
    // The panels belong to the first page and stay hidden once the second has arrived; the
    // biography text takes their place.
    EXPECT_FALSE(v.Panels().At(1)->IsShown());
    EXPECT_EQ(v.DetailsDraws(), draws + 1) << "the details are drawn once, at the slide's end";
}

// The runner: darkening over the screen unless told not, a right click ends it with sound 3
// and gives the row last shown; the modal stack unwinds.
TEST_F(EncyclopediaTest, TheRunnerEndsOnARightClickWithTheRowLastShown) {
    std::vector<ListItem>& list = FirstOfficers(5);
    const int32_t third = static_cast<const CPerson*>(list[2].record)->GetId();
    CVexorScreenEffect& dim = display_.CurrentScreen()->Effect(0);
    for (bool noDarkening : {false, true}) {
        SCOPED_TRACE(noDarkening);
        const int32_t nest = dim.NestCount();
        // RunPersonDictionary does not return until the encyclopedia has closed, so the closing
        // click is queued before the call.
        ClickIn(60, 500, 300, 0, platform::MouseButton::Right);
        ResetModalState();
        ClearSounds();
        const int32_t row = RunPersonDictionary(nullptr, list.data(), static_cast<int32_t>(list.size()), third, nullptr,
                                                noDarkening, *db);
        EXPECT_EQ(row, 2);
        // The right click's own sound, then the closing button's.
        EXPECT_EQ(CountSound(kDetailsRightClickSound), 2);
        EXPECT_EQ(display_.ModalView(), nullptr);
        EXPECT_EQ(dim.NestCount(), nest) << "the darkening ends with the run";
        EXPECT_FALSE(display_.HasFlag(kDisplayPenFlicks)) << "pen flicks off again";
        // Opening marks the shown row as selected in the caller's list. Clearing the marks gives
        // the second pass the same start as the first.
        for (ListItem& i : list) i.selected = 0;
    }
}

// A caller's window is hidden while the encyclopedia runs and shown again after it; the
// display's current window is the one before the run.
TEST_F(EncyclopediaTest, TheCallersWindowHidesDuringTheRunAndTheCurrentWindowStays) {
    std::vector<ListItem>& list = FirstOfficers(3);
    CView caller;
    caller.Setup(nullptr, 77, 0x100, {0, 0, 200, 100}, nullptr);
    caller.SetVisible(true);
    display_.SetActiveWindow(&caller);
    struct Seen {
        CView* caller = nullptr;
        CVexorDisplayManager* display = nullptr;
        bool hidden = false;
    } seen{&caller, &display_};
    // The test itself is stuck inside the run, so a frame slot does the looking. It is called with
    // the address of `seen`.
    SetFrameSlot(
        FrameSlot::PeerToPeer,
        [](void* user, uint32_t) {
            auto* s = static_cast<Seen*>(user);
            // Frames in which the encyclopedia is not the modal view are ignored, and one hidden
            // frame is enough: the flag stays true once set.
            if (dynamic_cast<CPersonDictionaryDialog*>(s->display->ModalView())) s->hidden = s->hidden || !s->caller->IsShown();
        },
        &seen);
    ClickIn(100, 500, 300, 0, platform::MouseButton::Right);
    ResetModalState();
    RunPersonDictionary(nullptr, list.data(), static_cast<int32_t>(list.size()), 0, &caller, true, *db);
    // The slot holds the address of a local variable, so it is emptied before the test can return.
    SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
    EXPECT_TRUE(seen.hidden) << "hidden during the run";
    EXPECT_TRUE(caller.IsShown()) << "shown again";
    EXPECT_EQ(display_.ActiveWindow(), &caller);
    display_.SetActiveWindow(nullptr);
    // `caller` lives on this function's stack, so the display has to let go of it before it is
    // destroyed.
    display_.ForgetView(&caller);
}

// Escape closes the encyclopedia as its closing button does, and the modal stack unwinds.
TEST_F(EncyclopediaTest, EscapeEndsTheRunner) {
    std::vector<ListItem>& list = FirstOfficers(4);
    // Escape is queued ahead of the run it is meant to end.
    KeyIn(80, platform::vk::Escape);
    ResetModalState();
    ClearSounds();
    const int32_t row = RunPersonDictionary(nullptr, list.data(), static_cast<int32_t>(list.size()),
                                            static_cast<const CPerson*>(list[1].record)->GetId(), nullptr, true, *db);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(CountSound(kDetailsRightClickSound), 1) << "the closing button's sound alone";
    EXPECT_EQ(display_.ModalView(), nullptr);
}

// Without an edit table made current by an editor, the runner reads the user's edit data
// into one for its run: officer 152's face switch shows, and no table is current afterwards.
TEST_F(EncyclopediaTest, TheRunnerMakesAnEditTableCurrentForItsRunWhenNoneIs) {
    CPerson* p = Person(152);
    ASSERT_TRUE(p && p->IsValid());
    p->Set(PersonField::face, 5);
    RevealPerson(152);
    // SetUp made a table current; taking it away creates the case in which the runner must supply
    // its own.
    SetCurrentEditPersons(nullptr);
    std::vector<ListItem>& list = Officers({152});
    struct Seen {
        bool table = false, faceSwitch = false;
        CVexorDisplayManager* display = nullptr;
    } seen;
    seen.display = &display_;
    SetFrameSlot(
        FrameSlot::PeerToPeer,
        [](void* user, uint32_t) {
            auto* s = static_cast<Seen*>(user);
            if (auto* d = dynamic_cast<CPersonDictionaryDialog*>(s->display->ModalView())) {
                // GetEditPerson gives a slot for 152 only while a table is current, so a non-null
                // result shows that there is one. Both flags keep what any frame of the run has
                // seen.
                s->table = s->table || GetEditPerson(152) != nullptr;
                s->faceSwitch = s->faceSwitch || d->View().FaceSwitchShown();
            }
        },
        &seen);
    ClickIn(100, 500, 300, 0, platform::MouseButton::Right);
    ResetModalState();
    RunPersonDictionary(nullptr, list.data(), static_cast<int32_t>(list.size()), 152, nullptr, true, *db);
    SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
    EXPECT_TRUE(seen.table) << "an edit table during the run";
    EXPECT_TRUE(seen.faceSwitch) << "his face switch shows";
    EXPECT_EQ(GetEditPerson(152), nullptr) << "none is current afterwards";
    // With a table made current by an editor, the runner keeps it.
    SetCurrentEditPersons(&edits);
    // The click of the first run is used up, so the second run needs its own.
    ClickIn(100, 500, 300, 0, platform::MouseButton::Right);
    ResetModalState();
    RunPersonDictionary(nullptr, list.data(), static_cast<int32_t>(list.size()), 152, nullptr, true, *db);
    // Equal pointers show that the editor's own table is still current and not another one with
    // the same contents.
    EXPECT_EQ(GetEditPerson(152), edits.GetEditPerson(152));
}

// The list selection's officer code in the encyclopedia mode runs the encyclopedia on the
// same list and comes back with the row it showed.
TEST_F(EncyclopediaTest, TheOfficerCodeInTheEncyclopediaModeRunsTheEncyclopedia) {
    InstallDetailsPanels();
    std::vector<ListItem>& list = FirstOfficers(6);
    ListSelectionContext ctx;
    // This flag sends code 78 to the encyclopedia; without it the same code opens the officer
    // panel.
    ctx.encyclopediaMode = true;
    ListDetailsArgs a;
    a.ctx = &ctx;
    a.code = 78;
    a.rows = list;
    // Row and record name the same officer, the fifth in the list.
    a.row = 4;
    a.record = list[4].record;
    ClickIn(60, 500, 300, 0, platform::MouseButton::Right);
    ResetModalState();
    ClearSounds();
    OpenDetailsForCode(a);
    EXPECT_EQ(CountSound(kDetailsRightClickSound), 2) << "the encyclopedia ran and was closed by the right click";
    EXPECT_EQ(display_.ModalView(), nullptr);
    EXPECT_EQ(ctx.nextCode, -1) << "no drill-down";
    // The checks above do not end the test when they fail, so this call is reached either way and
    // the installed panels do not stay behind for later tests.
    RemoveDetailsPanels();
}

}  // namespace

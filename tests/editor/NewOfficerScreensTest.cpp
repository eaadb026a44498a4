// The new-officer edit dialog and its officer edit page, driven through the input queue: the
// names typed into the record, the automatic setting, the accept button's text rules with
// their hover texts, the choices run from the page's buttons, the tabs and arrow keys, the
// cancel question, and the menu's actions with the new-officer file they write.
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "data/RuleTables.h"
#include "data/records/Military.h"
#include "editor/ExchangeFiles.h"
#include "editor/OfficerFiles.h"
#include "editor/UserData.h"
#include "editor/screens/menus/NewBushouMenuDialog.h"
#include "editor/screens/officers/NewOfficerPlacement.h"
#include "data/GameProgress.h"
#include "data/records/City.h"
#include "editor/screens/officerpages/BirthDeathEditView.h"
#include "editor/screens/officerpages/PersonAgeView.h"
#include "editor/screens/officers/NewBushouEditDlg.h"
#include "editor/screens/officers/NewOfficerMenu.h"
#include "editor/screens/officers/OfficerEditing.h"
#include "graphics/display/DisplayManager.h"
#include "platform/TextCodec.h"
#include "tests/editor/UserMenuFixture.h"
#include "tests/strategy/screen/FrameScript.h"
#include "ui/ListSelection.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace PF = PersonField;
using namespace person_page;
using usermenu_test::MessageFor;

namespace {

// Record text is held in Shift-JIS while the literals here are UTF-8, so names written to a record
// and names expected from one both have to pass through this conversion before they can match.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// Scripted services replace the list windows and the message boxes, so a dialog can run to its end
// inside one call while a frame script feeds it clicks and keys. The edits land in the shared
// database, so a test reads its results from the same records after the dialog has returned.
class NewOfficerScreens : public usermenu_test::UserMenuFixture<1280, 720> {
protected:
    // Each list that opens takes the next entry of `script`: a flag that is true when the list is
    // left, then the rows chosen. `seen` keeps what each list was given, in the order of opening.
    CScriptedListSelectionService lists;
    // The service found at construction, put back by the destructor because `lists` dies with the
    // fixture.
    IListSelectionService* previousLists = nullptr;

    NewOfficerScreens() {
        previousLists = SetListSelectionService(&lists);
        // 1 is "yes". Tests that depend on an answer set `messages.answers` themselves.
        messages.defaultAnswer = 1;
        // A name table: one family name and one given name for each sex.
        CMakeNameElement& names = Db().GetMakeNameElement();
        // Bytes 4 to 43 of every entry are blanked, so the automatic setting can draw only from
        // the three names added below. That makes its result predictable: a man becomes 青風 with
        // the reading ｱｵｶｾﾞ.
        for (uint32_t i = 0; i < 400; ++i)
            if (CMakeName* n = names.GetMakeName(i)) std::memset(n->Record() + 4, 0, 40);
        // The family name is flagged for both sexes, the given names for one sex each; without a
        // match for both parts there would be no full name to draw.
        AddName(0, "青", "ｱｵ", kNamePartFamily | kNamePartMale | kNamePartFemale);
        AddName(1, "風", "ｶｾﾞ", kNamePartGiven | kNamePartMale);
        AddName(2, "雪", "ﾕｷ", kNamePartGiven | kNamePartFemale);
    }
    ~NewOfficerScreens() override {
        SetListSelectionService(previousLists);
        // Clears the current officer, so the next test does not start on the one edited here.
        GetPersonEditManager().SetCurrentId(-1);
    }
    // The index must be one the name table holds, as the entry is used without a test for null.
    static void AddName(uint32_t i, const char* name, const char* reading, int32_t flags) {
        CMakeName* n = Db().GetMakeNameElement().GetMakeName(i);
        n->SetText(MakeNameField::namePart, Sjis(name));
        n->SetText(MakeNameField::namePartReading, Sjis(reading));
        n->Set(MakeNameField::nameFlags, flags);
    }
    // A fresh new officer in slot 0 made current, as the create action leaves him.
    CPerson& FreshOfficer(int32_t id = 1000) {
        // The record is reset before it is made current. The reference returned is the live
        // database record, which is why tests can hold it across a dialog and see the edits in it.
        ResetNewOfficer(Db(), id);
        GetPersonEditManager().SetCurrentId(id);
        return Person(id);
    }
    // Writes the fields directly, past the dialog's input. The reading is expected in half-width
    // katakana; the accept rules refuse full-width.
    static void Name(CPerson& p, const char* family, const char* given, const char* reading) {
        p.SetText(PF::familyName, Sjis(family));
        p.SetText(PF::givenName, Sjis(given));
        p.SetText(PF::nameReading, Sjis(reading));
    }
    // Aims at the centre of where the view stands at this moment, so a view that is still sliding
    // would be missed. The click is only queued: its effect shows in a later frame, and scripts
    // therefore look at the result one step later.
    void Click(const CView& v) {
        const VxRect r = v.GetAbsoluteRect();
        ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
    }
    // Sends the whole string as a single character event, the way composed text arrives. Text
    // longer than the event's buffer would be cut by snprintf.
    void Type(const char* utf8) {
        platform::Event e;
        e.type = platform::EventType::Char;
        std::snprintf(e.text, sizeof e.text, "%s", utf8);
        InjectIn(0, e);
    }
    // Gives null while no dialog, or one of another type, is modal; the frame scripts use that to
    // sit out such frames.
    static CNewBushouEditDlg* OpenDialog() {
        return dynamic_cast<CNewBushouEditDlg*>(GetDisplayManager()->ModalView());
    }
    // Runs the dialog with `script` called on every frame while it is the modal view; the
    // script's step counter moves on by itself (return true to go on to the next step).
    int32_t RunDialog(std::function<bool(CNewBushouEditDlg&, int)> script) {
        // `step` counts the script's finished steps, `wait` the usable frames since its last call.
        int step = 0;
        int wait = 0;
        FrameScript frames([&] {
            CNewBushouEditDlg* d = OpenDialog();
            // The tests run left to right, so frames without the dialog or during a page slide are
            // not counted. The script acts on every third usable frame, which gives the queued
            // input of one step time to take effect before the next step looks at it.
            if (!d || d->PersonPage().Sliding() || ++wait < 3) return;
            wait = 0;
            // A script that returns false is called again with the same step number. The `default:
            // return false` branches rely on this to idle until the dialog has closed.
            if (script(*d, step)) ++step;
        });
        // Returns only when the dialog has ended, so the frame script has to exist before this
        // call. The result is 1 when accepted and 0 when cancelled.
        return RunNewBushouEditDialog(Db(), nullptr);
    }
    // The file the menu's actions write. Tests delete it first, so that finding it afterwards
    // proves the action wrote it.
    std::string MakeDataPath() const { return Folder(kPathEdit) + "/" + kMakeDataFileName; }
};

TEST_F(NewOfficerScreens, NamesTypedAndTheAutomaticSettingReachTheRecordAndAreAccepted) {
    CPerson& p = FreshOfficer();
    std::string narrationBefore;
    bool enabledBefore = true, enabledAfter = false;
    const int32_t r = RunDialog([&](CNewBushouEditDlg& d, int step) {
        newofficer::CPersonEditView& page = d.PersonPage();
        CVexorNarButton* accept = d.StandardButton(CStartupBaseDialog::kFirst);
        switch (step) {
            case 0:
                // A fresh officer has no names yet, so the button must be off and its hover text
                // must give the reason.
                enabledBefore = accept->IsEnabled();
                narrationBefore = accept->Narration(false);
                Click(page.Button(kAutoSet));
                return true;
            case 1:
                // The drawn name stands; the surname is typed over.
                Click(page.NameField(0));
                return true;
            case 2:
                // The drawn surname is one character long; four backspaces are more than enough,
                // and the surplus ones fall on an empty field.
                for (int i = 0; i < 4; ++i) KeyIn(0, platform::vk::Back);
                Type("紺");
                return true;
            case 3:
                // Moves on to the given name field before the accept button is looked at, so the
                // surname is no longer being typed.
                Click(page.NameField(1));
                return true;
            case 4:
                enabledAfter = accept->IsEnabled();
                Click(*accept);
                return true;
            default: return false;
        }
    });
    EXPECT_FALSE(enabledBefore);
    EXPECT_EQ(narrationBefore, MessageFor(kNamesMissingMessage));
    EXPECT_TRUE(enabledAfter);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(p.GetText(PF::familyName), Sjis("紺"));
    EXPECT_EQ(p.GetText(PF::givenName), Sjis("風"));
    // The reading is still that of the drawn name 青風: typing a new surname replaces the surname
    // only and leaves the reading as it was.
    EXPECT_EQ(p.GetText(PF::nameReading), Sjis("ｱｵｶｾﾞ"));
    // The automatic setting also picks a face, somewhere in 1200 to 1249, so only the range can be
    // tested.
    EXPECT_GE(p.Get(PF::face), 1200);
    EXPECT_LE(p.Get(PF::face), 1249);
}

TEST_F(NewOfficerScreens, TheAcceptRulesAndTheirHoverTexts) {
    // `problem` is the message expected, 0 meaning acceptable. An empty given name counts as
    // missing, but one made of a single full-width blank counts as wrong characters. The courtesy
    // reading is checked even when the courtesy name is empty, and a full-width blank inside the
    // biography is refused with a message of its own.
    struct Case {
        const char *family, *given, *reading, *courtesy, *courtesyReading, *biography;
        int32_t problem;
    } cases[] = {
        {"紺", "風", "ｺﾝｶｾﾞ", "", "", "", 0},
        {"紺", "風", "ｺﾝｶｾﾞ", "子遠", "ｼｴﾝ", "若くして", 0},
        {"紺", "", "ｺﾝ", "", "", "", kNamesMissingMessage},
        {"紺", "風", "コンカゼ", "", "", "", kNameCharactersMessage},
        {"紺", "A", "ｺﾝ", "", "", "", kNameCharactersMessage},
        {"紺", "　", "ｺﾝ", "", "", "", kNameCharactersMessage},
        {"紺", "風", "ｺﾝｶｾﾞ", "", "シ", "", kNameCharactersMessage},
        {"紺", "風", "ｺﾝｶｾﾞ", "", "", "若く　して", kBiographyBlankMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        CPerson& p = FreshOfficer();
        Name(p, c.family, c.given, c.reading);
        p.SetText(PF::courtesyName, Sjis(c.courtesy));
        p.SetText(PF::courtesyNameReading, Sjis(c.courtesyReading));
        // The biography is not part of the person record: it hangs on the made record of the same
        // officer, so it is set there.
        MadeRecordOf(Db(), 1000)->GetBiography()->SetText(PersonBiographyField::text, Sjis(c.biography));
        // The rule is tested twice: here by calling it, and below through the button, which has to
        // agree with it.
        EXPECT_EQ(NewOfficerNameProblem(Db(), 1000), c.problem);
        bool enabled = false;
        std::string narration;
        RunDialog([&](CNewBushouEditDlg& d, int step) {
            CVexorNarButton* accept = d.StandardButton(CStartupBaseDialog::kFirst);
            if (step == 0) {
                enabled = accept->IsEnabled();
                narration = accept->Narration(false);
                // The answer must be waiting before the click, as cancelling asks a question and
                // this script has no later step for it.
                messages.answers = {1};
                Click(*d.StandardButton(CStartupBaseDialog::kSecond));
            }
            // Returning true on every call takes the step past 0, so the cancel button is clicked
            // once and not again while the dialog closes.
            return true;
        });
        EXPECT_EQ(enabled, c.problem == 0);
        // An enabled button has no reason to give, so the hover text is compared only where a rule
        // is broken.
        if (c.problem != 0) {
            EXPECT_EQ(narration, MessageFor(c.problem));
        }
    }
}

TEST_F(NewOfficerScreens, ABiographyTypedOnItsPageReachesTheRecordAndIsChecked) {
    CPerson& p = FreshOfficer();
    Name(p, "紺", "風", "ｺﾝｶｾﾞ");
    bool enabledAfter = true;
    std::string narration;
    RunDialog([&](CNewBushouEditDlg& d, int step) {
        newofficer::CPersonEditView& page = d.PersonPage();
        switch (step) {
            case 0: Click(page.Tab(2)); return true;
            case 1: Click(page.BiographyField()); return true;
            // The blank between the two parts is the full-width one that the biography rule
            // refuses.
            case 2: Type("若くして　槍を学ぶ"); return true;
            // Leaves the biography page, so the button is read after the typing has ended.
            case 3: Click(page.Tab(0)); return true;
            case 4:
                enabledAfter = d.StandardButton(CStartupBaseDialog::kFirst)->IsEnabled();
                narration = d.StandardButton(CStartupBaseDialog::kFirst)->Narration(false);
                messages.answers = {1};
                Click(*d.StandardButton(CStartupBaseDialog::kSecond));
                return true;
            default: return false;
        }
    });
    // The dialog ends by cancel and the text is in the record all the same. Edits go straight into
    // the record, and undoing them is not done by `RunNewBushouEditDialog`; the change action of
    // the menu sees to that, as its own test shows.
    EXPECT_EQ(MadeRecordOf(Db(), 1000)->GetBiographyText(), Sjis("若くして　槍を学ぶ"));
    EXPECT_FALSE(enabledAfter);
    EXPECT_EQ(narration, MessageFor(kBiographyBlankMessage));
}

TEST_F(NewOfficerScreens, CancellingAsksAndOnlyYesEndsTheDialog) {
    CPerson& p = FreshOfficer();
    Name(p, "紺", "風", "ｺﾝｶｾﾞ");
    int questions = 0;
    const int32_t r = RunDialog([&](CNewBushouEditDlg& d, int step) {
        if (step == 0) {
            // 0 is "no": the dialog must stay open, and step 1 is reached only if it does.
            messages.answers = {0};
            Click(*d.StandardButton(CStartupBaseDialog::kSecond));
            return true;
        }
        if (step == 1) {
            // Counted before the second click, so it covers the refused cancel alone.
            questions = static_cast<int>(messages.entries.size());
            messages.answers = {1};
            Click(*d.StandardButton(CStartupBaseDialog::kSecond));
            return true;
        }
        return false;
    });
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(r, 0);
    ASSERT_EQ(messages.entries.size(), 2u);
    EXPECT_EQ(messages.entries[0].text, MessageFor(kLeaveEditQuestion));
}

TEST_F(NewOfficerScreens, TabsAndArrowKeysTurnThePagesOneAtATime) {
    CPerson& p = FreshOfficer();
    Name(p, "紺", "風", "ｺﾝｶｾﾞ");
    std::vector<int> pages;
    RunDialog([&](CNewBushouEditDlg& d, int step) {
        newofficer::CPersonEditView& page = d.PersonPage();
        // Noted on entry to each step, so every value is the page that the previous step's input
        // led to.
        pages.push_back(page.Page());
        switch (step) {
            case 0: Click(page.Tab(2)); return true;
            case 1: KeyIn(0, platform::vk::Left); return true;
            case 2: KeyIn(0, platform::vk::Left); return true;
            // Already on page 0 here: one more Left must stay there and not wrap round to the last
            // page.
            case 3: KeyIn(0, platform::vk::Left); return true;
            case 4: KeyIn(0, platform::vk::Right); return true;
            case 5:
                messages.answers = {1};
                Click(*d.StandardButton(CStartupBaseDialog::kSecond));
                return true;
            default: return false;
        }
    });
    // The start on 0, then tab 2, Left to 1, Left to 0, Left again still 0, Right to 1.
    EXPECT_EQ(pages, (std::vector<int>{0, 2, 1, 0, 0, 1}));
}

TEST_F(NewOfficerScreens, ThePagesSlideInFromTheSideOfTheTurn) {
    CPerson& p = FreshOfficer();
    Name(p, "紺", "風", "ｺﾝｶｾﾞ");
    // Each frame of the slide: where the first personal field and the first basic field stand.
    std::vector<std::pair<int32_t, int32_t>> xs;
    int32_t personalBase = 0, basicBase = 0;
    int frame = 0;
    bool clicked = false, done = false;
    // Written out here and not run through `RunDialog`, because that helper skips exactly the
    // sliding frames this test has to measure.
    FrameScript frames([&] {
        CNewBushouEditDlg* d = OpenDialog();
        if (!d || done) return;
        newofficer::CPersonEditView& page = d->PersonPage();
        ++frame;
        // By the fifth frame the page is at rest, so this is the place the name field leaves from.
        // It must be read before the click that starts the turn.
        if (frame == 5) {
            basicBase = page.NameField(0).Rect().x;
            Click(page.Tab(1));
            clicked = true;
            return;
        }
        // Skips the frame right after the click. The slide may not have begun by then, and a page
        // that is not sliding would be taken below for one that has arrived.
        if (!clicked || frame < 7) return;
        if (page.Sliding()) {
            xs.push_back({page.Button(kFather).Rect().x, page.NameField(0).Rect().x});
            return;
        }
        // The first frame after the slide gives the resting place of the new page. `done` then
        // stops the script, so cancel is clicked once.
        personalBase = page.Button(kFather).Rect().x;
        done = true;
        messages.answers = {1};
        Click(*d->StandardButton(CStartupBaseDialog::kSecond));
    });
    RunNewBushouEditDialog(Db(), nullptr);
    // 0.4 seconds make about 25 frames of 16 ms; asking for 10 leaves room. It has to be an
    // assertion, since `front()` and `back()` below need a filled list.
    ASSERT_GE(xs.size(), 10u) << "0.4 seconds at 16 ms a frame";
    for (std::size_t i = 1; i < xs.size(); ++i) {
        EXPECT_LT(xs[i].first, xs[i - 1].first) << "the new page comes in from the right";
        EXPECT_LT(xs[i].second, xs[i - 1].second) << "the old page leaves to the left";
    }
    EXPECT_GT(xs.front().first, personalBase);
    EXPECT_LT(xs.back().second, basicBase);
}

TEST_F(NewOfficerScreens, TheTiesButtonsFollowTheCandidatesAndTheTiesSet) {
    CPerson& p = FreshOfficer();
    Name(p, "紺", "風", "ｺﾝｶｾﾞ");
    // With 200 here and 199 for the scenario officers, each of them is one year older than he is,
    // which is too little for a father.
    p.Set(PF::birthYear, 200);
    p.Set(PF::deathYear, 260);
    // No officer of the world fits as father: every scenario officer is made too young.
    for (uint32_t id = 0; id < 900; ++id)
        if (CPerson* o = Db().GetPersonElement().GetPerson(id); o && o->IsValid()) o->Set(PF::birthYear, 199);
    bool fatherEnabled = true, fatherCancelEnabled = true, fatherCancelAfter = false;
    RunDialog([&](CNewBushouEditDlg& d, int step) {
        newofficer::CPersonEditView& page = d.PersonPage();
        switch (step) {
            case 0:
                fatherEnabled = page.Button(kFather).IsEnabled();
                fatherCancelEnabled = page.Button(kFatherCancel).IsEnabled();
                // The tie is set directly in the record while the dialog is open; the turn to the
                // next page has to bring the cancel button into line with it.
                p.Set(PF::father, 5);
                Click(page.Tab(1));
                return true;
            case 1:
                fatherCancelAfter = page.Button(kFatherCancel).IsEnabled();
                Click(page.Button(kFatherCancel));
                return true;
            case 2:
                messages.answers = {1};
                Click(*d.StandardButton(CStartupBaseDialog::kSecond));
                return true;
            default: return false;
        }
    });
    EXPECT_FALSE(fatherEnabled);
    EXPECT_FALSE(fatherCancelEnabled);
    EXPECT_TRUE(fatherCancelAfter);
    EXPECT_TRUE(p.IsNone(PF::father));
    // Without a father the bloodline goes back to the officer's own id.
    EXPECT_EQ(p.Get(PF::bloodline), 1000);
}

TEST_F(NewOfficerScreens, HeldAndLackingSkillsAreMarkedApartAndTheTacticNamed) {
    CPerson& p = FreshOfficer();
    Name(p, "紺", "風", "ｺﾝｶｾﾞ");
    // All twenty skills are written, also the ones not held, so the marks do not depend on what a
    // reset leaves in the record.
    for (int k = 0; k < 20; ++k) p.SetSkill(k, k == 3 || k == 12 ? 1 : 0);
    p.Set(PF::tactic, 2);
    const CTactics* tactic = Db().GetTacticsElement().GetTactics(2);
    ASSERT_NE(tactic, nullptr);
    std::vector<char> glyphs;
    std::vector<int32_t> styles;
    std::string tacticText;
    RunDialog([&](CNewBushouEditDlg& d, int step) {
        newofficer::CPersonEditView& page = d.PersonPage();
        if (step == 0) {
            for (int k = 0; k < 20; ++k) {
                // Marker 0 belongs to the tactic, so skill k is drawn by marker k + 1: skill 3 by
                // marker 4, skill 12 by marker 13.
                CMarkerView* m = page.Marker(k + 1);
                // A missing marker or glyph gives 0, and a missing marker style -1; both fail the
                // comparison below instead of crashing the frame.
                glyphs.push_back(m && m->Label().CurrentGlyph() ? m->Label().CurrentGlyph()->character : 0);
                styles.push_back(m ? m->Label().TextStyle() : -1);
            }
            tacticText = page.Marker(0) ? page.Marker(0)->Label().Text() : "";
            messages.answers = {1};
            Click(*d.StandardButton(CStartupBaseDialog::kSecond));
        }
        return true;
    });
    ASSERT_EQ(glyphs.size(), 20u);
    for (int k = 0; k < 20; ++k) {
        const bool held = k == 3 || k == 12;
        // Held and lacking skills differ twice, in the glyph (38 against 42) and in the text style
        // (8 against 9), and both are checked.
        EXPECT_EQ(glyphs[static_cast<std::size_t>(k)], held ? 38 : 42) << k;
        EXPECT_EQ(styles[static_cast<std::size_t>(k)], held ? 8 : 9) << k;
    }
    EXPECT_EQ(tacticText, std::string(tactic->GetText(TacticsField::name)));
}

TEST_F(NewOfficerScreens, TheChoicesWriteWhatIsChosen) {
    CPerson& p = FreshOfficer();
    Name(p, "紺", "風", "ｺﾝｶｾﾞ");
    // Battle skills: only 10-19 are offered; the first two rows are chosen.
    lists.script.push_back({false, {0, 1}});
    // Secret plans: two rows.
    lists.script.push_back({false, {2, 4}});
    // The script entries are used in the order in which the lists open, so the battle skills must
    // be clicked before the secret plans.
    RunDialog([&](CNewBushouEditDlg& d, int step) {
        newofficer::CPersonEditView& page = d.PersonPage();
        switch (step) {
            case 0: Click(page.Button(kBattleSkills)); return true;
            case 1: Click(page.Tab(1)); return true;
            case 2: Click(page.Button(kSecretPlans)); return true;
            case 3:
                messages.answers = {1};
                Click(*d.StandardButton(CStartupBaseDialog::kSecond));
                return true;
            default: return false;
        }
    });
    // Both lists must have opened before their entries are indexed.
    ASSERT_EQ(lists.seen.size(), 2u);
    EXPECT_EQ(lists.seen[0].code, 91);
    EXPECT_EQ(lists.seen[0].selectionLimit, 5);
    for (const void* r : lists.seen[0].records) EXPECT_TRUE(static_cast<const CSkill*>(r)->IsBattleSkill());
    // The rows chosen were 0 and 1. The ids are taken from the records offered in those rows, so
    // the test does not depend on which skills stand first.
    const int32_t first = static_cast<const CSkill*>(lists.seen[0].records[0])->Get(SkillField::id);
    const int32_t second = static_cast<const CSkill*>(lists.seen[0].records[1])->Get(SkillField::id);
    EXPECT_EQ(p.GetSkill(first), 1);
    EXPECT_EQ(p.GetSkill(second), 1);
    EXPECT_EQ(lists.seen[1].code, 58);
    EXPECT_EQ(lists.seen[1].topScreenCode, 46);
    const int32_t planA = static_cast<const CHisaku*>(lists.seen[1].records[2])->Get(HisakuField::id);
    const int32_t planB = static_cast<const CHisaku*>(lists.seen[1].records[4])->Get(HisakuField::id);
    // The plans fill the slots from the front in the order chosen: row 2 into slot 0, row 4 into
    // slot 1, and slots 2 to 4 stay empty.
    EXPECT_EQ(p.Get(PF::hisaku, 0), planA);
    EXPECT_EQ(p.Get(PF::hisaku, 1), planB);
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(p.IsNone(PF::hisaku, i)) << i;
}

TEST_F(NewOfficerScreens, AFatherOfAnotherLineIsAskedForOnlyWhenOneIsSet) {
    // Three cases: with no father set, officer 1002 is taken without a question; with 1001 set,
    // "no" keeps 1001 and "yes" changes to 1002. The bloodline follows the father each time.
    struct Case {
        bool fatherSet;
        int answer;
        int32_t father, bloodline;
        std::size_t questions;
    } cases[] = {{false, 0, 1002, 1002, 0}, {true, 0, 1001, 1001, 1}, {true, 1, 1002, 1002, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fatherSet) + " " + std::to_string(c.answer));
        // The officers and ties of the previous case would otherwise still be there.
        ClearUserData();
        CPerson& x = FreshOfficer();
        Name(x, "紺", "風", "ｺﾝｶｾﾞ");
        x.Set(PF::birthYear, 200);
        x.Set(PF::deathYear, 260);
        // Two possible fathers, born 30 years before the officer. Each is given his own id as
        // bloodline, which makes them two different lines.
        for (int32_t id : {1001, 1002}) {
            ResetNewOfficer(Db(), id);
            CPerson& f = Person(id);
            f.SetText(PF::familyName, Sjis(id == 1001 ? "甲" : "乙"));
            f.SetText(PF::givenName, Sjis("一"));
            f.Set(PF::birthYear, 170);
            f.Set(PF::deathYear, 240);
            f.Set(PF::bloodline, id);
        }
        if (c.fatherSet) {
            x.Set(PF::father, 1001);
            RederiveBloodline(Db(), x);
        }
        messages.entries.clear();
        lists.seen.clear();
        int row = -1;
        RunDialog([&](CNewBushouEditDlg& d, int step) {
            newofficer::CPersonEditView& page = d.PersonPage();
            switch (step) {
                case 0: Click(page.Tab(1)); return true;
                case 1: {
                    // The row of officer 1002 among the father candidates.
                    std::vector<ListItem>& list = page.GetCandidateList(0);
                    // The row is known only once the page has its candidates, which is why the
                    // list's script entry is added inside this step, just before the click that
                    // opens the list.
                    for (std::size_t i = 0; i < list.size(); ++i)
                        if (static_cast<const CPerson*>(list[i].record)->GetId() == 1002) row = static_cast<int>(i);
                    lists.script.push_back({false, {row}});
                    messages.answers = {c.answer};
                    Click(page.Button(kFather));
                    return true;
                }
                case 2:
                    // The answers are replaced and not added to. In the first case the 0 given
                    // above was never asked for, and it must not go on to answer the cancel
                    // question.
                    messages.answers = {1};
                    Click(*d.StandardButton(CStartupBaseDialog::kSecond));
                    return true;
                default: return false;
            }
        });
        ASSERT_GE(row, 0);
        ASSERT_EQ(lists.seen.size(), 1u);
        EXPECT_EQ(lists.seen[0].topScreenCode, 71);
        EXPECT_EQ(x.Get(PF::father), c.father);
        EXPECT_EQ(x.Get(PF::bloodline), c.bloodline);
        // One more than the father questions, for the cancel question that ends every case.
        ASSERT_EQ(messages.entries.size(), c.questions + 1);
        if (c.questions > 0) {
            EXPECT_EQ(messages.entries[0].text, MessageFor(kOtherLineFatherQuestion));
        }
    }
}

TEST_F(NewOfficerScreens, ATroopTypeWithoutTheTacticAsksAndOnYesTakesTacticZero) {
    CPerson& p = FreshOfficer();
    Name(p, "紺", "風", "ｺﾝｶｾﾞ");
    // Tactic 7 works for troop type 0 only.
    CTactics* t = Db().GetTacticsElement().GetTactics(7);
    ASSERT_NE(t, nullptr);
    p.Set(PF::troopType, 0);
    p.Set(PF::tactic, 7);
    const int32_t lineage0 = Db().GetHeikaElement().GetHeika(0)->Get(HeikaField::lineage);
    // A tactic holds one value for each of the three lineages, and 0 means it does not work there.
    // Only the lineage of troop type 0 gets a value, so a troop type of either other lineage loses
    // the tactic.
    for (int l = 0; l < 3; ++l) WriteField(t->Record(), TacticsField::lineageValues, l == lineage0 ? 5 : 0, l);
    // The row of troop type 1 (the list offers 0, 1, 2, ...), in the lineage that has no value.
    int row = -1;
    int index = 0;
    // Walks the types in the order the list offers them. A type without a record takes no row, so
    // `index` moves only for those that exist; the first one whose value is 0 is the row to
    // choose.
    for (int32_t type : {0, 1, 2, 12, 13, 14, 15, 16, 17}) {
        const CHeika* h = Db().GetHeikaElement().GetHeika(static_cast<uint32_t>(type));
        if (!h) continue;
        if (row < 0 && t->GetHeikaValue(type) == 0) row = index;
        ++index;
    }
    ASSERT_GE(row, 0);
    // The same walk turned round, from the row back to its troop type. `i` rises only for types
    // that exist, which keeps it in step with the count above.
    const uint32_t chosenType = [&] {
        int i = 0;
        for (int32_t type : {0, 1, 2, 12, 13, 14, 15, 16, 17})
            if (Db().GetHeikaElement().GetHeika(static_cast<uint32_t>(type)) && i++ == row) return static_cast<uint32_t>(type);
        return 0u;
    }();
    // "No" must leave both the troop type and the tactic as they were; "yes" must change both
    // together.
    struct Case {
        int answer;
        int32_t troop, tactic;
    } cases[] = {{0, 0, 7}, {1, static_cast<int32_t>(chosenType), 0}};
    for (const Case& c : cases) {
        // The second case starts from the same pair whatever the first one left behind.
        p.Set(PF::troopType, 0);
        p.Set(PF::tactic, 7);
        lists.script.push_back({false, {row}});
        messages.entries.clear();
        RunDialog([&](CNewBushouEditDlg& d, int step) {
            if (step == 0) {
                messages.answers = {c.answer};
                Click(d.PersonPage().Button(kTroopType));
                return true;
            }
            if (step == 1) {
                messages.answers = {1};
                Click(*d.StandardButton(CStartupBaseDialog::kSecond));
                return true;
            }
            return false;
        });
        ASSERT_FALSE(lists.seen.empty());
        // `lists.seen` is not cleared between the cases, so the last entry is the one that belongs
        // to this case.
        EXPECT_EQ(lists.seen.back().code, 52) << lists.seen.back().count << " " << row;
        EXPECT_EQ(p.Get(PF::troopType), c.troop) << c.answer;
        EXPECT_EQ(p.Get(PF::tactic), c.tactic) << c.answer;
        ASSERT_FALSE(messages.entries.empty());
        EXPECT_EQ(messages.entries[0].text, MessageFor(kTacticLostQuestion));
    }
}

TEST_F(NewOfficerScreens, TheHostedPagesOpenFromTheirButtonsAndWriteOnDecide) {
    CPerson& p = FreshOfficer();
    Name(p, "紺", "風", "ｺﾝｶｾﾞ");
    p.Set(PF::leadership, 50);
    const int32_t birth = p.Get(PF::birthYear);
    std::vector<int32_t> modes;
    std::vector<bool> personShown, pen;
    std::string shownLeadership, ageLine;
    RunDialog([&](CNewBushouEditDlg& d, int step) {
        newofficer::CPersonEditView& page = d.PersonPage();
        // All three lists are filled on entry to a step, so entry n describes the state that step
        // n - 1 led to. Steps 1 and 2 are both on the ability page, steps 7 and 8 both on the
        // lifespan page.
        modes.push_back(d.EditMode());
        personShown.push_back(page.IsShown());
        pen.push_back((GetDisplayManager()->Flags() & kDisplayPenFlicks) != 0);
        switch (step) {
            case 0: Click(page.Button(kAbility)); return true;
            // Raises the leadership from 50 to its maximum; the record is looked at after the page
            // has been decided.
            case 1: Click(d.AbilityPage().Slider(0).MaximumButton()); return true;
            case 2: Click(*d.AbilityPage().DecideButton()); return true;
            case 3:
                // Read once the person page is back, to show that it displays the new value and
                // not the 50 it was opened with.
                shownLeadership = page.BasicValue(12);
                Click(page.Button(kPersonality));
                return true;
            // This page is left by its back button, the way out without deciding.
            case 4: Click(*d.PersonalityPage().BackButton()); return true;
            case 5: Click(page.Tab(1)); return true;
            case 6: Click(page.Button(kLifespan)); return true;
            case 7: Click(d.LifespanPage().BirthSlider().StepUpButton()); return true;
            case 8: Click(*d.LifespanPage().DecideButton()); return true;
            case 9:
                ageLine = page.Ages() ? page.Ages()->Line(0) : "";
                messages.answers = {1};
                Click(*d.StandardButton(CStartupBaseDialog::kSecond));
                return true;
            default: return false;
        }
    });
    // The pen flicks are on exactly while the person page is shown: compare `personShown` below,
    // which has the same pattern. A hosted page turns them off, and coming back turns them on
    // again.
    EXPECT_EQ(pen, (std::vector<bool>{true, false, false, true, false, true, true, false, false, true}));
    EXPECT_FALSE((GetDisplayManager()->Flags() & kDisplayPenFlicks) != 0) << "left with the dialog";
    EXPECT_EQ(modes, (std::vector<int32_t>{kEditModePerson, kEditModeAbility, kEditModeAbility, kEditModePerson,
                                           kEditModePersonality, kEditModePerson, kEditModePerson, kEditModeLifespan,
                                           kEditModeLifespan, kEditModePerson}));
    EXPECT_EQ(personShown, (std::vector<bool>{true, false, false, true, false, true, true, false, false, true}));
    EXPECT_EQ(p.Get(PF::leadership), 100);
    EXPECT_EQ(shownLeadership, "100");
    EXPECT_EQ(p.Get(PF::birthYear), birth + 1);
    // The personal page's age table follows the new years.
    EXPECT_EQ(ageLine, PersonAgeLine(0, birth + 1, p.Get(PF::deathYear)));
}

TEST_F(NewOfficerScreens, APortraitChosenOnThePortraitPageReachesTheOfficer) {
    // Face banks with the portraits 1200-1236.
    std::vector<int32_t> bank(37);
    for (int i = 0; i < 37; ++i) bank[static_cast<std::size_t>(i)] = 1200 + i;
    // The banks have to be added before the image source is started.
    for (const auto& [id, bytes] : SampleFaceBanksOf(bank)) images.AddResource(id, bytes);
    ASSERT_TRUE(images.Start());
    CVexorFrameBuffer faces;
    ASSERT_TRUE(faces.Initialise());
    // The dialog draws its portraits from the current frame buffer, so one with room for faces is
    // put in place for this test.
    CVexorFrameBuffer* oldFaces = SetFrameBuffer(&faces);
    CPerson& p = FreshOfficer();
    Name(p, "紺", "風", "ｺﾝｶｾﾞ");
    int32_t slotPortrait = -1;
    std::vector<int32_t> modes;
    RunDialog([&](CNewBushouEditDlg& d, int step) {
        modes.push_back(d.EditMode());
        switch (step) {
            case 0: Click(d.PersonPage().Button(kPortrait)); return true;
            case 1:
                // Which portrait stands in a slot is the page's own choice, so it is read before
                // the click and compared with the record at the end.
                slotPortrait = d.PortraitPage().SlotPortrait(1);
                // One click both chooses the portrait and returns to the person page; the third
                // mode recorded shows that.
                Click(d.PortraitPage().PortraitButton(1));
                return true;
            case 2:
                messages.answers = {1};
                Click(*d.StandardButton(CStartupBaseDialog::kSecond));
                return true;
            default: return false;
        }
    });
    // `faces` is local to this test, so the previous buffer must be back before it goes out of
    // scope.
    SetFrameBuffer(oldFaces);
    EXPECT_EQ(modes, (std::vector<int32_t>{kEditModePerson, kEditModePortrait, kEditModePerson}));
    // Fails if the slot was never read (-1) or holds no portrait, before the value is used as the
    // expected face.
    ASSERT_GT(slotPortrait, 0);
    EXPECT_EQ(p.Get(PF::face), slotPortrait);
}

TEST_F(NewOfficerScreens, CancelOnThePortraitPageGoesBackWithoutAsking) {
    CPerson& p = FreshOfficer();
    Name(p, "紺", "風", "ｺﾝｶｾﾞ");
    std::vector<int32_t> modes;
    std::vector<std::size_t> questions;
    RunDialog([&](CNewBushouEditDlg& d, int step) {
        modes.push_back(d.EditMode());
        questions.push_back(messages.entries.size());
        switch (step) {
            case 0: Click(d.PersonPage().Button(kPortrait)); return true;
            case 1:
            // The same button is clicked twice with two meanings: on the portrait page it goes
            // back to the person page, and there it asks and ends the dialog.
            case 2:
                messages.answers = {1};
                Click(*d.StandardButton(CStartupBaseDialog::kSecond));
                return true;
            default: return false;
        }
    });
    EXPECT_EQ(modes, (std::vector<int32_t>{kEditModePerson, kEditModePortrait, kEditModePerson}));
    // The count is still 0 on entry to the third step, so the first cancel asked nothing. The one
    // entry at the end comes from the second.
    EXPECT_EQ(questions, (std::vector<std::size_t>{0, 0, 0}));
    EXPECT_EQ(messages.entries.size(), 1u);
}

// ---- the menu's actions ----

class NewOfficerActions : public NewOfficerScreens {
protected:
    // The file's record of an officer as a fresh read brings it back.
    std::string FileName(int32_t id) {
        // All names in memory are wiped before the read, so a name returned can only come from the
        // file. The read overwrites the records, and tests must therefore finish checking the
        // values in memory before they call this.
        for (int32_t k = 1000; k < 1300; ++k) {
            Person(k).SetText(PF::familyName, "");
            Person(k).SetText(PF::givenName, "");
        }
        EXPECT_EQ(ReadMakeData(Db(), false), 1);
        return std::string(Person(id).GetText(PF::familyName)) + std::string(Person(id).GetText(PF::givenName));
    }
    // Puts an officer into the database only; nothing reaches the file until an action writes it.
    void MakeNamed(int32_t id, const char* family, const char* given, int32_t birth) {
        ResetNewOfficer(Db(), id);
        Person(id).SetText(PF::familyName, Sjis(family));
        Person(id).SetText(PF::givenName, Sjis(given));
        Person(id).Set(PF::birthYear, birth);
    }
};

TEST_F(NewOfficerActions, ACreatedOfficerIsWrittenWhenAcceptedAndGoneWhenCancelled) {
    struct Case {
        bool accept;
        bool inUse;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accept);
        ClearUserData();
        // Removed for each case, so its presence afterwards tells whether this case wrote it.
        std::filesystem::remove(MakeDataPath());
        FrameScript frames([&] {
            CNewBushouEditDlg* d = OpenDialog();
            if (!d || d->PersonPage().Sliding()) return;
            static int wait = 0;
            if (++wait < 3) return;
            wait = 0;
            CPerson& p = Person(1000);
            // The empty surname does the work of a step counter: as long as it is empty the
            // automatic setting is clicked, and once it is filled the dialog is ended.
            if (p.GetText(PF::familyName).empty()) {
                Click(d->PersonPage().Button(kAutoSet));
                return;
            }
            if (c.accept) {
                Click(*d->StandardButton(CStartupBaseDialog::kFirst));
            } else {
                messages.answers = {1};
                Click(*d->StandardButton(CStartupBaseDialog::kSecond));
            }
        });
        CreateNewOfficer(nullptr);
        EXPECT_EQ(Person(1000).IsValid(), c.inUse);
        // Cancelling must not only free the slot, it must also leave no file behind.
        EXPECT_EQ(std::filesystem::exists(MakeDataPath()), c.accept);
        if (c.accept) {
            // Kept before `FileName` reads the file back over the record, so that the value can be
            // compared after the round trip.
            const int32_t compatibility = Person(1000).Get(PF::compatibility);
            EXPECT_EQ(FileName(1000), Sjis("青風"));
            EXPECT_EQ(Person(1000).Get(PF::compatibility), compatibility);
        }
    }
}

TEST_F(NewOfficerActions, ChangingPicksOfficersUntilTheListIsLeftAndKeepsOnlyAcceptedEdits) {
    MakeNamed(1000, "紺", "雲", 180);
    MakeNamed(1001, "紺", "雪", 182);
    std::filesystem::remove(MakeDataPath());
    // The second officer: accepted after the automatic setting; the first: changed, cancelled;
    // then the list is left.
    lists.script.push_back({false, {1}});
    lists.script.push_back({false, {0}});
    lists.script.push_back({true, {}});
    int dialogs = 0;
    int wait = 0;
    int32_t last = -1;
    int step = 0;
    FrameScript frames([&] {
        CNewBushouEditDlg* d = OpenDialog();
        if (!d || d->PersonPage().Sliding() || ++wait < 3) return;
        wait = 0;
        // Each dialog is on the officer picked for it.
        if (GetPersonEditManager().CurrentId() != last) {
            // A change of the current officer is the sign that the next dialog has opened, and the
            // steps start over for it.
            last = GetPersonEditManager().CurrentId();
            ++dialogs;
            step = 0;
        }
        // The first dialog is on officer 1001, who is accepted; the second, on 1000, is cancelled
        // after the same automatic setting.
        const bool accept = dialogs == 1;
        if (step == 0) Click(d->PersonPage().Button(kAutoSet));
        if (step == 1) {
            messages.answers = {1};
            Click(*d->StandardButton(accept ? CStartupBaseDialog::kFirst : CStartupBaseDialog::kSecond));
        }
        ++step;
    });
    EditNewOfficer(nullptr);
    EXPECT_EQ(dialogs, 2);
    ASSERT_EQ(lists.seen.size(), 3u);
    EXPECT_EQ(lists.seen[0].topScreenCode, kChangeListCode);
    // The accepted edit is in the file, the cancelled one gone.
    EXPECT_EQ(Person(1000).GetText(PF::givenName), Sjis("雲"));
    // Memory is checked before `FileName` is called, since that call wipes the names.
    EXPECT_EQ(Person(1001).GetText(PF::givenName), Sjis("風"));
    EXPECT_EQ(FileName(1001), Sjis("青風"));
    // The file has officer 1000 under his old name: the edit that was cancelled did not get into
    // it.
    EXPECT_EQ(FileName(1000), Sjis("紺雲"));
}

TEST_F(NewOfficerActions, TheYearsOfAGroupMoveTogetherAndAreWritten) {
    MakeNamed(1000, "紺", "雲", 180);
    MakeNamed(1001, "紺", "雪", 182);
    std::filesystem::remove(MakeDataPath());
    // Both chosen, the dialog opened on the second; his birth a year later, decided, "yes".
    lists.script.push_back({false, {0, 1}});
    lists.script.push_back({false, {1}});
    messages.answers = {1};
    int step = 0, wait = 0;
    FrameScript frames([&] {
        auto* d = dynamic_cast<CBirthDeathEditDlg*>(GetDisplayManager()->ModalView());
        // The dialog can be modal before its page exists, so the script waits for the page before
        // it reaches for the slider.
        if (!d || !d->PageBuilt() || ++wait < 3) return;
        wait = 0;
        if (step == 0) Click(d->Page().BirthSlider().StepUpButton());
        if (step == 1) Click(*d->Page().DecideButton());
        ++step;
    });
    EditNewOfficerLifespans(nullptr);
    ASSERT_EQ(lists.seen.size(), 2u);
    EXPECT_EQ(lists.seen[0].topScreenCode, kLifespanListCode);
    EXPECT_EQ(lists.seen[1].topScreenCode, kLifespanPickListCode);
    EXPECT_EQ(lists.seen[1].count, 2);
    // The second list picked row 1 of the two officers chosen, and he stays the current officer
    // after the dialog.
    EXPECT_EQ(GetPersonEditManager().CurrentId(), 1001);
    // The step was made on officer 1001, from 182 to 183. Officer 1000 moves by the same single
    // year, from 180 to 181, and does not take over the other's birth year.
    EXPECT_EQ(Person(1000).Get(PF::birthYear), 181);
    EXPECT_EQ(Person(1001).Get(PF::birthYear), 183);
    ASSERT_TRUE(std::filesystem::exists(MakeDataPath()));
    // Called for its effect, not its result: it reads the file back over the records, so the next
    // line tests the year that was saved.
    FileName(1000);
    EXPECT_EQ(Person(1000).Get(PF::birthYear), 181) << "as the file holds him";
}

TEST_F(NewOfficerActions, DeletingAskedTwiceCutsTheChildsFatherAndWritesTheFile) {
    MakeNamed(1000, "青", "風", 160);
    MakeNamed(1001, "紺", "雪", 185);
    Person(1001).Set(PF::father, 1000);
    // Brings the son into his father's line, so that the deletion has a bloodline to undo as well
    // as a father.
    RederiveBloodline(Db(), Person(1001));
    Person(1000).Set(PF::bloodline, 1000);
    // The list offers both; the father is chosen; "no" shows the list again, "yes" deletes.
    lists.script.push_back({false, {0}});
    lists.script.push_back({false, {0}});
    messages.answers = {0, 1};
    DeleteNewOfficers(nullptr);
    // Two lists and two questions: "no" led back to the list, and "yes" ended the action without
    // another one.
    ASSERT_EQ(lists.seen.size(), 2u);
    EXPECT_EQ(lists.seen[0].topScreenCode, kDeleteListCode);
    EXPECT_EQ(lists.seen[0].count, 2);
    EXPECT_EQ(messages.entries.size(), 2u);
    EXPECT_FALSE(Person(1000).IsValid());
    EXPECT_TRUE(Person(1001).IsNone(PF::father));
    // With the father gone, the son becomes the head of his own line again.
    EXPECT_EQ(Person(1001).Get(PF::bloodline), 1001);
    EXPECT_EQ(FileName(1001), Sjis("紺雪"));
    // Tested again after the file was read, which shows that the deleted officer is not in the
    // file either.
    EXPECT_FALSE(Person(1000).IsValid());
}

TEST_F(NewOfficerActions, ExportCutsWhatAFileCannotCarryInTheFileOnly) {
    MakeNamed(1000, "青", "風", 180);
    MakeNamed(1001, "紺", "雪", 182);
    Person(1001).Set(PF::sex, 1);
    // 950 is a special portrait, 1210 a plain one. The two exports below differ in this.
    Person(1000).Set(PF::face, 950);
    Person(1001).Set(PF::face, 1210);
    // No ties and a plain portrait: no question.
    lists.script.push_back({false, {1}});
    ExportNewOfficers(nullptr);
    EXPECT_TRUE(messages.entries.size() == 1 && messages.entries[0].text == "m5227") << messages.entries.size();
    // A special portrait asks; the file gets the plain one while the officer keeps his.
    messages.entries.clear();
    lists.script.push_back({false, {0}});
    messages.answers = {1};
    ExportNewOfficers(nullptr);
    // The question about what is cut, then the closing notice.
    ASSERT_EQ(messages.entries.size(), 2u);
    EXPECT_EQ(messages.entries[0].text, MessageFor(kExportTiesQuestion));
    // The cut is made in the exported copy; the officer in the database still has his portrait.
    EXPECT_EQ(Person(1000).Get(PF::face), 950);
    CExchangePersonElement pool;
    // The pool needs its storage before a folder can be scanned into it.
    ASSERT_TRUE(pool.Build());
    ASSERT_EQ(ScanExchangeFolder(pool, false), 2);
    // Collected in a set, so the test does not depend on the order in which the two files are
    // found.
    std::set<int32_t> faces;
    for (int slot = 0; slot < 2; ++slot) faces.insert(ReadField(pool.GetRecord(slot), PF::face));
    // 950 went into the file as 1200, while 1210 was carried over unchanged.
    EXPECT_EQ(faces, (std::set<int32_t>{1200, 1210}));
}

TEST_F(NewOfficerActions, AnImportOffersNoMoreThanTheFreeSlots) {
    MakeNamed(1000, "青", "風", 180);
    // Writing the same officer ten times gives ten separate files, more than there will be room
    // for.
    for (int k = 0; k < 10; ++k) ASSERT_EQ(WriteExchangePersonFile(Db(), 0, nullptr), 1);
    // Together with officer 1000 this fills all slots but three.
    for (int32_t id = 1001; id < 1000 + kNewOfficerSlots - 3; ++id) MakeNamed(id, "紺", "雪", 180);
    ASSERT_EQ(NewOfficersInUse(Db()).size(), static_cast<std::size_t>(kNewOfficerSlots - 3));
    // The import reads its candidates from this pool, so it has to be built first; it is released
    // at the end of the test.
    ASSERT_TRUE(GetPersonEditManager().BuildOfficerExchangePool());
    lists.script.push_back({false, {0, 1, 2}});
    ImportExchangeOfficers(nullptr);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].count, 10);
    // All ten files are listed, but only as many can be chosen as there are free slots.
    EXPECT_EQ(lists.seen[0].selectionLimit, 3);
    EXPECT_EQ(lists.seen[0].topScreenCode, kExchangeImportListCode);
    EXPECT_EQ(NewOfficersInUse(Db()).size(), static_cast<std::size_t>(kNewOfficerSlots));
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, MessageFor(kImportDoneMessage));
    GetPersonEditManager().ReleaseOfficerExchangePool();
}

TEST_F(NewOfficerActions, AnOfficerMadeInTheMenuTakesPartInANewGame) {
    // The title's edit menu entry: the menu, its create button, the edit dialog filled by the
    // automatic setting and accepted, the menu again with the new row, backed out.
    std::filesystem::remove(MakeDataPath());
    std::vector<int32_t> rowsSeen;
    int wait = 0;
    FrameScript frames([&] {
        if (++wait < 4) return;
        wait = 0;
        CView* modal = GetDisplayManager()->ModalView();
        // The menu and the edit dialog take turns as the modal view, so each frame first finds out
        // which of them is open.
        if (auto* menu = dynamic_cast<CNewBushouMenuDialog*>(modal)) {
            if (menu->Busy()) return;
            // Noted once for each action taken in the menu: 0 rows before the officer is made, 1
            // when the menu returns. The number of entries also decides whether to create or to
            // back out.
            rowsSeen.push_back(menu->CountedRows());
            if (rowsSeen.size() == 1) Click(menu->CommandButton(kNewBushouCreate));
            else Click(*menu->StandardButton(CStartupBaseDialog::kSecond));
        } else if (auto* edit = dynamic_cast<CNewBushouEditDlg*>(modal)) {
            if (edit->PersonPage().Sliding()) return;
            if (Person(1000).GetText(PF::familyName).empty()) Click(edit->PersonPage().Button(kAutoSet));
            else Click(*edit->StandardButton(CStartupBaseDialog::kFirst));
        }
    });
    RunNewOfficerMenu(nullptr);
    EXPECT_EQ(rowsSeen, (std::vector<int32_t>{0, 1}));
    ASSERT_TRUE(std::filesystem::exists(MakeDataPath()));

    // A new game on scenario 2: the file read, the officer placed into a force's city.
    ClearUserData();
    uint8_t* header = Db().ScenarioHeader().data();
    WriteField(header, ScenarioHeaderField::scenarioNumber, 2);
    WriteField(header, ScenarioHeaderField::startYear, Person(1000).Get(PF::birthYear) + 30);
    UserDataOptions options;
    options.enabled = true;
    // The records in memory have been cleared, so the name expected next can only have come out of
    // the file.
    PrepareUserOfficersForNewGame(Db(), options);
    ASSERT_EQ(Person(1000).GetText(PF::familyName), Sjis("青"));
    ASSERT_EQ(CountPlaceableOfficers(Db()), 1);
    int32_t cityRow = -1, row = 0, cityId = -1;
    for (uint32_t c = 0; c < 40; ++c) {
        CCity* k = Db().GetCityElement().GetCity(c);
        if (!k || !k->IsValid()) continue;
        // Counts rows over the valid cities alone, as the city list is expected to show them, and
        // takes the first city that belongs to a force. A city without one would have no force for
        // the officer to join.
        if (cityRow < 0 && k->GetForceId() >= 0) {
            cityRow = row;
            cityId = k->GetId();
        }
        ++row;
    }
    ASSERT_GE(cityRow, 0);
    lists.script.push_back({false, {0}});        // takes part
    lists.script.push_back({false, {0}});        // placed ...
    lists.script.push_back({false, {cityRow}});  // ... in the city
    lists.script.push_back({false, {}});         // finished
    messages.answers = {1};                      // joins the city's force
    int step = 0;
    wait = 0;
    // The first button opens the list of those taking part. The third runs the placing, which uses
    // three script entries: the officer, the city, and an empty choice to finish. The standard
    // button then ends the dialog.
    FrameScript placement([&] {
        auto* d = dynamic_cast<CNewBushouManageDlg*>(GetDisplayManager()->ModalView());
        // Clicks wait until the dialog has stopped fading, as they do elsewhere for a page that is
        // sliding.
        if (!d || d->Fading() || ++wait < 3) return;
        wait = 0;
        if (step == 0) Click(d->Button(0));
        if (step == 1) Click(d->Button(2));
        if (step == 2) Click(*d->StandardButton(CStartupBaseDialog::kFirst));
        ++step;
    });
    EXPECT_EQ(RunNewOfficerPlacement(false), 1);
    // He serves now and is not merely present: the "yes" put him into the force that holds the
    // city.
    EXPECT_EQ(Person(1000).Get(PF::status), kStatusServing);
    EXPECT_EQ(Person(1000).Get(PF::location), cityId);
}

}  // namespace

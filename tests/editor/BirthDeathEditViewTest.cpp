// The birth and death page and the group dialog on the headless display: the page's years from
// the officer (or the defaults), the sliders moving only the page until "決定" stores birth,
// debut and death years (after the tie review when they changed, nothing when it is declined),
// a fixed lifespan that cannot move, and the dialog's birth range, questions and group shift.
#include "tests/editor/OfficerPagesWorld.h"

#include <vector>

#include "data/Field.h"
#include "editor/screens/officerpages/BirthDeathEditView.h"
#include "tests/ui/MessageStoreScope.h"
#include "ui/widgets/ModalWait.h"

namespace {

constexpr int32_t kOfficer = 12;
constexpr int32_t kPageIds = 0x4000;

struct Years {
    // Built positionally as {birth, debut, death}; the defaulted comparison then checks the three
    // years at once.
    int32_t birth, debut, death;
    bool operator==(const Years&) const = default;
};

// One call of the lifespan review as the recorder saw it. The page asks with quiet false, the
// group dialog with quiet true.
struct ReviewCall {
    int32_t officer, birth, death;
    bool quiet;
    bool operator==(const ReviewCall&) const = default;
};

class BirthDeathWorld : public OfficerPagesWorld {
protected:
    // The debut is set to birth + 14, the same distance the page uses when it stores, so a birth
    // in 190 gives a debut in 204.
    void SetYears(int32_t id, int32_t birth, int32_t death) {
        CPerson& p = Person(id);
        p.Set(PersonField::birthYear, birth);
        p.Set(PersonField::appearanceYear, birth + 14);
        p.Set(PersonField::deathYear, death);
    }
    Years YearsOf(int32_t id) {
        const CPerson& p = Person(id);
        return {p.Get(PersonField::birthYear), p.Get(PersonField::appearanceYear), p.Get(PersonField::deathYear)};
    }
    // No family ties at all.
    void ClearTies(int32_t id) {
        CPerson& p = Person(id);
        // The value for "none" is asked for each field from its spec instead of being assumed the
        // same for them all.
        for (const FieldSpec* f : {&PersonField::father, &PersonField::mother, &PersonField::swornGroup})
            p.Set(*f, FieldNoneValue(*f));
        // Spouses is a field with three places, and each has to be emptied by its index.
        for (int i = 0; i < 3; ++i) p.Set(PersonField::spouses, FieldNoneValue(PersonField::spouses), i);
    }
    // Builds a review callback that logs its arguments and gives a fixed answer: 1 accepts the new
    // years, 0 declines them. It captures the fixture, so it must not be called after the fixture
    // is gone.
    LifespanReview Recorder(int answer) {
        return [this, answer](int32_t officer, int32_t birth, int32_t death, bool quiet) {
            reviews.push_back({officer, birth, death, quiet});
            return answer;
        };
    }
    std::vector<ReviewCall> reviews;
};

class BirthDeathPage : public BirthDeathWorld {
protected:
    void SetUp() override {
        BirthDeathWorld::SetUp();
        // The lifespan counts both the first and the last year: 240 - 190 + 1 = 51, the slider
        // value the tests expect.
        SetYears(kOfficer, 190, 240);
    }
    void TearDown() override {
        // The page was created on the database and the host, so it is released before the base
        // class tears the world down.
        page.Release();
        BirthDeathWorld::TearDown();
    }
    // The page is created here and not in SetUp because the fixed flag and the review are
    // arguments of Create. A failed assertion leaves only this helper, not the test that called
    // it.
    void Open(int32_t officer, bool fixed = false, LifespanReview review = {}) {
        ASSERT_TRUE(page.Create(*db, nullptr, kPageIds, &host, Centred(CBirthDeathEditView::Size()), fixed, std::move(review)));
        page.SetVisible(false);
        page.Load(officer);
        Show(page);
    }
    CBirthDeathEditView page;
};

TEST_F(BirthDeathPage, WithoutAnOfficerThePageShowsTheDefaults) {
    Open(-1);
    EXPECT_EQ(page.BirthYear(), 135);
    EXPECT_EQ(page.Lifespan(), 30);
    // With both end years counted, the defaults give 135 + 30 - 1 = 164.
    EXPECT_EQ(page.DeathYear(), 164);
    EXPECT_EQ(page.Panel(CBirthDeathEditView::kBirthRow).ItemText(CParamView2::kValue), "135");
    EXPECT_EQ(page.Panel(CBirthDeathEditView::kLifespanRow).ItemText(CParamView2::kValue), "30");
    EXPECT_EQ(page.Panel(CBirthDeathEditView::kDeathRow).ItemText(CParamView2::kValue), "164");
    // Taking the defaults does not count as a change; only a moved slider should.
    EXPECT_FALSE(page.IsChanged());
}

TEST_F(BirthDeathPage, LoadShowsTheOfficersYearsAndAges) {
    Open(kOfficer);
    EXPECT_EQ(page.BirthSlider().Value(), 190u);
    EXPECT_EQ(page.LifespanSlider().Value(), 51u);
    EXPECT_EQ(page.DeathYear(), 240);
    const std::string& before = page.Ages().Line(0);  // 184: not yet born
    // Only the last four characters are compared, since the front of the line holds other text.
    EXPECT_EQ(before.substr(before.size() - 4), "----");
    EXPECT_EQ(page.Ages().Line(3), PersonAgeLine(3, 190, 240));  // 193: four years old
    // Guards the line before: the age text really depends on the years, so a match there is not a
    // match of constant texts.
    EXPECT_NE(page.Ages().Line(3), PersonAgeLine(3, 135, 164));
}

TEST_F(BirthDeathPage, DecideStoresTheMovedYearsAfterTheReview) {
    Open(kOfficer, false, Recorder(1));
    // Birth goes from 190 to 191 and the lifespan from 51 to 50, so the death year stays at 240
    // although both sliders moved.
    Click(page.BirthSlider().StepUpButton());
    Click(page.LifespanSlider().StepDownButton());
    EXPECT_EQ(page.DeathYear(), 191 + 50 - 1);
    EXPECT_EQ(page.Ages().Line(3), PersonAgeLine(3, 191, 240));
    EXPECT_EQ(YearsOf(kOfficer), (Years{190, 204, 240})) << "nothing before the decision";
    Click(*page.DecideButton());
    // The review is asked once, with the new years and not the stored ones.
    EXPECT_EQ(reviews, (std::vector<ReviewCall>{{kOfficer, 191, 240, false}}));
    // The debut follows the birth: 191 + 14 = 205.
    EXPECT_EQ(YearsOf(kOfficer), (Years{191, 205, 240}));
    EXPECT_TRUE(page.Decided());
    EXPECT_TRUE(host.Saw(kPageIds + 4352));
}

TEST_F(BirthDeathPage, ADeclinedReviewStoresNothing) {
    Open(kOfficer, false, Recorder(0));
    // The lifespan is moved so that the years differ from the record; without a change the review
    // would not be asked at all.
    Click(page.LifespanSlider().MaximumButton());
    Click(*page.DecideButton());
    EXPECT_EQ(reviews.size(), 1u);
    EXPECT_EQ(YearsOf(kOfficer), (Years{190, 204, 240}));
    EXPECT_FALSE(page.Decided());
}

TEST_F(BirthDeathPage, DecideWithoutAChangeAsksNothing) {
    SetYears(kOfficer, 190, 240);
    // A debut that is not birth + 14 makes the storing visible. Birth and death are unchanged, so
    // no review is asked, yet Decide still writes and the debut goes from 199 back to 204.
    Person(kOfficer).Set(PersonField::appearanceYear, 199);
    Open(kOfficer, false, Recorder(0));
    Click(*page.DecideButton());
    EXPECT_TRUE(reviews.empty());
    EXPECT_TRUE(page.Decided());
    EXPECT_EQ(YearsOf(kOfficer), (Years{190, 204, 240})) << "the same years stored again, the debut from the birth";
}

TEST_F(BirthDeathPage, BackStoresNothing) {
    // The recorder would accept, so the empty list at the end shows that Back does not even ask.
    Open(kOfficer, false, Recorder(1));
    Click(page.BirthSlider().MaximumButton());
    Click(*page.BackButton());
    EXPECT_EQ(YearsOf(kOfficer), (Years{190, 204, 240}));
    EXPECT_FALSE(page.Decided());
    EXPECT_TRUE(reviews.empty());
}

TEST_F(BirthDeathPage, AFixedLifespanCannotMoveAndThePageLeavesDecidingToItsDialog) {
    Open(kOfficer, true, Recorder(1));
    // Fixed means that both ends of the slider's range are the loaded lifespan, which leaves its
    // end buttons nowhere to go.
    EXPECT_EQ(page.LifespanSlider().Minimum(), 51u);
    EXPECT_EQ(page.LifespanSlider().Maximum(), 51u);
    Click(page.LifespanSlider().MaximumButton());
    Click(page.LifespanSlider().MinimumButton());
    EXPECT_EQ(page.Lifespan(), 51);
    Click(page.BirthSlider().StepUpButton());
    // On a fixed page this button neither asks the review nor stores; the group dialog reacts to
    // it and shifts its members itself.
    Click(*page.DecideButton());
    EXPECT_FALSE(page.Decided());
    EXPECT_TRUE(reviews.empty());
    EXPECT_EQ(YearsOf(kOfficer), (Years{190, 204, 240}));
}

// ---- the dialog ----

constexpr int32_t kFirst = 20, kSecond = 21;

class BirthDeathDialog : public BirthDeathWorld {
protected:
    void SetUp() override {
        BirthDeathWorld::SetUp();
        // The two births lie a hundred years apart, so the first member limits a shift to earlier
        // years and the second a shift to later ones.
        SetYears(kFirst, 140, 190);
        SetYears(kSecond, 240, 280);
        // Ties that the world's officers already have could lead out of the group and bring up the
        // second question, so both members start without any.
        ClearTies(kFirst);
        ClearTies(kSecond);
    }
    void Open(CBirthDeathEditDlg& d) {
        d.SetButtonFlags(kStartupHelpButton);
        d.SetButtonKinds(0, 0, 0);
        d.SetUp(BirthDeathDialogRecord(nullptr));
        d.Open();
        Step(2);
        // Set after opening, so what a test reads later comes from the dialog's own closing; -1
        // still there means that the dialog stays open.
        ModalResult = -1;
        ModalAbort = 0;
    }
    int Questions() const {
        int n = 0;
        // Counts only questions, so other kinds of message in the record do not disturb the tests.
        for (const auto& e : messages.entries) n += e.kind == CRecordingMessageService::Kind::Question;
        return n;
    }
    std::vector<std::string> QuestionTexts() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries)
            if (e.kind == CRecordingMessageService::Kind::Question) out.push_back(e.text);
        return out;
    }
    const std::vector<int32_t> group{kFirst, kSecond};
    // Gives the message ids known texts, so a test can tell by its text which question was asked.
    MessageStoreScope texts{{{5244, "hint"}, {5247, "shift the group?"}, {5248, "a tie leaves the group"}}};
};

TEST_F(BirthDeathDialog, TheBirthRangeKeepsEveryMemberInsideTheBirthYears) {
    CBirthDeathEditDlg d(*db, group, kFirst);
    Open(d);
    ASSERT_TRUE(d.PageBuilt());
    // The shown member may move from 140 down to 135 and up to 150, a shift of -5 to +10. The
    // upper end comes from the other member, whose birth in 240 then reaches 250.
    EXPECT_EQ(d.Page().BirthMinimum(), 135);
    EXPECT_EQ(d.Page().BirthMaximum(), 150);
    EXPECT_EQ(d.Page().BirthSlider().Value(), 140u);
    EXPECT_EQ(d.Page().Lifespan(), 51);
    EXPECT_TRUE(d.Page().LifespanFixed());
    d.Close();
}

TEST_F(BirthDeathDialog, DecideShiftsTheWholeGroupAndReviewsEachQuietly) {
    CBirthDeathEditDlg d(*db, group, kFirst, Recorder(1));
    Open(d);
    // The prepared answers are used up in the order of the questions; 1 is yes and 0 is no.
    messages.answers = {1};
    // The maximum is 150, ten years later than 140, and birth, debut and death of both members
    // move by the same ten years.
    Click(d.Page().BirthSlider().MaximumButton());
    Click(*d.Page().DecideButton());
    EXPECT_EQ(QuestionTexts(), std::vector<std::string>{"shift the group?"}) << "every tie inside: one question";
    EXPECT_EQ(YearsOf(kFirst), (Years{150, 164, 200}));
    EXPECT_EQ(YearsOf(kSecond), (Years{250, 264, 290}));
    EXPECT_EQ(reviews, (std::vector<ReviewCall>{{kFirst, 150, 200, true}, {kSecond, 250, 290, true}}));
    EXPECT_EQ(d.Result(), 1);
    EXPECT_EQ(ModalResult, 0) << "the modal wait ends";
    d.Close();
}

TEST_F(BirthDeathDialog, ATieLeavingTheGroupAsksAgainAndNoLeavesEverything) {
    // Officer 30 is not in the group, so moving the group without her would change the distance
    // between mother and child.
    Person(kSecond).Set(PersonField::mother, 30);
    CBirthDeathEditDlg d(*db, group, kFirst, Recorder(1));
    Open(d);
    messages.answers = {1, 0};
    Click(d.Page().BirthSlider().MaximumButton());
    Click(*d.Page().DecideButton());
    EXPECT_EQ(QuestionTexts(), (std::vector<std::string>{"shift the group?", "a tie leaves the group"}));
    EXPECT_EQ(YearsOf(kFirst), (Years{140, 154, 190}));
    EXPECT_EQ(YearsOf(kSecond), (Years{240, 254, 280}));
    // The reviews come after both questions, so a no to the second one leaves them unasked.
    EXPECT_TRUE(reviews.empty());
    EXPECT_NE(d.Result(), 1);
    EXPECT_EQ(ModalResult, -1) << "the dialog stays open";
    d.Close();
}

TEST_F(BirthDeathDialog, NoToTheFirstQuestionChangesNothing) {
    CBirthDeathEditDlg d(*db, group, kFirst, Recorder(1));
    Open(d);
    messages.answers = {0};
    Click(d.Page().BirthSlider().StepUpButton());
    Click(*d.Page().DecideButton());
    EXPECT_EQ(Questions(), 1);
    EXPECT_EQ(YearsOf(kFirst), (Years{140, 154, 190}));
    EXPECT_EQ(ModalResult, -1);
    d.Close();
}

TEST_F(BirthDeathDialog, BackCancelsAndAnIgnoredNotificationDoesNothing) {
    CBirthDeathEditDlg d(*db, group, kFirst, Recorder(1));
    Open(d);
    messages.answers = {1};
    // The id ends in the decide button's offset 4352, yet the Ignored kind keeps the dialog from
    // treating it as a click.
    d.OnEvent(ViewNotification::Make(ViewNotify::Ignored, 0x10000 + 5120 + 4352, Now()));
    EXPECT_EQ(Questions(), 0) << "kind 9 is not handled at all";
    Click(*d.Page().BackButton());
    EXPECT_EQ(d.Result(), 0);
    // Back ends the modal wait through the abort flag, whereas a decision ends it by setting
    // ModalResult to 0.
    EXPECT_EQ(ModalAbort, 1);
    EXPECT_EQ(YearsOf(kFirst), (Years{140, 154, 190}));
    d.Close();
}

// Dereferences without a check, so the id must name an existing officer.
CPerson& Of(CGameData& w, int32_t id) { return *w.GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }

struct TieCase {
    const char* what;
    // A plain function pointer: the lambdas in the table can capture nothing and get the world as
    // their argument.
    void (*set)(CGameData&);
    bool leaves;
};

TEST_F(BirthDeathDialog, WhichTiesLeaveTheGroup) {
    const TieCase cases[] = {
        {"no ties", [](CGameData&) {}, false},
        {"father inside the group", [](CGameData& w) { Of(w, kSecond).Set(PersonField::father, kFirst); }, false},
        {"father outside", [](CGameData& w) { Of(w, kSecond).Set(PersonField::father, 25); }, true},
        {"mother outside", [](CGameData& w) { Of(w, kFirst).Set(PersonField::mother, 26); }, true},
        {"spouse inside", [](CGameData& w) { Of(w, kFirst).Set(PersonField::spouses, kSecond, 0); }, false},
        {"spouse outside", [](CGameData& w) { Of(w, kFirst).Set(PersonField::spouses, 27, 0); }, true},
        {"sworn key shared inside", [](CGameData& w) {
             // The sworn group is a key that its members share. Two holders inside the group keep
             // the tie inside; one holder alone counts as a tie that leaves.
             Of(w, kFirst).Set(PersonField::swornGroup, 28);
             Of(w, kSecond).Set(PersonField::swornGroup, 28);
         }, false},
        {"sworn key alone", [](CGameData& w) { Of(w, kFirst).Set(PersonField::swornGroup, 28); }, true},
    };
    for (const TieCase& c : cases) {
        // The cases set different fields, so without this a tie from an earlier case would still
        // be there in the next.
        ClearTies(kFirst);
        ClearTies(kSecond);
        c.set(*db);
        EXPECT_EQ(GroupHasOutsideTies(*db, group), c.leaves) << c.what;
    }
}

}  // namespace

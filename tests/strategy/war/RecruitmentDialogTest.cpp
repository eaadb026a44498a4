// The officer recruitment dialog on the headless display over the sample world, driven
// through the input queue: the name labels, what the panels and markers show, each
// opener's buttons and cancel (10143 asked or not, the candidate kept or removed, right
// clicks ignored on the turn's offer), the stipend's shortfall question (10141), the
// pass-through value, and the program's command dialog service over it.
#include <algorithm>
#include <string>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "frame/MessagePump.h"
#include "data/records/Person.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/dialogs/war/RecruitmentDialog.h"
#include "tests/strategy/citydialogs/CityDialogWorld.h"

namespace {

class RecruitmentDialogTest : public CityDialogWorld {
protected:
    void SetUp() override {
        CityDialogWorld::SetUp();
        const std::vector<int32_t> own = Officers();
        ASSERT_FALSE(own.empty());
        recruiter = own[0];
        for (int32_t id = 0; id < 1300 && candidate < 0; ++id) {
            const CPerson* p = FindPerson(*db, id);
            if (p && p->IsValid() && p->GetForceId() < 0 && p->GetCity()) candidate = id;
        }
        ASSERT_GE(candidate, 0);
        context.recruiter = recruiter;
        context.candidate = candidate;
        context.extra = 77;
        context.location = "\x8F\x8A\x8D\xDD";      // "所在"
        context.destination = "\x8E\x64\x8A\xAF";  // "仕官"
    }
    // Where the dialog's standard buttons stand for a style.
    struct Places {
        VxRect decide{}, cancel{};
        bool hasCancel = false;
    };
    Places Probe(int32_t screen, uint32_t style) {
        CTouyouCmdDialog d(*db);
        CommandDialogShape shape{kTouyouDialogWidth, kTouyouDialogHeight, screen, -1};
        SetUpCommandDialog(d, shape, nullptr, nullptr, kTouyouScreen << 16);
        d.SetContext(context);
        d.SetStyle(style);
        d.Open();
        Places out{d.ButtonRect(CVexorDialog::kDecide), d.ButtonRect(CVexorDialog::kCancel),
                   d.StandardButton(CVexorDialog::kCancel) != nullptr};
        d.Destroy();
        return out;
    }
    void Open(CTouyouCmdDialog& d, uint32_t modes) {
        CommandDialogShape shape{kTouyouDialogWidth, kTouyouDialogHeight, kTouyouScreen, -1};
        SetUpCommandDialog(d, shape, nullptr, nullptr, kTouyouScreen << 16);
        d.SetContext(context);
        d.SetModes(modes);
        d.SetStyle(kDialogDecide | kDialogCancel);
        d.Open();
    }
    // Every officer serving in the recruiter's district draws the highest stipend, so the
    // district's monthly balance falls below anything the candidate asks.
    void EmptyTheTreasury() {
        const int32_t district = Person(recruiter).Get(PersonField::district);
        for (int32_t id = 0; id < 1300; ++id) {
            CPerson* p = db->GetPersonElement().GetPerson(static_cast<uint32_t>(id));
            if (p && p->IsValid() && p->IsServing() && p->Get(PersonField::district) == district) p->Set(PersonField::stipend, 5000);
        }
    }

    // Whether the candidate's stipend passes the recruiter district's monthly balance.
    bool ShortOfGold() {
        const CDistrict* district = FindDistrict(*db, Person(recruiter).Get(PersonField::district));
        const int64_t stipend = TouyouStipend(*db, recruiter, candidate);
        return district && district->IsRulerDistrict() && stipend > 0 && stipend > district->GetGoldBalance();
    }

    int32_t recruiter = -1;
    int32_t candidate = -1;
    TouyouDialogContext context;
};

TEST_F(RecruitmentDialogTest, TheNameLabelsAddTheCourtesyNamesInBrackets) {
    CPerson& p = Person(candidate);
    const std::string full = p.GetFullName();
    const std::string reading(p.GetReading());
    struct Case {
        const char* courtesy;
        const char* courtesyReading;
        std::string name, readingLabel;
    };
    const std::vector<Case> cases = {
        {"", "", full, reading},
        {"\x8E\x71", "", full + "\x81i\x8E\x71\x81j", reading},  // "（子）"
        {"", "abc", full, reading + "(abc)"},
        {"\x8E\x71\x97\xB4", "shiryu", full + "\x81i\x8E\x71\x97\xB4\x81j", reading + "(shiryu)"},
    };
    for (const Case& c : cases) {
        p.SetText(PersonField::courtesyName, c.courtesy);
        p.SetText(PersonField::courtesyNameReading, c.courtesyReading);
        EXPECT_EQ(TouyouNameLabel(p), c.name) << c.courtesy;
        EXPECT_EQ(TouyouReadingLabel(p), c.readingLabel) << c.courtesyReading;
    }
}

// The panels show the context's texts (cut at a character boundary) and the officer's
// column values; the skill markers follow his skills; the recruiter's side is looked up.
TEST_F(RecruitmentDialogTest, TheDialogShowsTheOfficerAndTheContext) {
    CPerson& p = Person(candidate);
    p.SetSkill(3, 1);
    p.SetSkill(4, 0);
    p.SetText(PersonField::courtesyName, "\x8E\x71");
    // Thirteen bytes whose twelfth starts a double-byte character: cut before it.
    context.location = std::string("abcdefghijk") + "\x8E\x71";
    CTouyouCmdDialog d(*db);
    Open(d, 0);
    EXPECT_EQ(d.RecruiterForce(), Person(recruiter).GetForceId());
    EXPECT_EQ(d.RecruiterDistrict(), Person(recruiter).Get(PersonField::district));
    EXPECT_EQ(d.Panel(2).ItemText(CParamView2::kValue), "abcdefghijk");
    EXPECT_EQ(d.Panel(3).ItemText(CParamView2::kValue), context.destination);
    EXPECT_EQ(d.Panel(1).ItemText(CParamView2::kValue), ColumnText(GetOfficerColumn(65), &p));
    EXPECT_EQ(d.Panel(6).ItemText(CParamView2::kValue), ColumnText(GetOfficerColumn(16), &p));
    EXPECT_EQ(d.Panel(4).ItemText(CParamView2::kValue), "\x81|") << "no stipend outside the paying mode";
    EXPECT_EQ(std::string(d.Marker(1).Label().Text()), std::string(GetPersonTacticsText(&p)));
    ASSERT_NE(d.Marker(2 + 3).Label().CurrentGlyph(), nullptr);
    ASSERT_NE(d.Marker(2 + 4).Label().CurrentGlyph(), nullptr);
    EXPECT_EQ(d.Marker(2 + 3).Label().CurrentGlyph()->character, 38) << "a skill he has";
    EXPECT_EQ(d.Marker(2 + 4).Label().CurrentGlyph()->character, 42) << "a skill he lacks";
    EXPECT_EQ(d.NameLabel(0), TouyouNameLabel(p));
    EXPECT_NE(d.Portrait().Surface(), nullptr);
    d.Destroy();
}

// The choice opener: a refusal asks 10143 about the candidate; "no" keeps the dialog,
// "yes" returns the context without him. Deciding keeps him and the pass-through value.
TEST_F(RecruitmentDialogTest, TheChoiceAsksBeforeARefusal) {
    const Places at = Probe(kTouyouScreen, kDialogDecide | kDialogCancel);
    ASSERT_TRUE(at.hasCancel);
    const VxPoint cancel = Centre(at.cancel), decide = Centre(at.decide);
    messages.answers = {0, 1};
    ClickIn(300, cancel.x, cancel.y);
    ClickIn(600, cancel.x, cancel.y, 0, platform::MouseButton::Right);
    TouyouDialogContext refused = context;
    EXPECT_EQ(RunTouyouChoiceDialog(*db, nullptr, refused), 0);
    ASSERT_EQ(Questions().size(), 2u);
    const std::string asked = "m10143 P" + std::to_string(candidate) + "@0";
    EXPECT_EQ(Questions()[0].rfind(asked, 0), 0u) << Questions()[0];
    EXPECT_EQ(refused.candidate, -1);
    EXPECT_EQ(refused.extra, 77);
    EXPECT_EQ(refused.recruiter, recruiter);

    // A stipend beyond the balance asks once more; "yes" takes him.
    messages.answers = {1};
    ClickIn(300, decide.x, decide.y);
    TouyouDialogContext taken = context;
    EXPECT_EQ(RunTouyouChoiceDialog(*db, nullptr, taken), 1);
    EXPECT_EQ(Questions().size(), 2u + (ShortOfGold() ? 1u : 0u));
    EXPECT_EQ(taken.candidate, candidate);
    EXPECT_EQ(taken.extra, 77);
    EXPECT_EQ(taken.location, context.location);
    EXPECT_EQ(ModalWaitDepth(), 0);
}

// The paying mode's decide asks 10141 with the exact shortfall when the stipend passes the
// district's monthly balance; "no" keeps the dialog open.
TEST_F(RecruitmentDialogTest, ThePayingModeNamesTheShortfall) {
    EmptyTheTreasury();
    const CDistrict* district = FindDistrict(*db, Person(recruiter).Get(PersonField::district));
    ASSERT_NE(district, nullptr);
    ASSERT_TRUE(district->IsRulerDistrict());
    const int64_t stipend = TouyouStipend(*db, recruiter, candidate);
    const int64_t balance = district->GetGoldBalance();
    ASSERT_GT(stipend, 0);
    ASSERT_GT(stipend, balance);
    CTouyouCmdDialog d(*db);
    Open(d, kTouyouPaying);
    EXPECT_EQ(d.Panel(4).ItemText(CParamView2::kValue), std::to_string(stipend));
    messages.answers = {0};
    const VxPoint decide = Centre(d.ButtonRect(CVexorDialog::kDecide));
    ClickNow(decide.x, decide.y);
    Step(4);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0].rfind("m10141", 0), 0u) << Questions()[0];
    EXPECT_NE(Questions()[0].find("n0=" + std::to_string(stipend - balance)), std::string::npos) << Questions()[0];
    EXPECT_EQ(d.Result(), 0);
    EXPECT_TRUE(d.IsCreated()) << "still open";
    d.Destroy();
}

// The notice keeps the candidate on a cancel and asks nothing; it has one button.
TEST_F(RecruitmentDialogTest, TheNoticeKeepsTheCandidateOnCancel) {
    const Places at = Probe(kTouyouScreen, kDialogDecide);
    EXPECT_FALSE(at.hasCancel);
    KeyIn(300, platform::vk::Escape);
    ClickIn(600, 500, 300, 0, platform::MouseButton::Right);
    TouyouDialogContext notice = context;
    EXPECT_EQ(RunTouyouNoticeDialog(*db, nullptr, notice), 0);
    EXPECT_EQ(notice.candidate, candidate);
    EXPECT_TRUE(Questions().empty());
    // The month end's notice too, with both buttons.
    const Places both = Probe(kTouyouScreen, kDialogDecide | kDialogCancel);
    const VxPoint cancel = Centre(both.cancel);
    ClickIn(300, cancel.x, cancel.y);
    TouyouDialogContext monthEnd = context;
    EXPECT_EQ(RunTouyouMonthEndDialog(*db, nullptr, monthEnd), 0);
    EXPECT_EQ(monthEnd.candidate, candidate);
    EXPECT_TRUE(Questions().empty());
}

// The turn's offer ignores right clicks; its cancel removes the candidate without asking.
TEST_F(RecruitmentDialogTest, TheTurnOfferIgnoresRightClicks) {
    const Places at = Probe(kTouyouOfferScreen, kDialogDecide | kDialogCancel);
    const VxPoint cancel = Centre(at.cancel), decide = Centre(at.decide);
    ClickIn(300, 500, 300, 0, platform::MouseButton::Right);
    ClickIn(600, decide.x, decide.y);
    TouyouDialogContext offer = context;
    EXPECT_EQ(RunTouyouOfferDialog(*db, nullptr, offer), 1) << "the right click did not close it";
    EXPECT_EQ(offer.candidate, candidate);
    ClickIn(300, 500, 300, 0, platform::MouseButton::Right);
    ClickIn(600, cancel.x, cancel.y);
    offer = context;
    EXPECT_EQ(RunTouyouOfferDialog(*db, nullptr, offer), 0);
    EXPECT_EQ(offer.candidate, -1);
    EXPECT_TRUE(Questions().empty());
}

// The captured ruler: the decide button spares him, the cancel button has him executed without
// a question, right clicks do nothing, and the hint plate says what each button does.
TEST_F(RecruitmentDialogTest, TheCapturedRulerDialogSparesOnDecideAndExecutesOnCancel) {
    int32_t ruler = -1;
    for (uint32_t f = 0; f < CForceElement::kCapacity && ruler < 0; ++f) {
        const CForce* force = db->GetForceElement().GetForce(f);
        if (force && force->IsValid() && force->GetId() != Person(recruiter).GetForceId())
            ruler = force->Get(ForceField::ruler);
    }
    ASSERT_GE(ruler, 0);
    {
        CTouyouCmdDialog d(*db);
        ASSERT_TRUE(SetUpCapturedRulerDialog(d, *db, nullptr, recruiter, ruler));
        d.Open();
        EXPECT_TRUE(d.HintShown());
        TouyouDialogContext shown;
        d.GetContext(shown);
        EXPECT_EQ(shown.candidate, ruler);
        EXPECT_EQ(shown.recruiter, recruiter);
        EXPECT_EQ(shown.extra, -1);
        EXPECT_EQ(shown.location, std::string(Person(recruiter).GetCity()->GetText(CityField::name)));
        EXPECT_EQ(shown.destination, "\x81|");
        d.Destroy();
    }
    const Places at = Probe(kTouyouScreen, kDialogDecide | kDialogCancel);
    const VxPoint decide = Centre(at.decide), cancel = Centre(at.cancel);
    ClickIn(300, 500, 300, 0, platform::MouseButton::Right);
    ClickIn(600, decide.x, decide.y);
    EXPECT_EQ(RunCapturedRulerDialog(*db, nullptr, recruiter, ruler), 0) << "released";
    ClickIn(300, 500, 300, 0, platform::MouseButton::Right);
    ClickIn(600, cancel.x, cancel.y);
    EXPECT_EQ(RunCapturedRulerDialog(*db, nullptr, recruiter, ruler), 1) << "executed";
    EXPECT_TRUE(Questions().empty());
    EXPECT_TRUE(FindPerson(*db, ruler) && FindPerson(*db, ruler)->IsValid()) << "the dialog itself changes nothing";
    EXPECT_EQ(RunCapturedRulerDialog(*db, nullptr, recruiter, -1), -1) << "no ruler, no dialog";
}

// The program's service opens the dialog for each form: the choice taken by its decide,
// the notice answered 1 whatever the player does, a refused turn offer clears the officer.
TEST_F(RecruitmentDialogTest, TheServiceRunsTheDialogForEachForm) {
    CRecruitmentDialogService service(*db, nullptr);
    ICommandDialogService* old = SetCommandDialogService(&service);
    RecruitmentDialogRecord record;
    record.recruiter = recruiter;
    record.officer = candidate;
    record.recruiterCity = "a";
    record.officerCity = "b";
    const Places at = Probe(kTouyouScreen, kDialogDecide | kDialogCancel);
    const VxPoint decide = Centre(at.decide), cancel = Centre(at.cancel);
    messages.answers = {1};
    ClickIn(300, decide.x, decide.y);
    RecruitmentDialogRecord choice = record;
    EXPECT_EQ(RunRecruitmentDialog(choice, RecruitmentDialogForm::Choice), 1);
    EXPECT_EQ(choice.officer, candidate);
    KeyIn(300, platform::vk::Escape);
    RecruitmentDialogRecord notice = record;
    EXPECT_EQ(RunRecruitmentDialog(notice, RecruitmentDialogForm::MonthEndNotice), 1);
    EXPECT_EQ(notice.officer, candidate);
    ClickIn(300, cancel.x, cancel.y);
    RecruitmentDialogRecord offer = record;
    EXPECT_EQ(RunRecruitmentDialog(offer, RecruitmentDialogForm::TurnOffer), 0);
    EXPECT_EQ(offer.officer, -1);
    EXPECT_EQ(Questions().size(), ShortOfGold() ? 1u : 0u) << "only the choice's stipend question";
    // The plan choice without a card dialog behind it: the headless answer.
    EXPECT_EQ(service.ChooseDevelopedPlan(0, 12), 12);
    SetCommandDialogService(old);
}

// A window closing while the choice waits cancels it at once: the candidate is refused and
// nothing waits on an answer.
TEST_F(RecruitmentDialogTest, AClosingWindowRefusesTheCandidate) {
    ResetMessagePump();
    platform::Event close{};
    close.type = platform::EventType::CloseRequest;
    InjectIn(300, close);
    TouyouDialogContext closing = context;
    EXPECT_EQ(RunTouyouChoiceDialog(*db, nullptr, closing), 0);
    EXPECT_TRUE(IsQuitting());
    EXPECT_EQ(closing.candidate, -1);
    EXPECT_EQ(ModalWaitDepth(), 0);
    ResetMessagePump();
}

}  // namespace

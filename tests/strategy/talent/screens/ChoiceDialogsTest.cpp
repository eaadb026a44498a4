// The facility and candidate choices of the talent discovery on the headless display:
// why a facility button is off, decide held back until a click, the cancel question
// ("no" keeps the dialog, "yes" answers -1), Escape and right click, the candidate cards'
// places and comments, and a discovery event clicked through the window screens.
#include "tests/strategy/talent/screens/TalentScreensWorld.h"

#include <algorithm>

#include "data/records/City.h"
#include "frame/text/SjisTexts.h"
#include "data/records/House.h"
#include "graphics/Surface.h"
#include "strategy/talent/screens/BattekiPersonEditDialog.h"
#include "strategy/talent/screens/SelectHouseDialog.h"
#include "strategy/talent/screens/SelectPersonDialog.h"

namespace {

class ChoiceDialogs : public TalentScreensWorld {
protected:
    // The facility choice the rules hand the screen.
    TalentFacilityChoice Choice() {
        TalentFacilityChoice c;
        c.force = kPlayer;
        for (std::size_t i = 0; i < 5; ++i) {
            c.kinds[i] = kTalentFacilityKinds[i];
            c.enabled[i] = IsTalentFacilityKindAvailable(*db, kPlayer, kTalentFacilityKinds[i]);
        }
        return c;
    }
    // The facility buildings of a kind (design id = kind x 5 in the fixture).
    void ForEachHouseOfKind(int32_t kind, const std::function<void(CHouse&)>& f) {
        for (uint32_t h = 0; h < 40 * 12; ++h) {
            CHouse* house = db->GetHouseElement().Slot(h);
            if (house && house->Get(HouseField::designId) == kind * 5) f(*house);
        }
    }
    // Talent officers holding the portraits, so that they are taken.
    void TakePortraits(int32_t first, int32_t last) {
        int32_t id = 785;
        for (int32_t p = first; p <= last; ++p) {
            Person(id).Set(PersonField::face, p);
            Person(id--).Set(PersonField::status, 3);
        }
    }
    // Candidates 0-4 with the aptitudes {leadership, war, intelligence, politics}.
    void SetAptitudes(int slot, std::array<int32_t, 4> a) {
        using namespace BattekiPersonField;
        Candidate(slot).Set(aptitudeLeadership, a[0]);
        Candidate(slot).Set(aptitudeWar, a[1]);
        Candidate(slot).Set(aptitudeIntelligence, a[2]);
        Candidate(slot).Set(aptitudePolitics, a[3]);
    }
    std::vector<TalentCandidateCard> Cards(std::initializer_list<int32_t> slots) {
        std::vector<TalentCandidateCard> out;
        for (int32_t s : slots) out.push_back({s, 1900 + s});
        return out;
    }
};

TEST_F(ChoiceDialogs, AFacilityButtonIsOffOnlyWithoutFacilityOrFreePortrait) {
    // Every hosting kind has a finished facility: every button may be pressed.
    for (int32_t kind : kTalentFacilityKinds) EXPECT_EQ(TalentFacilityKindHint(*db, kPlayer, kind), 0) << kind;
    // The only kind-7 facility unbuilt: any stage counts here.
    ForEachHouseOfKind(7, [](CHouse& h) { h.Set(HouseField::buildState, 0); });
    EXPECT_EQ(TalentFacilityKindHint(*db, kPlayer, 7), 0);
    EXPECT_TRUE(IsTalentFacilityKindAvailable(*db, kPlayer, 7));
    // The leadership-and-war portraits all taken: kinds 2 and 7 say so.
    TakePortraits(1900, 1917);
    EXPECT_EQ(TalentFacilityKindHint(*db, kPlayer, 2), kTalentNoPortraitHint);
    EXPECT_EQ(TalentFacilityKindHint(*db, kPlayer, 7), kTalentNoPortraitHint);
    EXPECT_EQ(TalentFacilityKindHint(*db, kPlayer, 5), 0);
    // No facility of kind 4 left (made a kind-1 building): 11090.
    ForEachHouseOfKind(4, [](CHouse& h) { h.Set(HouseField::designId, 5); });
    EXPECT_EQ(TalentFacilityKindHint(*db, kPlayer, 4), kTalentNoFacilityHint);
    EXPECT_FALSE(IsTalentFacilityKindAvailable(*db, kPlayer, 4));
    // A force without cities, and no force at all.
    EXPECT_EQ(TalentFacilityKindHint(*db, 39, 2), kTalentNoFacilityHint);
    EXPECT_EQ(TalentFacilityKindHint(*db, -1, 2), kTalentNoFacilityHint);

    // The dialog: buttons 0 and 1 (kinds 2 and 7) off with 11092, button 2 (kind 4) with 11090.
    CBattekiSelectHouseDialog d(*db, Choice());
    OpenDialog(d, kSelectHouseDialogSize, kSelectHouseScreen, kSelectHouseHelp, kDialogDecide | kDialogCancel);
    ASSERT_EQ(d.ButtonCount(), 5);
    const char* want[5] = {"m11092", "m11092", "m11090", nullptr, nullptr};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.Button(i).IsEnabled(), want[i] == nullptr);
        if (want[i]) {
            EXPECT_EQ(std::string(d.Button(i).Narration(false)), want[i]);
        }
    }
    // A click on an off button chooses nothing; decide stays off.
    Click(d.Button(0).GetAbsoluteRect());
    EXPECT_EQ(d.ChosenKind(), -1);
    EXPECT_FALSE(d.StandardButton(CVexorDialog::kDecide)->IsEnabled());
    d.Destroy();
}

TEST_F(ChoiceDialogs, FacilityDecideWaitsForAClickAndCancelAsksFirst) {
    CBattekiSelectHouseDialog d(*db, Choice());
    OpenDialog(d, kSelectHouseDialogSize, kSelectHouseScreen, kSelectHouseHelp, kDialogDecide | kDialogCancel);
    CVexorNarButton* decide = d.StandardButton(CVexorDialog::kDecide);
    ASSERT_NE(decide, nullptr);
    EXPECT_FALSE(decide->IsEnabled());
    EXPECT_EQ(std::string(decide->Narration(false)), "m11089");
    // The buttons stand at 104 + 188 i, 12 of the dialog.
    for (int i = 0; i < 5; ++i) {
        const VxRect r = d.Button(i).GetAbsoluteRect();
        const VxRect client = d.Client()->GetAbsoluteRect();
        EXPECT_EQ(r.x - client.x, 104 + 188 * i);
        EXPECT_EQ(r.y - client.y, 12);
        EXPECT_EQ(r.w, 148);
        EXPECT_EQ(r.h, 160);
    }
    // A double click on the war button chooses kind 7 once and lets decide on.
    const VxPoint war = Centre(d.Button(1).GetAbsoluteRect());
    ClickIn(0, war.x, war.y);
    ClickIn(40, war.x, war.y);
    Step(6);
    EXPECT_EQ(d.ChosenKind(), 7);
    EXPECT_TRUE(d.Button(1).HasFlag(kViewChecked));
    EXPECT_TRUE(decide->IsEnabled());
    // Another button moves the choice.
    Click(d.Button(3).GetAbsoluteRect());
    EXPECT_EQ(d.ChosenKind(), 0);
    EXPECT_FALSE(d.Button(1).HasFlag(kViewChecked));
    // Escape asks 11091; "no" keeps the dialog and its choice.
    messages.answers = {0};
    KeyIn(0, platform::vk::Escape);
    Step(3);
    EXPECT_EQ(Questions(), (std::vector<std::string>{"m11091"}));
    EXPECT_EQ(d.ChosenKind(), 0);
    EXPECT_EQ(ModalAbort, 0);
    d.Destroy();
}

TEST_F(ChoiceDialogs, TheFacilityRunAnswersTheClickedKindOrMinusOneAfterYes) {
    // Where the run's dialog puts its buttons.
    VxRect button2{}, decideRect{}, cancelRect{};
    {
        CBattekiSelectHouseDialog probe(*db, Choice());
        OpenDialog(probe, kSelectHouseDialogSize, kSelectHouseScreen, kSelectHouseHelp, kDialogDecide | kDialogCancel);
        button2 = probe.Button(2).GetAbsoluteRect();
        decideRect = probe.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect();
        cancelRect = probe.StandardButton(CVexorDialog::kCancel)->GetAbsoluteRect();
        probe.Destroy();
    }
    const auto before = SaveState();
    // Decide before a click does nothing; then the third button and decide.
    ClickIn(100, Centre(decideRect).x, Centre(decideRect).y);
    ClickIn(300, Centre(button2).x, Centre(button2).y);
    ClickIn(500, Centre(decideRect).x, Centre(decideRect).y);
    EXPECT_EQ(RunFacilityKindDialog(*db, Choice()), 4);
    EXPECT_TRUE(NoModalLeft());
    // A right click asks; "no" keeps it open, then the cancel button and "yes": -1.
    messages.answers = {0, 1};
    ClickIn(100, Centre(button2).x, Centre(button2).y);
    ClickIn(300, 500, 300, 0, platform::MouseButton::Right);
    ClickIn(600, Centre(cancelRect).x, Centre(cancelRect).y);
    EXPECT_EQ(RunFacilityKindDialog(*db, Choice()), -1);
    EXPECT_EQ(Questions(), (std::vector<std::string>{"m11091", "m11091"}));
    EXPECT_TRUE(NoModalLeft());
    EXPECT_EQ(SaveState(), before);
}

TEST_F(ChoiceDialogs, CandidateCardsStandInTheirRowWithDecideHeldBack) {
    const auto cards = Cards({2, 0, 1});
    CBattekiSelectPersonDialog d(*db, cards, false);
    OpenDialog(d, kSelectPersonDialogSize, kSelectPersonScreen, kSelectPersonHelp, kDialogDecide | kDialogCancel);
    ASSERT_EQ(d.CardCount(), 3);
    const VxRect client = d.Client()->GetAbsoluteRect();
    EXPECT_EQ(d.Card(0).GetAbsoluteRect().x - client.x, 11);
    EXPECT_EQ(d.Card(2).GetAbsoluteRect().x - client.x, 417);
    EXPECT_EQ(d.Card(1).GetAbsoluteRect().y - client.y, 53);
    CVexorNarButton* decide = d.StandardButton(CVexorDialog::kDecide);
    EXPECT_FALSE(decide->IsEnabled());
    EXPECT_EQ(std::string(decide->Narration(false)), "m11121");
    // The second card holds slot 0.
    Click(d.Card(1).GetAbsoluteRect());
    EXPECT_EQ(d.ChosenSlot(), 0);
    EXPECT_TRUE(decide->IsEnabled());
    // Cancel after a click, "yes": -1.
    messages.answers = {1};
    Click(d.StandardButton(CVexorDialog::kCancel)->GetAbsoluteRect());
    EXPECT_EQ(Questions(), (std::vector<std::string>{"m11120"}));
    EXPECT_EQ(d.ChosenSlot(), -1);
    EXPECT_EQ(d.Result(), 0);
    d.Destroy();
}

TEST_F(ChoiceDialogs, TheCommentFollowsTheAptitudes) {
    // {leadership, war, intelligence, politics}; parameters 576 = 70, 577 = 50, 578 = 180.
    struct Case {
        int32_t slot;
        std::array<int32_t, 4> aptitudes;
        bool strong;
        int32_t message;
        std::string first, second;
    };
    const Case cases[] = {
        {4, {10, 10, 10, 10}, true, 11115, SJ("軍略"), ""},  // the strong fifth, whatever his aptitudes
        {4, {10, 10, 10, 90}, true, 11115, SJ("政略"), ""},
        {3, {10, 10, 10, 10}, true, 11119, SJ("軍略"), ""},  // only the fifth is strong
        {0, {40, 80, 30, 20}, false, 11116, SJ("武勇"), ""},
        {0, {40, 60, 30, 55}, false, 11117, SJ("武勇"), SJ("政略")},
        {0, {40, 60, 56, 55}, false, 11118, SJ("武勇"), ""},  // the second not 5 above the third
        {0, {45, 45, 45, 45}, false, 11118, SJ("軍略"), ""},  // equal: leadership first
        {1, {30, 30, 40, 40}, false, 11119, SJ("政略"), ""},  // politics before intelligence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SetAptitudes(c.slot, c.aptitudes);
        const CandidateComment got = ChooseCandidateComment(*db, c.slot, c.strong);
        EXPECT_EQ(got.message, c.message);
        EXPECT_EQ(std::string(got.first), c.first);
        EXPECT_EQ(std::string(got.second), c.second);
    }
    // Equal values keep leadership, war, politics, intelligence.
    SetAptitudes(2, {50, 50, 50, 50});
    const auto sorted = SortCandidateAptitudes(*db, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sorted[static_cast<std::size_t>(i)].entry, i);
    // A slot that names no candidate has no comment.
    EXPECT_EQ(ChooseCandidateComment(*db, 12, false).message, -1);
}

// Records the cards the rules hand the window screens.
class RecordingWindowUi final : public ITalentUi {
public:
    CWindowTalentUi& inner;
    std::vector<TalentCandidateCard> shown;
    explicit RecordingWindowUi(CWindowTalentUi& w) : inner(w) {}
    int32_t ChooseFacilityKind(CGameData& db, const TalentFacilityChoice& c) override { return inner.ChooseFacilityKind(db, c); }
    int32_t ChooseCandidate(CGameData& db, std::span<const TalentCandidateCard> cards, bool strong) override {
        shown.assign(cards.begin(), cards.end());
        return inner.ChooseCandidate(db, cards, strong);
    }
    void NameOfficer(CGameData& db, int32_t officer) override { inner.NameOfficer(db, officer); }
    int32_t ChooseTraining(CGameData& db, int32_t s, std::span<const int32_t> o) override { return inner.ChooseTraining(db, s, o); }
    int32_t ChooseRegion(CGameData& db, int32_t s) override { return inner.ChooseRegion(db, s); }
    void ShowResult(CGameData& db, const TalentResultView& v) override { inner.ShowResult(db, v); }
    void ShowBackdrop(int32_t p) override { inner.ShowBackdrop(p); }
    void HideBackdrop() override { inner.HideBackdrop(); }
    void FadeScreen(int32_t l, int32_t ms) override { inner.FadeScreen(l, ms); }
};

TEST_F(ChoiceDialogs, ADiscoveryEventClickedThroughPromotesTheCandidateClicked) {
    db->SetProgress(ProgressField::monthCounter, 20);
    db->SetProgress(ProgressField::lastPromotionMonth, 10);
    VxRect facility{}, facilityDecide{}, card{}, cardDecide{}, namingDecide{};
    {
        CBattekiPersonEditDialog naming(*db, kTalentFirstOfficer);
        OpenDialog(naming, kPersonEditDialogSize, kPersonEditScreen, kPersonEditHelp, kDialogDecide);
        namingDecide = naming.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect();
        naming.Destroy();
        CBattekiSelectHouseDialog probe(*db, Choice());
        OpenDialog(probe, kSelectHouseDialogSize, kSelectHouseScreen, kSelectHouseHelp, kDialogDecide | kDialogCancel);
        facility = probe.Button(0).GetAbsoluteRect();  // kind 2
        facilityDecide = probe.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect();
        probe.Destroy();
        const auto cards = Cards({0, 1, 2, 3, 4});
        CBattekiSelectPersonDialog person(*db, cards, false);
        OpenDialog(person, kSelectPersonDialogSize, kSelectPersonScreen, kSelectPersonHelp, kDialogDecide | kDialogCancel);
        card = person.Card(1).GetAbsoluteRect();
        cardDecide = person.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect();
        person.Destroy();
    }
    RecordingWindowUi recording(window);
    SetTalentUi(&recording);
    messages.defaultAnswer = 1;
    // The facility dialog opens at once; the candidates after the darkening (300 ms), the
    // backdrop's fade (about 500 ms) and the introduction.
    ClickIn(200, Centre(facility).x, Centre(facility).y);
    ClickIn(400, Centre(facilityDecide).x, Centre(facilityDecide).y);
    ClickIn(3000, Centre(card).x, Centre(card).y);
    ClickIn(3300, Centre(cardDecide).x, Centre(cardDecide).y);
    // The new officer's naming dialog: its drawn name decided as it stands.
    ClickIn(3800, Centre(namingDecide).x, Centre(namingDecide).y);
    RunTalentDiscoveryEvent(*db, kPlayer);
    SetTalentUi(&window);
    ASSERT_GE(recording.shown.size(), 2u);
    CBattekiPerson* active = FindActiveCandidate(*db);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->Get(BattekiPersonField::slotIndex), recording.shown[1].slot);
    EXPECT_EQ(Person(CandidateOfficerId(*active)).Get(PersonField::face), recording.shown[1].portrait);
    EXPECT_FALSE(Person(CandidateOfficerId(*active)).GetText(PersonField::familyName).empty());
    EXPECT_TRUE(NoModalLeft());
    EXPECT_FALSE(window.Backdrop().IsShown());
    EXPECT_FALSE(IsQuitting());
}

// Clicks, double clicks, right clicks and Escape while the screen darkens, while the
// backdrop fades in and out and while the screen comes back reach no dialog: the
// candidate dialog opens only after them and takes only the clicks made on it, no
// cancel question is asked, and nothing is left open.
TEST_F(ChoiceDialogs, InputDuringTheFadesReachesNoDialog) {
    db->SetProgress(ProgressField::monthCounter, 20);
    db->SetProgress(ProgressField::lastPromotionMonth, 10);
    VxRect facility{}, facilityDecide{}, card{}, cardDecide{}, cancel{};
    {
        CBattekiSelectHouseDialog probe(*db, Choice());
        OpenDialog(probe, kSelectHouseDialogSize, kSelectHouseScreen, kSelectHouseHelp, kDialogDecide | kDialogCancel);
        facility = probe.Button(0).GetAbsoluteRect();
        facilityDecide = probe.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect();
        probe.Destroy();
        const auto cards = Cards({0, 1, 2, 3, 4});
        CBattekiSelectPersonDialog person(*db, cards, false);
        OpenDialog(person, kSelectPersonDialogSize, kSelectPersonScreen, kSelectPersonHelp, kDialogDecide | kDialogCancel);
        card = person.Card(2).GetAbsoluteRect();
        cardDecide = person.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect();
        cancel = person.StandardButton(CVexorDialog::kCancel)->GetAbsoluteRect();
        person.Destroy();
    }
    RecordingWindowUi recording(window);
    SetTalentUi(&recording);
    messages.defaultAnswer = 1;
    const VxPoint c = Centre(card), d = Centre(cardDecide), x = Centre(cancel);
    // The facility's decide at 400 ms; the darkening (300 ms) and the backdrop's fade
    // (496 ms) follow, so that the candidates cannot show before 1196 ms.
    ClickIn(200, Centre(facility).x, Centre(facility).y);
    ClickIn(400, Centre(facilityDecide).x, Centre(facilityDecide).y);
    ClickIn(450, c.x, c.y);
    ClickIn(480, c.x, c.y);  // a double click on the card's place
    ClickIn(560, x.x, x.y);
    ClickIn(640, 500, 300, 0, platform::MouseButton::Right);
    KeyIn(700, platform::vk::Escape);
    ClickIn(900, d.x, d.y);
    KeyIn(1000, platform::vk::Escape);
    ClickIn(1100, c.x, c.y, 0, platform::MouseButton::Right);
    // On the dialog: the third card and decide.
    ClickIn(3000, c.x, c.y);
    ClickIn(3300, d.x, d.y);
    // While the backdrop fades out and the screen comes back.
    ClickIn(3400, c.x, c.y);
    KeyIn(3600, platform::vk::Escape);
    ClickIn(4000, d.x, d.y, 0, platform::MouseButton::Right);
    ClickIn(4500, c.x, c.y);
    const uint32_t start = Now();
    RunTalentDiscoveryEvent(*db, kPlayer);
    SetTalentUi(&window);
    EXPECT_GE(Now() - start, 3300u + 512u + 1000u) << "no fade was cut short";
    ASSERT_GE(recording.shown.size(), 3u);
    CBattekiPerson* active = FindActiveCandidate(*db);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->Get(BattekiPersonField::slotIndex), recording.shown[2].slot);
    for (const std::string& q : Questions()) {
        EXPECT_EQ(q.rfind("m11120", 0), std::string::npos) << q;
        EXPECT_EQ(q.rfind("m11091", 0), std::string::npos) << q;
    }
    Step(20);
    EXPECT_TRUE(NoModalLeft());
    EXPECT_FALSE(window.Backdrop().IsShown());
}

}  // namespace

namespace {

class ChoiceDialogsLarge : public TalentScreensWorld {
protected:
    ChoiceDialogsLarge() : TalentScreensWorld(1920, 1200) {}
};

TEST_F(ChoiceDialogsLarge, OnTheLargeDisplayClicksReachTheCardsAndTheInformationButton) {
    TalentFacilityChoice choice;
    choice.force = kPlayer;
    for (std::size_t i = 0; i < 5; ++i) {
        choice.kinds[i] = kTalentFacilityKinds[i];
        choice.enabled[i] = true;
    }
    CBattekiSelectHouseDialog d(*db, choice);
    OpenDialog(d, kSelectHouseDialogSize, kSelectHouseScreen, kSelectHouseHelp, kDialogDecide | kDialogCancel);
    int opened = 0;
    GetTalentScreenLinks().showCityInfo = [&](CGameData&) { ++opened; };
    ASSERT_NE(d.InfoButton(), nullptr);
    const VxRect info = d.InfoButton()->GetAbsoluteRect();
    EXPECT_EQ(info.x - d.DialogRect().x, 45);
    {
        // It wears the text-button skin: the framed plate stands at its edge.
        VxRect r{};
        CVexorSurface* s = d.InfoButton()->GetStateSurface(0, &r);
        ASSERT_NE(s, nullptr);
        EXPECT_NE(*s->PixelAt(r.x + 1, r.y + r.h / 2) >> 24, 0u);
    }
    Click(info);
    GetTalentScreenLinks() = DefaultTalentScreenLinks();
    EXPECT_EQ(opened, 1);
    Click(d.Button(4).GetAbsoluteRect());
    EXPECT_EQ(d.ChosenKind(), 5);
    d.Destroy();
    EXPECT_TRUE(NoModalLeft());
}

TEST_F(ChoiceDialogsLarge, CandidateEscapeAsksAndNoKeepsTheDialog) {
    std::vector<TalentCandidateCard> cards{{3, 1903}, {1, 1901}};
    VxRect card{}, decideRect{};
    {
        CBattekiSelectPersonDialog probe(*db, cards, false);
        OpenDialog(probe, kSelectPersonDialogSize, kSelectPersonScreen, kSelectPersonHelp, kDialogDecide | kDialogCancel);
        ASSERT_EQ(probe.CardCount(), 2);
        card = probe.Card(0).GetAbsoluteRect();
        decideRect = probe.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect();
        probe.Destroy();
    }
    const auto before = SaveState();
    // Escape and a right click, each answered "no"; then the first card and decide.
    messages.answers = {0, 0};
    KeyIn(100, platform::vk::Escape);
    ClickIn(300, 900, 700, 0, platform::MouseButton::Right);
    ClickIn(500, Centre(card).x, Centre(card).y);
    ClickIn(520, Centre(card).x, Centre(card).y);  // a double click chooses it once
    ClickIn(700, Centre(decideRect).x, Centre(decideRect).y);
    EXPECT_EQ(RunCandidateSelectionDialog(*db, cards, false), 3);
    EXPECT_EQ(Questions(), (std::vector<std::string>{"m11120", "m11120"}));
    EXPECT_TRUE(NoModalLeft());
    EXPECT_EQ(SaveState(), before);
}

}  // namespace

namespace {

class ChoiceDialogsMisuse : public TalentScreensWorld {};

TEST_F(ChoiceDialogsMisuse, CardsWithoutPortraitOrCandidateAndNoCardsAtAll) {
    // A card without a portrait is left out; a slot past the candidates has no comment or
    // skills but its card stands.
    const std::vector<TalentCandidateCard> cards{{0, -1}, {12, 1904}, {2, 1902}};
    CBattekiSelectPersonDialog d(*db, cards, true);
    OpenDialog(d, kSelectPersonDialogSize, kSelectPersonScreen, kSelectPersonHelp, kDialogDecide | kDialogCancel);
    ASSERT_EQ(d.CardCount(), 2);
    Click(d.Card(0).GetAbsoluteRect());
    EXPECT_EQ(d.ChosenSlot(), 12);
    d.Destroy();
    // No cards: only cancel leaves.
    CBattekiSelectPersonDialog empty(*db, {}, false);
    OpenDialog(empty, kSelectPersonDialogSize, kSelectPersonScreen, kSelectPersonHelp, kDialogDecide | kDialogCancel);
    EXPECT_EQ(empty.CardCount(), 0);
    EXPECT_FALSE(empty.StandardButton(CVexorDialog::kDecide)->IsEnabled());
    empty.Destroy();
    EXPECT_TRUE(NoModalLeft());
}

}  // namespace

// The talent result screen on the headless display: the gain texts of a training, the
// name line's cuts, decide finishing the animation before it closes, the growth screen's
// aptitudes, the graduation's tactic and troop-type buttons through the scripted list
// selection, the secret-plan view, Escape and right click at any time, a refused second
// screen, and a training turn whose screen is closed early still applying its gains once.
#include "tests/strategy/talent/screens/TalentScreenWorld.h"

#include <algorithm>

#include "data/GameProgress.h"
#include "data/records/Military.h"
#include "lists/columns/OfficerColumns.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "tests/rules/SaveBodyBytes.h"
#include "tests/rules/SampleMessages.h"
#include "strategy/talent/TalentResults.h"
#include "strategy/talent/TalentTraining.h"
#include "strategy/talent/screens/TalentResultDialog.h"
#include "strategy/talent/screens/BattekiPersonEditDialog.h"
#include "strategy/talent/screens/ExpeditionStartDialog.h"
#include "strategy/talent/screens/SelectHouseDialog.h"
#include "strategy/talent/screens/SelectPersonDialog.h"
#include "strategy/talent/screens/TrainingDialog.h"

namespace {

class TalentResultDialogTest : public TalentScreenWorld {
public:
    explicit TalentResultDialogTest(int32_t w = kW, int32_t h = kH) : TalentScreenWorld(w, h) {}

protected:
    void SetUp() override {
        TalentScreenWorld::SetUp();
        MakeCandidate(0);
        SetStored(kOfficer, 50, 50, 50, 50);
    }
    TalentResultView View(int32_t mode, std::array<int32_t, 4> gains = {}) {
        TalentResultView v;
        v.mode = mode;
        v.slot = 0;
        v.gains.abilities = gains;
        return v;
    }
    // Opens the dialog without its modal wait, so that frames can be stepped one by one.
    std::unique_ptr<CBattekiResultDialog> Open(const TalentResultView& v) {
        auto d = std::make_unique<CBattekiResultDialog>(*db, v);
        d->SetUpForMode(nullptr);
        d->Open();
        return d;
    }
    // Ticks the dialog in 16 ms frames without drawing them (the screen's clock is what
    // is under test; drawing 300 frames would only cost time).
    void StepUntil(CBattekiResultDialog& d, int64_t ms) {
        while (d.ClockMs() < ms && d.AnimationState() != CBattekiResultDialog::kFinished) d.OnFrame(16);
    }
    // Troop types 0-17 of lineages 0, 1, 2 in turn; tactic `id` with its values for them.
    void SetLineages() {
        for (uint32_t t = 0; t < 18; ++t) db->GetHeikaElement().GetHeika(t)->Set(HeikaField::lineage, t % 3);
    }
    void SetTactic(int32_t id, std::array<int32_t, 3> lineage) {
        CTactics& t = *db->GetTacticsElement().GetTactics(static_cast<uint32_t>(id));
        t.Set(TacticsField::commandCost, 5);
        for (int i = 0; i < 3; ++i) t.Set(TacticsField::lineageValues, lineage[static_cast<std::size_t>(i)], i);
        t.SetText(TacticsField::name, "tac" + std::to_string(id));
    }
};

TEST_F(TalentResultDialogTest, OnlyRisingAbilitiesGetAGainTextWhichSlidesIn) {
    auto d = Open(View(0, {3, 0, 0, 5}));
    EXPECT_EQ(d->GainText(0), "+ 3");
    EXPECT_EQ(d->GainText(1), "");
    EXPECT_EQ(d->GainText(2), "");
    EXPECT_EQ(d->GainText(3), "+ 5");
    EXPECT_EQ(d->ShownAbility(0), Person(kOfficer).GetLeadership());
    // Transparent until 4200 ms, then sliding from 150 to 110 pixels right of the line's
    // middle and fading in until 4500 ms.
    StepUntil(*d, 4100);
    EXPECT_EQ(d->GainSprite(0).Alpha(), 0);
    StepUntil(*d, 4350);
    EXPECT_GT(d->GainSprite(0).Alpha(), 0);
    EXPECT_LT(d->GainSprite(0).Alpha(), 255);
    StepUntil(*d, 4600);
    EXPECT_EQ(d->GainSprite(0).Alpha(), 255);
    EXPECT_EQ(d->GainSprite(3).Rect().x, d->LineRect(4).x + 150 + 110);
    EXPECT_EQ(d->AnimationState(), CBattekiResultDialog::kWaitSkills);
    EXPECT_EQ(Sounds(), (std::vector<int>{33}));
    d->Destroy();
}

TEST_F(TalentResultDialogTest, NewSkillsGetAHighlightThatSettlesFromLargerToItsPlace) {
    TalentResultView v = View(0);
    for (int s : {2, 5, 9, 12, 15}) v.gains.skills[static_cast<std::size_t>(s)] = 1;
    auto d = Open(v);
    // At most four highlights.
    ASSERT_EQ(d->HighlightCount(), 4);
    StepUntil(*d, 4900);
    EXPECT_FALSE(d->Highlight(0).IsVisible());
    StepUntil(*d, 5200);
    const VxRect mid = d->Highlight(0).Rect();
    EXPECT_TRUE(d->Highlight(0).IsVisible());
    EXPECT_EQ(d->Highlight(0).Alpha(), 255);
    // 202000 - 5200 x 30 over 400: 115 percent of the marker's 66 pixels.
    EXPECT_EQ(mid.w, 66 * 115 / 100);
    StepUntil(*d, 5500);
    EXPECT_EQ(d->AnimationState(), CBattekiResultDialog::kFinished);
    EXPECT_EQ(d->Highlight(0).Rect().w, 66);
    EXPECT_EQ(d->Highlight(0).Rect().x, mid.x + (mid.w - 66) / 2);
    EXPECT_EQ(d->Highlight(0).Colour(), 0x40404040u);
    d->Destroy();
}

TEST_F(TalentResultDialogTest, TheNameLineCutsOnWholeCharactersAndPads) {
    // Ten double-byte characters (20 bytes) keep eight; a leading single byte keeps seven and a blank.
    std::string kanji;
    for (int i = 0; i < 10; ++i) kanji += "\x93\x9D";
    struct Case {
        std::string text;
        std::size_t bytes;
        std::string want;
    };
    const Case cases[] = {
        {kanji, 16, kanji.substr(0, 16)},
        {"a" + kanji, 16, "a" + kanji.substr(0, 14) + " "},
        {"abcdefghij", 38, "abcdefghij" + std::string(28, ' ')},
        {"", 4, "    "},
        {"\x93", 4, "\x93   "},  // a lone lead byte at the end counts as one byte
    };
    for (const Case& k : cases) EXPECT_EQ(CutAndPadSjis(k.text, k.bytes), k.want) << k.text;
    // An officer whose names stand at their field maximum: the name with the courtesy
    // name in brackets runs past 16 bytes and is cut on a whole character.
    CPerson& p = Person(kOfficer);
    p.SetText(PersonField::familyName, "\x93\x9D\x97\xA6");
    p.SetText(PersonField::givenName, "\x95\x90\x97\xCD");
    p.SetText(PersonField::courtesyName, "\x92\x6D\x97\xCD");
    const std::string line = TalentNameLine(&p);
    const std::string full = std::string(GetPersonNameText(&p)) + "\x81\x69" + GetPersonCourtesyName(&p) + "\x81\x6A";
    ASSERT_GE(full.size(), 16u);
    EXPECT_EQ(line.substr(0, 16), CutAndPadSjis(full, 16));
    for (std::size_t i = 0; i < 16;) {
        const auto c = static_cast<unsigned char>(line[i]);
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        ASSERT_LE(i + (lead ? 2 : 1), 16u) << "a character split at byte " << i;
        i += lead ? 2 : 1;
    }
    EXPECT_EQ(line.size(), 16u + 2u + 38u);
    EXPECT_EQ(line.substr(16, 2), "  ");
    EXPECT_EQ(TalentNameLine(nullptr), "");
}

TEST_F(TalentResultDialogTest, DecideFirstFinishesTheAnimationThenCloses) {
    CBattekiResultDialog probe(*db, View(0, {3, 0, 0, 5}));
    probe.SetUpForMode(nullptr);
    probe.Open();
    const VxPoint decide = Centre(probe.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect());
    probe.Destroy();
    auto d = Open(View(0, {3, 0, 0, 5}));
    StepUntil(*d, 1000);
    ClickNow(decide.x, decide.y);
    Step();
    EXPECT_EQ(d->AnimationState(), CBattekiResultDialog::kFinished);
    EXPECT_EQ(d->GainSprite(0).Alpha(), 255);
    ASSERT_NE(d->Radar(), nullptr);
    EXPECT_EQ(d->Radar()->State(), 3);
    EXPECT_EQ(d->EffectList()->State(), CBattekiTrainingResultView::kDone);
    EXPECT_TRUE(d->IsOpen());
    d->Destroy();
    // In the modal run the second decide ends the dialog with 1.
    ClickIn(1000, decide.x, decide.y);
    ClickIn(1500, decide.x, decide.y);
    const uint32_t start = Now();
    EXPECT_EQ(RunBattekiResultDialog(*db, View(0, {3, 0, 0, 5})), 1);
    EXPECT_LT(Now() - start, 2500u);
    EXPECT_EQ(display_.ModalStack().Depth(), 0);
}

TEST_F(TalentResultDialogTest, EscapeRightClickAndAClickDuringTheAnimation) {
    // A click elsewhere during the animation finishes it and plays sound 1; the screen stays.
    auto d = Open(View(0, {3, 0, 0, 5}));
    StepUntil(*d, 500);
    const VxRect client = d->Client()->GetAbsoluteRect();
    ClickNow(client.x + 30, client.y + 400);
    Step();
    EXPECT_EQ(d->AnimationState(), CBattekiResultDialog::kFinished);
    const std::vector<int> played = Sounds();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back(), 1);
    EXPECT_EQ(std::count(played.begin(), played.end(), 1), 1);
    d->Destroy();
    // Escape and right click close at once with 0, in every mode.
    for (int32_t mode : {0, 1, 2, 3, 4}) {
        KeyIn(200, platform::vk::Escape);
        const uint32_t escaped = Now();
        EXPECT_EQ(RunBattekiResultDialog(*db, View(mode)), 0) << mode;
        EXPECT_LT(Now() - escaped, 1000u) << mode;
        ClickIn(300, client.x + 500, client.y + 420, 0, platform::MouseButton::Right);
        const uint32_t start = Now();
        EXPECT_EQ(RunBattekiResultDialog(*db, View(mode)), 0) << mode;
        EXPECT_LT(Now() - start, 1000u) << mode;
    }
    EXPECT_EQ(display_.ModalStack().Depth(), 0);
}

TEST_F(TalentResultDialogTest, NoModeChangesTheGameWhenItIsOnlyLookedAtAndClosed) {
    const std::vector<uint8_t> before = SaveBodyBytes(*db);
    CBattekiResultDialog probe(*db, View(0));
    probe.SetUpForMode(nullptr);
    probe.Open();
    const VxPoint decide = Centre(probe.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect());
    const VxRect client = probe.Client()->GetAbsoluteRect();
    probe.Destroy();
    for (int32_t mode : {0, 1, 2, 3, 4}) {
        // Clicks on the panels, a double click on the chart, then decide until it closes.
        ClickIn(100, client.x + 60, client.y + 300);
        ClickIn(200, client.x + 600, client.y + 150);
        ClickIn(230, client.x + 600, client.y + 150);
        for (uint32_t t = 400; t <= 1400; t += 250) ClickIn(t, decide.x, decide.y);
        const int32_t result = RunBattekiResultDialog(*db, View(mode, {4, 0, 2, 0}));
        EXPECT_EQ(result, 1) << mode;
        EXPECT_TRUE(SaveBodyBytes(*db) == before) << "mode " << mode;
        EXPECT_EQ(display_.ModalStack().Depth(), 0);
        Step(100);  // the clicks left over land on no screen
    }
}

TEST_F(TalentResultDialogTest, AMissingCandidateOrRecordLeavesTheScreenEmpty) {
    // Slot 5 holds no officer; slot -1 and 40 name no candidate; training 400 and stage
    // ids out of range name no record.
    Candidate(5).Set(BattekiPersonField::personId, -1);
    ASSERT_TRUE(Candidate(5).IsNone(BattekiPersonField::personId));
    struct Case {
        int32_t mode, slot, training, expedition;
    };
    const Case cases[] = {{0, 5, 400, -1}, {1, -1, -1, 99}, {2, 40, -1, -1}, {3, 5, -1, -1}, {4, -1, -1, -1}};
    const std::vector<uint8_t> before = SaveBodyBytes(*db);
    for (const Case& k : cases) {
        TalentResultView v = View(k.mode, {5, 5, 5, 5});
        v.slot = k.slot;
        v.trainingId = k.training;
        v.expeditionId = k.expedition;
        v.gains.tactics = {300, -7, 12, -1, -1, -1};
        v.gains.plans = {99, -1, 3};
        auto d = Open(v);
        EXPECT_EQ(d->NameLine(), "") << k.mode;
        if (CBattekiTrainingResultView* list = d->EffectList()) {
            if (k.mode == 0) { EXPECT_EQ(list->RowCount(), 0); }
        }
        d->FinishAnimation();
        if (d->ChangeButton(0)) {
            // The change buttons find no officer and change nothing.
            lists.script.push_back({false, {0}});
            ClickNow(Centre(d->ChangeButton(0)->GetAbsoluteRect()).x, Centre(d->ChangeButton(0)->GetAbsoluteRect()).y);
            EXPECT_TRUE(lists.seen.empty());
        }
        d->Destroy();
    }
    EXPECT_TRUE(SaveBodyBytes(*db) == before);
    EXPECT_EQ(display_.ModalStack().Depth(), 0);
}

TEST_F(TalentResultDialogTest, TheGrowthScreenShowsTheAptitudeWithTheGrowth) {
    Candidate(0).Set(BattekiPersonField::aptitudeLeadership, 70);
    SetStored(kOfficer, 80, 50, 50, 50);
    TalentResultView v = View(4);
    v.gains = ComputeGrowthGains(Candidate(0));
    auto d = Open(v);
    EXPECT_EQ(d->ShownAbility(0), 70);
    EXPECT_EQ(d->GainText(0), "+10");
    EXPECT_EQ(d->GainSprite(0).Alpha(), 255);
    // The chart stands still: aptitudes before, stored abilities after.
    ASSERT_NE(d->Radar(), nullptr);
    EXPECT_TRUE(d->Radar()->IsStatic());
    EXPECT_EQ(d->Radar()->ShownAfter(), (RadarValues{80, 50, 50, 50}));
    ASSERT_NE(d->PlanView(), nullptr);
    // On the display both shapes show (off the overlay's axes): the before shape inside,
    // the after shape's band beyond the aptitude towards the leadership end (70 reaches
    // y 99 - 54, 80 reaches y 99 - 62).
    Step(2);
    const VxPoint r = d->Radar()->GetAbsolutePosition();
    EXPECT_TRUE(PixelIs(r.x + 105, r.y + 92, kRadarBeforeColour));
    EXPECT_TRUE(PixelIs(r.x + 118, r.y + 44, kRadarAfterColour));
    EXPECT_FALSE(PixelIs(r.x + 118, r.y + 34, kRadarAfterColour));
    d->Destroy();
}

// Every mode shows the officer's face, standing on the force-coloured frame: the frame
// shows as the rim round the face, never over it.
TEST_F(TalentResultDialogTest, TheFaceStandsOnItsFrameInEveryMode) {
    for (int32_t mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        auto d = Open(View(mode));
        Step(2);
        const CImageSprite& face = d->FaceSprite();
        ASSERT_NE(face.OwnSurface(), nullptr);
        const VxRect at = face.CoveredRect();
        const VxRect frame = d->FaceFrameSprite().CoveredRect();
        ASSERT_GT(at.w, 40);
        // Points over the face: the presented pixel is the face's own.
        int shown = 0;
        for (const VxPoint p : {VxPoint{at.w / 2, at.h / 3}, VxPoint{at.w / 2, at.h / 2}, VxPoint{at.w / 3, at.h / 4}}) {
            const uint32_t own = *face.OwnSurface()->PixelAt(p.x, p.y);
            if (ColourNear(Pixel(at.x + p.x, at.y + p.y), own, 24)) ++shown;
        }
        EXPECT_EQ(shown, 3);
        // The rim between the frame's edge and the face is the frame's, not the face's.
        EXPECT_LT(frame.x, at.x);
        EXPECT_GT(frame.x + frame.w, at.x + at.w);
        d->Destroy();
    }
}

TEST_F(TalentResultDialogTest, ThePlanViewShowsEachValidPlanOnAPlate) {
    CPerson& p = Person(kOfficer);
    for (int i = 0; i < 5; ++i) p.Set(PersonField::hisaku, -1, i);
    p.Set(PersonField::hisaku, 3, 0);
    p.Set(PersonField::hisaku, 7, 2);
    db->GetHisakuElement().GetHisaku(3)->SetText(HisakuField::name, "planA");
    db->GetHisakuElement().GetHisaku(7)->SetText(HisakuField::name, "planB");
    auto d = Open(View(2));
    ASSERT_NE(d->PlanView(), nullptr);
    ASSERT_EQ(d->PlanView()->PlanCount(), 2);
    EXPECT_EQ(d->PlanView()->Plan(0), 3);
    EXPECT_EQ(d->PlanView()->Plan(1), 7);
    const VxPoint at = d->Client()->GetAbsolutePosition();
    EXPECT_EQ(d->PlanView()->PlateRect(1).x - at.x, 795 + 20);
    EXPECT_EQ(d->PlanView()->PlateRect(1).y - at.y, 69 + 47 + 31);
    EXPECT_EQ(d->EffectList(), nullptr);
    d->Destroy();
}

TEST_F(TalentResultDialogTest, TheGraduationButtonsChangeTheOfficerThroughTheRules) {
    SetLineages();
    SetTactic(40, {1, 0, 0});  // his tactic: lineage 0 only
    SetTactic(41, {1, 1, 1});  // the candidate's own tactic
    SetTactic(42, {0, 0, 0});  // suits no troop type
    Candidate(0).Set(BattekiPersonField::tactic, 41);
    Candidate(0).Set(BattekiPersonField::learnedTactics, 42, 0);
    CPerson& officer = Person(kOfficer);
    officer.Set(PersonField::tactic, 40);
    officer.Set(PersonField::troopType, 0);
    auto d = Open(View(3));
    ASSERT_NE(d->ChangeButton(0), nullptr);
    EXPECT_EQ(d->Radar(), nullptr);
    const VxPoint tactic = Centre(d->ChangeButton(0)->GetAbsoluteRect());
    const VxPoint troops = Centre(d->ChangeButton(1)->GetAbsoluteRect());
    // A troop type the tactic suits (row 0: type 0, lineage 0) is set without a question.
    lists.script.push_back({false, {0}});
    ClickNow(troops.x, troops.y);
    EXPECT_EQ(officer.Get(PersonField::troopType), 0);
    EXPECT_TRUE(messages.entries.empty());
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, 52);
    EXPECT_EQ(lists.seen[0].count, 3);
    // One it does not suit (type 1) asks 5232; "no" keeps both.
    lists.script.push_back({false, {1}});
    messages.answers.push_back(0);
    ClickNow(troops.x, troops.y);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, "m5232 t0=tac40 t1=tac41");
    EXPECT_EQ(officer.Get(PersonField::tactic), 40);
    EXPECT_EQ(officer.Get(PersonField::troopType), 0);
    // The tactic list (kind 92, code 129 around it): his learned tactic, then his own; a
    // tactic that suits no troop type keeps the type and says nothing.
    messages.entries.clear();
    lists.script.push_back({false, {0}});
    ClickNow(tactic.x, tactic.y);
    ASSERT_EQ(lists.seen.size(), 3u);
    EXPECT_EQ(lists.seen[2].code, 92);
    EXPECT_EQ(lists.seen[2].count, 2);
    EXPECT_EQ(lists.seen[2].topScreenCode, 129);
    EXPECT_EQ(officer.Get(PersonField::tactic), 42);
    EXPECT_EQ(officer.Get(PersonField::troopType), 0);
    EXPECT_TRUE(messages.entries.empty());
    // A cancelled list changes nothing.
    lists.script.push_back({true, {}});
    ClickNow(tactic.x, tactic.y);
    EXPECT_EQ(officer.Get(PersonField::tactic), 42);
    d->Destroy();
    EXPECT_EQ(GetListContextHolder().CurrentCode(), -1);
}

TEST_F(TalentResultDialogTest, TheInformationButtonStandsOnThePlateRowAndTakesClicks) {
    auto d = Open(View(3));
    ASSERT_NE(d->ChangeButton(2), nullptr);
    const VxRect info = d->ChangeButton(2)->GetAbsoluteRect();
    const VxRect decide = d->StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect();
    EXPECT_EQ(info.x - d->DialogRect().x, 45);
    EXPECT_EQ(info.y + info.h / 2, decide.y + decide.h / 2);
    EXPECT_LE(info.y + info.h, kH);
    // The click reaches the button: the information window runs until Escape.
    KeyIn(400, platform::vk::Escape);
    const uint32_t start = Now();
    ClickNow(info.x + info.w / 2, info.y + info.h / 2);
    EXPECT_GE(Now() - start, 400u);
    EXPECT_TRUE(d->IsOpen());
    d->Destroy();
}

// The same screen at the largest reference size: the plate row's button still takes
// clicks and every part of the training screen stands on the display.
class TalentResultDialogLarge : public TalentResultDialogTest {
public:
    TalentResultDialogLarge() : TalentResultDialogTest(1920, 1200) {}
};

TEST_F(TalentResultDialogLarge, TheScreenStandsOnTheDisplayAndItsButtonsTakeClicks) {
    const auto inside = [](const VxRect& r) { return r.x >= 0 && r.y >= 0 && r.x + r.w <= 1920 && r.y + r.h <= 1200; };
    auto d = Open(View(3));
    ASSERT_NE(d->ChangeButton(2), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(inside(d->ChangeButton(i)->GetAbsoluteRect())) << i;
    const VxRect info = d->ChangeButton(2)->GetAbsoluteRect();
    EXPECT_EQ(info.x - d->DialogRect().x, 45);
    KeyIn(400, platform::vk::Escape);
    const uint32_t start = Now();
    ClickNow(info.x + info.w / 2, info.y + info.h / 2);
    EXPECT_GE(Now() - start, 400u);
    d->Destroy();
    auto t = Open(View(0, {3, 0, 0, 5}));
    ASSERT_NE(t->Radar(), nullptr);
    EXPECT_TRUE(inside(t->Radar()->GetAbsoluteRect()));
    for (int32_t r = 0; r < t->EffectList()->RowCount(); ++r) EXPECT_TRUE(inside(t->EffectList()->RowRect(r)));
    t->Destroy();
    EXPECT_EQ(display_.ModalStack().Depth(), 0);
}

TEST_F(TalentResultDialogTest, EveryPictureOfTheResultSetResolvesWhileItIsHeld) {
    ASSERT_EQ(LoadImageSet(188), 1);
    const struct {
        int32_t id, w, h;
    } pictures[] = {{3444, 240, 200}, {3445, 160, 160}, {3446, 244, 56}, {3447, 244, 36}, {3448, 48, 32}, {3449, 232, 40}};
    for (const auto& p : pictures) {
        VxRect r{};
        ASSERT_NE(GetImageSurface(p.id, &r), nullptr) << p.id;
        EXPECT_EQ(r.w, p.w) << p.id;
        EXPECT_EQ(r.h, p.h) << p.id;
    }
    ReleaseImageSet(188);
    // The chart shows the set's background itself, not its stand-in.
    auto d = Open(View(2));
    ASSERT_NE(d->Radar(), nullptr);
    EXPECT_NE(d->Radar()->Surface(), nullptr);
    EXPECT_FALSE(d->Radar()->BackgroundIsStandIn());
    d->Destroy();
}

// A list selection that asks for a second result screen while the first one runs.
class ReentryListService final : public IListSelectionService {
public:
    CGameData* db = nullptr;
    int32_t inner = -2;
    int Run(const ListSelectionRequest&) override {
        TalentResultView v;
        v.mode = 2;
        v.slot = 0;
        inner = RunBattekiResultDialog(*db, v);
        return -1;
    }
};

TEST_F(TalentResultDialogTest, ASecondResultScreenIsRefused) {
    CBattekiResultDialog probe(*db, View(3));
    probe.SetUpForMode(nullptr);
    probe.Open();
    const VxPoint tactic = Centre(probe.ChangeButton(0)->GetAbsoluteRect());
    probe.Destroy();
    ReentryListService reentry;
    reentry.db = db.get();
    IListSelectionService* old = SetListSelectionService(&reentry);
    const int32_t tacticBefore = Person(kOfficer).Get(PersonField::tactic);
    ClickIn(200, tactic.x, tactic.y);
    KeyIn(600, platform::vk::Escape);
    EXPECT_EQ(RunBattekiResultDialog(*db, View(3)), 0);
    SetListSelectionService(old);
    EXPECT_EQ(reentry.inner, 0);
    EXPECT_EQ(Person(kOfficer).Get(PersonField::tactic), tacticBefore);
    EXPECT_EQ(display_.ModalStack().Depth(), 0);
    // Once closed, a new screen opens again.
    KeyIn(200, platform::vk::Escape);
    EXPECT_EQ(RunBattekiResultDialog(*db, View(2)), 0);
}

// Forwards the result screen to the real dialog; every choice headless.
class ResultScreenUi final : public ITalentUi {
public:
    CHeadlessTalentUi headless;
    int32_t shown = 0;
    int32_t ChooseFacilityKind(CGameData& db, const TalentFacilityChoice& c) override {
        return headless.ChooseFacilityKind(db, c);
    }
    int32_t ChooseCandidate(CGameData& db, std::span<const TalentCandidateCard> cards, bool strong) override {
        return headless.ChooseCandidate(db, cards, strong);
    }
    void NameOfficer(CGameData& db, int32_t officer) override { headless.NameOfficer(db, officer); }
    int32_t ChooseTraining(CGameData& db, int32_t slot, std::span<const int32_t> offered) override {
        return headless.ChooseTraining(db, slot, offered);
    }
    int32_t ChooseRegion(CGameData& db, int32_t slot) override { return headless.ChooseRegion(db, slot); }
    void ShowResult(CGameData& db, const TalentResultView& view) override {
        ++shown;
        RunBattekiResultDialog(db, view);
    }
    void ShowBackdrop(int32_t) override {}
    void HideBackdrop() override {}
    void FadeScreen(int32_t, int32_t) override {}
};

TEST_F(TalentResultDialogTest, ATrainingScreenClosedEarlyStillAppliesItsGainsOnce) {
    CBattekiTraining& t = *db->GetBattekiTrainingElement().GetBattekiTraining(0);
    t.Set(BattekiTrainingField::category, 0);
    const std::array<std::array<int32_t, 4>, 4> lessons = {{{1, 4, 0, 100}, {1, 4, 0, 100}, {-1, 0, 0, 0}, {-1, 0, 0, 0}}};
    for (int l = 0; l < 4; ++l) {
        const auto& f = BattekiTrainingField::kLessons[l];
        t.Set(f.kind, lessons[static_cast<std::size_t>(l)][0]);
        t.Set(f.value, lessons[static_cast<std::size_t>(l)][1]);
        t.Set(f.a, lessons[static_cast<std::size_t>(l)][2]);
        t.Set(f.b, lessons[static_cast<std::size_t>(l)][3]);
    }
    StoreChosenBattekiTraining(*db, 0, 0);
    db->SetProgress(ProgressField::monthCounter, 21);
    ResultScreenUi screen;
    ITalentUi* old = SetTalentUi(&screen);
    const VxRect client{0, (kH - 444) / 2, 1024, 444};
    // Right click in the middle of the animation.
    ClickIn(2000, client.x + 500, client.y + 300, 0, platform::MouseButton::Right);
    const uint32_t start = Now();
    RunChosenBattekiTraining(*db, kPlayer);
    SetTalentUi(old);
    EXPECT_EQ(screen.shown, 1);
    EXPECT_LT(Now() - start, 3000u);
    EXPECT_EQ(Person(kOfficer).Get(PersonField::war), 58);
    EXPECT_EQ(display_.ModalStack().Depth(), 0);
}

}  // namespace

namespace {

// The text buttons of the talent screens wear the text-button skin: the framed plate of
// set 80 stands at their edges (without it the edge would be clear).
class TalentTextButtons : public TalentScreenWorld {};

TEST_F(TalentTextButtons, TheGraduationsButtonsWearTheFramedPlate) {
    MakeCandidate(0);
    TalentResultView v;
    v.mode = 3;
    v.slot = 0;
    CBattekiResultDialog d(*db, v);
    d.SetUpForMode(nullptr);
    d.Open();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(d.ChangeButton(i), nullptr);
        VxRect r{};
        CVexorSurface* s = d.ChangeButton(i)->GetStateSurface(0, &r);
        ASSERT_NE(s, nullptr);
        EXPECT_NE(*s->PixelAt(r.x + 1, r.y + r.h / 2) >> 24, 0u) << "the plate's edge";
    }
    d.Destroy();
}

// Every talent screen's banner names it: the title of each result mode and of each choice
// screen stands in the sample messages (a missing one left the banner empty).
TEST(TalentScreenTitles, EveryTalentScreenHasItsBannerTitle) {
    std::map<uint32_t, std::string> messages;
    std::string why;
    ASSERT_TRUE(samplemessages::Compile("screentitles.txt", messages, &why)) << why;
    std::vector<int32_t> screens = {kSelectHouseScreen, kPersonEditScreen, kTrainingScreen, kSelectPersonScreen,
                                    kExpeditionScreen};
    for (int32_t mode = 0; mode <= 4; ++mode) screens.push_back(GetTalentResultShape(mode).screenId);
    for (int32_t screen : screens) {
        const auto it = messages.find(static_cast<uint32_t>(kScreenTitleMessageBase + screen));
        EXPECT_TRUE(it != messages.end() && !it->second.empty()) << "screen " << screen;
    }
}

}  // namespace

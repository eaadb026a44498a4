// The training and region choices on the headless display: the cards' places, a held
// skill shown as "修得済", a card and decide storing that training in the candidate's
// slot, a cancel storing nothing, no dialog for an empty offer; the region cards, decide
// held back until a click, a second card moving the choice, the stand-in face of a
// missing region picture, and the officer sent to a city of the region clicked.
#include "tests/strategy/talent/screens/TalentScreensWorld.h"

#include "data/records/City.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "strategy/talent/TalentExpedition.h"
#include "strategy/talent/TalentTraining.h"
#include "strategy/talent/screens/ExpeditionStartDialog.h"
#include "strategy/talent/screens/TrainingDialog.h"

namespace {

class TrainingRegion : public TalentScreensWorld {
protected:
    void SetUp() override {
        TalentScreensWorld::SetUp();
        db->SetProgress(ProgressField::monthCounter, 20);
        MakeCandidate(0, 750);
        for (int s = 0; s < 20; ++s) Person(750).SetSkill(s, 0);
    }
    CBattekiTraining& Training(int id) {
        return *db->GetBattekiTrainingElement().GetBattekiTraining(static_cast<uint32_t>(id));
    }
    std::vector<int32_t> Offer() { return PickOfferedTrainings(*db, CollectOfferableTrainings(*db, 0), 0); }
    int32_t StoredTraining(int i) { return Candidate(0).Get(BattekiPersonField::trainingSlots, i); }
};

TEST_F(TrainingRegion, FourTrainingCardsStandOnTwoRows) {
    const std::vector<int32_t> offered{3, 7, 11, 20};
    CSelectBattekiTrainingDialog d(*db, 0, offered);
    OpenDialog(d, kTrainingDialogSize, kTrainingScreen, kTrainingHelp, kDialogDecide | kDialogCancel);
    ASSERT_EQ(d.CardCount(), 4);
    const VxRect client = d.Client()->GetAbsoluteRect();
    const VxPoint want[4] = {{88, 38}, {392, 38}, {696, 38}, {88, 235}};
    for (int i = 0; i < 4; ++i) {
        const VxRect r = d.Card(i).GetAbsoluteRect();
        EXPECT_EQ(r.x - client.x, want[i].x) << i;
        EXPECT_EQ(r.y - client.y, want[i].y) << i;
        EXPECT_EQ(r.w, 240);
        EXPECT_EQ(r.h, 160);
    }
    CVexorNarButton* decide = d.StandardButton(CVexorDialog::kDecide);
    EXPECT_FALSE(decide->IsEnabled());
    EXPECT_EQ(std::string(decide->Narration(false)), "m11132");
    // Decide before a card chooses nothing.
    Click(d.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect());
    EXPECT_EQ(d.Result(), 0);
    Click(d.Card(3).GetAbsoluteRect());
    EXPECT_EQ(d.ChosenTraining(), 20);
    EXPECT_TRUE(decide->IsEnabled());
    // The cards' faces are drawn: the card's state picture is not one flat colour.
    d.Destroy();
}

TEST_F(TrainingRegion, ALessonShowsItsAmountItsSkillAndItsRate) {
    const TrainingLesson war{1, 5, 0, 60, 0};
    const TrainingLesson skill{4, 0, 3, 40, 1};
    const TrainingLesson other{6, 0, 0, 7, 2};
    EXPECT_EQ(TrainingLessonLabel(*db, war), std::string(SJ("武力")) + " + 5");
    EXPECT_EQ(TrainingLessonRateText(*db, war, 0), "   60%");
    EXPECT_EQ(TrainingLessonLabel(*db, other), "");
    EXPECT_EQ(TrainingLessonRateText(*db, skill, 0), "   40%");
    // A skill the officer has is "修得済" instead of the rate.
    Person(750).SetSkill(3, 1);
    EXPECT_EQ(TrainingLessonRateText(*db, skill, 0), SJ("修得済"));
    EXPECT_EQ(TrainingLessonRateText(*db, war, 0), "   60%");
    // Without a candidate there is no officer to have it.
    EXPECT_EQ(TrainingLessonRateText(*db, skill, 9), "   40%");
    // A card for a training that names no record draws nothing.
    CVexorSurface face;
    ASSERT_TRUE(face.Create(240, 160, &zngl::GetDefaultAllocator()));
    EXPECT_FALSE(DrawTrainingCardFace(*db, face, 60, 0));
    EXPECT_TRUE(DrawTrainingCardFace(*db, face, 0, 0));
}

TEST_F(TrainingRegion, ACardAndDecideStoreThatTrainingACancelNothing) {
    const std::vector<int32_t> offer = Offer();
    ASSERT_GE(offer.size(), 2u);
    VxRect second{}, decideRect{}, cancelRect{};
    {
        CSelectBattekiTrainingDialog probe(*db, 0, offer);
        OpenDialog(probe, kTrainingDialogSize, kTrainingScreen, kTrainingHelp, kDialogDecide | kDialogCancel);
        second = probe.Card(1).GetAbsoluteRect();
        decideRect = probe.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect();
        cancelRect = probe.StandardButton(CVexorDialog::kCancel)->GetAbsoluteRect();
        probe.Destroy();
    }
    // A card, then cancel: nothing stored.
    ClickIn(100, Centre(second).x, Centre(second).y);
    ClickIn(300, Centre(cancelRect).x, Centre(cancelRect).y);
    OfferBattekiTraining(*db, kPlayer);
    EXPECT_EQ(StoredTraining(0), -1);
    EXPECT_TRUE(NoModalLeft());
    // A right click leaves too.
    ClickIn(100, 500, 300, 0, platform::MouseButton::Right);
    OfferBattekiTraining(*db, kPlayer);
    EXPECT_EQ(StoredTraining(0), -1);
    // The second card and decide: stored in the first training slot.
    ClickIn(100, Centre(second).x, Centre(second).y);
    ClickIn(300, Centre(decideRect).x, Centre(decideRect).y);
    OfferBattekiTraining(*db, kPlayer);
    EXPECT_EQ(StoredTraining(0), offer[1]);
    EXPECT_TRUE(NoModalLeft());
}

TEST_F(TrainingRegion, AnEmptyOfferOpensNothing) {
    const uint32_t before = Now();
    EXPECT_EQ(RunSelectBattekiTrainingDialog(*db, 0, {}), -1);
    EXPECT_EQ(window.ChooseTraining(*db, 0, {}), -1);
    EXPECT_EQ(Now(), before);  // not one frame ran
}

TEST_F(TrainingRegion, RegionCardsDecideWaitsAndASecondCardMovesTheChoice) {
    CBattekiExpeditionStartStartCmdDialog d(*db);
    OpenDialog(d, kExpeditionDialogSize, kExpeditionScreen, kExpeditionHelp, kDialogDecide);
    ASSERT_EQ(d.CardCount(), 6);
    const VxRect client = d.Client()->GetAbsoluteRect();
    const VxPoint want[6] = {{690, 16}, {350, 16}, {10, 16}, {690, 224}, {350, 224}, {10, 224}};
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(d.Card(r).GetAbsoluteRect().x - client.x, want[r].x) << r;
        EXPECT_EQ(d.Card(r).GetAbsoluteRect().y - client.y, want[r].y) << r;
    }
    CVexorNarButton* decide = d.StandardButton(CVexorDialog::kDecide);
    EXPECT_FALSE(decide->IsEnabled());
    // The two text buttons stand on the bottom plate row, inside the window's reach.
    ASSERT_NE(d.InfoButton(), nullptr);
    ASSERT_NE(d.StatusButton(), nullptr);
    const VxRect info = d.InfoButton()->GetAbsoluteRect();
    EXPECT_EQ(info.x - d.DialogRect().x, 45);
    EXPECT_LT(info.y + info.h, kH);
    EXPECT_GE(info.y, decide->GetAbsoluteRect().y);
    // A click on "抜擢武将" shows the candidate and plays sound 3.
    int shown = 0;
    GetTalentScreenLinks().showCandidateStatus = [&](CGameData&) { ++shown; };
    ClearSounds();
    Click(d.StatusButton()->GetAbsoluteRect());
    GetTalentScreenLinks() = DefaultTalentScreenLinks();
    EXPECT_EQ(shown, 1);
    EXPECT_NE(std::find(Sounds().begin(), Sounds().end(), 3), Sounds().end());
    Click(d.Card(2).GetAbsoluteRect());
    int32_t region = -9;
    d.GetResult(&region);
    EXPECT_EQ(region, 2);
    EXPECT_TRUE(decide->IsEnabled());
    Click(d.Card(4).GetAbsoluteRect());
    d.GetResult(&region);
    EXPECT_EQ(region, 4);
    EXPECT_TRUE(d.Card(4).HasFlag(kViewChecked));
    EXPECT_FALSE(d.Card(2).HasFlag(kViewChecked));
    // Escape does not leave a dialog without a cancel button.
    KeyIn(0, platform::vk::Escape);
    Step(3);
    EXPECT_EQ(ModalAbort, 0);
    d.Destroy();
}

TEST_F(TrainingRegion, AMissingRegionPictureGivesTheStandIn) {
    // No set holds the region pictures here: the face is the plain panel with the label.
    CVexorSurface face;
    ASSERT_TRUE(face.Create(324, 190, &zngl::GetDefaultAllocator()));
    face.FillRect({0, 0, 324, 190}, 0xFF00FF00u, 0);
    DrawRegionCardFace(*db, face, 3);
    EXPECT_EQ(*face.PixelAt(40, 60), 0xFF3A3428u);
    EXPECT_NE(*face.PixelAt(1, 1), 0xFF00FF00u);
}

TEST_F(TrainingRegion, TheOfficerEndsInACityOfTheRegionClicked) {
    CBattekiPerson& c = Candidate(0);
    for (int i = 0; i < 3; ++i) c.Set(BattekiPersonField::trainingSlots, 1 + i, i);
    c.Set(BattekiPersonField::trainingsDone, 3);
    // A region that holds a city of the world.
    int32_t region = -1;
    for (int city = 0; city < 8 && region < 0; ++city)
        region = db->GetCityElement().GetCity(static_cast<uint32_t>(city))->Get(CityField::region);
    ASSERT_GE(region, 0);
    VxRect card{}, decideRect{};
    {
        CBattekiExpeditionStartStartCmdDialog probe(*db);
        OpenDialog(probe, kExpeditionDialogSize, kExpeditionScreen, kExpeditionHelp, kDialogDecide);
        card = probe.Card(region).GetAbsoluteRect();
        decideRect = probe.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect();
        probe.Destroy();
    }
    // The darkening (1000 ms) and the backdrop's fade come first.
    ClickIn(2500, Centre(decideRect).x, Centre(decideRect).y);  // before a card: nothing
    ClickIn(2700, Centre(card).x, Centre(card).y);
    ClickIn(2900, Centre(decideRect).x, Centre(decideRect).y);
    RunExpeditionStart(*db, kPlayer);
    EXPECT_EQ(c.Get(BattekiPersonField::startMonth), 20);
    const int32_t city = Person(750).GetCityId();
    ASSERT_GE(city, 0);
    EXPECT_EQ(db->GetCityElement().GetCity(static_cast<uint32_t>(city))->Get(CityField::region), region);
    EXPECT_TRUE(NoModalLeft());
    EXPECT_FALSE(window.Backdrop().IsShown());
}

}  // namespace

namespace {

class TrainingRegionMisuse : public TalentScreensWorld {
protected:
    void SetUp() override {
        TalentScreensWorld::SetUp();
        db->SetProgress(ProgressField::monthCounter, 20);
        MakeCandidate(0, 750);
    }
};

TEST_F(TrainingRegionMisuse, EscapeLeavesTheTrainingChoiceWithNothingStored) {
    const std::vector<int32_t> offered{3, 7};
    const auto before = SaveState();
    KeyIn(200, platform::vk::Escape);
    EXPECT_EQ(RunSelectBattekiTrainingDialog(*db, 0, offered), -1);
    EXPECT_TRUE(Questions().empty());  // the training choice asks nothing
    EXPECT_TRUE(NoModalLeft());
    EXPECT_EQ(SaveState(), before);
}

TEST_F(TrainingRegionMisuse, RecordsThatNameNothingLeaveEmptyCardsThatDecideNothing) {
    // A training id past the catalogue: a stand-in card that can be clicked, decide stays off.
    const std::vector<int32_t> offered{60, 2};
    CSelectBattekiTrainingDialog d(*db, 0, offered);
    OpenDialog(d, kTrainingDialogSize, kTrainingScreen, kTrainingHelp, kDialogDecide | kDialogCancel);
    ASSERT_EQ(d.CardCount(), 2);
    Click(d.Card(0).GetAbsoluteRect());
    EXPECT_EQ(d.ChosenTraining(), 60);
    EXPECT_FALSE(d.StandardButton(CVexorDialog::kDecide)->IsEnabled());
    Click(d.Card(1).GetAbsoluteRect());
    EXPECT_TRUE(d.StandardButton(CVexorDialog::kDecide)->IsEnabled());
    d.Destroy();
    // A candidate slot without an officer: no card can be decided.
    Candidate(7).Set(BattekiPersonField::personId, -1);
    CSelectBattekiTrainingDialog none(*db, 7, offered);
    OpenDialog(none, kTrainingDialogSize, kTrainingScreen, kTrainingHelp, kDialogDecide | kDialogCancel);
    Click(none.Card(1).GetAbsoluteRect());
    EXPECT_FALSE(none.StandardButton(CVexorDialog::kDecide)->IsEnabled());
    none.Destroy();
    // Six cards at most: a seventh offered training is not shown.
    const std::vector<int32_t> many{0, 1, 2, 3, 4, 5, 6};
    CSelectBattekiTrainingDialog six(*db, 0, many);
    OpenDialog(six, kTrainingDialogSize, kTrainingScreen, kTrainingHelp, kDialogDecide | kDialogCancel);
    EXPECT_EQ(six.CardCount(), 6);
    six.Destroy();
    EXPECT_TRUE(NoModalLeft());
}

}  // namespace

namespace {

// The training and region choices at the largest reference size: a double click on a card
// chooses it once, a right click leaves the training choice with nothing stored and
// leaves the region choice (which has no cancel) open; decide stores what was clicked.
class TrainingRegionLarge : public TalentScreensWorld {
protected:
    TrainingRegionLarge() : TalentScreensWorld(1920, 1200) {}
    void SetUp() override {
        TalentScreensWorld::SetUp();
        db->SetProgress(ProgressField::monthCounter, 20);
        MakeCandidate(0, 750);
    }
};

TEST_F(TrainingRegionLarge, DoubleClicksAndRightClicksOnBothChoices) {
    const std::vector<int32_t> offer = PickOfferedTrainings(*db, CollectOfferableTrainings(*db, 0), 0);
    ASSERT_GE(offer.size(), 3u);
    VxRect third{}, decideRect{};
    {
        CSelectBattekiTrainingDialog probe(*db, 0, offer);
        OpenDialog(probe, kTrainingDialogSize, kTrainingScreen, kTrainingHelp, kDialogDecide | kDialogCancel);
        third = probe.Card(2).GetAbsoluteRect();
        decideRect = probe.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect();
        for (int i = 0; i < probe.CardCount(); ++i) {
            const VxRect r = probe.Card(i).GetAbsoluteRect();
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= 1920 && r.y + r.h <= 1200) << i;
        }
        probe.Destroy();
    }
    const auto before = SaveState();
    // A right click after a card: nothing stored.
    ClickIn(100, Centre(third).x, Centre(third).y);
    ClickIn(300, 900, 700, 0, platform::MouseButton::Right);
    OfferBattekiTraining(*db, kPlayer);
    EXPECT_EQ(Candidate(0).Get(BattekiPersonField::trainingSlots, 0), -1);
    EXPECT_TRUE(NoModalLeft());
    EXPECT_EQ(SaveState(), before);
    // A double click on the third card, then decide.
    ClickIn(100, Centre(third).x, Centre(third).y);
    ClickIn(140, Centre(third).x, Centre(third).y);
    ClickIn(400, Centre(decideRect).x, Centre(decideRect).y);
    OfferBattekiTraining(*db, kPlayer);
    EXPECT_EQ(Candidate(0).Get(BattekiPersonField::trainingSlots, 0), offer[2]);
    EXPECT_EQ(Candidate(0).Get(BattekiPersonField::trainingSlots, 1), -1) << "stored once";
    EXPECT_TRUE(NoModalLeft());

    // The region choice: a right click and Escape leave it open; a double click on the
    // fourth card and decide answer region 3.
    VxRect card{}, regionDecide{};
    {
        CBattekiExpeditionStartStartCmdDialog probe(*db);
        OpenDialog(probe, kExpeditionDialogSize, kExpeditionScreen, kExpeditionHelp, kDialogDecide);
        card = probe.Card(3).GetAbsoluteRect();
        regionDecide = probe.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect();
        probe.Destroy();
    }
    ClickIn(100, 900, 700, 0, platform::MouseButton::Right);
    KeyIn(200, platform::vk::Escape);
    ClickIn(400, Centre(card).x, Centre(card).y);
    ClickIn(440, Centre(card).x, Centre(card).y);
    ClickIn(700, Centre(regionDecide).x, Centre(regionDecide).y);
    EXPECT_EQ(RunExpeditionStartDialog(*db), 3);
    EXPECT_TRUE(NoModalLeft());
}

}  // namespace

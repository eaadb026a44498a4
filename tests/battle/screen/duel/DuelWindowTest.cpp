// The duel window driven through the headless input queue: composing a play
// from cards and moves, the confirm button's state, captions under a move,
// the marks over the opponent's cards, the countdown, the help shown once,
// release, and a whole duel played by clicks against the same plays given to
// the rules through a scripted chooser.
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "ui/widgets/Dialog.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/duel/DuelScreens.h"
#include "battle/duel/SingleCombatRules.h"
#include "battle/screen/duel/DuelWindow.h"
#include "graphics/resources/ImageSet.h"
#include "tests/battle/DuelKit.h"
#include "tests/battle/screen/windows/WindowKit.h"

namespace {

using namespace battle;
using namespace battle::screen;

// The caption expected where a card's shown power comes to 0. ShownPowerText(0) gives it, and so
// does each card of side A while the counter move is chosen.
const std::string kNoPowerText = "\x92\x65\x95\xd4";  // 弾返

DuelCardTable Cards() { return dkit::TestCards(); }

// Fills the hand from slot 0 in the order given. Slots past the last card keep their default,
// which the window treats as empty, and cards beyond the hand's size are dropped. The tests
// address buttons by these slot numbers.
DuelHand Hand(std::vector<DuelCard> cards) {
    DuelHand h;
    for (std::size_t i = 0; i < cards.size() && i < h.size(); ++i) h[i] = cards[i];
    return h;
}

// Fixture owning the root view, the image sets, the setup and the window under test. A test
// adjusts setup first, then calls Open and Deal, and from there works through queued clicks and
// keys.
class DuelWindowTest : public WidgetHarness {
public:
    // A click at a virtual time from now, held for two frames.
    void ClickAt(uint32_t ms, int32_t x, int32_t y) { ClickIn(ms, x, y, 32); }
    // Public, like ClickAt, because ClickDriver stands outside the fixture and times its clicks by
    // this clock.
    uint32_t NowMs() const { return Now(); }

protected:
    DuelWindowTest() : root({0, 0, kW, kH}, 0, nullptr, nullptr) {
        // Set 87: the window's pictures 1174-1217; set 208: 3894-3925; set 83: the confirm skin.
        images.AddSet(87, 1174, wkit::ImageRun(1174, 1217, 60, 76));
        images.AddSet(208, 3894, wkit::ImageRun(3894, 3925, 64, 58));
        images.AddSet(83, 828, wkit::ImageRun(828, 849, 76, 64));  // and the notice's close button 847
        // The sets have to be added before the folder starts, and the window is built after that
        // from their pictures.
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&root);
        // The count of helps shown is static and outlives a window and a test. Without this reset
        // the order of the tests would decide whether the help appears.
        CDuelWindow::ResetHelpShown();
        setup.sideA = 0;
        setup.autoPlay = 0;
        setup.strikeFactor = 3;  // the rules' factor, not a doubling
        setup.choosingTimeMs = 1000;
        // A pointer to the fixture's own table, which is declared before the window and so
        // outlives it.
        setup.cards = &cards;
        setup.leader[0].unitName = "Kuroda";
        setup.leader[0].war = 93;
        setup.leader[1].unitName = "Mizuno";
        setup.leader[1].war = 88;
    }
    // The window goes first, while the root view is still the display's top view. The display then
    // lets go of root before that member is destroyed.
    ~DuelWindowTest() override {
        window.reset();
        display_.SetTopView(nullptr);
    }
    // The window is constructed from setup here, so a change to setup after this call comes too
    // late for the tests' purposes.
    void Open() {
        window = std::make_unique<CDuelWindow>(setup);
        ASSERT_TRUE(window->Build());
        window->RunOpening();
    }
    // Side A: 7 and 4 of kind 0, 8 of kind 1, 5 of kind 2; side B: 6 of kind 1, 9 of kind 2, 3 of kind 0.
    void Deal(std::array<std::array<int32_t, 2>, 2> special = {}) {
        // Side B's cards are placed so that slot and kind agree: slot 0 holds kind 0, slot 1 kind
        // 1, slot 2 kind 2. A mark checked at slot n is therefore the mark against kind n. Slot 4
        // stays empty on side A, slots 3 and 4 on side B.
        hands = {Hand({{0, 7}, {0, 4}, {1, 8}, {2, 5}}), Hand({{0, 3}, {1, 6}, {2, 9}})};
        // The counts 4 and 3 match the cards dealt above. special is indexed by side and then by
        // move, with 1 for a move the side holds.
        window->StartRound(hands, {4, 3}, special, {});
        Step();
    }
    // Clicks the middle of the view through the input queue, as a player would, so a disabled
    // button gets the click too and has to ignore it. The extra step lets the window act before
    // the test reads its state.
    void Click(CView& v) {
        const VxRect r = v.GetAbsoluteRect();
        ClickNow(r.x + r.w / 2, r.y + r.h / 2);
        Step();
    }
    std::string Caption(int32_t slot) { return window->CardButton(0, slot).Caption(); }

    wkit::RootView root;
    WidgetImageFolder images;
    DuelCardTable cards = Cards();
    DuelWindowSetup setup;
    std::array<DuelHand, 2> hands{};
    std::unique_ptr<CDuelWindow> window;
};

TEST_F(DuelWindowTest, ACardOfAnotherKindClearsTheEarlierChoice) {
    Open();
    Deal();
    Click(window->CardButton(0, 0));
    Click(window->CardButton(0, 1));
    SingleCombatPlay play;
    // ReadChoice returns true only for a confirmed play, yet it fills in the play composed so far.
    // That is why the tests can inspect kind and cards after a false result.
    EXPECT_FALSE(window->ReadChoice(play));
    EXPECT_EQ(play.kind, 0);
    EXPECT_EQ(CountPlayCards(play), 2);
    EXPECT_EQ(SumPlayStrength(play), 11);
    // Slot 2 holds the 8 of kind 1. A play has a single kind, so the 7 and the 4 must drop out and
    // the sum goes from 11 to 8.
    Click(window->CardButton(0, 2));
    window->ReadChoice(play);
    EXPECT_EQ(play.kind, 1);
    EXPECT_EQ(CountPlayCards(play), 1);
    EXPECT_EQ(SumPlayStrength(play), 8);
    EXPECT_FALSE(window->CardButton(0, 0).IsOn());
    EXPECT_FALSE(window->CardButton(0, 1).IsOn());
    EXPECT_TRUE(window->CardButton(0, 2).IsOn());
    // Releasing the only card empties the play again.
    Click(window->CardButton(0, 2));
    window->ReadChoice(play);
    EXPECT_EQ(CountPlayCards(play), 0);
    EXPECT_FALSE(window->ConfirmButton().IsEnabled());
}

TEST_F(DuelWindowTest, ConfirmIsEnabledOnlyWithCardsAndConfirmsThePlay) {
    Open();
    Deal();
    EXPECT_FALSE(window->ConfirmButton().IsEnabled()) << "an empty play";
    // A click on the disabled button must leave the choice open, not confirm an empty play.
    Click(window->ConfirmButton());
    SingleCombatPlay play;
    EXPECT_FALSE(window->ReadChoice(play));
    Click(window->CardButton(0, 3));
    EXPECT_TRUE(window->ConfirmButton().IsEnabled());
    Click(window->ConfirmButton());
    ASSERT_TRUE(window->ReadChoice(play));
    EXPECT_EQ(play.kind, 2);
    EXPECT_EQ(SumPlayStrength(play), 5);
    // Confirming closes the choice: the cards take no more clicks.
    EXPECT_FALSE(window->CardButton(0, 0).IsEnabled());
    // Ending the choice discards the confirmed play, so the next read finds neither a confirmation
    // nor a kind.
    window->EndChoice();
    EXPECT_FALSE(window->ReadChoice(play));
    EXPECT_EQ(play.kind, kNoCard);
    // The count stands at 1 once the first choice has ended. ClickDriver relies on this when it
    // compares the count with the index of its next play.
    EXPECT_EQ(window->UiRound(), 1);
}

TEST_F(DuelWindowTest, UnderAutomaticPlayNothingCanBeChosen) {
    setup.autoPlay = 1;
    Open();
    // Side A is given both moves, so a disabled move button can only come from automatic play and
    // not from a move it lacks.
    Deal({{{1, 1}, {0, 0}}});
    for (int32_t i = 0; i < 4; ++i) EXPECT_FALSE(window->CardButton(0, i).IsEnabled()) << i;
    EXPECT_FALSE(window->MoveButton(0, 0).IsEnabled());
    Click(window->CardButton(0, 0));
    Click(window->MoveButton(0, 0));
    SingleCombatPlay play;
    EXPECT_FALSE(window->ReadChoice(play));
    EXPECT_EQ(CountPlayCards(play), 0);
    EXPECT_EQ(play.special, kNoCard);
    EXPECT_FALSE(window->ConfirmButton().IsEnabled());
}

TEST_F(DuelWindowTest, MovesChangeTheCaptionsByTheRulesFactor) {
    Open();
    // Side A holds both moves, side B only move 0, which is what the checks on side B's buttons at
    // the end need.
    Deal({{{1, 1}, {1, 0}}});
    EXPECT_EQ(Caption(0), "7");
    ASSERT_TRUE(window->MoveButton(0, 0).IsEnabled());
    Click(window->MoveButton(0, 0));
    // 7 x 3 = 21 and, for slot 2, 8 x 3 = 24. A fixed doubling would show 14 and 16.
    EXPECT_EQ(Caption(0), "21") << "strike shows the rules' factor 3";
    EXPECT_EQ(Caption(2), "24");
    SingleCombatPlay play;
    window->ReadChoice(play);
    EXPECT_EQ(play.special, kSpecialStrike);
    Click(window->MoveButton(0, 1));
    // play is a copy filled by the last ReadChoice, so it still holds the strike until it is read
    // again.
    EXPECT_EQ(play.special, kSpecialStrike) << "the copy read before";
    window->ReadChoice(play);
    EXPECT_EQ(play.special, kSpecialCounter);
    EXPECT_FALSE(window->MoveButton(0, 0).IsOn()) << "the other move is released";
    // Counter multiplies the shown power by 0, and a power of 0 is shown as the text instead of a
    // digit.
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Caption(i), kNoPowerText) << i;
    Click(window->MoveButton(0, 1));
    window->ReadChoice(play);
    EXPECT_EQ(play.special, kNoCard) << "the same move twice removes it";
    EXPECT_EQ(Caption(0), "7");
    // Side B's moves only show.
    EXPECT_TRUE(window->MoveButton(1, 0).IsShown());
    EXPECT_FALSE(window->MoveButton(1, 1).IsShown());
    EXPECT_FALSE(window->MoveButton(1, 0).IsEnabled());
}

TEST_F(DuelWindowTest, AMoveGainedAtARoundStartSoundsOnceForThePlayer) {
    Open();
    // Drops whatever the opening played, so the counts below start from the deals alone.
    ClearSounds();
    Deal({{{0, 0}, {1, 0}}});
    EXPECT_EQ(std::count(Sounds().begin(), Sounds().end(), kDuelMoveGainedSound), 0) << "side B's moves are silent";
    const std::vector<int> none = Sounds();
    // Side A goes from no move to two. The recorded sounds add up over the deals, so a count of 1
    // here and again after the next deal means that the third deal added none.
    Deal({{{1, 1}, {1, 0}}});
    std::vector<int> s = Sounds();
    EXPECT_EQ(std::count(s.begin(), s.end(), kDuelMoveGainedSound), 1) << "two moves gained, one sound";
    Deal({{{1, 1}, {1, 0}}});
    s = Sounds();
    EXPECT_EQ(std::count(s.begin(), s.end(), kDuelMoveGainedSound), 1) << "kept moves are no news";
    (void)none;
}

TEST_F(DuelWindowTest, HoveringACardOrAMoveShowsItsMarksAndLeavingReturnsToThePlay) {
    Open();
    Deal({{{1, 1}, {0, 0}}});
    Click(window->CardButton(0, 0));  // kind 0, one card: the plain marks
    EXPECT_EQ(window->ShownMark(1), kMarkLose);
    const VxRect c = window->CardButton(0, 2).GetAbsoluteRect();  // kind 1 beats side B's kind 2
    // Hovering previews the marks as if this card were the play. Slot 0 is the one that tells the
    // preview apart: it changes from the plain mark to kMarkWinBack, while slot 1 shows kMarkLose
    // in both cases.
    MoveIn(0, c.x + 5, c.y + 5);
    Step(2);
    EXPECT_EQ(window->ShownMark(0), kMarkWinBack) << "kind 1 against side B's kind 0";
    EXPECT_EQ(window->ShownMark(1), kMarkLose);
    const VxRect m = window->MoveButton(0, 1).GetAbsoluteRect();
    // Hovering the counter keeps the chosen card and previews the move with it. Slot 2 changes
    // from kMarkWinBack to kMarkLose, which the check after leaving sees undone.
    MoveIn(0, m.x + 5, m.y + 5);
    Step(2);
    EXPECT_EQ(window->ShownMark(2), kMarkLose) << "counter: side B's kind 2 beats the play's kind 0";
    MoveIn(0, 500, 300);
    Step(2);
    EXPECT_EQ(window->ShownMark(1), kMarkLose);
    EXPECT_EQ(window->ShownMark(2), kMarkWinBack) << "back to the play's own marks";
}

TEST_F(DuelWindowTest, EscapeAndARightClickNeverLeaveTheDuel) {
    Open();
    Deal();
    Click(window->CardButton(0, 0));
    KeyNow(platform::vk::Escape);
    const VxRect r = window->ConfirmButton().GetAbsoluteRect();
    // The right click is aimed at the confirm button, which is enabled because a card is chosen. A
    // left click there would confirm the play.
    ClickNow(r.x + r.w / 2, r.y + r.h / 2, platform::MouseButton::Right);
    Step(2);
    SingleCombatPlay play;
    EXPECT_FALSE(window->ReadChoice(play)) << "nothing confirmed";
    EXPECT_EQ(CountPlayCards(play), 1) << "the play stands";
    EXPECT_FALSE(window->Quitting());
    EXPECT_NE(window->Parent(), nullptr) << "the window stays";
}

// Checks the window's free functions without a window, which is why it needs no fixture.
TEST(DuelWindowRules, TheMarkImageTable) {
    struct Row {
        int32_t own, back;
        bool counter, plain;
        int32_t image;
    };
    // In these rows the signs decide, not the sizes. With counter, a positive own gives
    // kMarkWinBack and anything else kMarkLose. Without it, a positive back gives kMarkWinBack; if
    // neither value is positive it is a tie; a positive own alone gives kMarkWin, or kMarkLose
    // when plain is set.
    const Row rows[] = {
        {0, 3, true, false, kMarkLose},     {-3, 2, true, true, kMarkLose},    {3, -3, true, false, kMarkWinBack},
        {0, 3, false, false, kMarkWinBack}, {-2, 3, false, true, kMarkWinBack}, {0, 0, false, false, kMarkTie},
        {-3, -1, false, true, kMarkTie},    {3, -3, false, false, kMarkWin},    {3, -3, false, true, kMarkLose},
    };
    for (const Row& r : rows)
        EXPECT_EQ(GetAffinityMarkImage(r.own, r.back, r.counter, r.plain), r.image)
            << r.own << " " << r.back << " " << r.counter << " " << r.plain;
    // Strike takes the factor passed in, counter gives 0 and no move gives 1, so an unmodified
    // card shows its own strength.
    EXPECT_EQ(GetShownMoveMultiplier(kSpecialStrike, 3), 3);
    EXPECT_EQ(GetShownMoveMultiplier(kSpecialCounter, 3), 0);
    EXPECT_EQ(GetShownMoveMultiplier(kNoCard, 3), 1);
    EXPECT_EQ(ShownPowerText(12), "12");
    EXPECT_EQ(ShownPowerText(0), kNoPowerText);
}

TEST_F(DuelWindowTest, TheMarksOverTheOpponentsCardsFollowThePlay) {
    Open();
    Deal();
    // -1 stands for no mark. It is expected for every slot before a choice and after EndChoice,
    // and for an empty slot even during one.
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(window->ShownMark(i), -1) << "nothing chosen yet";
    Click(window->CardButton(0, 0));  // kind 0: beats 1, ties 0, loses to 2
    // One card, no move: every card it does not lose to shows the plain mark; the
    // card that beats it shows the mark of the value against it.
    EXPECT_EQ(window->ShownMark(0), kMarkLose);
    EXPECT_EQ(window->ShownMark(1), kMarkLose);
    EXPECT_EQ(window->ShownMark(2), kMarkWinBack);
    EXPECT_EQ(window->ShownMark(3), -1) << "an empty opponent slot";
    // A second card ends the plain case, so the slots that showed kMarkLose now show kMarkWin.
    // Slot 2 beats the kind however many cards are played and keeps its mark.
    Click(window->CardButton(0, 1));  // two cards of the kind
    EXPECT_EQ(window->ShownMark(0), kMarkWin);
    EXPECT_EQ(window->ShownMark(1), kMarkWin);
    EXPECT_EQ(window->ShownMark(2), kMarkWinBack);
    // Counter: a card that does not beat the kind shows the lose mark.
    Deal({{{0, 1}, {0, 0}}});
    Click(window->CardButton(0, 0));
    Click(window->MoveButton(0, 1));
    EXPECT_EQ(window->ShownMark(0), kMarkWinBack);
    EXPECT_EQ(window->ShownMark(2), kMarkLose);
    window->EndChoice();
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(window->ShownMark(i), -1);
}

TEST_F(DuelWindowTest, TheCountdownForcesTheFirstCardOnline) {
    setup.online = 1;
    Open();
    Deal();
    // 400 of the 1000 ms have gone, which leaves 600 on the display and forces nothing yet.
    window->UpdateCountdown(400);
    SingleCombatPlay play;
    EXPECT_FALSE(window->ReadChoice(play));
    EXPECT_EQ(window->Countdown().Value(), 600);
    // At the limit with nothing chosen, the window confirms the card in slot 0 by itself. The
    // cards are then disabled just as after a click on the confirm button.
    window->UpdateCountdown(1000);
    ASSERT_TRUE(window->ReadChoice(play));
    EXPECT_EQ(play.kind, 0);
    EXPECT_EQ(SumPlayStrength(play), 7) << "the first card of the hand";
    EXPECT_EQ(window->Countdown().Value(), 0);
    EXPECT_FALSE(window->CardButton(0, 1).IsEnabled());
}

TEST_F(DuelWindowTest, OfflineTheCountdownNeverForces) {
    Open();
    Deal();
    // Five times the choosing time passes, and the empty play still stays unconfirmed because
    // setup.online was not set.
    window->UpdateCountdown(5000);
    SingleCombatPlay play;
    EXPECT_FALSE(window->ReadChoice(play));
}

TEST_F(DuelWindowTest, TheHelpShowsOnceWithTipsOn) {
    setup.tipsOn = 1;
    Open();
    hands = {Hand({{0, 7}}), Hand({{1, 6}})};
    // The help stands centred on the display; its notice's close button ends the wait,
    // Escape does not.
    const VxPoint help{(kW - kDuelHelpW) / 2, (kH - kDuelHelpH) / 2};
    // (The notice window is kept on the display: 88 high.)
    const VxPoint close{help.x + kDuelHelpNoticeX + 142 + 38, std::min(help.y + kDuelHelpNoticeY, kH - 88) + 7 + 28};
    // Both inputs are queued ahead because StartRound does not return until the help is closed.
    // Escape comes 600 ms before the click, so a wait of at least 800 / 16 = 50 frames shows that
    // Escape did not end it.
    KeyIn(200, platform::vk::Escape);
    ClickIn(800, close.x, close.y, 48);
    CVexorScreenEffect& dim = GetDisplayManager()->CurrentScreen()->Effect(kDuelHelpDimEffect);
    const uint64_t before = GetFrameCount();
    window->StartRound(hands, {1, 1}, {}, {});
    EXPECT_EQ(CDuelWindow::HelpsShown(), 1);
    EXPECT_GE(GetFrameCount() - before, 800u / 16u) << "it waited for the notice's button";
    EXPECT_FALSE(window->Quitting());
    EXPECT_EQ(window->HelpNotice(), nullptr) << "the notice is gone";
    // The darkening is being lifted over 500 ms.
    EXPECT_EQ(dim.NestCount(), 0);
    // The nesting is already back to 0 while the level still fades, so the two are checked apart.
    // The 40 frames that follow are 640 ms, more than the 500 ms of the fade.
    EXPECT_GT(dim.Level(), 0);
    Step(40);
    EXPECT_EQ(dim.Level(), 0);
    // A new window is opened without resetting the help count, as for a second duel in the same
    // program run.
    window.reset();
    Open();
    const uint64_t second = GetFrameCount();
    window->StartRound(hands, {1, 1}, {}, {});
    // An unchanged frame count means that StartRound returned without waiting for a single frame.
    EXPECT_EQ(GetFrameCount(), second) << "the second duel shows no help";
    EXPECT_EQ(CDuelWindow::HelpsShown(), 1);
}

TEST_F(DuelWindowTest, QuittingEndsTheHelpsWaitAndIsReported) {
    setup.tipsOn = 1;
    Open();
    hands = {Hand({{0, 7}}), Hand({{1, 6}})};
    // With no click queued, the frame budget is the only thing that can end the wait inside
    // StartRound.
    SetFrameBudget(5);  // no click comes: the program is asked to quit
    window->StartRound(hands, {1, 1}, {}, {});
    EXPECT_TRUE(window->Quitting());
    EXPECT_EQ(window->Tick(true), 1) << "every later wait ends at once";
}

TEST_F(DuelWindowTest, TheCardsShowTheirKindsPictureAndAWindowIsCentred) {
    Open();
    Deal();
    const VxRect r = window->CardButton(0, 2).GetAbsoluteRect();
    Step(2);
    // The test pictures are told apart by the colour that belongs to their id, so one pixel just
    // inside the corner identifies the picture.
    EXPECT_TRUE(PixelIs(r.x + 2, r.y + 2, wkit::ColourOf(1186))) << "kind 1's normal picture";
    const VxRect w = window->GetAbsoluteRect();
    EXPECT_EQ(w.x, (kW - kDuelWindowW) / 2);
    EXPECT_EQ(w.y, (kH - kDuelWindowH) / 2);
    EXPECT_FALSE(window->CardButton(0, 4).IsShown()) << "an empty slot";
}

TEST_F(DuelWindowTest, ReleaseGivesBackTheWindowAndItsSets) {
    Open();
    Deal();
    // The open window holds one reference to the set. Release has to bring it to 0, or the set
    // would stay loaded after the duel.
    EXPECT_EQ(GetImageSetRefCount(87), 1);
    window->Release();
    EXPECT_EQ(window->Parent(), nullptr);
    EXPECT_EQ(GetImageSetRefCount(87), 0);
    EXPECT_EQ(GetImageSetRefCount(83), 0);
    // The fixture's destructor also destroys this window afterwards, so destruction has to cope
    // with a released window as well.
    window->Release();  // twice is harmless
}

// ---- a duel played by clicks ----

DuelUnitView Unit(int32_t slot, int32_t side, int32_t war, int32_t troops) {
    // The kit's unit with the special move switched on, so that the duel can bring moves into
    // play.
    DuelUnitView u = dkit::Unit(slot, side, war, troops);
    u.specialMove = true;
    return u;
}

// The kit's values with a strike factor of 3, so a doubling would show.
DuelParams Params() {
    DuelParams p = dkit::TestParams();
    p.strikeFactor = 3;
    return p;
}

// Side A's plays given to the rules as they are.
class ScriptChooser final : public IDuelChooser {
public:
    // Hands out the plays in order whatever the state of the duel. Once they run out it returns an
    // empty play.
    SingleCombatPlay ChoosePlay(const CBtlSingleCombatUI&, int32_t) override {
        return next < plays.size() ? plays[next++] : SingleCombatPlay{};
    }
    std::vector<SingleCombatPlay> plays;
    std::size_t next = 0;
};

// Each frame, while the window waits for a choice, clicks the cards and the move
// of the next play and then confirms.
class ClickDriver {
public:
    ClickDriver(DuelWindowTest* t, CDuelWindow* w, std::vector<SingleCombatPlay> plays) : t_(t), w_(w), plays_(std::move(plays)) {}
    // The frame slot takes a plain function and a user pointer, so this static function leads back
    // to the driver.
    static void Frame(void* user, uint32_t) { static_cast<ClickDriver*>(user)->OnFrame(); }
    void OnFrame() {
        // busyUntil_ keeps the driver from queueing more clicks while the last batch is still on
        // its way.
        if (busyUntil_ > t_->NowMs() || next_ >= plays_.size() || !w_->ConfirmButton().IsShown()) return;
        // A play is sent only in the round it belongs to. After sending, next_ is one ahead until
        // the window ends that choice, so a round gets its clicks once.
        if (w_->UiRound() != static_cast<int32_t>(next_)) return;
        SingleCombatPlay now;
        // Only while the window takes input (not while a sequence plays) and the hand is shown.
        if (w_->ReadChoice(now) || !w_->CardButton(0, 0).IsEnabled() || !w_->CardButton(0, 0).HasFlag(kViewShown) ||
            !w_->HasFlag(kViewInput))
            return;
        const SingleCombatPlay& want = plays_[next_];
        uint32_t at = 16;
        // Marks the slots already clicked for this play. With two cards of the same kind and
        // strength, a second click on the same slot would release the card instead of adding its
        // twin.
        std::array<bool, kDuelHandSize> used{};
        for (uint8_t s : want.strength) {
            if (s == kNoCard) continue;
            for (int32_t i = 0; i < kDuelHandSize; ++i) {
                const DuelCard& c = w_->ShownHands()[0][static_cast<std::size_t>(i)];
                if (!used[static_cast<std::size_t>(i)] && c.kind == want.kind && c.strength == s) {
                    used[static_cast<std::size_t>(i)] = true;
                    ClickOn(w_->CardButton(0, i), at);
                    // A click is held for 32 ms, so a spacing of 64 ms has the button up again for
                    // 32 ms before the next press.
                    at += 64;
                    break;
                }
            }
        }
        if (want.special != kNoCard) {
            // The play's special value doubles as the index of the move button.
            ClickOn(w_->MoveButton(0, want.special), at);
            at += 64;
        }
        ClickOn(w_->ConfirmButton(), at);
        // For two cards and a move the clicks fall at 16, 80 and 144 ms and the confirm at 208, so
        // the driver stays idle until 408 ms from now.
        busyUntil_ = t_->NowMs() + at + 200;
        ++next_;
    }
    void ClickOn(CView& v, uint32_t at) {
        const VxRect r = v.GetAbsoluteRect();
        t_->ClickAt(at, r.x + r.w / 2, r.y + r.h / 2);
    }
    std::size_t Sent() const { return next_; }

private:
    DuelWindowTest* t_;
    CDuelWindow* w_;
    std::vector<SingleCombatPlay> plays_;
    std::size_t next_ = 0;
    uint32_t busyUntil_ = 0;
};

// The outcome of one duel in a form that can be compared: both sides' plays by round, the life
// left, the result and the number of plays the rules refused.
struct Fought {
    std::vector<std::array<SingleCombatPlay, 2>> plays;
    std::array<int32_t, 2> life{};
    SingleCombatResult result{};
    int32_t refused = 0;
};

Fought Describe(const CBtlSingleCombatUI& d) {
    Fought f;
    // Only the first resultCount entries belong to rounds that were fought, so the remaining ones
    // are left out of the comparison.
    for (int32_t r = 0; r < d.resultCount; ++r) f.plays.push_back(d.plays[static_cast<std::size_t>(r)]);
    f.life = d.life;
    d.GetDuelResult(f.result);
    f.refused = d.refusedPlays;
    return f;
}

}  // namespace

TEST_F(DuelWindowTest, ADuelPlayedByClicksEqualsTheSamePlaysThroughAScriptedChooser) {
    const DuelParams params = Params();
    const DuelUnitView a = Unit(2, 0, 95, 6000), b = Unit(19, 1, 93, 5000);
    // The computer's plays for side A decide what the player clicks.
    CBtlSingleCombatUI computer(cards, params);
    computer.ResetDuel();
    // The fifth argument is 1 to let the computer play side A. The two later duels pass 0 there
    // and take side A's plays from the script or from the window. Units, parameters and reset are
    // the same in all three, so equal plays must give equal duels.
    ASSERT_EQ(computer.SetupDuel(0, a, b, 0, 1, 1), 1);
    computer.RunDuel();
    const Fought byComputer = Describe(computer);
    std::vector<SingleCombatPlay> sideA;
    for (const auto& p : byComputer.plays) sideA.push_back(p[0]);
    // At least two rounds are needed for the driver to prove that it carries on from one choice to
    // the next.
    ASSERT_GE(sideA.size(), 2u);
    bool anyMove = false;
    for (const auto& p : sideA) anyMove = anyMove || p.special != kNoCard;

    // The same plays through a scripted chooser.
    ScriptChooser script;
    script.plays = sideA;
    CBtlSingleCombatUI scripted(cards, params);
    scripted.ResetDuel();
    ASSERT_EQ(scripted.SetupDuel(0, a, b, 0, 0, 1, &script), 1);
    scripted.RunDuel();
    const Fought byScript = Describe(scripted);

    // And by clicks in the window.
    Open();
    ClickDriver driver(this, window.get(), sideA);
    // RunDuel keeps control until the duel is over, so the clicks have to be queued from inside
    // the frames it runs. The slot must be set before it starts.
    SetFrameSlot(FrameSlot::ViewTimers, &ClickDriver::Frame, &driver);
    CBtlSingleCombatUI clicked(cards, params);
    clicked.ResetDuel();
    ASSERT_EQ(clicked.SetupDuel(0, a, b, 0, 0, 0, nullptr, window.get()), 1);
    clicked.RunDuel();
    clicked.CloseWindow();
    // The driver is a local of this test, so the slot must drop its pointer before the test
    // returns.
    SetFrameSlot(FrameSlot::ViewTimers, nullptr, nullptr);
    const Fought byClicks = Describe(clicked);

    EXPECT_EQ(driver.Sent(), sideA.size());
    EXPECT_FALSE(window->Quitting());
    ASSERT_EQ(byClicks.plays.size(), byScript.plays.size());
    for (std::size_t r = 0; r < byClicks.plays.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(byClicks.plays[r][0], byScript.plays[r][0]);
        EXPECT_EQ(byClicks.plays[r][1], byScript.plays[r][1]);
    }
    EXPECT_EQ(byClicks.life, byScript.life);
    EXPECT_EQ(byClicks.result, byScript.result);
    EXPECT_EQ(byClicks.refused, 0);
    EXPECT_EQ(byScript.refused, 0);
    // The scripted duel ends with the same life as the one the computer played, which shows that
    // side A's recorded plays are enough to repeat it.
    EXPECT_EQ(byScript.life, byComputer.life);
    // Without a move among the plays, the driver's clicks on the move buttons would go untested.
    EXPECT_TRUE(anyMove) << "the fixture's duel uses a special move";
}

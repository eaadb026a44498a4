// The duel window: a modal 1024 x 576 window over the battle in which both
// hands stand as card buttons (side A, the player's, always on the left), the
// player composes his play from cards of one kind and an optional special
// move, sees over each opponent card whether his choice beats it, and
// confirms. It keeps copies of what it shows and changes nothing of the duel
// but its own play and confirmed flag; the duel rules read them.
//
// The layout, ids and pictures are tables below; the window walks them when it
// builds. A picture no loaded set holds is logged and drawn as a plain stand-in.
#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>

#include "battle/duel/DuelScreens.h"
#include "battle/screen/duel/DuelMovie.h"
#include "battle/screen/duel/DuelShowTables.h"
#include "graphics/sprite/TiledGauge.h"
#include "graphics/view/Window.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CNoticeWindow;
class CVexorScreenEffect;

class CEffectAnime;

namespace battle::screen {

// ---- ids, places and pictures ----------------------------------------------------------------

inline constexpr int32_t kDuelWindowId = 0x7FFFF;
inline constexpr int32_t kDuelWindowPriority = 0x30000;
inline constexpr int32_t kDuelWindowW = 1024, kDuelWindowH = 576;
inline constexpr int32_t kDuelCardIdA = 0x1000, kDuelCardIdB = 0x2000;
inline constexpr int32_t kDuelConfirmId = 0x808080;
inline constexpr int32_t kDuelStrikeId = 0x20111205, kDuelCounterId = 0x20111206;
// The confirm button's looks: normal, hovered, pressed, disabled from here.
inline constexpr int32_t kDuelConfirmSkin = 828;
inline constexpr int32_t kDuelControlPriority = 0x3F0F0;
inline constexpr int32_t kDuelCardPriority = 0x30002;
// Image sets: the window's life (87, 208) and the controls' (83).
inline constexpr std::array<int32_t, 2> kDuelWindowSets{87, 208};
inline constexpr int32_t kDuelControlSet = 83;

// The twenty layout pictures: the image (-1: an own surface or chosen at run
// time), priority and rectangle relative to the window.
struct DuelLayoutRow {
    int32_t image;
    int32_t priority;
    VxRect rect;
};
enum DuelLayoutSprite : int32_t {
    kLayBand = 0, kLayMovie = 1, kLayUpperPanel = 2, kLayRoundNumber = 3, kLayRoundLabel = 4,
    kLayLowerA = 5, kLayLowerB = 6, kLayCentreMark = 7, kLayLifeMarker = 8, kLayFaceA = 9, kLayFaceB = 10,
    kLayPlayA = 11, kLayPlayB = 12, kLayMoveA = 13, kLayMoveB = 14, kLayPlateA = 15, kLayPlateB = 16,
    kLayPlateFrameA = 17, kLayPlateFrameB = 18, kLayMovieFrame = 19, kDuelLayoutCount = 20,
};
inline constexpr std::array<DuelLayoutRow, kDuelLayoutCount> kDuelLayout{{
    {1177, 0x30000, {-128, 64, 1280, 448}},
    {-1, 0x30002, {192, 108, 640, 360}},
    {3900, 0x30001, {172, 4, 680, 96}},
    {1213, 0x30002, {470, 35, 28, 24}},
    {1211, 0x30002, {498, 35, 52, 24}},
    {3897, 0x30000, {0, 462, 508, 114}},
    {3898, 0x30000, {592, 462, 432, 114}},
    {3894, 0x30004, {505, 78, 12, 16}},
    {1212, 0x30006, {463, 32, 98, 94}},
    {-1, 0x30003, {8, 144, 180, 256}},
    {-1, 0x30003, {836, 144, 180, 256}},
    {-1, 0x30002, {384, 6, 64, 76}},
    {-1, 0x30002, {577, 6, 64, 76}},
    {-1, 0x30002, {332, 20, 65, 58}},
    {-1, 0x30002, {630, 20, 65, 58}},
    {-1, 0x30005, {44, 400, 108, 60}},
    {-1, 0x30005, {872, 400, 108, 60}},
    {-1, 0x30004, {44, 400, 108, 60}},
    {-1, 0x30004, {872, 400, 108, 60}},
    {-1, 0x30001, {172, 100, 680, 376}},
}};
// The lower panel behind side A's cards in an online duel the player plays.
inline constexpr int32_t kDuelLowerAOnline = 3899;
// The still picture of the movie area by the pair index of the leaders' sexes.
inline constexpr int32_t kDuelStillBase = 452;
// Frames of the name plates (images 726-734) and of the movie area (807-815).
inline constexpr int32_t kDuelPlateFrameFirst = 726, kDuelMovieFrameFirst = 807;
inline constexpr int32_t kDuelPlateFrameSet = 69, kDuelMovieFrameSet = 82;

// Cards: kind 0, 1, 2 from these images (normal, hover, pressed, disabled = base .. base + 3;
// base + 4 the play panel's picture).
inline constexpr std::array<int32_t, 3> kDuelCardImage{1181, 1186, 1191};
inline constexpr int32_t kDuelBlankCard = 1206;
// Special moves: strike and counter buttons from these images.
inline constexpr std::array<int32_t, 2> kDuelMoveImage{3911, 3917};
inline constexpr VxRect kDuelCardRectA{113, 484, 60, 76};
inline constexpr int32_t kDuelCardBX = 611, kDuelCardStep = 60;
inline constexpr VxRect kDuelConfirmRect{421, 498, 76, 64};
// Move buttons per role (0 side A, 1 side B) and move (strike, counter).
inline constexpr std::array<std::array<VxPoint, 2>, 2> kDuelMovePlace{{{{{5, 465}, {49, 491}}}, {{{956, 465}, {913, 491}}}}};
inline constexpr int32_t kDuelMoveW = 64, kDuelMoveH = 58;
// Affinity marks over the opponent's cards.
inline constexpr int32_t kDuelMarkX = 621, kDuelMarkY = 486, kDuelMarkSize = 40, kDuelMarkPriority = 0x30003;
enum DuelMark : int32_t { kMarkLose = 1207, kMarkTie = 1208, kMarkWinBack = 1209, kMarkWin = 1210 };
// Gauges: life bar and its background at 192, 77 (640 x 10), the choosing countdown.
inline constexpr int32_t kDuelLifeMaxShown = 200;
inline constexpr int32_t kDuelLifeImage = 1174, kDuelLifeBackImage = 1175, kDuelCountdownImage = 1176;
inline constexpr VxRect kDuelLifeRect{192, 77, 640, 10};
inline constexpr VxRect kDuelCountdownRect{123, 560, 280, 8};
// Kind lamps: three places per role at y 36, 24 x 24.
inline constexpr std::array<std::array<int32_t, 3>, 2> kDuelLampX{{{220, 258, 296}, {704, 742, 780}}};
inline constexpr int32_t kDuelLampY = 36, kDuelLampSize = 24;
inline constexpr std::array<int32_t, 3> kDuelLampBaseImage{3902, 3904, 3906};
inline constexpr std::array<int32_t, 3> kDuelLampLitImage{3901, 3903, 3905};
// The life bar's scale: two long ticks (life 50 and 150) and sixteen short ones.
inline constexpr int32_t kDuelLongTick = 3896, kDuelShortTick = 3895;
inline constexpr std::array<int32_t, 2> kDuelLongTickX{352, 672};
inline constexpr std::array<int32_t, 16> kDuelShortTickX{224, 256, 288, 320, 384, 416, 448, 480,
                                                          544, 576, 608, 640, 704, 736, 768, 800};
inline constexpr int32_t kDuelTickY = 77, kDuelTickPriority = 0x30004;
// Side B's move places under its move buttons.
inline constexpr std::array<int32_t, 2> kDuelMovePlaceImage{3916, 3922};
// The sound of a special move the player gained at a round start.
inline constexpr int32_t kDuelMoveGainedSound = 144;
// The duel help picture and its size.
inline constexpr int32_t kDuelHelpImage = 672;
inline constexpr int32_t kDuelHelpW = 780, kDuelHelpH = 572;
// The help's notice window within the picture, its priority, and the darkening under it:
// screen effect 0 to the dialogs' level over 300 ms, lifted over 500 ms.
inline constexpr int32_t kDuelHelpNoticeX = 220, kDuelHelpNoticeY = 502;
inline constexpr int32_t kDuelHelpPriority = kDuelControlPriority + 1;
inline constexpr int32_t kDuelHelpDimEffect = 0;
inline constexpr uint32_t kDuelHelpDarkenMs = 300, kDuelHelpLiftMs = 500;

// ---- the rules of what the window shows --------------------------------------------------------

// The factor a chosen move shows the power with: the rules' strike factor, 0
// for counter, 1 without a move.
int32_t GetShownMoveMultiplier(uint8_t special, int32_t strikeFactor);
// "%d" of a shown power, or "弾返" when it is 0 or less.
std::string ShownPowerText(int32_t power);
// The mark over an opponent card. own: the compared kind's affinity against
// that card; back: the card's against the compared kind. counterChosen: the
// play's move is counter; moveChosen: the play has a move; plainChoice: no
// move, the pointer is not on an unpressed card of the play's kind and either
// the compared kind is not the play's or the play holds fewer than two cards.
int32_t GetAffinityMarkImage(int32_t own, int32_t back, bool counterChosen, bool plainChoice);

// A card button: the kind's pictures in its states and a caption.
class CDuelCardButton final : public CVexorStrButton {
public:
    // normal, hover, pressed, pressed, disabled, disabled; a missing picture is logged
    // and its state drawn as the plain skin.
    void SetCardImages(int32_t base);
    // Every state the one picture.
    void SetAllStates(int32_t image);
};

class CDuelWindow final : public CWindow, public IDuelWindow {
public:
    explicit CDuelWindow(const DuelWindowSetup& setup);
    ~CDuelWindow() override;
    CDuelWindow(const CDuelWindow&) = delete;
    CDuelWindow& operator=(const CDuelWindow&) = delete;

    // Builds the window over the display (centred), its controls, pictures and
    // gauges, and opens it modally. False when a surface or gauge could not be made.
    bool Build();

    // IDuelWindow
    bool Built() const override { return built_; }
    bool Quitting() const override { return quitting_; }
    void StartRound(const std::array<DuelHand, 2>& hands, const std::array<int32_t, 2>& handCount,
                    const std::array<std::array<int32_t, 2>, 2>& special,
                    const std::array<std::array<int32_t, 3>, 2>& kindUsed) override;
    bool ReadChoice(SingleCombatPlay& out) override;
    void UpdateCountdown(uint32_t elapsedMs) override;
    void EndChoice() override;
    bool WasClicked() override;
    void Release() override;
    int32_t RunOpening() override;
    void PresentExchange(const SingleCombatPlay& a, const SingleCombatPlay& b, int32_t lifeA, int32_t changeA,
                         int32_t changeB) override;
    void RunClosing(const std::array<int32_t, 2>& lives) override;
    int32_t Tick(bool runFrame) override;

    void OnEvent(const ViewNotification& n) override;

    // ---- the window's parts (the presentation and the tests read them) ----
    // role 0 side A (left), 1 side B.
    CDuelCardButton& CardButton(int32_t role, int32_t slot) { return cards_[Idx(role)][Idx(slot)]; }
    CVexorButton& MoveButton(int32_t role, int32_t move) { return moves_[Idx(role)][Idx(move)]; }
    CDuelCardButton& ConfirmButton() { return confirm_; }
    CImageSprite& LayoutSprite(int32_t i) { return layout_[Idx(i)]; }
    CImageSprite& MarkSprite(int32_t slot) { return marks_[Idx(slot)]; }
    CImageSprite& LitLamp(int32_t role, int32_t kind) { return litLamps_[Idx(role)][Idx(kind)]; }
    CImageSprite& BaseLamp(int32_t role, int32_t kind) { return baseLamps_[Idx(role)][Idx(kind)]; }
    TiledGauge& LifeBar() { return gauges_[0]; }
    TiledGauge& LifeBack() { return gauges_[1]; }
    TiledGauge& Countdown() { return gauges_[2]; }
    const SingleCombatPlay& CurrentPlay() const { return play_; }
    bool Confirmed() const { return confirmed_ != 0; }
    int32_t UiRound() const { return uiRound_; }
    int32_t AutoPlay() const { return setup_.autoPlay; }
    const DuelWindowSetup& Setup() const { return setup_; }
    // The hands as last shown, by role.
    const std::array<DuelHand, 2>& ShownHands() const { return handCopy_; }
    const std::array<std::array<int32_t, 3>, 2>& KindUsed() const { return kindUsed_; }
    // The mark image over opponent slot i (-1 none shown).
    int32_t ShownMark(int32_t slot) const { return markImage_[Idx(slot)]; }

    // Shows both hands (by role); choosing enables side A's cards unless the computer plays.
    void ShowHands(const std::array<DuelHand, 2>& hands, bool choosing);
    // Side A's move buttons from the moves available (by role), side B's shown when available.
    void ShowMoveButtons(const std::array<std::array<int32_t, 2>, 2>& special);
    void ShowRoundNumber();
    // The duel help the first time a duel is played with battle tips on and offline.
    void ShowDuelHelpOnce();
    // The help's notice window while the help waits (null otherwise).
    const CNoticeWindow* HelpNotice() const { return helpNotice_.get(); }
    // The marks over the opponent's cards for a kind and move (kind 255: none shown).
    void ShowAffinityMarks(uint8_t kind, uint8_t move, int32_t hoverCard);
    // The play panel and move panel of a role.
    void DrawPlayPanel(const SingleCombatPlay& play, int32_t role);
    void DrawNamePlate(int32_t role);
    void DisableChoice();
    // Duel helps shown since the program started (once per program).
    static int32_t HelpsShown();
    static void ResetHelpShown();  // tests

    // ---- duel presentation ----
    // The timed sequences' steps (DuelWindowShow.cpp). With the single-combat
    // movie playing in the movie area each step plays its scene and waits for
    // its end (never longer than kDuelMovieWaitMs: an overrunning movie is
    // dropped for the stills); without one the middle of the window shows still
    // pictures and every wait is a fixed time.
    void SetMoveButtonImages();
    void PlayIntro();
    void SlideInPortraits();
    void FadeInControls();
    // At each round start (stopOnly false), and at release (true): the lamps of
    // the kinds played light, a role with all three completes and pulses until
    // the next round start, when its lamps go for the rest of the duel.
    void UpdateKindLamps(bool stopOnly);
    void AnimatePlayedCards();
    void DrawPlaySummaries();
    void RevealPlays(const SingleCombatPlay& a, const SingleCombatPlay& b);
    // winnerRole: 0 side A, 1 side B, -1 a draw (nothing shown).
    void ShowRoundWinner(int32_t winnerRole);
    void AnimateLifeBar(int32_t newLifeA);
    void SepiaLoserPortrait(const std::array<int32_t, 2>& livesByRole);
    // The movie's knockdown scene of a side whose life fell below 0 (nothing without a movie).
    void PlayKnockdownSegment(const std::array<int32_t, 2>& livesByRole);
    void ShowResult(const std::array<int32_t, 2>& livesByRole);
    void UpdateBlinking(uint32_t nowMs);
    const KindLampState& LampState() const { return lamps_; }
    bool BonusRunning(int32_t role) const { return bonusShowing_[Idx(role & 1)]; }
    // The leaders' pair index (-1: none) and the picture the movie area shows (-1: none).
    int32_t PairIndex() const { return pairIndex_; }
    int32_t ShownStill() const { return shownStill_; }
    // Whether the movie plays in the movie area (opened by the opening, dropped when it overran).
    bool MoviePlaying() const { return movie_ != nullptr; }
    // ---- end of duel presentation ----

private:
    static std::size_t Idx(int32_t i) { return static_cast<std::size_t>(i); }
    bool CreateControls();
    bool CreateSprites();
    bool CreateGauges();
    // A layout picture, or a plain stand-in of the rectangle when no set holds it.
    void PlacePicture(CImageSprite& s, int32_t image, int32_t priority, const VxRect& local);
    void DrawPlayText(CImageSprite& s, const char* text);
    void RefreshCardCaptions();
    void OnCardClick(int32_t slot);
    void OnMoveClick(int32_t move);
    VxPoint Origin() const;
    int32_t StepAndWatch();

    DuelWindowSetup setup_;
    DuelCardTable cardTable_{};
    int32_t sideA_ = 2, sideB_ = 2;
    std::array<std::array<CDuelCardButton, kDuelHandSize>, 2> cards_;
    CDuelCardButton confirm_;
    std::array<std::array<CVexorButton, 2>, 2> moves_;
    std::array<CImageSprite, kDuelLayoutCount> layout_;
    std::array<CImageSprite, kDuelHandSize> marks_;
    std::array<int32_t, kDuelHandSize> markImage_{-1, -1, -1, -1, -1};
    std::array<std::array<CImageSprite, 3>, 2> litLamps_, baseLamps_;
    std::array<CImageSprite, 2> longTicks_;
    std::array<CImageSprite, 16> shortTicks_;
    std::array<CImageSprite, 2> movePlaces_;
    CImageSprite help_;
    std::unique_ptr<CNoticeWindow> helpNotice_;
    static CVexorScreenEffect* HelpDimEffect();
    std::array<TiledGauge, 3> gauges_;
    std::array<DuelHand, 2> handCopy_{};
    std::array<std::array<int32_t, 2>, 2> lastSpecial_{};
    std::array<std::array<int32_t, 3>, 2> kindUsed_{};
    SingleCombatPlay play_{};
    int32_t confirmed_ = 0;
    int32_t uiRound_ = 0;
    int32_t hoverCard_ = -1;
    bool mouseWasDown_ = false;
    bool built_ = false;
    bool open_ = false;
    bool released_ = false;
    bool quitting_ = false;
    std::array<bool, 2> setsHeld_{};
    bool controlSetHeld_ = false;
    // ---- duel presentation ----
    // Runs waiting steps for ms milliseconds, calling step(t) before each; 1 on quitting.
    int32_t RunFor(uint32_t ms, const std::function<void(uint32_t)>& step);
    // The movie for the leaders' pair, opened at the opening when an opener is installed.
    void OpenMovie();
    // Plays a scene of the movie and waits for its end (nothing without a movie); 1 on quitting.
    int32_t AwaitScene(int32_t scene);
    // Gives the movie up for the still pictures (logged with the reason).
    void DropMovie(const char* why);
    // The movie area's picture resource (drawn into its own surface), -1 hides it.
    void ShowStill(int32_t resource);
    // A picture resource scaled into the sprite's own surface (a plain stand-in when it
    // cannot be read); false for no resource (-1), which leaves the surface clear.
    bool DrawResourcePicture(CImageSprite& sprite, int32_t resource);
    KindLampState lamps_{};
    std::array<CEffectAnime*, 2> bonusEffect_{};
    std::array<bool, 2> bonusShowing_{};  // the bonus lamps pulse until the next round start
    std::array<uint32_t, 2> pulseStart_{};
    std::array<bool, 2> lampsGone_{};
    int32_t lampSoundChannel_ = -1;
    uint32_t lastTickMs_ = 0;
    bool ticked_ = false;
    int32_t pairIndex_ = -1;
    int32_t shownStill_ = -1;
    std::unique_ptr<IDuelMovie> movie_;
    // ---- end of duel presentation ----
};

// The program's duel screens: the window above for a shown duel.
class ProgramDuelScreens final : public IDuelScreens {
public:
    std::unique_ptr<IDuelWindow> OpenDuelWindow(const DuelWindowSetup& setup) override;
    void PlaySimpleSingleCombat(const SimpleSingleCombatRecord& record) override;
};

}  // namespace battle::screen

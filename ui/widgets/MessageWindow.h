// The message window: the 972 x 212 plate in which the game speaks to the player.
//
// It shows a text of any number of pages (each page but the last waits for a click or
// an automatic advance), optionally with the speaker's portrait and name plate, and
// then waits for a click, a key, the automatic delay of the message-speed option or a
// fixed time. It can ask a yes/no question (the yes/no window over it) or offer two
// choice buttons. One global window serves the program (GetMessageWindow); the notice
// window builds a private one for its text.
//
// Portraits and message pictures come from providers the face cache installs; without
// one the window shows the name plate only.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "graphics/view/Window.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CVexorSurface;

// ---- geometry and constants -----------------------------------------------------

inline constexpr VxPoint kMessageWindowSize{972, 212};
inline constexpr VxRect kMessageTextRect{244, 64, 508, 92};
inline constexpr VxRect kNamePlateRect{118, 64, 100, 28};
inline constexpr VxRect kNamePlateFrameRect{110, 58, 116, 40};
inline constexpr VxRect kChoiceRects[2] = {{251, 92, 470, 36}, {251, 130, 470, 36}};
inline constexpr VxRect kAutoReadRect{765, 124, 104, 36};
inline constexpr VxPoint kClickMarkerPos{474, 162};
inline constexpr VxPoint kClickMarkerCell{24, 20};
inline constexpr VxPoint kPortraitSurfaceSize{360, 512};
inline constexpr VxPoint kPortraitWorkSize{468, 665};
inline constexpr VxPoint kRuleIllustrationSize{532, 400};
inline constexpr VxPoint kRuleIllustrationOffset{360, 6};  // from portrait variant 1's origin

inline constexpr int32_t kMessageImageSet = 83;
inline constexpr int32_t kMessageFrameImage = 881;      // 972 x 212
inline constexpr int32_t kNamePlateFrameImage = 886;    // 116 x 40
inline constexpr int32_t kClickMarkerImage = 887;       // four 24 x 20 cells side by side
inline constexpr int32_t kChoiceSkinImage = 888;        // 888-891: normal, hovered, pressed, disabled
inline constexpr int32_t kAutoReadSkinImage = 957;      // 957-960: off, off hovered, on, on hovered

inline constexpr int32_t kMessageWindowId = 0x500;
inline constexpr int32_t kMessageWindowPriority = 0x10001000;
inline constexpr int32_t kMessageDimPriority = 0x10000FFE;
inline constexpr int32_t kMessagePortraitPriority = 0x10000FFF;
inline constexpr int32_t kMessageDimLevel = 128;
inline constexpr uint32_t kMessageDimInMs = 300;
inline constexpr uint32_t kMessageDimOutMs = 500;
inline constexpr uint32_t kClickMarkerTimer = 0x20111201;  // every 200 ms
inline constexpr uint32_t kAutoAdvanceTimer = 0x20120130;  // every 100 ms
inline constexpr uint32_t kAutoReadAdvanceMs = 700;
inline constexpr uint32_t kFastForwardMs = 100;  // a page's time on screen while an event fast-forwards
inline constexpr int32_t kMessageAdvanceSound = 3;
inline constexpr int32_t kPortraitVariants = 6;  // variant 6: the name only
inline constexpr int32_t kSpeakerIdLimit = 1500;
inline constexpr int32_t kRuleMessageCount = 71;
inline constexpr uint32_t kSpriteFadeMs = 500;

// The window's default place: centred across, and at 488 below the centred 720-line
// area (364 below the centred 576-line area when the display has fewer than 720 lines).
VxRect MessageWindowDefaultRect(int32_t displayWidth, int32_t displayHeight);
// Where a portrait of variant 0-5 stands on the display (empty for other variants).
VxRect MessagePortraitRect(int32_t variant, int32_t displayWidth, int32_t displayHeight);
// The automatic advance delay of a message speed (clamped to 0-5): -1 never, then
// 6000, 3000, 1000, 200 and 0 ms.
int32_t MessageAutoDelay(int32_t speed);
// Sine of an 8-bit angle (256 steps a turn) with amplitude 256; null reads as angle 0.
int32_t SineOfByteAngle(const uint8_t* angle);
// The colour multiplier's alpha (0-64) of a sprite fade t ms in (0-500).
int32_t SpriteFadeLevel(uint32_t elapsedMs, bool fadeIn);
// Fades a sprite in or out over 500 ms, running frames. A faded-out sprite leaves its
// screen and is reset. Quitting jumps to the end value; returns false then.
bool FadeSprite(CVexorSprite* sprite, bool fadeIn);
bool FadeOutSprite(CVexorSprite* sprite);
// One page of a message text on a surface with the window's text settings (font size
// 1, no space between characters, 8 pixels between lines): clears the surface, draws
// from `text` and returns where the page stopped: the terminator when the rest fitted,
// `text` itself when the page holds no character (the window then ends the text).
const char* DrawMessagePage(CVexorSurface* surface, const char* text);
// The picture resource of rule illustration 0-70, -1 for any other number.
int32_t RuleIllustrationResource(int32_t number);

// ---- providers ----------------------------------------------------------------

// A portrait of an officer in a variant: the surface and the rectangle to show; false
// when there is none.
using PortraitProviderFn = bool (*)(void* user, int32_t personId, int32_t variant, CVexorSurface** surface,
                                    VxRect* rect);
void SetPortraitProvider(PortraitProviderFn fn, void* user);
// The picture shown beside a message (ShowMessageWithPicture), same form.
using MessagePictureProviderFn = bool (*)(void* user, int32_t picture, CVexorSurface** surface, VxRect* rect);
void SetMessagePictureProvider(MessagePictureProviderFn fn, void* user);
// The speaker's name for the name plate (Shift-JIS into out, terminated).
using SpeakerNameFn = void (*)(int32_t personId, std::span<char> out);
void SetSpeakerNameProvider(SpeakerNameFn fn);

// ---- the window -----------------------------------------------------------------

class CMesWin : public CWindow {
public:
    CMesWin();
    ~CMesWin() override;

    // Loads image set 83 and builds the frame, the sprites, the marker and the buttons.
    // Their pictures are drawn when the window or one of its parts is first shown
    // (PaintPictures): drawing them unpacks the set's sheet, which the title screen does
    // not need. A missing picture is logged and the window works without it. False only
    // when the frame surface cannot be made.
    bool Create(zngl::IMemoryAllocator* allocator = nullptr, int32_t id = kMessageWindowId);
    bool IsCreated() const { return created_; }
    // Stands the window where it belongs on a display of w x h (after the display changed
    // size); nothing before Create.
    void PlaceForDisplay(int32_t w, int32_t h);
    // Frees everything Create made.
    void Destroy();

    // Opens at the priority (its parts above and below it). keepActive: the display's
    // active window stays. Runs one frame unless frame steps are off.
    void Open(int32_t priority, bool keepActive = false);
    void Open() override { Open(kMessageWindowPriority); }
    void Close() override;

    // Says a text without a speaker and waits: for a click (wait), else for duration ms
    // (0: one frame). endDim ends one dimming level started by a speaker set-up.
    // Returns -1 when the program quit during a wait, else 0.
    int Say(const char* text, bool waitClick, uint32_t durationMs, bool endDim);
    // Says a text with a speaker: person id 0-1499 (others: no portrait) in a portrait
    // variant 0-6 and a name (null: the person's name), waiting for a click.
    int SayBy(int32_t personId, int32_t variant, const char* name, const char* text, bool waitClick = true,
              uint32_t durationMs = 0);
    // Sets or clears the speaker shown with the next text. dim: one dimming level.
    void SetSpeaker(int32_t personId, int32_t variant, const char* name, bool dim);
    void ClearSpeaker();
    // A picture beside the text in portrait variant 0's place (-1: none).
    void SetPicture(int32_t picture);
    // Dimming behind the window (second effect of the current sprite screen).
    void BeginDim();
    void EndDim();
    int32_t DimLevels() const { return dimLevels_; }

    // The yes/no question over the window (the window must be open): 1 yes, 0 no.
    int AskYesNo(const char* text) { return AskYesNoBy(-1, text); }
    // The same with a speaker (person id; -1: none).
    int AskYesNoBy(int32_t personId, const char* text);
    // The yes/no question in this window, which may be one of the caller's own (the
    // event's skip question): the text without a speaker, then the yes/no window over
    // it. A closed window is opened at the default priority for the question and closed
    // again. 1 yes, 0 no (a cancel, the program quitting or a window never created).
    int AskYesNoIn(const char* text);
    // The two choices: the captions, then the question; 0 or 1, -1 when the window is
    // not open or the program quits.
    void SetChoiceCaptions(const char* first, const char* second);
    int AskTwoChoices(const char* text);

    // Event-script controls.
    void SetNoFrameStep(bool on) { noFrameStep_ = on; }
    void SetSuspended(bool on) { suspended_ = on; }
    void SetHold(bool on) { hold_ = on; }
    bool NoFrameStep() const { return noFrameStep_; }
    // Shows or hides the frame, text, name plate, marker and (in choice mode) the
    // choice buttons; the auto-read button stays hidden.
    void ShowParts(bool visible);

    // ---- event fields ------------------------------------------------------------
    // Only a playing event sets them; with their defaults the window behaves as
    // everywhere else. Skip option (on): the player may skip events and fast-forward
    // their texts. Event-playing flag: a trigger walk runs. Event skip state: 1 while
    // fast-forward is on (reset before every event); while it is on and the skip
    // option is set, a line waiting for a click moves on by itself after
    // kFastForwardMs. Pointer-over-skip-view: clicks then do not advance a line.
    // Question mark: the skip question stands over the window, which keeps its
    // parts hidden and takes no click, and its timers advance nothing. Skipped mark: the event was skipped; a line
    // waiting for a click ends at once. Restore mark: the question is over and the
    // parts come back. Refresh applies the marks.
    // Mode word 1: the window is shown inside another screen's modal run (the
    // recollection): opening it takes neither the modal view nor the active window,
    // and a text shows its first page only, without waiting.
    void SetSkipOption(bool on) { skipOption_ = on; }
    bool SkipOption() const { return skipOption_; }
    void SetEventPlaying(bool on) { eventPlaying_ = on; }
    bool EventPlaying() const { return eventPlaying_; }
    void SetEventSkipState(int32_t state) { eventSkipState_ = state; }
    int32_t EventSkipState() const { return eventSkipState_; }
    void SetPointerOverSkipView(bool on) { pointerOverSkipView_ = on; }
    bool PointerOverSkipView() const { return pointerOverSkipView_; }
    void SetQuestionMark(bool on) { questionMark_ = on; }
    bool QuestionMark() const { return questionMark_; }
    void SetSkippedMark(bool on) { skippedMark_ = on; }
    bool SkippedMark() const { return skippedMark_; }
    void SetRestoreMark(bool on) { restoreMark_ = on; }
    bool RestoreMark() const { return restoreMark_; }
    void SetModeWord(int32_t mode) { modeWord_ = mode; }
    int32_t ModeWord() const { return modeWord_; }
    // Fast-forward is on for this window's texts.
    bool FastForwarding() const { return eventPlaying_ && skipOption_ && eventSkipState_ != 0; }
    void Refresh() override;

    // ---- view slots ------------------------------------------------------------
    void Release() override;
    void SetRect(const VxRect& rect) override;
    void SetVisible(bool on) override;
    void OnMouseMove(VxPoint p) override;
    void OnGesture(VxPoint p, int32_t dx, int32_t dy, uint32_t flags) override;
    void OnEvent(const ViewNotification& n) override;
    void OnTimer(uint32_t timerId, uint32_t count) override;
    void AttachSprites() override;
    bool DetachSprites() override;

    // ---- state (tests, the gallery) ---------------------------------------------
    bool IsWaitingForClick() const { return waitingClick_; }
    bool InChoiceMode() const { return choiceMode_; }
    bool AutoReadOn() const { return autoReadOn_; }
    int32_t ClickWaits() const { return clickWaits_; }
    int32_t PortraitPerson() const { return portraitPerson_; }
    CVexorSprite& TextSprite() { return text_; }
    CVexorSprite& PortraitSprite() { return portrait_; }
    CVexorSprite& NameSprite() { return name_; }
    CAnimeSprite& ClickMarker() { return marker_; }
    CVexorStrButton& ChoiceButton(int i) { return choices_[static_cast<size_t>(i & 1)]; }
    CVexorButton& AutoReadButton() { return autoRead_; }
    CVexorSurface* TextSurface() const { return textSurface_; }
    CVexorSurface* FrameSurface() const { return frameSurface_; }
    CVexorSurface* NamePlateFrameSurface() const { return nameFrameSurface_; }
    CVexorSurface* MarkerSurface() const { return markerSurface_; }

    // Draws the frame, name plate, marker and button pictures once after Create; every
    // way the window or a part of it is shown calls it first.
    void PaintPictures();
    bool PicturesPainted() const { return picturesPainted_; }

private:
    void PlaceParts();
    void SetPartPriorities(int32_t priority);
    void HideParts();
    // Draws the text page by page; every full page waits. -1 when the program quit.
    int SetText(const char* text);
    int WaitClick();
    void ShowMarker(bool on);
    void DrawName(const char* name);
    void ShowPortraitSurface(CVexorSurface* surface, const VxRect& src, const VxRect& at);
    bool RunFrame();
    CVexorSurface* MakeSurface(VxPoint size);
    void FreeSurface(CVexorSurface*& s);

    zngl::IMemoryAllocator* alloc_ = nullptr;
    CVexorSurface* frameSurface_ = nullptr;
    CVexorSurface* textSurface_ = nullptr;
    CVexorSurface* nameSurface_ = nullptr;
    CVexorSurface* nameFrameSurface_ = nullptr;
    CVexorSurface* portraitSurface_ = nullptr;
    CVexorSurface* markerSurface_ = nullptr;
    CVexorSprite text_;
    CVexorSprite portrait_;
    CVexorSprite nameFrame_;
    CVexorSprite name_;
    CAnimeSprite marker_;
    std::array<CVexorStrButton, 2> choices_;
    CVexorBalloonButton autoRead_;
    VxPoint pressPos_{};
    VxRect portraitAt_{};
    uint32_t shownTime_ = 0;
    uint32_t autoStart_ = 0;
    int32_t autoDelay_ = -1;
    CView* previousActive_ = nullptr;
    bool picturesPainted_ = false;
    int32_t portraitPerson_ = -1;
    int32_t dimLevels_ = 0;
    int32_t clickWaits_ = 0;
    bool created_ = false;
    bool keepActive_ = false;
    bool autoReadEnabled_ = false;
    bool choiceMode_ = false;
    bool noFrameStep_ = false;
    bool suspended_ = false;
    bool hold_ = false;
    bool advanced_ = false;
    bool waitingClick_ = false;
    bool skipNextClick_ = false;
    bool autoReadOn_ = false;
    bool speakerShown_ = false;
    bool skipOption_ = true;
    bool eventPlaying_ = false;
    int32_t eventSkipState_ = 0;
    bool pointerOverSkipView_ = false;
    bool questionMark_ = false;
    bool skippedMark_ = false;
    bool restoreMark_ = false;
    int32_t modeWord_ = 0;
};

// The program's window (null until one is installed) and the priority base that
// nested notices raise.
CMesWin* GetMessageWindow();
void SetMessageWindow(CMesWin* window);
// Puts the global window back at its default rectangle for the present display (a
// window made before the display's size changed would stand where the old size put it).
void SetMessageWindowDefaultRect();
int32_t MessagePriorityBase();

// Shows or hides the global window's parts (event scripts).
void ShowMessageWindowParts(bool visible);

// The notice plate with its own message window: says the text (null: none) without
// waiting, then waits for the close button or Enter. Nested notices stack 10
// priorities apart; the plate's place is remembered relative to the message window.
void ShowNoticeWindow(zngl::IMemoryAllocator* allocator, const char* text);
// Forgets where the last notice was left.
void ResetNoticeWindowPosition();
VxPoint NoticeWindowPosition();

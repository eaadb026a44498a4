// The skip view and the scene's host window.
//
// The skip view sits in the lower right corner while a scene script runs: "早送り" turns
// fast-forward of the texts on and off for the event, "スキップ" asks whether to skip the
// rest of the scene (the event's effect blocks still run). The host window covers the
// screen behind the scene and hands the player's input to the message window while one
// is open and the skip question is not.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "graphics/view/Window.h"
#include "ui/widgets/controls/Buttons.h"

class CMesWin;
class CGameData;
class CYNWindow;

inline constexpr int32_t kSkipViewId = 13716;
inline constexpr int32_t kSkipButtonId = 13717;
inline constexpr int32_t kFastForwardButtonId = 13718;
inline constexpr int32_t kSkipViewPriority = 0x10001001;
inline constexpr int32_t kSkipViewImageSet = 218;
// Skins of four looks each (normal, hovered, pressed, disabled), the caption drawn in.
inline constexpr int32_t kFastForwardSkin = 3750;
inline constexpr int32_t kSkipSkin = 3754;
inline constexpr VxRect kFastForwardRect{0, 0, 64, 36};
inline constexpr VxRect kSkipRect{70, 0, 64, 36};
// The view's place: from the display's right and bottom edges, and its size.
inline constexpr int32_t kSkipViewRightGap = 160;
inline constexpr int32_t kSkipViewBottomGap = 46;
inline constexpr int32_t kSkipViewWidth = 134;
inline constexpr int32_t kSkipViewHeight = 36;

// The skip question: the darkening behind it (the front screen's second effect), the
// question's own message window above it, and the question's texts.
inline constexpr int kSkipQuestionEffect = 2;
inline constexpr uint32_t kSkipQuestionDimMs = 500;
inline constexpr int32_t kSkipQuestionDimPriority = 0x10001fff;
inline constexpr int32_t kSkipQuestionDimLevel = 150;
inline constexpr int32_t kSkipQuestionWindowPriority = 0x10002000;
inline constexpr int32_t kSkipQuestionMessage = 26784;
inline constexpr int32_t kOpeningSkipQuestionMessage = 26785;  // the opening scene of a new game (trigger kind 0)

inline constexpr int32_t kEventHostPriority = 0x50000;

// The global message window's event skip state while the skip option is set and an event
// plays, else 0.
int GetEventSkipState();

class CEvSkipView final : public CView {
public:
    CEvSkipView() = default;
    ~CEvSkipView() override;

    // Places the view under the parent (view id kSkipViewId at kSkipViewPriority), holds
    // image set 218 and builds both buttons. db: where the question's texts come from
    // (null: the program's database).
    void Setup(const VxRect& rect, CView* parent, CGameData* db = nullptr);
    // What closes the global message window for the rest of the scene after a "yes".
    void SetCloseMessageWindow(std::function<void()> close) { closeMessage_ = std::move(close); }

    // Shown with the next text of the scene (set when the view is made; command 54 and
    // showing it clear it).
    bool Reappear() const { return reappear_; }
    void SetReappear(bool on) { reappear_ = on; }
    bool QuestionOpen() const { return questionOpen_; }
    CVexorBalloonButton& SkipButton() { return skip_; }
    CVexorBalloonButton& FastForwardButton() { return fastForward_; }
    // The fast-forward button shows pressed exactly while fast-forward is on.
    bool FastForwardLooksPressed() const;
    // The skip question as a click on the skip button asks it: runs until answered and
    // applies the answer.
    void AskSkip();
    // The question shown without waiting for its answer (the gallery), and its end as a
    // "no". False when it cannot be shown.
    bool ShowQuestion();
    void CloseShownQuestion();
    // A view shown under a pointer that has not moved since: the pointer stands over it.
    void TakePointer();
    // The yes/no window of the shown question (null when none).
    CYNWindow* ShownAnswer() const { return shownAnswer_.get(); }

    void Release() override;
    void SetVisible(bool on) override;
    void OnFrame(uint32_t elapsedMs) override;
    void OnEvent(const ViewNotification& n) override;

private:
    // The question's first and last steps: the bit, the darkening, the global window's
    // marks and the question's own window; then the answer applied and all undone.
    std::string BeginQuestion();
    void EndQuestion(bool yes);
    void ToggleFastForward();
    void SyncLook();
    std::string QuestionText() const;

    CVexorBalloonButton fastForward_;
    CVexorBalloonButton skip_;
    CGameData* db_ = nullptr;
    std::function<void()> closeMessage_;
    std::unique_ptr<CMesWin> question_;
    std::unique_ptr<CYNWindow> shownAnswer_;
    bool marked_ = false;
    bool holdsSet_ = false;
    bool questionOpen_ = false;
    bool reappear_ = false;
    bool lookPressed_ = false;
};

// The full-screen host of a running scene script. It draws nothing. Pointer moves, the
// first gesture input and the notifications 2 (click), 3 (right click) and 7 (key) go on
// to the message window while that window is open and the skip question is not; a click
// on the skip view or its skip button stays with them.
class CEventSoleWindow final : public CWindow {
public:
    // Covers the display at kEventHostPriority, without a parent.
    explicit CEventSoleWindow(const VxRect& rect);
    ~CEventSoleWindow() override;

    // Whether input goes on to the message window now.
    bool PassesInput() const;

    void OnMouseMove(VxPoint p) override;
    void OnGesture(VxPoint p, int32_t dx, int32_t dy, uint32_t flags) override;
    void OnEvent(const ViewNotification& n) override;
};

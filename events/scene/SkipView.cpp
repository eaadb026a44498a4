/*
 * Gives an event scene its skip and fast-forward buttons, asks before skipping, and hands input
 * from a host window on to the message window. The question and its answer act through the script
 * state's flags: kScriptSkipQuestion holds back clicks and forwarded input while the question
 * stands, and kScriptAbort is set by a yes. Each BeginQuestion needs its EndQuestion: AskSkip
 * calls both around the answer, while ShowQuestion leaves the question up until
 * CloseShownQuestion. The fast-forward state belongs to the message window, and the button only
 * mirrors it.
 */
#include "events/scene/SkipView.h"

#include "data/GameData.h"
#include "engine/System.h"
#include "events/flow/EventManager.h"
#include "events/scene/ResultText.h"
#include "events/script/ScriptText.h"
#include "frame/system/Log.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "rules/core/RuleRequest.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/Windows.h"

namespace {

// Captions: the skins carry them drawn in; the balloon repeats them.
const char kFastForwardCaption[] = "\x91\x81\x91\x97\x82\xE8";  // 早送り
const char kSkipCaption[] = "\x83\x58\x83\x4C\x83\x62\x83\x76";  // スキップ
// The question when the message is missing: "この場面を飛ばしますか。"
const char kStandInQuestion[] = "\x82\xB1\x82\xCC\x8F\xEA\x96\xCA\x82\xF0\x94\xF2\x82\xCE\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x42";

ScriptState& SkipScript() { return GetEventInterface().State(); }
bool QuestionBitSet() { return (SkipScript().flags & kScriptSkipQuestion) != 0; }

// Normal, hovered, pressed, pressed and hovered, disabled twice: from a run of four.
std::array<int32_t, kButtonStates> SkipSkinLooks(int32_t first) {
    // Four pictures serve six looks: first = 10 gives 10, 11, 12, 12, 13, 13.
    return {first, first + 1, first + 2, first + 2, first + 3, first + 3};
}

CVexorSpriteScreen* QuestionScreen() {
    CVexorDisplayManager* d = GetDisplayManager();
    return d ? d->CurrentScreen() : nullptr;
}

}  // namespace

int GetEventSkipState() { return GetEventSkipState(GetMessageWindow()); }

// ---- the skip view ------------------------------------------------------------------

CEvSkipView::~CEvSkipView() {
    // A question still shown has to end first: EndQuestion takes back the script flag, the dimming
    // and the message window's mark, which would otherwise outlive this view.
    CloseShownQuestion();
    if (CMesWin* w = GetMessageWindow()) w->SetPointerOverSkipView(false);
    Release();
}

void CEvSkipView::Setup(const VxRect& rect, CView* parent, CGameData* db) {
    db_ = db;
    CView::Setup(&zngl::SystemAllocator(), kSkipViewId, kSkipViewPriority, rect, parent);
    // A repeated Setup must not load the set again, since Release gives it back once.
    if (!holdsSet_) {
        holdsSet_ = LoadImageSet(kSkipViewImageSet) != 0;
        if (!holdsSet_) {
            // Static, so the missing set is logged once per program run and not once per view.
            static bool logged = false;
            if (!logged) {
                logged = true;
                GetErrLog().Writef("event skip view: image set %d is missing; the buttons show no picture\n", kSkipViewImageSet);
            }
        }
    }
    struct ButtonDesc {
        CVexorBalloonButton& button;
        int32_t id;
        VxRect rect;
        int32_t skin;
        const char* caption;
    };
    for (const ButtonDesc& b : {ButtonDesc{fastForward_, kFastForwardButtonId, kFastForwardRect, kFastForwardSkin, kFastForwardCaption},
                                   ButtonDesc{skip_, kSkipButtonId, kSkipRect, kSkipSkin, kSkipCaption}}) {
        b.button.SetAllocator(Allocator());
        InitViewInParent(&b.button, b.id, kSkipViewPriority + 1, this, b.rect);
        b.button.SetImages(SkipSkinLooks(b.skin));
        b.button.SetBalloonText(b.caption);
    }
    // The fast-forward button's pressed look is the event's fast-forward state, which the
    // view sets itself: a latched button shows its checked flag.
    fastForward_.SetFlags(kViewLatched, true);
    SyncLook();
}

void CEvSkipView::Release() {
    for (CVexorBalloonButton* b : {&fastForward_, &skip_}) {
        b->Release();
        // The buttons are members of this view, so they leave the child list before the base class
        // releases itself.
        RemoveChild(b);
    }
    // The flag makes a second Release harmless to the image set, for instance an explicit one
    // followed by the destructor's.
    if (holdsSet_) ReleaseImageSet(kSkipViewImageSet);
    holdsSet_ = false;
    CView::Release();
}

bool CEvSkipView::FastForwardLooksPressed() const { return fastForward_.HasFlag(kViewChecked); }

void CEvSkipView::SyncLook() {
    const bool on = GetEventSkipState() != 0;
    // The button's own flag is compared too, so the look is also put right when something else
    // changed the flag.
    if (on == lookPressed_ && fastForward_.HasFlag(kViewChecked) == on) return;
    lookPressed_ = on;
    fastForward_.SetFlags(kViewChecked, on);
    fastForward_.Refresh();
}

void CEvSkipView::SetVisible(bool on) {
    CView::SetVisible(on);
    // A hidden view hears no more pointer leaves: the message window takes clicks again.
    if (!on)
        if (CMesWin* w = GetMessageWindow()) w->SetPointerOverSkipView(false);
    if (on) {
        reappear_ = false;
        // The view may appear under a resting pointer, so the position is tested here instead of
        // waiting for an enter notification. This has to follow CView::SetVisible, because
        // TakePointer asks IsShown.
        TakePointer();
    }
    SyncLook();
}

void CEvSkipView::TakePointer() {
    const CVexorDisplayManager* d = GetDisplayManager();
    CMesWin* w = GetMessageWindow();
    if (d && w && IsShown() && RectHoldsPixel(GetAbsoluteRect(), d->cursor)) w->SetPointerOverSkipView(true);
}

void CEvSkipView::OnFrame(uint32_t elapsedMs) {
    SyncLook();  // a new event starts with fast-forward off
    CView::OnFrame(elapsedMs);
}

void CEvSkipView::OnEvent(const ViewNotification& n) {
    CMesWin* w = GetMessageWindow();
    if (n.Is(ViewNotify::MouseEnter) || n.Is(ViewNotify::MouseLeave)) {
        // An enter that arrives while the view is not shown is treated like a leave.
        if (w) w->SetPointerOverSkipView(n.Is(ViewNotify::MouseEnter) && IsShown());
        return;
    }
    if (!n.Is(ViewNotify::Click) || QuestionBitSet()) return;
    if (n.id == kSkipButtonId && skip_.IsEnabled()) AskSkip();
    else if (n.id == kFastForwardButtonId && fastForward_.IsEnabled()) ToggleFastForward();
}

void CEvSkipView::ToggleFastForward() {
    CMesWin* w = GetMessageWindow();
    if (w) {
        // Switching off is possible at any time; switching on needs the message window's skip
        // option.
        if (GetEventSkipState() != 0) w->SetEventSkipState(0);
        else if (w->SkipOption()) w->SetEventSkipState(1);
    }
    SyncLook();
}

std::string CEvSkipView::QuestionText() const {
    // A trigger of kind 0 gets the opening's own question, all others the general one.
    const int32_t id = SkipScript().trigger.Kind() == 0 ? kOpeningSkipQuestionMessage : kSkipQuestionMessage;
    std::string text = BuildTaggedMessage(db_ ? *db_ : GetGameData(), id, RuleRequest{});
    if (text.empty()) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            GetErrLog().Writef("event skip view: message %d is missing\n", id);
        }
        text = kStandInQuestion;
    }
    return text;
}

std::string CEvSkipView::BeginQuestion() {
    questionOpen_ = true;
    // No input reaches the message window while the question stands.
    SkipScript().flags |= kScriptSkipQuestion;
    if (CVexorSpriteScreen* screen = QuestionScreen())
        screen->Effect(kSkipQuestionEffect).Start(kSkipQuestionDimMs, kSkipQuestionDimPriority, kSkipQuestionDimLevel, 0);
    CMesWin* global = GetMessageWindow();
    marked_ = false;
    // marked_ records whether the mark was set here, so that EndQuestion takes back only its own.
    if (global && global->IsOpen()) {
        global->SetQuestionMark(true);
        global->Refresh();
        marked_ = true;
    }
    // The question gets a window of its own, which leaves the line in the global message window as
    // it is.
    question_ = std::make_unique<CMesWin>();
    // Create can fail. The object exists even then, so callers have to test IsCreated before they
    // use the window, and still have to call EndQuestion.
    if (question_->Create(&zngl::SystemAllocator())) question_->Open(kSkipQuestionWindowPriority, true);
    return QuestionText();
}

void CEvSkipView::EndQuestion(bool yes) {
    ScriptState& s = SkipScript();
    CMesWin* global = GetMessageWindow();
    if (yes) {
        // Set before the message window closes, so that code run by closeMessage_ already finds
        // the flag.
        s.flags |= kScriptAbort;
        if (global && global->IsOpen()) {
            // The line waiting for its click ends; the window stays shut for the scene.
            global->SetSkippedMark(true);
            global->Refresh();
            if (closeMessage_) closeMessage_();
            else global->Close();
        }
    }
    if (question_) {
        question_->Close();
        question_->Destroy();
    }
    question_.reset();
    if (CVexorSpriteScreen* screen = QuestionScreen()) screen->Effect(kSkipQuestionEffect).Stop(false, kSkipQuestionDimMs);
    // Lowered only after the question window is gone, so PassesInput holds input back until then.
    // The cast brings the complement, an int after promotion, back to the width of the flags.
    s.flags &= static_cast<uint8_t>(~kScriptSkipQuestion);
    // The window is still open here after a no, or after a yes whose closeMessage_ left it open.
    if (global && global->IsOpen()) {
        global->SetRestoreMark(true);
        global->Refresh();
    }
    // Not tied to IsOpen: the mark is also taken off a window that a yes has just closed.
    if (marked_ && global) global->SetQuestionMark(false);
    marked_ = false;
    questionOpen_ = false;
}

void CEvSkipView::AskSkip() {
    if (questionOpen_) return;  // one question at a time
    const std::string text = BeginQuestion();
    // Only the answer 1 skips the scene. A window that could not be created counts as a no, and
    // EndQuestion runs either way.
    const bool yes = question_->IsCreated() && question_->AskYesNoIn(text.c_str()) == 1;
    EndQuestion(yes);
}

// Puts the question up and returns at once, without reading an answer. False means that a question
// was already open or the window could not be created.
bool CEvSkipView::ShowQuestion() {
    if (questionOpen_) return false;
    const std::string text = BeginQuestion();
    if (!question_->IsCreated()) {
        // BeginQuestion has already set the flag and started the dimming, so a failure has to undo
        // them.
        EndQuestion(false);
        return false;
    }
    question_->Say(text.c_str(), false, 0, false);
    const VxPoint o = question_->GetAbsolutePosition();
    shownAnswer_ = std::make_unique<CYNWindow>();
    shownAnswer_->Create({o.x + kQueryDefaultOffset.x, o.y + kQueryDefaultOffset.y}, question_.get());
    return true;
}

void CEvSkipView::CloseShownQuestion() {
    // Nothing to do unless ShowQuestion put a question up, so the destructor can call this every
    // time.
    if (!shownAnswer_) return;
    // The answer window has question_ as its parent, so it goes before EndQuestion destroys that
    // window. The question ends as a no, without the abort flag.
    shownAnswer_->Close();
    shownAnswer_.reset();
    EndQuestion(false);
}

// ---- the host window ----------------------------------------------------------------

CEventSoleWindow::CEventSoleWindow(const VxRect& rect) {
    Setup(&zngl::SystemAllocator(), 0, kEventHostPriority, rect, nullptr);
    SetVisible(false);
}

CEventSoleWindow::~CEventSoleWindow() {
    if (IsOpen()) Close();
}

// True only when the message window exists and is open, which is why the handlers below use the
// pointer without testing it again.
bool CEventSoleWindow::PassesInput() const {
    const CMesWin* w = GetMessageWindow();
    return w && w->IsOpen() && !QuestionBitSet();
}

void CEventSoleWindow::OnMouseMove(VxPoint p) {
    // The base class handles the move first and in every case; only the forwarding depends on the
    // message window and the question.
    CWindow::OnMouseMove(p);
    if (PassesInput()) GetMessageWindow()->OnMouseMove(p);
}

void CEventSoleWindow::OnGesture(VxPoint p, int32_t dx, int32_t dy, uint32_t flags) {
    CWindow::OnGesture(p, dx, dy, flags);
    if (PassesInput()) GetMessageWindow()->OnGesture(p, dx, dy, flags);
}

void CEventSoleWindow::OnEvent(const ViewNotification& n) {
    if (!PassesInput()) return;
    if (!n.Is(ViewNotify::Click) && !n.Is(ViewNotify::RightClick) && !n.Is(ViewNotify::Key)) return;
    // A click on the skip button or on the view itself must not also reach the message window as a
    // click on the message.
    if (n.Is(ViewNotify::Click) && (n.id == kSkipViewId || n.id == kSkipButtonId)) return;
    GetMessageWindow()->OnEvent(n);
}

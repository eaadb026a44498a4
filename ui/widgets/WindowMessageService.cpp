/*
 * Puts messages, questions and rule explanations into one shared message window. Most calls follow
 * the same path: OpenForCall opens the window if it is closed, the window speaks or asks, and
 * CloseAfterCall closes it only if this call opened it. Rule explanations instead hold the window
 * open from OpenRuleMessage to CloseRuleMessage, with SayRuleMessage swapping the illustration
 * sprite in between. Officers become speaker ids through an installed function shared by all
 * instances.
 */
#include "ui/widgets/WindowMessageService.h"

#include "engine/System.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/TextureLoader.h"
#include "ui/widgets/MessageWindow.h"

namespace {
// While this is null, PersonId gives -1 for every officer.
CWindowMessageService::PersonIdFn g_personId = nullptr;
}  // namespace

void CWindowMessageService::SetPersonIdFunction(PersonIdFn fn) { g_personId = fn; }

CWindowMessageService::CWindowMessageService(CMesWin* window) : window_(window) {}

CWindowMessageService::~CWindowMessageService() {
    // The sprite leaves the screen before the surface it draws from is deleted.
    illustration_.RemoveFromScreen();
    DeleteSurface(illustrationSurface_);
}

int32_t CWindowMessageService::PersonId(const CPerson* officer) const {
    return officer && g_personId ? g_personId(officer) : -1;
}

// Returns false when the window is already open, so a message shown inside a longer conversation
// does not close it. The result has to reach CloseAfterCall.
bool CWindowMessageService::OpenForCall() {
    if (!window_ || window_->IsOpen()) return false;
    window_->Open(kMessageWindowPriority + MessagePriorityBase());
    return true;
}

void CWindowMessageService::CloseAfterCall(bool opened) {
    if (opened && window_) window_->Close();
}

void CWindowMessageService::ShowMessage(const char* text, int wait, int durationMs) {
    if (!window_) return;
    const bool opened = OpenForCall();
    // Negative durations become 0 before the cast; -1 would otherwise turn into 4294967295 ms.
    window_->Say(text, wait != 0, durationMs > 0 ? static_cast<uint32_t>(durationMs) : 0, false);
    CloseAfterCall(opened);
}

void CWindowMessageService::ShowMessageBySpeaker(const char* text, const CPerson* officer) {
    ShowMessageByPersonId(PersonId(officer), text);
}

void CWindowMessageService::ShowMessageByPersonId(int officerId, const char* text) {
    if (!window_) return;
    const bool opened = OpenForCall();
    window_->ClearSpeaker();
    // A negative id is replaced by kSpeakerIdLimit. In this class only ShowMessageWithPicture
    // hands -1 itself to SayBy.
    window_->SayBy(officerId < 0 ? kSpeakerIdLimit : officerId, 0, nullptr, text, true);
    CloseAfterCall(opened);
}

int CWindowMessageService::AskYesNo(const char* text) {
    if (!window_) return 0;
    const bool opened = OpenForCall();
    const int r = window_->AskYesNo(text);
    CloseAfterCall(opened);
    return r;
}

int CWindowMessageService::AskYesNoBySpeaker(const char* text, const CPerson* officer) {
    if (!window_) return 0;
    const bool opened = OpenForCall();
    const int r = window_->AskYesNoBy(PersonId(officer), text);
    CloseAfterCall(opened);
    return r;
}

void CWindowMessageService::ShowMessageWithPicture(int picture, const char* text) {
    if (!window_) return;
    const bool opened = OpenForCall();
    window_->BeginDim();
    window_->ClearSpeaker();
    window_->SetPicture(picture);
    window_->SayBy(-1, kPortraitVariants, nullptr, text, true);
    CloseAfterCall(opened);
    // Balances BeginDim above; the return for a null window comes before both.
    window_->EndDim();
}

// Neither opens nor closes the window, so the caller has to hold it open around the call.
void CWindowMessageService::SayInMessageWindow(const CPerson* officer, int variant, const char* name,
                                               const char* text, int wait, int durationMs) {
    if (!window_) return;
    const uint32_t duration = durationMs > 0 ? static_cast<uint32_t>(durationMs) : 0;
    // Plain text without officer or name leaves the current speaker as it is, while the path below
    // clears it first. A name alone is enough for that path, with kSpeakerIdLimit as the id.
    if (!officer && !name) {
        window_->Say(text, wait != 0, duration, false);
        return;
    }
    window_->ClearSpeaker();
    const int32_t id = PersonId(officer);
    window_->SayBy(id < 0 ? kSpeakerIdLimit : id, variant, name, text, wait != 0, duration);
}

// Needs exactly one matching CloseRuleMessage: ruleOpen_ only records that an EndDim is owed, not
// how many.
void CWindowMessageService::OpenRuleMessage() {
    if (!window_) return;
    window_->BeginDim();
    window_->Open(kMessageWindowPriority + MessagePriorityBase());
    ruleOpen_ = true;
}

// Returns false when the number has no picture or the picture fails to load. An earlier
// illustration must already be hidden, because its surface is deleted here; SayRuleMessage sees to
// that.
bool CWindowMessageService::ShowIllustration(int32_t number) {
    const int32_t res = RuleIllustrationResource(number);
    if (res < 0) return false;
    DeleteSurface(illustrationSurface_);
    illustrationSurface_ = nullptr;
    if (!LoadSurfaceFromResource(res, &illustrationSurface_, &zngl::SystemAllocator(), kRuleIllustrationSize.x,
                                 kRuleIllustrationSize.y)) {
        GetErrLog().Writef("rule message: illustration %d (picture %d) is missing\n", number, res);
        return false;
    }
    CVexorDisplayManager* d = GetDisplayManager();
    // The illustration is placed relative to portrait rectangle 1, or to the display's origin when
    // there is no display manager.
    const VxRect origin = d ? MessagePortraitRect(1, d->Width(), d->Height()) : VxRect{};
    illustration_.Create(illustrationSurface_, kMessagePortraitPriority + MessagePriorityBase(), nullptr,
                         kSpriteOpAlphaBlend);
    illustration_.SetRect({origin.x + kRuleIllustrationOffset.x, origin.y + kRuleIllustrationOffset.y,
                           kRuleIllustrationSize.x, kRuleIllustrationSize.y});
    // Clearing the top byte makes the sprite start transparent, before it joins the screen, so
    // that FadeSprite can bring it in.
    illustration_.SetColour(kNeutralColour & 0x00FFFFFFu);
    illustration_.AddToCurrentScreen();
    illustrationResource_ = res;
    illustrationShown_ = true;
    FadeSprite(&illustration_, true);
    return true;
}

// Does nothing when no illustration is shown, so callers need not check. The surface is deleted
// only after the fade-out call, which still draws from it.
void CWindowMessageService::HideIllustration() {
    if (!illustrationShown_) return;
    FadeOutSprite(&illustration_);
    illustrationShown_ = false;
    illustrationResource_ = -1;
    DeleteSurface(illustrationSurface_);
    illustrationSurface_ = nullptr;
}

// Four cases: a first picture reopens the window, a following picture replaces the old one with
// the window left open, a text without picture reopens the window and hides the old one, and
// otherwise the text is simply spoken.
void CWindowMessageService::SayRuleMessage(int number, const char* text, const CPerson* advisor) {
    if (!window_) return;
    const int32_t id = PersonId(advisor);
    const int32_t speaker = id < 0 ? kSpeakerIdLimit : id;
    if (RuleIllustrationResource(number) >= 0) {
        if (!illustrationShown_) {
            // Opened again so that the window stays above the illustration.
            window_->Close();
            window_->Open(kMessageWindowPriority + MessagePriorityBase());
        } else {
            HideIllustration();
        }
        // The result is not needed: when the picture cannot be loaded, the text is still spoken.
        ShowIllustration(number);
        window_->ClearSpeaker();
        window_->SayBy(speaker, 1, nullptr, text, true);
        return;
    }
    if (illustrationShown_) {
        window_->Close();
        window_->Open(kMessageWindowPriority + MessagePriorityBase());
        HideIllustration();
    }
    window_->ClearSpeaker();
    window_->SayBy(speaker, 0, nullptr, text, true);
}

void CWindowMessageService::CloseRuleMessage() {
    if (!window_) return;
    window_->Close();
    HideIllustration();
    // Only an OpenRuleMessage owes an EndDim, so closing without one leaves the dimming count
    // alone.
    if (ruleOpen_) window_->EndDim();
    ruleOpen_ = false;
}

int CWindowMessageService::AskTwoChoices(const char* text, const char* first, const char* second) {
    if (!window_) return 0;
    const bool opened = OpenForCall();
    // The captions have to be in place before the question runs, since the call below returns only
    // with the answer.
    window_->SetChoiceCaptions(first, second);
    const int r = window_->AskTwoChoices(text);
    CloseAfterCall(opened);
    return r;
}

// The leading :: is required: the member of the same name hides the free function and takes only
// one argument.
void CWindowMessageService::ShowNoticeWindow(const char* text) { ::ShowNoticeWindow(nullptr, text); }

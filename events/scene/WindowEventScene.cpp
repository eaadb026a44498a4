/*
 * Puts a running scene script on the screen. Script commands change the model in layers_
 * (portraits, pictures, map), and SyncSprites copies that model onto the scene's sprites, both
 * right after a command and on each frame through FrameCallback. BeginScene pushes a sprite screen
 * of the scene's own, and nothing of the layers is drawn unless that succeeded; EndScene takes the
 * screen away and restores the message window's saved marks. OpenHost adds the input host and the
 * skip view, under which the shared message window is borrowed for the length of a line or
 * question. Teardown runs from the inside out: message window, skip view, host, layers with their
 * sprites, then the screen.
 */
#include "events/scene/WindowEventScene.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "data/GameData.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "engine/System.h"
#include "events/flow/EventManager.h"
#include "events/scene/ResultText.h"
#include "events/scene/ResultWindow.h"
#include "events/scene/SceneWaits.h"
#include "frame/Callback.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/KindPicture.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "rules/core/SharedQueries.h"
#include "sound/SoundService.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/SubCommandWindow.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

// Index into the front screen's effects, the same set StartScreenEffect addresses by number.
// Effect 2 also serves the skip question, so a number reused here would mix two owners' starts and
// stops.
constexpr int kDimEffect = 0;
constexpr int kDarkeningEffect = 1;
constexpr int32_t kMapSpritePriority = 454650;  // under the pictures and portraits
constexpr uint32_t kAnimationStandIn = 0x60E0D0B0u;  // a pale veil of the kind's size when its picture is missing
constexpr uint32_t kItemStandIn = 0xFF706050u;
constexpr int32_t kWindowFrameSet = 53;
constexpr int32_t kItemFaceVariant = 4;  // item pictures: face ids 8000 + item

// Looked up on each call because BeginScene and EndScene push and pop screens. Null without a
// display, so callers check it.
CVexorSpriteScreen* FrontScreen() {
    CVexorDisplayManager* d = GetDisplayManager();
    return d ? d->CurrentScreen() : nullptr;
}

// Logs a missing picture once per id and kind.
void LogMissingOnce(const char* what, int32_t id) {
    // The set lives as long as the program, so a picture missing in one scene is not logged again
    // by a later one. The same id under another kind of picture has its own entry.
    static std::set<std::pair<std::string, int32_t>> logged;
    if (logged.insert({what, id}).second) GetErrLog().Writef("event scene: %s %d is missing\n", what, id);
}

// Without a display the 1024 x 576 fallback keeps the layout arithmetic meaningful.
int32_t DisplayWidth() {
    CVexorDisplayManager* d = GetDisplayManager();
    return d ? d->Width() : 1024;
}
int32_t DisplayHeight() {
    CVexorDisplayManager* d = GetDisplayManager();
    return d ? d->Height() : 576;
}

// A slot's present state on its sprite: centre and scale, alpha and darkness in the
// colour multiplier (64 = as drawn).
void Place(CImageSprite& sprite, const SceneState& s, bool shown) {
    // Sprites without a surface of their own are left untouched, including their visibility.
    CVexorSurface* surface = sprite.OwnSurface();
    if (!surface) return;
    // The slot's x and y name the centre, so half the scaled size is taken off. A surface 300 wide
    // at scale 0.5 gives w = 150, and with x = 512 its left edge lies at 437.
    const int32_t w = static_cast<int32_t>(static_cast<float>(surface->width) * s.scale);
    const int32_t h = static_cast<int32_t>(static_cast<float>(surface->height) * s.scale);
    sprite.SetRect({static_cast<int32_t>(s.x) - w / 2, static_cast<int32_t>(s.y) - h / 2, w, h});
    // Alpha comes in as 0 to 255 and goes out as 0 to 64: 255 gives 64, 128 gives 32, and anything
    // below 4 rounds down to 0.
    const uint32_t a = static_cast<uint32_t>(std::clamp(s.alpha, 0, 255)) * 64u / 255u;
    // Darkness works the other way round: 0 leaves the colours at 64, 64 brings them to 0, which
    // is black. Clamping keeps the subtraction from going below zero before the cast.
    const uint32_t c = static_cast<uint32_t>(64 - std::clamp(s.darkness, 0, 64));
    sprite.SetColour(a << 24 | c << 16 | c << 8 | c);
    // A priority of 0 or less means that the slot has no wish of its own, and the one given when
    // the sprite was created stays.
    if (sprite.Priority() != s.priority && s.priority > 0) sprite.SetPriority(s.priority);
    sprite.SetVisible(shown && s.alpha > 0);
}

// Brings a surface's toning up to the present amounts (toning only rises in a slot's life).
void Tone(CImageSprite& sprite, const SceneState& s, int32_t& sepia, int32_t& grey) {
    // Toning is worked into the pixels, so only the step from the recorded amount to the wanted
    // one may be applied; applying the full amount each frame would tone the picture again and
    // again. sepia and grey are the caller's records for this surface and must go back to 0
    // whenever its pixels are drawn afresh.
    CVexorSurface* surface = sprite.OwnSurface();
    if (!surface) return;
    if (s.grey > grey) {
        surface->Grayscale(ToningIncrement(grey, s.grey));
        grey = s.grey;
        sprite.Invalidate();
    }
    if (s.sepia > sepia) {
        surface->Sepia(ToningIncrement(sepia, s.sepia));
        sepia = s.sepia;
        sprite.Invalidate();
    }
}

}  // namespace

// Ties the program's frame callbacks to the scene. It holds a plain reference, so it has to leave
// the callback list before the scene is destroyed; DestroyLayers sees to that.
class CWindowEventScene::FrameCallback final : public CCallbackBase {
public:
    explicit FrameCallback(CWindowEventScene& scene) : scene_(scene) {}
    void OnFrame(uint32_t elapsedMs) override { scene_.StepLayers(elapsedMs); }

private:
    CWindowEventScene& scene_;
};

CWindowEventScene::CWindowEventScene(CGameData* db) : db_(db) {}

// The host goes first because closing it still works with the message window and the skip view.
// The sprites are released before EndScene pops the screen they stand on.
CWindowEventScene::~CWindowEventScene() {
    CloseHost();
    DestroyLayers();
    if (sceneOpen_) EndScene(true);
}

// With no database given, the program's own is looked up at each use, not remembered.
CGameData& CWindowEventScene::Db() const { return db_ ? *db_ : GetGameData(); }

// ---- the walk ---------------------------------------------------------------------

void CWindowEventScene::BeginScene() {
    CMesWin* w = GetMessageWindow();
    // Kept for EndScene, which hands the shared message window back with this setting.
    savedNoFrameStep_ = w && w->NoFrameStep();
    CVexorDisplayManager* d = GetDisplayManager();
    // The tooltip balloon goes up with the scene's layer (made here when there is none).
    CBalloonInfo* balloon = d ? InstalledBalloon() : nullptr;
    // A balloon is made only when none is installed. balloonOwned_ records that, and decides in
    // EndScene whether the balloon is destroyed or returned to the screen below.
    if (d && !balloon && !balloonOwned_ && CreateBalloonInfo(ownBalloon_, &zngl::SystemAllocator())) {
        InstallBalloonHooks(&ownBalloon_);
        balloonOwned_ = true;
        balloon = ownBalloon_.balloon;
    }
    // The old screen is noted before the balloon leaves it, since it is the way back if the push
    // fails.
    CVexorSpriteScreen* below = balloon ? balloon->Screen() : nullptr;
    if (balloon) balloon->RemoveFromScreen();
    // SyncSprites draws only while this is true, so a failed push leaves the script running
    // without pictures instead of drawing onto someone else's screen.
    sceneOpen_ = d && d->PushSpriteScreen();
    if (balloon && sceneOpen_) {
        balloon->AddToCurrentScreen();
        balloon->SetPriority(kSceneBalloonPriority);
    } else if (balloon && below) {
        balloon->AddToScreen(below);  // no layer of the scene's own: it stays where it was
    }
    if (w) {
        // The former value is saved, not assumed to be false, so that EndScene restores what it
        // was before the scene.
        savedEventPlaying_ = w->EventPlaying();
        w->SetEventPlaying(true);
    }
}

// The message window and an owned balloon are dealt with even when no screen was pushed. With an
// open screen the sprites are released whatever releaseSprites says, because they must not outlive
// their screen.
void CWindowEventScene::EndScene(bool releaseSprites) {
    if (releaseSprites) ReleaseSprites();
    CMesWin* w = GetMessageWindow();
    if (w) {
        w->SetNoFrameStep(savedNoFrameStep_);
        w->SetEventPlaying(savedEventPlaying_);
        w->SetSkippedMark(false);
    }
    CBalloonInfo* balloon = InstalledBalloon();
    if (sceneOpen_) {
        ReleaseSprites();
        // The balloon has to be off the scene's screen before that screen is popped.
        if (balloon) balloon->RemoveFromScreen();
        if (CVexorDisplayManager* d = GetDisplayManager()) d->PopSpriteScreen();
        // Back on the screen below, or gone when the scene made it.
        if (balloon && !balloonOwned_) {
            balloon->AddToCurrentScreen();
            balloon->SetPriority(kBalloonBackPriority);
        }
    }
    if (balloonOwned_) {
        // The hooks are cleared only if they still point at this balloon, and before it is
        // destroyed, so that they are never left pointing at a dead one. A balloon installed by
        // someone else in the meantime stays.
        if (InstalledBalloon() == ownBalloon_.balloon) InstallBalloonHooks(nullptr);
        DestroyBalloonInfo(ownBalloon_);
        balloonOwned_ = false;
    }
    sceneOpen_ = false;
}

void CWindowEventScene::CreateLayers() {
    // Clearing first makes a repeated call harmless: no second callback stays in the list and the
    // image set is not held twice.
    DestroyLayers();
    layers_ = std::make_unique<SceneLayers>(DisplayWidth(), DisplayHeight(), *this, *this);
    callback_ = std::make_unique<FrameCallback>(*this);
    if (CCallbackList* list = GetCallbackList()) list->Add(callback_.get());
    // One hold on the animations' images for as long as the layers live. SyncAnimations takes a
    // further short hold on top while it binds a frame.
    animationSetHeld_ = LoadImageSet(kMapAnimationImageSet) != 0;
}

void CWindowEventScene::DestroyLayers() {
    // The callback is removed through the list it is actually in, and before it is deleted, or the
    // list would go on calling a freed object.
    if (callback_) {
        if (CCallbackList* list = callback_->GetList()) list->Remove(callback_.get());
        callback_.reset();
    }
    layers_.reset();
    // Comes before mapView_ is reset, since ReleaseSprites still calls Release on it, and before
    // the image set is given up, since animation sprites may be showing its images.
    ReleaseSprites();
    mapView_.reset();
    eventMap_.reset();
    if (animationSetHeld_) ReleaseImageSet(kMapAnimationImageSet);
    animationSetHeld_ = false;
}

void CWindowEventScene::ReleaseSprites() {
    for (CImageSprite& s : portraitSprites_) s.ReleaseSurface();
    for (CImageSprite& s : pictureSprites_) s.ReleaseSurface();
    mapSprite_.ReleaseSurface();
    for (CImageSprite& s : animationSprites_) s.ReleaseSurface();
    // The records are reset together with the surfaces they describe. The -1 entries make
    // SyncSprites and SyncAnimations load again on their next pass; a toning amount left behind
    // would make Tone skip toning on a new surface.
    animationImage_.fill(-1);
    if (mapView_) mapView_->Release();
    portraitOfficer_.fill(-1);
    portraitSepia_.fill(0);
    portraitGrey_.fill(0);
    pictureSepia_.fill(0);
    pictureGrey_.fill(0);
}

void CWindowEventScene::CloseLayers(int mode) {
    // Closes the message window, starts the layers' closing and waits until they are at rest, with
    // kSceneBusyLimitMs as the limit. Mode 2 also drops the event map, so a later command 77, 78
    // or 79 starts from a new one.
    if (!layers_) return;
    CloseMessageWindow();
    layers_->Close(mode);
    // Frames go on during the wait, and layers_ is tested again on each check in case it has been
    // dropped meanwhile.
    WaitWhileBusy([this] { return layers_ && layers_->IsAnyBusy(); }, kSceneBusyLimitMs);
    if (mode == 2) {
        mapView_.reset();
        eventMap_.reset();
    }
    SyncSprites();
}

bool CWindowEventScene::IsBusy() { return layers_ && layers_->IsAnyBusy(); }

void CWindowEventScene::StartScreenEffect(int effect, int durationMs, int level) {
    // Negative durations become 0 before the cast, since -1 as an unsigned number would be a fade
    // of some 49 days. Effect 3 has a priority of its own; the others share the new game's.
    if (CVexorSpriteScreen* s = FrontScreen())
        s->Effect(effect).Start(static_cast<uint32_t>(std::max(durationMs, 0)), effect == 3 ? kEventFadePriority : kNewGameFadePriority,
                                level, 0);
}

void CWindowEventScene::StopScreenEffect(int effect, int fadeBackMs) {
    CVexorSpriteScreen* s = FrontScreen();
    if (!s) return;
    // Returns at once for effects other than 2, while their fade back is still running.
    s->Effect(effect).Stop(false, static_cast<uint32_t>(std::max(fadeBackMs, 0)));
    // The new game's fade is waited for while it comes back.
    if (effect == 2)
        WaitWhileBusy([s] { return s->Effect(2).IsFading(); }, static_cast<uint32_t>(fadeBackMs) + kSceneBusyLimitMs);
}

void CWindowEventScene::ShowResults(std::string_view title, std::span<const std::string> lines) {
    // The scene's own message window is put away first so that it does not share the screen with
    // the results. The result window is local and ends with this call.
    CloseMessageWindow();
    CEvResultWin window;
    window.SetTitle(title);
    window.SetLines(lines);
    window.Run();
}

// ---- the host window and the skip view ------------------------------------------------

void CWindowEventScene::OpenHost() {
    // Does nothing when a host already exists, so previousTop_ cannot be overwritten with the host
    // itself. The skip view comes last because it is placed under the opened host.
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d || host_) return;
    host_ = std::make_unique<CEventSoleWindow>(VxRect{0, 0, d->Width(), d->Height()});
    previousTop_ = d->TopView();
    d->SetTopView(host_.get());
    host_->Open();
    CreateSkipView();
}

void CWindowEventScene::CloseHost() {
    if (!host_) return;
    // The message window may be a child of the host and the skip view is one, so both leave before
    // the host is closed and freed.
    CloseMessageWindow();
    DestroySkipView();
    if (host_->IsOpen()) host_->Close();
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        // The earlier top view returns only if the host is still on top; a view put there by
        // someone else since then keeps its place.
        if (d->TopView() == host_.get()) d->SetTopView(previousTop_);
    }
    previousTop_ = nullptr;
    host_.reset();
    // A skipped scene's mark ends with the scene: the effect block's lines wait again.
    if (CMesWin* w = GetMessageWindow()) w->SetSkippedMark(false);
}

void CWindowEventScene::CreateSkipView() {
    DestroySkipView();
    const int32_t w = DisplayWidth(), h = DisplayHeight();
    skip_ = std::make_unique<CEvSkipView>();
    // On a 1024 x 576 display the view starts at (864, 530) and ends at (998, 566), leaving 26
    // pixels to the right and 10 below.
    skip_->Setup({w - kSkipViewRightGap, h - kSkipViewBottomGap, kSkipViewWidth, kSkipViewHeight}, host_.get(), db_);
    skip_->SetCloseMessageWindow([this] { CloseMessageWindow(); });
    // The sprites are attached first and then hidden, so the view is ready to appear but does not
    // show before the first text.
    skip_->AttachSprites();
    skip_->SetVisible(false);
    // It comes with the scene's first text, unless the script says otherwise first.
    skip_->SetReappear(true);
    skipHiddenForQuestion_ = false;
}

void CWindowEventScene::ShowSkipViewAgain() {
    // Called before each spoken line or question. Showing the view clears the mark, so this works
    // once, and a view the script hides later stays hidden.
    if (skip_ && skip_->Reappear()) skip_->SetVisible(true);
}

void CWindowEventScene::DestroySkipView() {
    if (!skip_) return;
    skip_->DetachSprites();
    skip_->Release();
    skip_.reset();
    skipHiddenForQuestion_ = false;
}

void CWindowEventScene::BeginEvent() {
    // Fast-forward and the skipped mark belong to one event; without this reset they would carry
    // over into the next.
    if (CMesWin* w = GetMessageWindow()) {
        w->SetEventSkipState(0);
        w->SetSkippedMark(false);
    }
}

void CWindowEventScene::BeginModalQuestion() {
    // Questions can nest. Only the outermost one changes anything, so an inner question ending
    // does not bring the skip view back too early.
    if (modalDepth_++ > 0) return;
    // With no event playing, GetEventSkipState reports 0, so fast-forward does not act on the
    // question's text.
    if (CMesWin* w = GetMessageWindow()) w->SetEventPlaying(false);
    // Fast-forward cannot pass a question: the skip view is away while it stands.
    if (skip_ && skip_->IsShown()) {
        skip_->SetVisible(false);
        // Remembered only when the view was really showing; one hidden by the script must not
        // appear after the question.
        skipHiddenForQuestion_ = true;
    }
}

void CWindowEventScene::EndModalQuestion() {
    // A call without a matching begin is ignored, so the depth never drops below 0. With two
    // questions open, the first end takes it from 2 to 1 and returns.
    if (modalDepth_ == 0 || --modalDepth_ > 0) return;
    if (skip_ && skipHiddenForQuestion_) skip_->SetVisible(true);
    skipHiddenForQuestion_ = false;
    if (CMesWin* w = GetMessageWindow()) w->SetEventPlaying(true);
}

// ---- the message window -----------------------------------------------------------

CMesWin* CWindowEventScene::OpenMessageWindow() {
    // A window that is already open is returned as it is, and messageOpenedHere_ does not change,
    // so CloseMessageWindow leaves a window opened elsewhere alone.
    CMesWin* w = GetMessageWindow();
    if (!w) return nullptr;
    if (!w->IsOpen()) {
        CVexorDisplayManager* d = GetDisplayManager();
        // A window that already has a parent is not moved under the host; it is opened where it
        // belongs.
        const bool hosted = host_ && host_->IsOpen() && d && !w->Parent();
        if (hosted) {
            // Under the host, which stays the modal view and hands the window its input;
            // the window's own notifications stop at it.
            host_->AddChild(w);
            w->SetFlags(kViewPassUp, false);
        }
        w->Open();
        if (hosted) {
            // Leaving the modal stack takes the window's sprites off the screen: they are
            // put back, since the window stays shown under the host.
            d->RemoveModalView(w);
            w->AttachSprites();
            // Opening and leaving the modal stack may have put another view in front. The host
            // must be the modal view again, or its forwarding of input would stop.
            if (d->ModalView() != host_.get()) d->SetModalView(host_.get());
        }
        messageHosted_ = hosted;
        messageOpenedHere_ = true;
    }
    return w;
}

void CWindowEventScene::CloseMessageWindow() {
    CMesWin* w = GetMessageWindow();
    // Closes only what OpenMessageWindow opened. Both marks are cleared at the end, so a second
    // call changes nothing, which lets many paths call this as a precaution.
    if (w && w->IsOpen() && messageOpenedHere_) w->Close();
    if (w && messageHosted_) {
        if (host_ && w->Parent() == host_.get()) host_->RemoveChild(w);
        // Undoes the change made for hosting, so that the window's notifications travel upwards
        // again for its next user. This happens even if the window is no longer under the host.
        w->SetFlags(kViewPassUp, true);
    }
    messageHosted_ = false;
    messageOpenedHere_ = false;
}

void CWindowEventScene::ShowLine(int op, int mode, int speaker, int, std::string_view name, std::string_view text) {
    // Commands 17 and 103 are spoken by an officer, whose portrait is lit before the text appears.
    // 18 is the narrator's, and the rest is plain text without a speaker.
    if ((op == 17 || op == 103) && layers_) {
        layers_->portraits.LightSpeaker(speaker);
        SyncSprites();
    }
    ShowSkipViewAgain();
    CMesWin* w = OpenMessageWindow();
    if (!w) return;
    // The views need not end in a zero byte, so they are copied before c_str() is handed on.
    const std::string t(text);
    const std::string n(name);
    const bool wait = mode == 0;
    if (op == 17 || op == 103) {
        // Only 103 can replace the speaker's name. An empty name is passed as null, like a name
        // not given.
        w->SayBy(speaker, kNameOnlyVariant, op == 103 && !n.empty() ? n.c_str() : nullptr, t.c_str(), wait);
    } else if (op == 18) {
        w->SayBy(kNarrator, kNameOnlyVariant, nullptr, t.c_str(), wait);
    } else {
        w->Say(t.c_str(), wait, 0, false);
    }
    CloseMessageWindow();
    // The line's voice fades out here, so it does not run on into the next line.
    StopVoices(kVoiceFadeMs);
}

int CWindowEventScene::AskLine(int op, int speaker, std::string_view text) {
    if ((op == 17 || op == 103) && layers_) {
        layers_->portraits.LightSpeaker(speaker);
        SyncSprites();
    }
    ShowSkipViewAgain();
    CMesWin* w = OpenMessageWindow();
    if (!w) return 0;
    // -1 stands for a question without a speaker.
    const int32_t who = op == 17 || op == 103 ? speaker : (op == 18 ? kNarrator : -1);
    // Wraps just the asking, so the skip view is back before the next command runs.
    BeginModalQuestion();
    const int answer = w->AskYesNoBy(who, std::string(text).c_str());
    EndModalQuestion();
    CloseMessageWindow();
    StopVoices(kVoiceFadeMs);
    // Only an answer of 1 counts as yes; any other result is 0, as is a missing message window.
    return answer == 1 ? 1 : 0;
}

int CWindowEventScene::AskChoice(std::span<const std::string> texts) {
    // texts[0] is the question and the rest are its answers, so fewer than two entries leave
    // nothing to choose, and 0 is returned without opening a window.
    if (texts.size() < 2) return 0;
    CMesWin* w = OpenMessageWindow();
    if (!w) return 0;
    int chosen = 0;
    // Question plus two answers: the message window asks this itself. Any other number goes
    // through the list below.
    if (texts.size() == 3) {
        w->SetChoiceCaptions(texts[1].c_str(), texts[2].c_str());
        chosen = w->AskTwoChoices(texts[0].c_str());
    } else {
        // Shown without waiting, so the question stays up while the list is open.
        w->Say(texts[0].c_str(), false, 0, false);
        // These are bare pointers into texts, so texts and entries both have to stay unchanged
        // until the menu returns.
        std::vector<const char*> entries;
        for (std::size_t i = 1; i < texts.size(); ++i) entries.push_back(texts[i].c_str());
        SubCommandMenuDesc desc;
        InitSubCommandMenuDescFromArray(desc, entries.data(), static_cast<int32_t>(entries.size()));
        // The list stands on the message window's top edge, so the question stays in view
        // below it; when the room above the window holds fewer rows than the answers, the
        // list shows as many as fit and scrolls to the rest.
        const VxRect at = MessageWindowDefaultRect(DisplayWidth(), DisplayHeight());
        // Say the window's top is at 400 and a row is 30 high: (400 - 32) / 30 allows 12 rows.
        // Five answers then use five rows, and the list starts at 400 - 150 - 32 = 218. At least
        // one row is shown however little room there is.
        desc.maxRows = std::clamp((at.y - 32) / kMenuRowHeight, 1, desc.maxRows);
        const int32_t rows = std::min(static_cast<int32_t>(entries.size()), desc.maxRows);
        desc.x = at.x;
        desc.y = std::max(0, at.y - kMenuRowHeight * rows - 32);
        chosen = RunSubCommandMenu(desc);
    }
    CloseMessageWindow();
    // A negative result from the menu becomes the first choice, 0, so the script always gets a
    // usable index.
    return chosen < 0 ? 0 : chosen;
}

void CWindowEventScene::ShowChoiceText(std::string_view text) {
    CMesWin* w = OpenMessageWindow();
    if (!w) return;
    w->Say(std::string(text).c_str(), true, 0, false);
    CloseMessageWindow();
}

// ---- waits and commands -------------------------------------------------------------

void CWindowEventScene::Wait(int op, int value) {
    // 29 waits for a given value, 75 until the layers have come to rest, 108 for the event's
    // sound. Other numbers return at once.
    if (op == 29) RunScriptWait(value);
    else if (op == 75) WaitWhileBusy([this] { return layers_ && layers_->IsAnyBusy(); }, 0);
    else if (op == 108) WaitForEventSound(GetEventInterface().State(), value);
}

void CWindowEventScene::SceneCommand(int op, std::span<const int32_t> a) {
    // Arguments the script leaves out read as 0, so a short command never reads past the end of
    // the span.
    auto arg = [&](std::size_t i) { return i < a.size() ? a[i] : 0; };
    // 37 and 54 concern the message window and the skip view, so they come before the test for
    // layers_ and work without layers.
    if (op == 37) {
        CloseMessageWindow();
        return;
    }
    if (op == 54) {
        if (skip_) {
            // The script has now decided about the view itself, so the next text must not bring it
            // up on its own.
            skip_->SetReappear(false);
            skip_->SetVisible(arg(0) != 0);
        }
        return;
    }
    if (!layers_) return;
    PortraitLayer& portraits = layers_->portraits;
    PictureLayer& pictures = layers_->pictures;
    MapLayer& map = layers_->map;
    switch (op) {
        case 39: portraits.layout = arg(0); break;
        case 40: portraits.ShowPortrait(arg(0), arg(1)); break;
        case 41: portraits.MovePortrait(arg(0), arg(1), arg(2)); break;
        case 42: portraits.PinPortrait(arg(0), arg(1) != 0); break;
        case 43: portraits.RemovePortrait(arg(0)); break;
        // The script's second and third arguments change places here.
        case 96: portraits.ShakePortrait(arg(0), arg(2), arg(1)); break;
        case 97: portraits.StopPortraitMotion(arg(0)); break;
        case 45: {
            const int slot = arg(0);
            const int32_t picture = arg(1);
            // The loader refers to slot and picture, which are locals of this block, so the layer
            // has to call it before ShowPicture returns and must not keep it.
            pictures.ShowPicture(slot, picture, arg(2), arg(3), -1, [&] { return LoadPicture(slot, picture); });
            break;
        }
        case 46: pictures.HidePicture(arg(0)); break;
        case 104: {
            const int slot = arg(0);
            const int32_t item = arg(1);
            pictures.ShowItemPicture(slot, arg(2), [&] { return LoadItemPicture(slot, item); });
            break;
        }
        case 30: map.QueueMapPicture(arg(0), false); break;
        case 36: map.QueueMapPicture(arg(0), true); break;
        // Queues -1 where 30 and 36 queue a picture's code.
        case 31: map.QueueMapPicture(-1, false); break;
        // Scripts number the animations from 68, so 68 is kind 0 and 70 is kind 2. Commands 105
        // and 95 count the same way.
        case 94: map.StartMapAnimation(arg(0) - 68); break;
        case 105: {
            // The officer's portrait gives the animation its place across. The position is passed
            // once as a number; without a portrait it is -1, which SyncAnimations turns into the
            // middle of the display.
            const int slot = portraits.FindOfficer(arg(1));
            map.StartMapAnimation(arg(0) - 68, slot >= 0 ? static_cast<int32_t>(portraits.Slot(slot).present.x) : -1);
            break;
        }
        case 95: map.StopMapAnimation(arg(0) - 68); break;
        case 77:
        case 78: {
            EventMapState& m = EnsureEventMap();
            // 77 names the force, 78 sets -1 instead. A negative city number applies either of
            // them to every city.
            const int32_t force = op == 77 ? arg(1) : -1;
            if (arg(0) < 0) for (int c = 0; c < kMapCityCount; ++c) m.SetCityForce(force, c);
            else m.SetCityForce(force, arg(0));
            break;
        }
        case 79:
            EnsureEventMap().AddPlaceMarker(arg(0), PlaceLabel(Db(), arg(0), arg(1) != 0));
            break;
        case 80:
            // 67 is handed on as -1, other numbers less 2, so 10 becomes 8. Without an event map
            // there is nothing to remove, and none is made for it.
            if (eventMap_) eventMap_->RemovePlaceMarker(arg(0) == 67 ? -1 : arg(0) - 2);
            break;
        default: break;
    }
    // The change shows at once instead of with the next frame.
    SyncSprites();
}

void CWindowEventScene::ShowScenePicture(int slot, int32_t picture, int placement, int32_t durationMs) {
    if (!layers_) return;
    // Like command 45, but the caller sets the duration, where the command passes -1.
    layers_->pictures.ShowPicture(slot, picture, placement, 0, durationMs, [&] { return LoadPicture(slot, picture); });
    SyncSprites();
}

int CWindowEventScene::GetChannelVolume(int channel) { return GetSoundChannelVolume(channel); }
void CWindowEventScene::SetChannelVolume(int channel, int volume) { SetSoundChannelVolume(channel, volume); }

// ---- frames and sprites -------------------------------------------------------------

void CWindowEventScene::StepLayers(uint32_t elapsedMs) {
    if (!layers_) return;
    // The skip state is asked for on each frame, so switching fast-forward on or off takes effect
    // in the middle of a movement.
    layers_->Step(elapsedMs, GetEventSkipState(GetMessageWindow()) != 0);
    // The event map counts in seconds: a frame of 16 ms is passed as 0.016.
    if (eventMap_) eventMap_->Tick(static_cast<float>(elapsedMs) / 1000.0f);
    SyncSprites();
}

bool CWindowEventScene::LoadPortraitFace(int slot, int32_t officer) {
    CImageSprite& sprite = portraitSprites_[static_cast<std::size_t>(slot)];
    // The slot keeps its surface from one officer to the next, so it is created only once. Failing
    // to create it is the one case that returns false.
    if (!sprite.OwnSurface() &&
        !sprite.CreateSurface(&zngl::SystemAllocator(), {0, 0}, kPortraitPriority, {kPortraitSurfaceWidth, kPortraitSurfaceHeight},
                              nullptr, true))
        return false;
    sprite.SetScaleMode(2);
    CVexorSurface* surface = sprite.OwnSurface();
    surface->Clear();
    // The surface has just been cleared and its new pixels carry no toning; Tone then brings them
    // up to the slot's present amounts.
    portraitSepia_[static_cast<std::size_t>(slot)] = 0;
    portraitGrey_[static_cast<std::size_t>(slot)] = 0;
    const CPerson* p = FindPerson(Db(), officer);
    FacePicture face;
    if (p && LoadFacePicture(p->Get(PersonField::face), 0, &face) && face.surface) {
        surface->CopyScaled({0, 0, surface->width, surface->height}, face.surface, face.rect);
    } else {
        // A missing face still counts as loaded: a plain grey plate stands in, so the portrait
        // keeps its place in the scene.
        LogMissingOnce("face of officer", officer);
        surface->FillRect({0, 0, surface->width, surface->height}, 0xFF606060u, 0);
    }
    sprite.Invalidate();
    if (!sprite.Screen()) sprite.AddToCurrentScreen();
    return true;
}

bool CWindowEventScene::LoadPicture(int slot, int32_t picture) {
    CImageSprite& sprite = pictureSprites_[static_cast<std::size_t>(slot)];
    sprite.ReleaseSurface();
    pictureSepia_[static_cast<std::size_t>(slot)] = 0;
    pictureGrey_[static_cast<std::size_t>(slot)] = 0;
    // An officer picture whose officer's face changed shows his present face.
    const OfficerPicture op = OfficerPictureOf(picture);
    // A negative officer marks an ordinary picture. For an officer's picture the stored one is
    // used as long as his face is still the one it was made with; otherwise a cut from his present
    // face replaces it.
    if (op.officer >= 0) {
        const CPerson* p = FindPerson(Db(), op.officer);
        const int32_t face = p ? p->Get(PersonField::face) : -1;
        if (p && face != op.face) {
            if (!sprite.CreateSurface(&zngl::SystemAllocator(), {0, 0}, kPicturePriority,
                                      {kPortraitSurfaceWidth, kOfficerPictureHeight}, nullptr, true))
                return false;
            FacePicture f;
            if (face >= 0 && LoadFacePicture(face, 0, &f) && f.surface)
                sprite.OwnSurface()->Copy(f.surface, {f.rect.x + kOfficerPictureCutX, f.rect.y, kPortraitSurfaceWidth, kOfficerPictureHeight}, 0, 0);
            sprite.AddToCurrentScreen();
            return true;
        }
    }
    CVexorSurface* loaded = nullptr;
    // The loaded surface belongs to this method. It is copied into the sprite's own and then
    // deleted, whether or not the sprite's surface could be made.
    if (!LoadKindPicture(&zngl::SystemAllocator(), picture, &loaded) || !loaded) {
        LogMissingOnce("picture", picture);
        return false;
    }
    const bool made = sprite.CreateSurface(&zngl::SystemAllocator(), {0, 0}, kPicturePriority, {loaded->width, loaded->height},
                                           nullptr, true) != 0;
    if (made) sprite.OwnSurface()->Copy(loaded, {0, 0, loaded->width, loaded->height}, 0, 0);
    DeleteSurface(loaded);
    if (made) sprite.AddToCurrentScreen();
    return made;
}

void CWindowEventScene::SyncSprites() {
    // Can be called at any time and any number of times: it compares the layers with what the
    // sprites hold and loads only what differs.
    if (!layers_ || !sceneOpen_) return;  // no sprite screen of the scene's own: nothing drawn
    for (int i = 0; i < kPortraitSlots; ++i) {
        const SceneSlot& slot = layers_->portraits.Slot(i);
        CImageSprite& sprite = portraitSprites_[static_cast<std::size_t>(i)];
        if (!slot.inUse) {
            // A free portrait slot is hidden but keeps its surface. Forgetting the officer makes
            // the face load again even if the same one returns.
            portraitOfficer_[static_cast<std::size_t>(i)] = -1;
            sprite.SetVisible(false);
            continue;
        }
        if (portraitOfficer_[static_cast<std::size_t>(i)] != slot.subject) {
            LoadPortraitFace(i, slot.subject);
            // Recorded even when loading failed, so the attempt is not repeated on each frame.
            portraitOfficer_[static_cast<std::size_t>(i)] = slot.subject;
        }
        Tone(sprite, slot.present, portraitSepia_[static_cast<std::size_t>(i)], portraitGrey_[static_cast<std::size_t>(i)]);
        Place(sprite, slot.present, layers_->portraits.Shown(i));
    }
    for (int i = 0; i < kPictureSlots; ++i) {
        const SceneSlot& slot = layers_->pictures.Slot(i);
        CImageSprite& sprite = pictureSprites_[static_cast<std::size_t>(i)];
        if (!slot.inUse) {
            // Pictures differ in size, so a free slot gives its surface back; LoadPicture makes a
            // new one of the right size.
            if (sprite.OwnSurface()) sprite.ReleaseSurface();
            continue;
        }
        Tone(sprite, slot.present, pictureSepia_[static_cast<std::size_t>(i)], pictureGrey_[static_cast<std::size_t>(i)]);
        Place(sprite, slot.present, true);
    }
    const MapLayer& map = layers_->map;
    const bool eventMapShown = map.LoadedCode() == kEventMapCode;
    // Either the event map or a map picture is visible, depending on the code last loaded. The two
    // alphas multiply: 128 for the layer and 128 for the event map give 128 * 128 / 255 = 64.
    if (mapView_ && eventMap_)
        mapView_->Refresh(Db(), *eventMap_, map.Alpha() * eventMap_->Alpha() / 255, eventMapShown && map.Visible());
    if (mapSprite_.OwnSurface()) {
        // A map picture has no slot, so a state is made up for it: centred on the display, with
        // the layer's alpha, and the defaults for everything else.
        SceneState s;
        s.x = static_cast<float>(DisplayWidth() / 2);
        s.y = static_cast<float>(DisplayHeight() / 2);
        s.alpha = map.Alpha();
        s.priority = kMapSpritePriority;
        Place(mapSprite_, s, !eventMapShown && map.Visible());
    }
    SyncAnimations();
}

// Each running map animation shows its present image at its place: centred on the
// display (across on its officer's portrait when it has one); the sweep crosses from the
// right edge. A missing image is logged once and shown as a pale veil of the kind's size.
void CWindowEventScene::SyncAnimations() {
    const MapLayer& map = layers_->map;
    for (int i = 0; i < kMapAnimationSlots; ++i) {
        const MapAnimationSlot& slot = map.Animation(i);
        CImageSprite& sprite = animationSprites_[static_cast<std::size_t>(i)];
        int32_t& shown = animationImage_[static_cast<std::size_t>(i)];
        if (!slot.InUse()) {
            // shown is the image last bound to this sprite, and -1 means none, so the release
            // happens once and not on each idle frame.
            if (shown >= 0) sprite.ReleaseSurface();
            shown = -1;
            continue;
        }
        const MapAnimationKind& kind = kMapAnimationKindTable[slot.kind];
        if (shown != slot.image) {
            // The animations' set answers while the frame is bound: set 97 holds other
            // pictures under some of their ids. The scene's own hold keeps the surface alive.
            if (animationSetHeld_) LoadImageSet(kMapAnimationImageSet);
            const bool hadImage = shown >= 0 && !sprite.OwnSurface();
            const bool changed = hadImage ? sprite.ChangeImage(slot.image) != 0
                                          : sprite.SetImage({0, 0}, kMapAnimationPriority, slot.image, nullptr, nullptr) != 0;
            if (!changed || !sprite.Surface()) {
                LogMissingOnce("map animation image", slot.image);
                if (!sprite.OwnSurface()) {
                    sprite.ReleaseSurface();
                    if (sprite.CreateSurface(&zngl::SystemAllocator(), {0, 0}, kMapAnimationPriority, {kind.width, kind.height},
                                             nullptr, true))
                        sprite.OwnSurface()->FillRect({0, 0, kind.width, kind.height}, kAnimationStandIn, 0);
                }
            }
            // Gives back only the short hold taken above; the one from CreateLayers remains.
            if (animationSetHeld_) ReleaseImageSet(kMapAnimationImageSet);
            if (!sprite.Screen()) sprite.AddToCurrentScreen();
            // Set for a missing image too, so the sprite is not bound again on each frame.
            shown = slot.image;
        }
        // anchorX is a centre as well: at 300, a kind 200 wide starts at 200. The sweep ignores it
        // and takes its left edge from the map layer.
        const int32_t centreX = slot.anchorX >= 0 ? slot.anchorX : DisplayWidth() / 2;
        const int32_t x = slot.kind == kSweepKind ? map.SweepX(slot, DisplayWidth()) : centreX - kind.width / 2;
        sprite.SetRect({x, (DisplayHeight() - kind.height) / 2, kind.width, kind.height});
        sprite.SetVisible(true);
    }
}

// ---- the map ------------------------------------------------------------------------

void CWindowEventScene::StartDarkening(int32_t ms) {
    if (CVexorSpriteScreen* s = FrontScreen())
        s->Effect(kDarkeningEffect).Start(static_cast<uint32_t>(ms), kDarkeningPriority, 255, 0);
}
void CWindowEventScene::StopDarkening(int32_t fadeBackMs) {
    if (CVexorSpriteScreen* s = FrontScreen()) s->Effect(kDarkeningEffect).Stop(false, static_cast<uint32_t>(fadeBackMs));
}
bool CWindowEventScene::DarkeningAtRest() {
    CVexorSpriteScreen* s = FrontScreen();
    // At rest means that no start is still open and the fade back has ended. Without a screen both
    // this and DarkeningFull answer true, so whoever waits for either is not held up.
    return !s || (s->Effect(kDarkeningEffect).NestCount() == 0 && !s->Effect(kDarkeningEffect).IsFading());
}
bool CWindowEventScene::DarkeningFull() {
    CVexorSpriteScreen* s = FrontScreen();
    // An open start alone is not enough: while the fade is running the map behind would still be
    // visible.
    return !s || (s->Effect(kDarkeningEffect).NestCount() > 0 && !s->Effect(kDarkeningEffect).IsFading());
}

bool CWindowEventScene::LoadMap(int32_t code) {
    // The old map picture goes first in every case, so a failed load leaves no map picture instead
    // of the previous one.
    mapSprite_.ReleaseSurface();
    if (code == kEventMapCode) {
        EventMapState& m = EnsureEventMap();
        if (!mapView_) mapView_ = std::make_unique<CEvMapView>();
        // The view is set up once and then kept; later changes to the event map reach it through
        // Refresh in SyncSprites.
        return mapView_->Built() || mapView_->Setup(m.Placement(), kMapSpritePriority);
    }
    CVexorSurface* loaded = nullptr;
    if (!LoadKindPicture(&zngl::SystemAllocator(), code, &loaded) || !loaded) {
        LogMissingOnce("map picture", code);
        return false;
    }
    const bool made = mapSprite_.CreateSurface(&zngl::SystemAllocator(), {0, 0}, kMapSpritePriority,
                                               {loaded->width, loaded->height}, nullptr, true) != 0;
    if (made) {
        mapSprite_.OwnSurface()->Copy(loaded, {0, 0, loaded->width, loaded->height}, 0, 0);
        mapSprite_.AddToCurrentScreen();
    }
    DeleteSurface(loaded);
    return made;
}

EventMapState& CWindowEventScene::EnsureEventMap() {
    // Made on first use, so commands can colour cities and place markers before the event map
    // itself is shown.
    if (!eventMap_) eventMap_ = std::make_unique<EventMapState>(DisplayWidth(), DisplayHeight());
    return *eventMap_;
}

// An item's picture: the item drawn 3 px inside a 246 x 246 surface under the window
// frame. False (the slot stays free) when the item does not exist; a missing picture
// is logged and drawn as a plain plate.
bool CWindowEventScene::LoadItemPicture(int slot, int32_t item) {
    // Negative ids are turned away before the cast, which would make them huge unsigned numbers.
    const CItem* it = item >= 0 ? Db().GetItemElement().GetItem(static_cast<uint32_t>(item)) : nullptr;
    if (!it || !it->IsValid()) return false;
    CImageSprite& sprite = pictureSprites_[static_cast<std::size_t>(slot)];
    // Released only after the item has proved valid, so a bad id leaves the slot's sprite as it
    // was.
    sprite.ReleaseSurface();
    pictureSepia_[static_cast<std::size_t>(slot)] = 0;
    pictureGrey_[static_cast<std::size_t>(slot)] = 0;
    if (!sprite.CreateSurface(&zngl::SystemAllocator(), {0, 0}, kPicturePriority, {kItemPictureSize, kItemPictureSize}, nullptr, true))
        return false;
    CVexorSurface* surface = sprite.OwnSurface();
    // The inset is taken off on both sides: 246 - 2 * 3 leaves 240 x 240 for the item.
    const VxRect inner{kItemPictureInset, kItemPictureInset, kItemPictureSize - 2 * kItemPictureInset,
                       kItemPictureSize - 2 * kItemPictureInset};
    FacePicture f;
    if (LoadFacePicture(item, kItemFaceVariant, &f) && f.surface) {
        surface->Blit(f.surface, inner, f.rect, 255, 0x40404040u, ScaleMode::Bilinear, BlitOp::Copy);
    } else {
        LogMissingOnce("picture of item", item);
        surface->FillRect(inner, kItemStandIn, 0);
    }
    // The set is held only while the frame is drawn and released only if it was loaded. The frame
    // goes over the item, so it has to be drawn last; without it the picture is still shown.
    const bool frameHeld = LoadImageSet(kWindowFrameSet) != 0;
    if (!frameHeld || !DrawWindowFrame(surface, {0, 0, kItemPictureSize, kItemPictureSize})) LogMissingOnce("window frame of set", kWindowFrameSet);
    if (frameHeld) ReleaseImageSet(kWindowFrameSet);
    sprite.Invalidate();
    sprite.AddToCurrentScreen();
    return true;
}

// ---- the dimming ----------------------------------------------------------------------

void CWindowEventScene::StartDim(int32_t durationMs, int32_t level) {
    // Dimming takes its level from the caller, where the darkening always goes to 255, and it has
    // its own effect, so the two can overlap without ending each other.
    if (CVexorSpriteScreen* s = FrontScreen())
        s->Effect(kDimEffect).Start(static_cast<uint32_t>(durationMs), kDimEffectPriority, level, 0);
}
void CWindowEventScene::StopDim(int32_t fadeBackMs) {
    if (CVexorSpriteScreen* s = FrontScreen()) s->Effect(kDimEffect).Stop(false, static_cast<uint32_t>(fadeBackMs));
}

/*
 * Draws the event result window once onto a surface and runs it modally over the current screen.
 * Show builds the plate, dims the screen and takes over the top view; OnEvent ends the wait from
 * the button or a key; Finish gives the top view back, lifts the dimming and frees the surface.
 * The built_ and shown_ flags let closing and freeing be called again without effect, which the
 * destructor relies on. Title and lines must be set before Show, as later changes are not drawn.
 */
#include "events/scene/ResultWindow.h"

#include "engine/System.h"
#include "events/scene/ResultText.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/TextureLoader.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/text/TextArea.h"
#include "platform/KeyCodes.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/WidgetSounds.h"

namespace {

constexpr int32_t kBodyFirstLine = 6;
constexpr uint32_t kStandInPlate = 0xF0302418u;
constexpr uint32_t kStandInFrame = 0xFFB09060u;
const char kConfirm[] = "\x8a\x6d\x94\x46";  // 確認

}  // namespace

CEvResultWin::~CEvResultWin() {
    Finish();
    Destroy();
}

void CEvResultWin::SetTitle(std::string_view title) { title_ = ResultTitle(title); }

void CEvResultWin::SetLines(std::span<const std::string> lines) { lines_ = ResultLines(lines); }

bool CEvResultWin::Build() {
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d) return false;
    zngl::IMemoryAllocator* a = &zngl::SystemAllocator();
    SetAllocator(a);
    // On a 1024 x 768 display the plate's corner falls at 250, 130.
    const VxRect rect{(d->Width() - kResultWindowWidth) / 2, (d->Height() - kResultWindowHeight) / 2, kResultWindowWidth,
                      kResultWindowHeight};
    InitViewInParent(this, kResultWindowId, kResultWindowPriority, nullptr, rect);
    if (Parent()) Parent()->RemoveChild(this);
    SetRect(rect);
    plate_ = NewSurface(a);
    if (!plate_ || !plate_->Create(kResultWindowWidth, kResultWindowHeight, a)) {
        // built_ is still false here, so Destroy would pass over the surface; it has to be freed
        // on the spot.
        DeleteSurface(plate_);
        plate_ = nullptr;
        return false;
    }
    if (!LoadSurfaceFromResource(kResultBackground, &plate_, a, kResultWindowWidth, kResultWindowHeight)) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            GetErrLog().Writef("event result window: background %d is missing\n", kResultBackground);
        }
        plate_->FillRect({0, 0, kResultWindowWidth, kResultWindowHeight}, kStandInPlate, 0);
        for (const VxRect& edge : {VxRect{0, 0, kResultWindowWidth, 3}, VxRect{0, kResultWindowHeight - 3, kResultWindowWidth, 3},
                                   VxRect{0, 0, 3, kResultWindowHeight}, VxRect{kResultWindowWidth - 3, 0, 3, kResultWindowHeight}})
            plate_->FillRect(edge, kStandInFrame, 0);
    }
    CTextArea area;
    area.InitOnSurface(plate_);
    area.ApplyTextStyle(57);
    area.SetFontSize(0);
    const int titleWidth = area.MeasureText(title_.c_str());
    // A title 120 wide starts at 161 + 40 = 201; one wider than the 200 box starts at its left
    // edge, 161.
    area.DrawTextAt(kResultTitleRect.x + std::max(0, (kResultTitleRect.w - titleWidth) / 2), kResultTitleRect.y, title_.c_str(), 0);
    CTextArea body;
    // The last two arguments are what remains right of and below the body box: 524 - 61 - 400 = 63
    // and 508 - 122 - 254 = 132.
    body.InitOnSurface(plate_, kResultBodyRect.x, kResultBodyRect.y, kResultWindowWidth - kResultBodyRect.x - kResultBodyRect.w,
                       kResultWindowHeight - kResultBodyRect.y - kResultBodyRect.h);
    body.ApplyTextStyle(0);
    body.SetFontSize(0);
    body.SetPosition(0, kBodyFirstLine);
    body.DrawText(ResultBody(lines_).c_str());
    MarkSurfaceWritten(*plate_);
    if (sprite_) {
        sprite_->SetSurface(plate_);
        sprite_->SetSourceRect({0, 0, kResultWindowWidth, kResultWindowHeight});
    }
    ok_.Create(this, kResultWindowId + 1, kResultWindowPriority + 1, kResultButtonRect, a);
    ok_.SetSkin({kResultButtonSkin, kResultButtonSkin + 1, kResultButtonSkin + 2, kResultButtonSkin + 3, kResultButtonSkin,
                 kResultButtonSkin + 1},
                2);
    ok_.SetText(kConfirm);
    built_ = true;
    return true;
}

void CEvResultWin::Destroy() {
    if (!built_) return;
    built_ = false;
    ok_.Release();
    RemoveChild(&ok_);
    // The sprite shows plate_, so it is released before the surface is deleted.
    ReleaseSprite();
    DeleteSurface(plate_);
    plate_ = nullptr;
}

bool CEvResultWin::Show() {
    CVexorDisplayManager* d = GetDisplayManager();
    // A second Show while open stops here, so previousTop_ is not overwritten with this window
    // itself.
    if (shown_ || !d || !Build()) return false;
    // The effect sits one priority below the window, so it dims the screen behind and not the
    // plate.
    if (CVexorSpriteScreen* screen = d->CurrentScreen())
        screen->Effect(0).Start(kResultDimMs, kResultWindowPriority - 1, kResultDimLevel, 0);
    previousTop_ = d->TopView();
    d->SetTopView(this);
    Open();
    shown_ = true;
    return true;
}

void CEvResultWin::Finish() {
    if (!shown_) return;
    // Cleared first, so the destructor's Finish after a completed Run does nothing.
    shown_ = false;
    CWindow::Close();
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        d->SetTopView(previousTop_);
        if (CVexorSpriteScreen* screen = d->CurrentScreen()) screen->Effect(0).Stop(false, kResultDimMs);
    }
    Destroy();
}

// Returns 0 also when the window could not be shown, without waiting.
int CEvResultWin::Run() {
    if (!Show()) return 0;
    WaitModalResult(1);
    Finish();
    return 0;
}

void CEvResultWin::OnEvent(const ViewNotification& n) {
    // The button's id is the window's plus one, 4097. While the button lacks kViewInput, neither a
    // click nor a key confirms.
    if (n.Is(ViewNotify::Click) && n.id == kResultWindowId + 1 && ok_.HasFlag(kViewInput)) {
        ModalResult = 0;
    } else if (n.Is(ViewNotify::Key) && ok_.HasFlag(kViewInput)) {
        // The keys that move the message window on confirm the results as the button does.
        const auto key = static_cast<uint32_t>(n.id);
        if (key == platform::vk::Return || key == platform::vk::Space || key == platform::vk::Escape) {
            PlayWidgetSound(kSoundPress);
            ModalResult = 0;
        }
    }
}

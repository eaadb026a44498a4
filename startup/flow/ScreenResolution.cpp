/*
 * Shows the resolution list as a modal dialog over a parent and keeps the entry that was clicked.
 * RunOver hides parts of a configuration parent, opens the dialog, waits for its result, closes it
 * and shows the parent again. Open fills the entries, then builds the frame, caption and scroll
 * list, whose lines CRenderResolution draws by looking up those same entries. A click on a line
 * stores the choice and accepts. Open also switches the display's touch flag off and Close puts
 * the saved state back, so the two must stay paired.
 */
#include "startup/flow/ScreenResolution.h"

#include <algorithm>

#include "engine/System.h"
#include "frame/MainWindow.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/view/InputRouter.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "startup/flow/ConfigurationDialog.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/pictures/ImageSprites.h"

namespace {

constexpr int32_t kFrameSet = 70;       // 735-743: the dialog's frame
constexpr int32_t kLineSet = 72;        // 747-749: a line's frame
constexpr int32_t kResolutionSets[] = {83, 80, kFrameSet, kLineSet};
constexpr int32_t kFrameFirst = 735, kFrameLast = 743;
constexpr int32_t kLineFirst = 747, kLineLast = 749;
constexpr const char* kScreenModeCaption = "\x89\xE6\x96\xCA\x83\x82\x81[\x83h";  // "画面モード"

// Placement inside the dialog rectangle (1024 x 388).
constexpr VxRect kFrameRect{112, 8, 800, 372};
constexpr VxRect kCaptionRect{132, 20, 760, 40};
constexpr VxRect kListRect{152, 68, 720, 300};
constexpr int32_t kLineWidth = 700;

}  // namespace

// ---- the lines -----------------------------------------------------------------------------

CRenderResolution::~CRenderResolution() { DeleteSurface(plate_); }

// Keeps one plate and rebuilds it only when the size asked for changes. Returns null if the
// surface cannot be made; plate_ is then null as well, so the next line drawn tries again.
CVexorSurface* CRenderResolution::Plate(int32_t w, int32_t h) {
    if (plate_ && plate_->width == w && plate_->height == h) return plate_;
    DeleteSurface(plate_);
    plate_ = NewSurface(&zngl::SystemAllocator());
    if (!plate_ || !plate_->Create(w, h, &zngl::SystemAllocator())) {
        DeleteSurface(plate_);
        plate_ = nullptr;
        return nullptr;
    }
    // A dark plate under the line's frame keeps the text readable over any backdrop.
    plate_->FillRect({2, 2, w - 4, h - 4}, 0xD0141C30u, 0);
    // The builder gets the address of a local copy, so it cannot repoint plate_, which this object
    // has to delete.
    CVexorSurface* holder = plate_;
    BuildFramedSurface(kLineFirst, kLineLast, &holder, {0, 0, w, h}, FrameLayout::Auto, nullptr);
    return plate_;
}

void CRenderResolution::DrawLine(CImageSprite& sprite, const ScrollLineInfo& line) {
    CVexorSurface* s = sprite.OwnSurface();
    if (!s) return;
    // The first word of the line record is the index into the entries. An index outside the list
    // blanks the surface, so text drawn there earlier does not stay.
    const int32_t index = line.record.words[0];
    if (!entries_ || index < 0 || index >= static_cast<int32_t>(entries_->size())) {
        s->Clear();
        MarkSurfaceWritten(*s);
        return;
    }
    // The copy covers the whole surface and so wipes the previous text; without a plate the clear
    // does that job and the line appears unframed.
    if (CVexorSurface* plate = Plate(s->width, s->height)) s->Copy(plate, {0, 0, s->width, s->height}, 0, 0);
    else s->Clear();
    const std::string text = ResolutionLineText((*entries_)[static_cast<size_t>(index)]);
    CTextArea area;
    area.InitOnSurface(s);
    area.SetClipRect({16, 0, s->width - 32, s->height});
    area.ApplyTextStyle(line.hovered || line.pressed ? kResolutionHighlightStyle : 0);
    // Centres a 24-pixel text row: on a surface 40 high it starts at (40 - 24) / 2 = 8.
    area.DrawTextAt(16, (s->height - 24) / 2, text.c_str(), 0);
    MarkSurfaceWritten(*s);
}

void CRenderResolution::DrawEmptyLine(CImageSprite& sprite) {
    if (CVexorSurface* s = sprite.OwnSurface()) {
        s->Clear();
        MarkSurfaceWritten(*s);
    }
}

// ---- running over a parent -----------------------------------------------------------------

int32_t CStratupSubCommandDialog::RunOver(CStartupBaseDialog* parent) {
    // The cast gives null for a null parent or another kind of dialog; this dialog then simply
    // runs, with nothing to hide or restore.
    auto* config = dynamic_cast<CStartupConfigurationDlg*>(parent);
    if (config) {
        if (config->ViewBuilt()) config->View().SetVisible(false);
        config->ShowHelpButton(false);
        // The rectangle has to be handed over before Open, because Open creates the standard
        // buttons.
        if (CVexorNarButton* second = config->StandardButton(kSecond)) {
            if (auto* self = dynamic_cast<CScreenResolution*>(this)) self->SetBackButtonRect(second->GetAbsoluteRect());
        }
    }
    Open();
    WaitModalResult(1);
    Close();
    if (config) {
        config->ShowHelpButton(true);
        config->SetVisible(true);
    }
    return Result();
}

// ---- the dialog ----------------------------------------------------------------------------

CScreenResolution::CScreenResolution() {
    SetHelpTopic(kConfigHelpTopic);
    // Leaves the second button, used here as the back button, and drops the first and third; other
    // flag bits stay as the base set them.
    SetButtonFlags((ButtonFlags() & ~(kStartupFirstButton | kStartupThirdButton)) | kStartupSecondButton);
}

CScreenResolution::~CScreenResolution() {
    // In a destructor the call resolves to this class's Close. Left to the base destructor, the
    // override would no longer be reached and the touch flag would stay off.
    if (IsOpen()) Close();
}

void CScreenResolution::Open() {
    // A repeated Open must not run the set-up below again: it would save the touch flag already
    // cleared by the first one, and Close would then restore the wrong state.
    if (IsOpen()) {
        CStartupBaseDialog::Open();
        return;
    }
    sets_.Hold(kResolutionSets);
    Create();
    CreateStandardButtons();
    zngl::IMemoryAllocator* a = DialogAllocator();
    const VxRect d = DialogRect();
    const int32_t p = record_.priority;
    // The frame is placed in absolute coordinates, hence the dialog origin added to kFrameRect;
    // the caption and list below pass their rectangles unshifted along with the client view.
    if (frame_.CreateSurface(a, {d.x + kFrameRect.x, d.y + kFrameRect.y}, p + 2, {kFrameRect.w, kFrameRect.h}, this,
                             true)) {
        CVexorSurface* s = frame_.OwnSurface();
        BuildFramedSurface(kFrameFirst, kFrameLast, &s, {0, 0, kFrameRect.w, kFrameRect.h}, FrameLayout::Auto, a);
        MarkSurfaceWritten(*s);
    }
    // Filled before the list is created, since the line count is taken from it. The renderer holds
    // a pointer to this vector, not a copy.
    entries_ = BuildCombinedResolutionList();
    if (CStartupBaseView* client = Client()) {
        captionMade_ = caption_.Create(a, kCaptionRect, record_.clientId + 0x1600, p + 3,
                                       {8, kCaptionRect.w - 16, 2, 0, 0, 0, 0}, client);
        caption_.SetCaption(kScreenModeCaption);
        renderer_ = std::make_unique<CRenderResolution>(&entries_);
        list_ = std::make_unique<CScrollView>();
        ScrollViewSetup setup;
        setup.lineCount = static_cast<uint32_t>(entries_.size());
        setup.lineWidth = kLineWidth;
        setup.lineHeight = kResolutionLineHeight;
        // On failure the list is dropped and the dialog still opens; the other methods test list_
        // before using it.
        if (!list_->Create(a, record_.clientId + kResolutionListId, p + 4, renderer_.get(), client, kListRect, setup,
                           scrollview::kHighlight))
            list_.reset();
    }
    SetTitleImage(kConfigTitleIndex);
    // No touch registration while the list is open (its lines take presses as clicks).
    if (CVexorDisplayManager* display = GetDisplayManager()) {
        // The old state must be read before the flag is cleared, or Close would leave touch off
        // for good.
        touchSaved_ = (display->Flags() & kDisplayTouch) != 0;
        display->SetFlags(kDisplayTouch, false);
        ApplyTouchRegistration(*display, GetMainWindow());
    }
    CStartupBaseDialog::Open();
}

void CScreenResolution::Close() {
    // Without this guard a second Close would write the saved touch state over whatever was set
    // since.
    if (!IsOpen()) return;
    if (CVexorDisplayManager* display = GetDisplayManager()) {
        display->SetFlags(kDisplayTouch, touchSaved_);
        ApplyTouchRegistration(*display, GetMainWindow());
    }
    CStartupBaseDialog::Close();
    sets_.Release();
}

bool CScreenResolution::DetachSprites() {
    // The list goes before the renderer because it was given a raw pointer to it.
    if (list_) {
        list_->DetachSprites();
        list_->Release();
        list_.reset();
    }
    renderer_.reset();
    // The caption is released only if its Create succeeded, and clearing the mark keeps a second
    // call from releasing it twice.
    if (captionMade_) {
        caption_.Release();
        captionMade_ = false;
    }
    frame_.ReleaseSurface();
    DestroyStandardButtons();
    return CStartupBaseDialog::DetachSprites();
}

void CScreenResolution::SetVisible(bool on) {
    CStartupBaseDialog::SetVisible(on);
    // Comes after the base call so that hiding the picture has the last word, even when on is
    // true.
    if (sprite_) sprite_->SetVisible(false);
}

// Searches the sprite slots for the one now carrying the line, since slots and lines need not
// match. The sprite must lie wholly inside the view vertically: with a view from y 100 to 400, a
// line at 380 that is 40 high ends at 420 and does not count.
VxRect CScreenResolution::LineRect(int32_t line) const {
    if (!list_) return {};
    for (int32_t slot = 0; slot < list_->SlotCount(); ++slot) {
        if (list_->LineOfSprite(slot) != line) continue;
        if (CImageSprite* s = list_->LineSprite(slot)) {
            const VxRect r = s->Rect();
            const VxRect view = list_->GetAbsoluteRect();
            if (r.y >= view.y && r.y + r.h <= view.y + view.h) return r;
        }
    }
    return {};
}

void CScreenResolution::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click) && list_ && n.id == list_->Id()) {
        const int32_t line = list_->TakeClickedLine();
        if (line >= 0 && line < static_cast<int32_t>(entries_.size())) {
            // The entry is stored before OnAccept, so it is in place once the accept takes effect.
            // A line outside the entries chooses nothing, but the click is still used up here.
            chosen_ = entries_[static_cast<size_t>(line)];
            OnAccept();
        }
        return;
    }
    CStartupBaseDialog::OnEvent(n);
}

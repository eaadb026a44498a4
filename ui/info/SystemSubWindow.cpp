/*
 * Opens a framed window over a surface it owns, runs it modally and closes it, and makes and
 * releases the text buttons such windows carry. OpenFramed takes the image set, the background and
 * the display's active place; Close gives them back. Both the background and the held set are
 * marked empty once freed, so Close and the destructor can run one after the other. The button
 * helpers keep no state: the caller owns the buttons and the flag for their shared image sets.
 */
#include "ui/info/SystemSubWindow.h"

#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/view/ButtonSkin.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/surface/FramedSurface.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/WidgetSounds.h"
#include "ui/widgets/controls/Buttons.h"

// Close returns early for a window that is not open, so the background and the image set are freed
// here again in case they are still held.
CTacKinouSubWin_Help::~CTacKinouSubWin_Help() {
    Close();
    FreeBackground();
    ReleaseFrameSet();
}

void CTacKinouSubWin_Help::OpenFramed(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority,
                                      const VxRect& rect, int32_t imageSet, int32_t firstImage, int32_t lastImage) {
    // -1 means no set is held. Opening again without a Close loads nothing more, so the single
    // release still balances.
    if (heldSet_ < 0) {
        LoadImageSet(imageSet);
        heldSet_ = imageSet;
    }
    if (allocator) SetAllocator(allocator);
    InitViewInParent(this, id, priority, nullptr, rect);
    if (Parent()) Parent()->RemoveChild(this);  // a window of its own
    SetRect(rect);
    FreeBackground();
    // If the frame cannot be built, a plain filled plate of the same size takes its place.
    if (!BuildFramedSurface(firstImage, lastImage, &background_, {0, 0, rect.w, rect.h}, FrameLayout::Auto, Allocator())) {
        background_ = NewSurface(Allocator());
        if (background_ && background_->Create(rect.w, rect.h, Allocator()))
            background_->FillRect({0, 0, rect.w, rect.h}, 0xF0282030u, 0);
    }
    // The window's own sprite shows the background (made once, kept while the window lives).
    if (!sprite_ && background_) CreateSprite({0, 0, rect.w, rect.h});
    if (sprite_ && background_) {
        sprite_->SetSurface(background_);
        sprite_->SetSourceRect({0, 0, rect.w, rect.h});
        sprite_->SetOperator(kSpriteOpAlphaBlend);
        sprite_->AddToCurrentScreen();
    }
    SetVisible(true);
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        // Read before this window becomes the active one, or it would remember itself.
        previousActive_ = d->ActiveWindow();
        d->SetActiveWindow(this);
    }
}

void CTacKinouSubWin_Help::Close() {
    if (!IsOpen()) return;
    CVexorDisplayManager* d = GetDisplayManager();
    if (d) {
        // Only if this window is still the active one; a window that has taken over since keeps
        // its place.
        if (d->ActiveWindow() == this) d->SetActiveWindow(previousActive_);
        // The display must not go on pointing at a child of a closed window, as pressed or as
        // hovered.
        if (d->PressedView() && IsAncestorOf(d->PressedView())) d->SetPressedView(nullptr);
        if (d->HoveredView() && IsAncestorOf(d->HoveredView())) d->SetHoveredViewQuietly(nullptr);
    }
    previousActive_ = nullptr;
    CWindow::Close();  // leaves the modal stack, hides, clears the open mark
    FreeBackground();
    ReleaseFrameSet();
}

int32_t CTacKinouSubWin_Help::DoModal() {
    Open();
    const int32_t waited = WaitModalResult(1);
    Close();
    // Asked after Close, so an override of ModalAnswer cannot count on the background still being
    // there.
    return ModalAnswer(waited);
}

void CTacKinouSubWin_Help::FreeBackground() {
    // The sprite outlives the surface, so it lets go first; otherwise it would point at freed
    // pixels.
    if (sprite_) sprite_->SetSurface(nullptr);
    DeleteSurface(background_);
    background_ = nullptr;
}

void CTacKinouSubWin_Help::ReleaseFrameSet() {
    if (heldSet_ >= 0) {
        ReleaseImageSet(heldSet_);
        heldSet_ = -1;
    }
}

std::unique_ptr<CVexorStrNarButton> MakeSubWindowButton(CView* parent, int32_t id, int32_t priority, const VxRect& rect,
                                                        int32_t skin, const char* caption, bool back,
                                                        zngl::IMemoryAllocator* allocator) {
    auto b = std::make_unique<CVexorStrNarButton>();
    if (!b->Create(parent, id, priority, rect, allocator)) return nullptr;
    b->SetSkin(GetButtonSkinImages(skin), 2);
    b->SetText(caption);
    // Replaces only the first sound; the second stays as the button had it.
    if (back) b->SetSounds(kSoundCancel, b->Sounds()[1]);
    return b;
}

// Empty entries are skipped, so a partly filled row of buttons can be released too.
void ReleaseSubWindowButtons(CView& window, std::span<std::unique_ptr<CVexorStrNarButton>> buttons, bool& setsHeld) {
    CVexorDisplayManager* d = GetDisplayManager();
    for (auto& b : buttons) {
        if (!b) continue;
        b->Release();
        window.RemoveChild(b.get());
        // Must come before the reset, while the pointer still names a living button.
        if (d) d->ForgetView(b.get());
        b.reset();
    }
    if (setsHeld) {
        AcquireImageSets6To9(0);
        // Cleared in the caller's own flag, so a second call does not give the sets back twice.
        setsHeld = false;
    }
}

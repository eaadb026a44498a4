// The battle windows' image, text and row buttons.
#include "battle/screen/windows/BtlButtons.h"

#include "battle/screen/windows/BtlWindowScene.h"
#include "frame/system/Log.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"

namespace battle::screen {

namespace {

// Answers false when no scene is installed, so a caller that gets true may use GetBtlWindowScene()
// without testing it again.
bool MapDragging() {
    const IBtlWindowScene* s = GetBtlWindowScene();
    return s && s->MapDragging();
}

// Pixel buffers of the button's size for the six surfaces, cleared; the button shows them.
bool MakeLooks(CVexorButton& b, std::array<CVexorSurface, kButtonStates>& looks, const VxRect& rect,
               zngl::IMemoryAllocator* allocator, bool showThem) {
    for (int n = 0; n < kButtonStates; ++n) {
        CVexorSurface& s = looks[static_cast<std::size_t>(n)];
        // A failure partway leaves the earlier surfaces made; Unplace destroys all of them when
        // the button is released.
        if (!s.Create(rect.w, rect.h, allocator)) return false;
        if (showThem) {
            // The source rectangle counts from the surface's own corner, not from the button's
            // place in its parent: a button at 100, 50 of 80 by 20 shows 0, 0, 80, 20.
            const VxRect whole{0, 0, rect.w, rect.h};
            b.SetStateSurface(n, &s, &whole);
        }
    }
    return true;
}

// What both buttons do when placed: shown, alpha hit test, enabled, input, linked.
void FinishPlacing(CButton& b, CView* parent) {
    b.SetFlags(kViewShown | kViewAlphaHitTest, true);
    b.SetVisible(true);
    b.SetEnabled(true);
    b.SetInputEnabled(true);
    // The test keeps a button that its parent already holds from being added a second time.
    if (parent && b.Parent() != parent) parent->AddChild(&b);
    b.Refresh();
}

// The release both buttons share before the toolkit's own: the button leaves its
// parent and the display's hover and capture, and loses input, enabled and shown.
void Unplace(CVexorButton& b, std::array<CVexorSurface, kButtonStates>& looks) {
    if (CView* parent = b.Parent()) parent->RemoveChild(&b);
    for (int n = 0; n < kButtonStates; ++n) {
        CVexorSurface* s = &looks[static_cast<std::size_t>(n)];
        VxRect r;
        // A state is cleared only while it still shows this button's own surface, so a surface set
        // from elsewhere stays. Clearing comes before Destroy, or the button would go on pointing
        // at a destroyed surface.
        if (b.GetStateSurface(n, &r) == s) b.SetStateSurface(n, nullptr, nullptr);
        s->Destroy();
    }
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        if (d->HoveredView() == &b) d->SetHoveredViewQuietly(nullptr);
        // The capture passes to the parent only for a button that passes events up;
        // the button is unlinked by now, so the parent is the one it had.
        if (d->PressedView() == &b) d->SetPressedView(nullptr);
        if (d->DragWindow() == &b) d->SetDragWindow(nullptr);
    }
    // A toggle button keeps its pressed and checked state through a release; other buttons lose
    // both.
    if (!b.IsToggleKind()) b.SetFlags(kViewPressed | kViewChecked, false);
    b.SetFlags(kViewInput, false);
    b.SetEnabled(false);
    b.SetVisible(false);
}

// The capture of a button about to be unplaced goes to its parent when it passes events up.
void HandCaptureToParent(CView& b) {
    // Must run before Unplace, which unlinks the button: afterwards Parent() no longer gives the
    // view that should take the capture. Without kViewPassUp the capture is simply dropped.
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d || d->PressedView() != &b) return;
    d->SetPressedView(b.HasFlag(kViewPassUp) ? b.Parent() : nullptr);
}

}  // namespace

// ---- CBtlButton ------------------------------------------------------------------

CBtlButton::~CBtlButton() {
    // placed_ is cleared by Release, so a button released by hand is not released again here.
    if (placed_) CBtlButton::Release();
}

bool CBtlButton::Create(int32_t id, const VxRect& rect, CView* parent, zngl::IMemoryAllocator* allocator,
                        int32_t priority) {
    if (!allocator) return false;
    SetAllocator(allocator);
    InitViewInParent(this, id, priority, parent, rect);
    // Set before the surfaces are made, so that when MakeLooks fails the destructor still unlinks
    // the button and frees what was made.
    placed_ = true;
    if (!MakeLooks(*this, looks_, rect, allocator, true)) return false;
    FinishPlacing(*this, parent);
    return true;
}

void CBtlButton::Release() {
    HandCaptureToParent(*this);
    Unplace(*this, looks_);
    placed_ = false;
    // The toolkit's release comes last, once no state shows a surface from looks_.
    CVexorButton::Release();
}

void CBtlButton::OnMouseMove(VxPoint p) {
    CVexorButton::OnMouseMove(p);
    // Moves that land on the button are passed on, so a map drag keeps following the pointer
    // across it.
    if (MapDragging()) GetBtlWindowScene()->SceneMouseMove(p);
}

void CBtlButton::OnRButtonUp(VxPoint p) {
    (void)p;
    IBtlWindowScene* s = GetBtlWindowScene();
    // A right button release over the button ends a running battlefield view; otherwise it does
    // nothing, and the toolkit's own handler is not called.
    if (s && s->IsBattlefieldViewRunning()) s->HideBattleHud();
}

// ---- CBtlStrButton ---------------------------------------------------------------

CBtlStrButton::~CBtlStrButton() = default;

bool CBtlStrButton::Create(int32_t id, const VxRect& rect, CView* parent, zngl::IMemoryAllocator* allocator,
                           int32_t priority) {
    if (!allocator) return false;
    if (!CVexorStrButton::Create(parent, id, priority, rect, allocator)) return false;
    // The surfaces are made but not shown: with false, no state of the button is pointed at them.
    if (!MakeLooks(*this, looks_, rect, allocator, false)) return false;
    FinishPlacing(*this, parent);
    return true;
}

void CBtlStrButton::Release() {
    HandCaptureToParent(*this);
    Unplace(*this, looks_);
    CVexorStrButton::Release();
}

void CBtlStrButton::OnMouseMove(VxPoint p) {
    CVexorStrButton::OnMouseMove(p);
    if (MapDragging()) GetBtlWindowScene()->SceneMouseMove(p);
}

void CBtlStrButton::OnLButtonDown(VxPoint p) {
    CVexorStrButton::OnLButtonDown(p);
    // The parent gets the press too, after the button's own handling and with the same point,
    // unconverted.
    if (CView* parent = Parent()) parent->OnLButtonDown(p);
}

void CBtlStrButton::OnLButtonUp(VxPoint p) {
    CVexorStrButton::OnLButtonUp(p);
    if (MapDragging()) GetBtlWindowScene()->SceneLButtonUp(p);
}

// ---- CBtlDruggableButton -----------------------------------------------------------

void CBtlDruggableButton::OnMouseMove(VxPoint p) {
    CBtlButton::OnMouseMove(p);
    IBtlWindowScene* s = GetBtlWindowScene();
    // Runs after the base class has served a map drag; -1 means that no row is being dragged.
    if (s && s->RowDragIndex() != -1) s->MoveDragPicture(p);
}

void CBtlDruggableButton::OnLButtonDown(VxPoint p) {
    // The scene starts the row drag before the button handles the press. On release the order is
    // reversed, so the row still counts as dragged while the button's own handler runs.
    if (IBtlWindowScene* s = GetBtlWindowScene()) s->BeginRowDrag(this, p);
    CBtlButton::OnLButtonDown(p);
}

void CBtlDruggableButton::OnLButtonUp(VxPoint p) {
    CBtlButton::OnLButtonUp(p);
    IBtlWindowScene* s = GetBtlWindowScene();
    if (s && s->RowDragIndex() != -1) s->CancelBattlePointer(p);
}

// ---- making them -------------------------------------------------------------------

VxPoint BtlButtonPictureSize(int32_t imageId, const char* owner) {
    VxRect pic{};
    if (!GetImageSurface(imageId, &pic)) GetErrLog().Writef("%s: button picture %d is not loaded\n", owner, imageId);
    // Each side falls back to 32 on its own: a picture of 0 by 20 gives 32 by 20.
    return {pic.w > 0 ? pic.w : 32, pic.h > 0 ? pic.h : 32};
}

bool CreateBtlImageButton(VxPoint position, zngl::IMemoryAllocator* allocator, CView* parent, VxPoint size,
                          CBtlButton* button, int32_t id, const std::array<int32_t, kButtonStates>& images,
                          int32_t priority) {
    if (!button || !allocator) return false;
    if (!button->Create(id, {position.x, position.y, size.x, size.y}, parent, allocator, priority)) return false;
    for (int n = 0; n < kButtonStates; ++n) {
        VxRect src;
        CVexorSurface* pic = GetImageSurface(images[static_cast<std::size_t>(n)], &src);
        if (!pic) {
            GetErrLog().Writef("battle button: picture %d is not loaded; state %d stays blank\n",
                              images[static_cast<std::size_t>(n)], n);
            // A missing picture is logged but does not fail the button; that state keeps its
            // cleared surface.
            continue;
        }
        // The whole picture is fitted to the button's size, so one of 40 by 20 on an 80 by 40
        // button is drawn at double size.
        button->Look(n).Blit(pic, {0, 0, size.x, size.y}, src, 255, 0x40404040u,
                             BilinearWhenSizesDiffer({0, 0, size.x, size.y}, src), BlitOp::Copy);
        MarkSurfaceWritten(button->Look(n));
    }
    // Create has already refreshed the button while its surfaces were blank, so it is refreshed
    // again now that they hold pictures.
    button->Refresh();
    return true;
}

bool CreateBtlDruggableButton(zngl::IMemoryAllocator* allocator, const VxRect& rect, CView* parent, int32_t id,
                              CBtlDruggableButton* button) {
    if (!button) return false;
    // No pictures are drawn here, so the row button's surfaces stay cleared. A null allocator is
    // turned down by Create.
    return button->Create(id, rect, parent, allocator, 1);
}

void ForwardScalableButtonInput(void* scene, int kind, VxPoint p) {
    // The pointer must have been an IBtlWindowScene* when it became void*. BattleWindowSet has
    // that as its second base, so passing the set's own address without converting it first would
    // give a wrong pointer here.
    auto* s = static_cast<IBtlWindowScene*>(scene);
    if (!s || !s->MapDragging()) return;
    // Kind 1 is a move and 2 a left button release; other kinds are ignored.
    if (kind == 1) s->SceneMouseMove(p);
    else if (kind == 2) s->SceneLButtonUp(p);
}

}  // namespace battle::screen

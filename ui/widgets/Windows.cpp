/*
 * Implements a draggable window, the two plates built on it, their placement on the display and
 * the error box. Create builds the plate surface and buttons and takes the active-window role from
 * the display manager; Close undoes this behind the created_ flag. Button, key and mouse
 * notifications arrive in OnEvent, which answers by setting ModalResult or ModalAbort.
 * RunYesNoWindow drives the whole cycle around a modal wait and keeps the final position in
 * g_queryPos, where the next question starts.
 */
#include "ui/widgets/Windows.h"

#include <algorithm>
#include <cstring>

#include "engine/System.h"
#include "frame/Input.h"
#include "frame/system/Log.h"
#include "frame/system/Settings.h"
#include "frame/text/SjisString.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/display/ScreenBackground.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"
#include "platform/KeyCodes.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/pictures/WidgetImages.h"
#include "ui/widgets/WidgetSounds.h"

namespace {

// A question or notice plate becomes the active window; returns the one it replaced.
CView* TakeActiveWindow(CView* window) {
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d) return nullptr;
    CView* previous = d->ActiveWindow();
    d->SetActiveWindow(window);
    return previous;
}

// A closing plate hands the active window back and lets go of any drag or press on it.
void GiveBackActiveWindow(CView* window, CView* previous) {
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d) return;
    // Each role is given up only if this window still holds it, so a window that became active in
    // the meantime stays active. RunYesNoWindow keeps its window on the stack, so no pointer to it
    // may remain.
    if (d->ActiveWindow() == window) d->SetActiveWindow(previous);
    if (d->DragWindow() == window) d->SetDragWindow(nullptr);
    if (d->PressedView() == window) d->SetPressedView(nullptr);
}

VxPoint g_queryPos{-1, -1};
CView* (*g_defaultOwner)() = nullptr;

// The plate picture as a surface of the window's own (a dark plate when the picture is
// missing).
CVexorSurface* MakePlate(zngl::IMemoryAllocator* a) {
    CVexorSurface* s = NewSurface(a);
    if (!s || !s->Create(kQueryPlateSize.x, kQueryPlateSize.y, a)) {
        DeleteSurface(s);
        return nullptr;
    }
    VxRect r;
    if (CVexorSurface* plate = FindWidgetImage(kQueryPlateImage, &r)) {
        s->Blit(plate, {0, 0, kQueryPlateSize.x, kQueryPlateSize.y}, r, 255, kNeutralColour, ScaleMode::Bilinear,
                BlitOp::Copy);
    } else {
        s->FillRect({0, 0, kQueryPlateSize.x, kQueryPlateSize.y}, 0xF0302418u, 0);
    }
    MarkSurfaceWritten(*s);
    return s;
}

void PlaceButton(CVexorNarButton& b, CView* parent, int32_t id, int32_t priority, VxPoint at,
                 zngl::IMemoryAllocator* a) {
    b.SetAllocator(a);
    InitViewInParent(&b, id, priority, parent, {at.x, at.y, kQueryButtonSize.x, kQueryButtonSize.y});
    b.SetFlags(kViewAlphaHitTest, true);
}

}  // namespace

VxPoint DisplaySize() {
    CVexorDisplayManager* d = GetDisplayManager();
    return d ? VxPoint{d->Width(), d->Height()} : VxPoint{1024, 576};
}

// ---- CMoveWindow --------------------------------------------------------------

CMoveWindow::CMoveWindow() { flags_ |= kViewShown | kViewInput | kViewPassUp; }

void CMoveWindow::OnMouseMove(VxPoint p) {
    CVexorDisplayManager* d = GetDisplayManager();
    if (d && d->DragWindow() == this && d->leftDown && IsDragging()) DragMove(p);
    CWindow::OnMouseMove(p);
}

void CMoveWindow::OnLButtonDown(VxPoint p) {
    CVexorDisplayManager* d = GetDisplayManager();
    // FindViewAt answers a child when the pointer is over one, so a press on a button goes the
    // ordinary way and starts no drag.
    if (!d || !HasFlag(kViewShown | kViewInput) || !HitTestPoint(p) || FindViewAt(p) != this) {
        CWindow::OnLButtonDown(p);
        return;
    }
    previousDrag_ = d->DragWindow();
    d->SetDragWindow(this);
    d->SetPressedView(this);  // the moves reach the window wherever the pointer goes
    const VxPoint abs = GetAbsolutePosition();
    // The grab point is the pointer's offset within the window: a press at (400, 300) on a window
    // at (332, 244) gives (68, 56). DragMove subtracts it again, so the window does not jump to
    // the pointer.
    grab_ = {p.x - abs.x, p.y - abs.y};
    if (IsOpen()) d->SetModalView(this);
}

void CMoveWindow::OnLButtonUp(VxPoint p) {
    CVexorDisplayManager* d = GetDisplayManager();
    // Read before grab_ is reset below, since IsDragging tests grab_; afterwards the answer would
    // be false and the end of a drag would also reach the base class as a release.
    const bool dragged = IsDragging();
    if (d && d->DragWindow() == this) d->SetDragWindow(previousDrag_);
    if (d && d->PressedView() == this) d->SetPressedView(nullptr);
    previousDrag_ = nullptr;
    grab_ = {-1, -1};
    if (HasFlag(kViewShown) && !dragged) CWindow::OnLButtonUp(p);
}

void CMoveWindow::DragMove(VxPoint p) {
    VxPoint pos{p.x - grab_.x, p.y - grab_.y};
    if (CView* parent = Parent()) {
        const VxPoint pa = parent->GetAbsolutePosition();
        pos = {pos.x - pa.x, pos.y - pa.y};
    }
    SetPosition(pos.x, pos.y);
}

// ---- placement ----------------------------------------------------------------

VxPoint ClampQueryWindowPosition(VxPoint p) {
    const VxPoint size = DisplaySize();
    // On a 1024 x 576 display x runs from -64 to 740 and y from 0 to 510, so the plate may hang
    // over an edge but stays partly in view. The std::max calls keep the upper limit from falling
    // below the lower one, which std::clamp does not allow.
    const int32_t maxX = size.x - kQueryPlateSize.x + 76, maxY = size.y - kQueryPlateSize.y + 22;
    return {std::clamp(p.x, -64, std::max(maxX, -64)), std::clamp(p.y, 0, std::max(maxY, 0))};
}

VxPoint PlaceQueryWindow(VxPoint requested) {
    const VxPoint size = DisplaySize();
    auto place = [](int32_t v, int32_t screen, int32_t extent) {
        // The test for -1 has to come before the one for negative values, which would turn it into
        // 0. On 1024 x 576, -1 in both gives (332, 244), and (900, 20) becomes (664, 20). A
        // display smaller than the plate pulls a position back to 0.
        if (v == -1) return (screen - extent) / 2;
        if (v < 0) v = 0;
        if (v > screen - extent) v = std::max(screen - extent, 0);
        return v;
    };
    return {place(requested.x, size.x, kQueryPlateSize.x), place(requested.y, size.y, kQueryPlateSize.y)};
}

void ResetQueryWindowPosition() { g_queryPos = {-1, -1}; }
VxPoint QueryWindowPosition() { return g_queryPos; }
void SetQueryWindowPosition(VxPoint p) { g_queryPos = p; }
void TakeChosenScreenMode(int32_t fullScreen, int32_t width, int32_t height) {
    // A backdrop that fails is only logged; the mode is still written to the settings. The
    // remembered place belonged to the former display size.
    if (!RefreshScreenBackground()) GetErrLog().Write("the screen background could not be rebuilt\n");
    ResetQueryWindowPosition();
    WriteWindowSettings({width, height, fullScreen != 0});
}
void SetYesNoDefaultOwner(CView* (*owner)()) { g_defaultOwner = owner; }

// ---- CYNWindow ----------------------------------------------------------------

CYNWindow::~CYNWindow() { Close(); }

bool CYNWindow::Create(VxPoint position, CView* owner, zngl::IMemoryAllocator* allocator) {
    Close();
    zngl::IMemoryAllocator* a = allocator ? allocator : &zngl::SystemAllocator();
    SetAllocator(a);
    LoadImageSet(kQueryImageSet);
    created_ = true;
    owner_ = owner;
    const int32_t base = owner ? owner->Priority() : kQueryDefaultPriority;
    const VxPoint at = PlaceQueryWindow(position);
    // A null parent makes InitViewInParent attach the window to the top view, so it is taken out
    // again right after. Positions of the window are then display positions, which is why its
    // DragMove subtracts no parent offset.
    InitViewInParent(this, kYesNoWindowId, base + 1, nullptr, {at.x, at.y, kQueryPlateSize.x, kQueryPlateSize.y});
    if (Parent()) Parent()->RemoveChild(this);  // a root window
    SetRect({at.x, at.y, kQueryPlateSize.x, kQueryPlateSize.y});
    plate_ = MakePlate(a);
    if (sprite_ && plate_) {
        sprite_->SetSurface(plate_);
        sprite_->SetSourceRect({0, 0, kQueryPlateSize.x, kQueryPlateSize.y});
    }
    PlaceButton(yes_, this, kQueryYesId, base + 2, {107, 7}, a);
    // One picture per button state: normal, hovered, pressed, pressed and hovered, then the two
    // disabled ones. Both pressed states share 910, and the disabled ones reuse the first two.
    yes_.SetImages({908, 909, 910, 910, 908, 909});
    PlaceButton(no_, this, kQueryNoId, base + 2, {177, 7}, a);
    no_.SetImages({905, 906, 907, 907, 905, 906});
    no_.SetSounds(kSoundCancel, kSoundRefused);
    previousActive_ = TakeActiveWindow(this);
    Open();
    // Reports only whether the plate was made: the window is open and active either way, so it
    // still has to be closed.
    return plate_ != nullptr;
}

void CYNWindow::Close() {
    // The flag lets the destructor, Create and an explicit call all run Close, with the release
    // done once per Create.
    if (!created_) return;
    created_ = false;
    CWindow::Close();
    GiveBackActiveWindow(this, previousActive_);
    previousActive_ = nullptr;
    yes_.Release();
    no_.Release();
    RemoveChild(&yes_);
    RemoveChild(&no_);
    ReleaseSprite();
    DeleteSurface(plate_);
    plate_ = nullptr;
    ReleaseImageSet(kQueryImageSet);
    SetDefaultCursor();
}

void CYNWindow::DragMove(VxPoint p) {
    const VxPoint at = ClampQueryWindowPosition({p.x - grab_.x, p.y - grab_.y});
    SetPosition(at.x, at.y);
}

void CYNWindow::OnMouseMove(VxPoint p) {
    if (ContainsPoint(p)) SetHandCursor();
    else SetDefaultCursor();
    CMoveWindow::OnMouseMove(p);
}

void CYNWindow::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::MouseMove) && (n.id == kQueryYesId || n.id == kQueryNoId)) {
        SetDefaultCursor();
    } else if (n.Is(ViewNotify::Click)) {
        if (n.id == kQueryYesId) {
            // Yes answers 0 and the ways of refusing set ModalAbort instead, which is why
            // RunYesNoWindow compares with -1 rather than testing for zero.
            ModalResult = 0;
        } else if (n.id == kQueryNoId) {
            ModalAbort = 1;
        } else if (n.id == id_ && !ContainsPoint(n.pos)) {
            // A click outside brings the window's centre to the point.
            SetPosition(n.pos.x - kQueryPlateSize.x / 2, n.pos.y - kQueryPlateSize.y / 2);
        }
    } else if (n.Is(ViewNotify::RightClick)) {
        PlayWidgetSound(kSoundCancel);
        ModalAbort = 1;
    } else if (n.Is(ViewNotify::Key)) {
        if (n.id == 'N' || n.id == static_cast<int32_t>(platform::vk::Escape)) {
            PlayWidgetSound(kSoundCancel);
            ModalAbort = 1;
        } else if (n.id == 'Y') {
            PlayWidgetSound(kSoundPress);
            ModalResult = 0;
        }
    }
}

bool RunYesNoWindow(CView* owner) {
    if (!owner && g_defaultOwner) owner = g_defaultOwner();
    VxPoint pos{-1, -1};
    // A remembered place wins over the owner. Otherwise a shown owner at (400, 400) asks for (706,
    // 546), which Create pulls back to (664, 488) on a 1024 x 576 display; with neither, (-1, -1)
    // centres the plate.
    if (g_queryPos.x != -1 || g_queryPos.y != -1) {
        pos = g_queryPos;
    } else if (owner && owner->HasFlag(kViewShown)) {
        const VxPoint o = owner->GetAbsolutePosition();
        pos = {o.x + kQueryDefaultOffset.x, o.y + kQueryDefaultOffset.y};
    }
    CYNWindow w;
    w.Create(pos, owner);
    const int32_t r = WaitModalResult(1);
    g_queryPos = w.GetAbsolutePosition();
    w.Close();
    return r != -1;
}

// ---- CNoticeWindow ------------------------------------------------------------

CNoticeWindow::~CNoticeWindow() { Close(); }

bool CNoticeWindow::Create(VxPoint position, const int32_t* ownerPriority, zngl::IMemoryAllocator* allocator) {
    Close();
    zngl::IMemoryAllocator* a = allocator ? allocator : &zngl::SystemAllocator();
    SetAllocator(a);
    LoadImageSet(kQueryImageSet);
    created_ = true;
    // Close leaves closed_ as it is, so Closed() still tells after closing whether the player
    // dismissed the notice; a new Create clears it.
    closed_ = false;
    const int32_t base = ownerPriority ? *ownerPriority : kQueryDefaultPriority;
    const VxPoint at = PlaceQueryWindow(position);
    InitViewInParent(this, kNoticeWindowId, base + 1, nullptr, {at.x, at.y, kQueryPlateSize.x, kQueryPlateSize.y});
    if (Parent()) Parent()->RemoveChild(this);
    SetRect({at.x, at.y, kQueryPlateSize.x, kQueryPlateSize.y});
    plate_ = MakePlate(a);
    if (sprite_ && plate_) {
        sprite_->SetSurface(plate_);
        sprite_->SetSourceRect({0, 0, kQueryPlateSize.x, kQueryPlateSize.y});
    }
    PlaceButton(close_, this, kQueryYesId, base + 2, {142, 7}, a);
    const int32_t s = kNoticeCloseSkinImage;
    close_.SetImages({s, s + 1, s + 2, s + 2, s, s + 1});
    previousActive_ = TakeActiveWindow(this);
    Open();
    return plate_ != nullptr;
}

void CNoticeWindow::Close() {
    if (!created_) return;
    created_ = false;
    CWindow::Close();
    GiveBackActiveWindow(this, previousActive_);
    previousActive_ = nullptr;
    close_.Release();
    RemoveChild(&close_);
    ReleaseSprite();
    DeleteSurface(plate_);
    plate_ = nullptr;
    ReleaseImageSet(kQueryImageSet);
    SetDefaultCursor();
}

void CNoticeWindow::DragMove(VxPoint p) {
    const VxPoint at = ClampQueryWindowPosition({p.x - grab_.x, p.y - grab_.y});
    SetPosition(at.x, at.y);
}

void CNoticeWindow::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::MouseMove) && n.id == kQueryYesId) {
        SetDefaultCursor();
    } else if (n.Is(ViewNotify::Click)) {
        // The enabled test, repeated for the Enter key below, lets the holder of the notice block
        // dismissal by disabling the button from CloseButton().
        if (n.id == kQueryYesId && close_.IsEnabled()) {
            ModalResult = 1;
            closed_ = true;
        } else if (n.id == id_ && !ContainsPoint(n.pos)) {
            SetPosition(n.pos.x - 180, n.pos.y - 64);
        }
    } else if (n.Is(ViewNotify::Key) && n.id == static_cast<int32_t>(platform::vk::Return) && enterCloses_ &&
               close_.IsEnabled()) {
        PlayWidgetSound(kSoundPress);
        ModalResult = 1;
        closed_ = true;
    }
}

// ---- error box ----------------------------------------------------------------

void ShowErrorBoxText(const char* sjisText) {
    char buffer[1024];
    const char* text = sjisText ? sjisText : "";
    // At most 1023 bytes are kept to leave room for the terminator, and the cut moves to a
    // character boundary so that a two-byte character is not split before the conversion to UTF-8.
    const size_t n = SjisCharBoundary(text, std::min<size_t>(std::strlen(text), sizeof buffer - 1));
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    platform::ShowErrorBox("Vexor 実行エラー", platform::SjisToUtf8(buffer).c_str());
}

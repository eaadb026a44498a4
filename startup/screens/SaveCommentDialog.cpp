/*
 * Runs the modal window in which the player types the comment for a save slot and decides or goes
 * back. Create copies the request and builds the controls, with the text entry editing the comment
 * inside that copy. RunModal then opens the window and waits until a button, key or click reaches
 * Answer, which stores the result and ends the wait. Open remembers the view that was modal
 * before, and Close gives the role back to it. TearDown needs a finished Create and may be called
 * more than once.
 */
#include "startup/screens/SaveCommentDialog.h"

#include <cstring>

#include "engine/System.h"
#include "frame/text/SjisString.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "platform/KeyCodes.h"
#include "sound/SoundService.h"
#include "startup/screens/StartupTexts.h"
#include "ui/widgets/ModalWait.h"

namespace {
// The sets the comment dialog draws from: its frame (65), the text buttons' plate (80) and
// the text field's frame (222).
constexpr int32_t kCommentSets[] = {65, 80, 222};
// Both ends belong to the frame, which makes nine images.
constexpr int32_t kFrameFirst = 699;
constexpr int32_t kFrameLast = 707;
constexpr int32_t kDecideSound = 1;
constexpr int32_t kBackSound = 3;
// These rectangles are relative to the dialog. All are centred on x 360: 24 + 672 / 2, 50 + 620 /
// 2, and the two buttons together run from 250 to 470.
constexpr VxRect kPanelRect{24, 24, 672, 36};
constexpr VxRect kEntryRect{50, 76, 620, 40};
constexpr VxRect kDecideRect{250, 136, 100, 40};
constexpr VxRect kBackRect{370, 136, 100, 40};
constexpr std::array<int32_t, 6> kTextSkin{350, 351, 352, 352, 350, 351};
}  // namespace

void SetRequestComment(SaveRequest& request, const char* text) {
    // Clearing first leaves zeros behind a shorter text, and also means that text must not point
    // into request.comment. A null text leaves the comment empty.
    request.comment.fill(0);
    if (!text) return;
    const std::size_t len = std::strlen(text);
    std::size_t cut = 0;
    while (cut < len) {
        // Steps by whole characters so that the cut never splits a two-byte one. With a limit of 5
        // and three two-byte characters, cut goes to 2 and 4 and stops there, as 6 is too many. A
        // lead byte at the very end counts as one byte, which keeps cut within len.
        const std::size_t step = IsSjisLeadByte(text[cut]) && cut + 1 < len ? 2 : 1;
        if (cut + step > static_cast<std::size_t>(kSaveCommentBytes)) break;
        cut += step;
    }
    std::memcpy(request.comment.data(), text, cut);
}

CSaveImeDlg::~CSaveImeDlg() { TearDown(); }

bool CSaveImeDlg::Create(zngl::IMemoryAllocator* allocator, const VxRect& ownerRect, int32_t priority,
                         const SaveRequest& request) {
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    request_ = request;
    sets_.Hold(kCommentSets);
    // Centres the dialog on the owner: an owner at x 100 and 800 wide would put a 600 wide dialog
    // at 100 + 200 / 2 = 200.
    const VxRect rect{ownerRect.x + (ownerRect.w - kSaveCommentSize.x) / 2, ownerRect.y + (ownerRect.h - kSaveCommentSize.y) / 2,
                      kSaveCommentSize.x, kSaveCommentSize.y};
    SetAllocator(allocator_);
    Setup(allocator_, 0x300, priority, rect, nullptr);
    SetFlags(kViewPassUp, false);
    // Without a surface the dialog is still built, only without its frame; SetVisible and
    // AttachSprites test for that.
    if (frame_.CreateSurface(allocator_, {rect.x, rect.y}, priority, {rect.w, rect.h}, this, true)) {
        CVexorSurface* s = frame_.OwnSurface();
        BuildFramedSurface(kFrameFirst, kFrameLast, &s, {0, 0, rect.w, rect.h}, FrameLayout::Auto, allocator_);
        MarkSurfaceWritten(*s);
    }
    // The caption and the status line: whether the slot holds a save, with its number.
    MessageRequest m(request_.hasSave ? kSaveOccupiedMessage : kSaveEmptyMessage);
    // Slots count from 0 but are shown from 1, so slot 0 reads as 1.
    m.SetNumber(0, request_.slot + 1);
    std::snprintf(status_.data(), status_.size(), "%s", GetMessageText(m));
    panel_.Create(allocator_, kPanelRect, kPanelId, priority + 1, {8, 96, 0, 110, 554, 0, 0}, this);
    panel_.SetCaption(startup_text::kComment);
    panel_.SetValueText(status_.data());
    // The entry writes straight into request_, so the caller's own request is not changed by
    // typing. The buffer is one byte longer than the text limit to leave room for the closing
    // zero.
    entry_.Create(allocator_, kEntryId, priority + 1, this, kEntryRect, kEntryModeKana,
                  std::span<char>(request_.comment.data(), kSaveCommentBytes + 1), kSaveCommentBytes, false, false);
    decide_.Create(this, kDecideId, priority + 1, kDecideRect, allocator_);
    decide_.SetSkin(kTextSkin, 2);
    decide_.SetText(startup_text::kDecide);
    back_.Create(this, kBackId, priority + 1, kBackRect, allocator_);
    back_.SetSkin(kTextSkin, 2);
    back_.SetText(startup_text::kBack);
    back_.SetSounds(kBackSound, -1);
    built_ = true;
    return true;
}

void CSaveImeDlg::TearDown() {
    // Closing comes first, while the controls still exist, because Close deactivates the entry and
    // hands the modal role back.
    if (IsOpen()) Close();
    if (!built_) return;
    built_ = false;
    CVexorDisplayManager* d = GetDisplayManager();
    entry_.Deactivate();
    // Each control is also forgotten by the display manager, which would otherwise be able to keep
    // a pointer to a released view.
    for (CView* v : {static_cast<CView*>(&panel_), static_cast<CView*>(&entry_), static_cast<CView*>(&decide_),
                     static_cast<CView*>(&back_)}) {
        RemoveChild(v);
        v->Release();
        if (d) d->ForgetView(v);
    }
    frame_.ReleaseSurface();
    ReleaseSprite();
    if (d) d->ForgetView(this);
    sets_.Release();
}

void CSaveImeDlg::Open() {
    if (IsOpen()) {
        // Takes the modal role again but leaves previousModal_ alone; saving it here could record
        // the dialog itself as its own predecessor.
        SetModalView(this);
        return;
    }
    if (CVexorDisplayManager* d = GetDisplayManager()) previousModal_ = d->ModalView();
    CWindow::Open();
}

void CSaveImeDlg::Close() {
    if (!IsOpen()) return;
    entry_.Deactivate();
    CWindow::Close();
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        // A press that began on one of the dialog's controls is dropped, so it cannot end on a
        // closed window.
        if (d->PressedView() && IsAncestorOf(d->PressedView())) d->SetPressedView(nullptr);
        // The earlier view returns only if nobody else is modal by now, so a view that took over
        // meanwhile keeps the role.
        if (!d->ModalView() && previousModal_) d->SetModalView(previousModal_);
    }
}

int32_t CSaveImeDlg::RunModal() {
    // Starts as the answer for going back, so a wait that ends without Answer does not count as a
    // decision.
    result_ = 0;
    Open();
    WaitModalResult(1);
    Close();
    return result_;
}

// A result of 1 means decide and 0 back. A negative sound plays nothing, which the button clicks
// use; keys, right clicks and clicks caught by position name their sound.
void CSaveImeDlg::Answer(int32_t result, int32_t sound) {
    entry_.Deactivate();
    if (sound >= 0) PlaySound(sound);
    result_ = result;
    ModalResult = 0;
}

void CSaveImeDlg::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        if (n.id == kDecideId) {
            Answer(1, -1);
        } else if (n.id == kBackId) {
            Answer(0, -1);
        } else if (n.id == Id()) {
            // A click no control took that still lies on one of the buttons acts as it.
            if (RectHoldsPixel(decide_.GetAbsoluteRect(), n.pos)) Answer(1, kDecideSound);
            else if (RectHoldsPixel(back_.GetAbsoluteRect(), n.pos)) Answer(0, kBackSound);
        }
        return;
    }
    const bool escape = n.Is(ViewNotify::Key) && static_cast<uint32_t>(n.id) == platform::vk::Escape;
    if (n.Is(ViewNotify::RightClick) || escape) {
        // An open text entry ends first, through the input manager.
        GetImeManager().EndEdit();
        Answer(0, kBackSound);
    } else if (n.Is(ViewNotify::Key) && static_cast<uint32_t>(n.id) == platform::vk::Return && !entry_.IsActive()) {
        // Return decides only while the entry is idle, so pressing it during typing does not close
        // the dialog.
        Answer(1, kDecideSound);
    }
}

void CSaveImeDlg::SetVisible(bool on) {
    CWindow::SetVisible(on);
    // The frame is a sprite of its own and is switched along with the window, but stays hidden if
    // it has no surface.
    frame_.SetVisible(on && frame_.OwnSurface());
}

void CSaveImeDlg::AttachSprites() {
    if (frame_.OwnSurface()) frame_.AddToCurrentScreen();
    CWindow::AttachSprites();
}

bool CSaveImeDlg::DetachSprites() {
    // Typing is ended before the frame and the window leave the screen.
    entry_.Deactivate();
    frame_.RemoveFromScreen();
    return CWindow::DetachSprites();
}

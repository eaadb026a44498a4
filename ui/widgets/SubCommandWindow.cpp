/*
 * Builds a pop-up menu from a description and turns clicks into the globals that end a modal wait.
 * RunSubCommandMenu creates the window, waits for input to be released, sits in WaitModalResult
 * and closes the window. Meanwhile OnFrame follows the pointer and opens or closes the sub-menu of
 * the hovered row, and OnEvent stores the chosen value or raises the abort flag. Sub-menus write
 * the same globals, so a choice in one ends the wait started for the outermost menu. Hit testing
 * and layout share firstRow_, which ScrollTo changes.
 */
#include "ui/widgets/SubCommandWindow.h"

#include <algorithm>
#include <cstdlib>

#include "engine/System.h"
#include "frame/Input.h"
#include "frame/MainWindow.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextLayout.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/WidgetSounds.h"
#include "ui/widgets/Windows.h"

namespace {

const char* const kTopCancel = "\x92\x86\x8E\x7E";  // "中止"
const char* const kTopBack = "\x96\xDF\x82\xE9";    // "戻る"

// Bytes of a text without its escape sequences (ESC '[' digits letter).
int32_t VisibleBytes(const char* s) {
    if (!s) return 0;
    int32_t n = 0;
    for (size_t i = 0; s[i];) {
        if (s[i] == '\x1B' && s[i + 1] == '[') {
            i += 2;
            while (s[i] >= '0' && s[i] <= '9') ++i;
            // A text that ends inside a sequence stops at its terminator instead of stepping past
            // it.
            if (s[i]) ++i;
            continue;
        }
        ++n;
        ++i;
    }
    return n;
}

}  // namespace

void InitSubCommandMenuDesc(SubCommandMenuDesc& desc) { desc = SubCommandMenuDesc{}; }

void InitSubCommandMenuDescFromArray(SubCommandMenuDesc& desc, const char* const* texts, int32_t count) {
    InitSubCommandMenuDesc(desc);
    desc.texts = texts;
    desc.count = count;
}

// Ten pixels per byte plus 70 for the margins: 8 bytes give 150. The top row needs at least 110,
// so 3 bytes give 100 without it and 110 with it.
int32_t MenuEntryWidth(int32_t longestBytes, int32_t minWidth, bool topRow) {
    int32_t w = std::max(longestBytes * 10 + 70, minWidth);
    if (topRow) w = std::max(w, 110);
    return w;
}

int32_t WheelScrollLines() { return 3; }

// Also returns early when the window is inactive or closing, so a return does not prove that
// everything is released.
void WaitAllInputUp() {
    for (;;) {
        platform::IWindow* w = GetMainWindow();
        if (!w) return;
        w->PumpEvents();
        if (!w->IsActive() || w->HasQueuedCloseRequest()) return;
        const bool buttons = IsKeyDown(platform::vk::LButton) != 0 || IsKeyDown(platform::vk::RButton) != 0;
        if (!buttons && IsAnyKeyDown() == 0) return;
        platform::SleepMs(1);
    }
}

CSubCommandWindow::~CSubCommandWindow() { Close(); }

bool CSubCommandWindow::Create(const SubCommandMenuDesc& desc, CSubCommandWindow* parentMenu,
                               zngl::IMemoryAllocator* allocator) {
    Close();
    alloc_ = allocator ? allocator : &zngl::SystemAllocator();
    SetAllocator(alloc_);
    parentMenu_ = parentMenu;
    topRow_ = (desc.flags & kMenuTopRow) != 0;
    rightCancelsAnywhere_ = topRow_ && (desc.flags & kMenuRightCancelsAnywhere);
    const int32_t count = std::max(desc.count, 0);
    int32_t longest = 0;
    std::vector<const char*> texts;
    for (int32_t i = 0; i < count; ++i) {
        // Hidden entries get no row, yet the default value and id stay the index in the
        // description: with entry 1 hidden, row 1 returns 2.
        if (desc.visible && desc.visible[i] == 0) continue;
        Row r;
        r.value = desc.values ? desc.values[i] : i;
        r.id = desc.ids ? desc.ids[i] : i;
        r.enabled = desc.enabled ? desc.enabled[i] != 0 : true;
        r.sub = desc.subMenus ? desc.subMenus[i] : nullptr;
        // Only the pointer is kept, so a text from textOf has to stay valid until SetText is
        // called further down.
        const char* t = desc.texts ? desc.texts[i] : (desc.textOf ? desc.textOf(r.id) : "");
        texts.push_back(t ? t : "");
        longest = std::max(longest, VisibleBytes(texts.back()));
        rows_.push_back(std::move(r));
    }
    const int32_t n = static_cast<int32_t>(rows_.size());
    // At least one row is allowed even when maxRows is zero or negative. 20 entries with maxRows
    // 13 show 13 and need the scroll bar.
    visibleRows_ = std::min(n, std::max(desc.maxRows, 1));
    firstRow_ = 0;
    hoverRow_ = pressedRow_ = -1;
    entryWidth_ = MenuEntryWidth(longest, desc.minWidth, topRow_);
    const bool scrolls = n > visibleRows_;
    // For 13 shown rows of width 150 with a top row and a bar, w is 150 + 16 + 16 = 182 and h is
    // 468 + 32 + 36 = 536.
    const int32_t w = entryWidth_ + 16 + (scrolls ? 16 : 0);
    const int32_t h = visibleRows_ * kMenuRowHeight + 32 + (topRow_ ? kMenuRowHeight : 0);
    const VxPoint size = DisplaySize();
    // Centres on -1, otherwise keeps the window on the display: at width 182 on an 800 wide
    // display, -1 gives 309 and 700 gives 618. The inner max keeps the upper bound from dropping
    // below 0 when the window is larger than the display.
    auto place = [](int32_t v, int32_t screen, int32_t extent) {
        if (v == -1) return (screen - extent) / 2;
        return std::clamp(v, 0, std::max(screen - extent, 0));
    };
    const VxPoint at{place(desc.x, size.x, w), place(desc.y, size.y, h)};
    LoadImageSet(kMenuImageSet);
    // Set before the resources are attached, because Close does nothing while this is false.
    created_ = true;
    InitViewInParent(this, 0x700, desc.priority, nullptr, {at.x, at.y, w, h});
    if (Parent()) Parent()->RemoveChild(this);
    SetRect({at.x, at.y, w, h});
    BuildFramedSurface(kMenuFrameFirst, kMenuFrameLast, &frame_, {0, 0, w, h}, FrameLayout::Auto, alloc_);
    // Without the framed surface the menu falls back to a plain filled one.
    if (!frame_) {
        frame_ = NewSurface(alloc_);
        if (frame_ && frame_->Create(w, h, alloc_)) frame_->FillRect({0, 0, w, h}, 0xF0302020u, 0);
    }
    if (sprite_ && frame_) {
        sprite_->SetSurface(frame_);
        sprite_->SetSourceRect({0, 0, w, h});
        sprite_->SetOperator(kSpriteOpAlphaBlend);
    }
    // Six button states share four images: 766, 767, 768, 768, 769, 769.
    const std::array<int32_t, kButtonStates> skin{kMenuSkin, kMenuSkin + 1, kMenuSkin + 2,
                                                  kMenuSkin + 2, kMenuSkin + 3, kMenuSkin + 3};
    if (topRow_) {
        top_.Create(this, kMenuTopRowId, desc.priority + 1, {8, 16, entryWidth_, kMenuRowHeight}, alloc_);
        top_.SetImages(skin);
        top_.SetText((desc.flags & kMenuBackRow) ? kTopBack : kTopCancel);
    }
    // Rows past the visible ones are also placed below each other here; LayoutRows then hides
    // them.
    for (int32_t i = 0; i < n; ++i) {
        Row& r = rows_[static_cast<size_t>(i)];
        r.button = std::make_unique<CVexorStrButton>();
        r.button->Create(this, kMenuEntryIdBase + i, desc.priority + 1,
                         {8, RowsTop() + i * kMenuRowHeight, entryWidth_, kMenuRowHeight}, alloc_);
        r.button->SetImages(skin);
        r.button->SetText(texts[static_cast<size_t>(i)]);
    }
    if (scrolls) {
        scroll_ = std::make_unique<CVScrollBar>();
        // The bar starts where the entries end: with w 182 its x is 158, which is 8 + 150. Its
        // height equals that of the shown rows.
        scroll_->Create(desc.priority + 1, {w - 24, RowsTop(), 16, h - RowsTop() - 16}, this, alloc_);
        scroll_->SetBarId(0);
        scroll_->SetRange(static_cast<uint32_t>(n), static_cast<uint32_t>(visibleRows_), 0);
        scroll_->SetStep(kMenuRowHeight);
    }
    CVexorDisplayManager* d = GetDisplayManager();
    if (d) {
        // Remembered so that Close can hand activity back. For a sub-menu this is normally the
        // menu that opened it.
        previousActive_ = d->ActiveWindow();
        d->SetActiveWindow(this);
    }
    SetFlags(kViewChecked, true);
    LayoutRows();
    Open();
    return true;
}

// Deletes through alloc_, the allocator OnFrame created the sub-menu with. Closing it closes its
// own sub-menu first, so a whole cascade goes from the innermost outwards.
void CSubCommandWindow::CloseSubMenu() {
    if (!sub_) return;
    sub_->Close();
    zngl::Delete(*alloc_, sub_);
    sub_ = nullptr;
}

void CSubCommandWindow::Close() {
    if (!created_) return;
    // The sub-menu goes first: it may be the active window, and closing it makes this menu active
    // again, which the test below relies on to restore previousActive_.
    CloseSubMenu();
    created_ = false;
    CMoveWindow::Close();
    CVexorDisplayManager* d = GetDisplayManager();
    if (d) {
        // A window activated by someone else in the meantime keeps its activity.
        if (d->ActiveWindow() == this) d->SetActiveWindow(previousActive_);
        // The pressed and hovered views are dropped while the buttons are still children, before
        // the rows that own them are cleared.
        if (d->PressedView() && IsAncestorOf(d->PressedView())) d->SetPressedView(nullptr);
        if (d->HoveredView() && IsAncestorOf(d->HoveredView())) d->SetHoveredViewQuietly(nullptr);
    }
    for (Row& r : rows_) {
        r.button->Release();
        RemoveChild(r.button.get());
        if (d) d->ForgetView(r.button.get());
    }
    rows_.clear();
    if (topRow_) {
        top_.Release();
        RemoveChild(&top_);
    }
    if (scroll_) {
        scroll_->Release();
        RemoveChild(scroll_.get());
        if (d) d->ForgetView(scroll_.get());
        scroll_.reset();
    }
    // The sprite draws from frame_, so it is released before the surface is deleted.
    ReleaseSprite();
    DeleteSurface(frame_);
    frame_ = nullptr;
    ReleaseImageSet(kMenuImageSet);
    previousActive_ = nullptr;
}

VxPoint CSubCommandWindow::RowPosition(int32_t row) const {
    const VxPoint abs = GetAbsolutePosition();
    return {abs.x + 8, abs.y + RowsTop() + (row - firstRow_) * kMenuRowHeight};
}

void CSubCommandWindow::LayoutRows() {
    const int32_t n = EntryCount();
    for (int32_t i = 0; i < n; ++i) {
        CVexorStrButton& b = *rows_[static_cast<size_t>(i)].button;
        const bool shown = i >= firstRow_ && i < firstRow_ + visibleRows_;
        if (shown) b.SetPosition(8, RowsTop() + (i - firstRow_) * kMenuRowHeight);
        // Entries stay hidden while the menu itself is not shown, even when their row is in range.
        b.SetVisible(shown && HasFlag(kViewShown));
        b.SetEnabled(rows_[static_cast<size_t>(i)].enabled);
    }
}

void CSubCommandWindow::SetVisible(bool on) {
    CMoveWindow::SetVisible(on);  // shows every child
    // The base call has just shown the scrolled-out entries too, so the layout hides them again.
    if (on) LayoutRows();
}

void CSubCommandWindow::ScrollTo(int32_t first) {
    const int32_t maxFirst = std::max(EntryCount() - visibleRows_, 0);
    const int32_t f = std::clamp(first, 0, maxFirst);
    // The pointer stays over the same place while the rows move beneath it: scrolling from 0 to 3
    // turns hovered row 2 into 5. OnFrame then sees no change of row.
    if (hoverRow_ >= 0) hoverRow_ += f - firstRow_;
    firstRow_ = f;
    if (scroll_) scroll_->SetScrollPosition(static_cast<uint32_t>(f));
    LayoutRows();
}

// Gives the entry index under a display point, or -1. Without a top row, a point 100 below the
// window's top gives (100 - 16) / 36 = 2, and with firstRow_ 5 that is entry 7.
int32_t CSubCommandWindow::RowAt(VxPoint p) const {
    const VxPoint abs = GetAbsolutePosition();
    const int32_t x = p.x - abs.x - 8, y = p.y - abs.y - RowsTop();
    // Negative y is rejected before the division, which rounds towards zero and would turn -5 into
    // row 0.
    if (x < 0 || x >= entryWidth_ || y < 0) return -1;
    const int32_t r = y / kMenuRowHeight;
    if (r >= visibleRows_) return -1;
    return firstRow_ + r < EntryCount() ? firstRow_ + r : -1;
}

void CSubCommandWindow::OnFrame(uint32_t elapsedMs) {
    CVexorDisplayManager* d = GetDisplayManager();
    if (created_ && d) {
        const bool inSub = sub_ && sub_->ContainsPoint(d->cursor);
        // While the pointer is inside the sub-menu the hovered row is left alone, so the sub-menu
        // stays open.
        if (!inSub) {
            const int32_t row = RowAt(d->cursor);
            if (row != hoverRow_) {
                hoverRow_ = row;
                CloseSubMenu();
                if (row >= 0 && rows_[static_cast<size_t>(row)].sub) {
                    // A copy, because position and priority are replaced and the description
                    // belongs to the caller.
                    SubCommandMenuDesc desc = *rows_[static_cast<size_t>(row)].sub;
                    const VxRect me = GetAbsoluteRect();
                    desc.x = me.x + me.w;
                    desc.y = RowPosition(row).y;
                    // Past the priority + 1 that this menu gives its own buttons and scroll bar.
                    desc.priority = priority_ + 4;
                    sub_ = zngl::New<CSubCommandWindow>(*alloc_);
                    if (sub_) {
                        sub_->Create(desc, this, alloc_);
                        // Flipped to the left when it would leave the display.
                        const VxRect s = sub_->GetAbsoluteRect();
                        // The test uses the intended left edge, since Create has already clamped
                        // the real one. On an 800 wide display, a parent ending at 700 with a
                        // sub-menu of 182 gives 882 and flips. The flipped window overlaps this
                        // one by 6 pixels.
                        if (me.x + me.w + s.w > d->Width()) sub_->SetPosition(me.x + 6 - s.w, s.y);
                    }
                }
            }
        }
    }
    CMoveWindow::OnFrame(elapsedMs);
}

void CSubCommandWindow::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        if (n.id == kMenuTopRowId) {
            PlayWidgetSound(kSoundCancel);
            ModalAbort = 1;
            return;
        }
        if (scroll_ && n.id >= 0xE001 && n.id <= 0xE00C) {
            ScrollTo(static_cast<int32_t>(scroll_->Position()));
            return;
        }
        // The row comes from the click position, not from the button's id.
        const int32_t row = RowAt(n.pos);
        if (row < 0) return;
        pressedRow_ = hoverRow_ = row;
        const Row& r = rows_[static_cast<size_t>(row)];
        // Disabled entries and entries with a sub-menu store no answer, so the wait goes on.
        if (r.enabled && !r.sub) {
            PlayWidgetSound(kSoundPress);
            // An entry value of -1 would read as no answer yet and leave the wait running.
            ModalResult = r.value;
        }
    } else if (n.Is(ViewNotify::RightClick)) {
        // Both cases need the top row; a menu without it ignores right clicks.
        if (rightCancelsAnywhere_ || (topRow_ && ContainsPoint(n.pos))) {
            PlayWidgetSound(kSoundCancel);
            ModalAbort = 1;
        }
    } else if (n.Is(ViewNotify::Wheel)) {
        const int32_t lines = WheelScrollLines();
        if (lines == 0) return;
        // A step of -1 lines, or more lines than are shown, moves one page. With a step of 3 and
        // firstRow_ 4, a value of 1 scrolls to 1, and 2 gives -2, which ScrollTo clamps to 0.
        const int32_t step = (lines == -1 || lines > visibleRows_) ? visibleRows_ : lines;
        ScrollTo(firstRow_ - n.value * step);
    } else if (n.kind == 0x11 && scroll_) {
        ScrollTo(static_cast<int32_t>(scroll_->Position()));
    }
}

int32_t RunSubCommandMenu(const SubCommandMenuDesc& desc) {
    int32_t visible = 0;
    for (int32_t i = 0; i < desc.count; ++i) visible += (!desc.visible || desc.visible[i] != 0) ? 1 : 0;
    if (visible == 0) return -1;
    CSubCommandWindow w;
    w.Create(desc, nullptr, nullptr);
    // The press that opened the menu has to end first, or it could carry over into the new menu.
    WaitAllInputUp();
    const int32_t r = WaitModalResult(1);
    w.Close();
    return r;
}

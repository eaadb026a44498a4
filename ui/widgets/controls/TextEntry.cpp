#include "ui/widgets/controls/TextEntry.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/System.h"
#include "frame/system/Log.h"
#include "frame/MainWindow.h"
#include "frame/MessagePump.h"
#include "frame/text/SjisString.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "graphics/text/TextLayout.h"
#include "platform/InputEvent.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

constexpr int32_t kCaretWidth = 2;
constexpr int32_t kCaretHeight = 20;
constexpr uint32_t kCaretColour = 0xFFF8F8F8u;
constexpr uint32_t kEntryBackdrop = 0xE0202028u;
constexpr uint32_t kShiftModifier = 0x100;

bool IsVoiceableKana(uint8_t b) { return (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE); }
bool IsSemiVoiceableKana(uint8_t b) { return b >= 0xCA && b <= 0xCE; }
bool JoinsMark(uint8_t kana, uint8_t mark) {
    return (mark == 0xDE && IsVoiceableKana(kana)) || (mark == 0xDF && IsSemiVoiceableKana(kana));
}

// Hiragana (0x829F-0x82F1) to the katakana of the same sound (0x8340-0x8393, past 0x837F).
uint32_t HiraganaToKatakana(uint32_t c) {
    if (c < 0x829F || c > 0x82F1) return c;
    uint32_t k = 0x8340 + (c - 0x829F);
    if (k >= 0x837F) ++k;
    return k;
}

bool Contains(const CView* root, const CView* v) {
    if (!root || !v) return false;
    if (root == v) return true;
    for (const CView* c = root->FirstChild(); c; c = c->NextSibling())
        if (Contains(c, v)) return true;
    return false;
}

// Whether a view is still part of the display (searched from the roots, never read
// through the pointer itself, which may be stale).
bool StillShown(const CVexorDisplayManager& d, const CView* v) {
    return Contains(d.TopView(), v) || Contains(d.ModalView(), v) || Contains(d.ActiveWindow(), v);
}

platform::Rect ToPlatform(const VxRect& r) { return {r.x, r.y, r.w, r.h}; }

VxRect InputRectAt(VxPoint caret) { return {caret.x + 1, caret.y, kEntryCellWidth, kEntryLineHeight}; }

}  // namespace

// ---- layout -------------------------------------------------------------------

int32_t CIMEInput::UnitLength(int32_t at) const {
    if (at + 1 >= used_) return 1;
    const auto b = static_cast<uint8_t>(buffer_[at]);
    const auto next = static_cast<uint8_t>(buffer_[at + 1]);
    if (IsSjisLeadByte(b) || JoinsMark(b, next)) return 2;
    return 1;
}

int32_t CIMEInput::SnapDown(int32_t pos) const {
    if (pos >= used_) return used_;
    int32_t b = 0;
    while (b < used_) {
        const int32_t next = b + UnitLength(b);
        if (next > pos) break;
        b = next;
    }
    return b;
}

int32_t CIMEInput::SnapUp(int32_t pos) const {
    const int32_t down = SnapDown(pos);
    return down == pos || down >= used_ ? down : down + UnitLength(down);
}

int32_t CIMEInput::NextBoundary(int32_t pos) const { return pos >= used_ ? used_ : pos + UnitLength(pos); }

// Visits every unit from `from` on with its x and line (lines relative to `from`),
// then a last, empty unit at the end of the text; stops when visit returns false.
// Several lines wrap when a unit does not fit, except that a character that may not
// begin a line stays on the line before.
template <class F>
void CIMEInput::WalkUnits(int32_t from, F&& visit) const {
    const int32_t width = charsPerLine_ * kEntryCellWidth;
    Unit u{from, 0, 0, 0};
    while (u.start < used_) {
        u.length = UnitLength(u.start);
        const int32_t w = u.length * kEntryCellWidth;
        if (multiLine_ && u.x > 0 && u.x + w > width && !IsLineHeadForbidden(buffer_ + u.start)) {
            u.x = 0;
            ++u.line;
        }
        if (!visit(u)) return;
        u.x += w;
        u.start += u.length;
    }
    u.length = 0;
    visit(u);
}

CIMEInput::Unit CIMEInput::LocateCaret() const {
    Unit at{caret_, 0, 0, 0};
    WalkUnits(firstShown_, [&](const Unit& u) {
        if (u.start < caret_) return true;
        at = u;
        return false;
    });
    return at;
}

VxPoint CIMEInput::CaretPoint() const {
    const VxPoint abs = GetAbsolutePosition();
    const Unit u = LocateCaret();
    return {abs.x + textRect_.x + u.x - 1, abs.y + textRect_.y + u.line * kEntryLineHeight};
}

// Keeps the caret in view: a single line scrolls sideways, several lines by whole lines.
void CIMEInput::ScrollToCaret() {
    const int32_t before = firstShown_;
    if (hScroll_) {
        if (caret_ < firstShown_) firstShown_ = caret_;
        else if (caret_ - firstShown_ >= charsPerLine_) firstShown_ = SnapUp(std::max(caret_ - charsPerLine_, 0));
    } else if (multiLine_) {
        std::vector<int32_t> lineStarts{0};
        int32_t caretLine = 0, shownLine = 0;
        WalkUnits(0, [&](const Unit& u) {
            if (u.line >= static_cast<int32_t>(lineStarts.size())) lineStarts.push_back(u.start);
            if (u.start <= firstShown_) shownLine = u.line;
            if (u.start == caret_) caretLine = u.line;
            return true;
        });
        if (caretLine < shownLine) shownLine = caretLine;
        if (caretLine >= shownLine + lines_) shownLine = caretLine - lines_ + 1;
        firstShown_ = lineStarts[static_cast<size_t>(shownLine)];
    } else {
        firstShown_ = 0;
    }
    if (firstShown_ != before) Redraw();
}

void CIMEInput::PlaceCaret() {
    caret_ = SnapDown(std::clamp(caret_, 0, used_));
    ScrollToCaret();
    const VxPoint p = CaretPoint();
    caretSprite_.SetRect({p.x, p.y, kCaretWidth, kCaretHeight});
    if (active_) GetImeManager().MoveCaret(this, InputRectAt(p));
}

void CIMEInput::PlaceSprites() {
    const VxPoint abs = GetAbsolutePosition();
    const VxRect& src = textSprite_.SourceRect();
    textSprite_.SetRect({abs.x + textRect_.x, abs.y + textRect_.y, src.w, src.h});
    const VxPoint p = CaretPoint();
    caretSprite_.SetRect({p.x, p.y, kCaretWidth, kCaretHeight});
}

// ---- drawing ------------------------------------------------------------------

void CIMEInput::Redraw() {
    if (!textSurface_) return;
    textSurface_->Clear();
    if (decorationImage_ >= 0)
        DrawImageById(decorationImage_, {decorationAt_.x, decorationAt_.y, rect_.w, rect_.h}, textSurface_);
    CTextArea area;
    area.InitOnSurface(textSurface_);
    area.SetFontSize(0);
    const int32_t width = charsPerLine_ * kEntryCellWidth;
    std::string line;
    int32_t lineNo = 0;
    auto flush = [&] {
        if (!line.empty()) area.DrawTextAt(textRect_.x, textRect_.y + lineNo * kEntryLineHeight, line.c_str());
        line.clear();
    };
    WalkUnits(firstShown_, [&](const Unit& u) {
        if (u.line != lineNo) {
            flush();
            lineNo = u.line;
        }
        if (u.length == 0 || lineNo >= lines_ || (hScroll_ && u.x >= width)) return false;
        for (int32_t k = 0; k < u.length; ++k) {
            const auto b = static_cast<uint8_t>(buffer_[u.start + k]);
            // Masked: one '*' per byte. Control bytes draw as spaces, so no escape applies.
            if (mode_ == kEntryModeMasked) line += '*';
            else if (u.length == 1 && (b < 0x20 || b == 0x7F)) line += ' ';
            else line += static_cast<char>(b);
        }
        return true;
    });
    flush();
    if (composition_[0] && mode_ < kEntryModeDirect) {
        const Unit at = LocateCaret();
        area.SetUnderline(true);
        area.DrawTextAt(textRect_.x + at.x, textRect_.y + at.line * kEntryLineHeight, composition_);
    }
    MarkSurfaceWritten(*textSurface_);
}

void CIMEInput::DrawDecoration(int32_t imageId, int32_t dx, int32_t dy) {
    if (!created_) return;
    VxRect r;
    if (!FindWidgetImage(imageId, &r)) return;
    decorationImage_ = imageId;
    decorationAt_ = {dx, dy};
    DrawImageById(imageId, {dx, dy, rect_.w, rect_.h}, background_);
    MarkSurfaceWritten(*background_);
    Redraw();
}

// ---- creation -----------------------------------------------------------------

CIMEInput::~CIMEInput() { Release(); }

bool CIMEInput::Create(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent,
                       const VxRect& rect, int32_t mode, std::span<char> buffer, int32_t capacity, bool multiLine,
                       bool doubleByte) {
    Release();
    if (capacity < 1 || buffer.size() < static_cast<size_t>(capacity) + 1) return false;
    const VxRect text = multiLine ? VxRect{28, 20, rect.w - 56, rect.h - 40} : VxRect{20, 8, rect.w - 30, rect.h - 16};
    if (text.w < kEntryCellWidth || text.h < 1) return false;
    zngl::IMemoryAllocator* alloc = allocator ? allocator : &zngl::SystemAllocator();
    buffer_ = buffer.data();
    capacity_ = capacity;
    limit_ = doubleByte ? capacity / 2 : capacity;
    mode_ = mode >= kEntryModeKana && mode <= kEntryModeMasked ? mode : kEntryModeKana;
    multiLine_ = multiLine;
    textRect_ = text;
    charsPerLine_ = text.w / kEntryCellWidth;
    lines_ = multiLine ? (text.h + kEntryLineHeight - 1) / kEntryLineHeight : 1;
    hScroll_ = !multiLine && rect.w < limit_ * kEntryCellWidth;
    // The owner's text, cut to the limit by whole characters (a lead byte left
    // without its trail byte goes too).
    used_ = static_cast<int32_t>(strnlen(buffer_, static_cast<size_t>(capacity_)));
    const int32_t given = used_;
    if (used_ > limit_) used_ = SnapDown(limit_);
    if (used_ > 0 && SnapDown(used_ - 1) == used_ - 1 && IsSjisLeadByte(buffer_[used_ - 1])) --used_;
    std::memset(buffer_ + used_, 0, static_cast<size_t>(std::max(given, used_) - used_ + 1));
    caret_ = used_;
    firstShown_ = 0;
    pendingLead_ = 0;
    composition_[0] = '\0';
    decorationImage_ = -1;

    SetAllocator(alloc);
    InitViewInParent(this, id, priority, parent, rect);
    // The background: the nine-part frame with the entry icon at (4, 6).
    background_ = NewSurface(alloc);
    if (!background_ || !background_->Create(rect.w, rect.h, alloc)) {
        DeleteSurface(background_);
        background_ = nullptr;
        ReleaseSprite();
        if (Parent()) Parent()->RemoveChild(this);
        return false;
    }
    LoadImageSet(kEntryFrameSet);
    VxRect found;
    if (!FindWidgetImage(kEntryFrameFirst, &found) ||
        !BuildFramedSurface(kEntryFrameFirst, kEntryFrameLast, &background_, {0, 0, rect.w, rect.h}, FrameLayout::Auto,
                            alloc))
        background_->FillRect({0, 0, rect.w, rect.h}, kEntryBackdrop, 0);
    ReleaseImageSet(kEntryFrameSet);
    LoadImageSet(kEntryIconSet);
    if (FindWidgetImage(kEntryIcon, &found)) DrawImageById(kEntryIcon, {4, 6, 16, 24}, background_);
    ReleaseImageSet(kEntryIconSet);
    MarkSurfaceWritten(*background_);
    const bool onScreen = sprite_ && sprite_->Screen();
    if (sprite_) {
        sprite_->SetSurface(background_);
        sprite_->SetSourceRect({0, 0, rect.w, rect.h});
    }
    // The text: a clear surface of the view's size (room for a character that may
    // not begin a line past the right edge of several lines).
    const int32_t shownW = charsPerLine_ * kEntryCellWidth + (multiLine ? 2 * kEntryCellWidth : 0);
    const int32_t shownH = lines_ * kEntryLineHeight;
    textSurface_ = NewSurface(alloc);
    if (textSurface_ &&
        textSurface_->Create(std::max(rect.w, text.x + shownW), std::max(rect.h, text.y + shownH), alloc)) {
        textSurface_->Clear();
        textSprite_.Create(textSurface_, priority + 2, this, kSpriteOpAlphaBlend);
        textSprite_.SetSourceRect({text.x, text.y, shownW, shownH});
        if (onScreen) textSprite_.AddToCurrentScreen();
    } else {
        DeleteSurface(textSurface_);
        textSurface_ = nullptr;
        GetErrLog().Write("a text field could not make its text surface\n");
    }
    if (caretSprite_.CreateSurface(alloc, {0, 0}, priority + 1, {kCaretWidth, kCaretHeight}, this, true)) {
        caretSprite_.OwnSurface()->FillRect({0, 0, kCaretWidth, kCaretHeight}, kCaretColour, 0);
        MarkSurfaceWritten(*caretSprite_.OwnSurface());
        if (onScreen) caretSprite_.AddToCurrentScreen();
    }
    caretSprite_.SetVisible(false);
    created_ = true;
    Redraw();
    PlaceCaret();
    PlaceSprites();
    return true;
}

void CIMEInput::Release() {
    if (created_) {
        Deactivate();
        created_ = false;
        caretSprite_.ReleaseSurface();
        textSprite_.RemoveFromScreen();
        textSprite_.Reset();
        textSprite_.SetSurface(nullptr);
        DeleteSurface(textSurface_);
        textSurface_ = nullptr;
        ReleaseSprite();
        DeleteSurface(background_);
        background_ = nullptr;
        if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(this);
        if (Parent()) Parent()->RemoveChild(this);
        buffer_ = nullptr;
        used_ = caret_ = firstShown_ = 0;
    }
    CView::Release();
}

void CIMEInput::SetRect(const VxRect& rect) {
    CView::SetRect(rect);
    if (created_) PlaceSprites();
}

void CIMEInput::SetVisible(bool on) {
    CView::SetVisible(on);
    if (!created_) return;
    textSprite_.SetVisible(on);
    caretSprite_.SetVisible(on && active_);
}

void CIMEInput::AttachSprites() {
    CView::AttachSprites();
    if (!created_) return;
    if (textSurface_) textSprite_.AddToCurrentScreen();
    if (caretSprite_.OwnSurface()) caretSprite_.AddToCurrentScreen();
}

bool CIMEInput::DetachSprites() {
    textSprite_.RemoveFromScreen();
    caretSprite_.RemoveFromScreen();
    return CView::DetachSprites();
}

// ---- activation ---------------------------------------------------------------

void CIMEInput::Activate() {
    if (!created_ || active_) return;
    CImeManager& manager = GetImeManager();
    if (manager.ActiveEntry() && manager.ActiveEntry() != this) manager.ActiveEntry()->Deactivate();
    CVexorDisplayManager* d = GetDisplayManager();
    captureBefore_ = d && d->PressedView() != this ? d->PressedView() : nullptr;
    if (d) d->SetPressedView(this);
    active_ = true;
    Redraw();
    PlaceCaret();
    caretSprite_.SetVisible(HasFlag(kViewShown));
    if (d) d->SetViewTimer(this, kEntryCaretTimerId, kEntryCaretBlinkMs);
    manager.BeginEntry(this, InputRectAt(CaretPoint()));
}

void CIMEInput::Deactivate() {
    if (!active_) return;
    active_ = false;
    pendingLead_ = 0;
    const bool hadComposition = composition_[0] != '\0';
    std::memset(composition_, 0, sizeof composition_);
    caretSprite_.SetVisible(false);
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        d->StopViewTimer(kEntryCaretTimerId, this);
        if (d->PressedView() == this) d->SetPressedView(StillShown(*d, captureBefore_) ? captureBefore_ : nullptr);
    }
    captureBefore_ = nullptr;
    GetImeManager().EndEntry(this);
    if (hadComposition) Redraw();
}

void CIMEInput::OnTimer(uint32_t timerId, uint32_t count) {
    if (timerId != kEntryCaretTimerId || !active_) return;
    if (count % 2 == 1) caretSprite_.SetVisible(!caretSprite_.IsVisible() && HasFlag(kViewShown));
}

// ---- editing ------------------------------------------------------------------

bool CIMEInput::InsertBytes(const char* bytes, int32_t n) {
    if (caret_ >= capacity_ || used_ + n > capacity_) return false;
    if (used_ + n > limit_) {
        // At the limit only a voicing mark that joins the kana before the caret goes in.
        const bool joins = n == 1 && caret_ > 0 &&
                           JoinsMark(static_cast<uint8_t>(buffer_[caret_ - 1]), static_cast<uint8_t>(bytes[0])) &&
                           UnitLength(caret_ - 1) == 1 && SnapDown(caret_ - 1) == caret_ - 1;
        if (!joins) return false;
    }
    std::memmove(buffer_ + caret_ + n, buffer_ + caret_, static_cast<size_t>(used_ - caret_));
    std::memcpy(buffer_ + caret_, bytes, static_cast<size_t>(n));
    used_ += n;
    buffer_[used_] = '\0';
    caret_ = SnapUp(caret_ + n);
    return true;
}

void CIMEInput::RemoveUnit(int32_t start) {
    const int32_t n = UnitLength(start);
    std::memmove(buffer_ + start, buffer_ + start + n, static_cast<size_t>(used_ - start - n));
    used_ -= n;
    std::memset(buffer_ + used_, 0, static_cast<size_t>(n) + 1);
    caret_ = SnapDown(std::min(caret_, used_));
    if (hScroll_) firstShown_ = SnapDown(std::clamp(firstShown_ - n, 0, caret_));
    else firstShown_ = SnapDown(std::min(firstShown_, caret_));
    Redraw();
}

void CIMEInput::AcceptCharacter(uint32_t c) {
    char bytes[8] = {};
    int32_t n = 0;
    if (c > 0xFF) {
        bytes[0] = static_cast<char>(c >> 8);
        bytes[1] = static_cast<char>(c & 0xFF);
        n = 2;
    } else {
        bytes[0] = static_cast<char>(c);
        n = 1;
    }
    if (mode_ >= kEntryModeDirect && (n != 1 || c < 0x20 || c > 0x7E)) return;
    bool inserted = false;
    if (mode_ == kEntryModeHalfKana && n == 2) {
        const uint32_t k = HiraganaToKatakana(c);
        const char full[3] = {static_cast<char>(k >> 8), static_cast<char>(k & 0xFF), '\0'};
        char half[8] = {};
        ToHalfWidthKana(half, sizeof half, full);
        if (std::memcmp(half, full, 3) != 0) {
            // Half-width kana, and a voicing mark that joins it: byte by byte.
            for (int32_t i = 0; half[i]; ++i) inserted = InsertBytes(&half[i], 1) || inserted;
            n = 0;
        } else {
            bytes[0] = full[0];
            bytes[1] = full[1];
        }
    }
    if (n) inserted = InsertBytes(bytes, n);
    if (!inserted) return;
    Redraw();
    PlaceCaret();
}

void CIMEInput::OnChar(uint32_t character) {
    if (!active_) return;
    if (character > 0xFF) {
        pendingLead_ = 0;
        AcceptCharacter(character & 0xFFFF);
        return;
    }
    if (pendingLead_) {
        const uint32_t joined = (uint32_t{pendingLead_} << 8) | character;
        pendingLead_ = 0;
        AcceptCharacter(joined);
        return;
    }
    if (IsSjisLeadByte(static_cast<uint8_t>(character))) {
        pendingLead_ = static_cast<uint16_t>(character);
        return;
    }
    // Backspace, Tab, Enter and Escape arrive as keys too; no control byte goes in.
    if (character < 0x20 || character == 0x7F) return;
    AcceptCharacter(character);
}

void CIMEInput::MoveLine(int32_t delta) {
    if (!multiLine_) return;
    Unit at{};
    int32_t lastLine = 0;
    WalkUnits(0, [&](const Unit& u) {
        if (u.start == caret_) at = u;
        lastLine = u.line;
        return true;
    });
    const int32_t target = at.line + delta;
    if (target < 0 || target > lastLine) return;
    int32_t best = -1;
    WalkUnits(0, [&](const Unit& u) {
        if (u.line == target && (best < 0 || u.x <= at.x)) best = u.start;
        return u.line <= target;
    });
    if (best >= 0) caret_ = best;
}

bool CIMEInput::KeyMayReachOwner(int32_t key) const {
    if (mode_ != kEntryModeMasked) return true;
    // A masked field tells its owner no key that types a character.
    const bool typing = key == 0x20 || (key >= 0x30 && key <= 0x5A) || (key >= 0x60 && key <= 0x6F) ||
                        (key >= 0xBA && key <= 0xE2);
    return !typing;
}

void CIMEInput::OnKeyDown(int32_t key, uint32_t modifiers) {
    if (active_) {
        const int32_t before = caret_;
        bool moved = false;
        switch (static_cast<uint32_t>(key)) {
        case platform::vk::Back:
            if (caret_ > 0) {
                caret_ = SnapDown(caret_ - 1);
                RemoveUnit(caret_);
                moved = true;
            }
            break;
        case platform::vk::Delete:
            if (caret_ < used_) {
                RemoveUnit(caret_);
                moved = true;
            }
            break;
        case platform::vk::Tab: {
            CIMEInput* to = (modifiers & kShiftModifier) ? previous_ : next_;
            if (to && to != this && to->created_) {
                Deactivate();
                to->Activate();
            }
            break;
        }
        case platform::vk::Return: Deactivate(); break;
        case platform::vk::End: caret_ = used_; break;
        case platform::vk::Home: caret_ = 0; break;
        case platform::vk::Left: caret_ = caret_ > 0 ? SnapDown(caret_ - 1) : 0; break;
        case platform::vk::Right: caret_ = NextBoundary(caret_); break;
        case platform::vk::Up: MoveLine(-1); break;
        case platform::vk::Down: MoveLine(1); break;
        default: break;
        }
        if (moved || caret_ != before) PlaceCaret();
    }
    if (KeyMayReachOwner(key)) CView::OnKeyDown(key, modifiers);
}

void CIMEInput::OnLButtonDown(VxPoint p) {
    if (!created_) return;
    if (!ContainsPoint(p)) {
        // The router passes this press on to the view under the pointer.
        Deactivate();
        return;
    }
    if (!active_) Activate();
    const VxPoint abs = GetAbsolutePosition();
    const int32_t lx = p.x - abs.x - textRect_.x;
    const int32_t line = std::max(p.y - abs.y - textRect_.y, 0) / kEntryLineHeight;
    int32_t to = used_;
    WalkUnits(firstShown_, [&](const Unit& u) {
        if (u.line > line || (u.line == line && (u.length == 0 || lx < u.x + u.length * kEntryCellWidth))) {
            to = u.start;
            return false;
        }
        return true;
    });
    caret_ = to;
    PlaceCaret();
}

void CIMEInput::SetComposition(const char* sjis) {
    if (!active_ || mode_ >= kEntryModeDirect) return;
    CopySjisString(composition_, sizeof composition_, sjis ? sjis : "");
    Redraw();
}

// ---- the manager ----------------------------------------------------------------

void CImeManager::BeginEntry(CIMEInput* entry, const VxRect& caretRect) {
    active_ = entry;
    if (platform::IWindow* w = GetMainWindow()) {
        w->SetTextInputRect(ToPlatform(caretRect));
        w->StartTextInput();
    }
}

void CImeManager::MoveCaret(const CIMEInput* entry, const VxRect& caretRect) {
    if (entry != active_) return;
    if (platform::IWindow* w = GetMainWindow()) w->SetTextInputRect(ToPlatform(caretRect));
}

void CImeManager::EndEntry(const CIMEInput* entry) {
    if (entry != active_) return;
    active_ = nullptr;
    if (platform::IWindow* w = GetMainWindow()) w->StopTextInput();
}

void CImeManager::EndEdit() {
    if (active_) active_->Deactivate();
    active_ = nullptr;
    if (platform::IWindow* w = GetMainWindow()) w->StopTextInput();
}

void CImeManager::RestoreImeState() {
    // The input method's own modes cannot be set from here; with no field editing,
    // the text input is simply off again.
    if (active_) return;
    if (platform::IWindow* w = GetMainWindow()) w->StopTextInput();
}

bool CImeManager::HandleInput(const WindowInput& input) {
    if (!active_ || !input.event || input.event->type != platform::EventType::TextEditing) return false;
    active_->SetComposition(input.sjisText);
    return true;
}

CImeManager& GetImeManager() {
    static CImeManager manager;
    return manager;
}

void InstallTextInputManager() {
    TextInputSlot slot;
    slot.isActive = [](void*) { return GetImeManager().IsImeActive() != 0; };
    slot.handle = [](void*, const WindowInput& input) { return GetImeManager().HandleInput(input); };
    SetTextInputSlot(slot);
}

void RemoveTextInputManager() { SetTextInputSlot({}); }

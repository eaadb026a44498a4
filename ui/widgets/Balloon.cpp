/*
 * Shows a card or a short text in one sprite beside a target rectangle. Callers set the target,
 * gap, side, kind and subjects, then call Refresh, which redraws the content if it changed and
 * places the sprite in either case. Cards are filled by the installed card source and painted by
 * DrawBalloonCard; plain text is painted here. Marker views and button hooks reach the same
 * balloon through a holder, so the latest caller decides what it shows.
 */
#include "ui/widgets/Balloon.h"

#include <algorithm>
#include <cstring>

#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "frame/text/SjisString.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "graphics/text/TextLayout.h"
#include "ui/widgets/BalloonCards.h"
#include "ui/widgets/controls/Buttons.h"

namespace {

// Indexed by kind, so the order is fixed. Kind 27 has width 0 here because BalloonTextSize derives
// it from the text.
constexpr BalloonSize kKindSizes[kBalloonKinds] = {
    {376, 128}, {376, 152}, {324, 200}, {336, 90},  {336, 94},  {376, 128}, {336, 90},
    {306, 96},  {249, 44},  {172, 44},  {172, 44},  {216, 84},  {438, 120}, {236, 92},
    {348, 120}, {344, 64},  {226, 44},  {324, 266}, {244, 340}, {266, 65},  {508, 132},
    {360, 80},  {348, 96},  {376, 116}, {316, 180}, {316, 140}, {306, 138}, {0, 44},
};
// Held from Initialise until FreeAll, so that drawing a card need not load them. Set 79 has the
// balloon's frame and set 52 the description box.
constexpr int32_t kCardSets[] = {79, 86, 97, 59, 34, 38, 42, 99, 52};

// The largest width and the largest height over the table (kind 27 at its 20 bytes).
BalloonSize LargestSize() {
    // Starts at 224 x 44 and ends at 508 x 340, the width coming from kind 20 and the height from
    // kind 18. One surface of this size then serves every kind.
    BalloonSize s{24 + 10 * kBalloonTextBytes, 44};
    for (const BalloonSize& k : kKindSizes) {
        s.w = std::max(s.w, k.w);
        s.h = std::max(s.h, k.h);
    }
    s.h = std::max(s.h, kKindSizes[16].h + 24);
    return s;
}

}  // namespace

BalloonSize BalloonKindSize(int32_t kind) {
    if (kind < 0 || kind >= kBalloonKinds) return {};
    return kKindSizes[kind];
}

// The 24 pixels are a margin of 12 on each side, matching the text position in DrawContent. Three
// cells give 54 x 44; null gives 24 x 44.
BalloonSize BalloonTextSize(const char* text) {
    return {24 + 10 * (text ? CountTextCells(text) : 0), 44};
}

CBalloonInfo::~CBalloonInfo() { FreeAll(); }

void CBalloonInfo::FreeAll() {
    // The sprite leaves the screen before the surface it shows is deleted.
    RemoveFromScreen();
    if (content_) {
        DeleteSurface(content_);
        content_ = nullptr;
    }
    if (setsLoaded_) {
        // Loading may have failed for some sets, so only those with a reference are released.
        for (int32_t set : kCardSets)
            if (GetImageSetRefCount(set) > 0) ReleaseImageSet(set);
        setsLoaded_ = false;
    }
}

bool CBalloonInfo::Initialise(zngl::IMemoryAllocator* allocator) {
    FreeAll();
    allocator_ = allocator ? allocator : &zngl::GetDefaultAllocator();
    const BalloonSize big = LargestSize();
    content_ = NewSurface(allocator_);
    if (!content_ || !content_->Create(big.w, big.h, allocator_)) {
        if (content_) DeleteSurface(content_);
        content_ = nullptr;
        GetErrLog().Write("the tooltip balloon's surface cannot be made\n");
        return false;
    }
    // A missing set is logged but does not fail the call; DrawContent has a plain plate for a
    // missing frame.
    for (int32_t set : kCardSets)
        if (!LoadImageSet(set)) GetErrLog().Writef("tooltip balloon: image set %d missing\n", set);
    setsLoaded_ = true;
    Reset();
    Create(content_, kBalloonPriority, nullptr, kSpriteOpAlphaBlend);
    // An empty source rectangle until the first Refresh, as nothing has been drawn yet.
    SetSourceRect({0, 0, 0, 0});
    SetVisible(false);
    kind_ = -1;
    lastKind_ = -1;
    dirty_ = true;
    return true;
}

// Stores the address alone, and Refresh compares addresses. A record changed in place therefore
// needs MarkDirty to be drawn again. Other indexes are ignored.
void CBalloonInfo::SetSubject(const void* object, int32_t index) {
    if (index >= 0 && index < 3) subjects_[static_cast<std::size_t>(index)] = object;
}

void CBalloonInfo::ShowText(const char* text) {
    // The array has one byte more than the limit, so filling it with zeros guarantees a terminator
    // even after 20 copied bytes.
    text_.fill('\0');
    std::size_t n = 0;
    if (text) {
        while (n < kBalloonTextBytes && text[n]) {
            if (IsSjisLeadByte(text[n])) {
                // After 19 single bytes a double-byte character would need bytes 19 and 20, but 19
                // is the last one allowed, so the text ends there.
                if (n + 1 >= kBalloonTextBytes || !text[n + 1]) break;  // the trail byte would be lost
                text_[n] = text[n];
                text_[n + 1] = text[n + 1];
                n += 2;
            } else {
                text_[n] = text[n];
                ++n;
            }
        }
    }
    kind_ = kBalloonTextKind;
    Refresh();
}

void CBalloonInfo::ShowOnlineCard(int32_t kind, const void* card) {
    if (kind != kOnlineSkillsKind && kind != kOnlineTacticKind) return;
    kind_ = kind;
    // Clears the other two slots, so that subjects of an earlier card do not reach the card
    // source.
    subjects_ = {card, nullptr, nullptr};
    side_ = 0;
    Refresh();
}

// The gap pushes the balloon away from the target along the chosen side and shifts it right or
// down along the other axis. With no gap, a target at 100, 200 of 60 x 28 and a balloon of 84 x
// 44, side 0 gives 88, 154 and side 1 gives 88, 230.
VxPoint CBalloonInfo::Place(BalloonSize size, int32_t displayW, int32_t displayH) const {
    const VxRect& t = target_;
    int32_t x = 0, y = 0;
    switch (side_) {
        case 0:
            x = t.x + gap_.x + (t.w - size.w) / 2;
            y = flipped_ ? t.y + gap_.y + flipOffset_ : t.y - gap_.y - size.h - 2;
            break;
        case 1:
            x = t.x + gap_.x + (t.w - size.w) / 2;
            y = t.y + t.h + gap_.y + 2;
            break;
        case 2:
            x = t.x - gap_.x - 2 - size.w;
            y = t.y + gap_.y + (t.h - size.h) / 2;
            break;
        default:
            x = t.x + t.w + gap_.x + 2;
            y = t.y + gap_.y + (t.h - size.h) / 2;
            break;
    }
    // The outer max wins, so a balloon larger than the display keeps its left and top edges
    // visible. On a width of 1024, a balloon 508 wide stands at 516 at most.
    x = std::max(0, std::min(x, displayW - size.w));
    y = std::max(0, std::min(y, displayH - size.h));
    return {x, y};
}

void CBalloonInfo::DrawContent() {
    ++draws_;
    content_->Clear();
    const VxRect box{0, 0, size_.w, size_.h};
    CVexorSurface* holder = content_;
    if (!BuildFramedSurface(kBalloonFrameFirst, kBalloonFrameLast, &holder, box, FrameLayout::Auto, allocator_,
                            BlitOp::Copy))
        content_->FillRect(box, 0xE0201810u, 0);  // the frame's pictures are missing: a plain plate
    // The content surface is larger than most kinds, so the sprite shows just the top left part
    // that was drawn.
    SetSourceRect(box);
    Resize(size_.w, size_.h);
    // A card kind that the source did not fill stays an empty frame.
    if (kind_ != kBalloonTextKind && cardFilled_) {
        DrawBalloonCard(content_, size_.w, size_.h, *card_, allocator_);
    } else if (kind_ == kBalloonTextKind && text_[0]) {
        // The small font: 10 pixels a character, as the size allows.
        CTextArea area;
        area.InitOnSurface(content_, 0, 0, size_.w, size_.h);
        area.ApplyTextStyle(0);
        area.SetFontSize(0);
        area.SetPosition(12, (size_.h - 16) / 2);  // 24 + 10 per character: centred
        area.DrawText(text_.data());
    }
    MarkSurfaceWritten(*content_);
}

void CBalloonInfo::Refresh() {
    if (!content_) return;
    // No kind: the balloon becomes empty, and resetting lastKind_ makes the next real kind draw
    // again.
    if (kind_ < 0) {
        content_->Clear();
        MarkSurfaceWritten(*content_);
        SetSourceRect({0, 0, 0, 0});
        size_ = {};
        lastKind_ = -1;
        Invalidate();
        return;
    }
    const bool same = !dirty_ && kind_ == lastKind_ && subjects_ == lastSubjects_ &&
                      (kind_ != kBalloonTextKind || std::strcmp(text_.data(), lastText_.data()) == 0);
    if (!same) {
        // The card first: kinds 16 and 19 take their size from it.
        cardFilled_ = false;
        if (kind_ != kBalloonTextKind) {
            // Made on first need, then reset before each fill so that nothing of the previous card
            // remains.
            if (!card_) card_ = std::make_unique<BalloonCard>();
            *card_ = BalloonCard{};
            if (IBalloonCardSource* source = GetBalloonCardSource())
                cardFilled_ = source->FillCard(kind_, subjects_, *card_);
        }
        size_ = kind_ == kBalloonTextKind ? BalloonTextSize(text_.data()) : BalloonKindSize(kind_);
        // The tall form of kind 16 grows from 226 x 44 to 226 x 68; the small form of kind 19
        // shrinks from 266 x 65 to the 249 x 44 of kind 8.
        if (cardFilled_ && kind_ == 16 && card_->tall) size_.h += 24;
        if (cardFilled_ && kind_ == 19 && card_->small) size_ = BalloonKindSize(8);
        size_.w = std::min(size_.w, content_->width);
        size_.h = std::min(size_.h, content_->height);
        DrawContent();
        lastKind_ = kind_;
        lastSubjects_ = subjects_;
        lastText_ = text_;
        dirty_ = false;
    }
    CVexorDisplayManager* d = GetDisplayManager();
    // Runs even when nothing was redrawn, because the target, gap or side may have changed.
    const VxPoint at = Place(size_, d ? d->Width() : 1024, d ? d->Height() : 576);
    SetRect({at.x, at.y, size_.w, size_.h});
    Invalidate();
}

// ---- the holder and the buttons' seam ------------------------------------------------

bool CreateBalloonInfo(BalloonHolder& holder, zngl::IMemoryAllocator* allocator) {
    // An existing balloon is kept, together with its allocator, and counts as success.
    if (holder.balloon) return true;
    holder.allocator = allocator ? allocator : &zngl::GetDefaultAllocator();
    auto* b = new CBalloonInfo();
    if (!b->Initialise(holder.allocator)) {
        delete b;
        return false;
    }
    holder.balloon = b;
    return true;
}

void DestroyBalloonInfo(BalloonHolder& holder) {
    delete holder.balloon;
    // Cleared because the holder may still be installed; InstalledBalloon and the button hooks
    // then find null and do nothing.
    holder.balloon = nullptr;
}

namespace {

void ShowFromButton(void* user, const VxRect& screenRect, VxPoint anchor, int32_t, const char* text) {
    auto* holder = static_cast<BalloonHolder*>(user);
    CBalloonInfo* b = holder ? holder->balloon : nullptr;
    if (!b) return;
    // The target and gap come before ShowText, which refreshes and so places the balloon at once.
    b->SetTargetRect(screenRect.x, screenRect.y, screenRect.w, screenRect.h);
    b->SetGap(anchor.x, anchor.y);
    b->ShowText(text);  // balloon buttons show kind 27
    if (!b->Screen()) b->AddToCurrentScreen();
    b->SetVisible(true);
}

void HideFromButton(void* user) {
    auto* holder = static_cast<BalloonHolder*>(user);
    if (holder && holder->balloon) holder->balloon->SetVisible(false);
}

}  // namespace

namespace {
// Not owned: the holder must outlive its installation, until another holder or null replaces it.
BalloonHolder* g_installedHolder = nullptr;
}  // namespace

CBalloonInfo* InstalledBalloon() { return g_installedHolder ? g_installedHolder->balloon : nullptr; }

void InstallBalloonHooks(BalloonHolder* holder) {
    g_installedHolder = holder;
    // With a null holder these default hooks are installed as they are, replacing the earlier
    // ones.
    TooltipBalloonHooks hooks;
    if (holder) {
        hooks.show = &ShowFromButton;
        hooks.hide = &HideFromButton;
        hooks.user = holder;
    }
    SetTooltipBalloonHooks(hooks);
}

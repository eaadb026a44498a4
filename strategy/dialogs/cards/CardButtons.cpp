#include "strategy/dialogs/cards/CardButtons.h"

#include <algorithm>

#include "graphics/Surface.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/view/View.h"
#include "strategy/dialogs/cards/HisakuCard.h"

namespace {

// The proposal cards' darkened states take the card subtracted with this multiplier.
constexpr uint32_t kDarkenColour = 0x00404040u;
constexpr uint8_t kHalf = 128;
constexpr int32_t kCardFrameSet = 53;

}  // namespace

std::array<CVexorSurface*, kButtonStates> MakeCardStates(CVexorSurface& card, CardLooks looks,
                                                         zngl::IMemoryAllocator* allocator) {
    std::array<CVexorSurface*, kButtonStates> states{};
    const VxRect whole{0, 0, card.width, card.height};
    // The window frame's set, held while the borders are drawn.
    const bool frameHeld = LoadImageSet(kCardFrameSet) == 1;
    for (int n = 0; n < kButtonStates; ++n) {
        CVexorSurface* s = NewSurface(allocator);
        if (s && !s->Create(card.width, card.height, allocator)) {
            DeleteSurface(s);
            s = nullptr;
        }
        if (!s) continue;
        s->Copy(&card, whole, 0, 0);
        const bool disabled = n >= 4;
        if (looks == CardLooks::Plan) {
            if (disabled) s->Blit(&card, whole, whole, kHalf, kNeutralColour, ScaleMode::OneToOne, BlitOp::SubtractBlend);
            DrawCardBorder(s, whole, kWindowFrameFirst);
        } else {
            if (n == 1) s->Blit(&card, whole, whole, kHalf, kNeutralColour, ScaleMode::OneToOne, BlitOp::AddBlend);
            if (disabled) s->Blit(&card, whole, whole, kHalf, kDarkenColour, ScaleMode::OneToOne, BlitOp::SubtractBlend);
            const int32_t first = kProposalBorderFirst[static_cast<std::size_t>(n)];
            DrawCardBorder(s, whole, first);
        }
        MarkSurfaceWritten(*s);
        states[static_cast<std::size_t>(n)] = s;
    }
    if (frameHeld) ReleaseImageSet(kCardFrameSet);
    return states;
}

bool CCardButtonRow::Build(CView* parent, zngl::IMemoryAllocator* allocator, int32_t priority,
                           std::span<const VxPoint> places, std::span<const int32_t> ids, VxPoint size, CardLooks looks,
                           const std::function<void(int32_t, CVexorSurface&)>& draw) {
    Release();
    if (!parent || !allocator) return false;
    const int32_t count = static_cast<int32_t>(std::min<std::size_t>({places.size(), ids.size(), kCardRowSize}));
    // The group spans the cards so that their clicks reach it, and passes them on.
    VxRect area{};
    for (int32_t i = 0; i < count; ++i) area = UnionRect(area, {places[static_cast<std::size_t>(i)].x, places[static_cast<std::size_t>(i)].y, size.x, size.y});
    group_.Init(kCardRowSize, allocator, priority, area, parent);
    group_.SetFlags(kViewPassUp, true);
    group_.SetKind(CGroupButton::kSingle);
    for (int32_t i = 0; i < count; ++i) {
        CVexorNarButton& b = cards_[static_cast<std::size_t>(i)];
        b.SetAllocator(allocator);
        const VxPoint at = places[static_cast<std::size_t>(i)];
        InitViewInParent(&b, ids[static_cast<std::size_t>(i)], priority + 1, &group_, {at.x - area.x, at.y - area.y, size.x, size.y});
        CVexorSurface card;
        std::array<CVexorSurface*, kButtonStates> states{};
        if (card.Create(size.x, size.y, allocator)) {
            draw(i, card);
            states = MakeCardStates(card, looks, allocator);
        }
        std::array<VxRect, kButtonStates> rects{};
        rects.fill({0, 0, size.x, size.y});
        b.SetStateSurfaces(states, rects);
        b.SetFlags(kViewOwnsImages, true);
        b.SetEnabled(true);
        group_.AddButton(&b);
    }
    count_ = count;
    built_ = true;
    return true;
}

void CCardButtonRow::Release() {
    if (!built_) return;
    for (int32_t i = 0; i < count_; ++i) {
        CVexorNarButton& b = cards_[static_cast<std::size_t>(i)];
        group_.RemoveButton(&b);
        b.Release();
        b.SetParent(nullptr);
    }
    group_.Release();
    group_.SetParent(nullptr);
    count_ = 0;
    built_ = false;
}

int32_t CCardButtonRow::IndexOfId(int32_t id) const {
    for (int32_t i = 0; i < count_; ++i)
        if (cards_[static_cast<std::size_t>(i)].Id() == id) return i;
    return -1;
}

int32_t CCardButtonRow::Selected() const {
    for (int32_t i = 0; i < count_; ++i)
        if (cards_[static_cast<std::size_t>(i)].HasFlag(kViewChecked)) return i;
    return -1;
}

void CCardButtonRow::Select(int32_t i) {
    if (i < 0 || i >= count_) return;
    CVexorNarButton& b = cards_[static_cast<std::size_t>(i)];
    if (!b.HasFlag(kViewChecked)) group_.SelectButton(&b, false);
}

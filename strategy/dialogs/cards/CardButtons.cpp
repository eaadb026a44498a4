/*
 * Turns one drawn card face into the six pictures of a button and lays out a row of such cards.
 * The row's Build pairs each place with the common size and leaves the rest to the group template,
 * which has a face drawn per card and passes it to MakeCardStates. The surfaces returned are new
 * and are not freed here: the group hands them to the card's button and marks it as owning its
 * images.
 */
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
        // A state whose surface could not be made stays null, and the remaining states are still
        // tried.
        if (!s) continue;
        s->Copy(&card, whole, 0, 0);
        const bool disabled = n >= 4;
        if (looks == CardLooks::Plan) {
            // The border goes on after the blend, so the darkening does not reach it.
            if (disabled) s->Blit(&card, whole, whole, kHalf, kNeutralColour, ScaleMode::OneToOne, BlitOp::SubtractBlend);
            DrawCardBorder(s, whole, kWindowFrameFirst);
        } else {
            if (n == 1) s->Blit(&card, whole, whole, kHalf, kNeutralColour, ScaleMode::OneToOne, BlitOp::AddBlend);
            if (disabled) s->Blit(&card, whole, whole, kHalf, kDarkenColour, ScaleMode::OneToOne, BlitOp::SubtractBlend);
            // States 2 and 3 share the border images 428 to 436, and states 4 and 5 share 437 to
            // 445.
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
    std::array<VxRect, kCardRowSize> rects{};
    // Places beyond the third are dropped here; the group then stops at the shorter of places and
    // ids.
    const std::size_t count = std::min(places.size(), rects.size());
    for (std::size_t i = 0; i < count; ++i) rects[i] = {places[i].x, places[i].y, size.x, size.y};
    return CCardButtonGroup::Build(parent, allocator, priority, std::span<const VxRect>(rects.data(), count), ids, draw,
                                   [looks, allocator](CVexorSurface& face) { return MakeCardStates(face, looks, allocator); });
}

// A row of up to three cards in one single-choice group: the card dialogs of the secret
// plans and of the stratagem proposals pick one card of a row. Each card is a narration
// button with its six state pictures made from one drawn card.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "graphics/surface/Geometry.h"
#include "strategy/dialogs/cards/CardButtonGroup.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/GroupButton.h"

namespace zngl {
class IMemoryAllocator;
}
class CView;

inline constexpr int32_t kCardRowSize = 3;

// How the six state pictures come from the card.
enum class CardLooks {
    // The plan cards: the card in every state; the disabled states darkened by the card
    // subtracted from itself at half strength; the window frame over each.
    Plan,
    // The proposal cards: the hovered state brightened by the card added at half
    // strength, the disabled states darkened; a nine-part border per state (normal,
    // hovered, chosen, disabled) over each.
    Proposal,
};

// Nine-part borders of the proposal cards' states: normal, hovered, chosen, disabled.
inline constexpr std::array<int32_t, 6> kProposalBorderFirst{410, 419, 428, 428, 437, 437};

class CCardButtonRow : public CCardButtonGroup<kCardRowSize> {
public:
    // Builds one card per place (at most three) under the parent, of the given size, each
    // drawn once by `draw` (card index, the cleared card surface) and given its six state
    // pictures. Card i gets the id ids[i]. The group lies over the places.
    bool Build(CView* parent, zngl::IMemoryAllocator* allocator, int32_t priority, std::span<const VxPoint> places,
               std::span<const int32_t> ids, VxPoint size, CardLooks looks,
               const std::function<void(int32_t, CVexorSurface&)>& draw);
};

// The six state pictures of a card as new surfaces of the card's size (null where no
// memory was left); the caller's button takes them.
std::array<CVexorSurface*, kButtonStates> MakeCardStates(CVexorSurface& card, CardLooks looks,
                                                         zngl::IMemoryAllocator* allocator);

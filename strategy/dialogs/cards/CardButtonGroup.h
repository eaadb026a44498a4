// Up to N cards in one single-choice group: each card a narration button whose six state
// pictures are made once from one drawn face. The card dialogs' rows and the talent
// screens' cards build on it, each with its own places and looks.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "graphics/Surface.h"
#include "graphics/surface/Geometry.h"
#include "graphics/view/View.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/GroupButton.h"

namespace zngl {
class IMemoryAllocator;
}

template <std::size_t N>
class CCardButtonGroup {
public:
    // The six state pictures of a card from its drawn face (null where no memory was left);
    // the card's button takes them.
    using StateMaker = std::function<std::array<CVexorSurface*, kButtonStates>(CVexorSurface& face)>;

    CCardButtonGroup() = default;
    ~CCardButtonGroup() { Release(); }
    CCardButtonGroup(const CCardButtonGroup&) = delete;
    CCardButtonGroup& operator=(const CCardButtonGroup&) = delete;

    // One card per place (at most N) under the parent, each drawn once by `draw` (card
    // index, the cleared face surface) and given the states `states` makes; card i gets
    // ids[i]. The group spans the cards so that their clicks reach it, and passes them on.
    bool Build(CView* parent, zngl::IMemoryAllocator* allocator, int32_t priority, std::span<const VxRect> places,
               std::span<const int32_t> ids, const std::function<void(int32_t, CVexorSurface&)>& draw,
               const StateMaker& states) {
        Release();
        if (!parent || !allocator) return false;
        const int32_t count = static_cast<int32_t>(std::min<std::size_t>({places.size(), ids.size(), N}));
        VxRect area{};
        for (int32_t i = 0; i < count; ++i) area = UnionRect(area, places[static_cast<std::size_t>(i)]);
        group_.Init(static_cast<int32_t>(N), allocator, priority, area, parent);
        group_.SetFlags(kViewPassUp, true);
        group_.SetKind(CGroupButton::kSingle);
        for (int32_t i = 0; i < count; ++i) {
            CVexorNarButton& b = cards_[static_cast<std::size_t>(i)];
            const VxRect at = places[static_cast<std::size_t>(i)];
            b.SetAllocator(allocator);
            InitViewInParent(&b, ids[static_cast<std::size_t>(i)], priority + 1, &group_,
                             {at.x - area.x, at.y - area.y, at.w, at.h});
            CVexorSurface face;
            std::array<CVexorSurface*, kButtonStates> made{};
            if (face.Create(at.w, at.h, allocator)) {
                draw(i, face);
                made = states(face);
            }
            std::array<VxRect, kButtonStates> rects{};
            rects.fill({0, 0, at.w, at.h});
            b.SetStateSurfaces(made, rects);
            b.SetFlags(kViewOwnsImages, true);
            b.SetEnabled(true);
            group_.AddButton(&b);
        }
        count_ = count;
        built_ = true;
        return true;
    }
    void Release() {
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

    int32_t Count() const { return count_; }
    CVexorNarButton& Card(int32_t i) { return cards_[static_cast<std::size_t>(i)]; }
    const CVexorNarButton& Card(int32_t i) const { return cards_[static_cast<std::size_t>(i)]; }
    CGroupButton& Group() { return group_; }
    // The card with the id, or -1.
    int32_t IndexOfId(int32_t id) const {
        for (int32_t i = 0; i < count_; ++i)
            if (cards_[static_cast<std::size_t>(i)].Id() == id) return i;
        return -1;
    }
    // The checked card, or -1.
    int32_t Selected() const {
        for (int32_t i = 0; i < count_; ++i)
            if (cards_[static_cast<std::size_t>(i)].HasFlag(kViewChecked)) return i;
        return -1;
    }
    // Checks card i (as the group does on a click).
    void Select(int32_t i) {
        if (i < 0 || i >= count_) return;
        CVexorNarButton& b = cards_[static_cast<std::size_t>(i)];
        if (!b.HasFlag(kViewChecked)) group_.SelectButton(&b, false);
    }
    void SetVisible(bool on) {
        for (int32_t i = 0; i < count_; ++i) cards_[static_cast<std::size_t>(i)].SetVisible(on);
    }

private:
    std::array<CVexorNarButton, N> cards_{};
    CGroupButton group_;
    int32_t count_ = 0;
    bool built_ = false;
};

// The twenty content and condition buttons of the negotiation dialog: each a narration
// button whose state pictures show its label and the favour line under it (the
// requirement, the same in the warning colour, "見込無" or nothing). A button's
// pictures are drawn when its page first shows, and again only when its favour line
// changes. Buttons 0-12 stand on the
// contents page, 13-19 on the conditions page, in a grid between the two portraits.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/surface/Geometry.h"
#include "strategy/diplomacy/NegotiationDialogRules.h"
#include "ui/widgets/controls/Buttons.h"

namespace zngl {
class IMemoryAllocator;
}
class CView;

inline constexpr VxPoint kContentButtonSize{180, 56};
// Button b's place in the dialog's client area (its page's grid: three columns).
VxRect ContentButtonRect(int32_t button);
// The colour multiplier of a content button's state picture: state 4 darker.
uint32_t ContentButtonStateTint(int32_t state);

class CNegotiationContentButtons {
public:
    CNegotiationContentButtons() = default;
    ~CNegotiationContentButtons() { Release(); }
    CNegotiationContentButtons(const CNegotiationContentButtons&) = delete;
    CNegotiationContentButtons& operator=(const CNegotiationContentButtons&) = delete;

    // The buttons under the client view at its origin; button b gets id firstId + b.
    void Build(CView* client, zngl::IMemoryAllocator* allocator, int32_t priority, int32_t firstId);
    void Release();
    bool Built() const { return built_; }

    // Shows the page's buttons (4 or 5) and hides the others; any other page hides all.
    void ShowPage(int32_t page);
    // Draws the button's favour line when it changed.
    void SetFavour(int32_t button, const FavourRequirement& requirement);
    // Enables the button, or disables it with the narration.
    void SetState(int32_t button, bool enabled, const char* narration);
    // The button of a control id, -1 none.
    int32_t IndexOfId(int32_t id) const;
    CVexorNarButton& Button(int32_t b) { return buttons_[static_cast<std::size_t>(b)]; }
    const FavourRequirement& Favour(int32_t b) const { return drawn_[static_cast<std::size_t>(b)]; }
    // How often a button's pictures were drawn.
    int32_t Draws() const { return draws_; }

private:
    void Draw(int32_t button);

    std::array<CVexorNarButton, kContentButtonCount> buttons_;
    std::array<FavourRequirement, kContentButtonCount> drawn_{};
    std::array<bool, kContentButtonCount> dirty_{};  // to be drawn when next shown
    zngl::IMemoryAllocator* allocator_ = nullptr;
    int32_t firstId_ = 0;
    int32_t draws_ = 0;
    bool built_ = false;
};

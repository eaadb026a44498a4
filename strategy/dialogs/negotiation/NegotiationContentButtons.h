// The negotiation dialog's twenty content and condition buttons in their places: buttons
// 0-12 on the contents page, 13-19 on the conditions page, each page a grid of three
// columns between the two portraits. A button is drawn (DrawContentButton) when its page
// first shows, and again only when its favour line changes; the open page's enabling is
// the rules' (UpdateContentButtons).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "graphics/surface/Geometry.h"
#include "strategy/dialogs/negotiation/ContentButtons.h"
#include "strategy/diplomacy/NegotiationDialogRules.h"

namespace zngl {
class IMemoryAllocator;
}
class CGameData;
class CView;

// Button b's place in the dialog's client area.
VxRect ContentButtonRect(int32_t button);

class CNegotiationContentButtons {
public:
    CNegotiationContentButtons() = default;
    ~CNegotiationContentButtons() { Release(); }
    CNegotiationContentButtons(const CNegotiationContentButtons&) = delete;
    CNegotiationContentButtons& operator=(const CNegotiationContentButtons&) = delete;

    // The buttons under the client view, hidden; button b gets id firstId + b.
    void Build(CView* client, zngl::IMemoryAllocator* allocator, int32_t priority, int32_t firstId);
    void Release();
    bool Built() const { return built_; }

    // Shows the page's buttons (4 or 5), drawing those not drawn yet, and hides the
    // others; any other page hides all.
    void ShowPage(int32_t page);
    // The button's favour line; drawn again when it changed (at once when shown).
    void SetFavour(int32_t button, const FavourRequirement& requirement);
    // The open page's enabling from the rules; false when a party is missing.
    bool UpdateStates(CGameData& db, const NegotiationParties& parties, const NegotiationProposal& proposal,
                      int32_t page, std::span<const int32_t> candidateCities);
    // The button of a control id, -1 none.
    int32_t IndexOfId(int32_t id) const;
    CNegotiationContentButton& Button(int32_t b) { return buttons_[static_cast<std::size_t>(b)]; }
    const FavourRequirement& Favour(int32_t b) const { return favour_[static_cast<std::size_t>(b)]; }
    // How often a button's pictures were drawn.
    int32_t Draws() const { return draws_; }

private:
    void Draw(int32_t button);

    std::array<CNegotiationContentButton, kContentButtonCount> buttons_;
    std::array<FavourRequirement, kContentButtonCount> favour_{};
    std::array<bool, kContentButtonCount> dirty_{};  // to be drawn when next shown
    int32_t firstId_ = 0;
    int32_t draws_ = 0;
    bool built_ = false;
};

/*
 * Keeps one fixed array of content buttons under a client view and decides when each of them is
 * drawn again. Build creates them hidden and marked dirty, ShowPage draws the dirty ones of the
 * page it reveals, and SetFavour marks a button dirty when its requirement really differs.
 * ShowPage, SetFavour and UpdateStates do nothing unless built_ is set, so they may be called
 * before Build or after Release.
 */
#include "strategy/dialogs/negotiation/NegotiationContentButtons.h"

#include "graphics/display/DisplayManager.h"
#include "graphics/view/View.h"

namespace {

constexpr int32_t kGridLeft = 277;
constexpr int32_t kGridTop = 8;
constexpr int32_t kGridColumns = 3;
constexpr VxPoint kGridStep{160, 68};

}  // namespace

// Both pages use the same grid, so a condition button's number is first rebased to 0. Button 4
// takes slot 4, column 1 of row 1, and lands at x 277 + 160 = 437, y 8 + 68 = 76.
VxRect ContentButtonRect(int32_t button) {
    const int32_t slot = button < kFirstConditionButton ? button : button - kFirstConditionButton;
    return {kGridLeft + kGridStep.x * (slot % kGridColumns), kGridTop + kGridStep.y * (slot / kGridColumns),
            kContentButtonSize.x, kContentButtonSize.y};
}

void CNegotiationContentButtons::Build(CView* client, zngl::IMemoryAllocator* allocator, int32_t priority,
                                       int32_t firstId) {
    // A repeated Build must first take the old buttons off their former parent; on the first call
    // this returns at once.
    Release();
    if (!client) return;
    firstId_ = firstId;
    for (int32_t b = 0; b < kContentButtonCount; ++b) {
        CNegotiationContentButton& button = buttons_[static_cast<std::size_t>(b)];
        button.SetAllocator(allocator);
        InitViewInParent(&button, firstId + b, priority, client, ContentButtonRect(b));
        button.SetEnabled(true);
        favour_[static_cast<std::size_t>(b)] = FavourRequirement{};
        dirty_[static_cast<std::size_t>(b)] = true;
        button.SetVisible(false);
    }
    built_ = true;
}

void CNegotiationContentButtons::Release() {
    if (!built_) return;
    CVexorDisplayManager* d = GetDisplayManager();
    for (CNegotiationContentButton& b : buttons_) {
        b.Release();
        if (CView* parent = b.Parent()) parent->RemoveChild(&b);
        if (d) d->ForgetView(&b);
    }
    built_ = false;
}

void CNegotiationContentButtons::Draw(int32_t button) {
    // The flag is cleared only when the drawing succeeded, so a failed button is tried again the
    // next time its page shows. draws_ counts the failed attempts too.
    if (DrawContentButton(buttons_[static_cast<std::size_t>(button)], button, favour_[static_cast<std::size_t>(button)]))
        dirty_[static_cast<std::size_t>(button)] = false;
    ++draws_;
}

void CNegotiationContentButtons::ShowPage(int32_t page) {
    if (!built_) return;
    for (int32_t b = 0; b < kContentButtonCount; ++b) {
        const bool shown = ContentButtonPage(b) == page;
        if (shown && dirty_[static_cast<std::size_t>(b)]) Draw(b);
        buttons_[static_cast<std::size_t>(b)].SetVisible(shown);
    }
}

void CNegotiationContentButtons::SetFavour(int32_t button, const FavourRequirement& requirement) {
    if (!built_ || button < 0 || button >= kContentButtonCount) return;
    FavourRequirement& kept = favour_[static_cast<std::size_t>(button)];
    // The required amount is compared only for states up to kFavourShort; above that, two
    // requirements with the same state count as equal whatever their amounts.
    const bool same = kept.state == requirement.state &&
                      (requirement.state > kFavourShort || kept.required == requirement.required);
    if (same) return;
    kept = requirement;
    dirty_[static_cast<std::size_t>(button)] = true;
    if (buttons_[static_cast<std::size_t>(button)].IsShown()) Draw(button);
}

bool CNegotiationContentButtons::UpdateStates(CGameData& db, const NegotiationParties& parties,
                                              const NegotiationProposal& proposal, int32_t page,
                                              std::span<const int32_t> candidateCities) {
    if (!built_) return false;
    return UpdateContentButtons(db, buttons_, parties, proposal, page, candidateCities);
}

int32_t CNegotiationContentButtons::IndexOfId(int32_t id) const {
    // With firstId_ 100, id 112 gives button 12, while id 99 gives -1 by the range test.
    const int32_t b = id - firstId_;
    return built_ && b >= 0 && b < kContentButtonCount ? b : -1;
}

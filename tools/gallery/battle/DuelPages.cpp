// The duel window's page "duel-choosing": a round under way with the player's
// strike chosen, two cards of one kind pressed and the marks over the
// opponent's cards shown.
#include <memory>

#include "battle/screen/duel/DuelWindow.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/view/View.h"
#include "tools/gallery/battle/DuelWindowPage.h"
#include "tools/gallery/GalleryPages.h"

// Kinds 0..2: each beats the next and loses to the one before.
battle::DuelCardTable GalleryDuelCards() {
    using namespace battle;
    DuelCardTable t;
    for (int32_t k = 0; k < 3; ++k) {
        t.present[static_cast<std::size_t>(k)] = true;
        t.type[static_cast<std::size_t>(k)] = k;
        auto& a = t.affinity[static_cast<std::size_t>(k)];
        a[static_cast<std::size_t>(k)] = 2;
        // The row reads as 3 for a win, 2 for the same kind and 1 for a loss, and the modulo
        // closes the circle: for k = 2, kind 0 gets 3 and kind 1 gets 1.
        a[static_cast<std::size_t>((k + 1) % 3)] = 3;
        a[static_cast<std::size_t>((k + 2) % 3)] = 1;
    }
    return t;
}

void FillGalleryDuelSetup(battle::DuelWindowSetup& s, const battle::DuelCardTable& cards) {
    s.sideA = 0;
    s.strikeFactor = 2;
    // Stores a pointer, so the table must outlive the set-up and whatever goes on using it.
    s.cards = &cards;
    // Invented leaders: "Kurosawa" and "Minase", both men, with faces the sample banks always hold.
    s.leader[0] = {100, 1402, 0, 0, 94, 3, "\x8d\x95\x91\xf2\x81\x40\x8c\x95", "\x8d\x95\x91\xf2"};
    s.leader[1] = {101, 1410, 0, 0, 91, 18, "\x90\x85\x90\xa3\x81\x40\x90\x5e", "\x90\x85\x90\xa3"};
}

// Returns a window with its opening done and a first round dealt, or null when it cannot be built.
// The caller keeps the card table alive for as long as the window may read it.
std::unique_ptr<battle::screen::CDuelWindow> OpenGalleryDuelWindow(const battle::DuelCardTable& cards) {
    using namespace battle;
    DuelWindowSetup s;
    FillGalleryDuelSetup(s, cards);
    auto window = std::make_unique<screen::CDuelWindow>(s);
    if (!window->Build()) {
        // A window that failed to build is still released before the unique_ptr deletes it.
        window->Release();
        return nullptr;
    }
    window->RunOpening();
    // Each card is a kind and a strength. Side A's first two are both of kind 0, with strengths 8
    // and 6, and the choosing page relies on that order.
    const std::array<DuelHand, 2> hands{
        DuelHand{DuelCard{0, 8}, DuelCard{0, 6}, DuelCard{1, 7}, DuelCard{1, 4}, DuelCard{2, 9}},
        DuelHand{DuelCard{0, 5}, DuelCard{1, 9}, DuelCard{1, 3}, DuelCard{2, 6}, DuelCard{2, 5}}};
    window->StartRound(hands, {5, 5}, {{{1, 1}, {1, 0}}}, {{{1, 0, 0}, {0, 0, 1}}});
    return window;
}

namespace {

using namespace battle;
using namespace battle::screen;

class DuelChoosingPage final : public GalleryDuelWindowPage {
public:
    using GalleryDuelWindowPage::GalleryDuelWindowPage;
    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        if (!OpenWindow(display, width, height)) return false;
        // The player presses both cards of kind 0 and chooses strike.
        Press(window_->CardButton(0, 0), kDuelCardIdA);
        Press(window_->CardButton(0, 1), kDuelCardIdA + 1);
        // Comes after the two cards, so the window handles the move with the pair already pressed.
        Press(window_->MoveButton(0, 0), kDuelStrikeId);
        return true;
    }
    std::vector<GalleryRegion> Regions() const override {
        // Positions come from layout constants, not from live widgets. Each row is five steps wide
        // for a hand of five, and side B's row takes its top and height from side A's rectangle.
        return {
            {"side A's cards", At({kDuelCardRectA.x, kDuelCardRectA.y, 5 * kDuelCardStep, kDuelCardRectA.h})},
            {"side B's cards", At({kDuelCardBX, kDuelCardRectA.y, 5 * kDuelCardStep, kDuelCardRectA.h})},
            {"marks", At({kDuelMarkX, kDuelMarkY, 5 * kDuelCardStep, kDuelMarkSize})},
            {"strike", At({kDuelMovePlace[0][0].x, kDuelMovePlace[0][0].y, kDuelMoveW, kDuelMoveH})},
            {"play panel", At(kDuelLayout[kLayPlayA].rect)},
            {"upper panel", At(kDuelLayout[kLayUpperPanel].rect)},
            {"life bar", At(kDuelLifeRect)},
        };
    }

private:
    // Imitates a user's press in two halves: the flag and refresh change how the button looks,
    // while the click event tells the window what was chosen. The event carries just the id, so
    // the button and the id passed in must belong together, as card 1 does with kDuelCardIdA + 1.
    void Press(CButton& b, int32_t id) {
        b.SetFlags(kViewChecked, true);
        b.Refresh();
        window_->OnEvent(ViewNotification::Make(ViewNotify::Click, id, 0));
    }
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeDuelChoosingPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<DuelChoosingPage>(allocator);
}

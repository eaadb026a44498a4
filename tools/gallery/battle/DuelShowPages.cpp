// The duel presentation's pages: "duel-exchange", a round's exchange under
// way (both plays revealed, side A's strike winning, the life bar on its
// way), and "duel-simple", the short duel scene in its last round (the
// loser's portrait in sepia, the gauge moving).
#include <memory>

#include "battle/screen/duel/DuelWindow.h"
#include "battle/screen/duel/SimpleDuelScene.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/view/View.h"
#include "tools/gallery/battle/DuelWindowPage.h"
#include "tools/gallery/GalleryPages.h"

namespace {

using namespace battle;
using namespace battle::screen;

// The gallery's leaders, as the duel window's set-up gives them.
std::array<DuelLeaderShown, 2> Leaders() {
    const DuelCardTable cards = GalleryDuelCards();
    DuelWindowSetup s;
    FillGalleryDuelSetup(s, cards);
    return s.leader;
}

class DuelExchangePage final : public GalleryDuelWindowPage {
public:
    using GalleryDuelWindowPage::GalleryDuelWindowPage;
    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        if (!OpenWindow(display, width, height)) return false;
        window_->EndChoice();
        // Both plays revealed: side A's two cards of kind 0 with strike against side B's 9 of kind 1.
        SingleCombatPlay a, b;
        a.kind = 0, a.strength[0] = 8, a.strength[1] = 6, a.special = kSpecialStrike;
        b.kind = 1, b.strength[0] = 9;
        window_->DrawPlayPanel(a, 0);
        window_->DrawPlayPanel(b, 1);
        // The life bar halfway from 100 to 156, its glow travelling with it.
        const LifeBarMotion m = MakeLifeBarMotion(100, 156);
        const LifeBarFrame f = LifeBarAt(m, m.lengthMs / 2);
        window_->LifeBar().SetValue(f.bar);
        CImageSprite& glow = window_->LayoutSprite(kLayLifeMarker);
        const VxRect mr = kDuelLayout[kLayLifeMarker].rect;
        const int32_t x = kDuelLifeRect.x + kDuelLifeRect.w * f.marker / kDuelLifeMax;
        glow.SetRect({origin_.x + x - mr.w / 2, origin_.y + mr.y, mr.w, mr.h});
        glow.SetAlpha(f.markerAlpha);
        glow.SetVisible(true);
        return true;
    }
    std::vector<GalleryRegion> Regions() const override {
        return {
            {"side A's play", At(kDuelLayout[kLayPlayA].rect)},
            {"side B's play", At(kDuelLayout[kLayPlayB].rect)},
            {"strike panel", At(kDuelLayout[kLayMoveA].rect)},
            {"life bar", At(kDuelLifeRect)},
            {"movie area", At(kDuelLayout[kLayMovie].rect)},
        };
    }
};

class DuelSimplePage final : public IGalleryPage {
public:
    explicit DuelSimplePage(zngl::IMemoryAllocator* allocator) : allocator_(allocator) {}
    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        root_ = std::make_unique<CView>(VxRect{0, 0, width, height}, 0, nullptr, allocator_);
        display.SetTopView(root_.get());
        // Side A wins round 0 by 30 and the last round by 120: side B loses the duel.
        SimpleSingleCombatRecord r;
        r.sideA = 0;
        r.rounds = 2;
        r.roundWinner = {0, 0, -1, -1, -1};
        r.roundGain = {30, 120, -1, -1, -1};
        r.life = {250, -50};
        r.leader = Leaders();
        r.result = {r.leader[0].unitSlot, r.leader[1].unitSlot, 300};
        show_ = MakeSimpleDuelShow(r);
        show_.allocator = allocator_;
        view_ = std::make_unique<SimpleDuelSceneView>(show_);
        if (!view_->Build()) return false;
        // The last round, 400 ms in: the gauge moving, side B's portrait in sepia.
        SimpleDuelTimeline tl(show_.input, view_->PanelW(), view_->PanelH());
        tl.Begin(0);
        SimpleDuelFrame f;
        for (uint32_t t = 0; t <= 3200 + 570 + 400 && tl.Frame(t, f); t += 10) {
        }
        view_->Draw(f);
        return true;
    }
    std::vector<GalleryRegion> Regions() const override {
        const VxPoint o = view_ ? view_->PanelOrigin() : VxPoint{};
        auto at = [&](VxRect r) { return VxRect{o.x + r.x, o.y + r.y, r.w, r.h}; };
        return {
            {"side A's portrait", at({kSimplePortraitAX + 60, kSimplePortraitY + 40, 200, 200})},
            {"side B's portrait", at({kSimplePortraitBX + 60, kSimplePortraitY + 40, 200, 200})},
            {"gauge", at({kSimpleGaugeX, kSimpleGaugeY, kSimpleGaugeLength, 10})},
            {"emblem", at({575, 163, 130, 130})},
        };
    }

private:
    zngl::IMemoryAllocator* allocator_;
    GalleryFaces faces_;
    std::unique_ptr<CView> root_;
    SimpleDuelShow show_;
    std::unique_ptr<SimpleDuelSceneView> view_;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeDuelExchangePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<DuelExchangePage>(allocator);
}

std::unique_ptr<IGalleryPage> MakeDuelSimplePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<DuelSimplePage>(allocator);
}

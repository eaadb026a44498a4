// A gallery page over the duel window: the page's root on the display and the
// gallery's duel window over it, built, past its opening and dealt its first
// round (OpenGalleryDuelWindow); released with the page.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/duel/SingleCombatRules.h"
#include "battle/screen/duel/DuelWindow.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/view/View.h"
#include "tools/gallery/GalleryPages.h"
#include "ui/widgets/pictures/FaceCache.h"

// The leaders' faces through a face cache of the sample banks, while the page lives
// (none is installed when another cache already serves).
class GalleryFaces {
public:
    GalleryFaces() {
        if (!GetFrameBuffer() && faces_.Initialise()) SetFrameBuffer(&faces_);
    }
    ~GalleryFaces() {
        if (GetFrameBuffer() == &faces_) SetFrameBuffer(nullptr);
    }
    GalleryFaces(const GalleryFaces&) = delete;
    GalleryFaces& operator=(const GalleryFaces&) = delete;

private:
    CVexorFrameBuffer faces_;
};

class GalleryDuelWindowPage : public IGalleryPage {
public:
    explicit GalleryDuelWindowPage(zngl::IMemoryAllocator* allocator) : allocator_(allocator) {}
    ~GalleryDuelWindowPage() override {
        if (window_) window_->Release();
    }

protected:
    // False when the window cannot be built.
    bool OpenWindow(CVexorDisplayManager& display, int32_t width, int32_t height) {
        root_ = std::make_unique<CView>(VxRect{0, 0, width, height}, 0, nullptr, allocator_);
        display.SetTopView(root_.get());
        window_ = OpenGalleryDuelWindow(cards_);
        if (!window_) return false;
        origin_ = window_->GetAbsolutePosition();
        return true;
    }
    // A rectangle of the window's layout on the screen.
    VxRect At(VxRect r) const { return {origin_.x + r.x, origin_.y + r.y, r.w, r.h}; }

    zngl::IMemoryAllocator* allocator_;
    GalleryFaces faces_;
    battle::DuelCardTable cards_ = GalleryDuelCards();
    std::unique_ptr<CView> root_;
    std::unique_ptr<battle::screen::CDuelWindow> window_;
    VxPoint origin_{};
};

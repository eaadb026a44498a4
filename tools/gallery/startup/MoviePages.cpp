// The gallery pages of the movie player:
//   "movie-frame"  the opening's high-quality sample movie, 2.5 s in, full screen in its
//                  16:9 rectangle through the program's decoding control;
//   "plan-stills"  the secret-plan window opened over the dimmed display, in its still
//                  form (movies off): a plan's picture with its overlay half faded in;
//   "gate-movie"   the window of a broken gate ("城門突破") with the gate movie playing in
//                  its movie area, 3.2 s in: the leaves thrown open, splinters flying.
// The regions named for the check: the movie's picture and its title lines; the window's
// frame bands, its caption and the still picture.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "frame/system/Log.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/SpriteScreen.h"
#include "platform/TextCodec.h"
#include "startup/movie/DecodedMovieControl.h"
#include "startup/movie/MovieFiles.h"
#include "startup/movie/MovieWindows.h"
#include "startup/movie/PlanStills.h"
#include "tools/gallery/GalleryPages.h"

namespace {

VxRect Clip(const VxRect& r, int32_t w, int32_t h) {
    const int32_t x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int32_t x1 = std::min(r.x + r.w, w), y1 = std::min(r.y + r.h, h);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// The backdrop a movie window opens over: a plain colour, dimmed as the program dims it.
void DimUnderMovieWindow(CVexorDisplayManager& display) {
    display.SetBackgroundColour(0xFF405060u);
    if (CVexorSpriteScreen* s = display.CurrentScreen())
        s->Effect(0).Start(0, movie::kMovieWindowPriority - 1, movie::kPlanDimLevel, 0);
}

// Opens movie `index` (the high-quality sample file) in `area`, shown and paused `atMs` in;
// null when it cannot be opened or played there (logged with the page's name).
std::unique_ptr<movie::CDecodedMovieControl> MoviePausedAt(int32_t index, const VxRect& area, int32_t atMs,
                                                           const char* page) {
    auto control = std::make_unique<movie::CDecodedMovieControl>();
    std::string error;
    if (!control->Open(movie::ChooseMovieFile(false, index, false), &error)) {
        std::fprintf(stderr, "vexor-gallery: %s: %s\n", page, error.c_str());
        return nullptr;
    }
    control->Move(area);
    if (control->PlayFrom(atMs) != 0) return nullptr;
    control->Show(true);
    control->Pause();
    if (!control->Picture().pixels) return nullptr;
    return control;
}

class MovieFramePage final : public IGalleryPage {
public:
    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        display.SetBackgroundColour(0xFF000000u);
        rect_ = movie::FitSixteenByNine(width, height);
        control_ = MoviePausedAt(movie::kMovieOpening, rect_, 2500, "movie-frame");
        return control_ != nullptr;
    }
    std::vector<GalleryRegion> Regions() const override {
        // The title lines sit in the picture's top left corner (the writer's layout).
        return {{"movie picture", rect_},
                {"movie title and time", {rect_.x, rect_.y, rect_.w / 3, rect_.h / 4}}};
    }

private:
    VxRect rect_{};
    std::unique_ptr<movie::CDecodedMovieControl> control_;
};

class PlanStillsPage final : public IGalleryPage {
public:
    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        width_ = width;
        height_ = height;
        DimUnderMovieWindow(display);
        window_ = std::make_unique<movie::CMovieHisakuGateWindow>(12, platform::Utf8ToSjis("北条"), false, true, false);
        if (!window_->ShowOpened()) return false;
        stills_ = std::make_unique<movie::CHisakuStills>();
        stills_->Build(window_->MovieAreaOnDisplay(), 12, false, false);
        stills_->SetOverlayAlpha(160);
        return true;
    }
    std::vector<GalleryRegion> Regions() const override {
        const VxRect win = window_->Rect();
        // On a display narrower than the window its top band may lie above the display.
        std::vector<GalleryRegion> out;
        const VxRect band = Clip({win.x, win.y, win.w, 48}, width_, height_);
        if (win.y >= 0) out.push_back({"frame top band", band});
        if (win.y + 8 >= 0) out.push_back({"caption", Clip(window_->CaptionSprite().Rect(), width_, height_)});
        out.push_back({"still picture", Clip(stills_->Rect(), width_, height_)});
        return out;
    }

private:
    int32_t width_ = 0, height_ = 0;
    std::unique_ptr<movie::CMovieHisakuGateWindow> window_;
    std::unique_ptr<movie::CHisakuStills> stills_;
};

class GateMoviePage final : public IGalleryPage {
public:
    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        width_ = width;
        height_ = height;
        DimUnderMovieWindow(display);
        window_ = std::make_unique<movie::CMovieHisakuGateWindow>(-1, "", true, false, true);
        if (!window_->ShowOpened()) return false;
        area_ = window_->MovieAreaOnDisplay();
        control_ = MoviePausedAt(window_->MovieIndex(), area_, 3200, "gate-movie");
        return control_ != nullptr;
    }
    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        const VxRect win = window_->Rect();
        if (win.y + 8 >= 0) out.push_back({"caption", Clip(window_->CaptionSprite().Rect(), width_, height_)});
        out.push_back({"gate movie", Clip(area_, width_, height_)});
        // The broken gate and the light behind it, in the middle of the picture.
        out.push_back({"gateway", Clip({area_.x + area_.w * 3 / 8, area_.y + area_.h * 3 / 8, area_.w / 4, area_.h / 2},
                                       width_, height_)});
        return out;
    }

private:
    int32_t width_ = 0, height_ = 0;
    VxRect area_{};
    std::unique_ptr<movie::CMovieHisakuGateWindow> window_;
    std::unique_ptr<movie::CDecodedMovieControl> control_;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeMovieFramePage(zngl::IMemoryAllocator*) { return std::make_unique<MovieFramePage>(); }
std::unique_ptr<IGalleryPage> MakePlanStillsPage(zngl::IMemoryAllocator*) { return std::make_unique<PlanStillsPage>(); }
std::unique_ptr<IGalleryPage> MakeGateMoviePage(zngl::IMemoryAllocator*) { return std::make_unique<GateMoviePage>(); }

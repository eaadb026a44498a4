// The movie windows: a full-screen movie (the logos, the opening, the ending) and the
// secret-plan window (a framed movie with a caption when a plan is carried out or a gate
// is broken, or its still pictures when movies are off). Play draws the display once,
// pushes a sprite screen, opens, runs and closes the window and pops the screen again.
#pragma once

#include <cstdint>
#include <string>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/view/Window.h"
#include "startup/movie/MoviePlayer.h"

namespace movie {

inline constexpr int32_t kMovieWindowViewId = 13716;
inline constexpr int32_t kMovieWindowPriority = 0x1F000000;
inline constexpr uint32_t kMovieFadeMs = 1000;
inline constexpr int32_t kPlanDimLevel = 178;
inline constexpr uint32_t kPlanFrameOpenMs = 500;
// A movie whose position is still below 500 ms after 3000 ms is abandoned.
inline constexpr uint32_t kMovieAbandonAfterMs = 3000;
inline constexpr int32_t kMovieAbandonBelowMs = 500;
// The plan window's frame: image set 81, a frame in nine parts.
inline constexpr int32_t kPlanFrameImageSet = 81;
inline constexpr int32_t kPlanFrameFirstImage = 798;

enum class MovieLoopEnd : uint8_t { Finished, Skipped, Abandoned, Closing };

// Runs frames at the frame pace until the player has finished, a skip of a skippable
// movie was asked for, or the movie is abandoned.
MovieLoopEnd RunMovieLoop(CMoviePlayer& player, bool skippable);

// The largest 16:9 rectangle centred in w x h (full height when wider than 16:9).
VxRect FitSixteenByNine(int32_t w, int32_t h);

struct MovieWindowSetUp {
    zngl::IMemoryAllocator* allocator = nullptr;
    int32_t parameter = 0;
};

class CMovieWindow : public CWindow {
public:
    CMovieWindow();
    ~CMovieWindow() override;
    void SetUp(const MovieWindowSetUp& setUp);
    // Returns 1.
    int32_t Play();
    MovieLoopEnd LoopEnd() const { return end_; }

protected:
    virtual void OpenWindow() = 0;
    virtual void RunWindow() = 0;
    virtual void CloseWindow() = 0;
    // Starts the top screen's dimming to `level` over ms and runs frames until it is there.
    static void DimTopScreen(int32_t level, uint32_t ms);
    static void ClearTopScreen(uint32_t ms);

    zngl::IMemoryAllocator* allocator_ = nullptr;
    int32_t parameter_ = 0;
    MovieLoopEnd end_ = MovieLoopEnd::Finished;
};

class CMovieFullScreenWindow final : public CMovieWindow {
public:
    CMovieFullScreenWindow(int32_t movieIndex, bool skippable) : index_(movieIndex), skippable_(skippable) {}

protected:
    void OpenWindow() override;
    void RunWindow() override;
    void CloseWindow() override;

private:
    int32_t index_;
    bool skippable_;
};

// Whether a plan is of type 2 (its record's category); false without a record.
bool IsType2Plan(int32_t planId);

class CMovieHisakuGateWindow final : public CMovieWindow {
public:
    // planId -1 for a gate; forceName (Shift-JIS) empty for none.
    CMovieHisakuGateWindow(int32_t planId, std::string forceName, bool gateForm, bool skippable, bool inBattle);
    ~CMovieHisakuGateWindow() override;

    // The window's rectangle on the display, and the movie area inside it (window pixels).
    static VxRect WindowRect(int32_t displayW, int32_t displayH, bool lowQuality);
    static VxRect MovieArea(bool lowQuality);
    // The caption's Shift-JIS text.
    std::string CaptionText() const;
    int32_t MovieIndex() const;
    bool ShowedStills() const { return stills_; }
    const CVexorSprite& FrameSprite() const { return frameSprite_; }
    // Shows the window as it stands once its frame has opened (frame and caption, no
    // dimming, no movie): for a picture of it.
    bool ShowOpened();
    VxRect MovieAreaOnDisplay() const;
    const CVexorSprite& CaptionSprite() const { return captionSprite_; }

protected:
    void OpenWindow() override;
    void RunWindow() override;
    void CloseWindow() override;

private:
    bool BuildFrame(int32_t w, int32_t h);
    void ReleaseSprites();

    int32_t planId_;
    std::string forceName_;
    bool gateForm_, skippable_, inBattle_;
    bool lowQuality_ = false;
    bool stills_ = false;
    VxRect rect_{};
    CVexorSurface* frame_ = nullptr;
    CVexorSurface* caption_ = nullptr;
    CVexorSprite frameSprite_;
    CVexorSprite captionSprite_;
};

// The opening (movies 0 and 1, then 2 skippable) and the ending (movie 3, not skippable);
// nothing while movies are switched off.
void PlayOpening();
void PlayEnding();
// What a secret-plan window showed: the plan, the movie it chose, its caption (Shift-JIS),
// whether its still pictures stood in for the movie, and how it ended.
struct PlanMovieShown {
    int32_t planId = -1;
    int32_t movieIndex = -1;
    std::string caption;
    bool stills = false;
    MovieLoopEnd end = MovieLoopEnd::Finished;
};
// The secret-plan window as the strategic command opens it (the plan, the acting force's
// name, skippable), as a battle opens it (the plan, in battle), and for a broken gate.
PlanMovieShown PlayPlanMovie(int32_t planId, const std::string& forceName);
void PlayBattlePlanMovie(int32_t planId);
void PlayGateMovie(bool firstForm);

}  // namespace movie

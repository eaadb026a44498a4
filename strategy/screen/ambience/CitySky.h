// The sky of the city view: a flock of up to 15 birds crossing the view from left to right,
// alone or in small V formations, and up to 16 ambient flyers, large see-through clouds
// that drift slowly up and to the right, fade in and out over two seconds and are each
// followed by a darker shadow.
//
// Watching a city never changes the game: the birds draw from a generator of their own
// (reseeded at each set-up from the city and the month counter), the flyers from keyed draws
// that keep no stream.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/sprite/Sprite.h"

class CVexorSurface;
namespace zngl {
class IMemoryAllocator;
}

inline constexpr int32_t kBirdCount = 15;
inline constexpr int32_t kBirdSize = 36;
inline constexpr int32_t kBirdFrames = 8;
inline constexpr int32_t kBirdSteps = 66;  // 8 frames x 1000 / 120 ms
inline constexpr int32_t kBirdPriority = 512;
inline constexpr int32_t kBirdSheetResource = 1542;
inline constexpr int32_t kBirdTravel = 2048;  // a bird leaves at the view's left + 2048

// The birds' generator: one state word (1 at start), advanced as x = x x 1812433253 + 12345
// and read as (x >> 16) & 0xffff.
class CBirdRandom {
public:
    void Seed(uint32_t state) { state_ = state; }
    uint32_t State() const { return state_; }
    // The next state word.
    uint32_t Advance() {
        state_ = state_ * 1812433253u + 12345u;
        return state_;
    }
    int32_t Draw() { return static_cast<int32_t>((Advance() >> 16) & 0xFFFFu); }

private:
    uint32_t state_ = 1;
};

// The seed of a city view's birds: the city and the month counter.
uint32_t BirdSeed(int32_t city, int32_t monthCounter);
// A bird's wing frame at an animation step (0-65): 8 x step / 66.
int32_t BirdWingFrame(int32_t step);

class CBirdFlock {
public:
    struct Slot {
        bool active = false;
        int32_t x = 0, y = 0;
        int32_t drift = 0;     // frames between one-pixel drifts (0 none)
        int32_t driftUp = 0;   // 0 down, 1 up
        int32_t step = 0;      // wing animation step
        bool shown = false;
    };

    CBirdFlock() = default;
    ~CBirdFlock() { Release(); }
    CBirdFlock(const CBirdFlock&) = delete;
    CBirdFlock& operator=(const CBirdFlock&) = delete;

    // Reads the bird sheet and makes the 15 sprites in the current sprite screen (hidden).
    // False without an allocator or when a sprite cannot be made; a missing sheet is
    // logged once and the birds fly unseen.
    bool Setup(zngl::IMemoryAllocator* allocator, uint32_t seed);
    // One frame with the view's left-top corner in map pixels.
    void Update(int32_t left, int32_t top);
    void Release();

    int32_t ActiveCount() const { return active_; }
    int32_t FrameCounter() const { return counter_; }
    const Slot& BirdSlot(int32_t i) const { return slots_[static_cast<std::size_t>(i)]; }
    const CVexorSprite& Sprite(int32_t i) const { return sprites_[static_cast<std::size_t>(i)]; }
    CBirdRandom& Random() { return random_; }
    bool HasSheet() const { return sheet_ != nullptr; }

private:
    void Launch(int32_t top);
    int32_t FreeSlot() const;
    bool StartBird(int32_t i, int32_t step);
    void StopBird(int32_t i);
    void ShowFrame(int32_t i, int32_t left, int32_t top);

    std::array<Slot, kBirdCount> slots_{};
    std::array<CVexorSprite, kBirdCount> sprites_{};
    CVexorSurface* sheet_ = nullptr;
    CBirdRandom random_;
    int32_t counter_ = 0;
    int32_t active_ = 0;
    bool setUp_ = false;
};

inline constexpr int32_t kFlyerCount = 16;
inline constexpr int32_t kFlyerSet = 151, kFlyerImage = 2654, kFlyerShadowImage = 2655;
inline constexpr int32_t kFlyerPriority = 768;
inline constexpr uint32_t kFlyerColour = 0x1AFFFFFFu, kFlyerShadowColour = 0x1E050505u;
inline constexpr int32_t kFlyerFadeMs = 2000;
inline constexpr uint32_t kFlyerGapMs = 10000;  // no launch within this of the last one
inline constexpr uint32_t kSkyStepLimitMs = 500;
inline constexpr uint32_t kFlyerWarmUpSteps = 500;  // steps of the set-up, 500 ms each

class CAmbientFlyers {
public:
    enum State : int32_t { kIdle, kFadingIn, kDrifting, kLeaving, kFadingOut };
    struct Flyer {
        int32_t state = kIdle;
        int32_t fade = 0;
        int32_t x = 0, y = 0;    // display pixels x 1024
        int32_t vx = 0, vy = 0;  // per ms, x 1024
        int32_t alpha = 0;
    };

    CAmbientFlyers() = default;
    ~CAmbientFlyers() {
        Teardown();
        FreePictures();
    }
    CAmbientFlyers(const CAmbientFlyers&) = delete;
    CAmbientFlyers& operator=(const CAmbientFlyers&) = delete;

    // Copies the flyer and shadow pictures of set 151 into surfaces of their own (kept from
    // the last set-up while the set shows the same pixels; freed with the flyers), binds
    // the 32 sprites and runs the 500 steps of 500 ms that end at the present time (each
    // step keyed by its own time), so that the flyers start in mid-flight.
    // False without an allocator; missing pictures are logged and the flyers fly unseen.
    bool Setup(zngl::IMemoryAllocator* allocator);
    // One frame (the time since the last, at most 500 ms).
    void Update();
    void Teardown();

    const Flyer& FlyerAt(int32_t i) const { return flyers_[static_cast<std::size_t>(i)]; }
    const Flyer& ShadowAt(int32_t i) const { return shadows_[static_cast<std::size_t>(i)]; }
    // Where flyer i's picture (and its shadow's) stands, at the sprite's size; the sprite
    // covers the part of it that holds the picture's pixels with alpha.
    VxRect FlyerRect(int32_t i) const;
    VxRect ShadowRect(int32_t i) const;
    const CVexorSprite& FlyerSprite(int32_t i) const { return sprites_[static_cast<std::size_t>(i)]; }
    const CVexorSprite& ShadowSprite(int32_t i) const { return shadowSprites_[static_cast<std::size_t>(i)]; }
    uint32_t SinceLaunch() const { return sinceLaunch_; }
    int32_t LaunchesLastFrame() const { return lastLaunches_; }
    bool IsSetUp() const { return setUp_; }
    // One step of every flyer and shadow with the time and the clock reading (tests).
    void StepAll(uint32_t dt, uint32_t now);

private:
    void Step(int32_t i, uint32_t dt, uint32_t now, int32_t& launches);
    void Launch(int32_t i, uint32_t now, int32_t n);
    void Follow(int32_t i);
    VxPoint SpriteSize(const CVexorSurface* s) const;
    void FreePictures();

    std::array<Flyer, kFlyerCount> flyers_{}, shadows_{};
    std::array<CVexorSprite, kFlyerCount> sprites_{}, shadowSprites_{};
    CVexorSurface* flyerSurface_ = nullptr;
    CVexorSurface* shadowSurface_ = nullptr;
    // The pictures at the sprites' size, as the sprites draw them (1:1).
    CVexorSurface* flyerScaled_ = nullptr;
    CVexorSurface* shadowScaled_ = nullptr;
    // The part of each widened picture that holds its pixels with alpha.
    VxRect flyerInk_{}, shadowInk_{};
    // Where the kept pictures came from (ImageSourceStamp of the flyer and of its shadow):
    // the pictures outlive a teardown and serve the next set-up while the stamps hold.
    std::array<uint64_t, 2> pictureStamps_{};
    uint32_t last_ = 0;
    uint32_t sinceLaunch_ = 0;
    bool secondLayer_ = false;
    bool setUp_ = false;
    int32_t lastLaunches_ = 0;
};

// The program's flyers (one record for every city view).
void InitAmbientFlyers();
CAmbientFlyers& GetAmbientFlyers();

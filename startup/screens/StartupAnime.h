// The tweens of the start-up screens: CStartupAnimeManager moves one integer value and
// CStartupAnimePointManager a point (with an optional alpha) linearly over a duration,
// timed by the display clock (the program's millisecond clock while there is no display).
#pragma once

#include <cstdint>

#include "graphics/surface/Geometry.h"

// out = start + (end - start) x elapsed / duration while elapsed < duration and duration > 0,
// else end (integer arithmetic, truncating toward zero).
void LerpValue(int32_t duration, int32_t elapsed, int32_t start, int32_t* out, int32_t end);
int32_t LerpValue(int32_t duration, int32_t elapsed, int32_t start, int32_t end);
// The clock the tweens read.
uint32_t StartupNowMs();

class CStartupAnimeManager {
public:
    CStartupAnimeManager() { Reset(); }
    virtual ~CStartupAnimeManager() = default;

    void Reset();
    // A negative duration becomes 0; the current value is the start.
    void Setup(int32_t durationMs, int32_t end, int32_t start);
    // Back to the remembered start, end and duration, not running.
    void Rewind();
    // The same with start and end swapped.
    void RewindReversed();
    // Runs only with a duration of at least 1 ms; records the start time.
    void Start();
    void Finish();
    // Advances to now; 0 when not running (or the duration is 0), else 1. The update that
    // finds the duration already reached stops the tween (its value is then the end).
    int Update();
    bool IsRunning() const { return running_; }
    bool IsFinished() const { return finished_; }
    void SetTag(int32_t tag) { tag_ = tag; }
    int32_t Tag() const { return tag_; }
    int32_t Value() const { return value_; }
    int32_t StartValue() const { return start_; }
    int32_t End() const { return end_; }
    int32_t Duration() const { return duration_; }
    int32_t Elapsed() const { return elapsed_; }

private:
    int32_t start_ = 0, end_ = 0, duration_ = 0;
    int32_t savedStart_ = 0, savedEnd_ = 0, savedDuration_ = 0;
    bool running_ = false, finished_ = false;
    int32_t value_ = 0;
    int32_t elapsed_ = 0;
    uint32_t startTime_ = 0;
    int32_t tag_ = -1;
};

class CStartupAnimePointManager {
public:
    static constexpr int32_t kDefaultMs = 250;

    CStartupAnimePointManager() { Reset(); }
    virtual ~CStartupAnimePointManager() = default;

    void Reset();
    // Duration 250 ms; the current point is the start.
    void Setup(VxPoint end, VxPoint start);
    void SetDuration(int32_t ms) { duration_ = savedDuration_ = ms; }
    void Rewind();
    void RewindReversed();
    // Runs when the duration is above 0.
    void Start();
    void Finish();
    // The alpha output (when set) follows the alpha from its start to its end; the point moves
    // from start to end. 0 when not running, else 1.
    int Update();
    // The alpha runs from 0 to 255.
    void SetFadeIn() {
        alphaStart_ = 0;
        alphaEnd_ = 255;
    }
    void SetAlphaOutput(int32_t* out) { alphaOut_ = out; }
    bool IsRunning() const { return running_; }
    bool IsFinished() const { return finished_; }
    VxPoint Current() const { return current_; }
    VxPoint StartPoint() const { return start_; }
    VxPoint EndPoint() const { return end_; }

private:
    VxPoint start_{}, end_{};
    int32_t duration_ = 0;
    VxPoint savedStart_{}, savedEnd_{};
    int32_t savedDuration_ = 0;
    bool running_ = false, finished_ = false;
    VxPoint current_{};
    int32_t elapsed_ = 0;
    uint32_t startTime_ = 0;
    int32_t alphaStart_ = 255, alphaEnd_ = 255;
    int32_t* alphaOut_ = nullptr;
};

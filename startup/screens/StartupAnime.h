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

// What both tweens keep: where they run from and to over how long (and the remembered run a
// rewind goes back to), the current value, whether they run or have finished, and their clock.
template <class T>
struct StartupTweenTrack {
    T start{}, end{}, current{};
    T savedStart{}, savedEnd{};
    int32_t duration = 0, savedDuration = 0, elapsed = 0;
    bool running = false, finished = false;
    uint32_t startTime = 0;

    // A new run from `from` to `to` over `ms`, remembered for the rewinds; not running.
    void Remember(T to, T from, int32_t ms) {
        savedStart = from;
        savedEnd = to;
        savedDuration = ms;
        Rewind(false);
    }
    // Back to the remembered run (reversed: from its end to its start), not running.
    void Rewind(bool reversed) {
        start = reversed ? savedEnd : savedStart;
        end = reversed ? savedStart : savedEnd;
        duration = savedDuration;
        current = start;
        elapsed = 0;
        running = finished = false;
    }
    // Runs when the duration is at least 1 ms; the clock starts now.
    void Start() {
        running = duration > 0;
        finished = false;
        elapsed = 0;
        startTime = StartupNowMs();
    }
    void Finish() {
        running = false;
        finished = true;
        current = end;
        elapsed = duration;
    }
    // Milliseconds since the start.
    int32_t SinceStart() const { return static_cast<int32_t>(StartupNowMs() - startTime); }
};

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
    bool IsRunning() const { return t_.running; }
    bool IsFinished() const { return t_.finished; }
    void SetTag(int32_t tag) { tag_ = tag; }
    int32_t Tag() const { return tag_; }
    int32_t Value() const { return t_.current; }
    int32_t StartValue() const { return t_.start; }
    int32_t End() const { return t_.end; }
    int32_t Duration() const { return t_.duration; }
    int32_t Elapsed() const { return t_.elapsed; }

private:
    StartupTweenTrack<int32_t> t_;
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
    void SetDuration(int32_t ms) { t_.duration = t_.savedDuration = ms; }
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
    bool IsRunning() const { return t_.running; }
    bool IsFinished() const { return t_.finished; }
    VxPoint Current() const { return t_.current; }
    VxPoint StartPoint() const { return t_.start; }
    VxPoint EndPoint() const { return t_.end; }

private:
    StartupTweenTrack<VxPoint> t_;
    int32_t alphaStart_ = 255, alphaEnd_ = 255;
    int32_t* alphaOut_ = nullptr;
};

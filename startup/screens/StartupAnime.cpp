/*
 * Moves a value or a point along a straight line in time. Setup stores a run, Start takes the
 * clock, and Update works out the current state from the time passed rather than from a step
 * count, so missed frames do not slow a tween. The running and finished flags in the shared track
 * tell callers when a run is over.
 */
#include "startup/screens/StartupAnime.h"

#include <algorithm>

#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"

void LerpValue(int32_t duration, int32_t elapsed, int32_t start, int32_t* out, int32_t end) {
    if (!out) return;
    *out = LerpValue(duration, elapsed, start, end);
}

// The 64-bit product keeps a wide range from overflowing. From 255 to 0 over 250 ms, 100 ms give
// 255 - 25500 / 250 = 153.
int32_t LerpValue(int32_t duration, int32_t elapsed, int32_t start, int32_t end) {
    if (duration > 0 && elapsed < duration)
        return static_cast<int32_t>(start + (static_cast<int64_t>(end) - start) * elapsed / duration);
    return end;
}

uint32_t StartupNowMs() {
    const CVexorDisplayManager* d = GetDisplayManager();
    return d ? d->Now() : platform::NowMs();
}

// ---- value tween ----------------------------------------------------------------------------

void CStartupAnimeManager::Reset() {
    t_ = {};
    tag_ = -1;
}

void CStartupAnimeManager::Setup(int32_t durationMs, int32_t end, int32_t start) {
    t_.Remember(end, start, std::max(0, durationMs));
}

void CStartupAnimeManager::Rewind() { t_.Rewind(false); }
void CStartupAnimeManager::RewindReversed() { t_.Rewind(true); }
void CStartupAnimeManager::Start() { t_.Start(); }
void CStartupAnimeManager::Finish() { t_.Finish(); }

// elapsed is tested before it is renewed, so the update that reaches the end still counts as
// running and the next one sets finished; callers thus get the end value before the stop.
int CStartupAnimeManager::Update() {
    if (!t_.running || t_.duration == 0) return 0;
    if (t_.elapsed >= t_.duration) {
        t_.running = false;
        t_.finished = true;
    }
    t_.elapsed = t_.SinceStart();
    t_.current = LerpValue(t_.duration, t_.elapsed, t_.start, t_.end);
    return 1;
}

// ---- point tween ----------------------------------------------------------------------------

void CStartupAnimePointManager::Reset() {
    t_ = {};
    alphaStart_ = alphaEnd_ = 255;
    alphaOut_ = nullptr;
}

void CStartupAnimePointManager::Setup(VxPoint end, VxPoint start) { t_.Remember(end, start, kDefaultMs); }
void CStartupAnimePointManager::Rewind() { t_.Rewind(false); }
void CStartupAnimePointManager::RewindReversed() { t_.Rewind(true); }
void CStartupAnimePointManager::Start() { t_.Start(); }

void CStartupAnimePointManager::Finish() {
    t_.Finish();
    if (alphaOut_) *alphaOut_ = alphaEnd_;
}

int CStartupAnimePointManager::Update() {
    if (!t_.running || t_.duration <= 0) return 0;
    // Uses the elapsed time of the previous update, so the alpha trails the point by one update;
    // the finishing update writes alphaEnd_.
    if (alphaOut_) *alphaOut_ = LerpValue(t_.duration, t_.elapsed, alphaStart_, alphaEnd_);
    if (t_.elapsed >= t_.duration) {
        t_.current = t_.end;
        t_.running = false;
        t_.finished = true;
        return 1;
    }
    t_.elapsed = std::min(t_.SinceStart(), t_.duration);
    t_.current.x = t_.start.x + static_cast<int32_t>(static_cast<int64_t>(t_.elapsed) * (t_.end.x - t_.start.x) / t_.duration);
    t_.current.y = t_.start.y + static_cast<int32_t>(static_cast<int64_t>(t_.elapsed) * (t_.end.y - t_.start.y) / t_.duration);
    return 1;
}

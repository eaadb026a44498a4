#include "startup/screens/StartupAnime.h"

#include <algorithm>

#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"

void LerpValue(int32_t duration, int32_t elapsed, int32_t start, int32_t* out, int32_t end) {
    if (!out) return;
    *out = LerpValue(duration, elapsed, start, end);
}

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
    start_ = end_ = duration_ = 0;
    savedStart_ = savedEnd_ = savedDuration_ = 0;
    running_ = finished_ = false;
    value_ = elapsed_ = 0;
    startTime_ = 0;
    tag_ = -1;
}

void CStartupAnimeManager::Setup(int32_t durationMs, int32_t end, int32_t start) {
    duration_ = savedDuration_ = std::max(0, durationMs);
    end_ = savedEnd_ = end;
    start_ = savedStart_ = start;
    value_ = start;
    elapsed_ = 0;
    running_ = finished_ = false;
}

void CStartupAnimeManager::Rewind() {
    start_ = savedStart_;
    end_ = savedEnd_;
    duration_ = savedDuration_;
    value_ = start_;
    elapsed_ = 0;
    running_ = finished_ = false;
}

void CStartupAnimeManager::RewindReversed() {
    start_ = savedEnd_;
    end_ = savedStart_;
    duration_ = savedDuration_;
    value_ = start_;
    elapsed_ = 0;
    running_ = finished_ = false;
}

void CStartupAnimeManager::Start() {
    running_ = duration_ >= 1;
    finished_ = false;
    elapsed_ = 0;
    startTime_ = StartupNowMs();
}

void CStartupAnimeManager::Finish() {
    running_ = false;
    finished_ = true;
    value_ = end_;
    elapsed_ = duration_;
}

int CStartupAnimeManager::Update() {
    if (!running_ || duration_ == 0) return 0;
    if (elapsed_ >= duration_) {
        running_ = false;
        finished_ = true;
    }
    elapsed_ = static_cast<int32_t>(StartupNowMs() - startTime_);
    value_ = LerpValue(duration_, elapsed_, start_, end_);
    return 1;
}

// ---- point tween ----------------------------------------------------------------------------

void CStartupAnimePointManager::Reset() {
    start_ = end_ = current_ = savedStart_ = savedEnd_ = {};
    duration_ = savedDuration_ = 0;
    running_ = finished_ = false;
    elapsed_ = 0;
    startTime_ = 0;
    alphaStart_ = alphaEnd_ = 255;
    alphaOut_ = nullptr;
}

void CStartupAnimePointManager::Setup(VxPoint end, VxPoint start) {
    start_ = savedStart_ = start;
    end_ = savedEnd_ = end;
    duration_ = savedDuration_ = kDefaultMs;
    current_ = start;
    elapsed_ = 0;
    running_ = finished_ = false;
}

void CStartupAnimePointManager::Rewind() {
    start_ = savedStart_;
    end_ = savedEnd_;
    duration_ = savedDuration_;
    current_ = start_;
    elapsed_ = 0;
    running_ = finished_ = false;
}

void CStartupAnimePointManager::RewindReversed() {
    start_ = savedEnd_;
    end_ = savedStart_;
    duration_ = savedDuration_;
    current_ = start_;
    elapsed_ = 0;
    running_ = finished_ = false;
}

void CStartupAnimePointManager::Start() {
    running_ = duration_ > 0;
    finished_ = false;
    elapsed_ = 0;
    startTime_ = StartupNowMs();
}

void CStartupAnimePointManager::Finish() {
    running_ = false;
    finished_ = true;
    current_ = end_;
    elapsed_ = duration_;
    if (alphaOut_) *alphaOut_ = alphaEnd_;
}

int CStartupAnimePointManager::Update() {
    if (!running_ || duration_ <= 0) return 0;
    if (alphaOut_) *alphaOut_ = LerpValue(duration_, elapsed_, alphaStart_, alphaEnd_);
    if (elapsed_ >= duration_) {
        current_ = end_;
        running_ = false;
        finished_ = true;
        return 1;
    }
    elapsed_ = std::min(static_cast<int32_t>(StartupNowMs() - startTime_), duration_);
    current_.x = start_.x + static_cast<int32_t>(static_cast<int64_t>(elapsed_) * (end_.x - start_.x) / duration_);
    current_.y = start_.y + static_cast<int32_t>(static_cast<int64_t>(elapsed_) * (end_.y - start_.y) / duration_);
    return 1;
}

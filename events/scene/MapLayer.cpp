/*
 * Plays queued map pictures one after another and runs the small animations over them.
 * StepMapLayer drives both: when idle it takes the next request, fades the present picture out
 * first if there is one, then loads and fades in the new one. A fade request carries no picture;
 * it darkens the screen through the host, and the picture after it appears in the dark while the
 * screen brightens. shownFade_ carries that link from one request to the next. IsMapLayerBusy
 * tells when both queue and effects have finished.
 */
#include "events/scene/MapLayer.h"

#include <algorithm>
#include <cmath>

#include "events/scene/SceneSteps.h"

namespace {

int32_t AlphaOf(float p) { return std::clamp(static_cast<int32_t>(std::floor(255.0f * p)), 0, 255); }

}  // namespace

void MapLayer::QueueMapPicture(int32_t code, bool fade) {
    // A request beyond the limit is dropped without notice.
    if (count_ >= kMapRequestLimit) return;
    queue_[static_cast<std::size_t>(count_++)] = Request{code, fade};
}

void MapLayer::Take() {
    if (count_ == 0) return;
    const Request r = queue_[0];
    std::copy(queue_.begin() + 1, queue_.begin() + count_, queue_.begin());
    queue_[static_cast<std::size_t>(--count_)] = Request{};
    shownCode_ = r.code;
    shownFade_ = r.fade;
    if (r.fade) {
        // A fade request darkens the screen; its own code is never shown.
        host_.StartDarkening(kMapFadeMs);
        shownCode_ = -1;
    }
}

bool MapLayer::Settled(bool condition, float elapsedMs) {
    // The wait adds up over the steps and ends at the limit even if the host never reports its
    // state, so the layer cannot hang. Resetting it gives the next wait its full time.
    waited_ += elapsedMs;
    if (condition || waited_ >= static_cast<float>(kMapEffectWaitLimitMs)) {
        waited_ = 0.0f;
        return true;
    }
    return false;
}

// Requests still queued are lost and a darkened screen is brightened again. Running animations go
// on, and loadedCode_ stays, so the same picture needs no second load.
void MapLayer::Hide() {
    visible_ = false;
    alpha_ = 0;
    count_ = 0;
    queue_.fill(Request{});
    shownCode_ = -1;
    state_ = kIdle;
    if (shownFade_) host_.StopDarkening(kMapFadeMs);
    shownFade_ = false;
}

void MapLayer::StepMapLayer(float elapsedMs) {
    elapsedMs = std::max(elapsedMs, 0.0f);
    elapsed_ += elapsedMs;
    StepAnimations(elapsedMs);
    if (state_ == kIdle && count_ > 0) {
        if (shownCode_ >= 0) {
            // Only a fade request is taken now, since the screen must darken over the old picture.
            // A plain request stays queued until that picture has faded out by alpha.
            if (queue_[0].fade) Take();
            state_ = kFadingOut;
            elapsed_ = 0.0f;
            duration_ = kMapFadeMs;
        } else {
            const bool wasFade = shownFade_;
            Take();
            if (shownCode_ >= 0) {
                state_ = kFadingIn;
                elapsed_ = 0.0f;
                waited_ = 0.0f;
                if (wasFade) {
                    // Drawn at once in the dark, while the screen brightens.
                    duration_ = 1;
                    host_.StopDarkening(kMapFadeMs);
                    // Take has just cleared this flag; setting it again makes the fade-in wait
                    // until the screen is bright.
                    shownFade_ = true;
                } else {
                    duration_ = kMapFadeMs;
                }
            } else if (wasFade) {
                host_.StopDarkening(kMapFadeMs);
            }
        }
        return;
    }
    if (state_ == kIdle) return;
    const float t = std::min(elapsed_, static_cast<float>(duration_));
    const bool done = elapsed_ >= static_cast<float>(duration_);
    const float p = StepProgress(t, duration_);
    if (state_ == kFadingIn) {
        if (shownCode_ < 0) {
            state_ = kIdle;
            return;
        }
        if (loadedCode_ != shownCode_) {
            if (!host_.LoadMap(shownCode_)) {
                state_ = kIdle;  // nothing to show: the request is passed by
                shownCode_ = -1;
                return;
            }
            loadedCode_ = shownCode_;
        }
        alpha_ = AlphaOf(p);
        // After a darkening the picture appears only once its 1 ms is over, not half transparent.
        visible_ = !shownFade_ || done;
        if (!done) return;
        if (shownFade_) {
            if (!Settled(host_.DarkeningAtRest(), elapsedMs)) return;
            shownFade_ = false;
        }
        state_ = kIdle;
        return;
    }
    // Fading out.
    if (shownFade_) {
        // shownFade_ stays set here, so the next picture knows that it starts from a dark screen.
        if (!Settled(host_.DarkeningFull() || host_.DarkeningAtRest(), elapsedMs)) return;
        visible_ = false;
        state_ = kIdle;
        return;
    }
    alpha_ = 255 - AlphaOf(p);
    if (!done) return;
    visible_ = false;
    alpha_ = 0;
    // Without this the next idle step would see a picture still shown and fade it out again
    // instead of taking the request.
    shownCode_ = -1;
    state_ = kIdle;
}

void MapLayer::StartMapAnimation(int32_t kind, int32_t anchorX) {
    if (kind < 0 || kind >= kMapAnimationKinds) return;
    const int need = kind == kWhirlKind || kind == kDustTrailKind ? 2 : 1;
    int freeSlots[2] = {-1, -1};
    int found = 0;
    for (int i = 0; i < kMapAnimationSlots && found < need; ++i)
        if (!animations_[static_cast<std::size_t>(i)].InUse()) freeSlots[found++] = i;
    // All or nothing: a two-part animation with one free slot does not start at all.
    if (found < need) return;
    for (int n = 0; n < need; ++n) {
        const int32_t k = kind == kDustTrailKind && n == 1 ? kDustTrailCompanion : kind;
        MapAnimationSlot& s = animations_[static_cast<std::size_t>(freeSlots[n])];
        s = MapAnimationSlot{};
        s.kind = k;
        s.image = kMapAnimationKindTable[k].runFirst;
        s.anchorX = anchorX;
    }
}

void MapLayer::StopMapAnimation(int32_t kind) {
    // Only marks the slots; StepAnimations lets the current run or repeat reach its last image
    // before freeing them. The sweep ignores the mark and ends by its time.
    for (MapAnimationSlot& s : animations_)
        if (s.InUse() && (s.kind == kind || (kind == kDustTrailKind && s.kind == kDustTrailCompanion))) s.stopping = true;
}

void MapLayer::StepAnimations(float elapsedMs) {
    for (MapAnimationSlot& s : animations_) {
        if (!s.InUse()) continue;
        const MapAnimationKind& k = kMapAnimationKindTable[s.kind];
        if (s.kind == kSweepKind) {
            s.elapsedMs += elapsedMs;
            if (s.elapsedMs >= static_cast<float>(kMapSweepMs)) s = MapAnimationSlot{};
            continue;
        }
        s.frameMs += elapsedMs;
        // Left-over time carries on: at 100 ms a frame, a step of 250 moves two images and keeps
        // 50. A repeating kind needs msPerFrame above 0, or this loop would not end.
        while (s.InUse() && s.frameMs >= static_cast<float>(k.msPerFrame)) {
            s.frameMs -= static_cast<float>(k.msPerFrame);
            const int32_t last = s.looping ? k.repeatLast : k.runLast;
            if (s.image < last) {
                ++s.image;
            } else if (k.repeats && !s.stopping) {
                s.image = k.repeatFirst;  // the run is over: the repeat part loops
                s.looping = true;
            } else {
                s = MapAnimationSlot{};
            }
        }
    }
}

int32_t MapLayer::SweepX(const MapAnimationSlot& slot, int32_t width) const {
    const float p = StepProgress(slot.elapsedMs, kMapSweepMs);
    const int32_t end = -kMapAnimationKindTable[kSweepKind].width;
    // Runs from just beyond the right edge to fully past the left: for width 1280 and a picture
    // 200 wide, half the progress gives 540.
    return width + static_cast<int32_t>(static_cast<float>(end - width) * p);
}

bool MapLayer::IsMapLayerBusy() const {
    if (state_ != kIdle || count_ > 0) return true;
    // A repeating animation counts only once it is stopping; otherwise a wait for the layer would
    // last as long as it loops.
    for (const MapAnimationSlot& s : animations_)
        if (s.InUse() && (!kMapAnimationKindTable[s.kind].repeats || s.stopping)) return true;
    return false;
}

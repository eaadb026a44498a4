/*
 * Plays one slot's timed changes of position, scale, alpha and tones. Queue fills a fixed array
 * whose first entry is the one being played; Step starts that entry, writes the blended values
 * into present and, at the end, moves the rest up. The blend runs from start_, copied when the
 * step starts, and not from the last frame's values, so start_ must not change while a step runs.
 * inProgress_, elapsed_ and repeatsDone_ describe the running step and are reset together wherever
 * one ends.
 */
#include "events/scene/SceneSteps.h"

#include <algorithm>

namespace {

float Lerp(float a, float b, float p) { return a + (b - a) * p; }
// The cast cuts towards zero: from 0 to 255 at p = 0.25 gives 63.
int32_t LerpInt(int32_t a, int32_t b, float p) { return a + static_cast<int32_t>(static_cast<float>(b - a) * p); }

// A step's kept parts take the values the slot has when it starts; a shake comes back
// to where it began.
void ResolveKept(SceneStep& step, const SceneState& present, bool shake) {
    if (shake) step.target = present;
    if (step.keep & kKeepPlace) {
        step.target.x = present.x;
        step.target.y = present.y;
        step.target.scale = present.scale;
    }
    if (step.keep & kKeepAlpha) step.target.alpha = present.alpha;
    if (step.keep & kKeepSepia) step.target.sepia = present.sepia;
    if (step.keep & kKeepGrey) step.target.grey = present.grey;
    if (step.keep & kKeepDarkness) step.target.darkness = present.darkness;
    if (step.keep & kKeepPriority) step.target.priority = present.priority;
    // With the bits cleared the target is fixed and no later call can pull in values from the
    // middle of a move.
    step.keep = 0;
}

}  // namespace

float StepProgress(float elapsed, int32_t duration) {
    // Counts as finished at once, and keeps the division below from a zero divisor.
    if (duration <= 0) return 1.0f;
    const float d = static_cast<float>(duration);
    const float t = std::clamp(elapsed, 0.0f, d);
    // Slow at first, then faster: with d = 400, t = 200 gives 0.25 and p passes 0.5 only at about
    // 283 ms.
    return (t * t) / (d * d);
}

int32_t ToningIncrement(int32_t from, int32_t to) {
    from = std::clamp(from, 0, 255);
    to = std::clamp(to, 0, 255);
    if (to <= from || from >= 255) return 0;
    // Half the divisor is added to round to the nearest: from 55 to 155 gives (25500 + 100) / 200
    // = 128.
    return std::clamp((255 * (to - from) + (255 - from) / 2) / (255 - from), 0, 255);
}

float PortraitSpeed(int pendingMoves, bool fastForward) {
    int n = std::max(pendingMoves, 0);
    // n + 2 wins for short queues: n = 0 gives speed 3 and n = 1 gives 4; from n = 3 doubling
    // wins, with speed 7.
    if (fastForward) n = std::max(2 * n, n + 2);
    return 1.0f + static_cast<float>(n);
}

float PictureSpeed(bool fastForward) { return fastForward ? 3.0f : 1.0f; }

// present and start_ keep their old values; it is inUse that stops Queue and Step.
void SceneSlot::Clear() {
    inUse = false;
    subject = -1;
    pinned = false;
    for (SceneStep& s : queue_) s = SceneStep{};
    inProgress_ = kStepNone;
    elapsed_ = 0.0f;
    repeatsDone_ = 0;
}

void SceneSlot::EmptyQueue() {
    // The step in progress keeps its entry: it reads its target there to its end.
    for (std::size_t i = inProgress_ == kStepNone ? 0 : 1; i < queue_.size(); ++i) queue_[i] = SceneStep{};
}

bool SceneSlot::HoldsFadeOut() const {
    if (inProgress_ == kStepFadeOut) return true;
    for (int i = 0; i < length_; ++i)
        if (queue_[static_cast<std::size_t>(i)].kind == kStepFadeOut) return true;
    return false;
}

int SceneSlot::CountPendingMoves() const {
    int n = 0;
    for (int i = 1; i < length_; ++i) {
        const SceneStep& s = queue_[static_cast<std::size_t>(i)];
        if (!s.Empty() && s.kind != kStepFadeOut) ++n;
    }
    return n;
}

bool SceneSlot::Queue(const SceneStep& step) {
    if (!inUse || step.Empty()) return false;
    if (HoldsFadeOut()) return false;  // a fade-out is final
    if (replaceWhenIdle_ && inProgress_ == kStepNone) {
        queue_[0] = step;
        return true;
    }
    for (int i = 0; i < length_; ++i) {
        SceneStep& e = queue_[static_cast<std::size_t>(i)];
        if (e.Empty()) {
            e = step;
            return true;
        }
    }
    // Full: the step in progress completes now and the rest moves up.
    Complete();
    // Complete leaves the finished entry in place; this drops it and frees the last one, also when
    // the length is 1.
    ShiftUp();
    queue_[static_cast<std::size_t>(length_ - 1)] = step;
    return true;
}

void SceneSlot::Complete() {
    SceneStep& s = queue_[0];
    // A step that never started still has its keep bits. Unless they are resolved first, present
    // would take whatever the target holds there, such as the default alpha of 0.
    if (inProgress_ == kStepNone && !s.Empty()) ResolveKept(s, present, s.kind == kStepShake);
    // A shake ends where it began; one not yet begun moves nothing.
    if (s.kind == kStepShake) {
        if (inProgress_ == kStepShake) present = start_;
    } else if (!s.Empty()) {
        present = s.target;
    }
    inProgress_ = kStepNone;
    elapsed_ = 0.0f;
    repeatsDone_ = 0;
}

void SceneSlot::ShiftUp() {
    for (int i = 0; i + 1 < length_; ++i) queue_[static_cast<std::size_t>(i)] = queue_[static_cast<std::size_t>(i + 1)];
    queue_[static_cast<std::size_t>(length_ - 1)] = SceneStep{};
}

bool SceneSlot::EndShake() {
    if (inProgress_ != kStepShake) return false;
    present = start_;
    inProgress_ = kStepNone;
    elapsed_ = 0.0f;
    repeatsDone_ = 0;
    // The next step is not started here; the next call of Step does that, from the restored state.
    ShiftUp();
    return true;
}

SceneSlot::Advance SceneSlot::Step(float elapsedMs, float speed) {
    Advance out;
    if (!inUse) return out;
    if (inProgress_ == kStepNone) {
        if (queue_[0].Empty()) return out;
        inProgress_ = queue_[0].kind;
        elapsed_ = 0.0f;
        repeatsDone_ = 0;
        start_ = present;
        SceneStep& first = queue_[0];
        ResolveKept(first, present, inProgress_ == kStepShake);
    }
    const SceneStep& s = queue_[0];
    // Taken before the time is added, so the crossing of 0.5 shows in one frame: with d = 400 and
    // 16 ms frames at speed 1, the one from 272 to 288 ms.
    const float before = StepProgress(elapsed_, s.duration);
    elapsed_ += std::max(elapsedMs, 0.0f) * speed;
    const float p = StepProgress(elapsed_, s.duration);
    const bool done = s.duration <= 0 || elapsed_ >= static_cast<float>(s.duration);
    out.changed = true;
    if (before < 0.5f && p >= 0.5f) out.priorityTaken = true;
    if (inProgress_ == kStepShake) {
        const int32_t repeats = std::max(s.repeats, 1);
        if (done) {
            ++repeatsDone_;
            if (repeatsDone_ < repeats) {
                // Time beyond the duration is dropped, so a repetition takes whole frames, and one
                // of duration 0 takes one frame.
                elapsed_ = 0.0f;  // the next repetition
                present = start_;
                return out;
            }
        } else {
            // u peaks at p = 0.5: p = 0.25 gives u = 8 and an x offset of 16, the peak u = 16 and
            // 32. The side changes with each repetition.
            const float u = p <= 0.5f ? 2.0f * kShakeAmplitude * p : 2.0f * kShakeAmplitude * (1.0f - p);
            const float sign = (repeatsDone_ & 1) ? -1.0f : 1.0f;
            present = start_;
            present.x = start_.x + sign * 2.0f * u;
            return out;
        }
    } else if (!done) {
        present.x = Lerp(start_.x, s.target.x, p);
        present.y = Lerp(start_.y, s.target.y, p);
        present.scale = Lerp(start_.scale, s.target.scale, p);
        present.alpha = LerpInt(start_.alpha, s.target.alpha, p);
        present.sepia = LerpInt(start_.sepia, s.target.sepia, p);
        present.grey = LerpInt(start_.grey, s.target.grey, p);
        present.darkness = LerpInt(start_.darkness, s.target.darkness, p);
        if (p >= 0.5f) present.priority = s.target.priority;
        return out;
    }
    // Done: the target becomes the present state.
    const bool fadeOut = inProgress_ == kStepFadeOut;
    // s refers to queue_[0], so the target has to be copied before ShiftUp overwrites that entry.
    present = inProgress_ == kStepShake ? start_ : s.target;
    // A step of duration 0 begins with before = 1 and never crosses the half, so the end reports
    // the priority as well.
    out.priorityTaken = true;
    inProgress_ = kStepNone;
    elapsed_ = 0.0f;
    repeatsDone_ = 0;
    ShiftUp();
    if (fadeOut) {
        Clear();
        out.cleared = true;
    }
    return out;
}

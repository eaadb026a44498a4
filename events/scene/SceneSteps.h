// The timed steps of the event scene's portraits and pictures. A slot shows one officer
// or picture; its present state (centre, scale, alpha and three tone amounts) moves
// towards the target of the step in progress with the progress p = t^2 / d^2 of the
// step's elapsed time t and duration d. Steps wait in a short queue behind the one in
// progress; the first entry is the step in progress (or the next to start).
//
// A fade-out in a slot's queue is final: a step queued behind it is dropped, and the
// slot ends cleared when the fade-out completes. Showing the officer or picture again
// starts a new slot life.
#pragma once

#include <array>
#include <cstdint>

// What a slot shows: centre, scale, alpha 0-255, sepia and grey 0-255, darkness 0-64, and
// the sprite priority the state stands for (portraits).
struct SceneState {
    float x = 0.0f;
    float y = 0.0f;
    float scale = 1.0f;
    int32_t alpha = 0;
    int32_t sepia = 0;
    int32_t grey = 0;
    int32_t darkness = 0;
    int32_t priority = 0;
};

enum SceneStepKind : int32_t {
    kStepNone = -1,
    kStepMove = 0,     // a plain move and fade
    kStepFadeOut = 1,  // a fade-out that clears the slot
    kStepTone = 2,     // a move or toning step towards a layout position
    kStepShake = 3,
};

inline constexpr int32_t kDefaultStepMs = 400;
inline constexpr int32_t kShakeAmplitude = 16;  // u rises to this and back; x moves by 2u

// Parts of a step's target that take the value the slot has when the step starts.
enum SceneKeep : uint32_t {
    kKeepPlace = 1u << 0,  // x, y and scale
    kKeepAlpha = 1u << 1,
    kKeepSepia = 1u << 2,
    kKeepGrey = 1u << 3,
    kKeepDarkness = 1u << 4,
    kKeepPriority = 1u << 5,
    kKeepTones = kKeepSepia | kKeepGrey | kKeepDarkness,
};

struct SceneStep {
    int32_t kind = kStepNone;
    int32_t duration = kDefaultStepMs;
    int32_t repeats = 1;  // shakes
    uint32_t keep = 0;    // SceneKeep bits
    SceneState target;
    bool Empty() const { return kind == kStepNone; }
};

// The progress of a step: t^2 / d^2 with t clamped to d; 1 when d is 0 or less.
float StepProgress(float elapsed, int32_t duration);

// The amount of a surface toning that moves a tone from `from` to `to` (0-255): the
// share of what remains, 255 (to - from) / (255 - from); 0 when it does not rise.
int32_t ToningIncrement(int32_t from, int32_t to);

class SceneSlot {
public:
    static constexpr int kMaxQueue = 8;
    // A portrait's slot (replaceWhenIdle) puts a step that arrives while none is in
    // progress over the first entry; a picture's slot queues it behind.
    explicit SceneSlot(int queueLength = kMaxQueue, bool replaceWhenIdle = false)
        : length_(queueLength < 1 ? 1 : (queueLength > kMaxQueue ? kMaxQueue : queueLength)),
          replaceWhenIdle_(replaceWhenIdle) {}

    bool inUse = false;
    int32_t subject = -1;  // the officer or picture shown
    bool pinned = false;
    SceneState present;

    // Empties the slot: not in use, nothing shown, queue empty, no step in progress.
    void Clear();
    // Queues a step behind the others (over the first entry when the slot replaces
    // while idle and no step is in progress). Nothing for a slot not in use or behind a
    // fade-out. A full queue completes the step in progress at once (its target becomes
    // the present state) and moves up, so the new step takes the last entry; a full
    // queue that ends in a fade-out drops the step. Returns whether it was queued.
    bool Queue(const SceneStep& step);
    // The entries behind the first that hold a step other than a fade-out.
    int CountPendingMoves() const;
    bool HoldsFadeOut() const;
    bool HasWork() const { return inProgress_ != kStepNone || !queue_[0].Empty(); }
    int32_t KindInProgress() const { return inProgress_; }
    const SceneStep& Entry(int i) const { return queue_[static_cast<std::size_t>(i)]; }
    int Length() const { return length_; }
    float Elapsed() const { return elapsed_; }
    const SceneState& StartState() const { return start_; }

    // Marks every entry empty but that of a step in progress, which runs to its end.
    void EmptyQueue();
    // Ends a shake in progress at once (its target becomes the present state, the queue
    // moves up); false when no shake runs.
    bool EndShake();

    // What one frame did to the slot.
    struct Advance {
        bool changed = false;  // the present state moved
        bool cleared = false;  // a fade-out ended: the slot is empty now
        bool priorityTaken = false;  // the step passed p = 0.5 (the sprite takes the target's priority)
    };
    // One frame: starts the first entry when nothing runs, then advances the step in
    // progress by elapsedMs x speed.
    Advance Step(float elapsedMs, float speed);

private:
    void Complete();
    void ShiftUp();
    int length_;
    bool replaceWhenIdle_;
    std::array<SceneStep, kMaxQueue> queue_{};
    int32_t inProgress_ = kStepNone;
    float elapsed_ = 0.0f;
    int32_t repeatsDone_ = 0;
    SceneState start_;
};

// The speed factor of a portrait's step: 1 + n for n steps waiting behind it (neither
// empty nor fade-outs); with fast-forward n becomes the larger of 2n and n + 2.
float PortraitSpeed(int pendingMoves, bool fastForward);
// Pictures: 1, or 3 with fast-forward.
float PictureSpeed(bool fastForward);

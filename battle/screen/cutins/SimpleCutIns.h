// The small tactic cut-ins: a panel that slides in from the screen edge on
// its unit's side when a tactic fires, stays three seconds and slides out,
// while the battle goes on. Each side keeps its own list of up to 60; only
// the head plays. A new cut-in cuts the showing one short; the waiting ones
// then play in their order of arrival, each for its full time.
//
// This file is the logic: states, the clock, positions and the lists. What
// is drawn is a view a cut-in holds (TacticCutInPanel.h draws the real one),
// so the lists and the motion are tested without graphics.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace battle::screen {

inline constexpr int32_t kSimpleCutInSides = 2;
inline constexpr int32_t kSimpleCutInsPerSide = 60;
inline constexpr int32_t kSimplePanelW = 300, kSimplePanelH = 77;
// The motion: slid in by 500 ms, out from 3500, gone at 4300.
inline constexpr uint32_t kSimpleSlideInMs = 500, kSimpleSlideOutMs = 3500, kSimpleEndMs = 4300;

// The panel's x at clock t: from startX it moves w across in the first 500 ms
// (sign +1 on the player's side, rightwards from the left edge; -1 on the
// other), holds, and moves back over the last 800 ms. Divisions truncate.
inline constexpr int32_t SimpleCutInX(uint32_t t, int32_t startX, int32_t w, int32_t sign) {
    if (t < kSimpleSlideInMs) return startX + sign * static_cast<int32_t>(int64_t{t} * w / 500);
    if (t < kSimpleSlideOutMs) return startX + sign * w;
    if (t < kSimpleEndMs) return startX + sign * static_cast<int32_t>((int64_t{kSimpleEndMs} - t) * w / 800);
    return startX;
}

// What a cut-in shows: placed and shown or hidden by the cut-in; destroying it
// frees everything it drew.
class ISimpleCutInView {
public:
    virtual ~ISimpleCutInView() = default;
    virtual void SetPosition(int32_t x, int32_t y) = 0;
    virtual void SetVisible(bool shown) = 0;
};

enum SimpleCutInState : int32_t {
    kSimpleNew = -1,
    kSimpleRunning = 0,
    kSimpleFinished = 1,
    kSimpleWaiting = 2,
    kSimpleCutShort = 3,
};

class CBtlSimpleDirectionBase {
public:
    virtual ~CBtlSimpleDirectionBase() = default;
    // The clock runs on by the frame's milliseconds.
    virtual void Update(uint32_t elapsedMs) { clock += elapsedMs; }
    // Waiting, hidden.
    void Suspend();
    // Cut short: the manager removes it at its next update.
    void Supersede() { state = kSimpleCutShort; }
    // Runs from where it stands, shown.
    void Start();
    void SetVisible(bool shown);
    void SetPosition(int32_t px, int32_t py);

    int32_t state = kSimpleNew;
    int32_t setupState = -1;
    uint32_t clock = 0;
    int32_t startX = 0, startY = 0;
    int32_t side = -1;
    int32_t holdPlaced = 0;
    int32_t x = 0, y = 0;
    int32_t width = kSimplePanelW, height = kSimplePanelH;
    bool visible = false;
    std::unique_ptr<ISimpleCutInView> view;  // null: nothing drawn
};

// The tactic cut-in: the motion over its clock. sign is +1 for a cut-in on
// the side the player leads, -1 on the other.
class CBtlSimpleSenpouDirection final : public CBtlSimpleDirectionBase {
public:
    void Update(uint32_t elapsedMs) override;
    // The unit slot, its side and whether that side is the player's; the view
    // drawn for it (null: none). setupState becomes 0.
    void Setup(int32_t unitIndex, int32_t unitSide, bool playerSideUnit, std::unique_ptr<ISimpleCutInView> drawn);
    int32_t unitIndex = -1;
    int32_t sign = 1;
};

// What the manager needs of the battle screen.
struct SimpleCutInEnv {
    // A set-up cut-in for a unit slot; null when the slot holds no active unit
    // or nothing could be allocated (nothing is pushed then).
    std::function<std::unique_ptr<CBtlSimpleDirectionBase>(int32_t unitIndex)> make;
    // The side the player leads; the display width; the two panels' y anchors
    // (the lower command window's top, the upper one's).
    int32_t playerSide = 0;
    int32_t displayW = 1280;
    int32_t lowerAnchorY = 0, upperAnchorY = 0;
    // Load image sets 124-126 while the manager stands (the frames' pictures).
    bool holdSets = false;
};

class CBtlSimpleDirectionManager {
public:
    ~CBtlSimpleDirectionManager() { Release(); }
    // Both lists empty, no environment.
    void Clear();
    void Init(SimpleCutInEnv env);
    // The sets go, every listed cut-in of side 0 and then side 1 is destroyed.
    void Release();
    // Per frame: the heads run, finished or cut-short heads go and the next starts.
    void Update(uint32_t elapsedMs);
    // The heads shown or hidden with the battle HUD (waiting ones stay hidden).
    void SetVisible(bool shown);
    // A new tactic cut-in of the unit on its side; nothing without a cut-in.
    void PushTacticCutIn(int32_t side, int32_t unitIndex);
    // Places a new cut-in: it waits, the showing head is cut short, the rest
    // wait; a full list drops its head first. Off-screen at its side's edge.
    void Push(int32_t side, std::unique_ptr<CBtlSimpleDirectionBase> cutIn);
    void RemoveHead(int32_t side);
    void DestroyEntry(int32_t side, int32_t index);
    void SetDisplay(int32_t w, int32_t lowerAnchorY, int32_t upperAnchorY);

    int32_t Count(int32_t side) const { return InSide(side) ? count_[static_cast<std::size_t>(side)] : 0; }
    CBtlSimpleDirectionBase* Entry(int32_t side, int32_t index) const;
    bool Initialised() const { return initialised_; }

private:
    static bool InSide(int32_t side) { return side == 0 || side == 1; }
    std::array<std::array<std::unique_ptr<CBtlSimpleDirectionBase>, kSimpleCutInsPerSide>, kSimpleCutInSides> entries_{};
    std::array<int32_t, kSimpleCutInSides> count_{};
    SimpleCutInEnv env_;
    bool initialised_ = false;
    bool setsHeld_ = false;
};

}  // namespace battle::screen

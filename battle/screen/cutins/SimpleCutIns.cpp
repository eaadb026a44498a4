/*
 * Plays cut-ins from two independent queues, one for each side, where only the head moves. Push
 * parks a new cut-in beyond the screen edge and cuts the showing head short; the next Update
 * removes that head and starts its successor from where it was parked. The tactic cut-in turns its
 * clock into an x position and reports its end through its state, which the manager acts on a
 * frame later. Init must come before PushTacticCutIn, and Release gives back the image sets Init
 * loaded.
 */
#include "battle/screen/cutins/SimpleCutIns.h"

#include "graphics/resources/ImageSet.h"

namespace battle::screen {

namespace {
// The frames of the panels and of the face.
constexpr int32_t kFrameSets[] = {124, 125, 126};
}  // namespace

// ---- a cut-in ---------------------------------------------------------------------------

void CBtlSimpleDirectionBase::Suspend() {
    state = kSimpleWaiting;
    SetVisible(false);
}

// The current position becomes the origin of the slide, so the cut-in must be placed before it
// starts. The clock is not reset here; Setup does that for the tactic cut-in.
void CBtlSimpleDirectionBase::Start() {
    state = kSimpleRunning;
    SetVisible(true);
    holdPlaced = 0;
    startX = x;
    startY = y;
}

void CBtlSimpleDirectionBase::SetVisible(bool shown) {
    visible = shown;
    if (view) view->SetVisible(shown);
}

void CBtlSimpleDirectionBase::SetPosition(int32_t px, int32_t py) {
    x = px;
    y = py;
    if (view) view->SetPosition(px, py);
}

void CBtlSimpleSenpouDirection::Setup(int32_t unit, int32_t unitSide, bool playerSideUnit,
                                      std::unique_ptr<ISimpleCutInView> drawn) {
    unitIndex = unit;
    side = unitSide;
    sign = playerSideUnit ? 1 : -1;
    clock = 0;
    view = std::move(drawn);
    SetVisible(false);
    setupState = 0;
}

// The clock advances before it is tested, so one long frame may skip a phase or end the cut-in
// outright. With startX -300, width 300 and sign +1, x is -150 at 250 ms, 0 during the hold, and
// -150 again at 3900 ms, as 400 * 300 / 800 = 150.
void CBtlSimpleSenpouDirection::Update(uint32_t elapsedMs) {
    clock += elapsedMs;
    if (clock >= kSimpleEndMs) {
        state = kSimpleFinished;
        SetVisible(false);
        return;
    }
    if (clock >= kSimpleSlideInMs && clock < kSimpleSlideOutMs) {
        // The hold position once.
        if (!holdPlaced) SetPosition(SimpleCutInX(clock, startX, width, sign), startY);
        holdPlaced = 1;
        return;
    }
    SetPosition(SimpleCutInX(clock, startX, width, sign), startY);
}

// ---- the manager -----------------------------------------------------------------------------

void CBtlSimpleDirectionManager::Clear() {
    for (auto& side : entries_)
        for (auto& e : side) e.reset();
    count_ = {};
    env_ = SimpleCutInEnv{};
    initialised_ = false;
}

void CBtlSimpleDirectionManager::Init(SimpleCutInEnv env) {
    // Release comes first because Clear neither gives back the image sets nor resets setsHeld_;
    // loading again over held sets would leave one load unmatched.
    Release();
    Clear();
    env_ = std::move(env);
    if (env_.holdSets) {
        for (int32_t set : kFrameSets) LoadImageSet(set);
        setsHeld_ = true;
    }
    initialised_ = true;
}

// May be called repeatedly: setsHeld_ lets the sets go once, in the reverse of their loading
// order, and empty entries are harmless to reset. The environment stays until Clear.
void CBtlSimpleDirectionManager::Release() {
    if (setsHeld_)
        for (int32_t i = 2; i >= 0; --i) ReleaseImageSet(kFrameSets[i]);
    setsHeld_ = false;
    for (int32_t side = 0; side < kSimpleCutInSides; ++side) {
        int32_t& n = count_[static_cast<std::size_t>(side)];
        while (n > 0) DestroyEntry(side, --n);
        // Entries beyond the count are null, but free anything there all the same.
        for (int32_t i = 0; i < kSimpleCutInsPerSide; ++i) DestroyEntry(side, i);
    }
    initialised_ = false;
}

// Out-of-range arguments and empty places both give null. The list keeps ownership, so the pointer
// is dead once the entry is removed.
CBtlSimpleDirectionBase* CBtlSimpleDirectionManager::Entry(int32_t side, int32_t index) const {
    if (!InSide(side) || index < 0 || index >= kSimpleCutInsPerSide) return nullptr;
    return entries_[static_cast<std::size_t>(side)][static_cast<std::size_t>(index)].get();
}

void CBtlSimpleDirectionManager::DestroyEntry(int32_t side, int32_t index) {
    if (!InSide(side) || index < 0 || index >= kSimpleCutInsPerSide) return;
    // Every entry is freed, set up or not.
    entries_[static_cast<std::size_t>(side)][static_cast<std::size_t>(index)].reset();
}

// Closes the gap by moving the later entries down one, which keeps the list packed from 0. Push
// depends on that, as it uses the count as the next free index.
void CBtlSimpleDirectionManager::RemoveHead(int32_t side) {
    if (!InSide(side) || !Entry(side, 0)) return;
    auto& list = entries_[static_cast<std::size_t>(side)];
    DestroyEntry(side, 0);
    for (int32_t i = 1; i < kSimpleCutInsPerSide; ++i) list[static_cast<std::size_t>(i - 1)] = std::move(list[static_cast<std::size_t>(i)]);
    list[kSimpleCutInsPerSide - 1].reset();
    int32_t& n = count_[static_cast<std::size_t>(side)];
    if (n > 0) --n;
}

void CBtlSimpleDirectionManager::Update(uint32_t elapsedMs) {
    for (int32_t side = 0; side < kSimpleCutInSides; ++side) {
        CBtlSimpleDirectionBase* head = Entry(side, 0);
        if (!head) continue;
        switch (head->state) {
        case kSimpleRunning:
            head->Update(elapsedMs);
            break;
        case kSimpleFinished:
        case kSimpleCutShort:
            RemoveHead(side);
            // The successor is started in this frame but its clock first moves in the next, so it
            // loses none of its time.
            if (CBtlSimpleDirectionBase* next = Entry(side, 0)) next->Start();
            break;
        case kSimpleWaiting:
            head->Start();
            break;
        default:
            break;
        }
    }
}

void CBtlSimpleDirectionManager::SetVisible(bool shown) {
    for (int32_t side = 0; side < kSimpleCutInSides; ++side)
        if (CBtlSimpleDirectionBase* head = Entry(side, 0)) head->SetVisible(shown);
}

void CBtlSimpleDirectionManager::PushTacticCutIn(int32_t side, int32_t unitIndex) {
    if (!initialised_ || !InSide(side) || !env_.make) return;
    std::unique_ptr<CBtlSimpleDirectionBase> c = env_.make(unitIndex);
    if (!c) return;
    Push(side, std::move(c));
}

// Takes ownership of the cut-in, and frees it when the side is invalid. If a second one arrives
// before the next Update, the head is already cut short and the first newcomer simply keeps
// waiting its turn.
void CBtlSimpleDirectionManager::Push(int32_t side, std::unique_ptr<CBtlSimpleDirectionBase> c) {
    if (!InSide(side) || !c) return;
    c->Suspend();
    int32_t& n = count_[static_cast<std::size_t>(side)];
    // n refers to the stored count, so the removal shows in it at once: 60 becomes 59, the index
    // of the freed last place.
    if (n >= kSimpleCutInsPerSide) RemoveHead(side);
    if (n >= 1) {
        entries_[static_cast<std::size_t>(side)][0]->Supersede();
        for (int32_t i = 1; i < n; ++i) entries_[static_cast<std::size_t>(side)][static_cast<std::size_t>(i)]->Suspend();
    }
    const int32_t w = c->width, h = c->height;
    // The player's side parks at x = -width, 10 pixels clear above its anchor: with height 77 and
    // an anchor of 700, y is 613. The other side parks at the display width, so at 1280 a panel
    // 300 wide slides in to 980.
    if (side == env_.playerSide) c->SetPosition(-w, env_.lowerAnchorY - h - 10);
    else c->SetPosition(env_.displayW, env_.upperAnchorY + 122);
    entries_[static_cast<std::size_t>(side)][static_cast<std::size_t>(n)] = std::move(c);
    ++n;
}

// Affects only cut-ins pushed afterwards; those already listed keep the position they were given.
void CBtlSimpleDirectionManager::SetDisplay(int32_t w, int32_t lowerAnchorY, int32_t upperAnchorY) {
    env_.displayW = w;
    env_.lowerAnchorY = lowerAnchorY;
    env_.upperAnchorY = upperAnchorY;
}

}  // namespace battle::screen

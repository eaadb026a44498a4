/*
 * Places officers' portraits in three slots and turns changes of look into steps that the slots
 * play over time. Requests that name an officer are resolved to a slot through FindOfficer, which
 * relies on an officer standing in one slot at a time. Targets come from ComputePortraitLayout
 * with the layout in force when the step is queued, so a later layout change does not alter steps
 * already waiting. The shown flags run beside the slots and must be cleared with them.
 */
#include "events/scene/PortraitLayer.h"

#include <algorithm>

namespace {

constexpr int32_t kListenerDrop = 14;   // a listener stands this much below the centre line
constexpr int32_t kSpeakerLift = 16;    // the speaker this much above it
constexpr int32_t kNearSide = 180;      // layouts 2, 4 and 5
constexpr int32_t kFarSide = 300;       // layouts 1-3
constexpr float kListenerScale = 0.8f;

// The side of a slot: -1 left (slot 1), +1 right (slot 2), 0 the centre.
int Side(int slot) { return slot == 1 ? -1 : (slot == 2 ? 1 : 0); }

// Modes 4 to 6 are the same move to the speaker's place, and 7 to 9 the same move to the
// listener's; these defaults are what sets them apart.
int32_t DefaultDuration(int mode) {
    if (mode == 5 || mode == 8) return 100;
    if (mode == 6 || mode == 9) return 800;
    return kDefaultStepMs;
}

}  // namespace

SceneState ComputePortraitLayout(int32_t layout, int slot, bool speaker, int32_t displayWidth, int32_t displayHeight) {
    const int32_t c = displayWidth / 2;
    // For even heights up to 608 this gives 272: 544 gives 272 - 0, 600 gives 300 - 28, and 480
    // gives 240 + 32 because the halved difference is negative. Above 608 it is the centre less
    // 32, so 720 gives 328.
    const int32_t base = displayHeight / 2 - std::min<int32_t>(32, (displayHeight - 544) / 2);
    SceneState s;
    s.alpha = 255;
    s.x = static_cast<float>(c);
    s.y = static_cast<float>(base - kSpeakerLift);
    s.scale = speaker ? 1.0f : kListenerScale;
    // Outside layouts 1-5 a listener keeps the speaker's height as well and differs in scale
    // alone.
    if (layout < 1 || layout > 5) return s;
    const int side = Side(slot);
    if (!speaker) s.y = static_cast<float>(base + kListenerDrop);
    // Layouts 1 and 4 leave the speaker's offset at 0, in the centre. On a display 960 wide, slot
    // 1 in layout 2 stands at 480 - 180 = 300 as speaker and at 480 - 300 = 180 as listener.
    int32_t offset = 0;
    if (speaker) {
        if (layout == 2 || layout == 5) offset = kNearSide;
        else if (layout == 3) offset = kFarSide;
    } else {
        offset = (layout == 4 || layout == 5) ? kNearSide : kFarSide;
    }
    s.x = static_cast<float>(c + side * offset);
    return s;
}

PortraitLayer::PortraitLayer(int32_t displayWidth, int32_t displayHeight)
    : width_(displayWidth),
      height_(displayHeight),
      slots_{SceneSlot(kPortraitQueue, true), SceneSlot(kPortraitQueue, true), SceneSlot(kPortraitQueue, true)} {}

int PortraitLayer::FindOfficer(int32_t officer) const {
    if (officer < 0) return -1;
    for (int i = 0; i < kPortraitSlots; ++i)
        if (slots_[static_cast<std::size_t>(i)].inUse && slots_[static_cast<std::size_t>(i)].subject == officer) return i;
    return -1;
}

void PortraitLayer::Clear(int slot) {
    slots_[static_cast<std::size_t>(slot)].Clear();
    shown_[static_cast<std::size_t>(slot)] = false;
}

SceneState PortraitLayer::Place(int slot, bool speaker) {
    SceneState s = ComputePortraitLayout(layout, slot, speaker, width_, height_);
    s.darkness = speaker ? 0 : kListenerDarkness;
    // Not a plain query: each speaker placed raises the counter, so the latest one gets the
    // highest priority, starting at 454660.
    s.priority = speaker ? ++priorityCounter_ : kPortraitPriority;
    return s;
}

SceneStep PortraitLayer::ToPlace(int slot, bool speaker, int32_t durationMs) {
    SceneStep step;
    step.kind = kStepTone;
    step.duration = durationMs;
    step.keep = kKeepSepia | kKeepGrey;
    step.target = Place(slot, speaker);
    return step;
}

void PortraitLayer::ShowPortrait(int32_t officer, int slot) {
    if (slot < 0 || slot >= kPortraitSlots || officer < 0) return;
    // An officer shows in one slot only.
    const int old = FindOfficer(officer);
    if (old >= 0) Clear(old);
    Clear(slot);
    SceneSlot& s = slots_[static_cast<std::size_t>(slot)];
    s.inUse = true;
    s.subject = officer;
    // Alpha is 255 here; what hides the portrait is the shown flag that Clear reset.
    s.present = ComputePortraitLayout(layout, slot, false, width_, height_);
    s.present.priority = kPortraitPriority;
}

void PortraitLayer::MovePortrait(int32_t officer, int target, int mode, int32_t durationMs) {
    const int from = FindOfficer(officer);
    if (from < 0 || target < 0 || target >= kPortraitSlots || mode < 0 || mode > 15) return;
    if (from != target) {
        // The portrait passes to the target slot keeping its look and place.
        const SceneState look = slots_[static_cast<std::size_t>(from)].present;
        // Look and flag are read before Clear wipes them, and written back after ShowPortrait,
        // which clears whoever held the target and sets the listener position.
        const bool wasShown = shown_[static_cast<std::size_t>(from)];
        Clear(from);
        ShowPortrait(officer, target);
        slots_[static_cast<std::size_t>(target)].present = look;
        shown_[static_cast<std::size_t>(target)] = wasShown;
    }
    SceneSlot& s = slots_[static_cast<std::size_t>(target)];
    const int32_t d = durationMs < 0 ? DefaultDuration(mode) : durationMs;
    const int32_t c = width_ / 2;
    bool& shown = shown_[static_cast<std::size_t>(target)];
    switch (mode) {
    case 0:
    case 1: {
        const SceneState keep = s.present;
        s.present = Place(target, mode == 1);
        s.present.sepia = keep.sepia;
        s.present.grey = keep.grey;
        shown = true;
        return;
    }
    case 2:
    case 3: {
        const SceneState keep = s.present;
        s.present = Place(target, mode == 3);
        // The old priority holds until the step plays. In mode 3 Place runs here and again in
        // ToPlace, so the counter goes up by two.
        s.present.priority = keep.priority;
        s.present.sepia = keep.sepia;
        s.present.grey = keep.grey;
        s.present.alpha = 0;
        shown = true;
        s.Queue(ToPlace(target, mode == 3, d));
        return;
    }
    case 4:
    case 5:
    case 6:
        shown = true;
        s.Queue(ToPlace(target, true, d));
        return;
    case 7:
    case 8:
    case 9:
        shown = true;
        s.Queue(ToPlace(target, false, d));
        return;
    case 10:
    case 11: {
        const SceneState speakerPlace = ComputePortraitLayout(layout, target, true, width_, height_);
        // Enters from the side at alpha 0: on a display 960 wide, mode 10 starts at 480 - 480 = 0
        // and mode 11 at 960, both ending at the slot's listener place.
        s.present.x = static_cast<float>(c + (mode == 10 ? -kPortraitSlideDistance : kPortraitSlideDistance));
        s.present.y = speakerPlace.y;
        s.present.alpha = 0;
        shown = true;
        s.Queue(ToPlace(target, false, d));
        return;
    }
    case 12:
    case 13: {
        SceneStep step;
        step.kind = kStepMove;
        step.duration = d;
        step.keep = kKeepTones | kKeepPriority;
        // Slot 0 has no side, so the exit point is measured from the centre whatever slot the
        // portrait leaves.
        step.target = ComputePortraitLayout(layout, 0, false, width_, height_);
        step.target.x += static_cast<float>(mode == 12 ? -kPortraitSlideDistance : kPortraitSlideDistance);
        step.target.alpha = 0;
        s.Queue(step);
        return;
    }
    case 14:
    case 15: {
        SceneStep step;
        step.kind = kStepTone;
        step.duration = d;
        // Unlike a toned picture, a portrait keeps its alpha, so toning does not make a faded one
        // reappear.
        step.keep = kKeepPlace | kKeepAlpha | kKeepDarkness | kKeepPriority | (mode == 14 ? kKeepGrey : kKeepSepia);
        if (mode == 14) step.target.sepia = 255;
        else step.target.grey = 255;
        s.Queue(step);
        return;
    }
    default:
        return;
    }
}

void PortraitLayer::PinPortrait(int32_t officer, bool on) {
    const int i = FindOfficer(officer);
    if (i >= 0) slots_[static_cast<std::size_t>(i)].pinned = on;
}

void PortraitLayer::RemovePortrait(int32_t officer, int32_t durationMs) {
    const int i = FindOfficer(officer);
    if (i < 0) return;
    SceneStep step;
    step.kind = kStepFadeOut;
    step.duration = durationMs < 0 ? kDefaultStepMs : durationMs;
    step.keep = kKeepPlace | kKeepTones | kKeepPriority;
    step.target.alpha = 0;
    slots_[static_cast<std::size_t>(i)].Queue(step);
}

void PortraitLayer::ShakePortrait(int32_t officer, int32_t repetitions, int32_t durationMs) {
    const int i = FindOfficer(officer);
    if (i < 0) return;
    SceneStep step;
    step.kind = kStepShake;
    step.duration = durationMs < 0 ? kDefaultStepMs : durationMs;
    step.repeats = std::max(repetitions, 1);
    slots_[static_cast<std::size_t>(i)].Queue(step);
}

void PortraitLayer::StopPortraitMotion(int32_t officer) {
    const int i = FindOfficer(officer);
    if (i < 0) return;
    SceneSlot& s = slots_[static_cast<std::size_t>(i)];
    if (!s.EndShake()) s.EmptyQueue();
}

void PortraitLayer::LightSpeaker(int32_t officer) {
    for (int i = 0; i < kPortraitSlots; ++i) {
        SceneSlot& s = slots_[static_cast<std::size_t>(i)];
        // A step to a place aims at alpha 255, so queuing one behind a fade-out would bring back a
        // portrait that is leaving.
        if (!s.inUse || s.pinned || s.HoldsFadeOut()) continue;
        shown_[static_cast<std::size_t>(i)] = true;
        s.Queue(ToPlace(i, s.subject == officer, kDefaultStepMs));
    }
}

void PortraitLayer::RemoveAllPortraits() {
    for (const SceneSlot& s : slots_)
        if (s.inUse) RemovePortrait(s.subject, kDefaultStepMs);
}

bool PortraitLayer::IsPortraitLayerBusy() const {
    for (const SceneSlot& s : slots_)
        if (s.inUse && s.HasWork()) return true;
    return false;
}

void PortraitLayer::Step(float elapsedMs, bool fastForward) {
    for (int i = 0; i < kPortraitSlots; ++i) {
        SceneSlot& s = slots_[static_cast<std::size_t>(i)];
        if (!s.inUse || !s.HasWork()) continue;
        // Any step puts the portrait on screen, even a shake queued right after ShowPortrait.
        shown_[static_cast<std::size_t>(i)] = true;
        const SceneSlot::Advance a = s.Step(elapsedMs, PortraitSpeed(s.CountPendingMoves(), fastForward));
        // A step that frees the slot must drop the flag too, or Shown would report an empty slot.
        if (a.cleared) shown_[static_cast<std::size_t>(i)] = false;
    }
}

/*
 * Turns requests to show, tone or hide a still picture into timed steps queued on one of the fixed
 * slots. A request sets up a slot or queues a step, and Step plays the queues later, frame by
 * frame. Take claims and centres a slot and runs the loader before a fade is queued, so a fade-in
 * starts with the picture already drawn.
 */
#include "events/scene/PictureLayer.h"

#include "events/scene/SceneTables.h"

bool PictureLayer::Take(int slot, int32_t picture, int placement, const std::function<bool()>& load) {
    SceneSlot& s = slots_[static_cast<std::size_t>(slot)];
    s.Clear();
    s.inUse = true;
    s.subject = picture;
    s.present = SceneState{};
    // On a display 960 wide, placement 1 gives x = 480 - 150 = 330, placement 2 gives 630 and any
    // other value 480.
    s.present.x = static_cast<float>(width_ / 2 + (placement == 1 ? -kPictureSideOffset : placement == 2 ? kPictureSideOffset : 0));
    s.present.y = static_cast<float>(height_ / 2);
    s.present.priority = kPicturePriority;
    // A picture that does not load keeps its slot, invisible, until it is hidden.
    return !load || load();
}

void PictureLayer::ShowPicture(int slot, int32_t picture, int placement, int kind, int32_t durationMs,
                               const std::function<bool()>& load) {
    if (slot < 0 || slot >= kPictureSlots) return;
    SceneSlot& s = slots_[static_cast<std::size_t>(slot)];
    SceneStep step;
    step.duration = durationMs < 0 ? kPictureFadeMs : durationMs;
    // Toning works on whatever the slot holds, so picture, placement and load go unused and the
    // in-use test below is not reached.
    if (kind == kToneSepiaKind || kind == kToneGreyKind) {
        step.kind = kStepTone;
        // Alpha is not among the kept values, so toning also brings a half-faded picture to full
        // alpha.
        step.keep = kKeepPlace | kKeepDarkness | kKeepPriority | (kind == kToneSepiaKind ? kKeepGrey : kKeepSepia);
        step.target.alpha = 255;
        if (kind == kToneSepiaKind) step.target.sepia = 255;
        else step.target.grey = 255;
        s.Queue(step);
        return;
    }
    if (s.inUse) return;
    if (!Take(slot, picture, placement, load)) return;
    step.kind = kStepMove;
    step.keep = kKeepPlace | kKeepTones | kKeepPriority;
    step.target.alpha = 255;
    s.Queue(step);
}

void PictureLayer::ShowItemPicture(int slot, int placement, const std::function<bool()>& load) {
    if (slot < 0 || slot >= kPictureSlots || slots_[static_cast<std::size_t>(slot)].inUse) return;
    if (!Take(slot, kItemPicture, placement, load)) {
        // Take has already marked the slot in use, so without this a failed load would block it
        // for later calls.
        slots_[static_cast<std::size_t>(slot)].Clear();  // no item, no slot
        return;
    }
    SceneStep step;
    step.kind = kStepMove;
    step.duration = kPictureFadeMs;
    step.keep = kKeepPlace | kKeepTones | kKeepPriority;
    step.target.alpha = 255;
    slots_[static_cast<std::size_t>(slot)].Queue(step);
}

void PictureLayer::HidePicture(int slot, int32_t durationMs) {
    if (slot < 0 || slot >= kPictureSlots) return;
    SceneStep step;
    step.kind = kStepFadeOut;
    // Any negative duration takes 800 ms, while 0 is passed on as it stands.
    step.duration = durationMs < 0 ? kPictureFadeMs : durationMs;
    step.keep = kKeepPlace | kKeepTones | kKeepPriority;
    step.target.alpha = 0;
    slots_[static_cast<std::size_t>(slot)].Queue(step);
}

bool PictureLayer::IsPictureLayerBusy() const {
    for (const SceneSlot& s : slots_)
        if (s.inUse && s.HasWork()) return true;
    return false;
}

int PictureLayer::CountShownPictures() const {
    int n = 0;
    for (const SceneSlot& s : slots_)
        if (s.inUse && !IsOfficerPicture(s.subject)) ++n;
    return n;
}

void PictureLayer::Step(float elapsedMs, bool fastForward) {
    for (SceneSlot& s : slots_)
        if (s.inUse && s.HasWork()) s.Step(elapsedMs, PictureSpeed(fastForward));
}

// The event scene's still pictures: five slots of illustrations, item pictures and
// officer pictures that fade in and out and tone to sepia or grey. This is the layer's
// state and its rules; the scene loads and draws each slot.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "events/scene/SceneSteps.h"

inline constexpr int kPictureSlots = 5;
inline constexpr int kPictureQueue = 5;
inline constexpr int32_t kPicturePriority = 454656;
inline constexpr int32_t kPictureFadeMs = 800;
inline constexpr int32_t kPictureSideOffset = 150;  // placements 1 and 2: left and right of the centre
inline constexpr int kToneSepiaKind = 14;
inline constexpr int kToneGreyKind = 15;
inline constexpr int32_t kItemPicture = -1;  // the picture number of a slot showing an item

class PictureLayer {
public:
    PictureLayer(int32_t displayWidth, int32_t displayHeight) : width_(displayWidth), height_(displayHeight) {}

    // Kinds 14 and 15 tone the slot's present picture to full sepia or grey. Any other
    // kind takes a free slot for the picture and fades it in once `load` has drawn it;
    // when `load` fails the slot stays in use and invisible with nothing queued.
    // Nothing for a slot outside 0-4. durationMs < 0 takes the default.
    void ShowPicture(int slot, int32_t picture, int placement, int kind, int32_t durationMs,
                     const std::function<bool()>& load);
    // An item picture on a free slot; `load` draws it (false: nothing happens).
    void ShowItemPicture(int slot, int placement, const std::function<bool()>& load);
    void HidePicture(int slot, int32_t durationMs = -1);
    bool IsPictureLayerBusy() const;
    // Slots in use whose picture is not an officer picture.
    int CountShownPictures() const;
    void Step(float elapsedMs, bool fastForward);

    const SceneSlot& Slot(int i) const { return slots_[static_cast<std::size_t>(i)]; }

private:
    bool Take(int slot, int32_t picture, int placement, const std::function<bool()>& load);
    int32_t width_, height_;
    std::array<SceneSlot, kPictureSlots> slots_{SceneSlot(kPictureQueue), SceneSlot(kPictureQueue), SceneSlot(kPictureQueue),
                                                SceneSlot(kPictureQueue), SceneSlot(kPictureQueue)};
};

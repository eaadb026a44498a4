/*
 * Steps the scene's layers together and drives the background dimming from what they show.
 */
#include "events/scene/SceneLayers.h"

#include "events/script/EventScene.h"
#include "sound/SoundService.h"

SceneLayers::~SceneLayers() {
    if (dimmed_) dimmer_.StopDim(kDimEffectMs);
}

void SceneLayers::Step(uint32_t elapsedMs, bool fastForward) {
    const float ms = static_cast<float>(elapsedMs);
    pictures.Step(ms, fastForward);
    portraits.Step(ms, fastForward);
    map.StepMapLayer(ms);
    // Counted after the layers have moved. dimmed_ lets only changes through: counts of 0, 2, 1, 0
    // give one StartDim and one StopDim.
    const int dim = pictures.CountShownPictures() + map.DimCount();
    if (dim > 0 && !dimmed_) {
        dimmer_.StartDim(kDimEffectMs, kDimEffectLevel);
        dimmed_ = true;
    } else if (dim == 0 && dimmed_) {
        dimmer_.StopDim(kDimEffectMs);
        dimmed_ = false;
    }
}

// Pictures take 800 ms to leave, so Step must keep running while IsAnyBusy. The dimming is left to
// a later Step or the destructor.
void SceneLayers::Close(int mode) {
    if (mode == 1 || mode == 2)
        for (int c = 0; c < 4; ++c) StopSoundChannel(kFirstEventChannel + c, 0);
    portraits.RemoveAllPortraits();
    for (int i = 0; i < kPictureSlots; ++i)
        if (pictures.Slot(i).inUse) pictures.HidePicture(i, kPictureCloseMs);
    // The map goes at once (the scene drops the event map view after the walk).
    map.Hide();
}

bool SceneLayers::IsAnyBusy() const {
    return pictures.IsPictureLayerBusy() || portraits.IsPortraitLayerBusy() || map.IsMapLayerBusy();
}

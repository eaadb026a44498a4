/*
 * Sends widget sounds to the sound service and treats negative ids as silence.
 */
#include "ui/widgets/WidgetSounds.h"

#include "graphics/view/Button.h"
#include "sound/SoundService.h"

void PlayWidgetSound(int32_t id) {
    if (id >= 0) PlaySound(id);
}

void InstallWidgetSounds() { SetButtonSoundHandler(&PlayWidgetSound); }

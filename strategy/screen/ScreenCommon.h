// Small things the main screen's files share.
#pragma once

#include <cstdint>

#include "frame/Geometry.h"
#include "graphics/display/DisplayManager.h"

namespace screen {

// The program's display size (1024 x 576 without a display).
inline VxPoint DisplaySize() {
    const CVexorDisplayManager* d = GetDisplayManager();
    return d ? VxPoint{d->Width(), d->Height()} : VxPoint{1024, 576};
}

// Interface sounds.
inline constexpr int32_t kSoundConfirm = 1;  // confirm, end of turn
inline constexpr int32_t kSoundCity = 2;     // a city chosen
inline constexpr int32_t kSoundClose = 3;    // a panel or window closed
inline constexpr int32_t kSoundRefused = 5;

// The narration of a command its district's leader cannot give.
inline constexpr int32_t kMsgNotLed = 10208;

}  // namespace screen

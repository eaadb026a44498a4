// The SDL2 backend of the video system. Only platform/ sources include SDL.
#pragma once

#include <memory>
#include <string>

#include "platform/VideoSystem.h"

namespace platform {

// Initialises SDL's video subsystem (honouring SDL_VIDEODRIVER) and returns the
// video system, or null with the reason in *error when SDL cannot start a video
// driver (for example no display). SDL's "offscreen" and "dummy" drivers, which
// show nothing, are used only when SDL_VIDEODRIVER names them. The SDL video
// subsystem is shut down when the returned object is destroyed.
std::unique_ptr<IVideoSystem> CreateSdlVideoSystem(std::string* error);

// The virtual key for an SDL key code and scan code (SDL_Keycode, SDL_Scancode as
// plain integers); 0 when the key has none. Uses the scan code for the keys whose
// place matters (digits, punctuation) so Japanese and US layouts both work.
uint32_t VirtualKeyFromSdl(int32_t keycode, int32_t scancode);

}  // namespace platform

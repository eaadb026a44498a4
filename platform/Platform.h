// Start of the platform layer: the command-line options it owns, the choice of
// backend (SDL2 or headless) and the one video system of the program.
//
// Headless is chosen when asked (--headless, or VEXOR_HEADLESS set to anything
// but "" or "0") or when SDL cannot start a video driver (no display).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IVideoSystem;

enum class Backend : uint8_t { Sdl, Headless };

struct StartOptions {
    bool headless = false;      // --headless
    std::string dataFolder;     // --data DIR or --data=DIR
    std::string error;          // a platform option given wrongly ("" when all are right)
    // Whether a headless window keeps a copy of every frame it is shown, for readers of
    // its pixels. A program whose pictures come from its own back buffer turns it off.
    bool keepHeadlessFrames = true;
};

// Takes the platform's own options out of the argument list (argv[0] is skipped)
// and returns them; the other arguments go to *rest in order, when rest is given.
// "--data" without a folder (at the end, before another option, or "--data=")
// sets `error`; the program then gives its usage text and stops.
StartOptions ParseStartOptions(int argc, const char* const* argv, std::vector<std::string>* rest);
// A count a program's own option takes: 1 to 18 decimal digits and nothing
// else (no sign, no spaces). Leaves `out` alone when the text is no count.
bool ParseCountArgument(std::string_view text, uint64_t& out);

// Sets the data-folder override and starts the backend. Calling Start again
// stops the previous backend first. Always succeeds (falls back to headless).
void Start(const StartOptions& options);
// Destroys the video system (every window must be gone before).
void Stop();
bool IsStarted();

Backend ActiveBackend();
// Why the headless backend was chosen ("asked", or SDL's error), "" for SDL.
const std::string& BackendReason();
// The video system of the started backend. Before Start (and after Stop) this is
// a headless video system, so code and tests never meet a null.
IVideoSystem& Video();

// The window the program shows (the message box uses it as its parent).
// Set by the frame after creating it; null when there is none.
class IWindow;
void SetMainWindow(IWindow* window);
IWindow* MainWindow();

}  // namespace platform

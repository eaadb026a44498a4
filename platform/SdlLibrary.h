// The SDL2 library, opened at run time the first time a window, the display list, an
// audio device or a message box needs it. The program does not link SDL2, so a
// headless run never loads it, nor the forty-odd window-system and sound-server
// libraries it pulls in. Only platform/ sources include this header.
#pragma once

#include <SDL.h>

#include <string>

namespace platform::sdl {

// Every SDL function the platform layer calls; each is looked up by its own name.
#define VX_SDL_FUNCTIONS(X)                                                                                 \
    X(CloseAudioDevice) X(CreateColorCursor) X(CreateRGBSurfaceWithFormatFrom) X(CreateRenderer)           \
    X(CreateSystemCursor) X(CreateTexture) X(CreateWindow) X(DestroyRenderer) X(DestroyTexture)           \
    X(DestroyWindow) X(FreeCursor) X(FreeSurface) X(GetCurrentAudioDriver) X(GetCurrentVideoDriver)        \
    X(GetDesktopDisplayMode) X(GetDisplayBounds) X(GetDisplayMode) X(GetDisplayName)                        \
    X(GetDisplayUsableBounds) X(GetError) X(GetNumDisplayModes) X(GetNumTouchDevices)                       \
    X(GetNumVideoDisplays) X(GetRendererOutputSize) X(GetWindowBordersSize) X(GetWindowDisplayIndex)      \
    X(GetWindowFlags) X(GetWindowID) X(GetWindowSize) X(InitSubSystem) X(LockTexture) X(MinimizeWindow)   \
    X(OpenAudioDevice) X(PauseAudioDevice) X(PeepEvents) X(PumpEvents) X(QuitSubSystem) X(RaiseWindow)    \
    X(RenderClear) X(RenderCopy) X(RenderPresent) X(RestoreWindow) X(SetCursor) X(SetHint)                 \
    X(SetRenderDrawColor) X(SetTextInputRect) X(SetTextureBlendMode) X(SetWindowFullscreen)               \
    X(SetWindowPosition) X(SetWindowSize) X(SetWindowTitle) X(ShowCursor) X(ShowSimpleMessageBox)          \
    X(StartTextInput) X(StopTextInput) X(UnlockTexture) X(UpdateTexture) X(free)

struct Api {
#define VX_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
    VX_SDL_FUNCTIONS(VX_SDL_MEMBER)
#undef VX_SDL_MEMBER
};

// Opens the library and fills the table once (thread-safe); later calls give the same
// answer. nullptr when the library or one of its functions is missing, with the reason
// in *error.
const Api* Load(std::string* error = nullptr);

// The loaded table. Only for code that runs after a successful Load (an SDL window,
// video system or audio device exists only then).
const Api& Get();

// Whether Load has opened the library in this process.
bool IsLoaded();

}  // namespace platform::sdl

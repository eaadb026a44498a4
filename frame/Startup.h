// The start-up sequence of the program: a fixed list of steps, each with the
// error code it stops the program with ("ERROR nnnn" in a box captioned
// "VEXOR ERROR"). The frame fills the steps it owns; later parts of the
// program fill theirs (an empty step succeeds). Tests replace any step.
#pragma once

#include <cstdint>
#include <span>
#include <string>

enum class StartupStep : uint8_t {
    Caption,           // window caption and title strings
    InstanceGuard,     // ERROR 1003: another instance is running
    ChooseDisplay,     // the display named by "DisplayName"
    ColourDepth,       // ERROR 1004: below high colour
    WindowSettings,    // size and mode from "WindowSizeX", "WindowSizeY", "ScreenMode"
    RegisterWindow,    // ERROR 1001 (nothing to register on this platform)
    CreateWindow,      // ERROR 1002
    EngineServices,    // ERROR 4001: the engine library
    Display,           // the display manager (back buffer)
    OpenLog,           // "Vexor.log"; then the machine description
    CpuCheck,          // "not supported CPU" without SSE2; the program runs on
    ResourceArchives,  // ERROR 4002
    ImageSets,         // ERROR 4003
    SoundManager,
    PreloadCache,
    MessageStore,
    CallbackList,
    EventManager,
    PenInput,
    OnlineClient,
    AnimationManager,  // ERROR 4004
    EffectManager,     // ERROR 4005
    BattleManagers,
    AiManager,
    UserFolders,       // ERROR 4006: the user's folders under the documents folder (made and writable)
    ScreenSize,        // ERROR 4000: the screen is too small (after the log is open, so it is logged)
    SystemData,        // the system-data file and the sound setting
    Widgets,           // the message window and the loading view, with the services over them
    Count
};

// fn(user) -> true on success.
using StartupStepFn = bool (*)(void* user);

struct StartupStepInfo {
    StartupStep step;
    const char* name;
    int32_t errorCode;  // 0: a failure is logged and start-up goes on
};
std::span<const StartupStepInfo> StartupStepTable();

// Replaces the work of a step (null: the frame's own work, or nothing).
void SetStartupStep(StartupStep step, StartupStepFn fn, void* user);
void ResetStartupSteps();

// Runs every step in order. Returns 0, or the error code of the first step
// that failed (after showing the error box and logging it).
int32_t RunStartup();
// Undoes what start-up built (window, engine, lock, log); safe after a partial start.
void RunStartupTeardown();

// "ERROR" and the four-digit code, e.g. "ERROR 1003".
std::string FormatStartupError(int32_t code);
// Shows the error box (caption "VEXOR ERROR"), writes the error to the log when open
// and tells on standard error where the log is.
void ShowStartupError(int32_t code);
// The same with a line that says what failed under the code ("ERROR nnnn\n" detail).
void ShowStartupError(int32_t code, const std::string& detail);

// The game's own data (the balance file) could not be loaded at the start of the game.
inline constexpr int32_t kStartupErrorGameData = 4007;

// The window caption.
inline constexpr const char* kWindowCaption = "VexorQZ";
inline constexpr const char* kErrorCaption = "VEXOR ERROR";

// Input state of the main window as the game's code asks for it.
#pragma once

#include <cstdint>

// Modifier bits that may be ORed into the virtual key given to IsKeyDown.
inline constexpr uint32_t kKeyWithShift = 0x100;
inline constexpr uint32_t kKeyWithCtrl = 0x200;
inline constexpr uint32_t kKeyWithAlt = 0x400;

// Non-zero while the key (low byte: virtual key) is down and every modifier
// named by the bits 0x100 Shift, 0x200 Ctrl, 0x400 Alt is down too.
// Keys 1 and 2 are the primary and secondary mouse buttons: they honour the
// swapped-buttons setting and count only while mouse buttons are enabled.
// 0 without a main window.
int IsKeyDown(uint32_t keyWithModifiers);
// Non-zero while any key with a code from 32 to 165 is down.
int IsAnyKeyDown();
// The cursor in client coordinates; false and (-1, -1) when unavailable.
bool GetCursorClientPos(int32_t& x, int32_t& y);

// The click latch of the main window: true once after a left or right button,
// pressed while the window took input, was released; ResetClickLatch clears it
// (a click begun before is not reported). False without a main window.
bool ConsumeClick();
void ResetClickLatch();

// The program's mouse-button flag: while clear, IsKeyDown(1) and IsKeyDown(2) read 0.
void SetMouseButtonsEnabled(bool enabled);
bool AreMouseButtonsEnabled();

// Cursors. The code that loads the program's cursor images installs a hook
// that makes shape 0 (the program's cursor) to 5 (the battle cursors) current,
// and kHandCursorShape the hand; without it every shape shows the standard
// arrow and the hand the standard hand.
inline constexpr int32_t kHandCursorShape = 100;
void SetDefaultCursor();  // shape 0
void SetHandCursor();
void SetCursorShapeIndex(int32_t shape);
void SetProgramCursorHook(void (*apply)(int32_t shape));

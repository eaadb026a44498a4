// Virtual-key codes as the game's input code knows them (the Windows VK_ values).
// Letters are their upper-case ASCII codes ('A'..'Z'), digits '0'..'9'.
#pragma once

#include <cstdint>

namespace platform::vk {

// Gives keys and mouse buttons one shared number space of plain uint32_t constants, so a code can
// index a key-state table directly and be compared with an event's vk or sideVk without a cast.
// The named codes run from 0x01 to 0xE2 (226), below kCount, and leave 0 free to mean no key.
inline constexpr uint32_t LButton = 0x01;
inline constexpr uint32_t RButton = 0x02;
inline constexpr uint32_t Cancel = 0x03;
inline constexpr uint32_t MButton = 0x04;
inline constexpr uint32_t XButton1 = 0x05;
inline constexpr uint32_t XButton2 = 0x06;
inline constexpr uint32_t Back = 0x08;
inline constexpr uint32_t Tab = 0x09;
inline constexpr uint32_t Clear = 0x0C;
inline constexpr uint32_t Return = 0x0D;
// Shift, Control and Menu are the side-neutral codes; InputState keeps each one down while either
// its left or its right key is down.
inline constexpr uint32_t Shift = 0x10;
inline constexpr uint32_t Control = 0x11;
inline constexpr uint32_t Menu = 0x12;  // Alt
inline constexpr uint32_t Pause = 0x13;
inline constexpr uint32_t Capital = 0x14;
inline constexpr uint32_t Kana = 0x15;
inline constexpr uint32_t Kanji = 0x19;
inline constexpr uint32_t Escape = 0x1B;
inline constexpr uint32_t Convert = 0x1C;
inline constexpr uint32_t NonConvert = 0x1D;
inline constexpr uint32_t Space = 0x20;
inline constexpr uint32_t Prior = 0x21;  // Page Up
inline constexpr uint32_t Next = 0x22;   // Page Down
inline constexpr uint32_t End = 0x23;
inline constexpr uint32_t Home = 0x24;
// The arrow key, not the mouse button, which is LButton.
inline constexpr uint32_t Left = 0x25;
inline constexpr uint32_t Up = 0x26;
inline constexpr uint32_t Right = 0x27;
inline constexpr uint32_t Down = 0x28;
inline constexpr uint32_t Select = 0x29;
inline constexpr uint32_t Print = 0x2A;
inline constexpr uint32_t Execute = 0x2B;
inline constexpr uint32_t Snapshot = 0x2C;
inline constexpr uint32_t Insert = 0x2D;
inline constexpr uint32_t Delete = 0x2E;
inline constexpr uint32_t Help = 0x2F;
// Other digits are reached by adding: '7' is Key0 + 7 = 0x37. The numeric pad has its own codes.
inline constexpr uint32_t Key0 = 0x30;  // '0'..'9' = 0x30..0x39
// Only upper-case letters match their codes: 'C' is KeyA + 2 = 0x43, but 'a' is 0x61, which is
// Numpad0 + 1. Convert a letter to upper case before using it as a key.
inline constexpr uint32_t KeyA = 0x41;  // 'A'..'Z' = 0x41..0x5A
inline constexpr uint32_t LWin = 0x5B;
inline constexpr uint32_t RWin = 0x5C;
inline constexpr uint32_t Apps = 0x5D;
inline constexpr uint32_t Sleep = 0x5F;
inline constexpr uint32_t Numpad0 = 0x60;  // ..Numpad9 = 0x69
inline constexpr uint32_t Multiply = 0x6A;
inline constexpr uint32_t Add = 0x6B;
inline constexpr uint32_t Separator = 0x6C;
inline constexpr uint32_t Subtract = 0x6D;
inline constexpr uint32_t Decimal = 0x6E;
inline constexpr uint32_t Divide = 0x6F;
// Function key n is F1 + (n - 1), so F5 is 0x74.
inline constexpr uint32_t F1 = 0x70;  // ..F24 = 0x87
inline constexpr uint32_t NumLock = 0x90;
inline constexpr uint32_t Scroll = 0x91;
// These six tell left from right and travel in an event's sideVk, while vk carries the generic
// code.
inline constexpr uint32_t LShift = 0xA0;
inline constexpr uint32_t RShift = 0xA1;
inline constexpr uint32_t LControl = 0xA2;
inline constexpr uint32_t RControl = 0xA3;
inline constexpr uint32_t LMenu = 0xA4;
inline constexpr uint32_t RMenu = 0xA5;
// The Oem codes name keys whose characters depend on the keyboard layout, so typed text should be
// taken from Char events instead.
inline constexpr uint32_t Oem1 = 0xBA;       // ';:' (US) / ':*' (JP)
inline constexpr uint32_t OemPlus = 0xBB;    // '=+' (US) / ';+' (JP)
inline constexpr uint32_t OemComma = 0xBC;
inline constexpr uint32_t OemMinus = 0xBD;
inline constexpr uint32_t OemPeriod = 0xBE;
inline constexpr uint32_t Oem2 = 0xBF;       // '/?'
inline constexpr uint32_t Oem3 = 0xC0;       // '`~' (US) / '@`' (JP)
inline constexpr uint32_t Oem4 = 0xDB;       // '[{'
inline constexpr uint32_t Oem5 = 0xDC;       // '\|' / yen
inline constexpr uint32_t Oem6 = 0xDD;       // ']}'
inline constexpr uint32_t Oem7 = 0xDE;       // quote (US) / '^~' (JP)
inline constexpr uint32_t Oem102 = 0xE2;     // '\_' (JP)

// Number of entries of a key-state table indexed by virtual key.
inline constexpr uint32_t kCount = 256;

}  // namespace platform::vk

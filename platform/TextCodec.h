// Shift-JIS (code page 932) <-> UTF-8 conversion for the edge of the program:
// window titles, text input, messages shown by the system, file names.
// Text inside the game stays Shift-JIS bytes.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Lenient forms: never fail. A byte sequence that is not valid Shift-JIS becomes
// U+FFFD; a character Shift-JIS cannot hold becomes '?'.
std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8);

// Strict forms: false (and `out` cleared) on any invalid or unmappable input.
bool TrySjisToUtf8(std::string_view sjis, std::string& out);
bool TryUtf8ToSjis(std::string_view utf8, std::string& out);

// Typed text: each character is converted on its own, strictly; a character
// Shift-JIS cannot hold (and any malformed byte) is left out, never turned into '?'.
std::string Utf8ToSjisDroppingUnmappable(std::string_view utf8);

}  // namespace platform

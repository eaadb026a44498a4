// The texts of the event result window and the skip state the scene reads.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CMesWin;

inline constexpr std::size_t kResultTitleBytes = 20;
inline constexpr std::size_t kResultLineBytes = 200;
inline constexpr std::size_t kResultLines = 10;

// A text cut to at most `bytes` bytes on a whole Shift-JIS character.
std::string CutOnCharacters(std::string_view text, std::size_t bytes);
// The title and the lines as the window holds them: 20 bytes, ten lines of 200 bytes.
std::string ResultTitle(std::string_view title);
std::vector<std::string> ResultLines(std::span<const std::string> lines);
// The body: every line followed by a line break.
std::string ResultBody(std::span<const std::string> lines);

// The window's event skip state while the skip option is set and an event plays, else 0
// (null window: 0).
int GetEventSkipState(const CMesWin* window);

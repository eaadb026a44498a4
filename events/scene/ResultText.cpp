/*
 * Cuts the result window's texts to its byte limits and joins its lines into one body, without
 * splitting a two-byte character.
 */
#include "events/scene/ResultText.h"

#include <algorithm>

#include "frame/text/SjisString.h"
#include "ui/widgets/MessageWindow.h"

std::string CutOnCharacters(std::string_view text, std::size_t bytes) {
    // Up to the terminator, then back to the last whole character.
    const std::size_t end = std::min(text.find('\0'), text.size());
    std::string s(text.substr(0, end));
    if (s.size() <= bytes) return s;
    return s.substr(0, SjisCharBoundary(s.c_str(), bytes));
}

std::string ResultTitle(std::string_view title) { return CutOnCharacters(title, kResultTitleBytes); }

std::vector<std::string> ResultLines(std::span<const std::string> lines) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size() && i < kResultLines; ++i) out.push_back(CutOnCharacters(lines[i], kResultLineBytes));
    return out;
}

// Lines already cut pass through ResultLines unchanged, so raw and stored lines may both be given.
std::string ResultBody(std::span<const std::string> lines) {
    std::string body;
    for (const std::string& l : ResultLines(lines)) body += l + "\n";
    return body;
}

int GetEventSkipState(const CMesWin* window) {
    if (!window || !window->SkipOption() || !window->EventPlaying()) return 0;
    return window->EventSkipState();
}

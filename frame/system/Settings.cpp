/*
 * Reads and writes the program's named settings through the platform's store, and builds the
 * window, movie, sound, display and content-unlock settings on top. Thin wrappers turn a null name
 * into a plain false, and the other functions reach the store through them. Nothing is cached in
 * this code, so a query reads the store again on every call. Defaults live in the readers, and two
 * of the queries also write a 0 when their value is absent.
 */
#include "frame/system/Settings.h"

#include "platform/Settings.h"

#include <algorithm>

namespace {
constexpr const char* kContentValue = "ContentUnlock";
}

bool ReadRegistryDword(const char* name, uint32_t& out) {
    return name && platform::ProgramSettings().ReadDword(name, out);
}

bool WriteRegistryDword(const char* name, uint32_t value) {
    return name && platform::ProgramSettings().WriteDword(name, value);
}

bool ReadRegistryString(const char* name, std::string& out) {
    return name && platform::ProgramSettings().ReadString(name, out);
}

bool WriteRegistryString(const char* name, const char* value) {
    return name && value && platform::ProgramSettings().WriteString(name, value);
}

bool ReadRegistryBinary(const char* name, std::vector<uint8_t>& out) {
    return name && platform::ProgramSettings().ReadBinary(name, out);
}

bool WriteRegistryBinary(const char* name, std::span<const uint8_t> value) {
    return name && platform::ProgramSettings().WriteBinary(name, value);
}

// lo must not exceed hi, because std::clamp is undefined for a reversed range.
uint32_t ClampWindowDimension(uint32_t value, uint32_t lo, uint32_t hi) { return std::clamp(value, lo, hi); }

WindowSettings ReadWindowSettings(int32_t displayWidth, int32_t displayHeight) {
    WindowSettings s;
    uint32_t mode = 0;
    s.fullScreen = !ReadRegistryDword("ScreenMode", mode) || mode == 1;
    // The display size goes in first because a failed read leaves its argument unchanged, so each
    // dimension falls back on its own. With nothing stored, a 2560 x 1440 display gives 1920 x
    // 1200 after the clamp.
    uint32_t w = static_cast<uint32_t>(displayWidth);
    uint32_t h = static_cast<uint32_t>(displayHeight);
    ReadRegistryDword("WindowSizeX", w);
    ReadRegistryDword("WindowSizeY", h);
    s.width = static_cast<int32_t>(ClampWindowDimension(w, kMinWindowWidth, kMaxWindowWidth));
    s.height = static_cast<int32_t>(ClampWindowDimension(h, kMinWindowHeight, kMaxWindowHeight));
    return s;
}

void WriteWindowSettings(const WindowSettings& s) {
    WriteRegistryDword("ScreenMode", s.fullScreen ? 1u : 0u);
    WriteRegistryDword("WindowSizeX", static_cast<uint32_t>(s.width));
    WriteRegistryDword("WindowSizeY", static_cast<uint32_t>(s.height));
}

bool IsMovieEnabled() {
    uint32_t v = 0;
    if (!ReadRegistryDword("MovieMode", v)) {
        WriteRegistryDword("MovieMode", 0);
        return true;
    }
    return v != 1;
}

void SetMovieEnabled(bool on) { WriteRegistryDword("MovieMode", on ? 0u : 1u); }

// Reads the same value as IsSoundModeFixed with the opposite answer, but leaves an absent value
// absent.
bool ReadSoundModeOn() {
    uint32_t v = 0;
    return !ReadRegistryDword("SoundMode", v) || v != 1;
}

bool IsSoundModeFixed() {
    uint32_t v = 0;
    if (!ReadRegistryDword("SoundMode", v)) {
        WriteRegistryDword("SoundMode", 0);
        return false;
    }
    return v == 1;
}

std::string ReadDisplayName() {
    std::string name;
    ReadRegistryString("DisplayName", name);
    return name;
}

void GrantContentUnlock(int32_t contentId, int32_t /*flag*/) {
    if (contentId < 0 || contentId >= kContentEntryCount) return;
    std::vector<uint8_t> bits;
    ReadRegistryBinary(kContentValue, bits);
    // The full size is 2000 / 8 = 250 bytes, and a longer value is cut to that. Id 13 then lands
    // in byte 1 with mask 0x20.
    bits.resize(kContentEntryCount / 8, 0);  // a short or damaged value grows to full size
    auto byte = static_cast<std::size_t>(contentId / 8);
    auto mask = static_cast<uint8_t>(1u << (contentId % 8));
    bits[byte] = static_cast<uint8_t>(bits[byte] | mask);
    WriteRegistryBinary(kContentValue, bits);
}

bool IsContentUnlocked(int32_t contentId) {
    if (contentId < 0 || contentId >= kContentEntryCount) return false;
    std::vector<uint8_t> bits;
    if (!ReadRegistryBinary(kContentValue, bits)) return false;
    auto byte = static_cast<std::size_t>(contentId / 8);
    // The size test must come first: a short stored value has no byte for the higher ids, and
    // those read as locked.
    return byte < bits.size() && (bits[byte] >> (contentId % 8)) & 1u;
}

// Version records: the installed version kept as a scrambled text "PL" in a
// settings store (the install key, or the install-info file, which is a
// settings-store file whose string value "PL" stands for key "PL" of section
// "Main"). A record holds two 32-bit numbers, or two 16-bit numbers in one word.
//
// Stored text: the words ("%x|" each) scrambled under the record key, then a
// second layer (a start byte from the millisecond clock, every byte XORed with
// a running byte that grows by kSecondLayerStep), packed as six-bit text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Settings.h"

namespace updater {

inline constexpr std::string_view kVersionValueName = "PL";
inline constexpr uint8_t kSecondLayerStep = 0x3B;
inline constexpr std::size_t kMaxStoredRecord = 4095;

// Builds the stored text for one or two words. The second layer starts from the clock's
// low byte, so two writes of the same words differ.
std::string BuildVersionText(uint32_t key, const uint32_t* words, int count);
// The same from a given starting byte (repeatable: seed files and tests).
std::string BuildVersionText(uint32_t key, const uint32_t* words, int count, uint8_t firstByte);
// Reads `count` words back; false for anything unreadable.
bool ParseVersionText(std::string_view stored, uint32_t key, uint32_t* words, int count);

// The record operations the updater uses. Reads give false (and 0, 0) when the
// record is missing, not a string or unreadable; writes leave the previous
// record in place when they fail.
class CMMORPGBaseVersionInfo {
public:
    bool ReadIniVersion32(const std::string& iniPath, uint32_t key, uint32_t& first, uint32_t& second) const;
    bool ReadRegistryVersion32(const platform::SettingsStore& key, uint32_t recordKey, uint32_t& first,
                               uint32_t& second) const;
    bool WriteIniVersion32(const std::string& iniPath, uint32_t key, uint32_t first, uint32_t second) const;
    bool WriteRegistryVersion32(platform::SettingsStore& key, uint32_t recordKey, uint32_t first,
                                uint32_t second) const;
    bool ReadIniVersion16(const std::string& iniPath, uint32_t key, uint32_t& first, uint32_t& second) const;
    bool ReadRegistryVersion16(const platform::SettingsStore& key, uint32_t recordKey, uint32_t& first,
                               uint32_t& second) const;
    bool WriteIniVersion16(const std::string& iniPath, uint32_t key, uint32_t first, uint32_t second) const;
    bool WriteRegistryVersion16(platform::SettingsStore& key, uint32_t recordKey, uint32_t first,
                                uint32_t second) const;

    // The forms shared by both locations.
    static bool Read(const platform::SettingsStore& store, uint32_t key, bool pair16, uint32_t& first,
                     uint32_t& second);
    static bool Write(platform::SettingsStore& store, uint32_t key, bool pair16, uint32_t first, uint32_t second);
};

}  // namespace updater

// Wave banks as the bank player reads them: a header block (bank header, sound
// entries, their 52-byte elements) and a data block (sample data). Layouts are
// documented in docs/formats/sound.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace znsl {

inline constexpr size_t kBankHeaderBytes = 16;
inline constexpr size_t kSoundEntryBytes = 28;
inline constexpr size_t kElementBytes = 52;
inline constexpr int kBankMaxSounds = 128;
inline constexpr int kBankMaxPriority = 100;

enum : uint8_t { kSoundRefuseAtLimit = 0x10, kSoundRandomGroups = 0x20 };
enum : uint8_t { kElementLoop = 0x01, kElementSharedRandom = 0x10 };

// One element, decoded from its stored form.
struct BankElement {
    uint32_t sampleRate = 0;
    int channels = 0;
    bool sixteenBit = false;
    bool adpcm = false;
    int samplesPerBlock = 0;
    uint32_t channelMask = 0;
    uint32_t length = 0;      // frames
    uint32_t dataOffset = 0;
    uint32_t loopStart = 0;   // frames
    uint8_t flags = 0;
    uint8_t randomGroup = 0;
    int16_t volume = 0;       // hundredths of a decibel
    uint16_t frequencyFactor = 4096;
    int16_t pan = 0;
    float volumeVariation = 0;
    float pitchVariation = 0;
    uint16_t delay = 0, delayExtra = 0;

    // Bytes of PCM the element plays (16-bit for ADPCM).
    uint16_t PcmBlockAlign() const { return static_cast<uint16_t>(channels * (sixteenBit || adpcm ? 2 : 1)); }
    // Bytes the element's data takes in the data block.
    uint64_t StoredBytes() const;
};

struct BankSound {
    uint8_t flags = 0;
    uint8_t priority = 0;
    uint8_t elementCount = 0;
    uint8_t instanceLimit = 0;
    uint8_t group = 0;
    uint8_t groupLimit = 0;
    uint8_t randomGroups = 0;
    float minDistance = 1, maxDistance = 1;
    uint16_t longest = 0, longestExtra = 0;
    uint16_t fadeIn = 0, fadeInExtra = 0;
    uint16_t release = 0, releaseExtra = 0;
    const uint8_t* elements = nullptr;  // elementCount x 52 bytes
};

// Element format word.
uint32_t PackElementFormat(uint32_t rate, int channels, bool sixteenBit, bool adpcm);
BankElement ReadBankElement(const uint8_t* p);
// False when the sound index has no entry.
bool ReadBankSound(const uint8_t* header, int index, BankSound* out);
int BankSoundCount(const uint8_t* header);
int BankPriority(const uint8_t* header);

// Checks a whole bank; 0 or -5 with the reason in *why (sound and element named).
int ZnslCheckBank(const void* header, size_t headerBytes, const void* data, size_t dataBytes, std::string* why);

}  // namespace znsl

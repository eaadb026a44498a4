// The settings-string scrambler: turns a text and a 32-bit caller key into a
// text of printable characters and back. Used for values that should not stand
// readable in the settings store (the proxy password, the installed version
// record). It is obfuscation, not encryption: never put a secret behind it.
//
// The constants below are fixed for good: changing any of them makes every
// stored record unreadable (the golden tests pin them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scrambler {

// Lagged XOR keystream: x[n] = x[n-521] XOR x[n-32].
inline constexpr std::size_t kKeystreamWords = 521;
inline constexpr std::size_t kKeystreamTap = 489;  // (i + 489) mod 521 is the word 32 places back
inline constexpr uint32_t kSeedMultiplier = 1664525u;
inline constexpr uint32_t kSeedIncrement = 1013904223u;
inline constexpr std::size_t kSeedLcgWords = 32;
inline constexpr int kInitialRefills = 4;

// The 64 characters of the six-bit text form, in value order. None of them
// needs escaping in a settings file.
inline constexpr std::string_view kSixBitAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";

class Keystream {
public:
    explicit Keystream(uint32_t seed);
    uint32_t NextWord();
    uint8_t NextByte() { return static_cast<uint8_t>(NextWord()); }

private:
    void Refill();
    uint32_t state_[kKeystreamWords];
    std::size_t index_;
};

// Six-bit text form (low bits first; not the Base64 bit order).
int SixBitCharValue(char c);  // 0..63, or -1 outside the alphabet
// Size of a text buffer (terminating zero included) for `count` bytes.
constexpr std::size_t SixBitTextSize(std::size_t count) { return (4 * count + 8) / 3 + 1; }
// Size of a byte buffer for `n` characters.
constexpr std::size_t SixBitByteSize(std::size_t n) { return (3 * n + 6) / 4; }
// Writes the text and its zero; returns its length, 0 when the buffer is smaller
// than SixBitTextSize(count).
std::size_t EncodeSixBitText(const uint8_t* bytes, std::size_t count, char* text, std::size_t textSize);
// Reads up to the end of the text or its first character outside the alphabet;
// returns the number of bytes, 0 when the buffer fills up.
std::size_t DecodeSixBitText(std::string_view text, uint8_t* bytes, std::size_t bytesSize);
// Conveniences over the two above.
std::string EncodeSixBit(std::span<const uint8_t> bytes);
std::vector<uint8_t> DecodeSixBit(std::string_view text);

// Source of the salt: whole seconds since 1970 (tests inject fixed values);
// null restores the system clock.
using SecondsSource = uint32_t (*)();
void SetSecondsSource(SecondsSource source);

// False for an empty text. `out` receives the packed text.
bool EncodeSettingString(uint32_t key, std::string_view text, std::string& out);
bool EncodeSettingStringWithSalt(uint32_t key, uint32_t salt, std::string_view text, std::string& out);
// False for an empty input or one that unpacks to four bytes or fewer. A wrong
// key gives a garbled text, not a failure. The text ends at its first zero byte.
bool DecodeSettingString(std::string_view packed, uint32_t key, std::string& out);

}  // namespace scrambler

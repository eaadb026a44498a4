/*
 * Stores a pair of version numbers as one scrambled text setting and reads it back. Write swaps
 * the bytes of each number, mixes in the key and hands the words to BuildVersionText, which lists
 * them in hex, scrambles the list, adds a running XOR layer and encodes the result in six-bit
 * characters. Read and ParseVersionText undo these steps in reverse order. The public methods only
 * choose the store and the 16-bit or 32-bit layout.
 */
#include "updater/VersionRecord.h"

#include <cstdio>
#include <vector>

#include "frame/system/SettingScrambler.h"
#include "platform/Clock.h"

namespace updater {

namespace {
uint32_t Swap32(uint32_t v) { return __builtin_bswap32(v); }
// 0x1234 becomes 0x3412; bits above the low 16 are dropped.
uint32_t Swap16(uint32_t v) { return ((v & 0xFF) << 8) | ((v >> 8) & 0xFF); }
}  // namespace

std::string BuildVersionText(uint32_t key, const uint32_t* words, int count) {
    // The low byte of the clock starts the XOR layer, so the same version can give different
    // texts. Compare parsed numbers, not stored texts.
    return BuildVersionText(key, words, count, static_cast<uint8_t>(platform::NowMs()));
}

std::string BuildVersionText(uint32_t key, const uint32_t* words, int count, uint8_t firstByte) {
    std::string list;
    char buf[16];
    for (int i = 0; i < count; ++i) {
        // The words 0x1a and 0x2 give "1a|2|". The longest item, eight digits and the bar, fits
        // the buffer.
        std::snprintf(buf, sizeof buf, "%x%c", words[i], '|');
        list += buf;
    }
    std::string scrambled;
    if (!scrambler::EncodeSettingString(key, list, scrambled)) return {};
    std::vector<uint8_t> layered;
    uint8_t running = firstByte;
    // The start value goes in front unmasked, because the parser needs it to undo the layer.
    layered.push_back(running);
    for (std::size_t i = 0; i <= scrambled.size(); ++i) {  // the terminating zero too
        const uint8_t b = i < scrambled.size() ? static_cast<uint8_t>(scrambled[i]) : 0;
        layered.push_back(b ^ running);
        running = static_cast<uint8_t>(running + kSecondLayerStep);
    }
    return scrambler::EncodeSixBit(layered);
}

bool ParseVersionText(std::string_view stored, uint32_t key, uint32_t* words, int count) {
    if (stored.empty() || stored.size() > kMaxStoredRecord) return false;
    std::vector<uint8_t> bytes = scrambler::DecodeSixBit(stored);
    if (bytes.size() < 2) return false;
    uint8_t running = bytes[0];
    std::string scrambled;
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        const uint8_t b = bytes[i] ^ running;
        running = static_cast<uint8_t>(running + kSecondLayerStep);
        // The masked terminating zero ends the text; bytes after it are ignored.
        if (b == 0) break;
        scrambled.push_back(static_cast<char>(b));
    }
    std::string list;
    if (!scrambler::DecodeSettingString(scrambled, key, list)) return false;
    int got = 0;
    std::size_t pos = 0;
    // Reads at most the wanted number of words and ignores further ones. "1a|2|" yields 0x1a and 2
    // for a count of 2, while "1a|" fails. On failure some words may already have been filled in.
    while (got < count) {
        uint32_t w = 0;
        int digits = 0;
        for (; pos < list.size(); ++pos) {
            const char c = list[pos];
            int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                     : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                                              : -1;
            if (v < 0) break;
            if (++digits > 8) return false;  // would overflow the word
            w = w << 4 | static_cast<uint32_t>(v);
        }
        if (digits == 0) break;
        words[got++] = w;
        // The bar that ends the list has nothing after it, so it does not start another word.
        if (pos < list.size() && list[pos] == '|' && pos + 1 < list.size()) {
            ++pos;
            continue;
        }
        break;
    }
    return got == count;
}

bool CMMORPGBaseVersionInfo::Read(const platform::SettingsStore& store, uint32_t key, bool pair16, uint32_t& first,
                                  uint32_t& second) {
    // A failed read therefore leaves both numbers at 0.
    first = second = 0;
    std::string text;
    if (store.KindOf(kVersionValueName) != platform::SettingKind::String) return false;
    if (!store.ReadString(kVersionValueName, text)) return false;
    uint32_t w[2] = {0, 0};
    if (!ParseVersionText(text, key, w, pair16 ? 1 : 2)) return false;
    if (pair16) {
        // Undoes the XOR first and the swap second, the reverse of Write. With key 0x1234, the
        // word 0xEFCB1334 gives 0x0100 and 0x0200, which swap to 1 and 2.
        first = Swap16((w[0] & 0xFFFF) ^ (key & 0xFFFF));
        second = Swap16((w[0] >> 16) ^ (~key & 0xFFFF));
    } else {
        first = Swap32(w[0] ^ key);
        second = Swap32(w[1] ^ ~key);
    }
    return true;
}

bool CMMORPGBaseVersionInfo::Write(platform::SettingsStore& store, uint32_t key, bool pair16, uint32_t first,
                                   uint32_t second) {
    uint32_t w[2];
    if (pair16) {
        // Both numbers share one word, the first in the low half. Only their low 16 bits are kept:
        // 0x12345 would read back as 0x2345.
        w[0] = ((Swap16(first & 0xFFFF) ^ (key & 0xFFFF)) & 0xFFFF) |
               (((Swap16(second & 0xFFFF) ^ (~key & 0xFFFF)) & 0xFFFF) << 16);
    } else {
        w[0] = key ^ Swap32(first);
        // The second number uses the inverted key, so two equal numbers are stored as different
        // words.
        w[1] = Swap32(second) ^ ~key;
    }
    std::string text = BuildVersionText(key, w, pair16 ? 1 : 2);
    // An empty text means the encoding failed; the stored value is then left untouched.
    return !text.empty() && store.WriteString(kVersionValueName, text);
}

bool CMMORPGBaseVersionInfo::ReadIniVersion32(const std::string& ini, uint32_t k, uint32_t& a, uint32_t& b) const {
    return Read(platform::SettingsStore(ini), k, false, a, b);
}
bool CMMORPGBaseVersionInfo::ReadRegistryVersion32(const platform::SettingsStore& s, uint32_t k, uint32_t& a,
                                                   uint32_t& b) const {
    return Read(s, k, false, a, b);
}
bool CMMORPGBaseVersionInfo::WriteIniVersion32(const std::string& ini, uint32_t k, uint32_t a, uint32_t b) const {
    // Write needs a store it can change, so this one is a named object; reading can use a
    // temporary.
    platform::SettingsStore s(ini);
    return Write(s, k, false, a, b);
}
bool CMMORPGBaseVersionInfo::WriteRegistryVersion32(platform::SettingsStore& s, uint32_t k, uint32_t a,
                                                    uint32_t b) const {
    return Write(s, k, false, a, b);
}
// Read a record with the width it was written with. A 32-bit record also parses here, since its
// second word is ignored, but the numbers come out wrong.
bool CMMORPGBaseVersionInfo::ReadIniVersion16(const std::string& ini, uint32_t k, uint32_t& a, uint32_t& b) const {
    return Read(platform::SettingsStore(ini), k, true, a, b);
}
bool CMMORPGBaseVersionInfo::ReadRegistryVersion16(const platform::SettingsStore& s, uint32_t k, uint32_t& a,
                                                   uint32_t& b) const {
    return Read(s, k, true, a, b);
}
bool CMMORPGBaseVersionInfo::WriteIniVersion16(const std::string& ini, uint32_t k, uint32_t a, uint32_t b) const {
    platform::SettingsStore s(ini);
    return Write(s, k, true, a, b);
}
bool CMMORPGBaseVersionInfo::WriteRegistryVersion16(platform::SettingsStore& s, uint32_t k, uint32_t a,
                                                    uint32_t b) const {
    return Write(s, k, true, a, b);
}

}  // namespace updater

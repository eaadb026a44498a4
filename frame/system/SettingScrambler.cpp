/*
 * Packs a settings text into printable characters and unpacks it with the same key. A salt seeds
 * the keystream, each text byte is XORed with one keystream byte, and the record is then written
 * six bits per character. Its first four bytes hold key XOR salt, low byte first, so decoding can
 * recover the salt from the key. Both directions must draw keystream bytes in the same order,
 * starting with the first text byte.
 */
#include "frame/system/SettingScrambler.h"

#include <atomic>
#include <ctime>

namespace scrambler {

Keystream::Keystream(uint32_t seed) {
    uint32_t x = seed;
    for (std::size_t k = 0; k < kSeedLcgWords; ++k) {
        uint32_t w = 0;
        for (int step = 0; step < 32; ++step) {
            x = x * kSeedMultiplier + kSeedIncrement;
            // Collects the top bit of each step: the first step's bit ends up in bit 0, the last
            // one's in bit 31.
            w = (w >> 1) | (x & 0x80000000u);
        }
        state_[k] = w;
    }
    for (std::size_t k = kSeedLcgWords; k < kKeystreamWords; ++k)
        state_[k] = state_[k - 32] ^ (state_[k - 31] << 11) ^ (state_[k - 1] >> 7);
    for (int i = 0; i < kInitialRefills; ++i) Refill();
    // Marks the block as used up, so the first NextWord runs a fifth refill before it returns a
    // word.
    index_ = kKeystreamWords;
}

void Keystream::Refill() {
    // The order must ascend. Words 0 to 31 read entries 489 to 520 from the previous block, while
    // later words read entries already renewed in this pass: word 32 reads (32 + 489) mod 521 = 0.
    for (std::size_t i = 0; i < kKeystreamWords; ++i) state_[i] ^= state_[(i + kKeystreamTap) % kKeystreamWords];
}

uint32_t Keystream::NextWord() {
    if (index_ >= kKeystreamWords) {
        Refill();
        index_ = 0;
    }
    return state_[index_++];
}

int SixBitCharValue(char c) {
    std::size_t at = kSixBitAlphabet.find(c);
    return (c == '\0' || at == std::string_view::npos) ? -1 : static_cast<int>(at);
}

std::size_t EncodeSixBitText(const uint8_t* bytes, std::size_t count, char* text, std::size_t textSize) {
    if (text == nullptr || textSize < SixBitTextSize(count)) return 0;
    std::size_t n = 0;
    // The mask drops bits that belong to the next character. Bytes 1, 2, 3 give the values 1, 8,
    // 48, 0, written as "18m0".
    auto put = [&](unsigned v) { text[n++] = kSixBitAlphabet[v & 63]; };
    std::size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        unsigned b0 = bytes[i], b1 = bytes[i + 1], b2 = bytes[i + 2];
        put(b0);
        put((b0 >> 6) | (b1 << 2));
        put((b1 >> 4) | (b2 << 4));
        put(b2 >> 2);
    }
    if (count - i == 1) {
        unsigned b0 = bytes[i];
        put(b0);
        put(b0 >> 6);
    } else if (count - i == 2) {
        unsigned b0 = bytes[i], b1 = bytes[i + 1];
        put(b0);
        put((b0 >> 6) | (b1 << 2));
        put(b1 >> 4);
    }
    text[n] = '\0';
    return n;
}

std::size_t DecodeSixBitText(std::string_view text, uint8_t* bytes, std::size_t bytesSize) {
    std::size_t n = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        int v[4] = {0, 0, 0, 0};
        int got = 0;
        while (got < 4 && pos < text.size()) {
            int c = SixBitCharValue(text[pos]);
            if (c < 0) break;
            v[got++] = c;
            ++pos;
        }
        if (got <= 1) break;  // a lone character carries no whole byte
        uint8_t out[3] = {static_cast<uint8_t>(v[0] | (v[1] << 6)), static_cast<uint8_t>((v[1] >> 2) | (v[2] << 4)),
                          static_cast<uint8_t>((v[2] >> 4) | (v[3] << 2))};
        // A tail of one or two bytes therefore comes back with an extra zero byte: 0x41 is written
        // as values 1, 1 and read as 0x41, 0. With the right key, DecodeSettingString stops at the
        // text's own zero before reaching it.
        int produce = got == 4 ? 3 : got;  // 2 characters give 2 bytes, 3 give 3
        for (int k = 0; k < produce; ++k) {
            // An exactly full buffer is accepted; one byte more fails the whole call.
            if (n >= bytesSize) return 0;
            bytes[n++] = out[k];
        }
        if (got < 4) break;
    }
    return n;
}

std::string EncodeSixBit(std::span<const uint8_t> bytes) {
    std::string text(SixBitTextSize(bytes.size()), '\0');
    std::size_t n = EncodeSixBitText(bytes.data(), bytes.size(), text.data(), text.size());
    text.resize(n);
    return text;
}

std::vector<uint8_t> DecodeSixBit(std::string_view text) {
    std::vector<uint8_t> bytes(SixBitByteSize(text.size()) + 1);
    std::size_t n = DecodeSixBitText(text, bytes.data(), bytes.size());
    bytes.resize(n);
    return bytes;
}

namespace {
std::atomic<SecondsSource> g_seconds{nullptr};
}

void SetSecondsSource(SecondsSource source) { g_seconds.store(source); }

bool EncodeSettingStringWithSalt(uint32_t key, uint32_t salt, std::string_view text, std::string& out) {
    if (text.empty()) return false;
    Keystream ks(salt);
    std::vector<uint8_t> record;
    record.reserve(text.size() + 5);
    // Key 5 and salt 12 store 9; decoding takes 5 XOR 9 and has 12 again.
    uint32_t head = key ^ salt;
    for (int i = 0; i < 4; ++i) record.push_back(static_cast<uint8_t>(head >> (8 * i)));
    for (char c : text) record.push_back(static_cast<uint8_t>(c) ^ ks.NextByte());
    record.push_back(ks.NextByte());  // the terminating zero
    out = EncodeSixBit(record);
    return true;
}

bool EncodeSettingString(uint32_t key, std::string_view text, std::string& out) {
    // Loaded once, so a concurrent SetSecondsSource cannot change the pointer between the test and
    // the call.
    SecondsSource source = g_seconds.load();
    uint32_t salt = source ? source() : static_cast<uint32_t>(std::time(nullptr));
    return EncodeSettingStringWithSalt(key, salt, text, out);
}

bool DecodeSettingString(std::string_view packed, uint32_t key, std::string& out) {
    if (packed.empty()) return false;
    std::vector<uint8_t> record = DecodeSixBit(packed);
    if (record.size() <= 4) return false;
    // The top byte is widened first, because shifting it by 24 as an int could reach the sign bit.
    uint32_t head = record[0] | (record[1] << 8) | (record[2] << 16) | (static_cast<uint32_t>(record[3]) << 24);
    Keystream ks(key ^ head);
    std::string text;
    for (std::size_t i = 4; i < record.size(); ++i) {
        uint8_t b = record[i] ^ ks.NextByte();
        if (b == 0) break;
        text.push_back(static_cast<char>(b));
    }
    // Assigned only here, so a failed call leaves the caller's text unchanged.
    out = std::move(text);
    return true;
}

}  // namespace scrambler

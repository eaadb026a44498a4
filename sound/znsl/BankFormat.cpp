/*
 * Unpacks the stored bank header, sound entries and elements into structs, and checks a whole bank
 * before it is used. The small readers take fields from fixed byte offsets and test no bounds
 * themselves; they rely on ZnslCheckBank having passed for the same memory. The check walks the
 * sound table, then each entry and its elements, and stops at the first problem with a text naming
 * the place. It decodes elements with the same reader the player uses, so both see the same
 * values.
 */
#include "sound/znsl/BankFormat.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "sound/znsl/Adpcm.h"

namespace znsl {
namespace {

// Copies the bytes instead of casting the pointer, because entry offsets in a bank need not be
// aligned for T. The value is taken in the byte order of the machine.
template <class T>
T Get(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A negative sound or element leaves that part out of the text. The result is the same with a null
// why, so a caller may ask for the verdict alone.
int Refuse(std::string* why, const char* text, int sound = -1, int element = -1) {
    if (why != nullptr) {
        char buf[128];
        if (sound < 0) std::snprintf(buf, sizeof buf, "bank refused: %s", text);
        else if (element < 0) std::snprintf(buf, sizeof buf, "bank refused: sound %d: %s", sound, text);
        else std::snprintf(buf, sizeof buf, "bank refused: sound %d element %d: %s", sound, element, text);
        *why = buf;
    }
    return -5;
}

}  // namespace

uint64_t BankElement::StoredBytes() const {
    if (adpcm) return AdpcmDataBytes(length, channels, samplesPerBlock);
    // Widening the length first keeps the product in 64 bits; a 32-bit product could wrap and slip
    // past the bounds check in ZnslCheckBank.
    return static_cast<uint64_t>(length) * channels * (sixteenBit ? 2 : 1);
}

// The rate fills bits 0 to 26, the channel count bits 27 to 29, then come the 16-bit flag and the
// ADPCM flag. 44100 Hz stereo 16-bit packs to 0x5000AC44. ReadBankElement undoes this, so the
// masks must stay in step.
uint32_t PackElementFormat(uint32_t rate, int channels, bool sixteenBit, bool adpcm) {
    return (rate & 0x7FFFFFFu) | (static_cast<uint32_t>(channels & 7) << 27) | (sixteenBit ? 1u << 30 : 0u) |
           (adpcm ? 1u << 31 : 0u);
}

// Needs all 52 bytes of the element at p. Bytes 4-5, 20-23 and 36-39 and the top three bits of
// byte 29 are not read.
BankElement ReadBankElement(const uint8_t* p) {
    BankElement e;
    const uint32_t format = Get<uint32_t>(p);
    e.sampleRate = format & 0x7FFFFFFu;
    e.channels = static_cast<int>((format >> 27) & 7);
    e.sixteenBit = (format & (1u << 30)) != 0;
    e.adpcm = (format & (1u << 31)) != 0;
    e.samplesPerBlock = Get<uint16_t>(p + 6);
    e.channelMask = Get<uint32_t>(p + 8);
    e.length = Get<uint32_t>(p + 12);
    e.dataOffset = Get<uint32_t>(p + 16);
    e.loopStart = Get<uint32_t>(p + 24);
    e.flags = p[28];
    e.randomGroup = p[29] & 0x1F;
    e.volume = Get<int16_t>(p + 30);
    e.frequencyFactor = Get<uint16_t>(p + 32);
    e.pan = Get<int16_t>(p + 34);
    e.volumeVariation = Get<float>(p + 40);
    e.pitchVariation = Get<float>(p + 44);
    e.delay = Get<uint16_t>(p + 48);
    e.delayExtra = Get<uint16_t>(p + 50);
    return e;
}

int BankSoundCount(const uint8_t* header) { return Get<uint16_t>(header + 2); }
int BankPriority(const uint8_t* header) { return header[1]; }

// The index must be below BankSoundCount. On false, *out is left as it was. The elements pointer
// refers into the header block, so the result is usable no longer than that memory.
bool ReadBankSound(const uint8_t* header, int index, BankSound* out) {
    const uint32_t offset = Get<uint32_t>(header + kBankHeaderBytes + 4 * static_cast<size_t>(index));
    if (offset == 0) return false;
    const uint8_t* p = header + offset;
    out->flags = p[0];
    out->priority = p[2];
    out->elementCount = p[3];
    out->instanceLimit = p[4];
    out->group = p[5];
    out->groupLimit = p[6];
    out->randomGroups = p[7];
    out->minDistance = Get<float>(p + 8);
    out->maxDistance = Get<float>(p + 12);
    out->longest = Get<uint16_t>(p + 16);
    out->longestExtra = Get<uint16_t>(p + 18);
    out->fadeIn = Get<uint16_t>(p + 20);
    out->fadeInExtra = Get<uint16_t>(p + 22);
    out->release = Get<uint16_t>(p + 24);
    out->releaseExtra = Get<uint16_t>(p + 26);
    out->elements = p + kSoundEntryBytes;
    return true;
}

int ZnslCheckBank(const void* headerPtr, size_t headerBytes, const void* data, size_t dataBytes, std::string* why) {
    const auto* h = static_cast<const uint8_t*>(headerPtr);
    if (h == nullptr || headerBytes < kBankHeaderBytes) return Refuse(why, "header block too short");
    if ((h[0] & 0x80) == 0) return Refuse(why, "flags bit 7 not set");
    if (h[1] > kBankMaxPriority) return Refuse(why, "priority above 100");
    const int count = BankSoundCount(h);
    if (count > kBankMaxSounds) return Refuse(why, "more than 128 sounds");
    if (kBankHeaderBytes + 4 * static_cast<size_t>(count) > headerBytes) return Refuse(why, "sound table past the header");
    if (data == nullptr && dataBytes != 0) return Refuse(why, "data block missing");
    for (int s = 0; s < count; ++s) {
        const uint32_t offset = Get<uint32_t>(h + kBankHeaderBytes + 4 * static_cast<size_t>(s));
        if (offset == 0) continue;
        // The comparison with headerBytes comes before the subtraction, which would otherwise wrap
        // for an offset past the end.
        if (offset < kBankHeaderBytes || offset > headerBytes || headerBytes - offset < kSoundEntryBytes)
            return Refuse(why, "entry outside the header block", s);
        const uint8_t* p = h + offset;
        const size_t elements = p[3];
        if (elements == 0) return Refuse(why, "no elements", s);
        // Dividing the space that is left avoids a product. Three elements need 156 bytes behind
        // the 28-byte entry.
        if ((headerBytes - offset - kSoundEntryBytes) / kElementBytes < elements)
            return Refuse(why, "elements outside the header block", s);
        const float minD = Get<float>(p + 8), maxD = Get<float>(p + 12);
        if (!std::isfinite(minD) || !std::isfinite(maxD) || minD < 0 || maxD < 0)
            return Refuse(why, "bad 3-D distances", s);
        for (size_t i = 0; i < elements; ++i) {
            const int el = static_cast<int>(i);
            const BankElement e = ReadBankElement(p + kSoundEntryBytes + i * kElementBytes);
            if (e.sampleRate < 1 || e.sampleRate > 200000) return Refuse(why, "sample rate out of range", s, el);
            if (e.channels < 1 || e.channels > 6) return Refuse(why, "channel count out of range", s, el);
            // Four and six channels may leave the mask at 0, since the player then picks a
            // default; three and five must name their speakers.
            if (e.channels > 2 && e.channelMask == 0 && e.channels != 4 && e.channels != 6)
                return Refuse(why, "channel mask missing", s, el);
            if (e.channelMask != 0 && __builtin_popcount(e.channelMask) < e.channels)
                return Refuse(why, "channel mask names too few speakers", s, el);
            if (e.adpcm) {
                if (e.samplesPerBlock < 1 || e.samplesPerBlock % 2 == 0)
                    return Refuse(why, "ADPCM samples per block not odd", s, el);
            }
            if (e.length == 0) return Refuse(why, "empty element", s, el);
            const uint64_t bytes = e.StoredBytes();
            if (static_cast<uint64_t>(e.dataOffset) + bytes > dataBytes)
                return Refuse(why, "sample data outside the data block", s, el);
            // Keeps the loop part at least one frame long. The player divides by its size when it
            // lays out the buffer.
            if ((e.flags & kElementLoop) != 0 && e.loopStart >= e.length)
                return Refuse(why, "loop start not below the length", s, el);
            if (e.pan < -9600 || e.pan > 9600) return Refuse(why, "pan out of range", s, el);
            if (!std::isfinite(e.volumeVariation) || !std::isfinite(e.pitchVariation) || e.pitchVariation > 8 ||
                e.volumeVariation > 1e6f)
                return Refuse(why, "bad variation", s, el);
        }
    }
    return 0;
}

}  // namespace znsl

#include "data/Field.h"

#include <algorithm>

namespace {
bool EntryOk(const FieldSpec& f, int i) { return i >= 0 && i < f.count; }

}  // namespace

void WriteFieldRaw(uint8_t* record, const FieldSpec& f, uint32_t bits, int i) {
    if (!record || !EntryOk(f, i)) return;
    uint8_t* p = record + f.ByteOffset(i);
    const uint32_t mask = f.Mask() << f.shift;
    const uint32_t w = (LoadWordLE(p) & ~mask) | ((bits << f.shift) & mask);
    StoreWordLE(p, w);
}

int32_t ClampFieldValue(const FieldSpec& f, int32_t value) {
    switch (f.mode) {
        case FieldMode::Bool:
            return value != 0 ? 1 : 0;
        case FieldMode::Raw:
            return value;
        case FieldMode::Clamp:
            break;
    }
    if (f.hasNone && value == -1) return FieldNoneValue(f);
    return std::clamp(value, f.minValue, f.maxValue);
}

int32_t WriteField(uint8_t* record, const FieldSpec& f, int32_t value, int i) {
    if (!record || !EntryOk(f, i)) return 0;
    const int32_t stored = ClampFieldValue(f, value);
    WriteFieldRaw(record, f, static_cast<uint32_t>(stored), i);
    return ReadField(record, f, i);
}

int32_t AddField(uint8_t* record, const FieldSpec& f, int32_t amount, int i) {
    if (!record || !EntryOk(f, i)) return 0;
    const int64_t sum = static_cast<int64_t>(ReadField(record, f, i)) + amount;
    const int64_t clamped = std::clamp<int64_t>(sum, f.minValue, f.maxValue);
    WriteFieldRaw(record, f, static_cast<uint32_t>(static_cast<int32_t>(clamped)), i);
    return ReadField(record, f, i);
}

std::string_view ReadText(const uint8_t* record, const TextSpec& t) {
    if (!record || t.length == 0) return {};
    const char* p = reinterpret_cast<const char*>(record + t.offset);
    const void* z = std::memchr(p, 0, t.length);
    return std::string_view(p, z ? static_cast<std::size_t>(static_cast<const char*>(z) - p) : t.length);
}

void WriteText(uint8_t* record, const TextSpec& t, std::string_view text) {
    if (!record || t.length == 0) return;
    std::size_t n = text.size();
    if (const void* z = std::memchr(text.data(), 0, n)) n = static_cast<std::size_t>(static_cast<const char*>(z) - text.data());
    n = std::min<std::size_t>(n, t.length - 1u);
    uint8_t* p = record + t.offset;
    if (n) std::memcpy(p, text.data(), n);
    p[n] = 0;
}

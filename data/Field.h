// Packed record fields as data. A record is an array of little-endian 32-bit
// words; a field is a run of bits inside one word (a whole word, a byte and a
// 16-bit half are bit runs too), or a fixed-length text. Each field is one
// constexpr FieldSpec (position, width, signedness, clamp range, none value,
// array shape, name, event-script number); one reader and one clamping writer
// serve every getter, setter, test and dump.
//
// Declaring fields (one namespace per record kind, see data/RecordFields.h):
//   inline constexpr FieldSpec location = Bits(58, 17, 29).Max(2304).None().Links(FieldLink::Place).Name("location").Script(68);
//   inline constexpr FieldSpec birthYear = Bits(16, 0, 9).Signed().Range(-300, 353).Name("birthYear");
//   inline constexpr FieldSpec spouses = Word(42).Range(0, 1499).None().Array(3).Name("spouses");
//   inline constexpr TextSpec  familyName = Text(9, 5, "familyName");
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// How a setter turns a requested value into the stored value.
enum class FieldMode : uint8_t {
    Clamp,  // -1 stores the none value (when the field has one), else clamp to [min, max]
    Bool,   // any non-zero value stores 1
    Raw,    // the value's low bits are stored as they are
};

// What a field's value names: nothing, the record's own place in its
// collection, a record of another collection (its none value or an index
// below that collection's loaded count), or an officer's place code. The load's
// record check (data/files/RecordCheck.h) reads this column of every field table.
enum class FieldLink : uint8_t {
    None,
    Own,             // the record's own index (or the field's none value)
    Place,           // an officer place code (a city, a tribe city, a unit, an army, nowhere)
    Officer,
    City,
    CityType,
    District,
    Force,
    ActionUnit,
    Army,
    Facility,
    FacilityDesign,
    Item,
    Kingdom,
    Rank,
    Hisaku,
    TroopType,
    Tactic,
    Skill,
    CityTech,
    Tribe,
    TribeCity,
    TribeDistrict,
    TribeArmy,
    TribeForce,
    Training,
    Expedition,
    RecollectionKind,
};

struct FieldSpec {
    uint16_t word = 0;      // index of the (first) 32-bit word
    uint8_t shift = 0;      // lowest bit inside the word
    uint8_t width = 32;     // number of bits, 1..32
    bool isSigned = false;  // read with sign extension from the top bit
    bool hasNone = false;   // -1 stores all ones
    FieldMode mode = FieldMode::Clamp;
    int32_t minValue = 0;
    int32_t maxValue = 0;
    uint16_t count = 1;     // array entries
    uint16_t stride = 1;    // words from one entry to the next
    int16_t script = -1;    // event-script field number of entry 0, -1 none
    FieldLink link = FieldLink::None;
    const char* name = "";

    constexpr uint32_t Mask() const { return width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u); }
    // Read with sign extension; the setter's range stays (0 by default) and its
    // maximum is capped to the largest positive value of the width.
    constexpr FieldSpec Signed() const {
        FieldSpec f = *this;
        f.isSigned = true;
        if (width < 32) {
            const int32_t top = static_cast<int32_t>((1u << (width - 1)) - 1u);
            if (f.maxValue > top) f.maxValue = top;
        }
        return f;
    }
    constexpr FieldSpec Range(int32_t lo, int32_t hi) const {
        FieldSpec f = *this;
        f.minValue = lo;
        f.maxValue = hi;
        return f;
    }
    constexpr FieldSpec Max(int32_t hi) const { return Range(0, hi); }
    constexpr FieldSpec None() const {
        FieldSpec f = *this;
        f.hasNone = true;
        return f;
    }
    constexpr FieldSpec Bool() const {
        FieldSpec f = *this;
        f.mode = FieldMode::Bool;
        f.minValue = 0;
        f.maxValue = 1;
        return f;
    }
    constexpr FieldSpec RawBits() const {
        FieldSpec f = *this;
        f.mode = FieldMode::Raw;
        return f;
    }
    constexpr FieldSpec Array(uint16_t n, uint16_t wordsApart = 1) const {
        FieldSpec f = *this;
        f.count = n;
        f.stride = wordsApart;
        return f;
    }
    constexpr FieldSpec Name(const char* n) const {
        FieldSpec f = *this;
        f.name = n;
        return f;
    }
    constexpr FieldSpec Links(FieldLink to) const {
        FieldSpec f = *this;
        f.link = to;
        return f;
    }
    constexpr FieldSpec Script(int16_t n) const {
        FieldSpec f = *this;
        f.script = n;
        return f;
    }
    // Byte offset of entry i's word inside the record.
    constexpr std::size_t ByteOffset(int i = 0) const {
        return (static_cast<std::size_t>(word) + static_cast<std::size_t>(i) * stride) * 4u;
    }
    // Bytes a record needs to hold every entry of the field.
    constexpr std::size_t EndOffset() const { return ByteOffset(count - 1) + 4u; }
};

// Bits lo..hi (inclusive) of word w; unsigned, range 0..all ones - 1 when the
// field has a none value, else 0..all ones, until Range/Max narrows it.
constexpr FieldSpec Bits(uint16_t w, uint8_t lo, uint8_t hi) {
    FieldSpec f;
    f.word = w;
    f.shift = lo;
    f.width = static_cast<uint8_t>(hi - lo + 1);
    f.minValue = 0;
    f.maxValue = f.width >= 31 ? INT32_MAX : static_cast<int32_t>((1u << f.width) - 1u);
    return f;
}
// A whole signed 32-bit word (ids with -1 for none, amounts).
constexpr FieldSpec Word(uint16_t w) {
    FieldSpec f = Bits(w, 0, 31);
    f.isSigned = true;
    f.minValue = 0;
    f.maxValue = INT32_MAX;
    return f;
}
// The byte at a byte offset, or the 16-bit half at an even byte offset.
constexpr FieldSpec Byte(uint16_t offset) {
    return Bits(static_cast<uint16_t>(offset / 4), static_cast<uint8_t>((offset % 4) * 8),
                static_cast<uint8_t>((offset % 4) * 8 + 7));
}
constexpr FieldSpec Half(uint16_t offset) {
    return Bits(static_cast<uint16_t>(offset / 4), static_cast<uint8_t>((offset % 4) * 8),
                static_cast<uint8_t>((offset % 4) * 8 + 15));
}

struct TextSpec {
    uint16_t offset = 0;  // byte offset in the record
    uint16_t length = 0;  // field length in bytes, terminator included
    const char* name = "";
    constexpr std::size_t EndOffset() const { return static_cast<std::size_t>(offset) + length; }
};
constexpr TextSpec Text(uint16_t offset, uint16_t length, const char* name) { return {offset, length, name}; }

// Ends a text that fills its `length`-byte field without a terminator: the text keeps
// the whole characters that fit before the field's last byte, and the bytes from the
// cut to the field's end become zero, so half a double-byte character never stays.
// A terminated text is left as it is.
void TerminateTextField(uint8_t* field, std::size_t length);

// Ends each of a record's texts that fills its field without a terminator (TerminateTextField).
template <std::size_t N>
void TerminateTexts(uint8_t* record, const TextSpec* const (&texts)[N]) {
    for (const TextSpec* t : texts) TerminateTextField(record + t->offset, t->length);
}

// --- little-endian words --------------------------------------------------

inline uint32_t LoadWordLE(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void StoreWordLE(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// --- reading and writing --------------------------------------------------
// `record` points at the first byte of the packed record. Entry indices outside
// 0..count-1 read 0 and write nothing (they never touch another field).

// The stored bits of entry i, sign-extended for signed fields. Always inline:
// it is the innermost step of every record scan.
[[gnu::always_inline]] inline int32_t ReadField(const uint8_t* record, const FieldSpec& f, int i = 0) {
    if (!record || i < 0 || i >= f.count) return 0;
    const uint32_t bits = (LoadWordLE(record + f.ByteOffset(i)) >> f.shift) & f.Mask();
    if (f.isSigned && f.width < 32) {
        const uint32_t top = 1u << (f.width - 1);
        return static_cast<int32_t>(static_cast<int64_t>(bits ^ top) - static_cast<int64_t>(top));
    }
    return static_cast<int32_t>(bits);
}
// The all-ones none value as it reads back (-1 for signed fields and whole
// words, all ones - 4095 for 12 unsigned bits - for the others).
constexpr int32_t FieldNoneValue(const FieldSpec& f) {
    return f.isSigned || f.width >= 32 ? -1 : static_cast<int32_t>(f.Mask());
}
// The writers are always inline as the reader is: a setter's field is a
// constant, so its shift, mask and clamp range fold into a few instructions at
// the call (left to itself the compiler keeps one out-of-line copy of a
// function's many setters, some forty instructions a write).

// Stores the low bits of the value without any clamp (loaders, builders, tests).
[[gnu::always_inline]] inline void WriteFieldRaw(uint8_t* record, const FieldSpec& f, uint32_t bits, int i = 0) {
    if (!record || i < 0 || i >= f.count) return;
    uint8_t* p = record + f.ByteOffset(i);
    const uint32_t mask = f.Mask() << f.shift;
    StoreWordLE(p, (LoadWordLE(p) & ~mask) | ((bits << f.shift) & mask));
}
// ReadField's stored bits and WriteFieldRaw of a field fixed at compile
// time, the record word taken by one load and store (the record words are
// little-endian, as the host's): for walks over every record that read or
// write several fields of each. The caller keeps the entry index in range.
template <const FieldSpec& F>
[[gnu::always_inline]] inline uint32_t LoadFieldBits(const uint8_t* record, int i = 0) {
    static_assert(std::endian::native == std::endian::little);
    uint32_t word;
    std::memcpy(&word, record + F.ByteOffset(i), sizeof word);
    return (word >> F.shift) & F.Mask();
}
// The bits of F in its record word.
template <const FieldSpec& F>
constexpr uint32_t FieldBits() {
    return F.Mask() << F.shift;
}
// One load and store of F's record word, its `mask` bits replaced by `bits`
// (already in place): the stores of several fields of one word at once.
template <const FieldSpec& F>
[[gnu::always_inline]] inline void StoreWordFields(uint8_t* record, uint32_t mask, uint32_t bits, int i = 0) {
    static_assert(std::endian::native == std::endian::little);
    uint32_t word;
    std::memcpy(&word, record + F.ByteOffset(i), sizeof word);
    word = (word & ~mask) | bits;
    std::memcpy(record + F.ByteOffset(i), &word, sizeof word);
}
template <const FieldSpec& F>
[[gnu::always_inline]] inline void StoreFieldBits(uint8_t* record, int32_t value, int i = 0) {
    StoreWordFields<F>(record, FieldBits<F>(), (static_cast<uint32_t>(value) << F.shift) & FieldBits<F>(), i);
}
// The value the clamping setter would store for v (before masking).
constexpr int32_t ClampFieldValue(const FieldSpec& f, int32_t value) {
    switch (f.mode) {
        case FieldMode::Bool:
            return value != 0 ? 1 : 0;
        case FieldMode::Raw:
            return value;
        case FieldMode::Clamp:
            break;
    }
    if (f.hasNone && value == -1) return FieldNoneValue(f);
    return value < f.minValue ? f.minValue : value > f.maxValue ? f.maxValue : value;
}
// The bits the clamping setter of F stores for v, in their place in F's word.
template <const FieldSpec& F>
constexpr uint32_t PlacedBits(int32_t v) {
    static_assert(F.count == 1 && F.width < 32);
    return (static_cast<uint32_t>(ClampFieldValue(F, v)) << F.shift) & FieldBits<F>();
}
// The clamping setter: returns the value as it reads back afterwards.
[[gnu::always_inline]] inline int32_t WriteField(uint8_t* record, const FieldSpec& f, int32_t value, int i = 0) {
    if (!record || i < 0 || i >= f.count) return 0;
    WriteFieldRaw(record, f, static_cast<uint32_t>(ClampFieldValue(f, value)), i);
    return ReadField(record, f, i);
}
// Adder: old value plus the signed amount (no overflow), clamped to [min, max].
inline int32_t AddField(uint8_t* record, const FieldSpec& f, int32_t amount, int i = 0) {
    if (!record || i < 0 || i >= f.count) return 0;
    const int64_t sum = static_cast<int64_t>(ReadField(record, f, i)) + amount;
    const int64_t clamped = sum < f.minValue ? f.minValue : sum > f.maxValue ? f.maxValue : sum;
    WriteFieldRaw(record, f, static_cast<uint32_t>(static_cast<int32_t>(clamped)), i);
    return ReadField(record, f, i);
}
// Whether a value read from a field is the field's none value ("none", "not
// set"). This is the test for none: an unsigned field never reads -1, so a
// comparison with -1 or with 0 from below never finds its none (the record
// field tests scan the sources for such comparisons). A field without a
// none value has none.
constexpr bool IsFieldNone(const FieldSpec& f, int32_t value) { return f.hasNone && value == FieldNoneValue(f); }

// The text up to its first zero byte (or the whole field when it has none).
std::string_view ReadText(const uint8_t* record, const TextSpec& t);
// Copies text bytes up to the first zero, at most length - 1 and never half a
// double-byte (Shift-JIS) character, then a zero byte inside the field. Bytes
// after the terminator keep their values.
void WriteText(uint8_t* record, const TextSpec& t, std::string_view text);

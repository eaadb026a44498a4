#include "frame/text/Collation.h"

#include "frame/text/SjisString.h"

#include <array>

namespace {

// Order of the half-width block 0xA1-0xDF, first to last.
constexpr uint8_t kHalfWidthOrder[] = {
    0xA1, 0xA2, 0xA3, 0xA4, 0xA5,                    // ｡ ｢ ｣ ､ ･
    0xB0,                                            // ｰ
    0xB1, 0xA7, 0xB2, 0xA8, 0xB3, 0xA9, 0xB4, 0xAA,  // ｱ ｧ ｲ ｨ ｳ ｩ ｴ ｪ
    0xB5, 0xAB,                                      // ｵ ｫ
    0xB6, 0xB7, 0xB8, 0xB9, 0xBA,                    // ｶ ｷ ｸ ｹ ｺ
    0xBB, 0xBC, 0xBD, 0xBE, 0xBF,                    // ｻ ｼ ｽ ｾ ｿ
    0xC0, 0xC1, 0xC2, 0xAF, 0xC3, 0xC4,              // ﾀ ﾁ ﾂ ｯ ﾃ ﾄ
    0xC5, 0xC6, 0xC7, 0xC8, 0xC9,                    // ﾅ ﾆ ﾇ ﾈ ﾉ
    0xCA, 0xCB, 0xCC, 0xCD, 0xCE,                    // ﾊ ﾋ ﾌ ﾍ ﾎ
    0xCF, 0xD0, 0xD1, 0xD2, 0xD3,                    // ﾏ ﾐ ﾑ ﾒ ﾓ
    0xD4, 0xAC, 0xD5, 0xAD, 0xD6, 0xAE,              // ﾔ ｬ ﾕ ｭ ﾖ ｮ
    0xD7, 0xD8, 0xD9, 0xDA, 0xDB,                    // ﾗ ﾘ ﾙ ﾚ ﾛ
    0xDC, 0xA6, 0xDD,                                // ﾜ ｦ ﾝ
    0xDE, 0xDF,                                      // ﾞ ﾟ
};
static_assert(sizeof(kHalfWidthOrder) == 0xDF - 0xA1 + 1);

constexpr std::array<uint8_t, 256> BuildTable() {
    std::array<uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = static_cast<uint8_t>(b);
    for (int k = 0; k < static_cast<int>(sizeof(kHalfWidthOrder)); ++k) {
        t[kHalfWidthOrder[k]] = static_cast<uint8_t>(0xA1 + k);
    }
    return t;
}

constexpr std::array<uint8_t, 256> kCollation = BuildTable();

constexpr bool IsPermutation() {
    bool seen[256] = {};
    for (uint8_t v : kCollation) {
        if (seen[v]) return false;
        seen[v] = true;
    }
    return true;
}
static_assert(IsPermutation(), "the collation table must map every byte to its own key");

// Walks a text as (key, mark) units; mark 0 none, 1 voiced, 2 semi-voiced.
// A text ends at its zero byte or at its size, whichever comes first.
class Cursor {
public:
    explicit Cursor(std::string_view text)
        : p_(reinterpret_cast<const uint8_t*>(text.data())), end_(p_ + text.size()) {}

    // False at the end; otherwise yields the next unit.
    bool Next(uint8_t& key, uint8_t& mark) {
        if (p_ == end_ || *p_ == 0) return false;
        mark = 0;
        if (pendingTrail_) {
            pendingTrail_ = false;
            key = kCollation[*p_++];
            return true;
        }
        uint8_t b = *p_++;
        key = kCollation[b];
        if (p_ == end_) return true;
        if (IsSjisLeadByte(b) && IsSjisTrailByte(*p_)) {
            pendingTrail_ = true;  // the trail byte follows as its own unit
        } else if (*p_ == 0xDE || *p_ == 0xDF) {
            mark = *p_ == 0xDE ? 1 : 2;
            ++p_;
        }
        return true;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
    bool pendingTrail_ = false;
};

}  // namespace

int CompareCollated(const char* a, const char* b) {
    return CompareCollated(std::string_view(a ? a : ""), std::string_view(b ? b : ""));
}

int CompareCollated(std::string_view a, std::string_view b) {
    // First key: the bytes through the table, marks left out.
    {
        Cursor ca(a), cb(b);
        uint8_t ka = 0, ma = 0, kb = 0, mb = 0;
        for (;;) {
            bool ha = ca.Next(ka, ma);
            bool hb = cb.Next(kb, mb);
            if (!ha || !hb) {
                if (ha != hb) return ha ? 1 : -1;
                break;
            }
            if (ka != kb) return ka < kb ? -1 : 1;
        }
    }
    // Second key: the voiced and semi-voiced marks, unit by unit.
    Cursor ca(a), cb(b);
    uint8_t ka = 0, ma = 0, kb = 0, mb = 0;
    while (ca.Next(ka, ma) && cb.Next(kb, mb)) {
        if (ma != mb) return ma < mb ? -1 : 1;
    }
    return 0;
}

void AppendCollationKey(std::string_view text, std::vector<uint8_t>& out) {
    const std::size_t start = out.size();
    Cursor c(text);
    uint8_t key = 0, mark = 0;
    while (c.Next(key, mark)) out.push_back(key);  // every unit's key is above 0
    const std::size_t units = out.size() - start;
    out.push_back(0);
    Cursor m(text);
    for (std::size_t i = 0; i < units && m.Next(key, mark); ++i) out.push_back(mark);
}

std::span<const uint8_t, 256> CollationTable() { return std::span<const uint8_t, 256>(kCollation); }

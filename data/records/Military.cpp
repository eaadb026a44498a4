/*
 * Turns troop type, tactic and technique records into values for battle and display, and
 * overwrites the troop type and tactic tables in bulk from packed online entries. The two tactic
 * formulas combine the tactic's record fields, the live values of two units and numbered balance
 * parameters, computing in 64 bits and narrowing only at the end. Lookups go through the element
 * classes, whose limits turn unusable ids into null, which callers here convert to a neutral
 * result. Bulk fills validate the whole buffer first, then write field by field and set the count
 * last.
 */
#include "data/records/Military.h"

#include <algorithm>
#include <cstring>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "frame/text/FormatText.h"
#include "graphics/text/RingStringBuffer.h"

namespace {

// Saturates instead of wrapping, so an oversized formula result stays at the int32 limit with its
// sign intact.
int32_t ToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Little-endian and sign-extending: bytes FE FF give -2.
int32_t LoadInt16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))); }

}  // namespace

// --- troop types ---------------------------------------------------------------------------

int32_t CHeika::GetCategory() const {
    switch (Get(HeikaField::id)) {
        case 3: return 0;
        case 4: return 1;
        case 5:
        case 6:
        case 7: return 2;
        case 8: return 3;
        case 9: return 4;
        case 10: return 5;
        case 11: return 6;
        default: return -1;
    }
}

// Both checks precede the first write, so a refused buffer leaves the table as it was. Entry i
// overwrites record i whatever id it carries. Besides the texts, figureCode and formationKind are
// not in the entry and keep their present values.
bool CHeikaElement::FillFromOnline(std::span<const uint8_t> entries, uint32_t count) {
    constexpr uint32_t kEntry = 39;
    if (count > kCapacity || entries.size() < static_cast<std::size_t>(count) * kEntry) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = entries.data() + static_cast<std::size_t>(i) * kEntry;
        uint8_t* r = RecordBytes(i);
        using namespace HeikaField;
        WriteFieldRaw(r, id, e[0]);
        WriteFieldRaw(r, mobility, e[4]);
        WriteFieldRaw(r, range, e[5]);
        // Sign extension matters because the field is narrower than the source: -5 becomes
        // 0xFFFFFFFB, whose low 11 bits still read as -5.
        WriteFieldRaw(r, attack, static_cast<uint32_t>(LoadInt16(e + 12)));
        WriteFieldRaw(r, rangedAttack, static_cast<uint32_t>(LoadInt16(e + 14)));
        WriteFieldRaw(r, destruction, static_cast<uint32_t>(LoadInt16(e + 16)));
        WriteFieldRaw(r, defense, static_cast<uint32_t>(LoadInt16(e + 18)));
        WriteFieldRaw(r, preAttackTime, LoadWordLE(e + 20));
        WriteFieldRaw(r, postAttackTime, LoadWordLE(e + 24));
        WriteFieldRaw(r, heikaValue12, LoadWordLE(e + 28));
        WriteFieldRaw(r, lineage, e[32]);
        WriteFieldRaw(r, heikaFlagA, e[33] != 0 ? 1u : 0u);
        WriteFieldRaw(r, specialAttack, static_cast<uint32_t>(LoadInt16(e + 34)));
        WriteFieldRaw(r, heikaFlagB, e[36] != 0 ? 1u : 0u);
        WriteFieldRaw(r, heikaFlagC, e[37] != 0 ? 1u : 0u);
        WriteFieldRaw(r, heikaFlagD, e[38] != 0 ? 1u : 0u);
    }
    SetCount(count);
    return true;
}

// --- tactics ----------------------------------------------------------------------------------

int32_t CTactics::GetHeikaValue(int32_t heikaId) const {
    // A negative id becomes a huge unsigned number, fails the lookup limit and ends as 0.
    const CHeika* h = Db().GetHeikaElement().GetHeika(static_cast<uint32_t>(heikaId));
    if (!h) return 0;
    const int32_t lineage = h->Get(HeikaField::lineage);
    // The stored lineage can be anything from -64 to 63, so it is bounded before it indexes the
    // three values.
    return lineage >= 0 && lineage <= 2 ? Get(TacticsField::lineageValues, lineage) : 0;
}

void CTactics::CopyTo(uint8_t* buffer) const {
    if (record_ && buffer) std::memcpy(buffer, record_, kRecordBytes);
}

// Replaces all 168 bytes, id and texts included; the buffer must hold a full record.
void CTactics::CopyFrom(const uint8_t* buffer) {
    if (record_ && buffer) std::memcpy(record_, buffer, kRecordBytes);
}

int32_t CTactics::SameData(const uint8_t* a, const uint8_t* b) {
    if (!a || !b) return 1;
    // Comparing field by field ignores unnamed bits; a new field takes part only once it is listed
    // in kCompared.
    for (const FieldSpec* f : TacticsField::kCompared)
        if (ReadField(a, *f) != ReadField(b, *f)) return 0;
    return 1;
}

// An id without a stored tactic, such as a negative one or 255, yields 1, because SameData counts
// a missing record as equal.
int32_t CTacticsElement::SameAsStored(const uint8_t* record) const {
    if (!record) return 0;
    const CTactics* stored = GetTactics(static_cast<uint32_t>(ReadField(record, TacticsField::id)));
    return CTactics::SameData(record, stored ? stored->Record() : nullptr);
}

int32_t CTactics::GetEffectTime(const ITacticUnit& user, const CTactics& tactic, const ITacticUnit& target) {
    const int64_t base = tactic.Get(TacticsField::baseEffectTime);
    // A zero base means no duration at all, so the minimum from parameter 245 is not applied.
    if (base == 0) return 0;
    const int64_t factor = tactic.Get(TacticsField::effectTimeFactor);
    const int32_t kind = tactic.Get(TacticsField::damageKind);
    if (user.GetSide() == target.GetSide()) {
        const int64_t raw = kind == 0 ? user.GetEffectiveStat2() : kind == 1 ? user.GetEffectiveStat3() : 0;
        const int64_t v = std::max<int64_t>(raw, 0);
        // Grows with the square of the user's value: factor 2, value 80 and base 100 give 2 * 6400
        // / 200 + 100 = 164.
        return ToInt32(factor * v * v / 200 + base);
    }
    // Opposite sides: always the third leader values.
    const int64_t a = user.GetEffectiveStat3();
    const int64_t b = target.GetEffectiveStat3();
    // With a = 80 and b = 60 this is (19600 - 14400) / 400 = 13; a weaker user gets 0 rather than
    // a negative gain.
    const int64_t q = std::max<int64_t>(((200 - b) * (200 - b) - (200 - a) * (200 - a)) / 400, 0);
    // Each point the user is behind costs 100: with base 100, a = 60 and b = 80 give 100 + 0 -
    // 2000, which the next line lifts to parameter 245.
    const int64_t r = base + factor * q + std::min<int64_t>(a - b, 0) * 100;
    return ToInt32(std::max<int64_t>(r, GetAdjustParamValue(245)));
}

int32_t CTactics::GetTroopEffect(const ITacticUnit& user, const CTactics& tactic, const ITacticUnit& target) {
    const int32_t kind = tactic.Get(TacticsField::damageKind);
    const bool sameSide = user.GetSide() == target.GetSide();
    int64_t a = 0, b = 0;
    if (kind == 0) {
        a = std::max(user.GetEffectiveStat2(), 0);
        b = std::max(target.GetEffectiveStat2(), 0);
    } else if (kind == 1) {
        a = std::max(user.GetEffectiveStat3(), 0);
        b = std::max(target.GetEffectiveStat3(), 0);
    }
    // An ally's own ability does not resist the effect, and the next line scales by the ally's
    // strength instead of the user's.
    if (sameSide) b = 0;
    const int64_t s = sameSide ? target.GetTroopStrength() : user.GetTroopStrength();
    // Keeps the divisor at 1 or more, since the parameter may be zero or negative.
    const int64_t per = GetAdjustParamValue(232) < 1 ? 1 : GetAdjustParamValue(232);
    const int64_t t = std::min<int64_t>(std::max<int64_t>(s / per, 1), 15);
    const int64_t m = (target.GetLeaderStateFlags() & kLeaderStateTacticFlag) ? GetAdjustParamValue(227) : 10;
    const int64_t p231 = GetAdjustParamValue(231);
    const int64_t d = std::min<int64_t>(a - b, 40) * 5;
    // This lower bound keeps e + p231 at 1 or more, however far the user is behind.
    const int64_t e = std::max<int64_t>(d, 1 - p231);
    const int64_t troopValue = tactic.GetTacticValue(106 - TacticsField::kTacticValueFirstByte);
    // Example: a lead of 20 gives e = 100; with p231 = 50, t = 6, troopValue 10 and m = 10 this is
    // 450 * 10 * 10 / 100 = 450, plus parameter 233. Halving comes before the multiplications, so
    // an odd product loses its half there.
    const int64_t result = ((e + p231) * t / 2) * troopValue * m / 100 + GetAdjustParamValue(233);
    // A negative troopValue can pull the result below zero; the effect is still at least 1.
    return ToInt32(std::max<int64_t>(result, 1));
}

// Works like the troop type fill, all checks before any write. Entry bytes 26, 46-50 and 53-59 are
// not read.
bool CTacticsElement::FillFromOnline(std::span<const uint8_t> entries, uint32_t count) {
    constexpr uint32_t kEntry = 60;
    if (count > kCapacity || entries.size() < static_cast<std::size_t>(count) * kEntry) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = entries.data() + static_cast<std::size_t>(i) * kEntry;
        uint8_t* r = RecordBytes(i);
        using namespace TacticsField;
        WriteFieldRaw(r, id, LoadWordLE(e));
        WriteFieldRaw(r, areaHeight, LoadWordLE(e + 4));
        WriteFieldRaw(r, areaWidth, LoadWordLE(e + 8));
        WriteFieldRaw(r, areaDistance, LoadWordLE(e + 12));
        WriteFieldRaw(r, baseEffectTime, LoadWordLE(e + 16));
        WriteFieldRaw(r, effectTimeFactor, LoadWordLE(e + 20));
        // The field has nine bits, so a byte of 128-255 stays positive here, unlike in the
        // eight-bit signed value fields below.
        WriteFieldRaw(r, commandCost, e[24]);
        WriteFieldRaw(r, areaShape, e[25]);
        WriteFieldRaw(r, leadershipValue, e[27]);
        for (int k = 0; k < 11; ++k) WriteFieldRaw(r, tacticValues[k], e[28 + k]);
        WriteFieldRaw(r, damageKind, e[39]);
        for (int k = 0; k < 5; ++k) WriteFieldRaw(r, tacticFlags[k], e[40 + k] != 0 ? 1u : 0u);
        WriteFieldRaw(r, tacticValue27, e[45]);
        WriteFieldRaw(r, continuing, e[51] != 0 ? 1u : 0u);
        WriteFieldRaw(r, tacticValue34, e[52]);
    }
    SetCount(count);
    return true;
}

// --- techniques ----------------------------------------------------------------------------------

namespace {
// The size test must come first, otherwise the subtraction would wrap and substr would throw.
bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}
}  // namespace

bool CTechnology::HasLevelFormat(int32_t level) const {
    if (level < 0 || level > 4) return false;
    const std::string_view name = GetText(TechnologyField::levelNames[level]);
    return EndsWith(name, "Lv+%d") || EndsWith(name, "Lv+%d%%");
}

// A formatted result lives in a shared ring buffer that later calls reuse, so copy it if it must
// last. "Lv+%d" with levelArgument 5 ends in "Lv+5".
std::string_view CTechnology::GetLevelText(int32_t level) const {
    if (level < 0 || level > 4) return {};
    const std::string_view name = GetText(TechnologyField::levelNames[level]);
    if (!HasLevelFormat(level)) return name;
    // A string_view need not be zero-terminated; the zeroed extra byte supplies the terminator the
    // formatter needs. Sizing by the first name works because all five have the same length.
    char format[TechnologyField::levelNames[0].length + 1] = {};
    std::memcpy(format, name.data(), name.size());
    char* out = CRingStringBuffer::NextBuffer();
    FormatTextN(out, CRingStringBuffer::kBufferSize, format, Get(TechnologyField::levelArgument));
    return out;
}

// The two parts are independent: an invalid level still returns effectBase[index], and another
// index returns the parameter alone, for example 317 for level 2. The sum is 64-bit because
// effectBase may span the whole int32 range.
int32_t CTechnology::GetEffectValue(int32_t level, int32_t index) const {
    int64_t v = level >= 0 && level <= 4 ? GetAdjustParamValue(315 + level) : 0;
    if (index == 0 || index == 1) v += Get(TechnologyField::effectBase, index);
    return ToInt32(v);
}

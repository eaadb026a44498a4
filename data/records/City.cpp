#include "data/records/City.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <string>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RecordHooks.h"
#include "graphics/text/RingStringBuffer.h"

namespace {

struct Structure {
    const FieldSpec* field;
    CityStructureKind kind;
    bool onB;  // belongs to battlefield B
};

// The entry of an officer in one of a city's officer lists, or end. The
// records are one array, so slot order is address order. A list in slot order
// (no officer twice) is halved on the addresses; a short list, or one an add
// put out of slot order (an id field that does not name its slot), is
// compared entry by entry. Either way the same entry is found.
constexpr std::ptrdiff_t kHalvedListLength = 16;

template <class It>
[[gnu::always_inline]] inline It FindListed(It begin, It end, const CPerson* p, bool inSlotOrder) {
    if (!inSlotOrder || end - begin <= kHalvedListLength) return std::find(begin, end, p);
    const It at = std::lower_bound(begin, end, p, std::less<const CPerson*>{});
    return at != end && *at == p ? at : end;
}

// The order in which the structure steps walk a city's structures.
constexpr Structure kStructures[] = {
    {&CityField::gateDefenceA, CityStructureKind::Gate, false}, {&CityField::passDefenceA, CityStructureKind::Pass, false},
    {&CityField::postDefenceA, CityStructureKind::Post, false}, {&CityField::keepDefenceA, CityStructureKind::Keep, false},
    {&CityField::gateDefenceB, CityStructureKind::Gate, true},  {&CityField::passDefenceB, CityStructureKind::Pass, true},
    {&CityField::postDefenceB, CityStructureKind::Post, true},  {&CityField::keepDefenceB, CityStructureKind::Keep, true},
};

bool HasBattlefield(const CCity& city, bool b) {
    const FieldSpec& f = b ? CityField::battlefieldB : CityField::battlefieldA;
    return city.Get(f) != FieldNoneValue(f);
}

int32_t ClampTo(int64_t v, int32_t lo, int32_t hi) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi));
}

}  // namespace

// --- amounts -------------------------------------------------------------------------

int32_t CCity::GetAmount(int t) const {
    return t >= 0 && t < kCityAmountKinds ? Get(*kCityAmountFields[t]) : 0;
}

void CCity::AddAmount(int t, int32_t n) {
    if (t < 0 || t >= kCityAmountKinds) return;
    SetAmount(t, ClampTo(static_cast<int64_t>(GetAmount(t)) + n, 0, AmountMaximum(t)));
}

void CCity::SubAmount(int t, int32_t n) {
    if (t < 0 || t >= kCityAmountKinds) return;
    SetAmount(t, ClampTo(static_cast<int64_t>(GetAmount(t)) - n, 0, AmountMaximum(t)));
}

void CCity::SetAmount(int t, int32_t n) {
    if (t < 0 || t >= kCityAmountKinds) return;
    Set(*kCityAmountFields[t], std::clamp(n, 0, AmountMaximum(t)));
}

// --- structures ------------------------------------------------------------------------

void CCity::AddGateDefenceA(int i, int32_t n) {
    if (i < 0 || i > 2) return;
    auto maximum = GetRecordHooks().structureMaximum;
    if (!maximum) return;
    const int32_t max = maximum(*this, CityStructureKind::Gate);
    int64_t v = static_cast<int64_t>(Get(CityField::gateDefenceA, i)) + n;
    v = std::min<int64_t>(v, max);
    if (v == -1) Set(CityField::gateDefenceA, -1, i);
    else if (v <= 0) Set(CityField::gateDefenceA, 0, i);
    else Set(CityField::gateDefenceA, static_cast<int32_t>(v), i);
}

void CCity::RaiseDefences(int32_t n) {
    auto maximum = GetRecordHooks().structureMaximum;
    if (!maximum) return;
    for (const Structure& s : kStructures) {
        if (!HasBattlefield(*this, s.onB)) continue;
        const int32_t max = maximum(*this, s.kind);
        for (int i = 0; i < s.field->count; ++i) {
            const int32_t v = Get(*s.field, i);
            if (v < 0) continue;  // absent
            Set(*s.field, ClampTo(static_cast<int64_t>(v) + n, 0, std::max(max, 0)), i);
        }
    }
}

void CCity::RestoreDefences() {
    auto maximum = GetRecordHooks().structureMaximum;
    if (!maximum) return;
    for (const Structure& s : kStructures) {
        if (!HasBattlefield(*this, s.onB)) continue;
        const int32_t max = maximum(*this, s.kind);
        for (int i = 0; i < s.field->count; ++i)
            if (Get(*s.field, i) > 0) Set(*s.field, std::max(max, 0), i);
    }
}

// --- officer lists ----------------------------------------------------------------------

void CCity::ClearOfficerLists() {
    for (auto& list : officerLists_) list.fill(nullptr);
    officerCounts_.fill(0);
    officerListOutOfSlotOrder_.fill(false);
}

int32_t CCity::GetOfficerCount(CityOfficerList list) const {
    const auto l = static_cast<std::size_t>(list);
    return l < officerCounts_.size() ? officerCounts_[l] : 0;
}

int32_t CCity::GetAllOfficerCount() const {
    int32_t n = 0;
    for (int32_t c : officerCounts_) n += c;
    return n;
}

CPerson* CCity::GetOfficer(CityOfficerList list, int32_t index) const {
    const auto l = static_cast<std::size_t>(list);
    if (l >= officerCounts_.size() || index < 0 || index >= officerCounts_[l]) return nullptr;
    return officerLists_[l][static_cast<std::size_t>(index)];
}

bool CCity::ListHasOfficer(CityOfficerList list, int32_t officerId) const {
    const auto l = static_cast<std::size_t>(list);
    if (l >= officerCounts_.size() || officerCounts_[l] == 0) return false;
    const CPerson* p = Db().GetPersonElement().GetPerson(static_cast<uint32_t>(officerId));
    if (!p) return false;
    const auto begin = officerLists_[l].begin();
    const auto end = begin + officerCounts_[l];
    return FindListed(begin, end, p, !officerListOutOfSlotOrder_[l]) != end;
}

void CCity::AddOfficerToList(CityOfficerList list, int32_t officerId) {
    const auto l = static_cast<std::size_t>(list);
    if (l >= officerCounts_.size()) return;
    CPerson* p = Db().GetPersonElement().GetPerson(static_cast<uint32_t>(officerId));
    if (!p) return;
    // Listed in any of the city's lists already (ListHasOfficer of each).
    for (std::size_t k = 0; k < officerCounts_.size(); ++k) {
        const auto begin = officerLists_[k].begin();
        const auto end = begin + officerCounts_[k];
        if (FindListed(begin, end, p, !officerListOutOfSlotOrder_[k]) != end) return;
    }
    if (officerCounts_[l] >= kCityOfficerListCapacity) return;
    // Kept in officer-id order, the order a load rebuilds the lists in, so the
    // rules that walk a list or draw an index from it decide the same way
    // before and after a save is read back.
    // The place is after every entry of a lower or equal id, found by halving
    // the ordered list (a listed officer's id field names his slot, so every
    // list is in that order); the entries after it move up one.
    auto& entries = officerLists_[l];
    const auto begin = entries.begin();
    const auto end = begin + officerCounts_[l];
    const auto at = std::upper_bound(begin, end, officerId, [](int32_t v, const CPerson* e) { return v < e->GetId(); });
    std::copy_backward(at, end, end + 1);
    *at = p;
    ++officerCounts_[l];
    const std::less<const CPerson*> before;
    if ((at != begin && !before(at[-1], p)) || (at != end && !before(p, at[1]))) officerListOutOfSlotOrder_[l] = true;
}

void CCity::AddOfficersToList(CityOfficerList list, std::span<const int32_t> officerIds) {
    const auto l = static_cast<std::size_t>(list);
    if (l >= officerCounts_.size()) return;
    auto& entries = officerLists_[l];
    const int32_t n = officerCounts_[l];
    auto inTurn = [&] {
        for (const int32_t id : officerIds) AddOfficerToList(list, id);
    };
    // The officer slots listed in any of the city's lists (the entries are
    // the element's wrappers, one array), and those taken; apart from them
    // the slots of this list and of those taken.
    CPersonElement& persons = Db().GetPersonElement();
    CPerson* const firstSlot = persons.GetPerson(0);
    if (!firstSlot) return inTurn();  // no wrapper: no add takes anyone
    constexpr std::size_t kSlotWords = (CPersonElement::kCapacity + 63) / 64;
    std::array<uint64_t, kSlotWords> listed{}, mine{};
    auto bit = [](std::size_t slot) { return uint64_t{1} << (slot % 64); };
    // Each add places its officer after every entry of a lower or equal id,
    // found by halving: while the list ascends by id, the adds keep it so and
    // end as a merge of the list with the added officers in id order (the
    // listed ones first among equal ids, the added ones in their order).
    // Whether every entry and every officer taken is named by his own slot
    // (then the list's ids rise strictly).
    // (The ids read are never negative: a rise of the ids from the one
    // before, -1 before the first, is a strict rise unless they are equal.)
    static_assert(!PersonField::id.isSigned);
    bool idsAreSlots = true;
    std::array<int32_t, kCityOfficerListCapacity> listedIds;
    int32_t lastId = -1;
    for (int32_t i = 0; i < n; ++i) {
        const CPerson* e = entries[static_cast<std::size_t>(i)];
        const int32_t id = e->GetId();
        listedIds[static_cast<std::size_t>(i)] = id;
        if (lastId > id) return inTurn();
        const std::ptrdiff_t slot = e - firstSlot;
        if (slot < 0 || slot >= static_cast<std::ptrdiff_t>(CPersonElement::kCapacity)) return inTurn();
        idsAreSlots &= (id == slot) & (id != lastId);
        lastId = id;
        listed[static_cast<std::size_t>(slot) / 64] |= bit(static_cast<std::size_t>(slot));
        mine[static_cast<std::size_t>(slot) / 64] |= bit(static_cast<std::size_t>(slot));
    }
    for (std::size_t k = 0; k < officerCounts_.size(); ++k) {
        if (k == l) continue;
        for (int32_t i = 0; i < officerCounts_[k]; ++i) {
            const std::ptrdiff_t slot = officerLists_[k][static_cast<std::size_t>(i)] - firstSlot;
            if (slot < 0 || slot >= static_cast<std::ptrdiff_t>(CPersonElement::kCapacity)) return inTurn();
            listed[static_cast<std::size_t>(slot) / 64] |= bit(static_cast<std::size_t>(slot));
        }
    }
    // The officers taken, in their order: each that exists, is in none of the
    // city's lists (nor taken before: his add would find him there) while the
    // list has room.
    std::array<CPerson*, kCityOfficerListCapacity> taken;
    int32_t m = 0;
    for (const int32_t id : officerIds) {
        CPerson* p = persons.GetPerson(static_cast<uint32_t>(id));
        if (!p) continue;
        const auto slot = static_cast<std::size_t>(id);  // p is the wrapper of that slot
        uint64_t& word = listed[slot / 64];
        if ((word & bit(slot)) || n + m >= kCityOfficerListCapacity) continue;
        word |= bit(slot);
        mine[slot / 64] |= bit(slot);
        idsAreSlots &= p->GetId() == id;
        taken[static_cast<std::size_t>(m++)] = p;
    }
    if (m == 0) return;
    if (idsAreSlots) {
        // Id order is slot order and no id comes twice: the merge is the
        // slots of the list and of those taken in ascending order, which is
        // address order (no add notes the list out of slot order).
        CPerson** out = entries.data();
        for (std::size_t w = 0; w < kSlotWords; ++w) {
            CPerson* const wordSlots = firstSlot + w * 64;
            for (uint64_t bits = mine[w]; bits != 0; bits &= bits - 1)
                *out++ = wordSlots + static_cast<unsigned>(std::countr_zero(bits));
        }
        officerCounts_[l] = static_cast<int32_t>(out - entries.data());
        return;
    }
    // Each taken officer is keyed by his id field above his place among them,
    // so a plain sort of the keys is the stable sort by id.
    static_assert(PersonField::id.width + 11 <= 32 && kCityOfficerListCapacity <= (1 << 11));
    std::array<uint32_t, kCityOfficerListCapacity> keys;
    for (int32_t j = 0; j < m; ++j)
        keys[static_cast<std::size_t>(j)] =
            static_cast<uint32_t>(taken[static_cast<std::size_t>(j)]->GetId()) << 11 | static_cast<uint32_t>(j);
    std::sort(keys.begin(), keys.begin() + m);
    // The merge; an add notes the list out of slot order when its officer's
    // neighbours are not in address order: with the merged list in address
    // order no add did (each list on the way is part of it). Else each is
    // added in turn, which notes it where it happens.
    std::array<CPerson*, kCityOfficerListCapacity> merged;
    const std::less<const CPerson*> before;
    bool slotOrder = true;
    int32_t i = 0, j = 0, out = 0;
    while (i < n || j < m) {
        CPerson* e;
        if (j == m || (i < n && listedIds[static_cast<std::size_t>(i)] <= static_cast<int32_t>(keys[static_cast<std::size_t>(j)] >> 11)))
            e = entries[static_cast<std::size_t>(i++)];
        else
            e = taken[keys[static_cast<std::size_t>(j++)] & ((1u << 11) - 1)];
        if (out > 0 && !before(merged[static_cast<std::size_t>(out - 1)], e)) slotOrder = false;
        merged[static_cast<std::size_t>(out++)] = e;
    }
    if (!slotOrder && !officerListOutOfSlotOrder_[l]) return inTurn();
    std::copy(merged.begin(), merged.begin() + out, entries.begin());
    officerCounts_[l] = out;
}

void CCity::RemoveOfficerFromList(CityOfficerList list, int32_t officerId) {
    const auto l = static_cast<std::size_t>(list);
    if (l >= officerCounts_.size()) return;
    const CPerson* p = Db().GetPersonElement().GetPerson(static_cast<uint32_t>(officerId));
    if (!p) return;
    auto& entries = officerLists_[l];
    const int32_t n = officerCounts_[l];
    const auto end = entries.begin() + n;
    const auto at = FindListed(entries.begin(), end, p, !officerListOutOfSlotOrder_[l]);
    if (at == end) return;
    std::copy(at + 1, end, at);  // the later entries close up, order kept
    entries[static_cast<std::size_t>(n - 1)] = nullptr;
    officerCounts_[l] = n - 1;
}

// --- distances and holder ----------------------------------------------------------------

void CCity::RefreshRouteDistances() {
    if (auto compute = GetRecordHooks().computeRouteDistances) compute(GetId(), routeDistance_);
}

int32_t CCity::GetForceId() const {
    const CDistrict* d = Db().GetDistrictElement().GetDistrict(static_cast<uint32_t>(Get(CityField::district)));
    if (!d) return -1;
    const int32_t f = d->Get(DistrictField::force);
    return f >= 0 && f < 40 ? f : -1;
}

bool CCity::BordersForce(int32_t forceId) const {
    if (forceId < 0 || forceId >= 40) return false;
    CCityElement& cities = Db().GetCityElement();
    for (int i = 0; i < CityField::neighbours.count; ++i) {
        const CCity* n = cities.GetCity(static_cast<uint32_t>(Get(CityField::neighbours, i)));
        if (n && n->GetForceId() == forceId) return true;
    }
    return false;
}

// --- city types ----------------------------------------------------------------------------

std::string FillCityTypeNumber(std::string_view text, int32_t number) {
    std::string out;
    out.reserve(text.size() + 12);
    bool filled = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A lead byte of a double-byte character takes its trail byte along.
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            out += text[i];
            if (i + 1 < text.size()) out += text[++i];
            continue;
        }
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '%' && next == '%') {
            out += '%';
            ++i;
        } else if (c == '%' && !filled && (next == 'd' || next == 'u')) {
            out += std::to_string(number);
            filled = true;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string_view CCityType::GetDescription() const {
    const std::string_view text = GetText(CityTypeField::description);
    if (Get(CityTypeField::id) != 3) return text;
    const std::string filled = FillCityTypeNumber(text, GetAdjustParamValue(373));
    char* out = CRingStringBuffer::NextBuffer();
    const std::size_t n = std::min(filled.size(), static_cast<std::size_t>(CRingStringBuffer::kBufferSize) - 1);
    std::memcpy(out, filled.data(), n);
    out[n] = '\0';
    return std::string_view(out, n);
}

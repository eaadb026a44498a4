// The record a picture list's item stands for, read by the list's kind: an officer list's
// items hold officers, a city list's cities, and so on. Each button reads its item only
// through RecordOf with its own kind, so no item is ever read as another kind's record.
// The collaboration list keeps its own entry ids; its items point into that array.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "data/RuleTables.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/NetRecords.h"
#include "data/records/Person.h"
#include "rules/sorting/ColumnDescriptor.h"

enum class PictureRecordKind : int32_t {
    kOfficer,
    kUnit,
    kForce,
    kPlan,
    kFacilityType,
    kCity,
    kItem,
    kCollaboration,
    kUserCard,
    kRecordCard,
    kParts,
};

template <PictureRecordKind K> struct PictureRecordType;
template <> struct PictureRecordType<PictureRecordKind::kOfficer> { using type = CPerson; };
template <> struct PictureRecordType<PictureRecordKind::kUnit> { using type = CButai; };
template <> struct PictureRecordType<PictureRecordKind::kForce> { using type = CForce; };
template <> struct PictureRecordType<PictureRecordKind::kPlan> { using type = CHisaku; };
template <> struct PictureRecordType<PictureRecordKind::kFacilityType> { using type = CHouseDesign; };
template <> struct PictureRecordType<PictureRecordKind::kCity> { using type = CCity; };
template <> struct PictureRecordType<PictureRecordKind::kItem> { using type = CItem; };
template <> struct PictureRecordType<PictureRecordKind::kCollaboration> { using type = int32_t; };
template <> struct PictureRecordType<PictureRecordKind::kUserCard> { using type = CNetUserCard; };
template <> struct PictureRecordType<PictureRecordKind::kRecordCard> { using type = CNetRanking; };
template <> struct PictureRecordType<PictureRecordKind::kParts> { using type = CNetParts; };

template <PictureRecordKind K> using PictureRecordOf = typename PictureRecordType<K>::type;

// The item's record as the kind's record, null without an item or record.
template <PictureRecordKind K>
const PictureRecordOf<K>* RecordOf(const ListItem* item) {
    return item ? static_cast<const PictureRecordOf<K>*>(item->record) : nullptr;
}

// An item for a record of the kind (enabled, not selected).
template <PictureRecordKind K>
ListItem PictureItem(const PictureRecordOf<K>* record, bool enabled = true) {
    ListItem item;
    item.record = record;
    item.enabled = enabled ? 1 : 0;
    return item;
}

// The collaboration entries of a list: the entry ids, and one item per id pointing into
// the list's own copy of them.
class CollaborationEntries {
public:
    CollaborationEntries() = default;
    explicit CollaborationEntries(std::span<const int32_t> ids) { Assign(ids); }
    CollaborationEntries(const CollaborationEntries&) = delete;
    CollaborationEntries& operator=(const CollaborationEntries&) = delete;
    void Assign(std::span<const int32_t> ids) {
        ids_.assign(ids.begin(), ids.end());
        items_.assign(ids_.size(), ListItem{});
        for (std::size_t i = 0; i < ids_.size(); ++i) items_[i].record = &ids_[i];
    }
    int32_t Count() const { return static_cast<int32_t>(ids_.size()); }
    ListItem* Items() { return items_.empty() ? nullptr : items_.data(); }
    const ListItem* Items() const { return items_.empty() ? nullptr : items_.data(); }

private:
    std::vector<int32_t> ids_;
    std::vector<ListItem> items_;
};

// ---- fields of the online records the card buttons read -----------------------------------

namespace picturefields {
inline int32_t ReadInt32(const uint8_t* r, std::size_t at) {
    int32_t v = 0;
    std::memcpy(&v, r + at, 4);
    return v;
}
// A user card: its catalogue card id (16 bits at byte 16) and its value (32 bits at byte 12).
inline int32_t UserCardId(const CNetUserCard& c) { return c.Get(NetUserCardField::cardId); }
inline int32_t UserCardValue(const CNetUserCard& c) { return c.Record() ? ReadInt32(c.Record(), 12) : 0; }
// A ranking row: its rank (32 bits at byte 160) and the player's fame (32 bits at byte 140).
inline int32_t RankingRank(const CNetRanking& r) { return r.Record() ? ReadInt32(r.Record(), 160) : 0; }
inline int32_t RankingFame(const CNetRanking& r) { return r.Record() ? ReadInt32(r.Record(), 140) : 0; }
inline std::string_view RankingName(const CNetRanking& r) {
    const uint8_t* b = r.Record();
    if (!b) return {};
    std::size_t n = 0;
    while (n < 32 && b[n]) ++n;
    return {reinterpret_cast<const char*>(b), n};
}
// A parts record: its first 32-bit field and its name (bytes from 4, at most 36).
inline int32_t PartsValue(const CNetParts& p) { return p.Record() ? ReadInt32(p.Record(), 0) : 0; }
inline std::string_view PartsName(const CNetParts& p) {
    const uint8_t* b = p.Record();
    if (!b) return {};
    std::size_t n = 0;
    while (n < 37 && b[4 + n]) ++n;
    return {reinterpret_cast<const char*>(b + 4), n};
}
}  // namespace picturefields

// Treasures (CItem, 300 packed 76-byte records; ids 250-299 are the slots of
// user-made treasures) and the biographies of user-made treasures.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "data/DatabaseLink.h"
#include "data/Element.h"
#include "data/files/ScenarioSections.h"

namespace ItemField {
inline constexpr FieldSpec id = Bits(0, 0, 9).Max(299).Links(FieldLink::Own).Name("id");
inline constexpr TextSpec name = Text(4, 13, "name");
inline constexpr TextSpec reading = Text(17, 29, "reading");
inline constexpr FieldSpec itemKind = Bits(12, 0, 5).Signed().Max(22).None().Name("itemKind");
inline constexpr FieldSpec effectKind = Bits(12, 6, 9).Signed().Max(6).None().Name("effectKind");
inline constexpr FieldSpec effectValue = Bits(12, 10, 20).Signed().Max(1000).None().Name("effectValue");
inline constexpr FieldSpec grantedSkill = Bits(12, 21, 29).Signed().Max(19).None().Links(FieldLink::Skill).Name("grantedSkill");
inline constexpr FieldSpec value = Byte(52).Signed().Max(100).None().Name("value");
inline constexpr FieldSpec ownerForceId = Bits(13, 17, 23).Signed().Max(39).None().Links(FieldLink::Force).Name("ownerForceId");
inline constexpr FieldSpec ownerPersonId = Bits(14, 0, 11).Signed().Max(1499).None().Links(FieldLink::Officer).Name("ownerPersonId");
inline constexpr FieldSpec cityId = Bits(14, 12, 18).Signed().Max(39).None().Links(FieldLink::City).Name("cityId");
inline constexpr FieldSpec state = Bits(14, 19, 21).Signed().Max(3).Name("state");
// The unnamed bits 22-31 of word 14 (cleared when a user-made slot is emptied).
inline constexpr FieldSpec word14Tail = Bits(14, 22, 31).RawBits().Name("word14Tail");

inline constexpr const FieldSpec* kAll[] = {&id, &itemKind, &effectKind, &effectValue, &grantedSkill, &value,
                                            &ownerForceId, &ownerPersonId, &cityId, &state, &word14Tail};
inline constexpr const TextSpec* kTexts[] = {&name, &reading};
}  // namespace ItemField

inline constexpr int32_t kFirstUserItem = 250;
inline constexpr int32_t kUserItemCount = 50;
inline constexpr uint32_t kOldItemRecordBytes = 60;

// The names of treasure kinds and effects are the program's name tables
// (graphics/text/EnumNames.h: GetItemKindName, FormatItemEffect).

class CItem : public TNamedRecordObject<RecordKind::Item, 76>, public CDatabaseLink {
public:
    // Next treasure of the same owner (rebuilt by the officers' reset).
    CItem* NextOwnedItem() const { return next_; }
    void SetNextOwnedItem(CItem* item) { next_ = item; }

    int32_t GetId() const { return Get(ItemField::id); }
    // The owning officer, -1 for none.
    int32_t GetOwnerId() const { return Get(ItemField::ownerPersonId); }
    // Moves the treasure: out of the old owner's chain, to the end of the new
    // owner's chain when he exists; the id is stored clamped (-1 none).
    void SetOwner(int32_t personId);
    // Stores the owner id with the same clamp; the chains are left alone.
    void SetOwnerIdRaw(int32_t personId) { Set(ItemField::ownerPersonId, personId); }
    // The force holds it directly, or its owner serves the force.
    bool IsHeldByForce(int32_t forceId) const;

    // Editor setters: -1 stores none, other values below 1 store 0, then the maximum.
    void SetItemKind(int32_t k) { Set(ItemField::itemKind, k); }
    void SetEffectKind(int32_t k) { Set(ItemField::effectKind, k); }
    void SetEffectValue(int32_t v) { Set(ItemField::effectValue, v); }
    void SetOwnerForceId(int32_t f) { Set(ItemField::ownerForceId, f); }
    // -1 stores 127, values below 1 store 0, above 38 store 39.
    void SetCityId(int32_t city) { Set(ItemField::cityId, city); }
    // Empties a user-made treasure slot (ids 250-299 only).
    void ClearUserItem();

private:
    CItem* next_ = nullptr;
};

// Checks one treasure record taken from outside (a user-made treasure file):
// every field within its range and both texts terminated.
bool CheckItemRecord(const uint8_t* record, std::string* why);

class CItemElement : public TRecordElement<CItem, 300, Section::Item> {
public:
    static constexpr uint32_t kUserBytes = static_cast<uint32_t>(kUserItemCount) * kRecordBytes;
    static constexpr uint32_t kOldBlockBytes = kCapacity * kOldItemRecordBytes;

    const char* Name() const override { return "CItemElement"; }
    CItem* GetItem(uint32_t id) { return Get(id); }
    const CItem* GetItem(uint32_t id) const { return Get(id); }
    // Binds the wrappers and clears every chain link.
    void Reset() override;

    // The 50 user-made treasure records (ids 250-299), 76 bytes each in id order.
    void WriteUserItems(std::vector<uint8_t>& out) const;
    // Reads them from the start of bytes: each record's texts are terminated,
    // its own id stored and its fields checked before any live record changes;
    // a short buffer or a damaged record fails and changes nothing.
    bool ReadUserItems(std::span<const uint8_t> bytes, std::string* why = nullptr);
    // Treasures of the older 60-byte layout (300 records): each record is
    // cleared and rebuilt in the present layout. False (nothing changed) for a
    // buffer of another length.
    bool ConvertOldRecords(std::span<const uint8_t> old);
};

// Treasure biography texts: 50 records of 104 bytes (text at bytes 4-84);
// slot i belongs to treasure 250 + i.
namespace ItemBiographyField {
inline constexpr TextSpec text = Text(4, 81, "text");
}
class CItemBiography : public TRecordObject<RecordKind::ItemBiography, 104> {
public:
    // Zeroes the text (bytes 4-84).
    void Clear();
};

class CItemBiographyElement : public TRecordElement<CItemBiography, 50, 0> {
public:
    const char* Name() const override { return "CItemBiographyElement"; }
    CItemBiography* GetItemBiography(uint32_t id) { return Get(id); }
};

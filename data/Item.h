// Treasures (CItem, 300 packed 76-byte records) and treasure biographies.
#pragma once

#include "data/Element.h"
#include "data/ScenarioSections.h"

namespace ItemField {
inline constexpr FieldSpec id = Bits(0, 0, 9).Max(299).Name("id");
// The first byte of the name doubles as the in-use mark of the slot: IsValid tests byte 4, so
// clearing the name makes the treasure invalid.
inline constexpr TextSpec name = Text(4, 13, "name");
inline constexpr TextSpec reading = Text(17, 29, "reading");
inline constexpr FieldSpec itemKind = Bits(12, 0, 5).Signed().Max(22).None().Name("itemKind");
inline constexpr FieldSpec effectKind = Bits(12, 6, 9).Signed().Max(6).None().Name("effectKind");
inline constexpr FieldSpec effectValue = Bits(12, 10, 20).Signed().Max(1000).None().Name("effectValue");
// The range 0-19 matches the 20 records of CSkillElement. Skill 0 is a real skill, so test for
// absence with IsNone, not against zero.
inline constexpr FieldSpec grantedSkill = Bits(12, 21, 29).Signed().Max(19).None().Name("grantedSkill");
inline constexpr FieldSpec value = Byte(52).Signed().Max(100).None().Name("value");
inline constexpr FieldSpec ownerForceId = Bits(13, 17, 23).Signed().Max(39).None().Name("ownerForceId");
// Twelve signed bits reach 2047, enough for officer 1499. Writing this field changes the record
// alone; the NextOwnedItem chain keeps its old links until it is rebuilt.
inline constexpr FieldSpec ownerPersonId = Bits(14, 0, 11).Signed().Max(1499).None().Name("ownerPersonId");
inline constexpr FieldSpec cityId = Bits(14, 12, 18).Signed().Max(39).None().Name("cityId");
inline constexpr FieldSpec state = Bits(14, 19, 21).Signed().Max(3).Name("state");

inline constexpr const FieldSpec* kAll[] = {&id, &itemKind, &effectKind, &effectValue, &grantedSkill, &value,
                                            &ownerForceId, &ownerPersonId, &cityId, &state};
inline constexpr const TextSpec* kTexts[] = {&name, &reading};
}  // namespace ItemField

class CItem : public TNamedRecordObject<RecordKind::Item, 76> {
public:
    // Next treasure of the same owner (rebuilt by the officers' reset).
    CItem* NextOwnedItem() const { return next_; }
    void SetNextOwnedItem(CItem* item) { next_ = item; }

private:
    // Lives in the wrapper, outside the 76 record bytes, so replacing the record's bytes leaves it
    // unchanged. It does not own the treasure it points to; null means no further one.
    CItem* next_ = nullptr;
};

class CItemElement : public TRecordElement<CItem, 300, Section::Item> {
public:
    const char* Name() const override { return "CItemElement"; }
    CItem* GetItem(uint32_t id) { return Get(id); }
};

// Treasure biography texts: 50 records of 104 bytes (text at bytes 4-84).
namespace ItemBiographyField {
inline constexpr TextSpec text = Text(4, 81, "text");
}
// Unlike CItem, this keeps the default IsValid, which is true even when the text is empty.
class CItemBiography : public TRecordObject<RecordKind::ItemBiography, 104> {};

// There are 50 biographies against 300 treasures, so a treasure id such as 120 is no index into
// this collection.
class CItemBiographyElement : public TRecordElement<CItemBiography, 50, 0> {
public:
    const char* Name() const override { return "CItemBiographyElement"; }
    CItemBiography* GetItemBiography(uint32_t id) { return Get(id); }
};

// User-made data: name parts, user-made officer slots and user-made treasure slots.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "data/DatabaseLink.h"
#include "data/Element.h"
#include "data/files/ScenarioSections.h"

class CItem;
class CItemBiography;
class CPerson;
class CPersonBiography;

// Name parts from which new officers are named: the part as written into a
// family or given name, its reading and the flags of where it may be used.
namespace MakeNameField {
inline constexpr TextSpec namePart = Text(4, 5, "namePart");
inline constexpr TextSpec namePartReading = Text(9, 15, "namePartReading");
inline constexpr FieldSpec nameFlags = Byte(24).RawBits().Name("nameFlags");
inline constexpr const FieldSpec* kAll[] = {&nameFlags};
inline constexpr const TextSpec* kTexts[] = {&namePart, &namePartReading};
}  // namespace MakeNameField

// nameFlags bits.
inline constexpr int32_t kNamePartFamily = 1 << 0;
inline constexpr int32_t kNamePartGiven = 1 << 1;
inline constexpr int32_t kNamePartMale = 1 << 3;
inline constexpr int32_t kNamePartFemale = 1 << 4;

class CMakeName : public TRecordObject<RecordKind::MakeName, 44> {};
// Only the first record reaches a save.
class CMakeNameElement : public TRecordElement<CMakeName, 400, Section::MakeName, false, SaveKind::FirstRecord> {
public:
    const char* Name() const override { return "CMakeNameElement"; }
    CMakeName* GetMakeName(uint32_t id) { return Get(id); }
};

namespace MakeSlotField {
inline constexpr FieldSpec slotId = Bits(0, 0, 10).Name("slotId");
inline constexpr FieldSpec link = Bits(0, 11, 21).None().Max(2046).Name("link");
inline constexpr const FieldSpec* kAll[] = {&slotId, &link};
}  // namespace MakeSlotField

inline constexpr int32_t kMakePersonUsedSlots = 150;  // slots 0-149 hold the player's officers 1000-1149

// A slot table of the user-made files: slots 0 to UsedSlots-1 are the player's,
// each slot's id is its index and its link names an officer or a treasure
// (2047 = none).
template <class Object, uint32_t Capacity, uint32_t UsedSlots>
class TMakeSlotElement : public TRecordElement<Object, Capacity, 0, false, SaveKind::None> {
    using Base = TRecordElement<Object, Capacity, 0, false, SaveKind::None>;

public:
    static constexpr uint32_t kUserBlockBytes = Capacity * Base::kRecordBytes;
    // The first of the player's slots not in use, null when all are.
    Object* FindFree();
    // The player's slots in use.
    int32_t CountUsed() const;
    // The block as stored in the user-made file.
    void WriteUserBlock(std::vector<uint8_t>& out) const;
    // Every slot: slotId = its index, link = none (2047).
    void Reset() override;

protected:
    // Reads the block from the start of bytes: the player's slots are taken
    // (slot id forced, a link at or past linkLimit becomes none), the others
    // are left as they are. False (nothing changed) for a short buffer.
    bool ReadSlots(std::span<const uint8_t> bytes, int32_t linkLimit);
};

// The slot tables travel in the user-made officer and treasure files, not in saves.
// Slot i belongs to officer 1000 + i and to officer biography i.
class CMakePerson : public TRecordObject<RecordKind::MakePerson, 4>, public CDatabaseLink {
public:
    int32_t GetSlotId() const { return Get(MakeSlotField::slotId); }
    // In use while officer 1000 + slotId exists and is valid.
    bool IsValid() const override;
    CPerson* GetPerson() const;
    CPersonBiography* GetBiography() const;
    // The biography text, empty when the biography record is missing.
    std::string_view GetBiographyText() const;
    // The officer whose compatibility he shares: the link read signed, with
    // values below -1 read unsigned (2047 reads -1 = none).
    int32_t GetAffinityOfficerId() const;
    // Link none, biography text (1001 bytes) zeroed.
    void Clear();
};
class CMakePersonElement : public TMakeSlotElement<CMakePerson, 300, static_cast<uint32_t>(kMakePersonUsedSlots)> {
public:
    // kUserBlockBytes = 1200; FindFree and CountUsed look at slots 0-149.
    const char* Name() const override { return "CMakePersonElement"; }
    CMakePerson* GetMakePerson(uint32_t id) { return Get(id); }
    // Slots 0-149 are taken from the block (a link that names no officer
    // becomes none), the other 150 are dropped.
    bool ReadUserBlock(std::span<const uint8_t> bytes);
};

extern template class TMakeSlotElement<CMakePerson, 300, static_cast<uint32_t>(kMakePersonUsedSlots)>;

// Slot i belongs to treasure 250 + i and to treasure biography i.
class CMakeItem : public TRecordObject<RecordKind::MakeItem, 4>, public CDatabaseLink {
public:
    int32_t GetSlotId() const { return Get(MakeSlotField::slotId); }
    // In use while treasure 250 + slotId exists and is valid.
    bool IsValid() const override;
    CItem* GetItem() const;
    CItemBiography* GetBiography() const;
    std::string_view GetBiographyText() const;
    // Link none, biography text cleared.
    void Clear();
};
extern template class TMakeSlotElement<CMakeItem, 50, 50>;
class CMakeItemElement : public TMakeSlotElement<CMakeItem, 50, 50> {
public:
    // kUserBlockBytes = 200; every slot is the player's.
    const char* Name() const override { return "CMakeItemElement"; }
    CMakeItem* GetMakeItem(uint32_t id) { return Get(id); }
    // A link that names no treasure becomes none.
    bool ReadUserBlock(std::span<const uint8_t> bytes);
};

// The sworn brother an officer's lists name: -1 when he is in no sworn group; the
// group's head when he is not the head himself; for the head, the first valid
// user-made officer 1000-1149 other than himself in the same group, else -1.
int32_t GetSwornBrotherId(const CPerson& officer);

/*
 * Answers what a city technology requires, resolves which city and technology an entity stands
 * for, and loads the combo table from online data. An entity stores just a slot number and a
 * technology id, so its text and announce getters look the technology up on each call and fall
 * back to empty text or false when there is none.
 */
#include "data/records/CityTech.h"

#include <cstring>

#include "data/GameData.h"
#include "frame/text/Collation.h"

namespace {
// Compared within the field (it ends at its size or a zero byte), so nothing is copied: the
// validity test runs in the AI's and the lists' loops, which allocate nothing.
bool NotEmptyCollated(std::string_view text) { return CompareCollated(text, std::string_view{}) != 0; }
}  // namespace

bool CCityTech::IsValid() const {
    return record_ && NotEmptyCollated(GetName()) && NotEmptyCollated(GetReading());
}

// The first matching slot wins if a kind is listed twice. *index is reset before anything else, so
// it holds -1 after each failed call.
bool CCityTech::RequiresKind(int32_t kind, int32_t* index) const {
    if (index) *index = -1;
    if (kind < 0) return false;  // -1 marks an empty requirement, not a kind
    for (int i = 0; i < CityTechField::requiredKinds.count; ++i) {
        if (Get(CityTechField::requiredKinds, i) == kind) {
            if (index) *index = i;
            return true;
        }
    }
    return false;
}

// Kinds and levels are parallel arrays: a kind found in slot 2 takes its level from slot 2.
int32_t CCityTech::GetRequiredLevel(int32_t kind) const {
    int32_t i = -1;
    return RequiresKind(kind, &i) ? Get(CityTechField::requiredLevels, i) : -1;
}

// --- entities -------------------------------------------------------------------------

int32_t CCityTechEntity::GetCityId() const {
    // Slots run 12 to a city: 479 gives city 39, while 480 gives 40 and so -1. The field can hold
    // up to 4095, hence the check.
    const int32_t c = Get(CityTechEntityField::slotIndex) / 12;
    return c >= 0 && c < 40 ? c : -1;
}

const CCityTech* CCityTechEntity::GetCityTech() const {
    return Db().GetCityTechElement().GetCityTech(static_cast<uint32_t>(Get(CityTechEntityField::techId)));
}

std::string_view CCityTechEntity::GetTechName() const {
    const CCityTech* t = GetCityTech();
    return t ? t->GetName() : std::string_view();
}

std::string_view CCityTechEntity::GetTechReading() const {
    const CCityTech* t = GetCityTech();
    return t ? t->GetReading() : std::string_view();
}

std::string_view CCityTechEntity::GetTechDescription() const {
    const CCityTech* t = GetCityTech();
    return t ? t->GetDescription() : std::string_view();
}

bool CCityTechEntity::IsAnnounced() const {
    const CCityTech* t = GetCityTech();
    return t && t->Get(CityTechField::announce) != 0;
}

// --- combos ----------------------------------------------------------------------------

bool CComboElement::SetFromOnline(std::span<const uint8_t> entries, uint32_t count) {
    constexpr uint32_t kEntry = 14;
    // Both tests come before the first write, so a rejected call changes nothing. A count of 0
    // passes and sets the loaded count to 0.
    if (count > kCapacity || entries.size() < static_cast<std::size_t>(count) * kEntry) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = entries.data() + static_cast<std::size_t>(i) * kEntry;
        uint8_t* r = RecordBytes(i);
        WriteFieldRaw(r, ComboField::comboId, e[0]);
        // The parts arrive low byte first: 0x34, 0x12 gives 0x1234.
        WriteFieldRaw(r, ComboField::partA, static_cast<uint32_t>(e[4] | (e[5] << 8)));
        WriteFieldRaw(r, ComboField::partB, static_cast<uint32_t>(e[6] | (e[7] << 8)));
        // The field is one bit wide, so a non-zero byte such as 2 is first reduced to 1.
        WriteFieldRaw(r, ComboField::flagA, e[8] != 0 ? 1u : 0u);
        WriteFieldRaw(r, ComboField::valueA, e[9]);
        WriteFieldRaw(r, ComboField::valueB, e[10]);
        WriteFieldRaw(r, ComboField::valueC, e[11]);
        WriteFieldRaw(r, ComboField::valueD, e[12]);
        WriteFieldRaw(r, ComboField::flagB, e[13] != 0 ? 1u : 0u);
    }
    SetCount(count);
    return true;
}

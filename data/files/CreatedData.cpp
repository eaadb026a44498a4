// The bodies of the user's created-officer and created-treasure files.
#include <array>
#include <cstring>
#include <string>

#include "data/GameData.h"
#include "engine/Refusal.h"
#include "frame/text/FormatText.h"

namespace {

using zngl::Fail;

// The readers below cut the span at fixed offsets, and subspan does no bounds check of its own. An
// exact match is asked for, so a file one byte too long is refused as well as a short one.
bool CheckLength(std::span<const uint8_t> bytes, uint32_t expected, const char* what, std::string* why) {
    if (bytes.size() == expected) return true;
    return Fail(why, FormatToString("%s: %u bytes, %u expected", what, static_cast<uint32_t>(bytes.size()), expected));
}

constexpr uint32_t kFirstSpecial = kLastCreatedPerson + 1;  // 1150

}  // namespace

// Appends to whatever out already holds. The order of records, user block and biographies is the
// one ReadCreatedOfficers cuts apart again, so both have to change together.
void CGameData::WriteCreatedOfficers(std::vector<uint8_t>& out) {
    out.reserve(out.size() + kCreatedOfficerBytes);
    persons_.WriteCreatedRecords(out);
    makePersons_.WriteUserBlock(out);
    const auto bios = personBiographies_.Block();
    out.insert(out.end(), bios.begin(), bios.end());
}

bool CGameData::ReadCreatedOfficers(std::span<const uint8_t> bytes, bool protectUpper, std::string* why) {
    if (!CheckLength(bytes, kCreatedOfficerBytes, "created officers", why)) return false;
    // The keep marks of the officers 1150-1299 as they were before the read.
    std::array<bool, kLastFilePerson - kFirstSpecial + 1> kept{};
    // Officer 1150 goes to kept[0] and 1299 to kept[149]. This has to run ahead of
    // ReadCreatedRecords, which may replace the flags.
    for (uint32_t id = kFirstSpecial; id <= static_cast<uint32_t>(kLastFilePerson); ++id)
        kept[id - kFirstSpecial] = persons_.GetPerson(id)->Get(PersonField::savedFlag) != 0;
    // The records are checked as a whole before any is taken; the rest cannot fail.
    if (!persons_.ReadCreatedRecords(bytes, protectUpper, why)) return false;
    const auto rest = bytes.subspan(CPersonElement::kCreatedBytes);
    makePersons_.ReadUserBlock(rest);
    personBiographies_.ReadFromFile(rest.subspan(CMakePersonElement::kUserBlockBytes));
    // An upper officer without the mark before the read ends up dead, with location and district
    // -1, whatever the file said of him. Marked ones stay as the read left them.
    for (uint32_t id = kFirstSpecial; id <= static_cast<uint32_t>(kLastFilePerson); ++id) {
        if (kept[id - kFirstSpecial]) continue;
        CPerson& p = *persons_.GetPerson(id);
        p.Set(PersonField::status, static_cast<int32_t>(PersonStatus::Dead));
        p.Set(PersonField::location, -1);
        p.Set(PersonField::district, -1);
    }
    return true;
}

// The records here are kBaseEditionPersonBytes long, so the user block starts at another offset
// than in ReadCreatedOfficers. The upper officers get no second pass.
bool CGameData::ReadOldCreatedOfficers(std::span<const uint8_t> bytes, std::string* why) {
    if (!CheckLength(bytes, kOldCreatedOfficerBytes, "older created officers", why)) return false;
    if (!persons_.ReadOldCreatedRecords(bytes, why)) return false;
    const auto rest = bytes.subspan(static_cast<std::size_t>(CPersonElement::kCreatedCount) * kBaseEditionPersonBytes);
    makePersons_.ReadUserBlock(rest);
    personBiographies_.ReadFromFile(rest.subspan(CMakePersonElement::kUserBlockBytes));
    return true;
}

void CGameData::WriteCreatedItems(std::vector<uint8_t>& out) {
    out.reserve(out.size() + kCreatedItemBytes);
    items_.WriteUserItems(out);
    makeItems_.WriteUserBlock(out);
    const auto bios = itemBiographies_.Block();
    out.insert(out.end(), bios.begin(), bios.end());
}

bool CGameData::ReadCreatedItems(std::span<const uint8_t> bytes, std::string* why) {
    if (!CheckLength(bytes, kCreatedItemBytes, "created treasures", why)) return false;
    if (!items_.ReadUserItems(bytes, why)) return false;
    const auto rest = bytes.subspan(CItemElement::kUserBytes);
    makeItems_.ReadUserBlock(rest);
    const auto bios = rest.subspan(CMakeItemElement::kUserBlockBytes, CItemBiographyElement::kBlockBytes);
    // Taken over as raw bytes, so the text fields are ended in the loop below, record by record.
    std::memcpy(itemBiographies_.Block().data(), bios.data(), bios.size());
    const TextSpec& t = ItemBiographyField::text;
    for (uint32_t i = 0; i < CItemBiographyElement::kCapacity; ++i) {
        TerminateTextField(itemBiographies_.RecordBytes(i) + t.offset, t.length);
    }
    return true;
}

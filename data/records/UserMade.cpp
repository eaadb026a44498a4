#include "data/records/UserMade.h"

#include <cstring>

#include "data/GameData.h"
#include "data/records/Item.h"
#include "data/records/Person.h"

namespace {

// Bytes of a created officer's biography text that the slot tables clear and copy.
constexpr std::size_t kPersonBiographyTextBytes = 1001;

}  // namespace

// --- user-made officer slots ---------------------------------------------------------

CPerson* CMakePerson::GetPerson() const {
    if (!record_) return nullptr;
    return Db().GetPersonElement().GetPerson(static_cast<uint32_t>(kFirstCreatedPerson + GetSlotId()));
}

bool CMakePerson::IsValid() const {
    const CPerson* p = GetPerson();
    return p && p->IsValid();
}

CPersonBiography* CMakePerson::GetBiography() const {
    if (!record_) return nullptr;
    return Db().GetPersonBiographyElement().GetPersonBiography(static_cast<uint32_t>(GetSlotId()));
}

std::string_view CMakePerson::GetBiographyText() const {
    const CPersonBiography* b = GetBiography();
    return b ? b->GetBiography() : std::string_view();
}

int32_t CMakePerson::GetAffinityOfficerId() const {
    if (!record_ || IsNone(MakeSlotField::link)) return -1;
    return Get(MakeSlotField::link);
}

void CMakePerson::Clear() {
    if (!record_) return;
    SetRaw(MakeSlotField::link, 2047);
    if (CPersonBiography* b = GetBiography())
        std::memset(b->Record() + PersonBiographyField::text.offset, 0, kPersonBiographyTextBytes);
}

CMakePerson* CMakePersonElement::FindFree() {
    for (int32_t i = 0; i < kMakePersonUsedSlots; ++i)
        if (!objects_[static_cast<std::size_t>(i)].IsValid()) return &objects_[static_cast<std::size_t>(i)];
    return nullptr;
}

int32_t CMakePersonElement::CountUsed() const {
    int32_t n = 0;
    for (int32_t i = 0; i < kMakePersonUsedSlots; ++i)
        if (objects_[static_cast<std::size_t>(i)].IsValid()) ++n;
    return n;
}

void CMakePersonElement::WriteUserBlock(std::vector<uint8_t>& out) const {
    out.insert(out.end(), records_.begin(), records_.end());
}

bool CMakePersonElement::ReadUserBlock(std::span<const uint8_t> bytes) {
    if (bytes.size() < kUserBlockBytes) return false;
    for (uint32_t i = 0; i < static_cast<uint32_t>(kMakePersonUsedSlots); ++i) {
        uint8_t* w = records_.data() + static_cast<std::size_t>(i) * kRecordBytes;
        std::memcpy(w, bytes.data() + static_cast<std::size_t>(i) * kRecordBytes, kRecordBytes);
        WriteFieldRaw(w, MakeSlotField::slotId, i);
        const int32_t link = ReadField(w, MakeSlotField::link);
        if (!IsFieldNone(MakeSlotField::link, link) && link >= kPersonCount) WriteFieldRaw(w, MakeSlotField::link, 2047);
    }
    return true;
}

// --- user-made treasure slots --------------------------------------------------------

CItem* CMakeItem::GetItem() const {
    if (!record_) return nullptr;
    return Db().GetItemElement().GetItem(static_cast<uint32_t>(kFirstUserItem + GetSlotId()));
}

bool CMakeItem::IsValid() const {
    const CItem* t = GetItem();
    return t && t->IsValid();
}

CItemBiography* CMakeItem::GetBiography() const {
    if (!record_) return nullptr;
    return Db().GetItemBiographyElement().GetItemBiography(static_cast<uint32_t>(GetSlotId()));
}

std::string_view CMakeItem::GetBiographyText() const {
    const CItemBiography* b = GetBiography();
    return b ? b->GetText(ItemBiographyField::text) : std::string_view();
}

void CMakeItem::Clear() {
    if (!record_) return;
    SetRaw(MakeSlotField::link, 2047);
    if (CItemBiography* b = GetBiography()) b->Clear();
}

CMakeItem* CMakeItemElement::FindFree() {
    for (auto& slot : objects_)
        if (!slot.IsValid()) return &slot;
    return nullptr;
}

int32_t CMakeItemElement::CountUsed() const {
    int32_t n = 0;
    for (const auto& slot : objects_)
        if (slot.IsValid()) ++n;
    return n;
}

void CMakeItemElement::WriteUserBlock(std::vector<uint8_t>& out) const {
    out.insert(out.end(), records_.begin(), records_.end());
}

bool CMakeItemElement::ReadUserBlock(std::span<const uint8_t> bytes) {
    if (bytes.size() < kUserBlockBytes) return false;
    std::memcpy(records_.data(), bytes.data(), kUserBlockBytes);
    for (uint32_t i = 0; i < kCapacity; ++i) {
        uint8_t* w = records_.data() + static_cast<std::size_t>(i) * kRecordBytes;
        WriteFieldRaw(w, MakeSlotField::slotId, i);
        const int32_t link = ReadField(w, MakeSlotField::link);
        if (!IsFieldNone(MakeSlotField::link, link) && link >= static_cast<int32_t>(CItemElement::kCapacity))
            WriteFieldRaw(w, MakeSlotField::link, 2047);
    }
    return true;
}

/*
 * Ties the player's own officers and treasures to their game records through small slot tables. A
 * slot holds only its id and a link; whether it is in use is asked of the officer or treasure at a
 * fixed offset from that id. Reset and ReadSlots therefore force each id they write to the slot's
 * index, and the record and biography lookups rest on it. The last function works without the
 * slots and finds a sworn brother from the officers' group fields.
 */
#include "data/records/UserMade.h"

#include <cstring>

#include "data/GameData.h"
#include "data/records/Item.h"
#include "data/records/Person.h"

namespace {

// Bytes of a created officer's biography text that the slot tables clear and copy.
constexpr std::size_t kPersonBiographyTextBytes = 1001;

}  // namespace

// --- the slot tables ------------------------------------------------------------------

template <class Object, uint32_t Capacity, uint32_t UsedSlots>
Object* TMakeSlotElement<Object, Capacity, UsedSlots>::FindFree() {
    // A slot stays free until its officer or treasure becomes valid, so two calls with nothing
    // created in between give the same slot.
    for (uint32_t i = 0; i < UsedSlots; ++i)
        if (!this->objects_[i].IsValid()) return &this->objects_[i];
    return nullptr;
}

template <class Object, uint32_t Capacity, uint32_t UsedSlots>
int32_t TMakeSlotElement<Object, Capacity, UsedSlots>::CountUsed() const {
    int32_t n = 0;
    for (uint32_t i = 0; i < UsedSlots; ++i)
        if (this->objects_[i].IsValid()) ++n;
    return n;
}

template <class Object, uint32_t Capacity, uint32_t UsedSlots>
void TMakeSlotElement<Object, Capacity, UsedSlots>::WriteUserBlock(std::vector<uint8_t>& out) const {
    out.insert(out.end(), this->records_.begin(), this->records_.end());
}

template <class Object, uint32_t Capacity, uint32_t UsedSlots>
void TMakeSlotElement<Object, Capacity, UsedSlots>::Reset() {
    Base::Reset();
    for (uint32_t i = 0; i < Capacity; ++i) {
        this->objects_[i].SetRaw(MakeSlotField::slotId, i);
        this->objects_[i].SetRaw(MakeSlotField::link, 2047);
    }
}

template <class Object, uint32_t Capacity, uint32_t UsedSlots>
bool TMakeSlotElement<Object, Capacity, UsedSlots>::ReadSlots(std::span<const uint8_t> bytes, int32_t linkLimit) {
    // The whole block must be present, 1200 bytes for officers, although only the first 600 are
    // copied. Testing before the loop keeps a short buffer from leaving the table half replaced.
    if (bytes.size() < kUserBlockBytes) return false;
    constexpr std::size_t kBytes = Base::kRecordBytes;
    for (uint32_t i = 0; i < UsedSlots; ++i) {
        uint8_t* w = this->records_.data() + static_cast<std::size_t>(i) * kBytes;
        std::memcpy(w, bytes.data() + static_cast<std::size_t>(i) * kBytes, kBytes);
        // The stored id is replaced because GetPerson, GetItem and the biography lookups go by it,
        // not by the slot's place in the table.
        WriteFieldRaw(w, MakeSlotField::slotId, i);
        const int32_t link = ReadField(w, MakeSlotField::link);
        if (!IsFieldNone(MakeSlotField::link, link) && link >= linkLimit) WriteFieldRaw(w, MakeSlotField::link, 2047);
    }
    return true;
}

// The template bodies live here and the header declares these two instances extern, so a table
// with other arguments needs its own line.
template class TMakeSlotElement<CMakePerson, 300, static_cast<uint32_t>(kMakePersonUsedSlots)>;
template class TMakeSlotElement<CMakeItem, 50, 50>;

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

// This does not free the slot: that hangs on the officer's validity, which is untouched. The slot
// id stays as well, so the slot still finds its biography.
void CMakePerson::Clear() {
    if (!record_) return;
    SetRaw(MakeSlotField::link, 2047);
    if (CPersonBiography* b = GetBiography())
        std::memset(b->Record() + PersonBiographyField::text.offset, 0, kPersonBiographyTextBytes);
}

bool CMakePersonElement::ReadUserBlock(std::span<const uint8_t> bytes) { return ReadSlots(bytes, kPersonCount); }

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

bool CMakeItemElement::ReadUserBlock(std::span<const uint8_t> bytes) {
    return ReadSlots(bytes, static_cast<int32_t>(CItemElement::kCapacity));
}

int32_t GetSwornBrotherId(const CPerson& officer) {
    if (officer.IsNone(PersonField::swornGroup)) return -1;
    const int32_t group = officer.Get(PersonField::swornGroup);
    if (group >= kPersonCount) return -1;  // a damaged field names no officer
    // The group field holds the head's officer id, so for another member it is already the answer:
    // officer 1005 with group 1003 gets 1003.
    if (group != officer.GetId()) return group;
    CPersonElement& people = officer.Db().GetPersonElement();
    for (int32_t id = kFirstCreatedPerson; id <= kLastCreatedPerson; ++id) {
        // A head's field holds his own id, so without this skip a created head would be returned
        // as his own brother.
        if (id == officer.GetId()) continue;
        const CPerson* p = people.GetPerson(static_cast<uint32_t>(id));
        if (p && p->IsValid() && p->Get(PersonField::swornGroup) == group) return id;
    }
    return -1;
}

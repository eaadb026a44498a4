/*
 * Keeps treasure records and their owners consistent, and moves them in and out of byte blocks.
 * Ownership exists twice, as a person id in the record and as a list of items linked through the
 * owner, and SetOwner updates both. The user-made treasures are one contiguous run of records that
 * is written, checked and replaced as a block. Older, shorter records are converted field by field
 * into the present layout.
 */
#include "data/records/Item.h"

#include <cstring>

#include "data/GameData.h"
#include "engine/Refusal.h"
#include "frame/text/FormatText.h"
#include "frame/text/SjisTexts.h"

namespace {

using zngl::Fail;

// Copies a text of at most n bytes, stopping at its first zero; a shorter
// text is followed by a zero (a text of n bytes fills its field).
void CopyTextField(uint8_t* to, const uint8_t* from, std::size_t n) {
    // Bytes behind the ending zero are not written, so the target should be cleared first, as
    // ConvertOldRecords does.
    std::size_t i = 0;
    for (; i < n && from[i] != 0; ++i) to[i] = from[i];
    if (i < n) to[i] = 0;
}

}  // namespace

// --- treasures ------------------------------------------------------------------------

void CItem::SetOwner(int32_t personId) {
    CPersonElement& persons = Db().GetPersonElement();
    const int32_t old = GetOwnerId();
    if (old != -1) {
        // The item leaves the old list before next_ is cleared and the new list takes it; a
        // leftover next_ would still point among the old owner's treasures. Passing the present
        // owner removes the item and appends it again.
        if (CPerson* p = persons.GetPerson(static_cast<uint32_t>(old))) p->RemoveItem(this);
        next_ = nullptr;
    }
    if (personId != -1)
        if (CPerson* p = personId >= 0 ? persons.GetPerson(static_cast<uint32_t>(personId)) : nullptr)
            p->AppendItem(this);
    Set(ItemField::ownerPersonId, personId);
}

// A treasure counts for a force either directly or through the person who owns it, so both routes
// are tried.
bool CItem::IsHeldByForce(int32_t forceId) const {
    if (Get(ItemField::ownerForceId) == forceId) return true;
    const int32_t owner = GetOwnerId();
    if (owner == -1) return false;
    const CPerson* p = Db().GetPersonElement().GetPerson(static_cast<uint32_t>(owner));
    return p && p->GetForceId() == forceId;
}

void CItem::ClearUserItem() {
    const int32_t id = GetId();
    // Ids outside the user range are ignored silently, which protects the other treasures.
    if (id < kFirstUserItem || id >= kFirstUserItem + kUserItemCount) return;
    for (const TextSpec* t : ItemField::kTexts) std::memset(record_ + t->offset, 0, t->length);
    SetOwnerIdRaw(-1);
    Set(ItemField::grantedSkill, -1);
    Set(ItemField::itemKind, 0);
    Set(ItemField::effectKind, 4);
    Set(ItemField::effectValue, 500);
    Set(ItemField::value, 50);
    Set(ItemField::ownerForceId, -1);
    Set(ItemField::cityId, -1);
    Set(ItemField::state, 0);
    SetRaw(ItemField::word14Tail, 0);
}

// Accepts a record if each text has a zero inside its field and each clamped field is in range.
// The first failure is reported through why.
bool CheckItemRecord(const uint8_t* record, std::string* why) {
    if (!record) return Fail(why, "no record");
    for (const TextSpec* t : ItemField::kTexts)
        if (!std::memchr(record + t->offset, 0, t->length)) return Fail(why, FormatToString("text %s unterminated", t->name));
    for (const FieldSpec* f : ItemField::kAll) {
        if (f->mode != FieldMode::Clamp) continue;
        const int32_t v = ReadField(record, *f);
        // Tested before the range, since a none value may lie outside it.
        if (f->hasNone && v == FieldNoneValue(*f)) continue;
        if (v < f->minValue || v > f->maxValue) return Fail(why, FormatToString("field %s holds %d", f->name, v));
    }
    return true;
}

// --- the collection -----------------------------------------------------------------------

void CItemElement::Reset() {
    TRecordElement::Reset();
    // The links are held by the item objects, so they are cleared here along with the records.
    for (auto& item : objects_) item.SetNextOwnedItem(nullptr);
}

void CItemElement::WriteUserItems(std::vector<uint8_t>& out) const {
    const uint8_t* first = records_.data() + static_cast<std::size_t>(kFirstUserItem) * kRecordBytes;
    out.insert(out.end(), first, first + kUserBytes);
}

// All or nothing: the block is prepared and checked in a copy, and one bad record leaves the
// collection unchanged. Surplus bytes are ignored.
bool CItemElement::ReadUserItems(std::span<const uint8_t> bytes, std::string* why) {
    if (bytes.size() < kUserBytes)
        return Fail(why, FormatToString("user treasures: %u bytes, %u needed", static_cast<uint32_t>(bytes.size()),
                                        kUserBytes));
    std::vector<uint8_t> staged(bytes.begin(), bytes.begin() + kUserBytes);
    for (int32_t k = 0; k < kUserItemCount; ++k) {
        uint8_t* rec = staged.data() + static_cast<std::size_t>(k) * kRecordBytes;
        // Texts are terminated and the id is set from the position before the check, so neither
        // depends on the input; the record at k = 2 always gets kFirstUserItem + 2.
        TerminateTexts(rec, ItemField::kTexts);
        WriteFieldRaw(rec, ItemField::id, static_cast<uint32_t>(kFirstUserItem + k));
        std::string reason;
        if (!CheckItemRecord(rec, &reason))
            return Fail(why, FormatToString("user treasure %d: %s", kFirstUserItem + k, reason.c_str()));
    }
    std::memcpy(records_.data() + static_cast<std::size_t>(kFirstUserItem) * kRecordBytes, staged.data(), kUserBytes);
    return true;
}

bool CItemElement::ConvertOldRecords(std::span<const uint8_t> old) {
    // The exact size is demanded because the loop reads a full old record for each item without
    // further tests.
    if (old.size() != kOldBlockBytes) return false;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        const uint8_t* from = old.data() + static_cast<std::size_t>(i) * kOldItemRecordBytes;
        uint8_t* to = records_.data() + static_cast<std::size_t>(i) * kRecordBytes;
        // Nothing of the record as it was before the load survives.
        std::memset(to, 0, kRecordBytes);
        WriteFieldRaw(to, ItemField::id, LoadWordLE(from) & 0x3FFu);
        CopyTextField(to + ItemField::name.offset, from + 4, ItemField::name.length);
        CopyTextField(to + ItemField::reading.offset, from + 17, 15);
        // At most 15 bytes of the reading are copied, which leaves this one for the ending zero.
        to[ItemField::reading.offset + 15] = 0;
        StoreWordLE(to + 48, LoadWordLE(from + 32) & 0x3FFFFFFFu);  // word 12 bits 0-29
        StoreWordLE(to + 52, LoadWordLE(from + 36) & 0x00FFFFFFu);  // word 13 bits 0-23
        StoreWordLE(to + 56, LoadWordLE(from + 40));                // word 14
    }
    return true;
}

void CItemBiography::Clear() { std::memset(record_ + ItemBiographyField::text.offset, 0, ItemBiographyField::text.length); }

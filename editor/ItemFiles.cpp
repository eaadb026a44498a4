/*
 * Handles created items in three settings: the exchange pool with its one-item files, the single
 * file holding the whole set of created items, and the start of a new game. A pool slot is one
 * continuous block of record, word and biography in file order, so it can be read and written
 * whole once it has passed the checks in a staging buffer. Loading the new-item file replaces the
 * items and drops owners who may not be used. A new game goes further and rebuilds the officers'
 * item lists from the loaded owner ids.
 */
#include "editor/ItemFiles.h"

#include <array>
#include <cstring>
#include <new>

#include "data/GameData.h"
#include "editor/ExchangeFiles.h"
#include "editor/ScanFolder.h"
#include "engine/Refusal.h"
#include "frame/text/FormatText.h"
#include "frame/Game.h"
#include "frame/system/Paths.h"

namespace IF = ItemField;

namespace {

// The same number as kExchangeScanLimit, so a scan that reaches its limit just fills the pool.
constexpr int32_t kPoolSlots = 5000;

using zngl::Fail;

bool ItemSlotOk(int32_t slot) { return slot >= 0 && slot < kPoolSlots; }

// The picture id of an item record (word 14 bits 22-31).
int32_t Picture(const uint8_t* record) { return ReadField(record, IF::word14Tail); }

// Works on a staging buffer as well as on a pool slot. The biography word has only nine bits for
// the number, so slot 4999 is stored there as 391.
void ForceSlotIds(uint8_t* record, uint8_t* word, uint8_t* bio, uint32_t i) {
    WriteFieldRaw(record, IF::id, i);
    WriteFieldRaw(word, MakeSlotField::slotId, i);
    StoreWordLE(bio, (LoadWordLE(bio) & ~0x1FFu) | (i & 0x1FFu));
}

}  // namespace

// --- the pool -------------------------------------------------------------------------

bool CExchangeItemElement::Build() {
    Release();
    std::vector<uint8_t> slots;
    try {
        slots.assign(static_cast<std::size_t>(kPoolSlots) * kItemSlotBytes, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Moved in only after the allocation has succeeded, so a failed Build leaves the pool unbuilt.
    // Zeroed slots have empty names and thus count as free; only the ids remain to be set.
    slots_ = std::move(slots);
    for (int32_t i = 0; i < kPoolSlots; ++i) RestoreIds(i);
    return true;
}

void CExchangeItemElement::Release() { slots_ = {}; }

// The word and biography accessors add their offsets to this pointer, so the range check here
// serves them too.
uint8_t* CExchangeItemElement::GetRecord(int32_t slot) {
    return IsBuilt() && ItemSlotOk(slot) ? slots_.data() + static_cast<std::size_t>(slot) * kItemSlotBytes : nullptr;
}
uint8_t* CExchangeItemElement::GetWord(int32_t slot) {
    uint8_t* r = GetRecord(slot);
    return r ? r + kItemRecordBytes : nullptr;
}
uint8_t* CExchangeItemElement::GetBiography(int32_t slot) {
    uint8_t* r = GetRecord(slot);
    return r ? r + kItemRecordBytes + 4 : nullptr;
}

bool CExchangeItemElement::IsUsed(int32_t slot) const {
    return IsBuilt() && ItemSlotOk(slot) && slots_[static_cast<std::size_t>(slot) * kItemSlotBytes + IF::name.offset] != 0;
}

void CExchangeItemElement::RestoreIds(int32_t slot) {
    ForceSlotIds(GetRecord(slot), GetWord(slot), GetBiography(slot), static_cast<uint32_t>(slot));
}

// Emptying the names is enough to free the slots. The remaining bytes stay until ReadSlot, which
// replaces a whole slot, writes over them.
void CExchangeItemElement::ClearNames() {
    for (int32_t i = 0; IsBuilt() && i < kPoolSlots; ++i) std::memset(GetRecord(i) + IF::name.offset, 0, IF::name.length);
}

int32_t CExchangeItemElement::FindFreeSlot() const {
    for (int32_t i = 0; IsBuilt() && i < kPoolSlots; ++i)
        if (!IsUsed(i)) return i;
    return -1;
}

// Direction 1 copies the created item into the slot; other values copy the slot over the created
// item, which keeps its own item id and slot number. A bad slot, an unbuilt pool or a created slot
// without an item leaves both sides unchanged.
void CExchangeItemElement::CopySlot(CGameData& db, int32_t slot, int32_t direction, int32_t createdSlot) {
    uint8_t* rec = GetRecord(slot);
    CMakeItem* mi = db.GetMakeItemElement().GetMakeItem(static_cast<uint32_t>(createdSlot));
    CItem* item = mi ? mi->GetItem() : nullptr;
    if (!rec || !item) return;
    CItemBiography* bio = mi->GetBiography();
    if (direction == 1) {
        std::memcpy(rec, item->Record(), kItemRecordBytes);
        std::memcpy(GetWord(slot), mi->Record(), 4);
        uint8_t* text = GetBiography(slot) + 4;
        std::memset(text, 0, kItemDescriptionBytes);
        // For a created item that is not valid the description stays blank, whatever its biography
        // block still holds.
        if (bio && mi->IsValid()) std::memcpy(text, bio->Record() + 4, kItemDescriptionBytes);
        RestoreIds(slot);
    } else {
        // Both numbers are read before the copies below overwrite the record and the word that
        // store them.
        const uint32_t itemId = static_cast<uint32_t>(item->GetId());
        const uint32_t ownSlot = static_cast<uint32_t>(mi->GetSlotId());
        std::memcpy(item->Record(), rec, kItemRecordBytes);
        item->SetRaw(IF::id, itemId);
        std::memcpy(mi->Record(), GetWord(slot), 4);
        mi->SetRaw(MakeSlotField::slotId, ownSlot);
        // Skips the first word of the block, so the created item's biography keeps its own slot
        // number.
        if (bio) std::memcpy(bio->Record() + 4, GetBiography(slot) + 4, kItemDescriptionBytes);
    }
}

bool CExchangeItemElement::WriteSlot(int32_t slot, std::vector<uint8_t>& out) const {
    if (!IsBuilt() || !ItemSlotOk(slot)) return false;
    const uint8_t* r = slots_.data() + static_cast<std::size_t>(slot) * kItemSlotBytes;
    // One insert covers all three parts because they lie in the slot in the file's order.
    out.insert(out.end(), r, r + kItemSlotBytes);
    return true;
}

bool CExchangeItemElement::ReadSlot(int32_t slot, std::span<const uint8_t> body, std::string* why) {
    if (!IsBuilt() || !ItemSlotOk(slot)) return Fail(why, "no such slot");
    if (body.size() != kItemSlotBytes)
        return Fail(why, FormatToString("%u bytes, %u expected", static_cast<uint32_t>(body.size()), kItemSlotBytes));
    // Repairs and checks run on this copy; a refused body leaves the slot as it was.
    std::array<uint8_t, kItemSlotBytes> s{};
    std::memcpy(s.data(), body.data(), kItemSlotBytes);
    uint8_t* rec = s.data();
    uint8_t* word = rec + kItemRecordBytes;
    uint8_t* bio = word + 4;
    // A text or description without a zero inside its field gives up its last byte for one.
    for (const TextSpec* t : IF::kTexts)
        if (!std::memchr(rec + t->offset, 0, t->length)) rec[t->offset + t->length - 1u] = 0;
    if (!std::memchr(bio + 4, 0, kItemDescriptionBytes)) bio[4 + kItemDescriptionBytes - 1] = 0;
    // The link of an item's word is measured against the item table, where the officer pool uses
    // the officer count. A number beyond the table becomes none and does not cause a refusal.
    const int32_t link = ReadField(word, MakeSlotField::link);
    if (!IsFieldNone(MakeSlotField::link, link) && link >= static_cast<int32_t>(CItemElement::kCapacity))
        WriteFieldRaw(word, MakeSlotField::link, 2047);
    // Checked as the created item it may become; the slot's own id goes in afterwards.
    WriteFieldRaw(rec, IF::id, static_cast<uint32_t>(kFirstUserItem));
    std::string reason;
    if (!CheckItemRecord(rec, &reason)) return Fail(why, "item record: " + reason);
    // Done in the buffer, so that the one copy below puts in a slot already carrying its own
    // number.
    ForceSlotIds(rec, word, bio, static_cast<uint32_t>(slot));
    std::memcpy(GetRecord(slot), s.data(), kItemSlotBytes);
    return true;
}

// --- owners ---------------------------------------------------------------------------

int IsUsableOfficer(const CPerson& officer) {
    if (!officer.IsValid()) return 0;
    const int32_t id = officer.GetId();
    // Officers 1150 to 1297 count only once unlocked. Ids 1298 and 1299 do not take this test and
    // are usable when valid.
    if (id >= 1150 && id <= 1297) return IsSpecialPersonUnlocked(id);
    return 1;
}

int IsItemOwnerCandidate(const CPerson* officer, const CItem* item) {
    if (!officer || !item) return 0;
    const int32_t id = officer->GetId();
    // Shuts out ids 900 to 999 and those from 1300 up: 950 is refused, 1005 goes on to the
    // usability test.
    if (!(id <= 899 || (id >= 1000 && id <= 1299))) return 0;
    return IsUsableOfficer(*officer);
}

// --- the new-item file ----------------------------------------------------------------

bool ApplyMakeItemDataImage(CGameData& db, std::span<const uint8_t> file, std::string* why) {
    if (file.size() != kMakeItemDataFileBytes)
        return Fail(why, FormatToString("%u bytes, %u expected", static_cast<uint32_t>(file.size()),
                                        kMakeItemDataFileBytes));
    if (!MatchEditFileMagic(file, EditFileMagic::kMakeItem))
        return Fail(why, std::string("not a file of kind ") + EditFileMagic::kMakeItem);
    // Length and magic are checked first, so a file of another kind is turned away before the
    // items are touched.
    if (!db.ReadCreatedItems(file.subspan(kEditFileHeaderBytes), why)) return false;
    for (int32_t id = kFirstUserItem; id < kFirstUserItem + kUserItemCount; ++id) {
        CItem& item = *db.GetItemElement().GetItem(static_cast<uint32_t>(id));
        const int32_t owner = item.GetOwnerId();
        // An item without an owner has nothing to check, and its none value must not be used to
        // look up an officer.
        if (item.IsNone(IF::ownerPersonId)) continue;
        const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(owner));
        // Takes the item from an officer who is not valid or still locked in this game. An id that
        // names no officer stays as it is here; PrepareCreatedItemsForNewGame clears it for valid
        // items.
        if (p && !IsUsableOfficer(*p)) item.SetOwnerIdRaw(-1);
    }
    return true;
}

int WriteMakeItemData(CGameData& db) {
    std::vector<uint8_t> body;
    db.WriteCreatedItems(body);
    return WriteEditFile(kMakeItemDataFileName, kPathEdit, EditFileMagic::kMakeItem, {body}) ? 1 : 0;
}

EditFileRead ReadMakeItemDataFile(CGameData& db) {
    std::vector<uint8_t> bytes;
    const EditFileRead r =
        ReadEditFile(kMakeItemDataFileName, kPathEdit, EditFileMagic::kMakeItem, kMakeItemDataFileBytes, bytes);
    // Results other than Ok go back unchanged, so the caller can tell them from the Refused
    // returned below for contents that fail their checks.
    if (r != EditFileRead::Ok) return r;
    std::string why;
    if (!ApplyMakeItemDataImage(db, bytes, &why)) {
        LogEditFileRefusal(MakePath(kPathEdit, kMakeItemDataFileName), why);
        return EditFileRead::Refused;
    }
    return EditFileRead::Ok;
}

// Folds the different failures into 0 for callers that only need success or not.
int ReadMakeItemData(CGameData& db) { return ReadMakeItemDataFile(db) == EditFileRead::Ok; }

// --- item exchange files --------------------------------------------------------------

int32_t ScanItemExchangeFolder(CExchangeItemElement& pool, bool countOnly) {
    // Without this, slots beyond the new count would still show items from an earlier scan.
    if (!countOnly) pool.ClearNames();
    return ScanExchangeFilesInto(pool, kPathExchangeItem, EditFileMagic::kExchangeItem, kItemExchangeFileBytes,
                                 kExchangeScanLimit, countOnly);
}

namespace {

std::string ItemBaseName(const CItem& item) { return MakeExportBaseName(std::string(item.GetText(IF::name))); }

}  // namespace

int WriteExchangeItemFile(CGameData& db, int32_t slot, std::string* fileName) {
    CMakeItem* mi = db.GetMakeItemElement().GetMakeItem(static_cast<uint32_t>(slot));
    CItem* item = mi ? mi->GetItem() : nullptr;
    CItemBiography* bio = mi ? mi->GetBiography() : nullptr;
    // The biography is required here, though CopySlot can do without one, because the file has a
    // fixed length that includes it.
    if (!item || !bio) return 0;
    const std::string name = ChooseExportFileName(kPathExchangeItem, ItemBaseName(*item));
    // The name is chosen and handed back before the write, so it is set even when the result is 0
    // because of a failed write.
    if (fileName) *fileName = name;
    const bool ok = WriteEditFile(name.c_str(), kPathExchangeItem, EditFileMagic::kExchangeItem,
                                  {std::span<const uint8_t>(item->Record(), kItemRecordBytes),
                                   std::span<const uint8_t>(mi->Record(), 4),
                                   std::span<const uint8_t>(bio->Record(), kItemBiographyBytes)});
    return ok ? 1 : 0;
}

// Looks for the file under the item's present name; one exported under an earlier name is not
// found.
int ExchangeItemFileExists(CGameData& db, int32_t number, int32_t createdSlot) {
    CMakeItem* mi = db.GetMakeItemElement().GetMakeItem(static_cast<uint32_t>(createdSlot));
    CItem* item = mi ? mi->GetItem() : nullptr;
    if (!item) return 0;
    return ExportFileExists(kPathExchangeItem, MakeExportFileName(ItemBaseName(*item), number)) ? 1 : 0;
}

int ImportExchangeItem(CGameData& db, CExchangeItemElement& pool, int32_t poolSlot) {
    if (!pool.GetRecord(poolSlot)) return 0;
    CMakeItem* mi = db.GetMakeItemElement().FindFree();
    CItem* item = mi ? mi->GetItem() : nullptr;
    if (!item) return 0;
    // Overwrites the whole record, so owner, city and picture can only be corrected after it.
    pool.CopySlot(db, poolSlot, 0, mi->GetSlotId());
    item->SetOwnerIdRaw(-1);
    item->SetCityId(-1);
    // A picture number above kLastItemPicture falls back to 0, while kLastItemPicture itself is
    // kept.
    if (Picture(item->Record()) > kLastItemPicture) item->SetRaw(IF::word14Tail, 0);
    return 1;
}

// --- new game -------------------------------------------------------------------------

int PrepareCreatedItemsForNewGame(CGameData& db) {
    // Noted before the file is read, because reading replaces the owner ids, and the old ones are
    // needed to find the officers whose lists still hold these items.
    std::array<int32_t, kUserItemCount> oldOwners{};
    CItemElement& items = db.GetItemElement();
    for (int32_t k = 0; k < kUserItemCount; ++k) oldOwners[static_cast<std::size_t>(k)] = items.GetItem(static_cast<uint32_t>(kFirstUserItem + k))->GetOwnerId();
    // When the read fails the function stops here, before an item is taken from an officer's list.
    if (!ReadMakeItemData(db)) return 0;
    // The first pass takes the created items out of their old lists, and only then does the second
    // pass append. Lists are thus rebuilt from officers who no longer hold a created item under
    // its old owner.
    for (int32_t k = 0; k < kUserItemCount; ++k) {
        CItem& item = *items.GetItem(static_cast<uint32_t>(kFirstUserItem + k));
        const int32_t old = oldOwners[static_cast<std::size_t>(k)];
        if (!IsFieldNone(IF::ownerPersonId, old))
            if (CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(old))) p->RemoveItem(&item);
        // Cut only after the item has left its old list, and also for items that had no owner.
        item.SetNextOwnedItem(nullptr);
    }
    for (int32_t k = 0; k < kUserItemCount; ++k) {
        CItem& item = *items.GetItem(static_cast<uint32_t>(kFirstUserItem + k));
        // An empty created slot joins no list, and its state is not set.
        if (!item.IsValid()) continue;
        CPerson* owner = item.IsNone(IF::ownerPersonId)
                             ? nullptr
                             : db.GetPersonElement().GetPerson(static_cast<uint32_t>(item.GetOwnerId()));
        if (owner && IsUsableOfficer(*owner)) {
            // An owner who is dead or has not yet appeared still gets the item in his list, but
            // with state 0; a present owner gives state 1.
            const bool absent = owner->IsDead() || owner->IsNotYetAppeared();
            item.Set(IF::state, absent ? 0 : 1);
            owner->AppendItem(&item);
        } else {
            // State 2 goes with having no owner. It also covers an owner id that names no officer
            // or one who may not be used, so the id is cleared to match.
            item.Set(IF::state, 2);
            item.SetOwnerIdRaw(-1);
        }
    }
    return 1;
}

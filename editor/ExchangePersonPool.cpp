/*
 * Keeps exchanged officers in three parallel byte arrays (records, words, biographies) that share
 * the slot number as index. The readers assemble a slot in a staging buffer, converting older
 * formats on the way, and pass it to CommitChecked, which repairs and checks it before anything
 * reaches the arrays. Until Build succeeds the accessors return null and the other calls do
 * nothing or report failure. Officers coming in carry ids from elsewhere, so these are overwritten
 * with the slot number.
 */
#include "editor/ExchangePersonPool.h"

#include <array>
#include <cstring>
#include <new>

#include "data/GameData.h"
#include "editor/PreviousTitleOfficer.h"
#include "engine/Refusal.h"
#include "frame/text/FormatText.h"

namespace PF = PersonField;

namespace {

using zngl::Fail;

bool SlotOk(int32_t slot) { return slot >= 0 && slot < kExchangeSlotCount; }

// A text with no zero inside its field loses its last byte to one; otherwise a reader would run on
// into the next field. Shorter texts are left alone.
void TerminateRecordTexts(uint8_t* record) {
    for (const TextSpec* t : PF::kTexts)
        if (!std::memchr(record + t->offset, 0, t->length)) record[t->offset + t->length - 1u] = 0;
}

// The text starts after the block's first word, so it covers bytes 4 to 1004 and a forced end
// lands on byte 1004.
void TerminateBiography(uint8_t* block) {
    if (!std::memchr(block + 4, 0, kPersonBiographyTextBytes)) block[4 + kPersonBiographyTextBytes - 1] = 0;
}

// A link that names no officer record becomes none.
void CheckWordLink(uint8_t* word) {
    const int32_t link = ReadField(word, MakeSlotField::link);
    if (!IsFieldNone(MakeSlotField::link, link) && link >= kPersonCount) WriteFieldRaw(word, MakeSlotField::link, 2047);
}

}  // namespace

// Writes only the fields named here and leaves the rest as they were. For a wholly defined record
// the caller must start from zeroed bytes, as Build does.
void WriteBlankOfficer(uint8_t* r) {
    // Clearing the names is what frees the slot, because IsUsed looks at nothing else.
    std::memset(r + 4, 0, 53);  // the five texts, bytes 4-56
    WriteField(r, PF::face, 1200);
    WriteField(r, PF::sex, 0);
    WriteField(r, PF::voice, 0);
    WriteField(r, PF::bravery, 3);
    WriteField(r, PF::honour, 4);
    for (const FieldSpec* f : {&PF::leadership, &PF::war, &PF::intelligence, &PF::politics}) WriteField(r, *f, 70);
    for (int i = 0; i < PF::skills.count; ++i) WriteField(r, PF::skills, 0, i);
    WriteField(r, PF::troopType, 0);
    WriteField(r, PF::tactic, 0);
    WriteField(r, PF::birthYear, 170);
    WriteField(r, PF::appearanceYear, 184);
    WriteField(r, PF::deathYear, 268);
    for (const FieldSpec* f : {&PF::courtRank, &PF::father, &PF::mother, &PF::swornGroup, &PF::district,
                               &PF::location, &PF::house})
        WriteField(r, *f, -1);
    for (const FieldSpec* f : {&PF::spouses, &PF::liked, &PF::disliked})
        for (int i = 0; i < f->count; ++i) WriteField(r, *f, -1, i);
    WriteField(r, PF::compatibility, 0);
    WriteField(r, PF::status, 5);
}

bool CExchangePersonElement::Build() {
    Release();
    // Allocated in locals and moved in only when all three exist. IsBuilt looks at records_ alone,
    // so a failure halfway must not leave that array filled without the other two.
    std::vector<uint8_t> records, words, bios;
    try {
        // The three arrays take 1,460,000, 20,000 and 5,120,000 bytes, about 6.6 million together.
        records.assign(static_cast<std::size_t>(kExchangeSlotCount) * kExchangeRecordBytes, 0);
        words.assign(static_cast<std::size_t>(kExchangeSlotCount) * 4, 0);
        bios.assign(static_cast<std::size_t>(kExchangeSlotCount) * kExchangeBiographyBytes, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    records_ = std::move(records);
    words_ = std::move(words);
    biographies_ = std::move(bios);
    // Every slot starts as the same blank officer: made once, copied, then given its ids.
    std::array<uint8_t, kExchangeRecordBytes> blank{};
    WriteBlankOfficer(blank.data());
    for (int32_t i = 0; i < kExchangeSlotCount; ++i) {
        std::memcpy(GetRecord(i), blank.data(), kExchangeRecordBytes);
        RestoreIds(i);
    }
    return true;
}

void CExchangePersonElement::Release() {
    records_ = {};
    words_ = {};
    biographies_ = {};
}

// Slot 3 begins at byte 876 of the records, 12 of the words and 3072 of the biographies. These
// pointers go stale with the next Build or Release.
uint8_t* CExchangePersonElement::GetRecord(int32_t slot) {
    return IsBuilt() && SlotOk(slot) ? records_.data() + static_cast<std::size_t>(slot) * kExchangeRecordBytes : nullptr;
}
uint8_t* CExchangePersonElement::GetWord(int32_t slot) {
    return IsBuilt() && SlotOk(slot) ? words_.data() + static_cast<std::size_t>(slot) * 4 : nullptr;
}
uint8_t* CExchangePersonElement::GetBiography(int32_t slot) {
    return IsBuilt() && SlotOk(slot) ? biographies_.data() + static_cast<std::size_t>(slot) * kExchangeBiographyBytes
                                     : nullptr;
}

// Only the first byte of each name decides; a slot with just one of the two names is in use.
bool CExchangePersonElement::IsUsed(int32_t slot) const {
    if (!IsBuilt() || !SlotOk(slot)) return false;
    const uint8_t* r = records_.data() + static_cast<std::size_t>(slot) * kExchangeRecordBytes;
    return r[PF::familyName.offset] != 0 || r[PF::givenName.offset] != 0;
}

// Makes no check of its own: the pool must be built and the slot in range, or the accessors hand
// back null.
void CExchangePersonElement::RestoreIds(int32_t slot) {
    const uint32_t i = static_cast<uint32_t>(slot);
    WriteFieldRaw(GetRecord(slot), PF::id, i);
    WriteFieldRaw(GetWord(slot), MakeSlotField::slotId, i);
    uint8_t* b = GetBiography(slot);
    // The slot number sits in the low nine bits of the biography's first word, and the other bits
    // are kept. Nine bits hold 0 to 511, so slot 600 is stored as 88.
    StoreWordLE(b, (LoadWordLE(b) & ~0x1FFu) | (i & 0x1FFu));
}

// Only the record is blanked. Word and biography keep their old contents until a copy or a read
// replaces them.
void CExchangePersonElement::ResetSlot(int32_t slot) {
    if (uint8_t* r = GetRecord(slot)) WriteBlankOfficer(r);
}

void CExchangePersonElement::ResetAll() {
    for (int32_t i = 0; IsBuilt() && i < kExchangeSlotCount; ++i) ResetSlot(i);
}

int32_t CExchangePersonElement::FindFreeSlot() const {
    for (int32_t i = 0; IsBuilt() && i < kExchangeSlotCount; ++i)
        if (!IsUsed(i)) return i;
    return -1;
}

void CExchangePersonElement::CopySlot(CGameData& db, int32_t slot, int32_t officerId, int32_t direction) {
    uint8_t* rec = GetRecord(slot);
    const int32_t k = officerId - kFirstCreatedPerson;
    CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(officerId));
    CMakePerson* mp = db.GetMakePersonElement().GetMakePerson(static_cast<uint32_t>(k));
    // Stands before the first write, so a refused call changes neither side. An officer id below
    // the first created one makes k negative, which the unsigned lookup cannot show; hence the
    // separate test.
    if (!rec || !p || !mp || k < 0) return;
    CPersonBiography* bio = db.GetPersonBiographyElement().GetPersonBiography(static_cast<uint32_t>(k));
    uint8_t* text = bio ? bio->Record() + 4 : nullptr;
    if (direction == 1) {
        std::memcpy(rec, p->Record(), kExchangeRecordBytes);
        std::memcpy(GetWord(slot), mp->Record(), 4);
        uint8_t* to = GetBiography(slot) + 4;
        // Without a biography entry the copy below is skipped, and the slot would keep the text of
        // the officer it held before.
        std::memset(to, 0, kPersonBiographyTextBytes);
        if (text) std::memcpy(to, text, kPersonBiographyTextBytes);
        // The copied record and word still carry the officer's own id and slot number.
        RestoreIds(slot);
    } else {
        // Must be read before the word is overwritten below, since it is stored in that same word.
        const int32_t ownSlot = mp->GetSlotId();
        std::memcpy(p->Record(), rec, kExchangeRecordBytes);
        p->SetRaw(PF::id, static_cast<uint32_t>(officerId));
        std::memcpy(mp->Record(), GetWord(slot), 4);
        mp->SetRaw(MakeSlotField::slotId, static_cast<uint32_t>(ownSlot));
        // Only the text moves; the first word of the officer's biography block stays his own.
        if (text) std::memcpy(text, GetBiography(slot) + 4, kPersonBiographyTextBytes);
    }
}

// Appends to out without clearing it, in the order ReadSlot expects back.
bool CExchangePersonElement::WriteSlot(int32_t slot, std::vector<uint8_t>& out) const {
    if (!IsBuilt() || !SlotOk(slot)) return false;
    const auto i = static_cast<std::size_t>(slot);
    const uint8_t* r = records_.data() + i * kExchangeRecordBytes;
    out.insert(out.end(), r, r + kExchangeRecordBytes);
    out.insert(out.end(), words_.data() + i * 4, words_.data() + i * 4 + 4);
    const uint8_t* b = biographies_.data() + i * kExchangeBiographyBytes;
    out.insert(out.end(), b, b + kExchangeBiographyBytes);
    return true;
}

// s must hold a full 1320-byte slot: the record at 0, the word at 292, the biography at 296. The
// ids are forced and the texts ended in this buffer before the record check, so a foreign id or an
// unended text is no ground for refusal.
bool CExchangePersonElement::CommitChecked(int32_t slot, std::vector<uint8_t>& s, std::string* why) {
    const uint32_t i = static_cast<uint32_t>(slot);
    uint8_t* rec = s.data();
    uint8_t* word = rec + kExchangeRecordBytes;
    uint8_t* bio = word + 4;
    WriteFieldRaw(rec, PF::id, i);
    WriteFieldRaw(word, MakeSlotField::slotId, i);
    StoreWordLE(bio, (LoadWordLE(bio) & ~0x1FFu) | (i & 0x1FFu));
    TerminateRecordTexts(rec);
    TerminateBiography(bio);
    CheckWordLink(word);
    std::string reason;
    if (!CheckPersonRecord(rec, &reason)) return Fail(why, "officer record: " + reason);
    // Nothing can be refused from here on, so the slot is either wholly old or wholly new.
    std::memcpy(GetRecord(slot), rec, kExchangeRecordBytes);
    std::memcpy(GetWord(slot), word, 4);
    std::memcpy(GetBiography(slot), bio, kExchangeBiographyBytes);
    return true;
}

bool CExchangePersonElement::ReadSlot(int32_t slot, std::span<const uint8_t> body, std::string* why) {
    if (!IsBuilt() || !SlotOk(slot)) return Fail(why, "no such slot");
    if (body.size() != kExchangeSlotBytes)
        return Fail(why, FormatToString("%u bytes, %u expected", static_cast<uint32_t>(body.size()), kExchangeSlotBytes));
    // A copy is needed because CommitChecked writes its repairs into the buffer, while body is
    // read-only.
    std::vector<uint8_t> staged(body.begin(), body.end());
    return CommitChecked(slot, staged, why);
}

bool CExchangePersonElement::ReadBaseEditionSlot(int32_t slot, std::span<const uint8_t> body, std::string* why) {
    if (!IsBuilt() || !SlotOk(slot)) return Fail(why, "no such slot");
    if (body.size() != kBaseExchangeSlotBytes)
        return Fail(why,
                    FormatToString("%u bytes, %u expected", static_cast<uint32_t>(body.size()), kBaseExchangeSlotBytes));
    std::vector<uint8_t> staged(kExchangeSlotBytes);
    // Seeds the buffer with the slot's present record, which supplies whatever the conversion
    // leaves unwritten.
    std::memcpy(staged.data(), GetRecord(slot), kExchangeRecordBytes);
    ConvertBaseEditionOfficer(staged.data(), body.data());
    // Word and biography have the same size in both editions, so their 1028 bytes move in one
    // piece from offset 264 to offset 292.
    std::memcpy(staged.data() + kExchangeRecordBytes, body.data() + kBaseEditionPersonBytes, 4 + kExchangeBiographyBytes);
    return CommitChecked(slot, staged, why);
}

bool CExchangePersonElement::ReadPreviousTitleSlot(CGameData& db, int32_t slot, std::span<const uint8_t> record,
                                                   std::string* why) {
    if (!IsBuilt() || !SlotOk(slot)) return Fail(why, "no such slot");
    if (record.size() != kPreviousTitlePersonBytes)
        return Fail(why, FormatToString("%u bytes, %u expected", static_cast<uint32_t>(record.size()),
                                        kPreviousTitlePersonBytes));
    std::vector<uint8_t> staged(kExchangeSlotBytes);
    // All three parts start from the slot's present contents, because the converter is given
    // record, word and biography to fill from the single 860-byte source.
    std::memcpy(staged.data(), GetRecord(slot), kExchangeRecordBytes);
    std::memcpy(staged.data() + kExchangeRecordBytes, GetWord(slot), 4);
    std::memcpy(staged.data() + kExchangeRecordBytes + 4, GetBiography(slot), kExchangeBiographyBytes);
    ConvertPreviousTitleOfficer(db, staged.data() + kExchangeRecordBytes + 4, staged.data(),
                                staged.data() + kExchangeRecordBytes, record.data());
    return CommitChecked(slot, staged, why);
}

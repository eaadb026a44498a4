/*
 * Builds byte images of user files in memory, each function returning one whole file as a vector.
 * PrepareUserRanges belongs first, because the functions that take a CGameData draw on the slots
 * it lays out. Some of them call the table's own writer, others lay the raw records end to end by
 * hand, and WithHeader then puts the file header in front. BaseEditDataImage and
 * PreviousTitleImage need no database, and the latter returns its bytes without that header.
 */
#include "tools/fuzz/UserFileImages.h"

#include <cstring>

#include "data/GameData.h"
#include "editor/EditFile.h"
#include "editor/EditPersonData.h"
#include "editor/ExchangePersonPool.h"
#include "editor/TacticsEdit.h"

namespace userfiles {

namespace {

// The header is built from magic alone, so it does not depend on the length or content of the
// body. An empty body gives just the header bytes.
Bytes WithHeader(const char* magic, const Bytes& body) {
    Bytes out(kEditFileHeaderBytes);
    BuildEditFileHeader(magic, out.data());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The older officer record: the present layout up to byte 247, word 18 repacked.
void PutOlderRecord(uint8_t* to, const uint8_t* record) {
    std::memcpy(to, record, 248);
    // 248 copied bytes and 16 zero bytes make the 264-byte record; whatever the 292-byte record
    // holds from byte 248 on is not carried over.
    std::memset(to + 248, 0, 16);
    const uint32_t troop = static_cast<uint32_t>(ReadField(record, PersonField::troopType)) & 0x1Fu;
    const uint32_t tactic = static_cast<uint32_t>(ReadField(record, PersonField::tactic)) & 0x1FFu;
    // Replaces the copied word at byte 72 (18 * 4): troop type in bits 0-4, tactic in bits 5-13.
    // Troop 3 with tactic 10 gives 3 | 320 = 323. The masks keep an oversized tactic or troop from
    // spilling into neighbouring bits.
    StoreWordLE(to + 72, troop | (tactic << 5));
}

}  // namespace

void PrepareUserRanges(CGameData& db) {
    for (uint32_t id = 1000; id < 1300; ++id) {
        uint8_t* r = db.GetPersonElement().GetPerson(id)->Record();
        std::memset(r, 0, 292);
        WriteFieldRaw(r, PersonField::id, id);
        WriteBlankOfficer(r);
        // Each slot is its own bloodline; written after WriteBlankOfficer so that this value is
        // the one that stays.
        WriteField(r, PersonField::bloodline, static_cast<int32_t>(id));
        InitPersonExtension(r);
    }
    // One officer and one item get names, so the images hold a filled slot among the empty ones.
    db.GetPersonElement().GetPerson(1003)->SetText(PersonField::familyName, "Fz");
    db.GetPersonElement().GetPerson(1003)->SetText(PersonField::givenName, "Ab");
    for (uint32_t id = 250; id < 300; ++id) {
        CItem& t = *db.GetItemElement().GetItem(id);
        std::memset(t.Record(), 0, 76);
        t.SetRaw(ItemField::id, id);
        t.ClearUserItem();
    }
    db.GetItemElement().GetItem(252)->SetText(ItemField::name, "Orb");
    db.GetMakePersonElement().Reset();
    db.GetMakeItemElement().Reset();
    for (uint32_t id = 0; id < 255; ++id) db.GetTacticsElement().Slot(id)->SetRaw(TacticsField::id, id);
}

Bytes MakeDataImage(CGameData& db) {
    Bytes body;
    db.WriteCreatedOfficers(body);
    return WithHeader(EditFileMagic::kMake, body);
}

Bytes BaseMakeDataImage(CGameData& db) {
    Bytes body(300 * 264);
    // 300 records of 264 bytes fill the first 79200 bytes; the user block and then the biographies
    // follow in that order.
    for (uint32_t k = 0; k < 300; ++k) PutOlderRecord(body.data() + k * 264, db.GetPersonElement().GetPerson(1000 + k)->Record());
    db.GetMakePersonElement().WriteUserBlock(body);
    const auto bios = db.GetPersonBiographyElement().Block();
    body.insert(body.end(), bios.begin(), bios.end());
    return WithHeader(EditFileMagic::kMake, body);
}

Bytes EditDataImage(CGameData& db) {
    CEditPersonElement table;
    table.Build(db);
    CEditPerson& e = *table.GetEditPerson(3);
    e.CopyRecord(table.GetDefaultRecord(3));
    // Set after the copy, so the flag ends as 1 whatever the default record carries.
    e.SetRaw(EditPersonField::edited, 1);
    Bytes body;
    table.Save(body);
    return WithHeader(EditFileMagic::kEdit, body);
}

Bytes BaseEditDataImage() {
    Bytes body(kBaseEditListBytes, 0);
    // Entry 3 starts at byte 12, one word per entry. 1999 fits in 11 bits and so takes bits 11-21,
    // clear of the flag at bit 23; the other entries stay zero.
    StoreWordLE(body.data() + 4 * 3, (1999u << 11) | (1u << 23));
    return WithHeader(EditFileMagic::kEdit, body);
}

Bytes MakeItemDataImage(CGameData& db) {
    Bytes body;
    db.WriteCreatedItems(body);
    return WithHeader(EditFileMagic::kMakeItem, body);
}

Bytes EditTacticsImage(CGameData& db) {
    CTacticsEditManager m;
    m.Create(db);
    WriteFieldRaw(m.GetEditTactics(2), TacticsField::commandCost, 250);
    Bytes body;
    m.Save(body);
    return WithHeader(EditFileMagic::kEditTactics, body);
}

// Body layout: 292-byte record, 4-byte user word, 1024-byte biography, 1320 bytes in all.
// officerId must lie in 1000-1299, since the user tables count from 0: officer 1003 uses index 3.
Bytes ExchangeImage(CGameData& db, int32_t officerId) {
    const uint32_t k = static_cast<uint32_t>(officerId - 1000);
    Bytes body(db.GetPersonElement().GetPerson(static_cast<uint32_t>(officerId))->Record(),
               db.GetPersonElement().GetPerson(static_cast<uint32_t>(officerId))->Record() + 292);
    const uint8_t* w = db.GetMakePersonElement().GetMakePerson(k)->Record();
    body.insert(body.end(), w, w + 4);
    const uint8_t* b = db.GetPersonBiographyElement().RecordBytes(k);
    body.insert(body.end(), b, b + 1024);
    return WithHeader(EditFileMagic::kExchange, body);
}

// Same order as ExchangeImage but with the 264-byte record in front, so the body is 1292 bytes.
Bytes BaseExchangeImage(CGameData& db, int32_t officerId) {
    const uint32_t k = static_cast<uint32_t>(officerId - 1000);
    Bytes body(264);
    PutOlderRecord(body.data(), db.GetPersonElement().GetPerson(static_cast<uint32_t>(officerId))->Record());
    const uint8_t* w = db.GetMakePersonElement().GetMakePerson(k)->Record();
    body.insert(body.end(), w, w + 4);
    const uint8_t* b = db.GetPersonBiographyElement().RecordBytes(k);
    body.insert(body.end(), b, b + 1024);
    return WithHeader(EditFileMagic::kExchange, body);
}

// itemId must lie in 250-299; item 252 uses index 2. The body is 76 + 4 + 104 = 184 bytes.
Bytes ItemExchangeImage(CGameData& db, int32_t itemId) {
    const uint32_t k = static_cast<uint32_t>(itemId - 250);
    const uint8_t* r = db.GetItemElement().GetItem(static_cast<uint32_t>(itemId))->Record();
    Bytes body(r, r + 76);
    const uint8_t* w = db.GetMakeItemElement().GetMakeItem(k)->Record();
    body.insert(body.end(), w, w + 4);
    const uint8_t* b = db.GetItemBiographyElement().RecordBytes(k);
    body.insert(body.end(), b, b + 104);
    return WithHeader(EditFileMagic::kExchangeItem, body);
}

Bytes PreviousTitleImage() {
    Bytes f(864, 0);
    StoreWordLE(f.data(), 1);
    // The record follows the leading word, so an offset n from r is file byte n + 4. The texts are
    // copied without a terminator and rely on the zero fill to end them.
    uint8_t* r = f.data() + 4;
    std::memcpy(r, "Sun", 3);
    std::memcpy(r + 5, "Ce", 2);
    std::memcpy(r + 15, "\x83\x4b\x83\x8b", 4);
    for (int i = 0; i < 4; ++i) r[192 + i] = static_cast<uint8_t>(60 + 10 * i);
    StoreWordLE(r + 76, 175);
    StoreWordLE(r + 80, 200);
    StoreWordLE(r + 220, 7);
    StoreWordLE(r + 252, 5);
    std::memcpy(r + 268, "line one\r\nline two", 18);
    return f;
}

}  // namespace userfiles

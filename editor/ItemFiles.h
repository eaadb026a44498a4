// The player's created items (ids 250-299): the new-item file
// "MakeItemData.vxr", the item exchange files and their pool, and the way the
// created items enter a new game.
//
//   MakeItemData.vxr  9220 bytes: header "VEXORMAKEITEM", the records of items
//                     250-299, the 50 created-item words, the 50 item biographies
//   item exchange file ("EXCHANGEQZ\ITEM\*.vxrqz")  204 bytes: header
//                     "VEXOREXITEM", the 76-byte record, the word, the 104-byte biography
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "editor/EditFile.h"

class CGameData;
class CItem;
class CPerson;

inline constexpr const char* kMakeItemDataFileName = "MakeItemData.vxr";
inline constexpr uint32_t kMakeItemDataFileBytes = 9220;
inline constexpr uint32_t kItemExchangeFileBytes = 204;
inline constexpr uint32_t kItemRecordBytes = 76;
inline constexpr uint32_t kItemBiographyBytes = 104;
inline constexpr uint32_t kItemSlotBytes = kItemRecordBytes + 4 + kItemBiographyBytes;  // 184
inline constexpr uint32_t kItemDescriptionBytes = 81;
// Item pictures 0-219 exist; an imported item with another picture shows picture 0.
inline constexpr int32_t kLastItemPicture = 219;

// The item exchange pool: 5000 slots of record, word and biography.
class CExchangeItemElement {
public:
    bool Build();
    void Release();
    bool IsBuilt() const { return !slots_.empty(); }
    uint8_t* GetRecord(int32_t slot);
    uint8_t* GetWord(int32_t slot);
    uint8_t* GetBiography(int32_t slot);
    // In use: the item's name is not empty.
    bool IsUsed(int32_t slot) const;
    // Frees every slot (the names are cleared).
    void ClearNames();
    int32_t FindFreeSlot() const;
    // direction 1: created item 250 + k into the slot; 0: the slot into it (the
    // item keeps its id, the word its slot number).
    void CopySlot(CGameData& db, int32_t slot, int32_t direction, int32_t createdSlot);
    bool WriteSlot(int32_t slot, std::vector<uint8_t>& out) const;
    // A body of 184 bytes, checked (CheckItemRecord) before the slot changes.
    bool ReadSlot(int32_t slot, std::span<const uint8_t> body, std::string* why = nullptr);

private:
    void RestoreIds(int32_t slot);
    std::vector<uint8_t> slots_;  // 5000 x (record, word, biography)
};

// 0 when both name fields of the officer are empty; the unlock bit for the
// special officers 1150-1297; 1 otherwise.
int IsUsableOfficer(const CPerson& officer);
// The officer may own a created item: id 899 or below or 1000-1299, and usable.
int IsItemOwnerCandidate(const CPerson* officer, const CItem* item);

// A whole-file image into the tables (checked first); owners that are not
// usable are dropped afterwards.
bool ApplyMakeItemDataImage(CGameData& db, std::span<const uint8_t> file, std::string* why);
int WriteMakeItemData(CGameData& db);
EditFileRead ReadMakeItemDataFile(CGameData& db);
int ReadMakeItemData(CGameData& db);

int32_t ScanItemExchangeFolder(CExchangeItemElement& pool, bool countOnly);
// Exports created item 250 + slot straight from the live tables.
int WriteExchangeItemFile(CGameData& db, int32_t slot, std::string* fileName);
int ExchangeItemFileExists(CGameData& db, int32_t number, int32_t createdSlot);
// Into the first free created-item slot: no owner, no city, a picture above
// 219 becomes 0. 0 when all 50 are in use.
int ImportExchangeItem(CGameData& db, CExchangeItemElement& pool, int32_t poolSlot);

// Brings the new-item file into a new game: the file is read and checked; only
// then the scenario's items 250-299 leave their owners' chains, the file's
// items replace them, and each item in use goes to its owner (state 0 when he
// is dead or has not appeared, else 1) or, without a usable owner, is left
// unowned (state 2). A missing or refused file changes nothing.
int PrepareCreatedItemsForNewGame(CGameData& db);

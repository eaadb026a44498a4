// The exchanged officer pool: 5000 slots, each a complete officer as the
// new-officer tables hold him (292-byte record, created-officer word,
// 1024-byte biography block), filled from exchange files or from a new
// officer, and copied into a new-officer slot on import. A slot whose two
// name fields are empty is free.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CGameData;
class CPerson;

inline constexpr int32_t kExchangeSlotCount = 5000;
inline constexpr uint32_t kExchangeRecordBytes = 292;
inline constexpr uint32_t kExchangeBiographyBytes = 1024;
// One slot as an exchange file's body stores it: record, word, biography.
inline constexpr uint32_t kExchangeSlotBytes = kExchangeRecordBytes + 4 + kExchangeBiographyBytes;  // 1320
// The base edition's body: a 264-byte record, the word, the biography.
inline constexpr uint32_t kBaseExchangeSlotBytes = 264 + 4 + kExchangeBiographyBytes;  // 1292
// Biography text bytes a copy moves.
inline constexpr uint32_t kPersonBiographyTextBytes = 1001;

// The state of a free slot's officer record (names empty, the new-officer
// values, no kin, no rank, dead, nowhere); the id and other fields stay.
void WriteBlankOfficer(uint8_t* record);

class CExchangePersonElement {
public:
    // Allocates and blanks every slot. False (the pool left empty) when memory
    // runs out; a second Build rebuilds.
    bool Build();
    void Release();
    bool IsBuilt() const { return !records_.empty(); }

    uint8_t* GetRecord(int32_t slot);
    uint8_t* GetWord(int32_t slot);
    uint8_t* GetBiography(int32_t slot);
    // In use: either name field of the slot's record is not empty.
    bool IsUsed(int32_t slot) const;

    void ResetSlot(int32_t slot);
    void ResetAll();
    // The first free slot, -1 when every slot is in use or the pool is not built.
    int32_t FindFreeSlot() const;
    // direction 1: new officer (record, word, biography text) into the slot;
    // direction 0: the slot into the new officer, who keeps his own id and slot
    // number. Nothing for a slot outside 0-4999 or an unbuilt pool.
    void CopySlot(CGameData& db, int32_t slot, int32_t officerId, int32_t direction);
    // The slot as stored in an exchange file (1320 bytes).
    bool WriteSlot(int32_t slot, std::vector<uint8_t>& out) const;
    // Reads a body of this edition (1320 bytes). The record is checked with
    // its id forced, the word gets its slot and a link that names no officer
    // becomes none, the biography text is terminated inside the block. False
    // (the slot unchanged) for another length or a damaged record.
    bool ReadSlot(int32_t slot, std::span<const uint8_t> body, std::string* why = nullptr);
    // The base edition's body (1292 bytes): the record converted and clamped.
    bool ReadBaseEditionSlot(int32_t slot, std::span<const uint8_t> body, std::string* why = nullptr);
    // A previous-title record (860 bytes), converted into record, word and biography.
    bool ReadPreviousTitleSlot(CGameData& db, int32_t slot, std::span<const uint8_t> record,
                               std::string* why = nullptr);

private:
    void RestoreIds(int32_t slot);
    bool CommitChecked(int32_t slot, std::vector<uint8_t>& staged, std::string* why);

    std::vector<uint8_t> records_;
    std::vector<uint8_t> words_;
    std::vector<uint8_t> biographies_;
};

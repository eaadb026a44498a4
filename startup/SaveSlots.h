// The save slots: 30 files "SaveDat_%02u.VXR" in the save folder, the cached
// table of their headers, and the headless cores of saving into a slot and
// loading from a save file. The save and load screens are built over these.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/files/SaveDataFile.h"

inline constexpr int kSaveSlotCount = 30;

// The bare file name of a slot ("SaveDat_07.VXR"); empty for a slot outside 0..29.
std::string SaveSlotFileName(int slot);
// The slot a file name stands for: "SaveDat_" then exactly two decimal digits
// forming 0..29, then ".vxr" in any letter case; -1 for any other name.
int SaveSlotFromFileName(const char* name);

struct SaveSlotEntry {
    bool occupied = false;
    std::string fileName;      // as found in the folder
    int64_t writeTime = 0;     // last write, seconds since 1970
    SaveHeader header{};
};

struct SaveSlotTable {
    int count = 0;    // valid slots found by the last scan
    int newest = -1;  // occupied slot with the latest write time (ties: lower slot), -1 none
    std::array<SaveSlotEntry, kSaveSlotCount> slots{};
};
SaveSlotTable& GetSaveSlotTable();

// Rescans the save folder into the table; returns the number of valid slots.
// When the save folder cannot be named the old count is returned unchanged.
int ListSaveSlots();
// Number of files in the save folder matching "SaveDat_??.vxr" (no header read).
int CountSaveFiles();
// The slot's file exists with the magic and version 10.
bool IsSaveSlotValid(int slot);

// Copies the comment (at most 81 bytes) into the progress record, where the
// save header takes it from.
void SetSaveComment(const char* text);
// Fills the summary fields of a save header from the running game.
void FillSaveHeader(CSaveDataFile& file);
// Restarts the play-time count (after a load or a new game).
void ResetPlayTimeStamp();

enum class SaveSlotResult : int {
    Ok = 0,
    BadSlot,     // slot outside 0..29
    OpenFailed,  // the file could not be created
    WriteFailed, // a block or the header could not be written; the old slot is intact
};
// Writes the running game into a slot. The old file of the slot stays whole
// until the new one is complete. On success the system data are saved too and
// the slot table is brought up to date; on failure sound 21 plays.
SaveSlotResult SaveGameToSlot(int slot);
// The file layer's error code of the last SaveGameToSlot that failed to create, write or
// complete its file (0 after a success and for a bad slot).
int GetLastSaveErrorCode();

enum class LoadSaveResult : int {
    Ok = 0,
    OpenFailed,        // missing file, wrong magic or version, length differs
    Damaged,           // the body does not match the header's byte count and sum, or its records
                       // do not hold together (ids, links, ranges: see the log)
    ScenarioFailed,    // the save's scenario could not be loaded
    Refused,           // the database refused the body (see the log)
};
// The load half of LoadSavedGame: opens the save (a bare file name in the save
// folder) and checks the whole body against its header; reads the body into
// the running database when it holds the save's scenario, or else loads the
// save's scenario and the body into a second database and takes that over;
// then resets the game data. Every refusal leaves the running game and the
// game object's scenario number as they were. On success *header (when given)
// receives the save's header (its flags say how play goes on).
LoadSaveResult LoadGameFromSaveFile(const char* name, SaveHeader* header = nullptr);

// The event tables built from the event files at every reset of the game data:
// the sources found, which source owns each event index, the ten trigger lists
// and the tables sized by the files (event index flags, flag table, chapter
// states, save numbers, mission data). Nothing here is saved: what a saved game
// keeps of the events is the event save-data record of the database.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "events/files/EventFile.h"

// One trigger kind's events: records one after another, and per event the id
// of the file it came from.
struct EventTriggerList {
    uint32_t capacity = 0;            // summed event count of the files
    std::vector<uint8_t> records;     // the EventRecords
    std::vector<uint32_t> fileIds;    // one per event appended
    uint32_t Count() const { return static_cast<uint32_t>(fileIds.size()); }
};

struct EventMissionData {
    uint32_t number = 0xFFFF;
    char text1[13]{};
    char text2[13]{};
    char text3[25]{};
    uint16_t number2 = 0xFFFF;
    uint16_t number3 = 0;
};

struct IncludeEventInfo {
    uint32_t fileId = 0xFFFFFFFFu;
    std::vector<uint32_t> properIndices;
};

class CEventDataManager {
public:
    // Rebuilds every table from the event files found in both folders. The
    // selector picks the "P" sources; the scenario number decides which
    // sources may claim event indices. Always succeeds; damaged files are left out.
    void LoadEventData(int32_t selector, int32_t scenario);
    // The same over files already read (in the order given, highest id first).
    void BuildEventTables(std::vector<EventFileContents> files, int32_t scenario);
    void ClearEventTables();

    const std::vector<uint32_t>& ReadInfo() const { return readInfo_; }
    const std::vector<int32_t>& ProperFileTable() const { return properFile_; }
    const EventTriggerList& TriggerList(int kind) const { return lists_[static_cast<std::size_t>(kind)]; }
    const std::vector<IncludeEventInfo>& Includes() const { return includes_; }
    uint32_t ChapterCount() const { return chapterCount_; }
    // The 2-bit state of chapter c (16 to a word); 0 for chapters beyond the table.
    int ChapterState(uint32_t c) const;
    void SetChapterState(uint32_t c, int state);
    uint32_t EventIndexFlagBits() const { return indexFlagBits_; }
    uint32_t EventFlagBits() const { return flagBits_; }
    const std::vector<int32_t>& SaveNumbers() const { return saveNumbers_; }
    const EventMissionData& Mission() const { return mission_; }

private:
    std::vector<uint32_t> readInfo_;
    std::vector<int32_t> properFile_;
    int32_t properExtra_ = -1;
    std::vector<uint32_t> indexFlags_, flags_, chapterStates_;
    uint32_t indexFlagBits_ = 0, flagBits_ = 0, chapterCount_ = 0;
    std::vector<int32_t> saveNumbers_;
    EventMissionData mission_;
    std::vector<IncludeEventInfo> includes_;
    std::array<EventTriggerList, kTriggerKindCount> lists_;
};

// Claims an event index for a file: only when the index is in the table and
// unclaimed, the file's scenario digit is 15 or the scenario, and its source
// kind is not "F", "N", "K" or "S".
void ClaimProperIndex(std::vector<int32_t>& table, uint32_t index, uint32_t fileId, int32_t scenario);

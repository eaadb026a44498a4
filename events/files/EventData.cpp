/*
 * Merges the contents of the event files into one set of tables: trigger lists by kind, an owner
 * file for each event index, and zeroed flag, chapter and save-number tables. Loading finds and
 * reads the files; building then clears everything, sums the sizes, appends the records and
 * settles the owners. File order matters, since the first file to claim an index keeps it and
 * records are appended in that order.
 */
#include "events/files/EventData.h"

#include <algorithm>

#include "events/files/EventFileName.h"

namespace {
// Starting values of the summary: tables are at least this large.
constexpr uint32_t kMinHighestIndex = 512;
constexpr uint32_t kMinHighestFlag = 63;
constexpr uint32_t kMinHighestChapter = 255;
constexpr uint32_t kSaveNumberCount = 64;
}  // namespace

void ClaimProperIndex(std::vector<int32_t>& table, uint32_t index, uint32_t fileId, int32_t scenario) {
    if (index >= table.size() || table[index] != -1) return;
    // Bits 20 to 23 hold the scenario digit and the top byte the kind: 0x05200010 has digit 2 and
    // kind 5, so it claims only in scenario 2, while 0x05F00010 claims in any.
    const uint32_t digit = (fileId >> 20) & 15u;
    const uint32_t kind = fileId >> 24;
    if (digit != 15u && static_cast<int32_t>(digit) != scenario) return;
    if (kind >= 1 && kind <= 4) return;
    table[index] = static_cast<int32_t>(fileId);
}

void CEventDataManager::ClearEventTables() {
    readInfo_.clear();
    properFile_.clear();
    properExtra_ = -1;
    indexFlags_.clear();
    flags_.clear();
    chapterStates_.clear();
    indexFlagBits_ = flagBits_ = chapterCount_ = 0;
    saveNumbers_.clear();
    mission_ = EventMissionData{};
    includes_.clear();
    for (EventTriggerList& l : lists_) l = EventTriggerList{};
}

void CEventDataManager::LoadEventData(int32_t selector, int32_t scenario) {
    ClearEventTables();
    const std::vector<uint32_t> found = FindEventFiles(selector);
    std::vector<EventFileContents> files;
    files.reserve(found.size());
    for (uint32_t id : found) {
        EventFileContents c;
        if (ReadEventFile(id, c)) files.push_back(std::move(c));
    }
    BuildEventTables(std::move(files), scenario);
    // Building lists only the files that were read, so the full found list, failed reads included,
    // must go in afterwards.
    readInfo_ = found;
}

void CEventDataManager::BuildEventTables(std::vector<EventFileContents> files, int32_t scenario) {
    ClearEventTables();
    for (const EventFileContents& f : files) readInfo_.push_back(f.id);
    // Without files the tables stay empty; the minimum sizes apply only when at least one file is
    // given.
    if (files.empty()) return;
    uint32_t highestIndex = kMinHighestIndex, highestFlag = kMinHighestFlag, highestChapter = kMinHighestChapter;
    std::array<std::size_t, kTriggerKindCount> bytes{};
    for (const EventFileContents& f : files) {
        highestIndex = std::max(highestIndex, f.highestIndex);
        highestFlag = std::max(highestFlag, f.highestFlag);
        highestChapter = std::max(highestChapter, f.highestChapter);
        for (int k = 0; k < kTriggerKindCount; ++k) {
            lists_[k].capacity += f.counts[k];
            bytes[k] += f.records[k].size();
        }
    }
    for (int k = 0; k < kTriggerKindCount; ++k) {
        lists_[k].records.reserve(bytes[k]);
        lists_[k].fileIds.reserve(lists_[k].capacity);
    }
    for (const EventFileContents& f : files) {
        for (int k = 0; k < kTriggerKindCount; ++k) {
            lists_[k].records.insert(lists_[k].records.end(), f.records[k].begin(), f.records[k].end());
            // The file id is repeated once per counted event: a count of 3 adds it three times, so
            // Count() grows by 3.
            lists_[k].fileIds.insert(lists_[k].fileIds.end(), f.counts[k], f.id);
        }
        includes_.push_back({f.id, f.properIndices});
    }
    properFile_.assign(static_cast<std::size_t>(highestIndex) + 1, -1);
    properExtra_ = -1;
    for (const IncludeEventInfo& info : includes_)
        for (uint32_t index : info.properIndices) ClaimProperIndex(properFile_, index, info.fileId, scenario);
    indexFlagBits_ = highestIndex + 1;
    // Rounded up to whole words: the minimum of 513 bits takes 17 words.
    indexFlags_.assign((indexFlagBits_ + 31) / 32, 0);
    flagBits_ = highestFlag + 1;
    flags_.assign((flagBits_ + 31) / 32, 0);
    chapterCount_ = highestChapter + 1;
    chapterStates_.assign((chapterCount_ + 15) / 16, 0);
    saveNumbers_.assign(kSaveNumberCount, 0);
    mission_ = EventMissionData{};
}

int CEventDataManager::ChapterState(uint32_t c) const {
    if (c >= chapterCount_) return 0;
    return static_cast<int>((chapterStates_[c / 16] >> (2 * (c % 16))) & 3u);
}

void CEventDataManager::SetChapterState(uint32_t c, int state) {
    if (c >= chapterCount_) return;
    // Chapter 20 sits in word 1 at bits 8 and 9; both are cleared before the new value goes in,
    // and a state of 5 is stored as 1.
    uint32_t& w = chapterStates_[c / 16];
    const uint32_t shift = 2 * (c % 16);
    w = (w & ~(3u << shift)) | ((static_cast<uint32_t>(state) & 3u) << shift);
}

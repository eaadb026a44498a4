// Event files (SEH) and script files (SES); layouts in docs/formats/event-files.md.
//
// An event file is read whole and checked before anything of it is used: the
// magic, the id, the total length, the kind offsets (non-decreasing, inside
// the record area), and the highest numbers (at most 65535) refuse the whole
// file. Each event record is then walked structurally: a record shorter than
// seven words, running past its kind's area, or whose three blocks do not each
// end with a zero word inside it is dropped. Every refusal and drop writes one
// log line with the file name and the reason.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CFile;

inline constexpr int kTriggerKindCount = 10;
inline constexpr std::size_t kEventFileHeaderBytes = 120;  // header, index block, proper index count
inline constexpr uint32_t kEventHighestLimit = 65535;
inline constexpr std::size_t kEventRecordHeaderBytes = 16;

// Event record header fields (little-endian).
struct EventRecordView {
    uint16_t lengthWords = 0;
    uint16_t flags = 0;  // bit 0 repeatable, bit 1 exclusive
    uint32_t script = 0;
    uint32_t index = 0;    // 0xFFFFFF none
    uint32_t chapter = 0;  // 0 none
};
inline constexpr uint32_t kNoEventIndex = 0xFFFFFFu;
EventRecordView ReadEventRecordHeader(const uint8_t* record);

struct EventFileContents {
    uint32_t id = 0xFFFFFFFFu;
    uint32_t highestIndex = 0;
    uint32_t highestFlag = 0;
    uint32_t highestChapter = 0;
    std::vector<uint32_t> properIndices;
    // Per trigger kind: the kept records one after another and their number.
    std::array<std::vector<uint8_t>, kTriggerKindCount> records;
    std::array<uint32_t, kTriggerKindCount> counts{};
    uint32_t droppedRecords = 0;
};

// Checks an event file image for the id its name gives. False (with the
// reason) when the whole file is refused; otherwise `out` holds the kept records.
// Dropped records are counted in out.droppedRecords and described in `notes`.
bool ParseEventFile(std::span<const uint8_t> bytes, uint32_t id, EventFileContents& out, std::string& reason,
                    std::vector<std::string>* notes = nullptr);

// Opens the event file of the id from its folder, reads and checks it; logs a
// refused file or dropped records. False when it is not used.
bool ReadEventFile(uint32_t id, EventFileContents& out);

// The script file reader: keeps the last script file's offset table so that
// several events of one source read only their scripts.
class CScriptFile {
public:
    CScriptFile();
    ~CScriptFile();
    CScriptFile(const CScriptFile&) = delete;
    CScriptFile& operator=(const CScriptFile&) = delete;

    // Makes script `number` of the file's scripts available through Script():
    // exactly its bytes, unscrambled, followed by one zero word. False when the
    // file cannot be read or checked, or the number is beyond its table.
    bool LoadSceneScript(uint32_t fileId, uint32_t number);
    std::span<const uint8_t> Script() const { return {script_.data(), script_.size()}; }
    void Close();
    uint32_t OpenId() const { return openId_; }
    bool IsOpen() const;
    // Number of offset tables read since construction (tests of the reuse).
    uint32_t TableReads() const { return tableReads_; }

private:
    bool OpenTable(uint32_t fileId);
    std::unique_ptr<CFile> file_;
    uint32_t openId_ = 0xFFFFFFFFu;
    uint64_t fileSize_ = 0;
    std::vector<uint32_t> table_;
    std::vector<uint8_t> script_;
    uint32_t tableReads_ = 0;
};

// The checks of a script file image (for the fuzz target and tests): the
// table of m + 1 offsets must fit the file, and the offsets must not decrease
// nor pass the file. On success `table` holds the unscrambled offsets.
bool CheckScriptTable(std::span<const uint8_t> bytes, uint32_t fileId, std::vector<uint32_t>& table, std::string& reason);
// Script `number` of a script file image (bytes and an end word), false when refused.
bool ExtractSceneScript(std::span<const uint8_t> bytes, uint32_t fileId, uint32_t number, std::vector<uint8_t>& out);

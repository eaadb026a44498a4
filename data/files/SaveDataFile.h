// CSaveDataFile: a save file: a 216-byte header stored plain, then the body,
// the database blocks one after the other, each stored scrambled. The header
// carries the format version 10, the total length and the byte sum of the body
// as stored; readers check all three.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "data/Field.h"
#include "frame/system/File.h"

inline constexpr uint32_t kSaveHeaderBytes = 216;
inline constexpr int32_t kSaveVersion = 10;
// "QUORVANTIX12", three blanks and a zero byte: the save file's and the
// system-data file's magic.
inline constexpr char kSaveMagic[16] = {'Q', 'U', 'O', 'R', 'V', 'A', 'N', 'T',
                                        'I', 'X', '1', '2', ' ', ' ', ' ', '\0'};
bool MatchMagic16(const uint8_t* bytes);

namespace SaveHeaderField {
inline constexpr FieldSpec version = Word(4).RawBits().Name("version");
inline constexpr FieldSpec totalLength = Word(5).RawBits().Name("totalLength");
inline constexpr FieldSpec byteSum = Word(6).RawBits().Name("byteSum");
inline constexpr FieldSpec progressWord = Word(7).RawBits().Name("progressWord");
inline constexpr FieldSpec dateWord = Word(8).RawBits().Name("dateWord");
inline constexpr TextSpec comment = Text(36, 82, "comment");
inline constexpr FieldSpec playTime = Word(30).Name("playTime");
inline constexpr FieldSpec flags = Word(31).RawBits().Name("flags");
inline constexpr TextSpec rulerName = Text(128, 11, "rulerName");
inline constexpr FieldSpec portrait = Word(35).RawBits().Name("portrait");
inline constexpr uint32_t kCityColourOffset = 144;  // 40 bytes, one per city
inline constexpr FieldSpec scenarioNumber = Word(46).RawBits().Name("scenarioNumber");
inline constexpr TextSpec scenarioTitle = Text(188, 22, "scenarioTitle");
inline constexpr FieldSpec scenarioStart = Word(53).RawBits().Name("scenarioStart");
}  // namespace SaveHeaderField

// Header flags bit 0: the save was taken between two months (after a month's
// turns, before the next month end). Loading it starts with that month end;
// a save without the bit was taken in a turn and continues that month.
inline constexpr uint32_t kSaveFlagBetweenMonths = 1u;
// While set, saves are written with kSaveFlagBetweenMonths (the strategic
// session sets it around its month observer).
void SetSavingBetweenMonths(bool on);
bool IsSavingBetweenMonths();

struct SaveHeader {
    std::array<uint8_t, kSaveHeaderBytes> bytes{};

    uint8_t* data() { return bytes.data(); }
    const uint8_t* data() const { return bytes.data(); }
    int32_t Get(const FieldSpec& f) const { return ReadField(bytes.data(), f); }
    void SetRaw(const FieldSpec& f, uint32_t v) { WriteFieldRaw(bytes.data(), f, v); }
    int32_t Version() const { return Get(SaveHeaderField::version); }
    uint32_t TotalLength() const { return static_cast<uint32_t>(Get(SaveHeaderField::totalLength)); }
    uint32_t ByteSum() const { return static_cast<uint32_t>(Get(SaveHeaderField::byteSum)); }
    int32_t ScenarioNumber() const { return Get(SaveHeaderField::scenarioNumber); }
    bool HasMagic() const { return MatchMagic16(bytes.data()); }
};

enum class SaveFileState : int32_t {
    Reading = 0,     // blocks may be read
    Writing = 1,     // blocks may be written
    HeaderOnly = 2,  // the header was read, the file is open
    Closed = 3,
};

class CSaveDataFile : public CFile {
public:
    CSaveDataFile() = default;
    // A save still being written when its file object goes away is dropped,
    // so a half-written save never replaces the slot.
    ~CSaveDataFile() override;

    // Appends one body block: the bytes are scrambled on the way out (the
    // caller's data is never changed) and counted into the byte count and
    // sum. Only while writing; false when the write fails.
    bool WriteBlock(const void* data, uint32_t size);
    // Reads one body block into data and unscrambles it. Only while reading;
    // false when fewer bytes than asked could be read.
    bool ReadBlock(void* data, uint32_t size);

    SaveFileState GetState() const { return state_; }
    uint32_t ByteCount() const { return byteCount_; }
    uint32_t ByteSum() const { return byteSum_; }
    SaveHeader& Header() { return header_; }
    const SaveHeader& Header() const { return header_; }

private:
    friend bool CreateSaveFile(const char* name, CSaveDataFile& file);
    friend bool FinishSaveFile(CSaveDataFile& file);
    friend bool OpenSaveFile(CSaveDataFile& file, const char* name);
    friend bool CloseSaveFile(CSaveDataFile& file);
    friend bool ReadSaveHeader(const char* name, CSaveDataFile& file, bool checkVersion);
    void ResetCounts() {
        byteCount_ = 0;
        byteSum_ = 0;
    }

    uint32_t byteCount_ = 0;
    uint32_t byteSum_ = 0;
    SaveFileState state_ = SaveFileState::Closed;
    SaveHeader header_{};
};

// Starts writing a save in the save folder (name is a bare file name). The
// file system keeps the old file until the new one has been closed whole.
bool CreateSaveFile(const char* name, CSaveDataFile& file);
// Writes the header (total length and byte sum) and closes; true when the file
// was closed without error.
bool FinishSaveFile(CSaveDataFile& file);
// Opens a save for loading: the magic, version 10 and the total length against
// the real file length must match; false otherwise (logged).
bool OpenSaveFile(CSaveDataFile& file, const char* name);
// State closed; true when an open file was closed without error.
bool CloseSaveFile(CSaveDataFile& file);
// Reads only the header and leaves the file open (state header-only).
bool ReadSaveHeader(const char* name, CSaveDataFile& file, bool checkVersion);

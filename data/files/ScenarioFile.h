// CScenarioFile: the reader of the sectioned container files (scenario files
// "QZ\Scenario\Scenario%d.dat" and the balance file "QZ\AdjustParam\AdjustParam.dat").
//
// Layout (little-endian 32-bit numbers): word 0 free; word 1 the entry count n
// (the id table included); then n + 1 absolute offsets; entry k spans
// offsets[k] .. offsets[k + 1]. Entry 0 (plain) holds the n - 1 section ids of
// entries 1 .. n - 1; every other entry is stored scrambled and is read whole.
// Opening checks the whole directory against the real file length: at most 256
// section ids, offsets that never go backwards and never pass the end of the
// file, and an id table that fits entry 0.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "frame/system/File.h"

inline constexpr int kScenarioMaxSections = 256;

class CScenarioFile : public CFile {
public:
    CScenarioFile() { ids_.fill(255); }
    ~CScenarioFile() override = default;

    // Number of entries n (the id table included); 0 while nothing is open.
    uint32_t EntryCount() const { return count_; }
    int32_t ScenarioNumber() const { return scenario_; }

private:
    friend bool OpenContainerFile(CScenarioFile& file, const char* name, int32_t scenarioNumber);
    friend bool ReadScenarioFile(CScenarioFile& file, int32_t scenarioNumber);
    friend bool OpenAdjustParamFile(CScenarioFile& file);
    friend int FindScenarioSection(const CScenarioFile& file, uint32_t id);
    friend int32_t GetScenarioSectionId(const CScenarioFile& file, int position);
    friend uint32_t GetScenarioSectionSize(const CScenarioFile& file, uint32_t id);
    friend bool ReadScenarioSection(CScenarioFile& file, uint32_t id, std::span<uint8_t> buffer);
    friend bool ReadScenarioHeader(std::span<uint8_t> buffer, CScenarioFile& file, int32_t scenarioNumber);
    friend bool ReadContainerBytes(CScenarioFile& file, uint32_t at, void* out, uint32_t size);
    void Forget();

    // The file's first bytes, read at once when it opens: the directory and a scenario's
    // header lie there, and each is then read without another call to the file.
    static constexpr uint32_t kPrefixBytes = 2048;
    std::array<uint8_t, kPrefixBytes> prefix_{};
    uint32_t prefixSize_ = 0;

    uint32_t count_ = 0;
    std::array<uint32_t, kScenarioMaxSections + 2> offsets_{};
    std::array<uint32_t, kScenarioMaxSections> ids_{};
    int32_t scenario_ = -1;
};

// Opens a container file by program-folder name and reads its directory.
bool OpenContainerFile(CScenarioFile& file, const char* name, int32_t scenarioNumber);
// Opens scenario n ("QZ\Scenario\Scenario%d.dat").
bool ReadScenarioFile(CScenarioFile& file, int32_t scenarioNumber);
// Opens the balance file ("QZ\AdjustParam\AdjustParam.dat"); its scenario number is -1.
bool OpenAdjustParamFile(CScenarioFile& file);
// The entry index (1 .. n - 1) of the first section with that id, -1 when none.
int FindScenarioSection(const CScenarioFile& file, uint32_t id);
// The id of table position 0 .. n - 2, -1 outside.
int32_t GetScenarioSectionId(const CScenarioFile& file, int position);
// The length of the section with that id, 0 when absent.
uint32_t GetScenarioSectionSize(const CScenarioFile& file, uint32_t id);
// Reads a whole section into the buffer and unscrambles it; false when the id
// is absent, the section does not fit the buffer (nothing is read) or the read
// fails (the buffer then holds what arrived, unscrambled).
bool ReadScenarioSection(CScenarioFile& file, uint32_t id, std::span<uint8_t> buffer);
// Reads the 668-byte header of scenario n (the entry that follows the id
// table), opening and closing the file itself.
bool ReadScenarioHeader(std::span<uint8_t> buffer, CScenarioFile& file, int32_t scenarioNumber);

// The program-folder name of scenario n.
void FormatScenarioFileName(std::span<char> out, int32_t scenarioNumber);
inline constexpr const char* kAdjustParamFileName = "QZ\\AdjustParam\\AdjustParam.dat";

/*
 * Moves a collection's records between memory and files. Save and Load ask the collection for the
 * same block list and pass the blocks on in that order, stopping at the first failure. Scenario
 * sections go through ReadCheckedSection, which finds the section, lets CheckSectionSize judge its
 * length and only then reads it.
 */
#include "data/Element.h"

#include <cstdlib>
#include <new>

#include "data/files/SaveDataFile.h"
#include "data/files/ScenarioFile.h"
#include "frame/text/FormatText.h"
#include "frame/system/Log.h"

bool CElement::CheckScenario(const CScenarioFile& file) const {
    (void)file;
    return true;
}

bool CElement::LoadScenario(CScenarioFile& file) {
    (void)file;
    return true;
}

bool CElement::Save(CSaveDataFile& file) {
    SaveBlockList blocks;
    AppendSaveBlocks(blocks);
    for (int i = 0; i < blocks.Count(); ++i)
        if (!file.WriteBlock(blocks[i].data, blocks[i].size)) return false;
    return true;
}

bool CElement::Load(CSaveDataFile& file) {
    SaveBlockList blocks;
    // Block sizes follow the current count, so a variable collection needs its count set before
    // this call; at count 0 its block is 0 bytes long.
    AppendSaveBlocks(blocks);
    for (int i = 0; i < blocks.Count(); ++i)
        if (!file.ReadBlock(blocks[i].data, blocks[i].size)) return false;
    return true;
}

bool CheckSectionSize(const CScenarioFile& file, uint16_t sectionId, uint32_t recordBytes, uint32_t capacity,
                      const char* collection) {
    if (FindScenarioSection(file, sectionId) < 0) return true;
    const uint32_t size = GetScenarioSectionSize(file, sectionId);
    // Multiplied in 64 bits so that a large product cannot wrap and refuse a valid section.
    const uint64_t capacityBytes = static_cast<uint64_t>(recordBytes) * capacity;
    const char* why = nullptr;
    // The zero test comes first to keep the remainder from dividing by zero. With 8-byte records
    // and a capacity of 1191 (9528 bytes), 9530 is refused here and 9536 by the next test.
    if (recordBytes == 0 || size % recordBytes != 0) why = "not a whole number of records";
    else if (size > capacityBytes) why = "longer than the collection";
    if (!why) return true;
    GetErrLog().Write(FormatToString("scenario section %u (%s): %u bytes refused: %s\n", sectionId, collection, size,
                                     why)
                          .c_str());
    return false;
}

bool ReadCheckedSection(CScenarioFile& file, uint16_t sectionId, std::span<uint8_t> block, uint32_t recordBytes,
                        const char* collection, uint32_t* count, bool* present) {
    if (present) *present = false;
    if (FindScenarioSection(file, sectionId) < 0) return true;
    if (present) *present = true;
    const uint32_t capacity = recordBytes ? static_cast<uint32_t>(block.size() / recordBytes) : 0;
    if (!CheckSectionSize(file, sectionId, recordBytes, capacity, collection)) return false;
    const uint32_t size = GetScenarioSectionSize(file, sectionId);
    // The size check guarantees that size fits the block, as first() requires. A shorter section
    // leaves the rest of the block as it was.
    if (!ReadScenarioSection(file, sectionId, block.first(size))) {
        GetErrLog().Write(FormatToString("scenario section %u (%s) could not be read\n", sectionId, collection).c_str());
        return false;
    }
    if (count) *count = size / recordBytes;
    return true;
}

CZeroedRecordBlock::CZeroedRecordBlock(std::size_t bytes) : size_(bytes) {
    // calloc(n, 1) with n > 0 even for an empty block: one pointer per collection, never null.
    data_ = static_cast<uint8_t*>(std::calloc(bytes > 0 ? bytes : 1, 1));
    if (data_ == nullptr) throw std::bad_alloc();
}

CZeroedRecordBlock::~CZeroedRecordBlock() { std::free(data_); }

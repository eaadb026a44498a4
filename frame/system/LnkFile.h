// CLnkFile: a file of sections: an 8-byte head whose second 32-bit word is the
// section count n, then n + 1 32-bit section offsets (the last one ends the
// final section).
#pragma once

#include <cstdint>

#include "frame/system/File.h"

class CLnkFile : public CFile {
public:
    CLnkFile() = default;
    ~CLnkFile() override;

    // Reads the head and the offset table of the open file (from its start).
    // False when a read fails, the table does not fit in the file, or an offset
    // lies past the file's end; nothing is kept then.
    bool ReadDirectory();
    static bool ReadDirectory(CLnkFile* file) { return file && file->ReadDirectory(); }

    uint32_t GetSectionCount() const { return count_; }
    // Offset and size of section i; false for i out of range or when the
    // next offset lies before this one.
    bool GetSection(uint32_t i, uint32_t& offset, uint32_t& size) const;
    // The offset table (count + 1 entries), null before ReadDirectory.
    const uint32_t* GetOffsets() const { return offsets_; }

private:
    void FreeTable();

    uint32_t count_ = 0;
    uint32_t* offsets_ = nullptr;  // from the engine's system allocator, tag 37
};

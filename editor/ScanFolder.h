// The folder walk the exchange scans share.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "editor/EditFile.h"

// Lists the files of a path kind's folder that match a pattern ("*.vxrqz"), in
// the engine's stable order, and hands each full path to `take`, which returns
// whether it accepted the file; stops after `limit` accepted files. Returns
// the number accepted (0 when the folder or the documents folder is missing).
int32_t ScanUserFolder(int pathKind, const char* pattern, int32_t limit,
                       const std::function<bool(const std::string&)>& take);

// Reads the exchange files of a folder ("*.vxrqz" of the given magic and
// length) into the pool's slots in order, or only counts them when countOnly;
// a file of another kind or length, or one the pool refuses, is skipped (the
// refusal logged). Returns how many were taken.
template <class Pool>
int32_t ScanExchangeFilesInto(Pool& pool, int pathKind, const char* magic, uint32_t length, int32_t limit,
                              bool countOnly) {
    int32_t count = 0;
    ScanUserFolder(pathKind, "*.vxrqz", limit, [&](const std::string& path) {
        std::vector<uint8_t> bytes;
        if (ReadEditFilePath(path, magic, length, bytes) != EditFileRead::Ok) return false;
        if (!countOnly) {
            std::string why;
            if (!pool.ReadSlot(count, std::span<const uint8_t>(bytes).subspan(kEditFileHeaderBytes), &why)) {
                LogEditFileRefusal(path, why);
                return false;
            }
        }
        ++count;
        return true;
    });
    return count;
}

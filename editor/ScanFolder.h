// The folder walk the exchange scans share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Lists the files of a path kind's folder that match a pattern ("*.vxrqz"), in
// the engine's stable order, and hands each full path to `take`, which returns
// whether it accepted the file; stops after `limit` accepted files. Returns
// the number accepted (0 when the folder or the documents folder is missing).
int32_t ScanUserFolder(int pathKind, const char* pattern, int32_t limit,
                       const std::function<bool(const std::string&)>& take);

// Fuzzes the event file reader, the script file reader and the structural
// walk over command lengths. Input: one selector byte, four id bytes, then
// the file image. Nothing may be read outside the input; a kept record must
// lie whole inside the input and end with its three end words.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "events/files/EventFile.h"
#include "events/script/CommandLength.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const uint32_t id = LoadScriptWord(data + 1);
    const std::span<const uint8_t> bytes(data + 5, size - 5);
    switch (data[0] % 3) {
        case 0: {
            EventFileContents c;
            std::string reason;
            if (ParseEventFile(bytes, id, c, reason)) {
                for (int k = 0; k < kTriggerKindCount; ++k) {
                    std::size_t pos = 0;
                    for (uint32_t e = 0; e < c.counts[k]; ++e) {
                        if (c.records[k].size() - pos < 28) __builtin_trap();
                        const std::size_t len = static_cast<std::size_t>(ReadEventRecordHeader(c.records[k].data() + pos).lengthWords) * 4;
                        if (len < 28 || len > c.records[k].size() - pos) __builtin_trap();
                        pos += len;
                    }
                    if (pos != c.records[k].size()) __builtin_trap();
                }
            }
            break;
        }
        case 1: {
            std::vector<uint8_t> script;
            if (ExtractSceneScript(bytes, id, data[1] % 8, script) && script.size() < 4) __builtin_trap();
            break;
        }
        default: {
            const std::size_t n = MeasureScriptBlock(bytes);
            if (n > bytes.size() || n % 4 != 0) __builtin_trap();
            break;
        }
    }
    return 0;
}

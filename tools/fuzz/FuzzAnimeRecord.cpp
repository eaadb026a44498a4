// Fuzzes the "ANIR" animation record reader: whole records in memory, then the frame
// lookup over whatever was accepted.
#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics/sprite/AnimeRecord.h"
#include "graphics/sprite/AnimeTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    CAnimeTable table;
    if (ParseAnimeImageRecord(std::span<const uint8_t>(data, size), table) == FormatError::None) {
        if (table.RowCount() < 1 || table.RowCount() > anir::kMaxRows) __builtin_trap();
        for (int r = 0; r < table.RowCount(); ++r)
            for (int c = 0; c < CAnimeTable::kDirections; ++c) {
                VxRect src;
                VxPoint anchor;
                const bool found = GetAnimFrameRect(table, c, r, 0x9E3779B9u, src, anchor);
                if (found != !table.Clip(r, c).empty()) __builtin_trap();
                if (found && (src.w < 1 || src.h < 1)) __builtin_trap();
            }
    }
    return 0;
}

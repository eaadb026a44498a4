// Text form of an allocator's live-block report, for the log.
//
//   "12 live blocks, 4096 bytes in use, peak 8192, largest free 1048000\n"
//   "  tag 37/0: 10 blocks, 4000 bytes\n"
//   "  tag 15/0: 2 blocks, 96 bytes\n"
//   "  block 0x... size 2000 tag 37/0\n"   (the first maxListed blocks)
// Counting frees nothing.
#pragma once

#include <cstddef>
#include <string>

#include "engine/MemoryAllocator.h"

namespace zngl {

std::string FormatLiveBlocks(const IMemoryAllocator& allocator, std::size_t maxListed = 16);

}  // namespace zngl

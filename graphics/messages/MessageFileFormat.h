// Reader of the message files "VXRMSGnn.VXR" (graphics/resources/ResourceFormats.h,
// docs/formats/messages.md): an entry count, offsets and the Shift-JIS texts.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/resources/FormatError.h"

struct MessageFileIndex {
    uint32_t fileNumber = 0;
    // count + 1 offsets into the file; entry i is [offsets[i], offsets[i+1]).
    std::vector<uint32_t> offsets;

    uint32_t Count() const { return offsets.empty() ? 0 : static_cast<uint32_t>(offsets.size() - 1); }
};

// Reads and checks the header and offsets of a whole message file. `expectedNumber` is
// the number in the file's name (-1: do not check it).
FormatError ParseMessageFile(std::span<const uint8_t> file, int expectedNumber, MessageFileIndex& index);

// Texts cut for the online screens and lists, written into the ring of temporary texts:
// a text cut to a byte limit with an ellipsis, and the date of an online record.
#pragma once

#include <cstdint>
#include <span>

// A text within limit bytes (2..128): longer texts keep their first limit - 2
// bytes (never half a double-byte character) and end in the ellipsis
// (0x81 0x63); others are copied, at most 128 bytes. The empty text for a null
// text or a limit outside 2..128. The result is a text of the shared ring.
const char* CutTextWithEllipsis(const char* text, int32_t limit);
// The date of an online record: at most 11 bytes of the text at byte 5, with
// its third byte made '/' (a text of the shared ring; empty for a record too short).
const char* FormatOnlineRecordDate(std::span<const uint8_t> record);

// Control ids: a 32-bit id per button or entry of a screen, from which the screen's
// event handler tells the group and the index of the control that raised an event.
//   bits 31..16 group, bits 15..8 sub-index + 1 (0: none), bits 7..0 index + 1.
// The id is (group << 16) + (sub << 8) + index + 0x101 in unsigned 32-bit arithmetic, so
// a sub-index of -1 leaves bits 15..8 at 0 and an index of 255 carries into them.
#pragma once

#include <cstdint>

constexpr uint32_t MakeControlId(uint32_t group, int32_t index, int32_t sub) {
    return (group << 16) + (static_cast<uint32_t>(sub) << 8) + static_cast<uint32_t>(index) + 0x101u;
}
// The form almost every screen uses: no sub-index.
constexpr uint32_t MakeControlIdOfIndex(uint32_t group, int32_t index) { return MakeControlId(group, index, -1); }
// The index of an id within a group: -1 for another group or an id with a sub-index,
// else the low byte - 1 modulo 256 (a low byte of 0 gives 255).
constexpr int32_t DecodeControlIndex(uint32_t id, uint32_t group) {
    if ((id >> 16) != (group & 0xFFFFu)) return -1;
    if ((id & 0xFF00u) != 0) return -1;
    return static_cast<int32_t>(((id & 0xFFu) + 0xFFu) & 0xFFu);
}
constexpr int32_t GetControlIndex(uint32_t group, uint32_t id) { return DecodeControlIndex(id, group); }

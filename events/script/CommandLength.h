// Lengths of script commands, read from their words without running them.
// A script block is a run of little-endian 32-bit command words; the low byte
// of a command word is its opcode and opcode 0 ends the block. Every command is
// a multiple of 4 bytes long and at least 4; texts inside commands are
// NUL-terminated Shift-JIS padded with NULs to the next 4-byte boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline uint32_t LoadScriptWord(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Bits lo..hi of a command word, as a number.
inline int32_t CommandBits(uint32_t w, int lo, int hi) {
    return static_cast<int32_t>((w >> lo) & ((1u << (hi - lo + 1)) - 1u));
}

// Bytes a padded text of the given length takes: (L with its two low bits cleared) + 4.
inline uint32_t PaddedTextBytes(std::size_t textLength) {
    return static_cast<uint32_t>((textLength & ~std::size_t{3}) + 4);
}

// The length in bytes of the command at `pos` inside `block` (an opcode 0 end
// word counts 4), or 0 when the command is shorter than 4 bytes, is not a
// multiple of 4, or does not fit inside the block (a text without its NUL
// inside the block counts as not fitting). `inSwitch`: inside a switch body
// the case commands carry bodies; every other command there counts 4.
uint32_t ScriptCommandLength(std::span<const uint8_t> block, std::size_t pos, bool inSwitch = false);

// The length of a text that starts at `pos` (padded), or 0 when its NUL is
// not inside the span.
uint32_t ScriptTextLength(std::span<const uint8_t> bytes, std::size_t pos);

// Walks one block structurally (executing nothing): the length in bytes up to
// and including its end word, or 0 when a command does not fit or no end word
// lies inside the span.
std::size_t MeasureScriptBlock(std::span<const uint8_t> bytes);

// The user's edit and exchange files: the 20-byte header they begin with and
// the whole-file read and write they share.
//
// Header: the file kind's magic in ASCII padded with blanks to 15 bytes, a 0
// byte, then the format version (32-bit little-endian, written as 1). A reader
// compares the first 16 bytes only; the version is never checked.
//
// Every reader takes a file of exactly its layout's length, or refuses it with
// a log line ("refused <path>: <reason>") and changes nothing. A writer writes
// the new contents beside the old file and replaces it only when every byte is
// out and the file closed; a failed write leaves the old file as it was.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

inline constexpr uint32_t kEditFileHeaderBytes = 20;
inline constexpr uint32_t kEditFileVersion = 1;

// The magics of the file kinds (the base edition's files carry the same ones).
namespace EditFileMagic {
inline constexpr const char* kMake = "VEXORMAKE";           // new-officer file
inline constexpr const char* kEdit = "VEXOREDIT";           // officer edit file
inline constexpr const char* kExchange = "VEXOREXCHANGE";   // officer exchange file
inline constexpr const char* kMakeItem = "VEXORMAKEITEM";   // new-item file
inline constexpr const char* kExchangeItem = "VEXOREXITEM"; // item exchange file
inline constexpr const char* kEditTactics = "VEXOREDITTAC"; // tactics edit file
}  // namespace EditFileMagic

// The 20 header bytes of a magic.
void BuildEditFileHeader(const char* magic, uint8_t* out);
// The first 16 bytes of `bytes` are the magic's (false for fewer than 16 bytes).
bool MatchEditFileMagic(std::span<const uint8_t> bytes, const char* magic);

enum class EditFileRead : int32_t {
    Ok = 0,
    Missing = 1,  // no such file, or no documents folder (logged by the open)
    Refused = 2,  // the file exists but could not be opened or read, or is damaged (logged)
};

// Reads a whole file of a path kind: exactly `length` bytes, beginning with the
// magic's header (magic null: no header). On success `bytes` holds the file.
EditFileRead ReadEditFile(const char* name, int pathKind, const char* magic, uint32_t length,
                          std::vector<uint8_t>& bytes);
// The same on a full path (from a folder scan).
EditFileRead ReadEditFilePath(const std::string& path, const char* magic, uint32_t length,
                              std::vector<uint8_t>& bytes);
// Writes the header of a magic (null: none), then the parts in order; true only
// when the whole file is in place.
bool WriteEditFile(const char* name, int pathKind, const char* magic,
                   std::initializer_list<std::span<const uint8_t>> parts);

// `file` is byte for byte what WriteEditFile would write for the magic and
// the parts (so writing it again would change nothing).
bool EditFileHolds(std::span<const uint8_t> file, const char* magic,
                   std::initializer_list<std::span<const uint8_t>> parts);

// Writes a refusal line to the log: "refused <path>: <reason>".
void LogEditFileRefusal(const std::string& path, const std::string& reason);

// Test seam: the next writes fail once this many bytes of one file are out
// (-1: never). The failing write is given up and the old file stays.
void SetEditFileWriteLimit(int64_t bytes);

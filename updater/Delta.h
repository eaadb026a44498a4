// Delta patches: rebuilds an installed file from a delta file ("LUMADIFF"
// header, the file's bare name, then copy and append commands of the Generic
// Diff Format without its file header and without opcodes 247, 248 and 255).
// The installed file must be exactly the delta's source (size and CRC-32);
// the result is checked (size and CRC-32) before it replaces the installed
// file atomically, and read back afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace updater {

class Journal;
struct UpdaterContext;

inline constexpr std::size_t kDeltaHeaderSize = 44;

struct DeltaHeader {
    uint32_t version = 0;
    uint32_t sourceSize = 0, resultSize = 0, sourceCrc = 0, resultCrc = 0;
    uint64_t filetime = 0;
    std::string name;
    std::size_t commandsAt = 0;  // offset of the first command
};

// CRC-32 (IEEE 802.3, reflected), zlib's.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

// Reads the header and name of a delta held in memory: 0, 403 or 409.
int ReadDeltaHeader(std::span<const uint8_t> delta, DeltaHeader& header);

// Runs the commands against `source`, handing the result to `out` in pieces.
// 0, 404 (a range leaving the source, a result longer than resultSize, or a
// failed write) or 405 (a command that cannot be read, a bad opcode, bytes
// after the end opcode).
int RunDeltaCommands(std::span<const uint8_t> commands, std::span<const uint8_t> source, uint64_t resultSize,
                     const std::function<int(const uint8_t*, std::size_t)>& out);

// Applies a delta file to an installed file (both native paths). `journal`
// records the replacement; `progress` receives percentages 10 to 95. 0 or an
// error code of 400-423, 700.
int ApplyDeltaFile(UpdaterContext& context, Journal& journal, const std::string& installedPath,
                   const std::string& deltaPath, const std::function<void(int)>& progress);

}  // namespace updater

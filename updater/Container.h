// The compressed container: a 12-byte header (magic 0x1A43574D, unpacked size,
// packed size, all little-endian) followed by one zlib stream of exactly the
// packed size. A decode succeeds only when the stream ends exactly at the
// packed size having produced exactly the unpacked size.
//
// The Zqrd* functions are the decoders other programs may call; a progress
// callback (called once per inflation step and once at the end) takes the
// place of a window message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace updater {

inline constexpr uint32_t kContainerMagic = 0x1A43574D;
inline constexpr std::size_t kContainerHeaderSize = 12;
inline constexpr std::size_t kInflateStep = 8196;  // bytes offered per inflation step

// Result codes of the decoders.
inline constexpr int kZqrdOk = 0;
inline constexpr int kZqrdNoMemory = 2;
inline constexpr int kZqrdBadMagic = 3;
inline constexpr int kZqrdInputFailed = 4;
inline constexpr int kZqrdOutputFailed = 5;
inline constexpr int kZqrdBadArgument = 6;
// Negative results are zlib's (Z_DATA_ERROR -3 for every stream that is not exact).

inline constexpr std::size_t kZqrdDefaultLimit = std::size_t{256} << 20;

using ZqrdProgress = void (*)(void* user);

// Decodes a container held in memory into a new block (free it with ZqrdFree).
// Unpacked sizes above `limit` give 2. On any failure nothing is handed back.
int ZqrdMemoryDecode(const uint8_t* container, std::size_t length, uint8_t** outBuffer, std::size_t* outSize,
                     ZqrdProgress progress, void* user, std::size_t limit = kZqrdDefaultLimit);
// Reads a whole container file and decodes it as above.
int ZqrdDecode(const char* fileName, uint8_t** outBuffer, std::size_t* outSize, ZqrdProgress progress, void* user);
// Frees a block of the decoders; null gives 0.
int ZqrdFree(void* block);
// Decodes a container file into an output file. The output is written beside
// its name and renamed into place only on success; on failure an existing
// output file stays as it was.
int ZqrdFileDecode(const char* inputName, const char* outputName, ZqrdProgress progress, void* user);

struct ContainerHeader {
    uint32_t unpackedSize = 0;
    uint32_t packedSize = 0;
};
// False when fewer than 12 bytes or the magic is wrong.
bool ReadContainerHeader(std::span<const uint8_t> bytes, ContainerHeader& header);

// Streaming form used by the self-extraction: `read` fills up to n bytes of the
// packed stream (returns errno or 0), `write` takes produced bytes (errno or 0).
// Returns 0, a negative zlib result, or 1 when `read` or `write` failed (its
// errno in ioError).
using StreamRead = std::function<int(uint8_t* buffer, std::size_t n)>;
using StreamWrite = std::function<int(const uint8_t* data, std::size_t n)>;
int InflateContainerStream(uint64_t packedSize, uint64_t unpackedSize, const StreamRead& read,
                           const StreamWrite& write, ZqrdProgress progress, void* user, int& ioError);

}  // namespace updater

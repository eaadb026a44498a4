// Writers of every update format: containers, archives, packages, signatures,
// patch data files, delta files, and a patch made from two folders. Tests build
// their fixtures with these, and vexor-mkupdate builds real packages.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace updtools {

using Bytes = std::vector<uint8_t>;

// ---- little-endian helpers ----
void PutLe(Bytes& out, uint64_t value, int bytes);
void PutBytes(Bytes& out, const std::string& s);

// ---- compressed container ----
// zlib at the given level (1-9); the container header is exact.
Bytes MakeContainer(const Bytes& data, int level = 6);

// ---- archive ----
struct ArchiveEntry {
    std::string name;
    Bytes data;          // the entry's bytes as stored (already a container when compressed)
    bool stored = false;
    uint64_t created = 0, written = 0;  // FILETIME
};
Bytes MakeArchive(const std::vector<ArchiveEntry>& entries, uint32_t totalUnpacked);
// The shipped split: entries "Patch.00", "Patch.01", ... of at most `piece` bytes, compressed.
Bytes MakeSplitArchive(const Bytes& patchData, std::size_t piece = 5u << 20, int level = 6);

// ---- keys and packages ----
struct KeyPair {
    std::array<uint8_t, 32> publicKey{};
    std::array<uint8_t, 32> privateKey{};
};
KeyPair GenerateKeyPair();  // from the system's random source
KeyPair KeyPairFromPrivate(const std::array<uint8_t, 32>& privateKey);
std::array<uint8_t, 64> SignArchive(const KeyPair& key, const Bytes& archive);
// program bytes + archive + (signature block) + trailer. `key` null: unsigned.
Bytes MakePackage(const Bytes& program, const Bytes& archive, const KeyPair* key);

// ---- patch data ----
struct FileRecord {
    uint16_t flags = 0;
    std::string first, second;
    Bytes data;
    uint64_t filetime = 0;
};
struct RegistryRecord {
    uint16_t flags = 0x01;
    std::string subkey, valueName;
    uint16_t type = 1;  // 1 string, 2 DWORD
    std::string text;
    uint32_t dword = 0;
};
struct PatchHeader {
    uint16_t flags = 0;
    uint32_t versionKey = 0;
    uint32_t versionValueNumber = 0;
    std::string installInfoName, companyName, productName, installFolderValue, mutexName, programName, fixedArgs;
    uint32_t requiredVersion = 0, newVersion = 0;
    std::string completion, hint, confirmation;
    uint16_t confirmationStyle = 0;
};
Bytes MakePatchData(const PatchHeader& header, const std::vector<FileRecord>& files,
                    const std::vector<RegistryRecord>& registry = {});

// ---- delta files ----
struct DeltaCommand {
    bool copy = false;
    uint32_t offset = 0;
    uint32_t length = 0;  // copy length
    Bytes literal;        // append data (1..246 bytes each command)
};
struct DeltaHeader {
    uint32_t version = 1;
    uint32_t sourceSize = 0, resultSize = 0, sourceCrc = 0, resultCrc = 0;
    uint64_t filetime = 0;
    std::string name;
};
// Commands in their shortest opcode form, then opcode 0 (unless `withEnd` is false).
Bytes EncodeDeltaCommands(const std::vector<DeltaCommand>& commands, bool withEnd = true);
Bytes MakeDeltaFile(const DeltaHeader& header, const Bytes& commands);
// A delta from `source` to `result` by a simple block matcher; header filled.
Bytes MakeDelta(const std::string& name, const Bytes& source, const Bytes& result, uint64_t filetime = 0);
uint32_t Crc32(const Bytes& data);

// ---- a patch made from two folders ----
// New files, changed files (as deltas when smaller), removed files and folders.
// Names are read as UTF-8 and written in Shift-JIS, parts joined with '\'; a
// name that cannot be converted is left out and listed in `refused`.
std::vector<FileRecord> DiffFolders(const std::string& oldFolder, const std::string& newFolder,
                                    std::vector<std::string>* refused = nullptr);

// ---- files ----
bool ReadFileBytes(const std::string& path, Bytes& out);
bool WriteFileBytes(const std::string& path, const Bytes& data);

}  // namespace updtools

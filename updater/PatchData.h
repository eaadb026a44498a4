// The patch data file "lumapatch.dat": a 48-byte header, its texts, the file
// records and the registry records (all little-endian). ReadPatchData is the
// pre-pass: it reads the header, every text and every record against the
// file's real length before anything is asked or changed; record data is only
// located (offset and size), not read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileOps.h"

namespace updater {

// Header flags.
inline constexpr uint16_t kFlagSelectSecond = 0x0001;
inline constexpr uint16_t kFlagSelfDelete = 0x0004;
inline constexpr uint16_t kFlagWindows2000 = 0x0008;
inline constexpr uint16_t kFlagNumberedValue = 0x0100;
inline constexpr uint16_t kFlagPair16 = 0x0200;
inline constexpr uint16_t kFlagTwo32 = 0x0400;
inline constexpr uint16_t kFlagOrderedCheck = 0x1000;

// File record operations, tested in this order.
inline constexpr uint16_t kOpWrite = 0x01;
inline constexpr uint16_t kOpReplace = 0x08;
inline constexpr uint16_t kOpDelete = 0x02;
inline constexpr uint16_t kOpRemoveFolder = 0x80;
inline constexpr uint16_t kOpRename = 0x10;
inline constexpr uint16_t kOpMove = 0x20;
inline constexpr uint16_t kOpCopy = 0x40;
inline constexpr uint16_t kOpDelta = 0x04;
inline constexpr uint16_t kOpSkipMissing = 0x1000;
// The operation a record's flags select (0 when none).
uint16_t SelectedOperation(uint16_t flags);

// Texts as stored (Shift-JIS), except the install-info and program file
// names: checked bare names, held in their UTF-8 form.
struct PatchHeader {
    uint16_t flags = 0;
    uint32_t versionKey = 0;
    uint32_t versionValueNumber = 0;
    uint32_t requiredVersion = 0;
    uint32_t newVersion = 0;
    uint16_t fileRecordCount = 0;
    uint16_t registryRecordCount = 0;
    uint16_t confirmationStyle = 0;
    std::string installInfoName, companyName = "LUMA", productName, installFolderValue, mutexName, programName,
                                 fixedArguments, completionText, hintText, confirmationText;
};

struct PatchFileRecord {
    uint16_t flags = 0;
    std::string first, second;
    uint64_t dataOffset = 0;
    uint32_t dataSize = 0;
    uint64_t filetime = 0;
};

struct PatchRegistryRecord {
    uint16_t flags = 0;
    std::string subkey, valueName;
    uint16_t type = 0;
    std::string text;
    uint32_t dword = 0;
};

struct PatchData {
    PatchHeader header;
    std::vector<PatchFileRecord> files;
    std::vector<PatchRegistryRecord> registry;
};

struct PatchReadError {
    int code = 0;
    int systemError = 0;
    uint64_t offset = 0;
    std::string recordName;  // the failing file record's first name, when read
    std::string reason;
};

// Registry-record key and value names the settings store accepts as distinct
// keys: at most 4 parts of `A-Z a-z 0-9 . _ -` and space, not "." or "..".
bool IsAcceptableSubkey(const std::string& subkey);
bool IsAcceptableValueName(const std::string& name);

// 0 or the error code (details in `error`).
int ReadPatchData(platform::FileOps& files, int fd, PatchData& out, PatchReadError& error);

}  // namespace updater

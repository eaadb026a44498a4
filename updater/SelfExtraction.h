// Self-extraction: reads the package appended to the updater's program file
// (trailer, optional signature block, archive), checks the signature against
// the trusted keys, and decodes every archive entry, in order, into the patch
// data file "lumapatch.dat" of the private work folder. No entry file is made.
//
// Progress codes to the sink: 0 starting (waits), 1 percent of entries done,
// 2 finished, 3 failed with the error code as value.
#pragma once

#include <cstdint>
#include <string>

#include "updater/Context.h"

namespace updater {

inline constexpr const char* kPatchDataName = "lumapatch.dat";

// Package trailer: "RNVXPKG1", u64 archive offset, u64 archive length,
// u64 signature-block length (0 or 104); the four add up to the file size.
inline constexpr std::size_t kTrailerSize = 32;
inline constexpr std::size_t kSignatureBlockSize = 104;  // "RNVXSIG1", key, signature

// Archive header "AZ" and entry header "FZ".
inline constexpr uint16_t kArchiveMagic = 0x5A41;
inline constexpr uint16_t kArchiveHeaderSize = 10;
inline constexpr uint16_t kEntryMagic = 0x5A46;
inline constexpr std::size_t kEntryHeaderSize = 24;
inline constexpr uint16_t kEntryStored = 0x8000;
inline constexpr std::size_t kMaxNameBytes = 259;

// Error codes of the extraction.
inline constexpr int kPackageOpenFailed = 100;
inline constexpr int kPackageReadFailed = 101;
inline constexpr int kPatchWriteFailed = 102;
inline constexpr int kBadArchiveHeader = 103;
inline constexpr int kBadEntryHeader = 104;
inline constexpr int kPatchCreateFailed = 105;
inline constexpr int kEntryNoMemory = 106;
inline constexpr int kEntryDecodeFailed = 107;

struct PackageLayout {
    uint64_t fileSize = 0;
    uint64_t archiveOffset = 0;
    uint64_t archiveLength = 0;
    uint64_t signatureLength = 0;
};

// Reads and checks the trailer of an open package file: 0, 101 or 103.
int ReadPackageLayout(platform::FileOps& files, int fd, PackageLayout& layout, int& systemError);
// Checks the signature block against the configured keys: 0, 101 or 108.
int VerifyPackage(platform::FileOps& files, int fd, const PackageLayout& layout, bool allowUnsigned,
                  int& systemError);

// MulDiv rounding to the nearest, as progress percentages are computed.
int64_t MulDivRound(int64_t a, int64_t b, int64_t c);

// Runs the whole extraction; returns 0 or the error code (also posted as code 3).
int RunSelfExtraction(UpdaterContext& context, IUpdateSink& sink);

}  // namespace updater

/*
 * Turns the package at the end of the program file into one patch data file. RunSelfExtraction
 * drives an Extraction, which reads the trailer, has the signature checked, and only then parses
 * the archive through the same open descriptor. Entries are handled in archive order, and their
 * stored or decoded bytes all go to one output descriptor. Errors come back as return codes, with
 * the detail in lastSystemError. The descriptors stay open until CloseAll runs after Run has
 * returned.
 */
#include "updater/SelfExtraction.h"

#include <cstring>
#include <vector>

#include "updater/ByteOrder.h"
#include "updater/Container.h"
#include "updater/Names.h"
#include "updater/Signature.h"

namespace updater {

namespace {

// Reads from the package file, never past `end`.
struct PackageReader {
    platform::FileOps& files;
    int fd;
    uint64_t pos;
    uint64_t end;
    // Stays 0 when a read fails because it was short or would pass the end, so callers can tell
    // that from an error of the system.
    int systemError = 0;
    // 0, or 101 (read failure or a read that would leave the archive).
    int Read(void* buffer, std::size_t n) {
        // Comparing with the remaining length avoids a sum that could wrap. It relies on pos never
        // passing end, which holds because pos moves only after this check: with pos 90 and end
        // 100, a read of 11 is refused.
        if (n > end - pos) return kPackageReadFailed;
        std::size_t got = 0;
        if (int e = files.ReadAt(fd, pos, buffer, n, got)) {
            systemError = e;
            return kPackageReadFailed;
        }
        if (got != n) return kPackageReadFailed;
        pos += n;
        return 0;
    }
};
}  // namespace

// Adding half the divisor before the truncating division rounds to the nearest for values that are
// not negative: 2 of 3 entries gives (200 + 1) / 3 = 67, and 1 of 3 gives 33. A zero divisor
// yields -1.
int64_t MulDivRound(int64_t a, int64_t b, int64_t c) {
    if (c == 0) return -1;
    int64_t p = a * b;
    return (p + c / 2) / c;
}

int ReadPackageLayout(platform::FileOps& files, int fd, PackageLayout& layout, int& systemError) {
    uint64_t size = 0;
    if (int e = files.Size(fd, size)) {
        systemError = e;
        return kPackageReadFailed;
    }
    // Must come before the read below, whose offset would wrap for a shorter file.
    if (size < kTrailerSize) return kBadArchiveHeader;
    uint8_t t[kTrailerSize];
    std::size_t got = 0;
    if (int e = files.ReadAt(fd, size - kTrailerSize, t, sizeof t, got)) {
        systemError = e;
        return kPackageReadFailed;
    }
    if (got != sizeof t) return kPackageReadFailed;
    if (std::memcmp(t, "RNVXPKG1", 8) != 0) return kBadArchiveHeader;
    layout.fileSize = size;
    layout.archiveOffset = Le(t + 8, 8);
    layout.archiveLength = Le(t + 16, 8);
    layout.signatureLength = Le(t + 24, 8);
    // Everything before the trailer. The three parts must fill it exactly: for a file of 1000
    // bytes it is 968, which fits offset 500, archive 364 and signature 104.
    const uint64_t body = size - kTrailerSize;
    if (layout.signatureLength != 0 && layout.signatureLength != kSignatureBlockSize) return kBadArchiveHeader;
    // The order of the tests matters: each one guarantees that the subtraction in the next cannot
    // wrap.
    if (layout.archiveOffset > body || layout.archiveLength > body - layout.archiveOffset ||
        layout.signatureLength != body - layout.archiveOffset - layout.archiveLength)
        return kBadArchiveHeader;
    return 0;
}

// The option for unsigned packages counts only when there is no signature block at all. A block
// that is present must pass each check below, even with the option set.
int VerifyPackage(platform::FileOps& files, int fd, const PackageLayout& layout, bool allowUnsigned,
                  int& systemError) {
    if (layout.signatureLength == 0) {
        if (!allowUnsigned) {
            UpdLog("package: refused: the package is not signed");
            return kUnsignedPackage;
        }
        UpdLog("package: unsigned package accepted by the user's option");
        return 0;
    }
    uint8_t block[kSignatureBlockSize];
    std::size_t got = 0;
    const uint64_t at = layout.archiveOffset + layout.archiveLength;
    if (int e = files.ReadAt(fd, at, block, sizeof block, got)) {
        systemError = e;
        return kPackageReadFailed;
    }
    if (got != sizeof block) return kPackageReadFailed;
    if (std::memcmp(block, "RNVXSIG1", 8) != 0) {
        UpdLog("package: offset %llu: refused: bad signature block", static_cast<unsigned long long>(at));
        return kUnsignedPackage;
    }
    PublicKey key;
    SignatureBytes sig;
    // The block is 8 bytes of label, 32 of key and 64 of signature, 104 in all.
    std::memcpy(key.data(), block + 8, 32);
    std::memcpy(sig.data(), block + 40, 64);
    bool trusted = false;
    // The key in the block is only a claim until it equals a configured one. With no keys
    // configured nothing matches, so a signed package is refused.
    for (const PublicKey& k : LoadTrustedKeys()) trusted = trusted || k == key;
    if (!trusted) {
        UpdLog("package: refused: signed by the untrusted key %s", ToHex(key).c_str());
        return kUnsignedPackage;
    }
    Sha256 sha;
    // Hashing in pieces of 64 KiB keeps memory use the same for an archive of any size.
    std::vector<uint8_t> buf(1 << 16);
    for (uint64_t done = 0; done < layout.archiveLength;) {
        std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(buf.size(), layout.archiveLength - done));
        if (int e = files.ReadAt(fd, layout.archiveOffset + done, buf.data(), n, got)) {
            systemError = e;
            return kPackageReadFailed;
        }
        if (got != n) return kPackageReadFailed;
        sha.Add({buf.data(), n});
        done += n;
    }
    std::vector<uint8_t> msg = ArchiveSignedMessage(layout.archiveLength, sha.Finish());
    if (!VerifyEd25519(key, msg, sig)) {
        UpdLog("package: refused: the signature does not match the archive");
        return kUnsignedPackage;
    }
    UpdLog("package: signature verified (key %s)", ToHex(key).c_str());
    return 0;
}

namespace {

struct Extraction {
    UpdaterContext& ctx;
    IUpdateSink& sink;
    platform::FileOps& files;
    // -1 means not open. CloseAll depends on it, so a failed open or create sets its descriptor
    // back to -1.
    int packageFd = -1;
    int patchFd = -1;
    std::string patchPath;

    bool Cancelled() const { return ctx.cancel.load(); }

    // Logs and hands back the code, so that callers can return it directly. The log line prints
    // lastSystemError, so a caller with a system or decoder error must store it first.
    int Fail(int code, const char* what, uint64_t offset) {
        UpdLog("extract: %s: offset %llu: %s (code %d, system error %d)", ctx.packageFile.c_str(),
               static_cast<unsigned long long>(offset), what, code, ctx.lastSystemError);
        return code;
    }

    int Run() {
        patchPath = ctx.workFolder + "/" + kPatchDataName;
        // A file left by an earlier run would make the exclusive creation below fail. The result
        // is ignored because normally there is nothing to remove.
        files.Unlink(patchPath);
        if (int e = files.OpenRead(ctx.packageFile, packageFd)) {
            ctx.lastSystemError = e;
            packageFd = -1;
            return Fail(kPackageOpenFailed, "cannot open the package", 0);
        }
        // Cancelling returns without Fail; RunSelfExtraction logs it and closes the files.
        if (Cancelled()) return kCancelled;
        PackageLayout layout;
        int sysErr = 0;
        if (int rc = ReadPackageLayout(files, packageFd, layout, sysErr)) {
            ctx.lastSystemError = sysErr;
            return Fail(rc, "bad package trailer", layout.fileSize);
        }
        if (int rc = VerifyPackage(files, packageFd, layout, ctx.allowUnsigned, sysErr)) {
            ctx.lastSystemError = sysErr;
            return Fail(rc, "package not accepted", layout.archiveOffset + layout.archiveLength);
        }
        // The reader's limits are the archive's own, so no length inside the archive can lead it
        // into the signature block or the trailer.
        PackageReader in{files, packageFd, layout.archiveOffset, layout.archiveOffset + layout.archiveLength};
        uint8_t header[kArchiveHeaderSize];
        if (int rc = in.Read(header, sizeof header)) {
            ctx.lastSystemError = in.systemError;
            return Fail(rc, "archive header cannot be read", in.pos);
        }
        if (Le(header, 2) != kArchiveMagic || Le(header + 2, 2) != kArchiveHeaderSize)
            return Fail(kBadArchiveHeader, "wrong archive magic or header size", layout.archiveOffset);
        const int count = static_cast<int>(Le(header + 4, 2));
        const uint64_t total = Le(header + 6, 4);
        if (Cancelled()) return kCancelled;
        // Checked before the patch data file is created, so a full disk is reported before
        // anything is written.
        if (!HasFreeDiskSpace(ctx, ctx.workFolder, total)) return Fail(kNoDiskSpace, "not enough disk space", 0);
        if (int e = files.CreateExclusive(patchPath, 0600, patchFd)) {
            ctx.lastSystemError = e;
            patchFd = -1;
            return Fail(kPatchCreateFailed, "cannot create the patch data file", 0);
        }
        for (int i = 0; i < count; ++i) {
            if (Cancelled()) return kCancelled;
            // Kept because the reader moves on; errors in the header or the name are then logged
            // with the start of their entry.
            const uint64_t entryAt = in.pos;
            uint8_t eh[kEntryHeaderSize];
            if (int rc = in.Read(eh, sizeof eh)) {
                ctx.lastSystemError = in.systemError;
                return Fail(rc, "entry header cannot be read", entryAt);
            }
            // One 16-bit field holds both values: the top bit marks stored data and the low 15
            // bits are the name length. 0x8005 means stored, with a name of 5 bytes.
            const unsigned nameLength = static_cast<unsigned>(Le(eh + 2, 2) & 0x7FFF);
            const bool stored = (Le(eh + 2, 2) & kEntryStored) != 0;
            const uint64_t dataSize = Le(eh + 20, 4);
            if (Le(eh, 2) != kEntryMagic || nameLength == 0 || nameLength > kMaxNameBytes)
                return Fail(kBadEntryHeader, "wrong entry magic or name length", entryAt);
            std::string name(nameLength, '\0');
            if (int rc = in.Read(name.data(), nameLength)) {
                ctx.lastSystemError = in.systemError;
                return Fail(rc, "entry name cannot be read", entryAt);
            }
            // The name is checked and then dropped: it is not used as a path, and the output does
            // not record it here.
            if (!IsAcceptableRelativeName(name)) return Fail(kBadEntryHeader, "refused entry name", entryAt);
            // A size that is too large is refused here, before any of the entry's data reaches the
            // output.
            if (dataSize > in.end - in.pos) return Fail(kPackageReadFailed, "entry data leaves the archive", in.pos);
            if (int rc = stored ? CopyStored(in, dataSize) : DecodeContainer(in, dataSize)) return rc;
            if (Cancelled()) return kCancelled;
            // The count cannot be 0 inside this loop, so the division is defined. The first of
            // three entries reports 33, the last 100.
            sink.Notify(1, MulDivRound(i + 1, 100, count), "", false);
        }
        return 0;  // the work folder is private and temporary: no sync needed
    }

    int WritePatch(const uint8_t* data, std::size_t n) {
        if (int e = files.Write(patchFd, data, n)) {
            ctx.lastSystemError = e;
            return Fail(kPatchWriteFailed, "cannot write the patch data file", 0);
        }
        return 0;
    }

    int CopyStored(PackageReader& in, uint64_t size) {
        // An entry of size 0 gives an empty buffer; the loop is then skipped and the entry
        // succeeds without output.
        std::vector<uint8_t> buf(std::min<uint64_t>(size, 1 << 16));
        for (uint64_t done = 0; done < size;) {
            std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(buf.size(), size - done));
            if (int rc = in.Read(buf.data(), n)) {
                ctx.lastSystemError = in.systemError;
                return Fail(rc, "entry data cannot be read", in.pos);
            }
            if (int rc = WritePatch(buf.data(), n)) return rc;
            done += n;
        }
        return 0;
    }

    // Reads the container header, compares it with the entry, then streams the unpacked data to
    // the patch file. For format and decoding errors lastSystemError carries the decoder's code
    // instead of a system error.
    int DecodeContainer(PackageReader& in, uint64_t size) {
        const uint64_t at = in.pos;
        uint8_t h[kContainerHeaderSize];
        if (size < kContainerHeaderSize) {
            ctx.lastSystemError = kZqrdBadArgument;
            return Fail(kEntryDecodeFailed, "container shorter than its header", at);
        }
        if (int rc = in.Read(h, sizeof h)) {
            ctx.lastSystemError = in.systemError;
            return Fail(rc, "container header cannot be read", at);
        }
        ContainerHeader ch;
        if (!ReadContainerHeader(h, ch)) {
            ctx.lastSystemError = kZqrdBadMagic;
            return Fail(kEntryDecodeFailed, "wrong container magic", at);
        }
        // Widened to 64 bits first, because a packed size near the 32-bit limit plus the header
        // would wrap and could match a small entry.
        if (static_cast<uint64_t>(ch.packedSize) + kContainerHeaderSize != size) {
            ctx.lastSystemError = kZqrdBadArgument;
            return Fail(kEntryDecodeFailed, "container size does not match its entry", at);
        }
        int ioError = 0;
        // Failed reads and failed writes both come back from the decoder as 1, so the read
        // callback notes its own failure here to tell them apart.
        int readFailed = 0;
        int rc = InflateContainerStream(
            ch.packedSize, ch.unpackedSize,
            [&](uint8_t* buf, std::size_t n) {
                int r = in.Read(buf, n);
                if (r != 0) readFailed = r;
                // A short read or one past the archive's end has no system error, yet the callback
                // must return a nonzero value to report failure; 5 is used then.
                return r != 0 ? (in.systemError != 0 ? in.systemError : 5) : 0;
            },
            [&](const uint8_t* data, std::size_t n) { return files.Write(patchFd, data, n); }, nullptr, nullptr,
            ioError);
        if (rc == 1) {
            ctx.lastSystemError = ioError;
            // A noted read failure gives code 101; otherwise the output failed and the code is
            // 102. Results other than 0 and 1 are decoding errors and become 107 below.
            if (readFailed) return Fail(kPackageReadFailed, "container data cannot be read", in.pos);
            return Fail(kPatchWriteFailed, "cannot write the patch data file", 0);
        }
        if (rc != 0) {
            ctx.lastSystemError = rc;
            return Fail(kEntryDecodeFailed, "container does not decode", at);
        }
        return 0;
    }

    void CloseAll() {
        if (packageFd >= 0) files.Close(packageFd);
        if (patchFd >= 0) files.Close(patchFd);
        // Resetting both makes a second call do nothing.
        packageFd = patchFd = -1;
    }
};

}  // namespace

int RunSelfExtraction(UpdaterContext& context, IUpdateSink& sink) {
    sink.Notify(0, 0, "", true);
    Extraction x{context, sink, context.Files(), -1, -1, {}};
    UpdLog("extract: %s into %s", context.packageFile.c_str(), context.workFolder.c_str());
    int rc = x.Run();
    // Closed before the final notice, so a sink that reacts to success or failure finds both files
    // closed already.
    x.CloseAll();
    if (rc == kCancelled) UpdLog("extract: cancelled");
    if (rc != 0) {
        // A cancelled run is also reported with progress code 3, with kCancelled as its value.
        sink.Notify(3, rc, "", false);
        return rc;
    }
    UpdLog("extract: patch data complete");
    sink.Notify(2, 0, "", false);
    return 0;
}

}  // namespace updater

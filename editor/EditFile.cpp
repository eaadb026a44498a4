/*
 * Reads, writes and compares whole edit files made of an optional 20-byte header and raw parts.
 * Both read functions open the file their own way and share ReadOpened for the checks, while
 * WriteEditFile and EditFileHolds lay out header and parts in the same order. BuildEditFileHeader
 * is the one place that forms the header, so writing and matching agree.
 */
#include "editor/EditFile.h"

#include <algorithm>
#include <cstring>

#include "data/Field.h"
#include "engine/FileSystem.h"
#include "frame/system/File.h"
#include "frame/system/Log.h"
#include "frame/system/Paths.h"

namespace {

// Negative means no limit. Each WriteEditFile call starts from this value anew, so it counts per
// file.
int64_t g_writeLimit = -1;

EditFileRead ReadOpened(CFile& f, const char* magic, uint32_t length, std::vector<uint8_t>& bytes) {
    const std::string& path = f.GetPath();
    const uint64_t size = f.GetSize();
    if (size != length) {
        LogEditFileRefusal(path, std::to_string(size) + " bytes, " + std::to_string(length) + " expected");
        return EditFileRead::Refused;
    }
    // Read into a separate buffer so that the caller's bytes change only after every check has
    // passed.
    std::vector<uint8_t> staged(length);
    if (f.Read(staged.data(), length) != 1) {
        LogEditFileRefusal(path, "read error " + std::to_string(f.GetLastError()));
        return EditFileRead::Refused;
    }
    if (magic && !MatchEditFileMagic(staged, magic)) {
        LogEditFileRefusal(path, std::string("not a file of kind ") + magic);
        return EditFileRead::Refused;
    }
    bytes = std::move(staged);
    return EditFileRead::Ok;
}

EditFileRead OpenFailure(const CFile& f) {
    return f.GetLastError() == zngl::kFileNotFound ? EditFileRead::Missing : EditFileRead::Refused;
}

}  // namespace

void BuildEditFileHeader(const char* magic, uint8_t* out) {
    std::memset(out, ' ', 15);
    // A longer magic is cut to 15 bytes, which keeps byte 15 free for the 0.
    const std::size_t n = std::min<std::size_t>(std::strlen(magic), 15);
    std::memcpy(out, magic, n);
    out[15] = 0;
    StoreWordLE(out + 16, kEditFileVersion);
}

bool MatchEditFileMagic(std::span<const uint8_t> bytes, const char* magic) {
    if (bytes.size() < 16 || !magic) return false;
    uint8_t header[kEditFileHeaderBytes];
    BuildEditFileHeader(magic, header);
    // The padding is compared too, so a magic that is the beginning of another does not match it:
    // VEXORMAKE has a blank where VEXORMAKEITEM has its I.
    return std::memcmp(bytes.data(), header, 16) == 0;
}

EditFileRead ReadEditFile(const char* name, int pathKind, const char* magic, uint32_t length,
                          std::vector<uint8_t>& bytes) {
    CFile f;
    if (!f.OpenRead(name, 1, pathKind)) return OpenFailure(f);
    return ReadOpened(f, magic, length, bytes);
}

EditFileRead ReadEditFilePath(const std::string& path, const char* magic, uint32_t length,
                              std::vector<uint8_t>& bytes) {
    CFile f;
    if (!f.OpenPathRead(path.c_str())) return OpenFailure(f);
    return ReadOpened(f, magic, length, bytes);
}

bool EditFileHolds(std::span<const uint8_t> file, const char* magic,
                   std::initializer_list<std::span<const uint8_t>> parts) {
    std::size_t at = 0;
    auto same = [&](std::span<const uint8_t> part) {
        // at never passes file.size(), so the subtraction can't wrap.
        if (file.size() - at < part.size()) return false;
        if (!std::equal(part.begin(), part.end(), file.begin() + static_cast<std::ptrdiff_t>(at))) return false;
        at += part.size();
        return true;
    };
    if (magic) {
        uint8_t header[kEditFileHeaderBytes];
        // Unlike MatchEditFileMagic, this compares all 20 header bytes, version included.
        BuildEditFileHeader(magic, header);
        if (!same(header)) return false;
    }
    for (std::span<const uint8_t> part : parts)
        if (!same(part)) return false;
    // Bytes left over after the last part count as a difference.
    return at == file.size();
}

bool WriteEditFile(const char* name, int pathKind, const char* magic,
                   std::initializer_list<std::span<const uint8_t>> parts) {
    CFile f;
    if (!f.OpenWrite(name, 1, pathKind)) return false;
    int64_t left = g_writeLimit;
    auto put = [&](const uint8_t* data, uint32_t size) {
        if (left >= 0) {
            // A block that would cross the limit is refused whole: with a limit of 30 the header
            // leaves 10, and a 12-byte part then fails with none of it written.
            if (static_cast<int64_t>(size) > left) return false;
            left -= size;
        }
        return f.Write(data, size) == 1;
    };
    uint8_t header[kEditFileHeaderBytes];
    bool ok = true;
    if (magic) {
        BuildEditFileHeader(magic, header);
        ok = put(header, kEditFileHeaderBytes);
    }
    for (auto it = parts.begin(); ok && it != parts.end(); ++it)
        ok = put(it->data(), static_cast<uint32_t>(it->size()));
    if (!ok) {
        GetErrLog().Writef("failed to write %s\n", f.GetPath().c_str());
        f.Abandon();
        return false;
    }
    // A failing close counts as a failed write, even though each block went out.
    if (f.Close() != 1) {
        GetErrLog().Writef("failed to write %s\n", f.GetPath().c_str());
        return false;
    }
    return true;
}

void LogEditFileRefusal(const std::string& path, const std::string& reason) {
    GetErrLog().Writef("refused %s: %s\n", path.c_str(), reason.c_str());
}

void SetEditFileWriteLimit(int64_t bytes) { g_writeLimit = bytes; }

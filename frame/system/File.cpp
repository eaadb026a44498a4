/*
 * Wraps one file handle of the engine's file system and records outcomes in lastError_. The
 * opening functions all end in OpenPath, Read and Write share MoveBytes, and Close or Abandon
 * gives the handle up. The file system is fetched afresh whenever it is needed, so without a
 * running engine the operations fail instead of using a stale pointer.
 */
#include "frame/system/File.h"

#include "engine/FileSystem.h"
#include "engine/System.h"
#include "frame/system/Log.h"

#include <filesystem>
#include <system_error>

namespace {

zngl::CFileSystem* FileSystem() {
    zngl::CDX9System* sys = zngl::GetDX9System();
    return sys ? sys->GetFileSystem() : nullptr;
}

}  // namespace

CFile::~CFile() { Close(); }

bool CFile::OpenRead(const char* name, int, int pathKind) {
    std::string path = MakePath(pathKind, name);
    return OpenPath(path.c_str(), zngl::kFileAccessRead, "read");
}

bool CFile::OpenWrite(const char* name, int, int pathKind) {
    std::string path = MakePath(pathKind, name);
    return OpenPath(path.c_str(), zngl::kFileAccessWrite | zngl::kFileCreate, "write");
}

bool CFile::OpenPathRead(const char* path) { return OpenPath(path, zngl::kFileAccessRead, "read"); }

bool CFile::OpenPathWrite(const char* path) {
    return OpenPath(path, zngl::kFileAccessWrite | zngl::kFileCreate, "write");
}

bool CFile::OpenPath(const char* path, uint32_t access, const char* verb) {
    // The previous file is closed first, so a failed open leaves the object closed and not on the
    // old file.
    Close();
    path_ = path ? path : "";
    // Forgets the earlier file's native path, or GetTime would report the time of that file.
    nativePath_.clear();
    zngl::CFileSystem* fs = FileSystem();
    if (!fs) {
        lastError_ = zngl::kFileBadHandle;
        return false;
    }
    if (path_.empty()) {
        lastError_ = zngl::kFileNotFound;  // no folder (documents folder unknown)
    } else {
        zngl::FileHandle h = zngl::kNoFileHandle;
        lastError_ = fs->Open(path_.c_str(), access, 0, &h);
        if (lastError_ == 0 && zngl::IsFileHandleValid(h)) {
            handle_ = h;
            // The native path is looked up when it is asked for (GetTime): most files never
            // ask, and a look-up walks the path again.
            createMode_ = (access & zngl::kFileCreate) != 0;
            return true;
        }
        // No error but no valid handle either still counts as a failure, which must not leave
        // lastError_ at 0.
        if (lastError_ == 0) lastError_ = zngl::kFileIoError;
    }
    GetErrLog().Writef("failed(err [%d]) to open %s to %s\n", lastError_, path_.c_str(), verb);
    return false;
}

template <class Move>
int CFile::MoveBytes(bool hasBuffer, uint32_t size, uint32_t* count, Move move) {
    if (count) *count = 0;
    zngl::CFileSystem* fs = FileSystem();
    // A null buffer is accepted only with a size of 0.
    if (!IsOpen() || !fs || (!hasBuffer && size != 0)) {
        lastError_ = zngl::kFileBadHandle;
        return 0;
    }
    std::size_t moved = 0;
    lastError_ = move(*fs, moved);
    if (count) *count = static_cast<uint32_t>(moved);
    // A short move is a failure even without an error: with 100 bytes asked and 60 moved, count is
    // 60, the result 0 and lastError_ 0.
    return lastError_ == 0 && moved == size ? 1 : 0;
}

int CFile::Read(void* buffer, uint32_t size, uint32_t* count) {
    return MoveBytes(buffer != nullptr, size, count, [&](zngl::CFileSystem& fs, std::size_t& moved) {
        return fs.Read(handle_, buffer, size, &moved);
    });
}

int CFile::Write(const void* buffer, uint32_t size, uint32_t* count) {
    return MoveBytes(buffer != nullptr, size, count, [&](zngl::CFileSystem& fs, std::size_t& moved) {
        return fs.Write(handle_, buffer, size, &moved);
    });
}

uint64_t CFile::Seek(uint64_t offset, int origin) {
    zngl::CFileSystem* fs = FileSystem();
    if (!IsOpen() || !fs) return 0;
    uint64_t pos = 0;
    // Offsets beyond the signed range cannot be reached; refuse them instead of wrapping.
    if (offset > static_cast<uint64_t>(INT64_MAX)) {
        lastError_ = zngl::kFileInvalid;
        return 0;
    }
    lastError_ = fs->Seek(handle_, static_cast<int64_t>(offset), origin, &pos);
    // 0 is also the valid position at the start of the file, so on an open file only lastError_
    // tells the two apart.
    return lastError_ == 0 ? pos : 0;
}

uint64_t CFile::GetSize() const {
    zngl::CFileSystem* fs = FileSystem();
    return IsOpen() && fs ? fs->GetSize(handle_) : 0;
}

bool CFile::IsOpen() const { return zngl::IsFileHandleValid(handle_); }

int CFile::Close() {
    if (!IsOpen()) return 0;
    zngl::CFileSystem* fs = FileSystem();
    int err = fs ? fs->Close(handle_) : zngl::kFileBadHandle;
    // Given up even when the close failed, so the destructor does not try the same handle again.
    handle_ = ~uint64_t{0};
    lastError_ = err;
    return err == 0 ? 1 : 0;
}

void CFile::Abandon() {
    if (!IsOpen()) return;
    zngl::CFileSystem* fs = FileSystem();
    lastError_ = fs ? fs->Discard(handle_) : zngl::kFileBadHandle;
    handle_ = ~uint64_t{0};
}

bool CFile::GetTime(int64_t& unixSeconds) const {
    if (!IsOpen()) return false;
    if (nativePath_.empty()) {
        const zngl::CFileSystem* fs = FileSystem();
        if (!fs) return false;
        // The mode matches the way the file was opened. The answer is kept in nativePath_, so
        // later calls skip the look-up; a path still empty afterwards is taken as failure.
        fs->Resolve(path_, createMode_ ? zngl::PathMode::Create : zngl::PathMode::Existing, nativePath_);
        if (nativePath_.empty()) return false;
    }
    std::error_code ec;
    auto t = std::filesystem::last_write_time(nativePath_, ec);
    if (ec) return false;
    // The epoch of the file clock is left to the implementation, so the time is converted to the
    // system clock before seconds since 1970 are counted.
    auto sys = std::chrono::file_clock::to_sys(t);
    unixSeconds = std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
    return true;
}

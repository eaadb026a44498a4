/*
 * Maps game paths to native files through a list of named roots and serves them through numeric
 * handles. Open resolves the path, opens a descriptor and stores an entry in a slot table; the
 * other calls look the entry up by handle and work at the position kept in it. A write that
 * replaces a file goes to a temporary file, which takes the target's name only when its handle is
 * closed without an earlier write error. Range handles are read-only windows that share the
 * descriptor of the handle they came from. One mutex guards the roots and the slot table, and is
 * not held during file reads and writes.
 */
#include "engine/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>

#include "engine/MemoryAllocator.h"

namespace zngl {

namespace {

// One open native file, shared by a handle and the range handles made from it.
struct OpenFile {
    int fd = -1;
    std::string path;      // the file as named
    std::string tempPath;  // replacing write: the temporary file written instead
    int writeError = 0;  // first failed write of a replacing write
    bool committed = false;
    ~OpenFile() {
        // Runs when the last handle sharing the file goes, ranges included. The temporary file is
        // removed here unless Finish has renamed it, so each failure path only needs to leave
        // committed false.
        if (fd >= 0) ::close(fd);
        if (!tempPath.empty() && !committed) ::unlink(tempPath.c_str());
    }
};

// State of one handle. pos counts from the start of the range, not of the file; base and limit
// matter only for ranges, and base stays 0 for a whole file.
struct HandleEntry {
    std::shared_ptr<OpenFile> file;
    uint64_t base = 0;    // a range's first byte in the file
    uint64_t limit = 0;   // a range's size
    bool isRange = false;
    bool canRead = false;
    bool canWrite = false;
    uint64_t pos = 0;
};

// Must be called before anything else can change errno. System errors thus reach the caller as
// positive errno values.
int ErrnoOr(int fallback) { return errno > 0 ? errno : fallback; }

int FileSizeOf(int fd, uint64_t& size) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return ErrnoOr(kFileIoError);
    size = static_cast<uint64_t>(st.st_size);
    return kFileOk;
}

// Shared by every CFileSystem in the process, so two of them writing to the same folder draw
// different temporary names.
std::atomic<uint32_t> g_tempCounter{0};

}  // namespace

// Slot table behind the handles. A handle holds the slot index in its low 32 bits and the slot's
// generation in the high 32: slot 5 at generation 1 gives 0x0000000100000005.
struct CFileSystem::Impl {
    struct Slot {
        std::shared_ptr<HandleEntry> entry;
        uint32_t generation = 0;
    };
    mutable std::mutex mutex;
    std::vector<MountRoot> roots;
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    std::size_t openCount = 0;

    // Returns a shared reference, so the entry and its descriptor outlive a Remove made by another
    // thread while the caller is still using them.
    std::shared_ptr<HandleEntry> Find(FileHandle h) const {
        if (!IsFileHandleValid(h)) return nullptr;
        const auto index = static_cast<uint32_t>(h & 0xFFFFFFFFu);
        const auto generation = static_cast<uint32_t>(h >> 32);
        std::lock_guard<std::mutex> lock(mutex);
        if (index >= slots.size() || slots[index].generation != generation) return nullptr;
        return slots[index].entry;
    }

    FileHandle Add(std::shared_ptr<HandleEntry> entry) {
        std::lock_guard<std::mutex> lock(mutex);
        uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.emplace_back();
        }
        Slot& s = slots[index];
        // Generation 0 is skipped on wrap-around, so no handle is issued with it. A slot's first
        // handle has generation 1; Remove makes it 2 and the next Add 3, so the old value no
        // longer matches.
        s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
        s.entry = std::move(entry);
        ++openCount;
        return (static_cast<uint64_t>(s.generation) << 32) | index;
    }

    std::shared_ptr<HandleEntry> Remove(FileHandle h) {
        if (!IsFileHandleValid(h)) return nullptr;
        const auto index = static_cast<uint32_t>(h & 0xFFFFFFFFu);
        const auto generation = static_cast<uint32_t>(h >> 32);
        std::lock_guard<std::mutex> lock(mutex);
        if (index >= slots.size() || slots[index].generation != generation || !slots[index].entry) return nullptr;
        std::shared_ptr<HandleEntry> e = std::move(slots[index].entry);
        ++slots[index].generation;  // the old handle value is dead from now on
        freeSlots.push_back(index);
        --openCount;
        return e;
    }
};

namespace {

// Ends a handle: a replacing write's temporary file is renamed over its target
// (or dropped when a write failed).
int Finish(const std::shared_ptr<HandleEntry>& e) {
    // Closing a range never commits, and a plain file has nothing to rename; both succeed at once.
    if (e->isRange || e->file->tempPath.empty() || e->file->committed) return kFileOk;
    OpenFile& f = *e->file;
    if (f.writeError) return f.writeError;  // the destructor drops the temporary file
    // The data is flushed before the rename, so the target's name is not given to contents that
    // have yet to reach the disk. If either step fails, the old target stays and committed remains
    // false.
    if (::fsync(f.fd) != 0) return ErrnoOr(kFileIoError);
    if (::rename(f.tempPath.c_str(), f.path.c_str()) != 0) return ErrnoOr(kFileIoError);
    f.committed = true;
    return kFileOk;
}

}  // namespace

CFileSystem::CFileSystem() : impl_(nullptr) {
    impl_ = New<Impl>(GetDefaultAllocator());
}

CFileSystem::~CFileSystem() {
    if (!impl_) return;
    // Handles still open are finished as if closed, which commits pending replacing writes; their
    // errors have nowhere to go and are dropped.
    for (auto& slot : impl_->slots)
        if (slot.entry) (void)Finish(slot.entry);
    Delete(GetDefaultAllocator(), impl_);
}

int CFileSystem::Mount(std::string_view name, std::string_view nativeRoot) {
    if (name.empty() || nativeRoot.empty()) return kFileInvalid;
    // Trailing slashes are cut so that "/data//" is stored as "/data", while a lone "/" is kept.
    std::string root(nativeRoot);
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    struct stat st;
    if (::stat(root.c_str(), &st) != 0) return ErrnoOr(kFileNotFound);
    if (!S_ISDIR(st.st_mode)) return kFileNotDirectory;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (const MountRoot& r : impl_->roots)
        if (r.name == name) return kFileInvalid;
    impl_->roots.push_back(MountRoot{std::string(name), std::move(root)});
    return kFileOk;
}

int CFileSystem::Unmount(std::string_view name) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (auto it = impl_->roots.begin(); it != impl_->roots.end(); ++it)
        if (it->name == name) {
            impl_->roots.erase(it);
            return kFileOk;
        }
    return kFileNotFound;
}

void CFileSystem::UnmountAll() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->roots.clear();
}

std::string CFileSystem::GetMountRoot(std::string_view name) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (const MountRoot& r : impl_->roots)
        if (r.name == name) return r.native;
    return std::string();
}

std::vector<MountRoot> CFileSystem::GetMounts() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->roots;
}

int CFileSystem::Resolve(std::string_view path, PathMode mode, std::string& nativePath) const {
    // Works on a copy of the roots, so the mutex is not held while the path is resolved.
    const std::vector<MountRoot> roots = GetMounts();
    return ResolveGamePath(roots, path, mode, nativePath);
}

int CFileSystem::Open(const char* path, uint32_t access, uint32_t share, FileHandle* handle, uint32_t reserved,
                      uint32_t reserved2) {
    (void)share;
    (void)reserved;
    (void)reserved2;
    if (handle) *handle = kNoFileHandle;
    if (!path || !handle) return kFileInvalid;
    const bool read = access & kFileAccessRead;
    const bool write = access & kFileAccessWrite;
    if (!read && !write) return kFileInvalid;
    // Creation counts only together with write access. Without kFileOpenAlways it means
    // replacement, where the new file starts empty; with it, an existing file is opened in place
    // and keeps its bytes, as O_TRUNC is not used.
    const bool create = write && (access & kFileCreate);
    const bool replace = create && !(access & kFileOpenAlways);

    std::string native;
    int rc = Resolve(path, create ? PathMode::Create : PathMode::Existing, native);
    if (rc != kFileOk) return rc;

    auto file = std::make_shared<OpenFile>();
    file->path = native;
    const int rw = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    if (replace) {
        struct stat st;
        if (::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kFileIsDirectory;
        // The temporary file is placed beside its target because rename cannot cross file systems.
        // For "/data/a.dat", process 123 and counter 0 the name is "/data/.a.dat.tmp123_0".
        const std::size_t slash = native.rfind('/');
        const std::string dir = slash == std::string::npos ? std::string(".") : native.substr(0, slash);
        const std::string leaf = slash == std::string::npos ? native : native.substr(slash + 1);
        for (int attempt = 0; attempt < 16 && file->fd < 0; ++attempt) {
            file->tempPath = dir + "/." + leaf + ".tmp" + std::to_string(::getpid()) + "_" +
                             std::to_string(g_tempCounter.fetch_add(1));
            // O_EXCL refuses a name that already exists, in which case the loop tries the next
            // counter value; any other error ends it. The descriptor is opened for reading too,
            // and the handle's own flags decide what Read allows.
            file->fd = ::open(file->tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (file->fd < 0 && errno != EEXIST) break;
        }
        if (file->fd < 0) {
            const int err = ErrnoOr(kFileIoError);
            // This call created no file, so the name is cleared to keep the destructor from
            // unlinking somebody else's.
            file->tempPath.clear();
            return err;
        }
        // Keep the permissions of the file being replaced.
        if (::stat(native.c_str(), &st) == 0) (void)::fchmod(file->fd, st.st_mode & 07777);
    } else {
        const int flags = rw | O_CLOEXEC | (create ? O_CREAT : 0);
        file->fd = ::open(native.c_str(), flags, 0666);
        if (file->fd < 0) return ErrnoOr(kFileIoError);
        struct stat st;
        // A directory can be opened read-only without an error, so the type is checked afterwards.
        // Returning here drops the last reference to file, which closes the descriptor.
        if (::fstat(file->fd, &st) != 0) return ErrnoOr(kFileIoError);
        if (S_ISDIR(st.st_mode)) return kFileIsDirectory;
    }
    auto entry = std::make_shared<HandleEntry>();
    entry->file = std::move(file);
    entry->canRead = read;
    entry->canWrite = write;
    *handle = impl_->Add(std::move(entry));
    return kFileOk;
}

int CFileSystem::Read(FileHandle handle, void* buffer, std::size_t size, std::size_t* read, uint32_t reserved) {
    (void)reserved;
    if (read) *read = 0;
    auto e = impl_->Find(handle);
    if (!e || !e->canRead) return kFileBadHandle;
    if (!buffer && size) return kFileInvalid;
    if (e->isRange) {
        // A range of 100 bytes at position 90 cuts a request for 20 down to 10. At or past the end
        // nothing is left, and the call succeeds with 0 bytes.
        const uint64_t left = e->pos < e->limit ? e->limit - e->pos : 0;
        if (size > left) size = static_cast<std::size_t>(left);
    }
    std::size_t done = 0;
    auto* out = static_cast<unsigned char*>(buffer);
    while (done < size) {
        const uint64_t at = e->base + e->pos + done;
        if (at > static_cast<uint64_t>(INT64_MAX)) break;
        // pread takes an explicit offset and leaves the descriptor's own alone, so handles sharing
        // a file do not move each other's position.
        const ssize_t n = ::pread(e->file->fd, out + done, size - done, static_cast<off_t>(at));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = ErrnoOr(kFileIoError);
            // Bytes read before the error are kept and reported, and the position moves past them.
            e->pos += done;
            if (read) *read = done;
            return err;
        }
        if (n == 0) break;  // end of file
        done += static_cast<std::size_t>(n);
    }
    e->pos += done;
    if (read) *read = done;
    return kFileOk;
}

int CFileSystem::Write(FileHandle handle, const void* buffer, std::size_t size, std::size_t* written) {
    if (written) *written = 0;
    auto e = impl_->Find(handle);
    if (!e || !e->canWrite) return kFileBadHandle;
    if (!buffer && size) return kFileInvalid;
    std::size_t done = 0;
    const auto* in = static_cast<const unsigned char*>(buffer);
    while (done < size) {
        // No base is added here because OpenRange never sets canWrite, so a range cannot get this
        // far.
        const uint64_t at = e->pos + done;
        if (at > static_cast<uint64_t>(INT64_MAX)) {
            if (!e->file->writeError) e->file->writeError = kFileInvalid;
            return kFileInvalid;
        }
        const ssize_t n = ::pwrite(e->file->fd, in + done, size - done, static_cast<off_t>(at));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = ErrnoOr(kFileIoError);
            // The first error sticks to the file: later writes may succeed, but Finish will still
            // refuse to replace the target with incomplete contents.
            if (!e->file->writeError) e->file->writeError = err;
            e->pos += done;
            if (written) *written = done;
            return err;
        }
        done += static_cast<std::size_t>(n);
    }
    e->pos += done;
    if (written) *written = done;
    return kFileOk;
}

int CFileSystem::Seek(FileHandle handle, int64_t position, int mode, uint64_t* newPosition, uint32_t reserved) {
    (void)reserved;
    auto e = impl_->Find(handle);
    if (!e) return kFileBadHandle;
    int64_t origin;
    switch (mode) {
        case kSeekBegin: origin = 0; break;
        case kSeekCurrent: origin = static_cast<int64_t>(e->pos); break;
        case kSeekEnd: {
            // For a range the end is its own limit; for a whole file the size is asked for anew,
            // so it includes what has been written so far.
            uint64_t size = e->limit;
            if (!e->isRange) {
                const int rc = FileSizeOf(e->file->fd, size);
                if (rc != kFileOk) return rc;
            }
            origin = static_cast<int64_t>(size);
            break;
        }
        default: return kFileInvalid;
    }
    int64_t target;
    // Overflow and negative targets fail with the position unchanged. A target past the end is
    // accepted: from the end of 100 bytes, -10 gives 90 and +10 gives 110.
    if (__builtin_add_overflow(origin, position, &target) || target < 0) return kFileInvalid;
    e->pos = static_cast<uint64_t>(target);
    if (newPosition) *newPosition = e->pos;
    return kFileOk;
}

int CFileSystem::OpenRange(FileHandle handle, uint64_t offset, uint64_t size, uint32_t flags, uint32_t mode,
                           FileHandle* rangeHandle) {
    (void)flags;
    (void)mode;
    if (rangeHandle) *rangeHandle = kNoFileHandle;
    if (!rangeHandle) return kFileInvalid;
    auto e = impl_->Find(handle);
    if (!e || !e->canRead) return kFileBadHandle;
    uint64_t whole = e->limit;
    if (!e->isRange) {
        const int rc = FileSizeOf(e->file->fd, whole);
        if (rc != kFileOk) return rc;
    }
    // Written as a subtraction so that a huge offset plus size cannot wrap. With 100 bytes and
    // offset 60, a size of up to 40 passes.
    if (offset > whole || size > whole - offset) return kFileInvalid;
    auto range = std::make_shared<HandleEntry>();
    range->file = e->file;
    // Ranges nest: offset 20 in a range based at 1000 starts at byte 1020 of the file. The shared
    // file keeps the descriptor open even after the parent handle is closed.
    range->base = e->base + offset;
    range->limit = size;
    range->isRange = true;
    range->canRead = true;
    *rangeHandle = impl_->Add(std::move(range));
    return kFileOk;
}

int CFileSystem::CloseHandle(FileHandle handle) {
    // The handle is gone whatever Finish returns, so a failed close cannot be retried. On failure
    // the temporary file goes with the last reference.
    auto e = impl_->Remove(handle);
    if (!e) return kFileBadHandle;
    return Finish(e);
}

int CFileSystem::Discard(FileHandle handle) {
    auto e = impl_->Remove(handle);
    if (!e) return kFileBadHandle;
    // Marking an error makes Finish skip the rename. Files written in place are not affected, and
    // the bytes already written to them stay.
    if (!e->isRange && !e->file->tempPath.empty() && !e->file->committed && !e->file->writeError)
        e->file->writeError = kFileCancelled;
    const int rc = Finish(e);
    // Only the mark set above turns into success; an earlier write error is still returned.
    return rc == kFileCancelled ? kFileOk : rc;
}

int CFileSystem::GetState(FileHandle handle) const { return impl_->Find(handle) ? kFileStateIdle : kFileStateNone; }

bool CFileSystem::IsBusy(FileHandle handle) const {
    (void)handle;
    return false;  // every operation completes before it returns
}

int CFileSystem::GetInfo(FileHandle handle, FileInfo* info) const {
    auto e = impl_->Find(handle);
    if (!e) return kFileBadHandle;
    if (!info) return kFileInvalid;
    uint64_t size = e->limit;
    if (!e->isRange) {
        const int rc = FileSizeOf(e->file->fd, size);
        if (rc != kFileOk) return rc;
    }
    info->size = size;
    info->deviceKind = kDeviceLocalDisk;
    return kFileOk;
}

uint64_t CFileSystem::GetSize(FileHandle handle) const {
    FileInfo info;
    // 0 stands for a failed query as well as an empty file; GetInfo tells the two apart.
    return GetInfo(handle, &info) == kFileOk ? info.size : 0;
}

std::size_t CFileSystem::CloseAll() {
    std::vector<std::shared_ptr<HandleEntry>> open;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        for (uint32_t i = 0; i < impl_->slots.size(); ++i) {
            auto& slot = impl_->slots[i];
            if (!slot.entry) continue;
            // Entries are moved out under the lock and finished after it is released, since
            // flushing may take long. Raising the generation makes the old handles invalid at
            // once, and the count returned includes handles whose Finish failed.
            open.push_back(std::move(slot.entry));
            ++slot.generation;
            impl_->freeSlots.push_back(i);
        }
        impl_->openCount = 0;
    }
    for (auto& e : open) (void)Finish(e);
    return open.size();
}

std::size_t CFileSystem::GetOpenCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->openCount;
}

}  // namespace zngl

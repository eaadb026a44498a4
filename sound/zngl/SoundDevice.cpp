/*
 * Builds each sound object in one allocation with the library's work area behind it, and tears it
 * down in reverse order. The factories share one pattern: check the input, ask the library for its
 * work size, place the object, let the library build into the tail, and take the device reference
 * last. On failure the half-made object is discarded, so its destructor must cope with fields that
 * are still null. Banks, players and stream sets each hold a reference on the device, which keeps
 * the library system alive until the last of them is gone. Stream files sit between the library
 * and the engine file system and serialise file access on their own lock.
 */
#include "sound/zngl/SoundDevice.h"

#include <cstring>
#include <new>

#include "engine/ByteOrder.h"
#include "engine/InputStream.h"
#include "engine/System.h"

namespace zngl {

namespace {

// Holds no reference of its own: the destructor clears it, and the system lock guards reads and
// writes.
CSoundDevice* g_device = nullptr;

constexpr size_t kAlign = 64;
// Works only when a is a power of two. For v = 100 and a = 64: 163 with the low six bits cleared
// gives 128.
size_t AlignUp(size_t v, size_t a) { return (v + a - 1) & ~(a - 1); }

// One block: the object, then `extra` bytes at a 64-byte boundary. The object's
// final release frees the whole block.
template <class T>
T* MakeInBlock(IMemoryAllocator& allocator, size_t extra, void** extraOut) {
    // Rounding the object size keeps the extra area on the 64-byte boundary too: a 200-byte object
    // puts it at offset 256.
    const size_t head = AlignUp(sizeof(T), kAlign);
    void* block = allocator.AllocateAligned(head + extra, kAlign, kSoundTag);
    if (block == nullptr) return nullptr;
    T* object = new (block) T();
    // The allocator is stored in the object because both Discard and the later release need it to
    // free the block.
    object->SetAllocator(&allocator);
    if (extraOut != nullptr) *extraOut = static_cast<uint8_t*>(block) + head;
    return object;
}

// Frees a block made by MakeInBlock whose object failed to finish.
template <class T>
void Discard(T* object) {
    // The allocator must be read before the destructor runs, as it is a field of the object. This
    // path ignores the reference count, so it is only for objects that have not been handed out.
    IMemoryAllocator* a = object->GetAllocator();
    object->~T();
    a->Free(object);
}

// Objects made on a device come from the device's own allocator, with the system allocator as
// fallback.
IMemoryAllocator& DeviceAllocator(CSoundDevice* device) {
    return device->Allocator() != nullptr ? *device->Allocator() : SystemAllocator();
}

}  // namespace

// ---- device ----

CSoundDevice::~CSoundDevice() {
    // An adopted system is left alone, since ownsSystem_ stays false for it. An owned one has its
    // work area in this object's block, so it must be destroyed before the block is freed.
    if (ownsSystem_ && system_ != nullptr) znsl::ZnslDestroySystem(system_);
    system_ = nullptr;
    SystemLockGuard lock;
    if (g_device == this) g_device = nullptr;
}

void CSoundDevice::OnFinalRelease() { DestroySelf(); }

// Adds no reference, so the pointer is good only while someone else keeps the device alive.
CSoundDevice* GetSoundDevice() {
    SystemLockGuard lock;
    return g_device;
}

CSoundDevice* CreateSoundDevice(const SoundDeviceCreateRecord& record, IMemoryAllocator* allocator) {
    // Held across the check and the creation, so two threads cannot each find no device and make
    // one.
    SystemLockGuard lock;
    if (record.device != nullptr) {
        record.device->AddRef();
        return record.device;
    }
    // With a device already in place, the rest of the record and the allocator argument are
    // ignored.
    if (g_device != nullptr) {
        g_device->AddRef();
        return g_device;
    }
    IMemoryAllocator& a = allocator != nullptr ? *allocator : SystemAllocator();
    znsl::ZnslSystemParams params;
    params.flags = record.flags;
    params.window = record.window;
    params.device = record.deviceId;
    params.cooperativeLevel = record.cooperativeLevel;
    params.sampleRate = record.sampleRate;
    params.channels = record.channels;
    params.bitsPerSample = record.bitsPerSample;
    params.output = record.output;
    // An adopted system needs no work area, so the block then holds just the object.
    const size_t work = record.system != nullptr ? 0 : znsl::ZnslGetSystemWorkSize(&params);
    void* area = nullptr;
    CSoundDevice* device = MakeInBlock<CSoundDevice>(a, work, &area);
    if (device == nullptr) return nullptr;
    if (record.system != nullptr) {
        device->system_ = record.system;
    } else if (znsl::ZnslCreateSystem(&device->system_, &params, area, work) != znsl::kZnslOk) {
        // ownsSystem_ is still false here, so Discard does not try to destroy a system that was
        // never made.
        device->system_ = nullptr;
        Discard(device);
        return nullptr;
    } else {
        device->ownsSystem_ = true;
    }
    device->manualStep_ = (record.flags & znsl::kZnslManualStep) != 0;
    // Defaults for players created later; callers can change them through the accessors before
    // creating one.
    device->playerParams_.spoolerBytes = 0x80000;
    device->playerParams_.blockCount = 8;
    device->poolParams_.streams = 4;
    g_device = device;
    return device;
}

// ---- wave banks ----

CSoundBankBlock::~CSoundBankBlock() { SafeRelease(device_); }

// Reads the head, then the payload, and keeps only the payload: a total of 112 gives a block of
// 100 bytes. The total is checked against both the head size and the stream size before the
// subtraction, so it can neither wrap nor lead to an allocation larger than the input.
CSoundBankBlock* ReadSoundBankBlock(CSoundDevice* device, IInputStream& in, const char* magic) {
    if (device == nullptr || !in.IsOpen()) return nullptr;
    uint8_t head[kBankFileHeadBytes];
    if (in.Read(head, 0, sizeof head) != sizeof head) return nullptr;
    if (std::memcmp(head, magic, 4) != 0 || std::memcmp(head + 4, "0000", 4) != 0) return nullptr;
    const uint32_t total = Le32(head + 8);
    if (total < kBankFileHeadBytes || total > in.GetSize()) return nullptr;
    const size_t bytes = total - kBankFileHeadBytes;
    void* area = nullptr;
    CSoundBankBlock* block = MakeInBlock<CSoundBankBlock>(DeviceAllocator(device), AlignUp(bytes, 4), &area);
    if (block == nullptr) return nullptr;
    if (in.Read(area, 0, bytes) != bytes) {
        Discard(block);
        return nullptr;
    }
    // Set only on success, together with the reference, so a discarded block never releases a
    // reference it did not take.
    block->device_ = device;
    device->AddRef();
    block->data_ = static_cast<const uint8_t*>(area);
    block->size_ = bytes;
    return block;
}

CSoundBankHeaderData* ReadSoundBankHeader(CSoundDevice* device, IInputStream& in) {
    return ReadSoundBankBlock(device, in, "_HBW");
}
CSoundBankData* ReadSoundBankData(CSoundDevice* device, IInputStream& in) {
    return ReadSoundBankBlock(device, in, "_DBW");
}

// ---- effect manager ----

CSoundEffectManager::~CSoundEffectManager() {
    // The banks go first because clearing them calls into the player. The device goes last because
    // the player was built on its system.
    ClearAllEffectBanks(this);
    if (player_ != nullptr) znsl::ZnslDestroyBankPlayer(player_);
    player_ = nullptr;
    SafeRelease(device_);
}

CSoundEffectManager* CreateSoundEffectManager(CSoundDevice* device, const znsl::ZnslBankPlayerParams& params) {
    // The banks_ table has room for 64 pairs over all categories: 4 categories of 16 slots fit, 4
    // of 17 (68) are refused.
    if (device == nullptr || params.categories * params.slotsPerCategory > CSoundEffectManager::kMaxBanks) return nullptr;
    const size_t work = znsl::ZnslGetBankPlayerWorkSize(&params);
    if (work == 0) return nullptr;
    void* area = nullptr;
    CSoundEffectManager* m = MakeInBlock<CSoundEffectManager>(DeviceAllocator(device), work, &area);
    if (m == nullptr) return nullptr;
    if (znsl::ZnslCreateBankPlayer(&m->player_, device->System(), &params, area, work) != znsl::kZnslOk) {
        m->player_ = nullptr;
        Discard(m);
        return nullptr;
    }
    m->params_ = params;
    m->device_ = device;
    device->AddRef();
    return m;
}

bool SetEffectBank(CSoundBankHeaderData* header, CSoundBankData* data, CSoundEffectManager* manager, int slot) {
    if (manager == nullptr || header == nullptr || data == nullptr || slot < 0 ||
        static_cast<uint32_t>(slot) >= manager->params_.slotsPerCategory)
        return false;
    // Taken before the library gets the data pointers. This also makes it possible to install a
    // block again in the slot it already occupies: releasing the old pair then cannot drop its
    // last reference.
    header->AddRef();
    data->AddRef();
    if (znsl::ZnslSetBank(manager->player_, 0, slot, header->Data(), header->Size(), data->Data(), data->Size()) !=
        znsl::kZnslOk) {
        header->Release();
        data->Release();
        return false;
    }
    // Category 0 starts the table, so the slot is the index. The old pair is released only once
    // the library has accepted the new one; a refusal leaves the table entry as it was.
    CSoundBankBlock** pair = manager->banks_[slot];
    SafeRelease(pair[0]);
    SafeRelease(pair[1]);
    pair[0] = header;
    pair[1] = data;
    return true;
}

void ClearEffectBank(CSoundEffectManager* manager, int category, int slot) {
    if (manager == nullptr || category < 0 || slot < 0 ||
        static_cast<uint32_t>(category) >= manager->params_.categories ||
        static_cast<uint32_t>(slot) >= manager->params_.slotsPerCategory)
        return;
    // The library lets go of the bank before the blocks are released, because it was given
    // pointers straight into their memory.
    znsl::ZnslClearBank(manager->player_, category, slot);
    // Pairs are stored category by category: with 16 slots, category 2 slot 3 is entry 35.
    CSoundBankBlock** pair = manager->banks_[category * manager->params_.slotsPerCategory + slot];
    SafeRelease(pair[0]);
    SafeRelease(pair[1]);
}

void ClearAllEffectBanks(CSoundEffectManager* manager) {
    if (manager == nullptr) return;
    for (uint32_t c = 0; c < manager->Params().categories; ++c)
        for (uint32_t s = 0; s < manager->Params().slotsPerCategory; ++s)
            ClearEffectBank(manager, static_cast<int>(c), static_cast<int>(s));
}

// ---- players ----

CSoundInMemoryStreamPlayer::~CSoundInMemoryStreamPlayer() {
    if (pool_ != nullptr) {
        // Streams are stopped before the pool is destroyed, and both happen before the block that
        // contains the pool's work area is freed.
        znsl::ZnslStopPoolStreams(pool_, 0xFFFFFFFFu, 0);
        znsl::ZnslDestroyStreamPool(pool_);
    }
    pool_ = nullptr;
    SafeRelease(device_);
}

CSoundInMemoryStreamPlayer* CreateInMemoryStreamPlayer(CSoundDevice* device) {
    if (device == nullptr) return nullptr;
    // Writes the count into the device's shared parameters, so it stays there after this call.
    // Other pool settings made on the device are kept and used.
    device->StreamPoolParams().streams = 4;
    const znsl::ZnslStreamPoolParams params = device->StreamPoolParams();
    const size_t work = znsl::ZnslGetStreamPoolWorkSize(&params);
    if (work == 0) return nullptr;
    void* area = nullptr;
    auto* p = MakeInBlock<CSoundInMemoryStreamPlayer>(DeviceAllocator(device), work, &area);
    if (p == nullptr) return nullptr;
    if (znsl::ZnslCreateStreamPool(&p->pool_, device->System(), &params, area, work) != znsl::kZnslOk) {
        p->pool_ = nullptr;
        Discard(p);
        return nullptr;
    }
    p->device_ = device;
    device->AddRef();
    return p;
}

CSoundStreamPlayer::~CSoundStreamPlayer() {
    if (player_ != nullptr) {
        znsl::ZnslStopStream(player_, 0, 1);
        znsl::ZnslDestroyStreamPlayer(player_);
    }
    player_ = nullptr;
    SafeRelease(device_);
}

// The block holds the object, then the spooler ring, then the library's work area. The size is
// rounded in a local copy before the work size is asked for, so the library sees the same ring
// length that is allocated: 1000 bytes become 1008.
CSoundStreamPlayer* CreateSoundStreamPlayer(CSoundDevice* device) {
    if (device == nullptr) return nullptr;
    znsl::ZnslStreamPlayerParams params = device->StreamPlayerParams();
    const size_t ring = AlignUp(params.spoolerBytes, 16);
    params.spoolerBytes = static_cast<uint32_t>(ring);
    const size_t work = znsl::ZnslGetStreamPlayerWorkSize(&params);
    if (work == 0) return nullptr;
    void* area = nullptr;
    auto* p = MakeInBlock<CSoundStreamPlayer>(DeviceAllocator(device), ring + AlignUp(work, kAlign), &area);
    if (p == nullptr) return nullptr;
    params.spoolerBuffer = area;
    device->StreamPlayerParams().spoolerBuffer = area;
    // The work area starts right after the ring, so it is aligned to at least 16 bytes by the
    // ring's rounding.
    void* playerArea = static_cast<uint8_t*>(area) + ring;
    if (znsl::ZnslCreateStreamPlayer(&p->player_, device->System(), &params, playerArea, work) != znsl::kZnslOk) {
        p->player_ = nullptr;
        Discard(p);
        return nullptr;
    }
    p->device_ = device;
    device->AddRef();
    return p;
}

// ---- stream files ----

CSoundStreamFile::~CSoundStreamFile() { CSoundStreamFile::Close(); }

// Takes over the handle: it is stored on success and closed on failure, so the caller never closes
// it. Expects lock_ to be held and fs_ to be set.
int CSoundStreamFile::AdoptHandle(FileHandle handle) {
    FileInfo info;
    if (fs_->GetInfo(handle, &info) != kFileOk) {
        fs_->CloseHandle(handle);
        return znsl::kStrOpenFailed;
    }
    handle_ = handle;
    fileSize_ = info.size;
    fileMedia_ = info.deviceKind >= 1 && info.deviceKind <= 3 ? znsl::kMediaFixed
                 : info.deviceKind == kDeviceOptical          ? znsl::kMediaCd
                                                              : znsl::kMediaOther;
    return znsl::kStrOk;
}

int CSoundStreamFile::OpenPath(const char* path, uint32_t flags, uint32_t mode, uint32_t value) {
    std::lock_guard<std::mutex> lock(lock_);
    // The base's IsOpen is named explicitly because this class's override takes lock_, which is
    // already held and not recursive; a virtual call would deadlock.
    if (IsFileHandleValid(handle_) || CZnslStrFile::IsOpen()) return znsl::kStrAlreadyOpen;
    if (path == nullptr) return znsl::kStrBadArgument;
    CDX9System* system = GetDX9System();
    fs_ = system != nullptr ? system->GetFileSystem() : nullptr;
    if (fs_ == nullptr) return -4;
    FileHandle h = kNoFileHandle;
    if (fs_->Open(path, flags, mode, &h, value) != kFileOk) return znsl::kStrOpenFailed;
    return AdoptHandle(h);
}

int CSoundStreamFile::OpenRange(FileHandle handle, uint64_t offset, uint64_t size, uint32_t flags, uint32_t mode) {
    std::lock_guard<std::mutex> lock(lock_);
    if (IsFileHandleValid(handle_) || CZnslStrFile::IsOpen()) return znsl::kStrAlreadyOpen;
    CDX9System* system = GetDX9System();
    fs_ = system != nullptr ? system->GetFileSystem() : nullptr;
    if (fs_ == nullptr) return -4;
    FileHandle h = kNoFileHandle;
    // The file system returns a new handle for the range, and that is the one kept and closed
    // here; the handle passed in stays with its owner.
    if (fs_->OpenRange(handle, offset, size, flags, mode, &h) != kFileOk) return znsl::kStrOpenFailed;
    return AdoptHandle(h);
}

int CSoundStreamFile::OpenFile(const char* path) { return OpenPath(path, kFileAccessRead, 5, 0); }

// Covers both forms: the engine handle is closed if there is one, then the base closes its memory
// form. The result is the base's alone. Closing a file that is not open just resets the fields.
int CSoundStreamFile::Close() {
    std::lock_guard<std::mutex> lock(lock_);
    if (IsFileHandleValid(handle_) && fs_ != nullptr) fs_->CloseHandle(handle_);
    handle_ = kNoFileHandle;
    fileSize_ = 0;
    fileMedia_ = znsl::kMediaNone;
    return CZnslStrFile::Close();
}

// All or nothing: a short read counts as a failure. The memory form is served by the base without
// taking the lock.
int CSoundStreamFile::Read(void* dest, uint32_t count, uint64_t offset) {
    if (CZnslStrFile::IsOpen()) return CZnslStrFile::Read(dest, count, offset);
    std::lock_guard<std::mutex> lock(lock_);
    if (!IsFileHandleValid(handle_)) return znsl::kStrNotOpen;
    if (dest == nullptr) return znsl::kStrBadArgument;
    if (fs_ == nullptr) return -4;
    // Tested before the range, so a zero-length read succeeds at any offset.
    if (count == 0) return znsl::kStrOk;
    // A busy handle fails the read at once; nothing here waits or retries.
    if (fs_->GetState(handle_) == kFileStateBusy && fs_->IsBusy(handle_)) return znsl::kStrReadFailed;
    // Compared by subtraction so that a huge offset cannot overflow a sum. With a size of 1000, 20
    // bytes at offset 990 are refused, as only 10 remain.
    if (offset > fileSize_ || count > fileSize_ - offset) return znsl::kStrReadFailed;
    uint64_t at = 0;
    // Seek and read share the handle's position, so they must stay under one lock; otherwise
    // another thread could move it in between.
    if (fs_->Seek(handle_, static_cast<int64_t>(offset), kSeekBegin, &at) != kFileOk || at != offset)
        return znsl::kStrReadFailed;
    size_t got = 0;
    if (fs_->Read(handle_, dest, count, &got) != kFileOk || got != count) return znsl::kStrReadFailed;
    return znsl::kStrOk;
}

uint64_t CSoundStreamFile::GetSize() const {
    if (CZnslStrFile::IsOpen()) return CZnslStrFile::GetSize();
    std::lock_guard<std::mutex> lock(lock_);
    return fileSize_;
}

const uint8_t* CSoundStreamFile::GetPointer(uint64_t offset) const {
    // Only the memory form has a direct pointer. For a file the result is null and the caller has
    // to use Read.
    return CZnslStrFile::IsOpen() ? CZnslStrFile::GetPointer(offset) : nullptr;
}

int CSoundStreamFile::GetMediaType() const {
    if (CZnslStrFile::IsOpen()) return CZnslStrFile::GetMediaType();
    std::lock_guard<std::mutex> lock(lock_);
    return fileMedia_;
}

bool CSoundStreamFile::IsOpen() const {
    if (CZnslStrFile::IsOpen()) return true;
    std::lock_guard<std::mutex> lock(lock_);
    return IsFileHandleValid(handle_);
}

// ---- stream sets ----

int CSoundStreamset::CMySoundStreamFile::OnFirstReference() {
    // The file is a member of the set, so whoever holds the file must also keep the set's block
    // from being freed.
    if (set != nullptr) set->AddRef();
    return 1;
}
int CSoundStreamset::CMySoundStreamFile::OnLastRelease() {
    // This may be the set's last reference, which destroys this file as well; no member may be
    // touched afterwards.
    if (set != nullptr) set->Release();
    return 0;
}

CSoundStreamset::~CSoundStreamset() {
    // The stream may be a range opened on file_'s handle, so it is closed first.
    stream_.Close();
    file_.Close();
    SafeRelease(device_);
}

uint64_t CSoundStreamset::StreamOffset(uint32_t i) const {
    // The offset table follows the 24-byte head with four bytes per stream, so entry 2 is read at
    // byte 32.
    return i < count_ ? Le32(header_ + kStreamsetHeadBytes + 4 * i) : 0;
}

uint64_t CSoundStreamset::StreamSize(uint32_t i) const {
    if (i >= count_) return 0;
    // A stream ends where the next begins, and the last one ends with the file. Offsets 2048 and
    // 6048 in a 10000-byte file give sizes 4000 and 3952. The subtraction cannot go below zero
    // because OpenStreamset refuses falling offsets.
    const uint64_t end = i + 1 < count_ ? StreamOffset(i + 1) : fileSize_;
    return end - StreamOffset(i);
}

CSoundStreamset* OpenStreamset(CSoundDevice* device, const char* name, IInputStream& in, bool fromMemory) {
    if (device == nullptr || !in.IsOpen()) return nullptr;
    uint8_t head[kStreamsetHeadBytes];
    if (in.Read(head, 0, sizeof head) != sizeof head) return nullptr;
    if (std::memcmp(head, "_L1G", 4) != 0 || std::memcmp(head + 4, "0000", 4) != 0) return nullptr;
    const uint32_t fileBytes = Le32(head + 8);
    const uint32_t headerBytes = Le32(head + 12);
    const uint32_t count = Le32(head + 20);
    // A set with no stream, a header too short for its offset table, or sizes the
    // stream cannot hold are refused before anything is allocated from them.
    if (count == 0 || count > (0xFFFFFFFFu - kStreamsetHeadBytes) / 4) return nullptr;
    // Computed in 64 bits so a large count cannot wrap. Three streams need a header of at least 36
    // bytes.
    const uint64_t tableEnd = kStreamsetHeadBytes + 4ull * count;
    if (headerBytes < tableEnd || fileBytes < headerBytes) return nullptr;
    // By name only the header stays in memory and the stream data is read from the file later;
    // from memory the whole file is kept, since both stream files point into this copy.
    const uint32_t keep = fromMemory ? fileBytes : headerBytes;
    if (keep > in.GetSize()) return nullptr;
    void* area = nullptr;
    CSoundStreamset* set = MakeInBlock<CSoundStreamset>(DeviceAllocator(device), keep, &area);
    if (set == nullptr) return nullptr;
    auto* bytes = static_cast<uint8_t*>(area);
    std::memcpy(bytes, head, sizeof head);
    if (in.Read(bytes, sizeof head, keep - sizeof head) != keep - sizeof head) {
        Discard(set);
        return nullptr;
    }
    set->header_ = bytes;
    set->headerBytes_ = headerBytes;
    set->count_ = count;
    // The reference hooks use these pointers, so they are set before either file is opened.
    set->file_.set = set;
    set->stream_.set = set;
    int r = fromMemory ? set->file_.OpenMemory(bytes, fileBytes) : set->file_.OpenFile(name);
    if (r == znsl::kStrOk) {
        // The size of the file as opened, not the one stated in its head, bounds the offsets and
        // the last stream.
        set->fileSize_ = set->file_.GetSize();
        // Offsets must rise and stay inside the file.
        uint64_t previous = 0;
        for (uint32_t i = 0; i < count && r == znsl::kStrOk; ++i) {
            const uint64_t at = set->StreamOffset(i);
            // Equal offsets pass and describe an empty stream; one that falls back or lies past
            // the end refuses the whole set.
            if (at < previous || at > set->fileSize_) r = znsl::kStrBadArgument;
            previous = at;
        }
    }
    if (r == znsl::kStrOk) {
        const uint64_t at = set->StreamOffset(0);
        const uint64_t size = set->StreamSize(0);
        r = fromMemory ? set->stream_.OpenMemory(bytes + at, size)
                       : set->stream_.OpenRange(set->file_.Handle(), at, size, 0, 0);
    }
    if (r != znsl::kStrOk) {
        set->file_.Close();
        Discard(set);
        return nullptr;
    }
    // The reference is taken only now, so the failure paths above have none to give back.
    set->device_ = device;
    device->AddRef();
    return set;
}

CSoundStreamset* OpenSoundStreamsetByName(CSoundDevice* device, const char* name, IInputStream& in) {
    if (name == nullptr) return nullptr;
    return OpenStreamset(device, name, in, false);
}

CSoundStreamset* OpenSoundStreamsetFromMemory(CSoundDevice* device, IInputStream& in) {
    return OpenStreamset(device, nullptr, in, true);
}

}  // namespace zngl

// The engine's sound resources over the sound library: the one sound device
// (it owns the library system), the effect manager (a bank player and the wave
// banks installed in it), the in-memory stream player (a four-voice stream pool,
// used for voices), the stream player (one library stream player with its own
// spooler ring), wave-bank header and data blocks read from ".whd" / ".wbd"
// files, stream sets ("_L1G" files) and the stream file through which the
// library reads stream bytes from the engine file system or from memory.
//
// Every object is reference counted and lives in one block (the object, then
// the library's work area) from the allocator it was made with; the last
// release frees it. Nothing here writes the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "engine/FileSystem.h"
#include "engine/Resource.h"
#include "sound/znsl/StrFile.h"
#include "sound/znsl/Znsl.h"

namespace platform {
class IAudioOutput;
}

namespace zngl {

class IInputStream;

// ---- device ----

struct SoundDeviceCreateRecord {
    znsl::CZnslSystem* system = nullptr;  // an existing library system to adopt, or null
    void* window = nullptr;
    const void* deviceId = nullptr;  // null: the default device
    uint32_t cooperativeLevel = 2;
    uint32_t sampleRate = 48000;
    uint16_t channels = 2;
    uint16_t bitsPerSample = 16;
    uint32_t flags = znsl::kZnslAcceptEmulated;
    class CSoundDevice* device = nullptr;          // an existing device to adopt, or null
    platform::IAudioOutput* output = nullptr;      // the platform output the library opens
};

class CSoundDevice final : public CSafeResource {
public:
    ~CSoundDevice() override;
    void OnFinalRelease() override;

    znsl::CZnslSystem* System() const { return system_; }
    IMemoryAllocator* Allocator() const { return allocator_; }
    // Parameters handed to every stream player and stream pool made on the device.
    znsl::ZnslStreamPlayerParams& StreamPlayerParams() { return playerParams_; }
    znsl::ZnslStreamPoolParams& StreamPoolParams() { return poolParams_; }
    bool IsManualStep() const { return manualStep_; }

private:
    friend CSoundDevice* CreateSoundDevice(const SoundDeviceCreateRecord&, IMemoryAllocator*);

    znsl::CZnslSystem* system_ = nullptr;
    bool ownsSystem_ = false;
    bool manualStep_ = false;
    znsl::ZnslStreamPlayerParams playerParams_;
    znsl::ZnslStreamPoolParams poolParams_;
};

// Adopts the record's device (one more reference), returns the existing global
// device with one more reference, or makes a new one (null allocator: the
// system allocator). Null when the allocation or the library system fails.
CSoundDevice* CreateSoundDevice(const SoundDeviceCreateRecord& record, IMemoryAllocator* allocator);
// The one device, or null.
CSoundDevice* GetSoundDevice();

// ---- wave banks ----

// A ".whd" or ".wbd" file's block after its 12-byte head ("_HBW"/"_DBW", "0000", total size).
class CSoundBankBlock : public CResource {
public:
    ~CSoundBankBlock() override;
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    friend CSoundBankBlock* ReadSoundBankBlock(CSoundDevice*, IInputStream&, const char*);
    CSoundDevice* device_ = nullptr;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};
using CSoundBankHeaderData = CSoundBankBlock;
using CSoundBankData = CSoundBankBlock;

inline constexpr uint32_t kBankFileHeadBytes = 12;
// Null on a wrong magic or version, a total below the head or above what the
// stream holds, a short read, or a failed allocation.
CSoundBankHeaderData* ReadSoundBankHeader(CSoundDevice* device, IInputStream& in);
CSoundBankData* ReadSoundBankData(CSoundDevice* device, IInputStream& in);

// ---- effect manager ----

class CSoundEffectManager final : public CResource {
public:
    ~CSoundEffectManager() override;
    znsl::CZnslBankPlayer* Player() const { return player_; }
    const znsl::ZnslBankPlayerParams& Params() const { return params_; }

private:
    friend CSoundEffectManager* CreateSoundEffectManager(CSoundDevice*, const znsl::ZnslBankPlayerParams&);
    friend bool SetEffectBank(CSoundBankHeaderData*, CSoundBankData*, CSoundEffectManager*, int);
    friend void ClearEffectBank(CSoundEffectManager*, int, int);
    static constexpr int kMaxBanks = 64;
    CSoundDevice* device_ = nullptr;
    znsl::CZnslBankPlayer* player_ = nullptr;
    znsl::ZnslBankPlayerParams params_;
    CSoundBankBlock* banks_[kMaxBanks][2] = {};  // per category x slot: header, data
};

CSoundEffectManager* CreateSoundEffectManager(CSoundDevice* device, const znsl::ZnslBankPlayerParams& params);
// Installs the pair in category 0, `slot`; true on success (the manager then holds a reference on each).
bool SetEffectBank(CSoundBankHeaderData* header, CSoundBankData* data, CSoundEffectManager* manager, int slot);
void ClearEffectBank(CSoundEffectManager* manager, int category, int slot);
void ClearAllEffectBanks(CSoundEffectManager* manager);

// ---- players ----

class CSoundInMemoryStreamPlayer final : public CResource {
public:
    ~CSoundInMemoryStreamPlayer() override;
    znsl::CZnslStreamPool* Pool() const { return pool_; }

private:
    friend CSoundInMemoryStreamPlayer* CreateInMemoryStreamPlayer(CSoundDevice*);
    CSoundDevice* device_ = nullptr;
    znsl::CZnslStreamPool* pool_ = nullptr;
};
CSoundInMemoryStreamPlayer* CreateInMemoryStreamPlayer(CSoundDevice* device);

class CSoundStreamPlayer final : public CResource {
public:
    ~CSoundStreamPlayer() override;
    znsl::CZnslStreamPlayer* Player() const { return player_; }

private:
    friend CSoundStreamPlayer* CreateSoundStreamPlayer(CSoundDevice*);
    CSoundDevice* device_ = nullptr;
    znsl::CZnslStreamPlayer* player_ = nullptr;
};
CSoundStreamPlayer* CreateSoundStreamPlayer(CSoundDevice* device);

// ---- stream files ----

// A stream file over memory (the base's memory form) or over a file, or a byte
// range of one, of the engine file system. Reads may come from the library's
// spooler thread; they are serialised on the file's own lock.
class CSoundStreamFile : public znsl::CZnslStrFile {
public:
    ~CSoundStreamFile() override;
    int OpenFile(const char* path) override;
    int Close() override;
    int Read(void* dest, uint32_t count, uint64_t offset) override;
    uint64_t GetSize() const override;
    const uint8_t* GetPointer(uint64_t offset) const override;
    int GetMediaType() const override;
    bool IsOpen() const override;

    // Opens a game path through the engine file system: -8 already open, -5 no
    // path, -4 no file system, -9 refused by the file system.
    int OpenPath(const char* path, uint32_t flags, uint32_t mode, uint32_t value);
    // Opens [offset, offset + size) of an open file-system handle as a file of its own.
    int OpenRange(FileHandle handle, uint64_t offset, uint64_t size, uint32_t flags, uint32_t mode);
    FileHandle Handle() const { return handle_; }

private:
    int AdoptHandle(FileHandle handle);
    mutable std::mutex lock_;
    FileHandle handle_ = kNoFileHandle;
    CFileSystem* fs_ = nullptr;
    uint64_t fileSize_ = 0;
    int fileMedia_ = znsl::kMediaNone;
};

// ---- stream sets ----

inline constexpr uint32_t kStreamsetHeadBytes = 24;

class CSoundStreamset final : public CSafeResource {
public:
    ~CSoundStreamset() override;
    // The stream file of stream 0 (its byte range of the set's file).
    CSoundStreamFile* StreamFile() { return &stream_; }
    // The whole file (music heads and sections are addressed in it).
    CSoundStreamFile* File() { return &file_; }
    uint32_t StreamCount() const { return count_; }
    // Byte offset of stream i's data in the file (0 outside the count).
    uint64_t StreamOffset(uint32_t i) const;
    uint64_t StreamSize(uint32_t i) const;

    // A stream file whose first and last references keep the set alive.
    class CMySoundStreamFile final : public CSoundStreamFile {
    public:
        CSoundStreamset* set = nullptr;
        int OnFirstReference() override;
        int OnLastRelease() override;
    };

private:
    friend CSoundStreamset* OpenStreamset(CSoundDevice*, const char*, IInputStream&, bool);
    CSoundDevice* device_ = nullptr;
    const uint8_t* header_ = nullptr;  // the header (by name) or the whole file (from memory)
    uint64_t fileSize_ = 0;
    uint32_t headerBytes_ = 0;
    uint32_t count_ = 0;
    CMySoundStreamFile file_;
    CMySoundStreamFile stream_;
};

// The header from `in`; the set's file is the named game file. Null without a name or on a bad header.
CSoundStreamset* OpenSoundStreamsetByName(CSoundDevice* device, const char* name, IInputStream& in);
// The whole file from `in`; the set keeps its own copy.
CSoundStreamset* OpenSoundStreamsetFromMemory(CSoundDevice* device, IInputStream& in);

}  // namespace zngl

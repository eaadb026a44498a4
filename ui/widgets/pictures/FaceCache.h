// Image banks and the face-picture cache.
//
// CFrameBuffer keeps the 23 image banks (faces in four sizes, item pictures and a few
// extra families; see ui/widgets/pictures/FaceDescriptors.h) and looks a picture up by id: the
// picture's own container is decoded on first use and kept until ReleaseImage.
// CVexorFrameBuffer adds the face cache: five pools of ready surfaces (one per size
// class), reused by least-recent use, so a recent face costs no decode and a new one a
// single decode into a pool surface. LoadFacePicture is how screens get a face. Every
// picture handed out carries the serial of its reading (FacePicture::serial), so that a
// drawing made from it can be kept while the same pixels stay in the same surface.
//
// Banks are read only through the image-archive reader; every look-up checks its index
// against the bank's tables and the picture against the decoded and the pool surface.
// A missing or damaged bank stays empty (one log line) and its faces fail.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "frame/Geometry.h"
#include "graphics/resources/LinkArchiveFormat.h"
#include "ui/widgets/pictures/FaceDescriptors.h"

class CVexorSurface;
class CResManFileInputStream;
namespace zngl {
class IMemoryAllocator;
}

// A looked-up picture: the surface that holds it and its rectangle there.
struct FacePicture {
    CVexorSurface* surface = nullptr;
    uint32_t sheet = 0;
    VxRect rect{};
    // Names the picture's pixels: one number per reading of a picture into its surface, never
    // given twice in the program's life, so an equal serial means the same pixels in the same
    // surface (0: none).
    uint64_t serial = 0;
};

// The next picture serial (from 1; safe from any thread).
uint64_t NextPictureSerial();

class CFrameBuffer {
public:
    CFrameBuffer();
    virtual ~CFrameBuffer();
    CFrameBuffer(const CFrameBuffer&) = delete;
    CFrameBuffer& operator=(const CFrameBuffer&) = delete;

    // Reads every bank's tables (once; later calls answer as the first did). True only
    // when every bank of groups 0-3 and the extra bank 1 loaded. A missing bank of
    // group 4 falls back to the group-0 bank of its size, a missing extra bank 2 to the
    // item bank; the fallback refers to that bank and owns nothing.
    bool LoadBanks();
    bool BankLoaded(int32_t slot) const;
    // Whether a loaded bank holds a picture of an id below 8220 (an empty place, a picture one
    // pixel wide or high, holds none); reads no picture.
    bool HasPicture(int32_t id) const;
    // The slot whose tables a slot's look-ups use (itself, or its fallback); -1 for none.
    int32_t BankSource(int32_t slot) const;

    // A picture of the group-0 banks (ids 0-8219), decoded from its own container with
    // the allocator (the default one when null) and kept until ReleaseImage. False, with
    // *out cleared, when no loaded bank holds the id or its container is damaged.
    virtual bool GetImage(int32_t id, FacePicture* out, zngl::IMemoryAllocator* allocator = nullptr);
    // Frees a picture GetImage kept and counts its uses down (never below 0).
    virtual void ReleaseImage(int32_t id);
    int32_t UseCount(int32_t id) const;

protected:
    struct Bank {
        bool loaded = false;
        int32_t source = -1;  // the slot whose tables serve this one
        ImageArchiveIndex index;
    };
    // The bank slot and picture index of an id's place, after fallbacks; false when the
    // bank is empty or the index lies outside its tables.
    bool Resolve(const faces::FacePlace& place, const Bank** bank, int32_t* resource) const;
    // Reads container `index` of a bank's archive into scratch_; false when unreadable.
    bool ReadContainer(int32_t resource, const Bank& bank, int32_t index);
    // One log line per id.
    void LogOnce(int32_t id, const char* what);

    std::array<Bank, faces::kBankSlots> banks_{};
    bool banksRead_ = false;
    bool banksComplete_ = false;
    std::vector<uint16_t> useCount_;
    std::vector<uint8_t> scratch_;
    std::vector<bool> logged_;
    // The last bank archive read, kept open for the next miss.
    std::unique_ptr<CResManFileInputStream> stream_;
    int32_t streamResource_ = -1;

private:
    struct Kept {
        CVexorSurface* surfaces = nullptr;
        int32_t count = 0;
        uint64_t serial = 0;
    };
    std::map<int32_t, Kept> kept_;
};

class CVexorFrameBuffer final : public CFrameBuffer {
public:
    CVexorFrameBuffer();
    ~CVexorFrameBuffer() override;

    // Loads the banks, makes every pool surface and the unknown faces (images 1318 and
    // 1317 of image set 88). False only when the pool surfaces cannot be made; missing
    // banks are logged and their faces fail.
    bool Initialise(zngl::IMemoryAllocator* allocator = nullptr);
    bool IsInitialised() const { return initialised_; }

    // The face cache for ids below 8230: the pool surface holding the face and its
    // rectangle. Other ids go to GetImage. False when the face has no picture.
    bool GetFace(int32_t id, FacePicture* out);
    // Empties the entry holding a cached id (ids of 8230 and more: ReleaseImage).
    void ReleaseFace(int32_t id);
    // The id its pool keeps last of all (-1: none).
    void SetPinned(int32_t id);
    // Three lists of up to 11 ids each, kept while set; an empty span clears a list.
    void SetProtected(int32_t list, std::span<const int32_t> ids);
    // Empties every pool and clears the pins and protected lists.
    void ResetCache();
    // The unknown face of variant 0 (360 x 512) or 1 (90 x 128); null when missing or
    // before Initialise. Both are made from image set 88 when one is first asked for.
    CVexorSurface* UnknownFace(int32_t variant) const;
    // The serial of an unknown face's pixels (0 where UnknownFace gives null).
    uint64_t UnknownFaceSerial(int32_t variant) const;
    // Whether an id is cached now (tests and the gallery).
    bool IsCached(int32_t id) const;

private:
    struct Entry {
        int32_t key = kNeverUsed;
        bool loaded = false;
        VxRect rect{};
        uint64_t stamp = 0;
        uint64_t serial = 0;  // of the face read into the entry's surface (0: none)
    };
    struct Pool {
        CVexorSurface* surfaces = nullptr;
        std::vector<Entry> entries;
        int32_t pinned = -1;
    };
    static constexpr int32_t kNeverUsed = 2147483647;

    void Touch(Pool& pool, int32_t entry) { pool.entries[static_cast<std::size_t>(entry)].stamp = ++clock_; }
    int32_t ChooseVictim(int32_t sizeClass);
    void Empty(Pool& pool, int32_t entry);
    bool ProtectedId(int32_t id) const;
    void FreeAll();
    void MakeUnknownFaces() const;

    std::array<Pool, faces::kSizeClasses> pools_{};
    std::vector<int16_t> where_;  // id -> entry of its pool, -1 when not cached
    std::array<std::vector<int32_t>, faces::kProtectedLists> protected_{};
    // Made on first use (a cache filled by a const look-up).
    mutable std::array<CVexorSurface*, 2> unknown_{};
    mutable std::array<uint64_t, 2> unknownSerial_{};
    mutable bool unknownMade_ = false;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    uint64_t clock_ = 0;
    bool initialised_ = false;
};

// The program's one frame buffer (null until the windowed start-up or a test sets one).
CVexorFrameBuffer* GetFrameBuffer();
CVexorFrameBuffer* SetFrameBuffer(CVexorFrameBuffer* buffer);
// Prepares the face data once the pools exist: pins and protected lists start empty and
// nothing is read in advance.
void SetupFaceData(CVexorFrameBuffer& buffer);
// A face number in variant 0-4 (id = face + 2000 x variant) through the program's
// frame buffer. False for a negative face, a variant outside 0-4, no frame buffer or no
// picture; a bank's empty place (a picture of 1 x 1) is no picture either, so the screen
// shows what it shows for a missing face.
bool LoadFacePicture(int32_t face, int32_t variant, FacePicture* out);
// Whether LoadFacePicture would find a picture of the face in the variant, without reading it.
bool FacePictureExists(int32_t face, int32_t variant);

/*
 * Finds face pictures by id in image banks and hands out surfaces with the rectangle to draw and a
 * serial number. CFrameBuffer reads the tables of the banks and can keep whole decoded pictures
 * until they are released. CVexorFrameBuffer adds fixed pools, one for each size class, whose
 * surfaces are reused for the least recently used face. Initialise must succeed before pooled
 * faces can be had; it loads the banks, then makes the pools. The free functions at the end work
 * on one shared buffer, which SetFrameBuffer installs.
 */
#include "ui/widgets/pictures/FaceCache.h"

#include <algorithm>
#include <atomic>

#include "engine/InputStream.h"
#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceFormats.h"
#include "graphics/resources/ResourceStream.h"
#include "graphics/resources/TextureLoader.h"
#include "graphics/surface/FramedSurface.h"

using namespace faces;

namespace {

// Not owned here: SetFrameBuffer swaps it, and the destructor of the installed buffer clears it.
CVexorFrameBuffer* g_frameBuffer = nullptr;

constexpr int32_t kUnknownFaceSet = 88;
constexpr int32_t kUnknownFaceImage[2] = {1318, 1317};
// Indexed by variant, like the image ids above. Variant 1 is a quarter of variant 0 each way (360
// / 4 = 90, 512 / 4 = 128), so both have the same proportions.
constexpr VxPoint kUnknownFaceSize[2] = {{360, 512}, {90, 128}};

// A stream may return fewer bytes than asked for, so reading goes on until n bytes are in. A read
// of 0 bytes means no more will come and fails the whole call; dst may then be partly filled.
bool ReadExact(CResManFileInputStream& s, void* dst, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const std::size_t got = s.Read(dst, done, n - done);
        if (got == 0) return false;
        done += got;
    }
    return true;
}

// Lowest byte first, whatever the byte order of the machine: 10 01 00 00 (hex) gives 0x110, or
// 272.
uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Reads a bank's tables through the image-archive reader. The slot's first id must be the
// archive's, and picture k must lie on container k's one surface.
FormatError ReadBankTables(int32_t resource, int32_t firstId, ImageArchiveIndex& index) {
    CResManFileInputStream s;
    if (!s.Open(resource)) return FormatError::Truncated;
    const uint64_t size = s.GetSize();
    std::vector<uint8_t> bytes(vxfmt::kImageArchiveHeaderSize);
    if (size < bytes.size() || !ReadExact(s, bytes.data(), bytes.size())) return FormatError::Truncated;
    // The ends are computed in 64 bits, because a 32-bit offset plus count times entry size could
    // wrap and look small.
    const uint64_t entryEnd = uint64_t{Le32(&bytes[8])} + uint64_t{Le32(&bytes[4])} * vxfmt::kImageArchiveEntrySize;
    const uint64_t pictureEnd =
        uint64_t{Le32(&bytes[16])} + uint64_t{Le32(&bytes[12])} * vxfmt::kImageArchivePictureSize;
    // Read no more than the tables need (never past the archive).
    const uint64_t want = std::min(size, std::max(entryEnd, pictureEnd));
    // The header bytes stay in front and the rest is appended, so offsets in the archive are also
    // offsets into this buffer.
    if (want > bytes.size()) {
        const std::size_t had = bytes.size();
        bytes.resize(static_cast<std::size_t>(want));
        if (!ReadExact(s, bytes.data() + had, bytes.size() - had)) return FormatError::Truncated;
    }
    FormatError e = ParseImageArchive(bytes, size, index);
    if (e != FormatError::None) return e;
    if (index.firstImageId != static_cast<uint32_t>(firstId)) return FormatError::BadData;
    if (index.containers.size() != index.pictures.size()) return FormatError::BadCount;
    // The callers use one index both for the picture and for the container they read, which works
    // only while picture k names sheet k.
    for (std::size_t k = 0; k < index.pictures.size(); ++k)
        if (index.pictures[k].sheet != k) return FormatError::BadData;
    return FormatError::None;
}

// The right and bottom edges may touch the border: x = 10 with w = 90 fits a width of 100, w = 91
// does not.
bool RectInside(const ImagePicture& p, int32_t w, int32_t h) {
    return int32_t{p.x} + p.w <= w && int32_t{p.y} + p.h <= h;
}

}  // namespace

// ---- the image banks ------------------------------------------------------------

CFrameBuffer::CFrameBuffer() = default;

CFrameBuffer::~CFrameBuffer() {
    for (auto& [id, k] : kept_) DestroySurfaceArray(k.surfaces, k.count);
    kept_.clear();
}

// The tables are read once. Later calls return the first result, even when it was false, and do
// not try the missing banks again.
bool CFrameBuffer::LoadBanks() {
    if (banksRead_) return banksComplete_;
    banksRead_ = true;
    useCount_.assign(kFaceIdLimit, 0);
    // The one extra flag is shared by all ids outside the normal range; see LogOnce.
    logged_.assign(kFaceIdLimit + 1, false);
    for (int32_t slot = 0; slot < kBankSlots; ++slot) {
        const BankSlot& d = kBankSlotTable[static_cast<std::size_t>(slot)];
        Bank& b = banks_[static_cast<std::size_t>(slot)];
        const FormatError e = ReadBankTables(d.resource, d.firstId, b.index);
        if (e == FormatError::None) {
            b.loaded = true;
            b.source = slot;
            continue;
        }
        // Drops whatever a failed parse may have left, so the slot holds no half-read tables.
        b.index = {};
        // Group 4 falls back to the group-0 bank of its size, the extra bank 2 to the
        // item bank: the slot refers to that bank and owns nothing.
        if (d.group == 4) b.source = slot - kGroupFirstSlot[4];
        else if (d.group == kExtraBank2Group) b.source = 4;
        GetErrLog().Writef("face bank %d (resource %d) not read: %s%s\n", slot, d.resource, FormatErrorText(e),
                           b.source >= 0 ? "; its faces come from another bank" : "");
    }
    // Only groups 0 to 3 and extra bank 1 decide whether the set is complete. A failed bank of
    // another group is logged but does not make the result false.
    banksComplete_ = true;
    for (int32_t slot = 0; slot < kBankSlots; ++slot) {
        const int32_t g = kBankSlotTable[static_cast<std::size_t>(slot)].group;
        if ((g <= 3 || g == kExtraBank1Group) && !banks_[static_cast<std::size_t>(slot)].loaded) banksComplete_ = false;
    }
    return banksComplete_;
}

// False for a slot that is served by another bank; BankSource tells which one that is.
bool CFrameBuffer::BankLoaded(int32_t slot) const {
    return slot >= 0 && slot < kBankSlots && banks_[static_cast<std::size_t>(slot)].loaded;
}

int32_t CFrameBuffer::BankSource(int32_t slot) const {
    if (slot < 0 || slot >= kBankSlots) return -1;
    return banks_[static_cast<std::size_t>(slot)].source;
}

// Follows the source just one step. If extra bank 2 refers to slot 4 and slot 4 was not loaded
// either, the lookup fails. The resource returned is that of the source bank, since its container
// offsets are valid only in its own archive.
bool CFrameBuffer::Resolve(const FacePlace& place, const Bank** bank, int32_t* resource) const {
    if (place.slot < 0 || place.slot >= kBankSlots) return false;
    const int32_t source = banks_[static_cast<std::size_t>(place.slot)].source;
    if (source < 0) return false;
    const Bank& b = banks_[static_cast<std::size_t>(source)];
    if (!b.loaded) return false;
    *bank = &b;
    *resource = kBankSlotTable[static_cast<std::size_t>(source)].resource;
    return true;
}

// Answers from the tables alone: no pixels are read and no cached face is disturbed.
bool CFrameBuffer::HasPicture(int32_t id) const {
    FacePlace place;
    if (!PlaceOf(id, place)) return false;
    // A bank that fell back to a group-0 bank is served by that bank's picture of the id.
    if (const int32_t source = BankSource(place.slot); source >= 0 && source != place.slot)
        place.index = id - kBankSlotTable[static_cast<std::size_t>(source)].firstId;
    const Bank* bank = nullptr;
    int32_t resource = -1;
    // An index recomputed for a fallback bank can lie before or behind that bank's pictures, so
    // both ends are checked.
    if (!Resolve(place, &bank, &resource) || place.index < 0 ||
        static_cast<std::size_t>(place.index) >= bank->index.pictures.size())
        return false;
    const ImagePicture& p = bank->index.pictures[static_cast<std::size_t>(place.index)];
    // A picture only one pixel wide or high counts as no picture; LoadFacePicture applies the same
    // limit.
    return p.w > 1 && p.h > 1;
}

// Leaves the raw container in scratch_, which the next call overwrites, so a caller must decode it
// before reading another. The stream stays open between calls, and faces from the same archive
// need only a seek.
bool CFrameBuffer::ReadContainer(int32_t resource, const Bank& bank, int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= bank.index.containers.size()) return false;
    const LinkEntry& c = bank.index.containers[static_cast<std::size_t>(index)];
    if (!stream_) stream_ = std::make_unique<CResManFileInputStream>();
    if (streamResource_ != resource || !stream_->IsOpen()) {
        // Forgotten before the attempt, so a failed open is not taken for an open archive next
        // time.
        streamResource_ = -1;
        if (!stream_->Open(resource)) return false;
        streamResource_ = resource;
    }
    if (!stream_->Seek(c.offset)) return false;
    scratch_.resize(c.size);
    return ReadExact(*stream_, scratch_.data(), scratch_.size());
}

// Ids outside the range share the last flag, so just the first of them is reported. Until
// LoadBanks has sized the flags, nothing is held back.
void CFrameBuffer::LogOnce(int32_t id, const char* what) {
    const std::size_t i = id >= 0 && id < kFaceIdLimit ? static_cast<std::size_t>(id) : kFaceIdLimit;
    if (logged_.size() > i && logged_[i]) return;
    if (logged_.size() > i) logged_[i] = true;
    GetErrLog().Writef("face picture %d: %s\n", id, what);
}

// Decodes a picture on its first request and keeps it in kept_, so later requests return the same
// surface and serial. A failed load is not kept and is tried again on the next call.
bool CFrameBuffer::GetImage(int32_t id, FacePicture* out, zngl::IMemoryAllocator* allocator) {
    if (!out) return false;
    *out = {};
    // Only the group-0 banks are searched, by range (the item bank's own range included).
    int32_t slot = -1;
    for (int32_t s = 0; s <= 4; ++s) {
        const BankSlot& d = kBankSlotTable[static_cast<std::size_t>(s)];
        if (id >= d.firstId && id <= d.lastId) slot = s;
    }
    if (slot < 0) return false;
    const FacePlace place{slot, id - kBankSlotTable[static_cast<std::size_t>(slot)].firstId};
    const Bank* bank = nullptr;
    int32_t resource = -1;
    if (!Resolve(place, &bank, &resource) || static_cast<std::size_t>(place.index) >= bank->index.pictures.size())
        return false;
    const ImagePicture& p = bank->index.pictures[static_cast<std::size_t>(place.index)];
    auto it = kept_.find(id);
    if (it == kept_.end()) {
        if (!ReadContainer(resource, *bank, place.index)) {
            LogOnce(id, "its container cannot be read");
            return false;
        }
        zngl::CByteArrayInputStream stream(scratch_.data(), 0, scratch_.size());
        Kept k;
        k.serial = NextPictureSerial();
        zngl::IMemoryAllocator* work = allocator ? allocator : &zngl::GetDefaultAllocator();
        if (ReadTextureContainer(&stream, &k.surfaces, &k.count, work) == 0) {
            LogOnce(id, "its container is damaged");
            return false;
        }
        // Until the picture is in kept_ nothing else would free its surfaces, so a refusal here
        // has to destroy them itself.
        if (!RectInside(p, k.surfaces[0].width, k.surfaces[0].height)) {
            DestroySurfaceArray(k.surfaces, k.count);
            LogOnce(id, "its rectangle lies outside its picture");
            return false;
        }
        it = kept_.emplace(id, k).first;
    }
    // The count stops at UINT16_MAX instead of wrapping to 0, and ids from kFaceIdLimit up are not
    // counted.
    if (id < kFaceIdLimit && useCount_.size() == kFaceIdLimit && useCount_[static_cast<std::size_t>(id)] < UINT16_MAX)
        ++useCount_[static_cast<std::size_t>(id)];
    out->surface = &it->second.surfaces[0];
    out->sheet = p.sheet;
    out->rect = {p.x, p.y, p.w, p.h};
    out->serial = it->second.serial;
    return true;
}

// Surface pointers handed out for this id are invalid afterwards. The next GetImage decodes the
// picture again under a new serial.
void CFrameBuffer::ReleaseImage(int32_t id) {
    if (auto it = kept_.find(id); it != kept_.end()) {
        DestroySurfaceArray(it->second.surfaces, it->second.count);
        kept_.erase(it);
    }
    if (id >= 0 && id < kFaceIdLimit && useCount_.size() == kFaceIdLimit && useCount_[static_cast<std::size_t>(id)] > 0)
        --useCount_[static_cast<std::size_t>(id)];
}

int32_t CFrameBuffer::UseCount(int32_t id) const {
    if (id < 0 || id >= kFaceIdLimit || useCount_.size() != kFaceIdLimit) return 0;
    return useCount_[static_cast<std::size_t>(id)];
}

// ---- the face cache -------------------------------------------------------------

CVexorFrameBuffer::CVexorFrameBuffer() = default;

// The shared pointer is cleared first, so GetFrameBuffer does not return a buffer that is being
// taken apart.
CVexorFrameBuffer::~CVexorFrameBuffer() {
    if (g_frameBuffer == this) g_frameBuffer = nullptr;
    FreeAll();
}

// Brings the buffer back to its state before the pools were made, so Initialise can run again.
// Bank tables and pictures kept by GetImage stay. The entry count of a pool is also its surface
// count, so the surfaces must go before the pool is reset.
void CVexorFrameBuffer::FreeAll() {
    for (Pool& p : pools_) {
        if (p.surfaces) DestroySurfaceArray(p.surfaces, static_cast<int32_t>(p.entries.size()));
        p = {};
    }
    for (CVexorSurface*& s : unknown_) {
        DeleteSurface(s);
        s = nullptr;
    }
    unknownSerial_ = {};
    where_.clear();
    unknownMade_ = false;
    initialised_ = false;
}

// Missing banks are only logged and the call still succeeds; it fails when a pool's surface array
// cannot be made, and then frees the pools already built. Calling it again after success does
// nothing.
bool CVexorFrameBuffer::Initialise(zngl::IMemoryAllocator* allocator) {
    if (initialised_) return true;
    allocator_ = allocator ? allocator : &zngl::GetDefaultAllocator();
    if (!LoadBanks()) GetErrLog().Write("face banks incomplete: the missing faces are shown empty\n");
    // Maps each id to its entry in the pool of its size class; -1 means not cached.
    where_.assign(kFaceIdLimit, -1);
    for (int32_t c = 0; c < kSizeClasses; ++c) {
        const SizeClass& sc = kSizeClassTable[static_cast<std::size_t>(c)];
        Pool& pool = pools_[static_cast<std::size_t>(c)];
        // The surfaces get their pixels when a face first goes into them (GetFace).
        pool.surfaces = NewSurfaceArray(allocator_, sc.surfaces);
        const bool ok = pool.surfaces != nullptr;
        pool.entries.assign(static_cast<std::size_t>(sc.surfaces), Entry{});
        if (!ok) {
            GetErrLog().Writef("face cache: pool %d cannot be made\n", c);
            if (!pool.surfaces) pool.entries.clear();
            FreeAll();
            return false;
        }
    }
    initialised_ = true;
    SetupFaceData(*this);
    return true;
}

// The faces are made on the first request after Initialise. Before that the result is null and no
// attempt is used up.
CVexorSurface* CVexorFrameBuffer::UnknownFace(int32_t variant) const {
    if (variant != 0 && variant != 1) return nullptr;
    if (initialised_ && !unknownMade_) MakeUnknownFaces();
    return unknown_[static_cast<std::size_t>(variant)];
}

// Goes through UnknownFace so that the face, and with it the serial, exists before the serial is
// read. 0 means there is no face.
uint64_t CVexorFrameBuffer::UnknownFaceSerial(int32_t variant) const {
    return UnknownFace(variant) ? unknownSerial_[static_cast<std::size_t>(variant)] : 0;
}

// The two unknown faces, stretched from their pictures in image set 88 (once; a missing
// picture is logged and its face stays null).
void CVexorFrameBuffer::MakeUnknownFaces() const {
    // Set before the work, so a missing image set is looked for and logged once and not at every
    // request. FreeAll clears it.
    unknownMade_ = true;
    if (!LoadImageSet(kUnknownFaceSet)) {
        GetErrLog().Write("face cache: image set 88 missing; unknown faces are empty\n");
        return;
    }
    for (int v = 0; v < 2; ++v) {
        VxRect r{};
        CVexorSurface* src = GetImageSurface(kUnknownFaceImage[v], &r);
        CVexorSurface* s = src ? NewSurface(allocator_) : nullptr;
        if (s && s->Create(kUnknownFaceSize[v].x, kUnknownFaceSize[v].y, allocator_)) {
            StretchImage(s, {0, 0, s->width, s->height}, src, r);
            MarkSurfaceWritten(*s);
            unknown_[static_cast<std::size_t>(v)] = s;
            unknownSerial_[static_cast<std::size_t>(v)] = NextPictureSerial();
        } else {
            if (s) DeleteSurface(s);
            GetErrLog().Writef("face cache: unknown face %d (image %d) missing\n", v, kUnknownFaceImage[v]);
        }
    }
    // The stretched copies have pixels of their own, so the source set is no longer needed.
    ReleaseImageSet(kUnknownFaceSet);
}

// The size test makes this false before Initialise and after FreeAll, when where_ is empty. It
// also takes -1, the value of an unset pin.
bool CVexorFrameBuffer::IsCached(int32_t id) const {
    return id >= 0 && id < kFaceIdLimit && where_.size() == kFaceIdLimit && where_[static_cast<std::size_t>(id)] >= 0;
}

bool CVexorFrameBuffer::ProtectedId(int32_t id) const {
    for (const auto& list : protected_)
        if (std::find(list.begin(), list.end(), id) != list.end()) return true;
    return false;
}

// Only the bookkeeping is cleared; the surface keeps its memory for the next face. The map is
// updated first, because that needs the old key.
void CVexorFrameBuffer::Empty(Pool& pool, int32_t entry) {
    Entry& e = pool.entries[static_cast<std::size_t>(entry)];
    if (e.key >= 0 && e.key < kFaceIdLimit) where_[static_cast<std::size_t>(e.key)] = -1;
    e.key = -1;
    e.loaded = false;
    e.rect = {};
    e.serial = 0;
}

// Picks the entry to overwrite: the first empty one, else the one with the lowest stamp. With
// stamps 7, 3 and 9 and the second face protected, that face is touched and becomes the newest, so
// the entry with 7 goes. Protection is only a matter of age: if protected and pinned faces fill
// the pool, one of them is still replaced. The pinned face is touched last and so goes last.
int32_t CVexorFrameBuffer::ChooseVictim(int32_t sizeClass) {
    Pool& pool = pools_[static_cast<std::size_t>(sizeClass)];
    // Protected faces, then the pinned one, become the most recent.
    for (const auto& list : protected_)
        for (int32_t id : list)
            if (IsCached(id) && SizeClassOf(id) == sizeClass) Touch(pool, where_[static_cast<std::size_t>(id)]);
    if (IsCached(pool.pinned)) Touch(pool, where_[static_cast<std::size_t>(pool.pinned)]);
    int32_t victim = -1;
    for (std::size_t i = 0; i < pool.entries.size() && victim < 0; ++i)
        if (!pool.entries[i].loaded) victim = static_cast<int32_t>(i);
    if (victim < 0) {
        uint64_t oldest = UINT64_MAX;
        for (std::size_t i = 0; i < pool.entries.size(); ++i)
            if (pool.entries[i].stamp < oldest) {
                oldest = pool.entries[i].stamp;
                victim = static_cast<int32_t>(i);
            }
    }
    return victim;
}

// A returned surface belongs to the cache, and a later call may load another face into it. The
// serial tells the two apart: it stays the same while the face remains cached and is new after
// each load.
bool CVexorFrameBuffer::GetFace(int32_t id, FacePicture* out) {
    if (!out) return false;
    *out = {};
    if (id < 0) return false;
    if (id >= kFaceIdLimit) return GetImage(id, out, &zngl::GetDefaultAllocator());
    if (!initialised_) return false;
    const int32_t sizeClass = SizeClassOf(id);
    Pool& pool = pools_[static_cast<std::size_t>(sizeClass)];
    if (const int16_t at = where_[static_cast<std::size_t>(id)]; at >= 0) {
        Touch(pool, at);
        const Entry& e = pool.entries[static_cast<std::size_t>(at)];
        out->surface = &pool.surfaces[at];
        out->rect = e.rect;
        out->serial = e.serial;
        return true;
    }
    FacePlace place;
    if (!PlaceOf(id, place)) return false;  // ids 8220-8229 have no picture
    // A bank that fell back to a group-0 bank is served by that bank's picture of the id.
    if (const int32_t source = BankSource(place.slot); source >= 0 && source != place.slot)
        place.index = id - kBankSlotTable[static_cast<std::size_t>(source)].firstId;
    const Bank* bank = nullptr;
    int32_t resource = -1;
    if (!Resolve(place, &bank, &resource)) {
        LogOnce(id, "its bank is empty");
        return false;
    }
    if (static_cast<std::size_t>(place.index) >= bank->index.pictures.size()) {
        LogOnce(id, "its bank does not hold it");
        return false;
    }
    // Chosen only after the id is known to have a picture in a bank, so a request for a missing
    // face pushes nothing out.
    const int32_t victim = ChooseVictim(sizeClass);
    if (victim < 0) return false;
    // The old face is forgotten before its pixels are overwritten. If the read then fails, the
    // entry is simply empty and is reused early.
    Empty(pool, victim);
    Touch(pool, victim);
    CVexorSurface& surface = pool.surfaces[victim];
    // A face is read into its pool surface with the rest of the surface cleared (or the whole
    // surface cleared when the read fails) before the surface is handed out, so a new pool
    // surface need not be cleared first.
    const int32_t side = kSizeClassTable[static_cast<std::size_t>(sizeClass)].side;
    if (!surface.pixels && !surface.Create(side, side, allocator_, CVexorSurface::Init::Uncleared)) {
        LogOnce(id, "there is no memory for its cache surface");
        return false;
    }
    int32_t w = 0, h = 0;
    bool ok = ReadContainer(resource, *bank, place.index);
    if (ok) {
        zngl::CByteArrayInputStream stream(scratch_.data(), 0, scratch_.size());
        ok = ReadTextureInto(&stream, surface, &w, &h) != 0;
    }
    const ImagePicture& p = bank->index.pictures[static_cast<std::size_t>(place.index)];
    // The rectangle comes from the bank's tables and the size from the container itself, so they
    // are compared before the picture is accepted.
    if (ok && !RectInside(p, w, h)) {
        surface.Clear();
        ok = false;
    }
    if (!ok) {
        LogOnce(id, "its picture cannot be read into the cache");
        return false;
    }
    // The entry and the map are filled in only now, so a failed load never shows up as cached.
    Entry& e = pool.entries[static_cast<std::size_t>(victim)];
    e.key = id;
    e.loaded = true;
    e.rect = {p.x, p.y, p.w, p.h};
    e.serial = NextPictureSerial();
    where_[static_cast<std::size_t>(id)] = static_cast<int16_t>(victim);
    out->surface = &surface;
    out->rect = e.rect;
    out->serial = e.serial;
    return true;
}

// One call drops the face, however often GetFace returned it. A pooled surface stays allocated,
// and its entry is taken before any loaded one is replaced.
void CVexorFrameBuffer::ReleaseFace(int32_t id) {
    if (id >= kFaceIdLimit) {
        ReleaseImage(id);
        return;
    }
    if (!IsCached(id)) return;
    Pool& pool = pools_[static_cast<std::size_t>(SizeClassOf(id))];
    Empty(pool, where_[static_cast<std::size_t>(id)]);
}

// Each size class has one pin, and a new id replaces the old one. The face need not be cached yet,
// since the pin is looked at when a victim is chosen. An id without a size class changes nothing.
void CVexorFrameBuffer::SetPinned(int32_t id) {
    const int32_t c = SizeClassOf(id);
    if (c >= 0) pools_[static_cast<std::size_t>(c)].pinned = id;
}

// Replaces the whole list; ids beyond kProtectedListSize are dropped, and an empty span lifts the
// protection.
void CVexorFrameBuffer::SetProtected(int32_t list, std::span<const int32_t> ids) {
    if (list < 0 || list >= kProtectedLists) return;
    auto& l = protected_[static_cast<std::size_t>(list)];
    l.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(ids.size(), kProtectedListSize)));
}

// Forgets the pooled faces, pins and protected lists but keeps the surfaces' memory. Stamps and
// clock must return to 0 together: an old stamp of 50 would otherwise look newer than a face
// touched when the clock is at 1.
void CVexorFrameBuffer::ResetCache() {
    for (Pool& pool : pools_) {
        for (std::size_t i = 0; i < pool.entries.size(); ++i) {
            if (pool.entries[i].loaded) Empty(pool, static_cast<int32_t>(i));
            pool.entries[i].stamp = 0;
        }
        pool.pinned = -1;
    }
    for (auto& l : protected_) l.clear();
    clock_ = 0;
}

// The first number is 1, which leaves 0 free for "no picture". The counter is atomic, so two
// threads cannot get the same number. Failed loads may use numbers up, so gaps are normal.
uint64_t NextPictureSerial() {
    static std::atomic<uint64_t> serials{0};
    return ++serials;
}

CVexorFrameBuffer* GetFrameBuffer() { return g_frameBuffer; }

// Ownership does not change; the previous buffer is returned so that the caller can put it back or
// free it.
CVexorFrameBuffer* SetFrameBuffer(CVexorFrameBuffer* buffer) {
    CVexorFrameBuffer* previous = g_frameBuffer;
    g_frameBuffer = buffer;
    return previous;
}

void SetupFaceData(CVexorFrameBuffer& buffer) { buffer.ResetCache(); }

bool LoadFacePicture(int32_t face, int32_t variant, FacePicture* out) {
    if (out) *out = {};
    const int32_t id = FaceIdOf(face, variant);
    CVexorFrameBuffer* fb = GetFrameBuffer();
    if (id < 0 || !fb || !out) return false;
    if (!fb->GetFace(id, out)) return false;
    // The tiny picture has already gone through GetFace and may stay cached; it is only withheld
    // from the caller.
    if (out->rect.w <= 1 || out->rect.h <= 1) {
        *out = {};
        return false;
    }
    return true;
}

// Looks at the tables only, so LoadFacePicture can still fail afterwards if the container cannot
// be read or decoded.
bool FacePictureExists(int32_t face, int32_t variant) {
    const int32_t id = FaceIdOf(face, variant);
    const CVexorFrameBuffer* fb = GetFrameBuffer();
    return id >= 0 && fb && fb->HasPicture(id);
}

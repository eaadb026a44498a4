#include "graphics/resources/ImageSet.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/resources/LinkArchiveFormat.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/resources/ResourceFormats.h"
#include "graphics/Surface.h"
#include "graphics/resources/TextureFormat.h"

namespace {

struct SheetArray {
    CVexorSurface* surfaces = nullptr;
    int32_t count = 0;
};

// Where a sheet's pixels wait in the set's resource until the sheet is first asked for.
struct SheetSource {
    std::size_t offset = 0;  // of its stored bytes in LoadedSet::bytes
    TextureSurfaceInfo info;
    enum class State : uint8_t { Waiting, Ready, Refused } state = State::Waiting;
};

struct LoadedSet {
    int32_t refCount = 0;
    uint32_t firstImageId = 0;
    uint32_t resourceId = 0;
    std::vector<ImagePicture> pictures;
    std::vector<SheetArray> arrays;
    std::vector<CVexorSurface*> sheets;  // every surface of every array, in entry order
    std::vector<SheetSource> sources;    // one per sheet
    std::vector<uint8_t> bytes;          // the resource, held while a sheet still waits
    std::size_t waiting = 0;
    bool outOfMemory = false;  // the last read failed for want of memory

    void Free() {
        for (SheetArray& a : arrays) DestroySurfaceArray(a.surfaces, a.count);
        arrays.clear();
        sheets.clear();
        sources.clear();
        pictures.clear();
        bytes = {};
        waiting = 0;
    }
};

class CImageSetManager {
public:
    ~CImageSetManager() { Shutdown(); }

    bool Init() {
        std::lock_guard<std::mutex> guard(lock_);
        ShutdownLocked();
        CResourceArchiveManager* archives = GetResourceArchiveManager();
        std::vector<uint8_t> bytes;
        if (!archives || !archives->ReadResource(vxfmt::kImageSetDirectoryResource, bytes, 1u << 20)) {
            GetErrLog().Writef("image sets: directory resource %d missing\n", vxfmt::kImageSetDirectoryResource);
            return false;
        }
        std::vector<ImageSetDirEntry> entries;
        const FormatError e = ParseImageSetDirectory(bytes, entries);
        if (e != FormatError::None) {
            GetErrLog().Writef("image sets: directory refused: %s\n", FormatErrorText(e));
            return false;
        }
        directory_.assign(vxfmt::kImageSetMaxCount, ImageSetDirEntry{});
        known_.assign(vxfmt::kImageSetMaxCount, false);
        for (const ImageSetDirEntry& d : entries) {
            directory_[d.setId] = d;
            known_[d.setId] = true;
        }
        sets_.resize(vxfmt::kImageSetMaxCount);
        kept_.assign(vxfmt::kImageSetMaxCount, false);
        decodes_.assign(vxfmt::kImageSetMaxCount, 0);
        owner_.assign(vxfmt::kImageIdLimit, 0);
        directoryStamp_ = ++directoriesRead_;
        return true;
    }

    void Shutdown() {
        std::lock_guard<std::mutex> guard(lock_);
        ShutdownLocked();
    }

    int Load(int32_t setId) {
        std::lock_guard<std::mutex> guard(lock_);
        if (!Known(setId)) {
            GetErrLog().Writef("image set %d is not in the directory\n", setId);
            return 0;
        }
        std::unique_ptr<LoadedSet>& slot = sets_[static_cast<std::size_t>(setId)];
        if (slot) {
            // A further reference (or the first one of a kept set) makes the set answer for
            // its ids again while it is held; nothing is read again.
            ++slot->refCount;
            Claim(setId, *slot);
            return 1;
        }
        auto set = std::make_unique<LoadedSet>();
        ++decodes_[static_cast<std::size_t>(setId)];
        bool decoded = Decode(directory_[static_cast<std::size_t>(setId)], *set, false);
        if (!decoded && set->outOfMemory && TrimKeptLocked() > 0) {
            // Memory ran short: the kept sets no one holds make room, and the set is read again.
            set->Free();
            set = std::make_unique<LoadedSet>();
            ++decodes_[static_cast<std::size_t>(setId)];
            decoded = Decode(directory_[static_cast<std::size_t>(setId)], *set, true);
        }
        if (!decoded) {
            set->Free();
            return 0;
        }
        set->refCount = 1;
        slot = std::move(set);
        Claim(setId, *slot);
        return 1;
    }

    void Release(int32_t setId) {
        std::lock_guard<std::mutex> guard(lock_);
        if (!Known(setId)) return;
        std::unique_ptr<LoadedSet>& slot = sets_[static_cast<std::size_t>(setId)];
        if (!slot || slot->refCount <= 0) return;
        --slot->refCount;
        Unclaim(setId, *slot);
        if (slot->refCount > 0 || kept_[static_cast<std::size_t>(setId)]) return;
        slot->Free();
        slot.reset();
    }

    void Keep(int32_t setId) {
        std::lock_guard<std::mutex> guard(lock_);
        if (Known(setId)) kept_[static_cast<std::size_t>(setId)] = true;
    }

    int Trim() {
        std::lock_guard<std::mutex> guard(lock_);
        return TrimKeptLocked();
    }

    uint32_t Decodes(int32_t setId) {
        std::lock_guard<std::mutex> guard(lock_);
        return Known(setId) ? decodes_[static_cast<std::size_t>(setId)] : 0;
    }

    int RefCount(int32_t setId) {
        std::lock_guard<std::mutex> guard(lock_);
        if (!Known(setId)) return 0;
        const auto& slot = sets_[static_cast<std::size_t>(setId)];
        return slot ? slot->refCount : 0;
    }

    CVexorSurface* Find(int32_t imageId, VxRect* rect) {
        std::lock_guard<std::mutex> guard(lock_);
        if (imageId < 0 || static_cast<std::size_t>(imageId) >= owner_.size() || owner_[imageId] == 0) return nullptr;
        LoadedSet& set = *sets_[owner_[imageId] - 1u];
        const ImagePicture& p = set.pictures[static_cast<uint32_t>(imageId) - set.firstImageId];
        if (!Unpack(set, p.sheet)) return nullptr;
        if (rect) *rect = {p.x, p.y, p.w, p.h};
        return set.sheets[p.sheet];
    }

    uint64_t SourceStamp(int32_t imageId) {
        std::lock_guard<std::mutex> guard(lock_);
        if (imageId < 0 || static_cast<std::size_t>(imageId) >= owner_.size() || owner_[imageId] == 0) return 0;
        return (directoryStamp_ << 16) | owner_[static_cast<std::size_t>(imageId)];
    }

    bool Unpacked(int32_t imageId) {
        std::lock_guard<std::mutex> guard(lock_);
        if (imageId < 0 || static_cast<std::size_t>(imageId) >= owner_.size() || owner_[imageId] == 0) return false;
        const LoadedSet& set = *sets_[owner_[imageId] - 1u];
        const ImagePicture& p = set.pictures[static_cast<uint32_t>(imageId) - set.firstImageId];
        return set.sources[p.sheet].state == SheetSource::State::Ready;
    }

private:
    bool Known(int32_t setId) const {
        return setId >= 0 && static_cast<std::size_t>(setId) < known_.size() && known_[static_cast<std::size_t>(setId)];
    }

    void ShutdownLocked() {
        for (auto& s : sets_)
            if (s) s->Free();
        sets_.clear();
        directory_.clear();
        known_.clear();
        kept_.clear();
        decodes_.clear();
        owner_.clear();
        answerOrder_.clear();
        directoryStamp_ = 0;
    }

    // `retried`: the second read after memory ran short (its failure is logged either way).
    bool Decode(const ImageSetDirEntry& d, LoadedSet& set, bool retried) {
        CResourceArchiveManager* archives = GetResourceArchiveManager();
        std::vector<uint8_t> bytes;
        if (!archives || !archives->ReadResource(static_cast<int32_t>(d.resourceId), bytes)) {
            GetErrLog().Writef("image set %u: resource %u missing\n", d.setId, d.resourceId);
            return false;
        }
        ImageArchiveIndex index;
        FormatError e = ParseImageArchive(bytes, bytes.size(), index);
        if (e == FormatError::None && (index.firstImageId != d.firstImageId || index.pictures.size() != d.imageCount))
            e = FormatError::BadData;  // the set does not hold what the directory says
        // Only the containers' headers are read here: a sheet's pixels are unpacked when a
        // picture on it is first asked for (Unpack), so a set whose sheets are never drawn
        // costs neither the unpacking nor the memory.
        zngl::IMemoryAllocator& allocator = zngl::GetDefaultAllocator();
        for (std::size_t i = 0; e == FormatError::None && i < index.containers.size(); ++i) {
            const LinkEntry& c = index.containers[i];
            SpanByteSource source(std::span<const uint8_t>(bytes).subspan(static_cast<std::size_t>(c.offset), c.size));
            TextureHeader header;
            e = ReadTextureHeader(source, header);
            if (e != FormatError::None) break;
            SheetArray a;
            a.count = static_cast<int32_t>(header.surfaces.size());
            a.surfaces = NewSurfaceArray(&allocator, a.count);
            if (!a.surfaces) {
                e = FormatError::NoMemory;
                break;
            }
            set.arrays.push_back(a);
            std::size_t at = static_cast<std::size_t>(c.offset) + source.Position();
            for (int32_t k = 0; k < a.count; ++k) {
                const TextureSurfaceInfo& info = header.surfaces[static_cast<std::size_t>(k)];
                set.sheets.push_back(&a.surfaces[k]);
                set.sources.push_back({at, info, SheetSource::State::Waiting});
                at += info.storedSize;  // inside the container: the header checked the sizes' sum
            }
        }
        // Every picture must lie on a sheet that exists.
        for (std::size_t i = 0; e == FormatError::None && i < index.pictures.size(); ++i) {
            const ImagePicture& p = index.pictures[i];
            if (p.sheet >= set.sheets.size()) {
                e = FormatError::BadData;
                break;
            }
            const TextureSurfaceInfo& s = set.sources[p.sheet].info;
            if (uint32_t{p.x} + p.w > s.width || uint32_t{p.y} + p.h > s.height) e = FormatError::BadData;
        }
        if (e != FormatError::None) {
            set.outOfMemory = e == FormatError::NoMemory;
            if (!set.outOfMemory || retried || !AnyKeptUnheld())
                GetErrLog().Writef("image set %u (resource %u) refused: %s\n", d.setId, d.resourceId,
                                   FormatErrorText(e));
            return false;
        }
        set.firstImageId = index.firstImageId;
        set.pictures = std::move(index.pictures);
        set.waiting = set.sources.size();
        set.bytes = std::move(bytes);
        set.resourceId = d.resourceId;
        return true;
    }

    // Unpacks a sheet on its first use. False when its pixels are damaged: the sheet is
    // then logged once and stays empty, its pictures are absent.
    // Memory short for the sheet's pixels: the kept sets no one holds make room first.
    bool Unpack(LoadedSet& set, std::size_t sheet) {
        SheetSource& src = set.sources[sheet];
        if (src.state != SheetSource::State::Waiting) return src.state == SheetSource::State::Ready;
        CVexorSurface& s = *set.sheets[sheet];
        FormatError e = FormatError::NoMemory;
        auto create = [&] {
            // The unpacker writes every pixel of the picture, the padding columns start cleared.
            return s.Create(static_cast<int32_t>(src.info.width), static_cast<int32_t>(src.info.height),
                            &zngl::GetDefaultAllocator(), CVexorSurface::Init::Uncleared);
        };
        if (create() || (TrimKeptLocked() > 0 && create())) {
            SpanByteSource source(std::span<const uint8_t>(set.bytes).subspan(src.offset, src.info.storedSize));
            std::vector<uint8_t> scratch;
            e = ReadTextureSurface(source, src.info, s.pixels, static_cast<uint32_t>(s.pitch), scratch);
        }
        src.state = e == FormatError::None ? SheetSource::State::Ready : SheetSource::State::Refused;
        if (e != FormatError::None) {
            s.Destroy();
            GetErrLog().Writef("image set resource %u, sheet %zu refused: %s\n", set.resourceId, sheet,
                               FormatErrorText(e));
        }
        if (--set.waiting == 0) set.bytes = {};
        return e == FormatError::None;
    }

    bool AnyKeptUnheld() const {
        for (const auto& s : sets_)
            if (s && s->refCount == 0) return true;
        return false;
    }

    // Frees the kept sets that no reference holds (they answer for no ids); the number freed.
    int TrimKeptLocked() {
        int freed = 0;
        for (auto& s : sets_) {
            if (!s || s->refCount > 0) continue;
            s->Free();
            s.reset();
            ++freed;
        }
        return freed;
    }

    // Every reference taken is one entry of the answer order, newest last: the set of the
    // newest entry that covers an id answers for it. A screen that takes a reference to its
    // own set while it draws gets that set's pictures, whichever sets were loaded before.
    void Claim(int32_t setId, const LoadedSet& set) {
        answerOrder_.push_back(setId);
        for (std::size_t i = 0; i < set.pictures.size(); ++i)
            owner_[set.firstImageId + i] = static_cast<uint16_t>(setId + 1);
    }
    // Gives up the set's newest entry (holders release in the reverse order they loaded);
    // the ids it covered go to the newest entry left that covers them.
    void Unclaim(int32_t setId, const LoadedSet& set) {
        const auto newest = std::find(answerOrder_.rbegin(), answerOrder_.rend(), setId);
        if (newest != answerOrder_.rend()) answerOrder_.erase(std::next(newest).base());
        const uint32_t first = set.firstImageId;
        const std::size_t count = set.pictures.size();
        std::vector<bool> settled(count, false);
        std::vector<bool> seen(sets_.size(), false);
        std::size_t open = count;
        for (std::size_t i = 0; i < count; ++i) owner_[first + i] = 0;
        for (auto it = answerOrder_.rbegin(); it != answerOrder_.rend() && open > 0; ++it) {
            const auto other = static_cast<std::size_t>(*it);
            if (seen[other]) continue;
            seen[other] = true;
            const LoadedSet& o = *sets_[other];
            const uint32_t from = std::max(first, o.firstImageId);
            const uint64_t to = std::min<uint64_t>(uint64_t{first} + count, uint64_t{o.firstImageId} + o.pictures.size());
            for (uint64_t id = from; id < to; ++id) {
                if (settled[id - first]) continue;
                settled[id - first] = true;
                owner_[id] = static_cast<uint16_t>(*it + 1);
                --open;
            }
        }
    }

    std::mutex lock_;
    std::vector<ImageSetDirEntry> directory_;
    std::vector<bool> known_;
    // A set is loaded while it is held, and a kept one also after: a slot with no reference
    // holds a kept set's tables and unpacked sheets for its next load.
    std::vector<std::unique_ptr<LoadedSet>> sets_;
    std::vector<bool> kept_;         // by set id: stays decoded once loaded
    std::vector<uint32_t> decodes_;  // by set id: times its tables were read
    std::vector<uint16_t> owner_;  // image id -> set id + 1, 0 when no loaded set holds it
    std::vector<int32_t> answerOrder_;  // one set id per reference held, newest last
    // The directory read last, numbered from 1 for the life of the program (0: none).
    uint64_t directoriesRead_ = 0;
    uint64_t directoryStamp_ = 0;
};

CImageSetManager& Manager() {
    static CImageSetManager manager;
    return manager;
}

int AcquireGroup(int first, int last, int flag) {
    if (flag) {
        // All or nothing: a set that fails gives back the references this call took, so a
        // later release of the group cannot drop references that others hold.
        std::vector<int> taken;
        for (int id = first; id <= last + 1; ++id) {
            const int set = id <= last ? id : 80;
            if (!LoadImageSet(set)) {
                for (auto it = taken.rbegin(); it != taken.rend(); ++it) ReleaseImageSet(*it);
                return 0;
            }
            taken.push_back(set);
        }
        return 1;
    }
    ReleaseImageSet(80);
    for (int id = last; id >= first; --id) ReleaseImageSet(id);
    return 1;
}

}  // namespace

bool InitImageSetManager() { return Manager().Init(); }
void ShutdownImageSetManager() { Manager().Shutdown(); }
int LoadImageSet(int32_t setId) { return Manager().Load(setId); }
void ReleaseImageSet(int32_t setId) { Manager().Release(setId); }
void KeepImageSetDecoded(int32_t setId) { Manager().Keep(setId); }
int TrimKeptImageSets() { return Manager().Trim(); }
uint32_t GetImageSetDecodeCount(int32_t setId) { return Manager().Decodes(setId); }
int GetImageSetRefCount(int32_t setId) { return Manager().RefCount(setId); }
int AcquireImageSets6To9(int flag) { return AcquireGroup(6, 9, flag); }
int AcquireImageSets10To21(int flag) { return AcquireGroup(10, 21, flag); }
CVexorSurface* GetImageSurface(int32_t imageId, VxRect* rect) { return Manager().Find(imageId, rect); }
bool ImageSheetUnpacked(int32_t imageId) { return Manager().Unpacked(imageId); }
uint64_t ImageSourceStamp(int32_t imageId) { return Manager().SourceStamp(imageId); }

bool CImageSetHold::Hold(std::span<const int32_t> sets) {
    Release();
    bool all = true;
    for (const int32_t set : sets) {
        if (LoadImageSet(set)) held_.push_back(set);
        else all = false;
    }
    return all;
}

void CImageSetHold::Release() {
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) ReleaseImageSet(*it);
    held_.clear();
}

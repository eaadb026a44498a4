#include "graphics/resources/ImageSet.h"

#include <memory>
#include <mutex>
#include <vector>

#include "engine/InputStream.h"
#include "engine/MemoryAllocator.h"
#include "frame/Log.h"
#include "graphics/resources/LinkArchiveFormat.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/resources/ResourceFormats.h"
#include "graphics/Surface.h"
#include "graphics/resources/TextureLoader.h"

namespace {

struct SheetArray {
    CVexorSurface* surfaces = nullptr;
    int32_t count = 0;
};

struct LoadedSet {
    int32_t refCount = 0;
    uint32_t firstImageId = 0;
    std::vector<ImagePicture> pictures;
    std::vector<SheetArray> arrays;
    std::vector<CVexorSurface*> sheets;  // every surface of every array, in entry order

    void Free() {
        for (SheetArray& a : arrays) DestroySurfaceArray(a.surfaces, a.count);
        arrays.clear();
        sheets.clear();
        pictures.clear();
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
        owner_.assign(vxfmt::kImageIdLimit, 0);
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
        if (slot && slot->refCount > 0) {
            ++slot->refCount;
            return 1;
        }
        auto set = std::make_unique<LoadedSet>();
        if (!Decode(directory_[static_cast<std::size_t>(setId)], *set)) {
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
        if (--slot->refCount > 0) return;
        Unclaim(setId, *slot);
        slot->Free();
        slot.reset();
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
        const LoadedSet& set = *sets_[owner_[imageId] - 1u];
        const ImagePicture& p = set.pictures[static_cast<uint32_t>(imageId) - set.firstImageId];
        if (rect) *rect = {p.x, p.y, p.w, p.h};
        return set.sheets[p.sheet];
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
        owner_.clear();
        loadOrder_.clear();
    }

    bool Decode(const ImageSetDirEntry& d, LoadedSet& set) {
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
        zngl::IMemoryAllocator& allocator = zngl::GetDefaultAllocator();
        for (std::size_t i = 0; e == FormatError::None && i < index.containers.size(); ++i) {
            const LinkEntry& c = index.containers[i];
            zngl::CByteArrayInputStream stream(bytes.data(), static_cast<std::size_t>(c.offset), c.size);
            SheetArray a;
            if (ReadTextureContainer(&stream, &a.surfaces, &a.count, &allocator) == 0) {
                e = FormatError::BadData;
                break;
            }
            set.arrays.push_back(a);
            for (int32_t k = 0; k < a.count; ++k) set.sheets.push_back(&a.surfaces[k]);
        }
        // Every picture must lie on a sheet that exists.
        for (std::size_t i = 0; e == FormatError::None && i < index.pictures.size(); ++i) {
            const ImagePicture& p = index.pictures[i];
            if (p.sheet >= set.sheets.size()) {
                e = FormatError::BadData;
                break;
            }
            const CVexorSurface* s = set.sheets[p.sheet];
            if (uint32_t{p.x} + p.w > static_cast<uint32_t>(s->width) || uint32_t{p.y} + p.h > static_cast<uint32_t>(s->height))
                e = FormatError::BadData;
        }
        if (e != FormatError::None) {
            GetErrLog().Writef("image set %u (resource %u) refused: %s\n", d.setId, d.resourceId, FormatErrorText(e));
            return false;
        }
        set.firstImageId = index.firstImageId;
        set.pictures = std::move(index.pictures);
        return true;
    }

    // The newest loaded set answers for its ids.
    void Claim(int32_t setId, const LoadedSet& set) {
        loadOrder_.push_back(setId);
        for (std::size_t i = 0; i < set.pictures.size(); ++i)
            owner_[set.firstImageId + i] = static_cast<uint16_t>(setId + 1);
    }
    void Unclaim(int32_t setId, const LoadedSet& set) {
        std::erase(loadOrder_, setId);
        for (std::size_t i = 0; i < set.pictures.size(); ++i)
            if (owner_[set.firstImageId + i] == setId + 1) owner_[set.firstImageId + i] = 0;
        // Ids this set covered may still be held by older sets: give them back, oldest first.
        for (int32_t other : loadOrder_) {
            const LoadedSet& o = *sets_[static_cast<std::size_t>(other)];
            for (std::size_t i = 0; i < o.pictures.size(); ++i) {
                const uint32_t id = o.firstImageId + static_cast<uint32_t>(i);
                if (id >= set.firstImageId && id < set.firstImageId + set.pictures.size())
                    owner_[id] = static_cast<uint16_t>(other + 1);
            }
        }
    }

    std::mutex lock_;
    std::vector<ImageSetDirEntry> directory_;
    std::vector<bool> known_;
    std::vector<std::unique_ptr<LoadedSet>> sets_;
    std::vector<uint16_t> owner_;  // image id -> set id + 1, 0 when no loaded set holds it
    std::vector<int32_t> loadOrder_;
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
int GetImageSetRefCount(int32_t setId) { return Manager().RefCount(setId); }
int AcquireImageSets6To9(int flag) { return AcquireGroup(6, 9, flag); }
int AcquireImageSets10To21(int flag) { return AcquireGroup(10, 21, flag); }
CVexorSurface* GetImageSurface(int32_t imageId, VxRect* rect) { return Manager().Find(imageId, rect); }

// The archive manager over real files: resource ids at the bounds, streams, the preload
// cache, textures from resources and reference-counted image sets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "engine/FileSystem.h"
#include "engine/MemoryAllocator.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/LinkArchiveFormat.h"
#include "graphics/resources/PreloadCache.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/resources/ResourceFormats.h"
#include "graphics/resources/ResourceStream.h"
#include "graphics/Surface.h"
#include "graphics/resources/TextureLoader.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/resources/SamplePictures.h"

namespace fs = std::filesystem;
using restools::Bytes;
using restools::Image;

namespace {

Bytes Filled(std::size_t n, uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

Image Solid(uint32_t w, uint32_t h, uint32_t colour) { return Image(w, h, colour); }

// One image set of `count` solid pictures of 4 x 3 pixels, colour = base + index.
Bytes SolidSet(uint32_t firstImage, uint32_t count, uint32_t base) {
    std::vector<Image> pictures;
    for (uint32_t i = 0; i < count; ++i) pictures.push_back(Solid(4 + i, 3, base + i));
    return restools::BuildImageSet(pictures, firstImage, 16);
}

class ResourcesArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() / ("vexor-res-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir);
        // Resources at the bounds of the id map and a few special ones.
        resources[0] = Filled(10, 1);
        resources[99] = Filled(300, 2);
        resources[100] = Filled(5, 3);
        resources[1810] = Filled(64, 4);
        resources[500] = restools::BuildTextureContainer(std::vector<Image>{Solid(8, 6, 0xFF112233u), Solid(2, 2, 0xFF445566u)});
        resources[501] = Bytes{1, 2, 3};  // not a texture
        // Image sets: 6..9 and 80 small sets, 30 and 31 overlapping, 40 damaged.
        std::vector<restools::ImageSetDirRecord> records;
        auto addSet = [&](uint32_t set, uint32_t res, uint32_t first, uint32_t count, uint32_t base) {
            resources[static_cast<int32_t>(res)] = SolidSet(first, count, base);
            records.push_back({set, res, first, count});
        };
        for (uint32_t s = 6; s <= 9; ++s) addSet(s, 1100 + s, 100 * s, 2, 0xFF000000u + s * 16);
        addSet(80, 1180, 8000, 3, 0xFF800000u);
        addSet(30, 1130, 3000, 10, 0xFF300000u);
        addSet(31, 1131, 3005, 10, 0xFF310000u);
        // Set 50: two sheets of one 64 x 64 picture each, the second's pixel stream damaged.
        {
            const std::vector<Image> big{Solid(64, 64, 0xFF500000u), Solid(64, 64, 0xFF500001u)};
            Bytes set = restools::BuildImageSet(big, 5000, 64);
            ImageArchiveIndex index;
            if (ParseImageArchive(set, set.size(), index) == FormatError::None && index.containers.size() == 2) {
                const std::size_t data = static_cast<std::size_t>(index.containers[1].offset) + vxfmt::kTextureHeaderSize +
                                         vxfmt::kTextureEntrySize;
                set[data] = 0;  // not a zlib header
            }
            resources[1150] = set;
            records.push_back({50, 1150, 5000, 2});
        }
        resources[1140] = Bytes{'L', 'I', 'N', 'K', 0, 0};
        records.push_back({40, 1140, 4000, 1});
        records.push_back({41, 1141, 4100, 1});  // its resource is absent
        resources[vxfmt::kImageSetDirectoryResource] = restools::BuildImageSetDirectory(records);
        WriteArchives();
        ASSERT_EQ(fileSystem.Mount("program", dir.string()), 0);
        ResetPreloadCache();
    }
    void TearDown() override {
        ShutdownImageSetManager();
        ResetPreloadCache();
        CloseResourceArchiveManager();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void WriteArchives() {
        const auto archives = restools::BuildArchives(resources);
        for (int k = 0; k < vxfmt::kLinkArchiveCount; ++k) {
            std::string path = vxfmt::kLinkArchiveFiles[k].path;
            for (char& c : path)
                if (c == '\\') c = '/';
            ASSERT_TRUE(restools::WriteFileAtomic((dir / path).string(), archives[static_cast<std::size_t>(k)]));
        }
    }
    fs::path ArchivePath(int k) const {
        std::string path = vxfmt::kLinkArchiveFiles[k].path;
        for (char& c : path)
            if (c == '\\') c = '/';
        return dir / path;
    }

    fs::path dir;
    std::map<int32_t, Bytes> resources;
    zngl::CFileSystem fileSystem;
};

// The first pixel of an image id as the image sets answer now (0: none answers).
uint32_t FirstPixel(int32_t id) {
    VxRect r;
    CVexorSurface* s = GetImageSurface(id, &r);
    return s ? *s->PixelAt(r.x, r.y) : 0u;
}

}  // namespace

TEST_F(ResourcesArchiveTest, ResourcesReadBackByIdAtTheBounds) {
    ASSERT_TRUE(OpenResourceArchiveManager(fileSystem));
    CResourceArchiveManager* m = GetResourceArchiveManager();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(OpenResourceArchives(), 1);
    for (int32_t id : {0, 99, 100, 1810, 501}) {
        Bytes got;
        ASSERT_TRUE(m->ReadResource(id, got)) << id;
        EXPECT_EQ(got, resources[id]) << id;
        EXPECT_EQ(m->GetResourceSize(id), resources[id].size());
    }
    for (int32_t id : {-1, 1, 2, 98, 101, 999, 1811, 123456}) {
        if (resources.count(id)) continue;
        EXPECT_EQ(m->GetResourceSize(id), 0u) << id;
        Bytes got;
        EXPECT_FALSE(m->ReadResource(id, got)) << id;
        CResManFileInputStream s;
        EXPECT_FALSE(s.Open(id)) << id;
        EXPECT_FALSE(s.IsOpen());
    }
    Bytes big;
    EXPECT_FALSE(m->ReadResource(99, big, 100));  // larger than the caller allows
}

TEST_F(ResourcesArchiveTest, MissingOrDamagedArchiveStopsStartUp) {
    fs::remove(ArchivePath(16));
    EXPECT_FALSE(OpenResourceArchiveManager(fileSystem));
    EXPECT_EQ(GetResourceArchiveManager(), nullptr);
    EXPECT_EQ(OpenResourceArchives(), 0);

    WriteArchives();
    ASSERT_TRUE(OpenResourceArchiveManager(fileSystem));
    CloseResourceArchiveManager();
    // Damage: one archive cut short in its data, another with a bad magic.
    Bytes a;
    ASSERT_TRUE(restools::ReadWholeFile(ArchivePath(0).string(), a));
    a.resize(a.size() - 1);
    ASSERT_TRUE(restools::WriteFileAtomic(ArchivePath(0).string(), a));
    EXPECT_FALSE(OpenResourceArchiveManager(fileSystem));
    WriteArchives();
    ASSERT_TRUE(restools::ReadWholeFile(ArchivePath(3).string(), a));
    a[1] = 'X';
    ASSERT_TRUE(restools::WriteFileAtomic(ArchivePath(3).string(), a));
    EXPECT_FALSE(OpenResourceArchiveManager(fileSystem));
    EXPECT_EQ(fileSystem.GetOpenCount(), 0u);  // nothing left open after a refusal
}

TEST_F(ResourcesArchiveTest, StreamsReadSkipSeekIndependently) {
    ASSERT_TRUE(OpenResourceArchiveManager(fileSystem));
    CResManFileInputStream a, b;
    ASSERT_TRUE(a.Open(99));
    ASSERT_TRUE(b.Open(99));
    EXPECT_EQ(a.GetSize(), 300u);
    uint8_t buf[400];
    EXPECT_EQ(a.Read(buf, 10), 10u);
    EXPECT_EQ(std::memcmp(buf, resources[99].data(), 10), 0);
    EXPECT_TRUE(a.Skip(90));
    EXPECT_EQ(a.Read(buf, 1), 1u);
    EXPECT_EQ(buf[0], resources[99][100]);
    EXPECT_EQ(b.Read(buf, 5), 5u);  // the other stream kept its own position
    EXPECT_EQ(std::memcmp(buf, resources[99].data(), 5), 0);
    EXPECT_EQ(a.Read(buf, 400), 199u);  // up to the end of the resource, not of the archive
    EXPECT_EQ(a.Read(buf, 1), 0u);
    EXPECT_FALSE(a.Seek(301));
    EXPECT_TRUE(a.Seek(299));
    EXPECT_EQ(a.Read(buf, 0, 10), 1u);
    EXPECT_FALSE(a.Skip(5));
    a.Close();
    EXPECT_EQ(a.Read(buf, 1), 0u);
    EXPECT_EQ(a.GetResourceId(), -1);
    ASSERT_TRUE(a.Open(0));  // reopening another resource
    EXPECT_EQ(a.GetSize(), 10u);
}

TEST_F(ResourcesArchiveTest, PreloadCacheHoldsFiftyAndResets) {
    ASSERT_TRUE(OpenResourceArchiveManager(fileSystem));
    EXPECT_EQ(GetPreloadedCount(), 0);
    EXPECT_TRUE(PreloadResource(99));
    EXPECT_TRUE(PreloadResource(99));  // once only
    EXPECT_EQ(GetPreloadedCount(), 1);
    EXPECT_FALSE(PreloadResource(2));  // absent
    EXPECT_EQ(GetPreloadedSize(99), 300u);

    // A copy through CArchiveInputStream survives a reset of the cache.
    CArchiveInputStream s;
    ASSERT_TRUE(s.OpenPreloaded(99));
    EXPECT_EQ(ResetPreloadCache(), 1);
    EXPECT_EQ(GetPreloadedCount(), 0);
    uint8_t buf[300];
    EXPECT_EQ(s.Read(buf, 300), 300u);
    EXPECT_EQ(std::memcmp(buf, resources[99].data(), 300), 0);
    s.Close();
    EXPECT_FALSE(s.IsOpen());

    // OpenPreloaded of a resource not cached yet preloads it.
    ASSERT_TRUE(s.OpenPreloaded(0));
    EXPECT_EQ(GetPreloadedSize(0), 10u);
    EXPECT_FALSE(s.OpenPreloaded(3));

    // Fifty entries at most; a full cache still serves OpenPreloaded from the archive.
    std::vector<int32_t> many;
    for (int32_t id = 0; id < 60; ++id) many.push_back(id);
    resources.clear();
    for (int32_t id = 0; id < 60; ++id) resources[id] = Filled(8, static_cast<uint8_t>(id));
    CloseResourceArchiveManager();
    WriteArchives();
    ASSERT_TRUE(OpenResourceArchiveManager(fileSystem));
    ResetPreloadCache();
    EXPECT_EQ(PreloadResources(many), kPreloadCacheEntries);
    EXPECT_EQ(GetPreloadedSize(55), 0u);
    ASSERT_TRUE(s.OpenPreloaded(55));
    EXPECT_EQ(s.Read(buf, 8), 8u);
    EXPECT_EQ(buf[0], 55);
}

TEST_F(ResourcesArchiveTest, FileResManReadsFromCacheOrArchive) {
    ASSERT_TRUE(OpenResourceArchiveManager(fileSystem));
    CFileResMan f;
    ASSERT_TRUE(f.Open(100));
    EXPECT_EQ(f.GetSize(), 5u);
    uint8_t buf[8] = {};
    uint32_t got = 0;
    EXPECT_EQ(f.Read(buf, 8, &got), 0);  // fewer than asked
    EXPECT_EQ(got, 5u);
    EXPECT_EQ(f.Seek(2, 0), 2u);
    EXPECT_EQ(f.Read(buf, 3, &got), 1);
    EXPECT_EQ(buf[0], resources[100][2]);
    EXPECT_EQ(f.Seek(-1, 2), 4u);
    EXPECT_EQ(f.Seek(-10, 1), 4u);  // before the start: stays
    // Targets beyond the signed range are refused, not wrapped around.
    EXPECT_EQ(f.Seek(INT64_MAX, 1), 4u);
    EXPECT_EQ(f.Seek(INT64_MAX, 2), 4u);
    EXPECT_EQ(f.Seek(INT64_MIN, 1), 4u);
    EXPECT_EQ(f.Seek(INT64_MAX, 0), 4u);  // past the end
    ASSERT_NE(f.GetStream(), nullptr);
    f.Close();
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.GetStream(), nullptr);

    ASSERT_TRUE(PreloadResource(0));
    ASSERT_TRUE(f.Open(0));
    EXPECT_EQ(f.GetSize(), 10u);

    uint8_t exact[5];
    EXPECT_TRUE(CFileResMan::ReadResource(100, exact, 5));
    EXPECT_EQ(std::memcmp(exact, resources[100].data(), 5), 0);
    uint8_t untouched[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(CFileResMan::ReadResource(100, untouched, 6));  // another size
    EXPECT_FALSE(CFileResMan::ReadResource(2, untouched, 6));    // absent
    EXPECT_EQ(untouched[0], 9);
    EXPECT_FALSE(f.Open(2));
}

TEST_F(ResourcesArchiveTest, TexturesFromResources) {
    ASSERT_TRUE(OpenResourceArchiveManager(fileSystem));
    zngl::IMemoryAllocator& alloc = zngl::GetDefaultAllocator();
    CVexorSurface* surfaces = nullptr;
    int32_t count = 0;
    ASSERT_EQ(LoadTextureResource(500, &surfaces, &count, &alloc), 2);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(surfaces[0].width, 8);
    EXPECT_EQ(surfaces[0].height, 6);
    EXPECT_EQ(*surfaces[0].PixelAt(7, 5), 0xFF112233u);
    EXPECT_EQ(*surfaces[1].PixelAt(1, 1), 0xFF445566u);
    DestroySurfaceArray(surfaces, count);
    EXPECT_EQ(LoadTextureResource(501, &surfaces, &count, &alloc), 0);  // damaged
    EXPECT_EQ(surfaces, nullptr);
    EXPECT_EQ(LoadTextureResource(2, &surfaces, &count, &alloc), 0);    // absent

    // Into a new surface at the picture's size, at a given size, and into an existing one.
    CVexorSurface* holder = nullptr;
    ASSERT_EQ(LoadSurfaceFromResource(500, &holder, &alloc), 1);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->width, 8);
    EXPECT_EQ(*holder->PixelAt(3, 3), 0xFF112233u);
    DeleteSurface(holder);
    holder = nullptr;
    ASSERT_EQ(LoadSurfaceFromResource(500, &holder, &alloc, 32, 12), 1);
    EXPECT_EQ(holder->width, 32);
    EXPECT_EQ(holder->height, 12);
    EXPECT_EQ(*holder->PixelAt(16, 6), 0xFF112233u);  // scaled solid colour
    CVexorSurface* kept = holder;
    ASSERT_EQ(LoadSurfaceFromResource(500, &holder, &alloc), 1);
    EXPECT_EQ(holder, kept);
    EXPECT_EQ(holder->width, 32);
    EXPECT_EQ(LoadSurfaceFromResource(501, &holder, &alloc), 0);
    EXPECT_EQ(holder, kept);
    DeleteSurface(holder);
    CVexorSurface* none = nullptr;
    EXPECT_EQ(LoadSurfaceFromResource(2, &none, &alloc), 0);
    EXPECT_EQ(none, nullptr);

    // Over an existing surface: at the picture's size and scaled; damaged or absent fail.
    for (const auto& [w, h] : {std::pair{8, 6}, std::pair{32, 12}}) {
        CVexorSurface over;
        ASSERT_TRUE(over.Create(w, h, &alloc));
        over.Clear();
        ASSERT_EQ(LoadPictureOver(500, over), 1) << w;
        EXPECT_EQ(*over.PixelAt(0, 0), 0xFF112233u) << w;
        EXPECT_EQ(*over.PixelAt(w - 1, h - 1), 0xFF112233u) << w;
        EXPECT_EQ(LoadPictureOver(501, over), 0) << w;
        EXPECT_EQ(LoadPictureOver(2, over), 0) << w;
        over.Destroy();
    }
}

TEST_F(ResourcesArchiveTest, ImageSetsAreReferenceCounted) {
    EXPECT_FALSE(InitImageSetManager());  // no archives yet
    ASSERT_TRUE(OpenResourceArchiveManager(fileSystem));
    ASSERT_TRUE(InitImageSetManager());
    VxRect r{-1, -1, -1, -1};
    EXPECT_EQ(GetImageSurface(3000, &r), nullptr);
    EXPECT_EQ(r.x, -1);
    ASSERT_EQ(LoadImageSet(30), 1);
    ASSERT_EQ(LoadImageSet(30), 1);
    EXPECT_EQ(GetImageSetRefCount(30), 2);
    CVexorSurface* s = GetImageSurface(3002, &r);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(r.w, 6);
    EXPECT_EQ(r.h, 3);
    EXPECT_EQ(*s->PixelAt(r.x + r.w - 1, r.y + r.h - 1), 0xFF300002u);
    EXPECT_EQ(GetImageSurface(3010), nullptr);  // past the set
    EXPECT_EQ(GetImageSurface(2999), nullptr);
    ReleaseImageSet(30);
    EXPECT_NE(GetImageSurface(3002), nullptr);  // one reference left
    ReleaseImageSet(30);
    EXPECT_EQ(GetImageSetRefCount(30), 0);
    EXPECT_EQ(GetImageSurface(3002), nullptr);
    ReleaseImageSet(30);  // not held: ignored
    EXPECT_EQ(GetImageSetRefCount(30), 0);

    EXPECT_EQ(LoadImageSet(999), 0);  // not in the directory
    EXPECT_EQ(LoadImageSet(-1), 0);
    EXPECT_EQ(LoadImageSet(40), 0);   // damaged
    EXPECT_EQ(LoadImageSet(41), 0);   // resource absent
    EXPECT_EQ(GetImageSetRefCount(40), 0);
}

// A set's sheets are unpacked when a picture on them is first asked for; a sheet whose
// pixels are damaged is refused then (its pictures are absent), the others stay usable.
TEST_F(ResourcesArchiveTest, SheetsAreUnpackedOnFirstUseAndADamagedOneStaysAbsent) {
    ASSERT_TRUE(OpenResourceArchiveManager(fileSystem));
    ASSERT_TRUE(InitImageSetManager());
    zngl::IMemoryAllocator& heap = zngl::GetDefaultAllocator();
    const std::size_t before = heap.GetUsedSize();
    ASSERT_EQ(LoadImageSet(50), 1) << "the damage lies in pixels the load does not unpack";
    const std::size_t loaded = heap.GetUsedSize();
    EXPECT_LT(loaded - before, std::size_t{64 * 64 * 4}) << "no sheet unpacked by the load";
    VxRect r{};
    CVexorSurface* good = GetImageSurface(5000, &r);
    ASSERT_NE(good, nullptr);
    EXPECT_GE(heap.GetUsedSize() - loaded, std::size_t{64 * 64 * 4});
    EXPECT_EQ(r.w, 64);
    EXPECT_EQ(*good->PixelAt(r.x, r.y), 0xFF500000u);
    EXPECT_EQ(*good->PixelAt(r.x + 63, r.y + 63), 0xFF500000u);
    EXPECT_EQ(GetImageSurface(5000), good) << "unpacked once";
    EXPECT_EQ(GetImageSurface(5001, &r), nullptr);
    EXPECT_EQ(GetImageSurface(5001), nullptr) << "refused for good";
    EXPECT_EQ(GetImageSurface(5000), good);
    ReleaseImageSet(50);
    EXPECT_EQ(GetImageSurface(5000), nullptr);
    EXPECT_EQ(heap.GetUsedSize(), before);
}

TEST_F(ResourcesArchiveTest, OverlappingSetsNewestAnswersAndOlderComesBack) {
    ASSERT_TRUE(OpenResourceArchiveManager(fileSystem));
    ASSERT_TRUE(InitImageSetManager());
    ASSERT_EQ(LoadImageSet(30), 1);  // 3000-3009
    ASSERT_EQ(LoadImageSet(31), 1);  // 3005-3014
    VxRect r;
    CVexorSurface* s = GetImageSurface(3006, &r);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(*s->PixelAt(r.x, r.y), 0xFF310001u);
    ReleaseImageSet(31);
    s = GetImageSurface(3006, &r);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(*s->PixelAt(r.x, r.y), 0xFF300006u);
    EXPECT_EQ(GetImageSurface(3012), nullptr);
    ReleaseImageSet(30);
}

// A screen that takes a further reference to a set it shares ids with another set gets its
// own set's pictures while it holds that reference, however long the other was loaded; its
// release gives the ids back to the set that answered before.
TEST_F(ResourcesArchiveTest, ATakenReferenceAnswersUntilItIsReleased) {
    ASSERT_TRUE(OpenResourceArchiveManager(fileSystem));
    ASSERT_TRUE(InitImageSetManager());
    ASSERT_EQ(LoadImageSet(30), 1);  // a long holder of 3000-3009
    ASSERT_EQ(LoadImageSet(31), 1);  // 3005-3014, loaded later
    EXPECT_EQ(FirstPixel(3006), 0xFF310001u);
    ASSERT_EQ(LoadImageSet(30), 1);  // a screen draws with set 30
    EXPECT_EQ(FirstPixel(3006), 0xFF300006u);
    EXPECT_EQ(FirstPixel(3012), 0xFF310007u) << "ids only set 31 covers stay its own";
    EXPECT_EQ(FirstPixel(3002), 0xFF300002u);
    ASSERT_EQ(LoadImageSet(31), 1);  // and another with set 31 inside it
    EXPECT_EQ(FirstPixel(3006), 0xFF310001u);
    ReleaseImageSet(31);
    EXPECT_EQ(FirstPixel(3006), 0xFF300006u) << "the inner release gives the id back to set 30's draw";
    ReleaseImageSet(30);
    EXPECT_EQ(FirstPixel(3006), 0xFF310001u) << "the draw is over: the set loaded later answers again";
    EXPECT_EQ(GetImageSetRefCount(30), 1);
    ReleaseImageSet(31);
    EXPECT_EQ(FirstPixel(3006), 0xFF300006u);
    EXPECT_EQ(FirstPixel(3012), 0u);
    ReleaseImageSet(30);
    EXPECT_EQ(FirstPixel(3006), 0u);
}

// A kept set is read and unpacked once: after its last release it answers for nothing, and its
// next load reads nothing again and hands out the very same surfaces and pixels. A set not kept
// is read at every first load. Trimming (or shutting down) frees the kept sets no one holds.
TEST_F(ResourcesArchiveTest, AKeptSetIsDecodedOnceAndItsSurfacesStay) {
    ASSERT_TRUE(OpenResourceArchiveManager(fileSystem));
    ASSERT_TRUE(InitImageSetManager());
    zngl::IMemoryAllocator& heap = zngl::GetDefaultAllocator();
    const std::size_t before = heap.GetUsedSize();
    KeepImageSetDecoded(50);
    KeepImageSetDecoded(999);  // not in the directory: ignored
    EXPECT_EQ(GetImageSetDecodeCount(999), 0u);
    VxRect r{};
    ASSERT_EQ(LoadImageSet(50), 1);
    CVexorSurface* first = GetImageSurface(5000, &r);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetImageSurface(5001), nullptr) << "the damaged sheet";
    ReleaseImageSet(50);
    EXPECT_EQ(GetImageSetRefCount(50), 0);
    EXPECT_EQ(GetImageSurface(5000), nullptr) << "a kept set no one holds answers for nothing";
    EXPECT_FALSE(ImageSheetUnpacked(5000));
    EXPECT_GT(heap.GetUsedSize(), before + std::size_t{64 * 64 * 4}) << "its unpacked sheet stays";
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(LoadImageSet(50), 1);
        EXPECT_TRUE(ImageSheetUnpacked(5000)) << "nothing to unpack again";
        VxRect again{};
        EXPECT_EQ(GetImageSurface(5000, &again), first);
        EXPECT_EQ(again.x, r.x);
        EXPECT_EQ(again.w, 64);
        EXPECT_EQ(*first->PixelAt(again.x + 63, again.y + 63), 0xFF500000u);
        EXPECT_EQ(GetImageSurface(5001), nullptr) << "still refused";
        ReleaseImageSet(50);
    }
    EXPECT_EQ(GetImageSetDecodeCount(50), 1u);
    // A set that is not kept is read at each first load.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(LoadImageSet(30), 1);
        ReleaseImageSet(30);
    }
    EXPECT_EQ(GetImageSetDecodeCount(30), 2u);
    // A held kept set is not trimmed; once released it is, and the next load reads it again.
    ASSERT_EQ(LoadImageSet(50), 1);
    EXPECT_EQ(TrimKeptImageSets(), 0);
    EXPECT_NE(GetImageSurface(5000), nullptr);
    ReleaseImageSet(50);
    EXPECT_EQ(TrimKeptImageSets(), 1);
    EXPECT_EQ(heap.GetUsedSize(), before);
    ASSERT_EQ(LoadImageSet(50), 1);
    EXPECT_FALSE(ImageSheetUnpacked(5000));
    EXPECT_EQ(GetImageSetDecodeCount(50), 2u);
    ReleaseImageSet(50);
    // Shutting down frees it and forgets the mark: after a new start the set goes at its release.
    ShutdownImageSetManager();
    EXPECT_EQ(heap.GetUsedSize(), before);
    ASSERT_TRUE(InitImageSetManager());
    EXPECT_EQ(GetImageSetDecodeCount(50), 0u);
    ASSERT_EQ(LoadImageSet(50), 1);
    ASSERT_NE(GetImageSurface(5000), nullptr);
    ReleaseImageSet(50);
    EXPECT_EQ(heap.GetUsedSize(), before);
}

// A kept set no one holds gives its ids back: the sets still held answer for them, and when it
// is loaded again it answers as the newest reference, as a freshly read set would.
TEST_F(ResourcesArchiveTest, AKeptSetThatIsNotHeldLeavesItsIdsToTheHeldSets) {
    ASSERT_TRUE(OpenResourceArchiveManager(fileSystem));
    ASSERT_TRUE(InitImageSetManager());
    KeepImageSetDecoded(31);
    ASSERT_EQ(LoadImageSet(30), 1);  // 3000-3009
    ASSERT_EQ(LoadImageSet(31), 1);  // 3005-3014
    EXPECT_EQ(FirstPixel(3006), 0xFF310001u);
    ReleaseImageSet(31);
    EXPECT_EQ(FirstPixel(3006), 0xFF300006u);
    EXPECT_EQ(FirstPixel(3012), 0u);
    ASSERT_EQ(LoadImageSet(31), 1);
    EXPECT_EQ(FirstPixel(3006), 0xFF310001u);
    EXPECT_EQ(FirstPixel(3012), 0xFF310007u);
    ReleaseImageSet(31);
    ReleaseImageSet(30);
    EXPECT_EQ(FirstPixel(3006), 0u);
    EXPECT_EQ(GetImageSetDecodeCount(31), 1u);
}

TEST_F(ResourcesArchiveTest, GroupedAcquiresAreAllOrNothing) {
    ASSERT_TRUE(OpenResourceArchiveManager(fileSystem));
    ASSERT_TRUE(InitImageSetManager());
    EXPECT_EQ(AcquireImageSets6To9(1), 1);
    for (int s : {6, 7, 8, 9, 80}) EXPECT_EQ(GetImageSetRefCount(s), 1) << s;
    EXPECT_NE(GetImageSurface(801), nullptr);
    EXPECT_NE(GetImageSurface(8002), nullptr);
    AcquireImageSets6To9(0);
    for (int s : {6, 7, 8, 9, 80}) EXPECT_EQ(GetImageSetRefCount(s), 0) << s;
    // Sets 10 to 21 are not in this directory: nothing stays held.
    ASSERT_EQ(LoadImageSet(80), 1);
    EXPECT_EQ(AcquireImageSets10To21(1), 0);
    EXPECT_EQ(GetImageSetRefCount(80), 1);  // only the reference taken outside
    ReleaseImageSet(80);
}

TEST_F(ResourcesArchiveTest, TheSampleDataSetLoads) {
    resources = restools::MakeSampleResources();
    WriteArchives();
    ASSERT_TRUE(OpenResourceArchiveManager(fileSystem));
    ASSERT_TRUE(InitImageSetManager());
    for (const restools::SampleImageSet& set : restools::MakeSampleImageSets()) {
        ASSERT_EQ(LoadImageSet(static_cast<int32_t>(set.setId)), 1) << set.setId;
        for (std::size_t i = 0; i < set.pictures.size(); ++i) {
            VxRect r;
            ASSERT_NE(GetImageSurface(static_cast<int32_t>(set.firstImageId + i), &r), nullptr);
            EXPECT_EQ(static_cast<uint32_t>(r.w), set.pictures[i].width);
        }
        ReleaseImageSet(static_cast<int32_t>(set.setId));
    }
    CVexorSurface* bg = nullptr;
    ASSERT_EQ(LoadSurfaceFromResource(498, &bg, &zngl::GetDefaultAllocator()), 1);
    EXPECT_EQ(bg->width, 1920);
    EXPECT_EQ(bg->height, 1200);
    // Decoding straight into a surface of the picture's size gives the same pixels as
    // the copy through a picture surface; another size gives the scaled picture.
    for (const auto& [w, h] : {std::pair{1920, 1200}, std::pair{1000, 700}}) {
        CVexorSurface over;
        ASSERT_TRUE(over.Create(w, h, &zngl::GetDefaultAllocator()));
        over.Clear();
        ASSERT_EQ(LoadPictureOver(498, over), 1);
        CVexorSurface* scaled = nullptr;
        ASSERT_EQ(LoadSurfaceFromResource(498, &scaled, &zngl::GetDefaultAllocator(), w, h), 1);
        int differ = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) differ += *over.PixelAt(x, y) != *scaled->PixelAt(x, y) ? 1 : 0;
        EXPECT_EQ(differ, 0) << w << "x" << h;
        EXPECT_NE(*over.PixelAt(0, 0), *over.PixelAt(w / 2, h / 2)) << "a picture, not a plain colour";
        DeleteSurface(scaled);
        over.Destroy();
    }
    DeleteSurface(bg);
}

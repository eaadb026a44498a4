// The image banks and the face-picture cache over banks written to a resource folder.
// Every picture is filled with a colour naming its bank slot and index, so a look-up's
// pixel tells which picture it found.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "engine/HeapAllocator.h"
#include "engine/InputStream.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/TextureLoader.h"
#include "tests/DirtyAllocator.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/resources/SamplePictures.h"
#include "ui/widgets/pictures/FaceCache.h"

using namespace faces;

namespace {

uint32_t Mark(int32_t slot, int32_t index) { return 0xFF000000u | uint32_t(slot) << 16 | uint32_t(index); }

restools::Bytes Bank(int32_t slot, int32_t count, uint32_t side = 4) {
    std::vector<restools::Image> pics;
    for (int32_t k = 0; k < count; ++k) pics.emplace_back(side, side, Mark(slot, k));
    return restools::BuildFaceBank(pics, static_cast<uint32_t>(kBankSlotTable[static_cast<std::size_t>(slot)].firstId));
}

uint32_t PixelOf(const FacePicture& f) {
    const uint32_t* p = f.surface ? f.surface->PixelAt(f.rect.x, f.rect.y) : nullptr;
    return p ? *p : 0;
}

// Banks of every slot (60 pictures, 1200 in slot 0), with changes per test.
class FaceCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int32_t s = 0; s < kBankSlots; ++s) banks_[s] = Bank(s, s == 0 ? 1200 : 60);
    }
    void TearDown() override {
        if (fb_) SetFrameBuffer(nullptr);
    }
    void Start() {
        for (auto& [slot, bytes] : banks_)
            folder_.AddResource(kBankSlotTable[static_cast<std::size_t>(slot)].resource, bytes);
        folder_.AddSet(88, 1317, {restools::Image(9, 12, 0xFF112233), restools::Image(36, 51, 0xFF445566)});
        ASSERT_TRUE(folder_.Start());
        fb_ = std::make_unique<CVexorFrameBuffer>();
        ASSERT_TRUE(fb_->Initialise());
        SetFrameBuffer(fb_.get());
    }
    uint32_t Face(int32_t id) {
        FacePicture f;
        return fb_->GetFace(id, &f) ? PixelOf(f) : 0;
    }

    std::map<int32_t, restools::Bytes> banks_;
    WidgetImageFolder folder_;
    std::unique_ptr<CVexorFrameBuffer> fb_;
};

}  // namespace

TEST(FaceDescriptors, GroupsHoldTheirNumbers) {
    int32_t perGroup[5] = {};
    std::set<std::pair<int32_t, int32_t>> seen;
    for (int32_t face = 0; face < kFaceCount; ++face) {
        const FaceDescriptor d = DescriptorOf(face);
        ASSERT_GE(d.group, 0);
        ASSERT_LT(d.group, 5);
        ++perGroup[d.group];
        EXPECT_TRUE(seen.insert({d.group, d.index}).second) << "face " << face;
        if (d.group == 0) {
            EXPECT_EQ(d.index, face);
        }
    }
    EXPECT_EQ(perGroup[0], 1762);
    EXPECT_EQ(perGroup[1], 4);
    EXPECT_EQ(perGroup[2], 180);
    EXPECT_EQ(perGroup[3], 19);
    EXPECT_EQ(perGroup[4], 35);
    // Group 2's indexes run 0-179 in ascending face order after the three fixed ones.
    int32_t last = -1;
    for (int32_t face = 0; face < kFaceCount; ++face) {
        const FaceDescriptor d = DescriptorOf(face);
        if (d.group != 2 || d.index < 3) continue;
        EXPECT_GT(d.index, last);
        last = d.index;
    }
    EXPECT_EQ(last, 179);
}

TEST(FaceDescriptors, PlacesOfIds) {
    struct Case {
        int32_t id;
        bool ok;
        int32_t slot, index;
    };
    const Case cases[] = {
        {FaceIdOf(5, 2), true, 2, 5},      // face 5, variant 2 = id 4005
        {99, true, 9, 0},       {129, true, 9, 1},     {185, true, 9, 2},     {2099, true, 10, 0},
        {6185, true, 12, 2},    {801, true, 5, 1},     {1130, true, 13, 2},   {5130, true, 15, 2},
        {1150, true, 18, 0},    {7184, true, 21, 34},  {7, true, 0, 7},       {3007, true, 1, 1007},
        {8005, true, 4, 5},     {8179, true, 17, 0},   {8199, true, 17, 20},  {8200, true, 22, 0},
        {8219, true, 22, 19},   {8220, false, -1, -1}, {8229, false, -1, -1}, {8230, false, -1, -1},
        {-1, false, -1, -1},
    };
    EXPECT_EQ(FaceIdOf(5, 2), 4005);
    EXPECT_EQ(SizeClassOf(4005), 2);
    EXPECT_EQ(FaceIdOf(5, 5), -1);
    EXPECT_EQ(FaceIdOf(-1, 0), -1);
    for (const Case& c : cases) {
        FacePlace p;
        EXPECT_EQ(PlaceOf(c.id, p), c.ok) << c.id;
        EXPECT_EQ(p.slot, c.slot) << c.id;
        EXPECT_EQ(p.index, c.index) << c.id;
    }
    // Ids 8220-8229 still have a size class (two per class).
    EXPECT_EQ(SizeClassOf(8220), 0);
    EXPECT_EQ(SizeClassOf(8227), 3);
    EXPECT_EQ(SizeClassOf(8229), 4);
}

TEST(TextureInto, SmallerPictureAtOriginRestCleared) {
    const restools::Image small(4, 3, 0xFF0000FF);
    const restools::Bytes bytes = restools::BuildTextureContainer(std::span<const restools::Image>(&small, 1));
    CVexorSurface s;
    ASSERT_TRUE(s.Create(8, 8, &zngl::GetDefaultAllocator()));
    s.FillRect({0, 0, 8, 8}, 0xFFFFFFFF, 0);
    zngl::CByteArrayInputStream in(bytes.data(), 0, bytes.size());
    int32_t w = 0, h = 0;
    ASSERT_EQ(ReadTextureInto(&in, s, &w, &h), 1);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(*s.PixelAt(3, 2), 0xFF0000FFu);
    EXPECT_EQ(*s.PixelAt(4, 0), 0u);
    EXPECT_EQ(*s.PixelAt(0, 3), 0u);
    EXPECT_EQ(*s.PixelAt(7, 7), 0u);

    // A picture larger than the surface is refused and nothing is written past it.
    const restools::Image big(9, 2, 0xFF00FF00);
    const restools::Bytes bigBytes = restools::BuildTextureContainer(std::span<const restools::Image>(&big, 1));
    zngl::CByteArrayInputStream in2(bigBytes.data(), 0, bigBytes.size());
    EXPECT_EQ(ReadTextureInto(&in2, s, &w, &h), 0);
    EXPECT_EQ(*s.PixelAt(0, 0), 0u);

    // Two surfaces in one container are refused.
    const restools::Image two[2] = {small, small};
    const restools::Bytes twoBytes = restools::BuildTextureContainer(std::span<const restools::Image>(two, 2));
    zngl::CByteArrayInputStream in3(twoBytes.data(), 0, twoBytes.size());
    EXPECT_EQ(ReadTextureInto(&in3, s), 0);
}

TEST_F(FaceCacheTest, LooksFacesUpInTheirBanks) {
    Start();
    EXPECT_TRUE(fb_->LoadBanks());
    FacePicture f;
    ASSERT_TRUE(LoadFacePicture(5, 2, &f));
    EXPECT_EQ(f.surface->width, 64);  // the pool surface of size class 2
    EXPECT_EQ(f.rect.w, 4);
    EXPECT_EQ(PixelOf(f), Mark(2, 5));
    const struct {
        int32_t id;
        uint32_t want;
    } cases[] = {
        {99, Mark(9, 0)},     {129, Mark(9, 1)},   {185, Mark(9, 2)},   {2129, Mark(10, 1)}, {801, Mark(5, 1)},
        {1130, Mark(13, 2)},  {1151, Mark(18, 1)}, {7, Mark(0, 7)},     {6040, Mark(3, 40)}, {8005, Mark(4, 5)},
        {8180, Mark(17, 1)},  {8205, Mark(22, 5)}, {8220, 0},           {8229, 0},           {8230, 0},
        {9000, 0},            {-5, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Face(c.id), c.want) << c.id;
    EXPECT_FALSE(LoadFacePicture(5, 5, &f));
    EXPECT_FALSE(LoadFacePicture(-1, 0, &f));
    // A face past its bank's tables fails cleanly.
    EXPECT_EQ(Face(4100), 0u);
    // The unknown faces come from image set 88, stretched.
    ASSERT_NE(fb_->UnknownFace(0), nullptr);
    EXPECT_EQ(fb_->UnknownFace(0)->width, 360);
    EXPECT_EQ(*fb_->UnknownFace(0)->PixelAt(100, 100), 0xFF445566u);
    EXPECT_EQ(fb_->UnknownFace(1)->height, 128);
    EXPECT_EQ(fb_->UnknownFace(2), nullptr);
}

// Whether a face has a picture is answered from the banks' tables, as the look-up would find
// it: the groups' own banks, a bank's fallback, and nothing past a bank's tables or the ids.
TEST_F(FaceCacheTest, HasPictureAnswersAsTheLookUpWould) {
    for (int32_t slot : {18, 19, 20, 21, 22}) banks_.erase(slot);
    Start();
    for (int32_t id : {99, 129, 185, 2129, 801, 1130, 1151, 7, 6040, 8005, 8180, 4100, 8205, 8220, 8229, 8230, 9000, -5})
        EXPECT_EQ(fb_->HasPicture(id), Face(id) != 0u) << id;
    EXPECT_TRUE(FacePictureExists(5, 2));
    EXPECT_FALSE(FacePictureExists(5, 5));
    EXPECT_FALSE(FacePictureExists(-1, 0));
    SetFrameBuffer(nullptr);
    EXPECT_FALSE(FacePictureExists(5, 2)) << "no frame buffer, no faces";
    SetFrameBuffer(fb_.get());
}

// The cache's surfaces get their memory when a face first goes into them, and hold nothing
// but the face: the rest of the surface reads 0 whatever the memory held before. The unknown
// faces are made when one is first asked for.
TEST_F(FaceCacheTest, PoolSurfacesAreMadeOnFirstUseAndHoldOnlyTheFace) {
    for (auto& [slot, bytes] : banks_)
        folder_.AddResource(kBankSlotTable[static_cast<std::size_t>(slot)].resource, bytes);
    folder_.AddSet(88, 1317, {restools::Image(9, 12, 0xFF112233), restools::Image(36, 51, 0xFF445566)});
    ASSERT_TRUE(folder_.Start());
    testalloc::DirtyAllocator dirty{0xCD};
    CVexorFrameBuffer fb;
    ASSERT_TRUE(fb.Initialise(&dirty));
    ASSERT_TRUE(fb.LoadBanks());
    const std::size_t made = dirty.GetUsedSize();
    EXPECT_LT(made, std::size_t{360 * 512 * 4}) << "no pool surface or unknown face made before it is needed";
    for (int32_t id : {5, 2005, 4005, 6005, 8005}) {
        FacePicture f;
        ASSERT_TRUE(fb.GetFace(id, &f)) << id;
        const CVexorSurface& s = *f.surface;
        EXPECT_EQ(s.width, s.height) << id;
        int32_t wrong = 0;
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.pitch; ++x) {
                const bool inside = x >= f.rect.x && x < f.rect.x + f.rect.w && y >= f.rect.y && y < f.rect.y + f.rect.h;
                if (!inside && *s.PixelAt(x, y) != 0u) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << id << ": pixels outside the face";
        EXPECT_EQ(PixelOf(f) >> 24, 0xFFu) << id << ": the face itself is drawn";
    }
    const std::size_t faces = dirty.GetUsedSize();
    EXPECT_GT(faces, made);
    ASSERT_NE(fb.UnknownFace(1), nullptr);
    EXPECT_GE(dirty.GetUsedSize() - faces, std::size_t{360 * 512 * 4}) << "both unknown faces made at once";
    EXPECT_EQ(*fb.UnknownFace(0)->PixelAt(100, 100), 0xFF445566u);
    EXPECT_EQ(GetImageSetRefCount(88), 0) << "the set is given back once they are made";
}

TEST_F(FaceCacheTest, TheFortyFirstFaceEvictsTheLeastRecentUnlessKept) {
    Start();
    struct Case {
        std::vector<int32_t> protect;
        int32_t pin;
        int32_t evicted;
    };
    const Case cases[] = {
        {{}, -1, 4000},
        {{4000}, -1, 4001},
        {{}, 4000, 4001},
        {{4000, 4001}, 4002, 4003},
    };
    for (const Case& c : cases) {
        fb_->ResetCache();
        for (int32_t id = 4000; id < 4040; ++id) ASSERT_EQ(Face(id), Mark(2, id - 4000));
        fb_->SetProtected(0, c.protect);
        fb_->SetPinned(c.pin);
        EXPECT_EQ(Face(4045), Mark(2, 45));
        for (int32_t id = 4000; id < 4040; ++id) EXPECT_EQ(fb_->IsCached(id), id != c.evicted) << id;
        // Faces kept this way still answer with their own pictures.
        for (int32_t id : c.protect) EXPECT_EQ(Face(id), Mark(2, id - 4000));
        fb_->SetProtected(0, {});
    }
    // A touched face becomes the most recent.
    fb_->ResetCache();
    for (int32_t id = 4000; id < 4040; ++id) Face(id);
    Face(4000);
    Face(4050);
    EXPECT_TRUE(fb_->IsCached(4000));
    EXPECT_FALSE(fb_->IsCached(4001));
}

// A face's serial names the pixels in its surface: the same while the face stays cached, a new
// one whenever a face is read into a surface (the same face again after an eviction, or another
// face into the same pool surface), never 0 for a picture.
TEST_F(FaceCacheTest, SerialsNameThePixelsInTheirSurfaces) {
    Start();
    FacePicture a, again;
    ASSERT_TRUE(fb_->GetFace(4000, &a));
    EXPECT_NE(a.serial, 0u);
    ASSERT_TRUE(fb_->GetFace(4000, &again));
    EXPECT_EQ(again.serial, a.serial);
    EXPECT_EQ(again.surface, a.surface);
    // Forty more faces of the pool push 4000 out; its surface now holds another face.
    std::set<uint64_t> serials{a.serial};
    for (int32_t id = 4001; id <= 4040; ++id) {
        FacePicture f;
        ASSERT_TRUE(fb_->GetFace(id, &f));
        EXPECT_TRUE(serials.insert(f.serial).second) << id;
        if (f.surface == a.surface) {
            EXPECT_NE(f.serial, a.serial);
        }
    }
    ASSERT_FALSE(fb_->IsCached(4000));
    FacePicture back;
    ASSERT_TRUE(fb_->GetFace(4000, &back));
    EXPECT_EQ(PixelOf(back), Mark(2, 0));
    EXPECT_TRUE(serials.insert(back.serial).second) << "read again: a new serial";
    fb_->ResetCache();
    ASSERT_TRUE(fb_->GetFace(4000, &back));
    EXPECT_TRUE(serials.insert(back.serial).second) << "after a reset: a new serial";
    // The kept pictures of the base look-up and the unknown faces have theirs.
    FacePicture kept, keptAgain;
    ASSERT_TRUE(fb_->GetImage(8001, &kept));
    ASSERT_TRUE(fb_->GetImage(8001, &keptAgain));
    EXPECT_NE(kept.serial, 0u);
    EXPECT_EQ(keptAgain.serial, kept.serial);
    EXPECT_TRUE(serials.insert(kept.serial).second);
    ASSERT_NE(fb_->UnknownFace(0), nullptr);
    EXPECT_NE(fb_->UnknownFaceSerial(0), 0u);
    EXPECT_NE(fb_->UnknownFaceSerial(0), fb_->UnknownFaceSerial(1));
    EXPECT_EQ(fb_->UnknownFaceSerial(2), 0u);
}

TEST_F(FaceCacheTest, ReleasesAndUseCounts) {
    Start();
    Face(4003);
    fb_->ReleaseFace(4004);  // not cached: nothing changes
    EXPECT_TRUE(fb_->IsCached(4003));
    fb_->ReleaseFace(4003);
    EXPECT_FALSE(fb_->IsCached(4003));
    EXPECT_EQ(Face(4003), Mark(2, 3));

    // The base look-up keeps each picture's own container.
    FacePicture a, b;
    ASSERT_TRUE(fb_->GetImage(8001, &a));
    ASSERT_TRUE(fb_->GetImage(8002, &b));
    EXPECT_NE(a.surface, b.surface);
    EXPECT_EQ(PixelOf(a), Mark(4, 1));
    EXPECT_EQ(PixelOf(b), Mark(4, 2));
    ASSERT_TRUE(fb_->GetImage(8001, &a));
    EXPECT_EQ(fb_->UseCount(8001), 2);
    fb_->ReleaseImage(8001);
    fb_->ReleaseImage(8001);
    fb_->ReleaseImage(8001);
    EXPECT_EQ(fb_->UseCount(8001), 0);
    fb_->ReleaseImage(8100);  // never requested
    EXPECT_EQ(fb_->UseCount(8100), 0);
    EXPECT_EQ(PixelOf(b), Mark(4, 2));  // another entry's picture stays
    EXPECT_FALSE(fb_->GetImage(8230, &a));
    EXPECT_EQ(a.surface, nullptr);
}

TEST_F(FaceCacheTest, MissingOptionalBanksFallBack) {
    for (int32_t slot : {18, 19, 20, 21, 22}) banks_.erase(slot);
    banks_[4] = Bank(4, 220);
    Start();
    EXPECT_TRUE(fb_->LoadBanks());  // group 4 and the extra bank 2 are optional
    EXPECT_EQ(fb_->BankSource(18), 0);
    EXPECT_EQ(fb_->BankSource(22), 4);
    EXPECT_FALSE(fb_->BankLoaded(18));
    // A fallen-back face is the group-0 bank's picture of its own id.
    EXPECT_EQ(Face(1151), Mark(0, 1151));
    EXPECT_EQ(Face(8205), Mark(4, 205));
}

TEST_F(FaceCacheTest, DamagedBanksAreRefused) {
    // Slot 1: another first id; slot 3: truncated; slot 9: missing; slot 16 (size class 3)
    // holds 40-pixel faces; slot 10's picture 1 claims more than its container holds.
    banks_[1] = restools::BuildFaceBank(std::vector<restools::Image>{restools::Image(4, 4, 1)}, 2001);
    banks_[3].resize(40);
    banks_.erase(9);
    banks_[16] = Bank(16, 5, 40);
    {
        const restools::Image pic(4, 4, Mark(10, 0));
        const restools::Bytes c = restools::BuildTextureContainer(std::span<const restools::Image>(&pic, 1));
        banks_[10] = restools::BuildImageArchive({c, c}, {{0, 0, 4, 4, 0}, {2, 2, 4, 4, 1}}, 1900);
    }
    Start();
    EXPECT_FALSE(fb_->LoadBanks());
    EXPECT_FALSE(fb_->BankLoaded(1));
    EXPECT_FALSE(fb_->BankLoaded(3));
    EXPECT_FALSE(fb_->BankLoaded(9));
    EXPECT_TRUE(fb_->BankLoaded(16));
    EXPECT_EQ(Face(2001), 0u);
    EXPECT_EQ(Face(6001), 0u);
    EXPECT_EQ(Face(99), 0u);
    EXPECT_EQ(Face(7130), 0u);  // 40 x 40 does not fit a 32 x 32 pool surface
    EXPECT_FALSE(fb_->IsCached(7130));
    EXPECT_EQ(Face(2099), Mark(10, 0));
    EXPECT_EQ(Face(2129), 0u);
    EXPECT_FALSE(fb_->IsCached(2129));
    // Other banks go on working.
    EXPECT_EQ(Face(7), Mark(0, 7));
    EXPECT_EQ(Face(4007), Mark(2, 7));
}

TEST(SampleFaces, NeighbouringNumbersLookPlainlyDifferent) {
    for (int32_t f = 0; f < 12; ++f) {
        const restools::Image a = restools::DrawSampleFace(f), b = restools::DrawSampleFace(f + 1);
        ASSERT_EQ(a.pixels.size(), b.pixels.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < a.pixels.size(); ++i) differ += a.pixels[i] != b.pixels[i];
        EXPECT_GT(differ, a.pixels.size() / 5) << "faces " << f << " and " << f + 1;
    }
}

TEST(SampleFaces, BanksServeEveryFaceSizeThroughTheCache) {
    const std::vector<int32_t> world{0, 5, 1306};
    WidgetImageFolder folder;
    for (auto& [res, bytes] : restools::MakeSampleFaceBanks(world)) folder.AddResource(res, std::move(bytes));
    folder.AddSet(88, 1317, restools::SampleUnknownFaces());
    ASSERT_TRUE(folder.Start());
    CVexorFrameBuffer fb;
    ASSERT_TRUE(fb.Initialise());
    EXPECT_TRUE(fb.LoadBanks());
    SetFrameBuffer(&fb);
    const struct {
        int32_t face, variant, w, h;
    } cases[] = {
        {5, 0, 360, 512}, {5, 1, 90, 128}, {5, 2, 64, 64}, {5, 3, 32, 32}, {1306, 0, 360, 512},
        {99, 2, 64, 64},  {800, 1, 90, 128}, {1140, 3, 32, 32}, {1184, 0, 360, 512}, {1576, 2, 64, 64},
        {180, 4, 240, 240}, {205, 4, 240, 240}, {219, 4, 240, 240},  // item pictures at the item panel's size
        {1100, 0, 360, 512}, {1127, 1, 90, 128}, {1128, 0, 360, 512},  // the encyclopedia's alternative portraits
    };
    for (const auto& c : cases) {
        FacePicture f;
        ASSERT_TRUE(LoadFacePicture(c.face, c.variant, &f)) << c.face << "/" << c.variant;
        EXPECT_EQ(f.rect.w, c.w) << c.face << "/" << c.variant;
        EXPECT_EQ(f.rect.h, c.h) << c.face << "/" << c.variant;
        EXPECT_EQ(*f.surface->PixelAt(f.rect.x + 2, f.rect.y + 2) >> 24, 0xFFu);  // drawn, opaque
    }
    FacePicture f;
    EXPECT_FALSE(LoadFacePicture(1307, 0, &f));  // past the last face the world uses
    // Unused: its place is kept with an empty picture, which is no face.
    EXPECT_FALSE(LoadFacePicture(7, 0, &f));
    EXPECT_EQ(f.surface, nullptr);
    EXPECT_EQ(f.rect.w, 0);
    EXPECT_EQ(fb.UnknownFace(0)->width, 360);
    SetFrameBuffer(nullptr);
}

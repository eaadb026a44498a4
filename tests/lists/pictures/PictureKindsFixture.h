// The record picture lists' fixture: the widget harness with the picture lists' image sets
// (flat pictures of their own colours, so a test can tell which image a button drew), a
// font whose digits and 'A' are solid cells, the face cache with the unknown faces and a
// few sample faces, and the standard synthetic world as the lists' database.
#pragma once

#include <optional>
#include <array>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "data/records/Person.h"
#include "frame/Callback.h"
#include "frame/Game.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/text/BitmapFont.h"
#include "lists/ListReferences.h"
#include "rules/core/Relink.h"
#include "rules/forces/Distances.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/resources/SamplePictures.h"
#include "tools/world/World.h"
#include "tools/world/WorldRulesScope.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace kindtest {

// The colour of image id n in the fixture's sets: distinct per id, opaque.
constexpr uint32_t ImageColour(uint32_t id) {
    return 0xFF000000u | ((id * 53u) & 0xFFu) << 16 | ((id * 29u + 40u) & 0xFFu) << 8 | ((id * 7u + 90u) & 0xFFu);
}

inline std::vector<restools::Image> FlatRun(uint32_t first, uint32_t last, uint32_t w, uint32_t h, bool clearCentre = false) {
    std::vector<restools::Image> v;
    for (uint32_t id = first; id <= last; ++id)
        v.push_back(SolidPicture(w, h, clearCentre && (id - first) == 4 ? 0u : ImageColour(id)));
    return v;
}

class PictureKindsFixture : public WidgetHarness {
protected:
    PictureKindsFixture() : root({0, 0, kW, kH}, 0, nullptr, nullptr) {
        // The state frames and the parts frames are clear inside; the rest flat.
        for (uint32_t k = 0; k < 5; ++k) images.AddSet(22 + k, 410 + 9 * k, FlatRun(410 + 9 * k, 418 + 9 * k, 6, 6, true));
        images.AddSet(53, 651, FlatRun(651, 659, 6, 6));
        images.AddSet(65, 699, FlatRun(699, 707, 6, 6, true));
        images.AddSet(38, 542, FlatRun(542, 550, 6, 6));
        images.AddSet(42, 578, FlatRun(578, 586, 6, 6));
        images.AddSet(52, 642, FlatRun(642, 650, 6, 6));
        images.AddSet(50, 636, FlatRun(636, 638, 6, 6));
        images.AddSet(69, 726, FlatRun(726, 734, 6, 6));
        images.AddSet(79, 766, FlatRun(766, 782, 6, 6));
        {
            std::vector<restools::Image> set97 = FlatRun(1398, 1511, 2, 2);
            for (uint32_t id = 1398; id <= 1402; ++id) set97[id - 1398] = SolidPicture(96, 96, ImageColour(id));
            for (uint32_t id = 1403; id <= 1410; ++id) set97[id - 1398] = SolidPicture(88, 88, ImageColour(id));
            for (uint32_t id = 1477; id <= 1492; ++id) set97[id - 1398] = SolidPicture(50, 18, ImageColour(id));
            images.AddSet(97, 1398, std::move(set97));
        }
        images.AddSet(186, 3443, {SolidPicture(66, 18, ImageColour(3443))});
        images.AddSet(213, 1555, FlatRun(1555, 1614, 246, 330));
        images.AddSet(113, 1782, FlatRun(1782, 1786, 156, 64));
        images.AddSet(114, 1890, FlatRun(1890, 1898, 8, 8));
        for (uint32_t k = 0; k < 5; ++k) images.AddSet(224 + k, 3985 + 9 * k, FlatRun(3985 + 9 * k, 3993 + 9 * k, 6, 6, true));
        images.AddSet(252, 19600, FlatRun(19600, 19611, 186, 262));
        images.AddSet(88, 1317, {SampleUnknown(90, 128, 0xFF406080u), SampleUnknown(360, 512, 0xFF406080u)});
        for (const auto& [res, bytes] : FaceBanks()) images.AddResource(res, bytes);
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&root);
        restools::FontSizeSource size;
        size.cellWidth = 10;
        size.cellHeight = 20;
        size.bitsPerPixel = 1;
        for (char c : std::string("0123456789A")) size.glyphs[static_cast<unsigned char>(c)] = std::vector<uint8_t>(200, 255);
        EXPECT_TRUE(LoadBitmapFontFromBytes(restools::BuildBitmapFont(std::span<const restools::FontSizeSource>(&size, 1))));
        CreateCallbackList(true);
        frameBuffer_ = std::make_unique<CVexorFrameBuffer>();
        EXPECT_TRUE(frameBuffer_->Initialise());
        SetFrameBuffer(frameBuffer_.get());
        BuildWorld();
    }
    ~PictureKindsFixture() override {
        GetListContextHolder().SetCurrentContext(nullptr);
        words_.reset();
        SetFrameBuffer(nullptr);
        frameBuffer_.reset();
        CreateCallbackList(false);
        UnloadBitmapFont();
        rules_.reset();
    }

    // Drawn once for the suite: the face banks take a while.
    static const std::map<int32_t, restools::Bytes>& FaceBanks() {
        static const std::map<int32_t, restools::Bytes> banks = restools::MakeSampleFaceBanks(std::span<const int32_t>(kFaces));
        return banks;
    }
    static restools::Image SampleUnknown(uint32_t w, uint32_t h, uint32_t argb) { return SolidPicture(w, h, argb); }

    void BuildWorld() {
        rules_.emplace();
        const CWorldBuilder builder(StandardWorldOptions());
        builder.Build(world);
        builder.ApplyBalance();
        world.ResetGameData();
        ListReferences words = GetListReferences();
        words.database = &world;
        words_ = std::make_unique<ListReferenceScope>(words);
    }

    CPerson* Officer(uint32_t id) { return world.GetPersonElement().GetPerson(id); }
    // Rows over the first n valid officers.
    std::vector<ListItem> OfficerRows(int32_t n) {
        std::vector<ListItem> rows;
        for (uint32_t id = 0; id < 360 && static_cast<int32_t>(rows.size()) < n; ++id)
            if (const CPerson* p = Officer(id); p && p->IsValid()) rows.push_back({p});
        return rows;
    }
    // The colour a button's sprite shows at a point of its state image.
    static uint32_t ShownAt(const CView& b, int32_t x, int32_t y) {
        const CVexorSprite* s = b.Sprite();
        if (!s || !s->Surface()) return 0;
        const uint32_t* p = s->Surface()->PixelAt(s->SourceRect().x + x, s->SourceRect().y + y);
        return p ? *p : 0;
    }
    static bool AnyPixelDiffers(const CVexorSurface& s, const VxRect& r, uint32_t from) {
        for (int32_t y = r.y; y < r.y + r.h; ++y)
            for (int32_t x = r.x; x < r.x + r.w; ++x)
                if (const uint32_t* p = s.PixelAt(x, y); p && *p != from) return true;
        return false;
    }

    static constexpr std::array<int32_t, 4> kFaces{0, 1, 2, 3};
    CView root;
    WidgetImageFolder images;
    CGameData world;
    ListContext context;
    std::unique_ptr<CVexorFrameBuffer> frameBuffer_;
    std::unique_ptr<ListReferenceScope> words_;
    std::optional<CWorldRulesScope> rules_;
};

}  // namespace kindtest

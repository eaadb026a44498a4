// The deployment rows' and chooser's world: the war fixture's battle begun headless with the
// defenders' units, the widget harness's display with a root view that records the
// notifications, image sets of the test's own (each picture one colour, so a pixel tells
// which picture was drawn), the digit fonts, and the face cache with the units' leaders'
// faces and the generic faces.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "battle/screen/deploy/LocatePersonView.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "engine/HeapAllocator.h"
#include "engine/MemoryAllocator.h"
#include "graphics/resources/ImageSet.h"
#include "tests/battle/SceneKit.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/resources/SamplePictures.h"
#include "ui/widgets/controls/DigitStrip.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace deploytest {

// Colours of the test's pictures.
constexpr uint32_t kMainFrame = 0xFF2040A0u;
constexpr uint32_t kReinforcementFrame = 0xFFA04020u;
constexpr uint32_t kFaceFrame = 0xFF101010u;
constexpr uint32_t kPlate = 0xFF30C030u;
constexpr uint32_t kBand = 0xFF8080F0u;
// The small troop sheet: green = 100 + column, blue = 40 x row.
constexpr uint32_t TroopCell(uint32_t column, uint32_t row) { return 0xFF000000u | (100u + column) << 8 | 40u * row; }

// The root of the display: records every notification that reaches it.
class RecordingRoot : public CView {
public:
    using CView::CView;
    void OnEvent(const ViewNotification& n) override { events.push_back(n); }
    int Clicks(int32_t id) const {
        int k = 0;
        for (const ViewNotification& e : events) k += e.Is(ViewNotify::Click) && e.id == id;
        return k;
    }
    std::vector<ViewNotification> events;
};

class DeployWidgets final : public WidgetHarness {
public:
    DeployWidgets() : WidgetHarness(1024, 576) {}
    void TestBody() override {}
    using WidgetHarness::ClickIn;
    using WidgetHarness::InjectIn;
    using WidgetHarness::MouseEvent;
    using WidgetHarness::MoveIn;
    using WidgetHarness::Pixel;
    using WidgetHarness::Step;
    CVexorDisplayManager& Display() { return display_; }
};

inline restools::Bytes DigitFontResource() {
    std::vector<restools::Image> fonts;
    for (int f = 0; f < kDigitFontCount; ++f) {
        const VxPoint cell = kDigitFontCells[f];
        fonts.emplace_back(static_cast<uint32_t>(cell.x * 10), static_cast<uint32_t>(cell.y), 0xFFE0E0E0u);
    }
    return restools::BuildTextureContainer(fonts);
}

// A run of n small pictures of one grey (the fifth clear when asked: a frame's inside).
inline std::vector<restools::Image> PictureRun(uint32_t n, uint32_t side, bool clearCentre) {
    std::vector<restools::Image> v;
    for (uint32_t i = 0; i < n; ++i) v.push_back(SolidPicture(side, side, clearCentre && i == 4 ? 0u : 0xFF505050u));
    return v;
}

inline restools::Image SmallTroopSheet() {
    restools::Image img(288, 64);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 288; ++x) img.At(x, y) = TroopCell(x / 16, y / 16);
    return img;
}

class DeployWorld : public SceneWorld {
protected:
    // The face frame: solid, or (as the sample art draws it) a 2-pixel edge clear inside.
    static restools::Image FaceFramePicture(bool clearInside) {
        restools::Image img = SolidPicture(32, 32, kFaceFrame);
        if (clearInside)
            for (uint32_t y = 2; y < 30; ++y)
                for (uint32_t x = 2; x < 30; ++x) img.pixels[y * 32 + x] = 0;
        return img;
    }
    bool clearFaceSocket = false;  // set before SetUp
    void SetUp() override {
        SceneWorld::SetUp();
        widgets = std::make_unique<DeployWidgets>();
        root = std::make_unique<RecordingRoot>(VxRect{0, 0, 1024, 576}, 0, nullptr, nullptr);
        widgets->Display().SetTopView(root.get());
        images = std::make_unique<WidgetImageFolder>();
        images->AddSet(190, 3459, {SolidPicture(8, 36, kMainFrame), SolidPicture(8, 36, kMainFrame),
                                   SolidPicture(8, 36, kMainFrame)});
        images->AddSet(191, 3462, {SolidPicture(8, 36, kReinforcementFrame), SolidPicture(8, 36, kReinforcementFrame),
                                   SolidPicture(8, 36, kReinforcementFrame)});
        std::vector<restools::Image> low;
        for (int32_t id = 2801; id <= 2961; ++id)
            low.push_back(id == 2901 ? SolidPicture(52, 20, kPlate) : id == 2913 ? FaceFramePicture(clearFaceSocket)
                                                                                 : SolidPicture(1, 1, 0));
        images->AddSet(157, 2801, std::move(low));
        images->AddSet(196, 3855, {SolidPicture(360, 80, 0xFF000000u), SmallTroopSheet()});
        std::vector<restools::Image> band;
        for (int i = 0; i < 9; ++i) band.push_back(SolidPicture(6, 6, kBand));
        images->AddSet(52, 642, std::move(band));
        // The picture lists' own sets: state frames clear inside, the rest flat.
        for (uint32_t k = 0; k < 5; ++k) images->AddSet(22 + k, 410 + 9 * k, PictureRun(9, 6, true));
        images->AddSet(53, 651, PictureRun(9, 6, false));
        images->AddSet(65, 699, PictureRun(9, 6, true));
        images->AddSet(79, 766, PictureRun(17, 6, false));
        images->AddSet(88, 1317, {SolidPicture(90, 128, 0xFF406080u), SolidPicture(360, 512, 0xFF406080u)});
        images->AddResource(kDigitFontResource, DigitFontResource());
        for (const auto& [res, bytes] : FaceBanks(LeaderFaces())) images->AddResource(res, bytes);
        ASSERT_TRUE(images->Start());
        ASSERT_EQ(LoadDigitFonts(&heap), 1);
        faces = std::make_unique<CVexorFrameBuffer>();
        ASSERT_TRUE(faces->Initialise());
        SetFrameBuffer(faces.get());
        battle::HarnessOptions o;
        o.quick = 0;
        ASSERT_EQ(harness->Start(*setup, o), 1);
        readout.db = db.get();
        readout.scene = &Scene();
    }
    void TearDown() override {
        harness->Release();
        SetFrameBuffer(nullptr);
        faces.reset();
        ReleaseDigitFonts();
        widgets->Display().SetTopView(nullptr);
        root.reset();
        images.reset();
        widgets.reset();
        SceneWorld::TearDown();
    }
    // The faces of the set-up's leaders.
    std::vector<int32_t> LeaderFaces() const {
        std::set<int32_t> faceIds;
        for (const BattleUnitEntry& e : setup->entries)
            if (e.used && e.linkedId12 >= 0) faceIds.insert(e.linkedId12);
        return {faceIds.begin(), faceIds.end()};
    }
    // The face banks are drawn once for the suite (they take a while).
    static const std::map<int32_t, restools::Bytes>& FaceBanks(const std::vector<int32_t>& faceIds) {
        static const std::map<int32_t, restools::Bytes> banks =
            restools::MakeSampleFaceBanks(std::span<const int32_t>(faceIds));
        return banks;
    }
    // The defenders' units (side 1) in slot order.
    std::vector<battle::CUnitFormation*> Defenders() {
        std::vector<battle::CUnitFormation*> out;
        for (int32_t slot = 0; slot < 32; ++slot)
            if (battle::CUnitFormation* u = harness->Units().GetActiveUnit(slot); u && u->side == 1) out.push_back(u);
        return out;
    }
    // Any units of the battle, as many as there are up to n.
    std::vector<battle::CUnitFormation*> Units(std::size_t n) {
        std::vector<battle::CUnitFormation*> out;
        for (int32_t slot = 0; slot < 32 && out.size() < n; ++slot)
            if (battle::CUnitFormation* u = harness->Units().GetActiveUnit(slot)) out.push_back(u);
        return out;
    }
    static VxPoint Centre(const VxRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    void ClickAt(VxPoint p) {
        widgets->ClickIn(0, p.x, p.y);
        widgets->Step(2);
    }

    std::unique_ptr<DeployWidgets> widgets;
    std::unique_ptr<RecordingRoot> root;
    std::unique_ptr<WidgetImageFolder> images;
    std::unique_ptr<CVexorFrameBuffer> faces;
    zngl::CHeapAllocator heap;
    battle::deploy::DeploymentReadout readout;
};

}  // namespace deploytest

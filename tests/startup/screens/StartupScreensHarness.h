// The start-up screens' test harness: the widget harness (headless window, display, virtual
// clock, input queue, recording sound) over a resource folder whose pictures are one colour
// each (the colour tells which picture a pixel shows: 0xFF000000 | image id), small one-colour
// textures, the messages the screens show, and temporary program and documents folders with
// the engine started over them (scenario and save files).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/records/Force.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceFormats.h"
#include "startup/SaveSlots.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/world/World.h"
#include "tools/world/WorldFolders.h"
#include "ui/ListContextHolder.h"
#include "ui/MessageService.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace startup_test {

inline uint32_t ImageColour(int32_t id) { return 0xFF000000u | static_cast<uint32_t>(id); }
// A presented pixel shows picture `id` (within 4 in each colour channel: blends round).
inline ::testing::AssertionResult ShowsImage(uint32_t pixel, int32_t id) {
    const uint32_t want = ImageColour(id);
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>(pixel >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF);
        if (d > 4 || d < -4) return ::testing::AssertionFailure() << std::hex << pixel << " is not picture " << std::dec << id;
    }
    return ::testing::AssertionSuccess();
}
// A texture's colour: a byte pattern no image id gives.
inline uint32_t TextureColour(int32_t resource) { return 0xFF400000u | static_cast<uint32_t>(resource & 0xFFFF); }

// The size of each picture the screens draw.
inline VxPoint PictureSize(int32_t id) {
    if (id >= 229 && id <= 268) return {40, 30};
    if (id == 118) return {308, 400};
    if (id == 156 || id == 1143) return {8, 8};
    if (id == 1142) return {200, 145};
    if ((id >= 1005 && id <= 1058) || (id >= 1325 && id <= 1367) || (id >= 3578 && id <= 3591)) return {232, 40};
    if (id >= 1227 && id <= 1242) return {256, 168};
    if (id >= 3592 && id <= 3599) return {256, 168};
    if (id == 1276) return {256, 168};
    if (id == 1220) return {80, 30};
    if ((id >= 1251 && id <= 1254) || (id >= 3632 && id <= 3647)) return {164, 116};
    if (id == 1270) return {800, 28};
    if (id == 1278) return {176, 128};
    if (id == 1279) return {436, 36};
    if (id == 1317) return {90, 128};
    if (id == 1318) return {360, 512};
    if (id >= 3608 && id <= 3615) return {48, 116};
    if (id == 3616) return {36, 36};
    if (id == 3622) return {652, 384};
    if (id == 3623) return {740, 40};
    if (id >= 19500 && id <= 19503) return {520, 60};
    if ((id >= 19504 && id <= 19507) || id == 19510) return {80, 36};
    if (id == 19508) return {48, 24};
    if (id == 19509) return {98, 136};
    if (id == 861 || id == 969) return {484, 40};
    if (id == 860) return {80, 60};
    if (id >= 1000 && id <= 1003) return {360, 88};
    if (id >= 820 && id <= 1003) return {76, 56};
    return {16, 16};
}

struct SetRange {
    uint32_t set, first, last;
};
// The sets the screens hold and what they draw from them.
inline const std::vector<SetRange>& TestSets() {
    static const std::vector<SetRange> kSets{
        {83, 820, 1003},  {88, 1218, 1319}, {197, 3592, 3623}, {199, 3632, 3647}, {84, 1005, 1058},
        {90, 1325, 1367}, {198, 3578, 3591}, {0, 118, 268},    {85, 1142, 1143},  {44, 596, 604},
        {46, 614, 618},   {65, 699, 707},   {69, 726, 734},    {71, 744, 746},    {79, 766, 782},
        {80, 783, 791},   {95, 1380, 1388}, {70, 735, 743}, {72, 747, 749}, {96, 374, 403}, {222, 3732, 3740}, {250, 19500, 19510},
        // ---- the collaboration and promotion pages ----
        {200, 3652, 3696}, {220, 3668, 3684}, {221, 3665, 3669}, {223, 3624, 3631}, {230, 1592, 1595},
        // ---- end of the collaboration and promotion pages ----
    };
    return kSets;
}
inline const std::vector<int32_t>& TestTextures() {
    static const std::vector<int32_t> kTextures{300, 355, 498, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320,
                                                321, 322, 328, 329, 330, 334, 335, 336, 337, 338, 343, 345, 346, 347, 359};
    return kTextures;
}

// The texts the screens show.
inline std::map<uint32_t, std::string> TestMessages() {
    return {{5015, "occupied {#0}"}, {5016, "empty {#0}"}, {5017, "saved"}, {5018, "failed {#0}"}, {5019, "refused {#0} {#1}"},
            {5175, "choose a scenario"}, {5176, "choose a force"},
            {5179, "how hard the game is"}, {5203, "the music volume"}, {5078, "a new notice"}};
}

template <int W, int H>
class StartupScreenFixture : public WidgetHarness {
protected:
    StartupScreenFixture() : WidgetHarness(W, H), root({0, 0, W, H}, 0, nullptr, nullptr) {
        EXPECT_TRUE(folders.Ok());
        for (const SetRange& s : TestSets()) {
            std::vector<restools::Image> pictures;
            for (uint32_t id = s.first; id <= s.last; ++id) {
                const VxPoint size = PictureSize(static_cast<int32_t>(id));
                pictures.push_back(restools::Image(static_cast<uint32_t>(size.x), static_cast<uint32_t>(size.y),
                                                   ImageColour(static_cast<int32_t>(id))));
            }
            images.AddSet(s.set, s.first, std::move(pictures));
        }
        for (int32_t t : TestTextures()) {
            const restools::Image texture(32, 24, TextureColour(t));
            images.AddResource(t, restools::BuildTextureContainer(std::span<const restools::Image>(&texture, 1)));
        }
        EXPECT_TRUE(images.Start());
        // The message files beside the archives: the store reads them from the program folder.
        for (const auto& [number, file] : restools::BuildMessageFiles(TestMessages())) {
            char name[64];
            std::snprintf(name, sizeof name, vxfmt::kMessageFilePattern, number);
            std::string path = folders.ProgramFolder() + "/" + name;
            for (char& c : path)
                if (c == '\\') c = '/';
            EXPECT_TRUE(restools::WriteFileAtomic(path, file));
        }
        EXPECT_TRUE(InitMessageStore());
        display_.SetTopView(&root);
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        GetListContextHolder().Reset();
        previousMessages = SetMessageService(&messages);
        GetGame().Reset();
    }
    ~StartupScreenFixture() override {
        SetMessageService(previousMessages);
        DestroyWorkSurfaces();
        GetListContextHolder().Reset();
        ShutdownMessageStore();
        GetGameData().Clear();
        GetGame().Reset();
        ClearSaveSlotTable();
    }

    static void ClearSaveSlotTable() {
        SaveSlotTable& t = GetSaveSlotTable();
        t.count = 0;
        t.newest = -1;
        for (SaveSlotEntry& e : t.slots) {
            e.occupied = false;
            e.fileName.clear();
            e.writeTime = 0;
            e.header.bytes.fill(0);
        }
    }
    // The standard world in the running database, force 2 the player's.
    void BuildWorld() {
        CGameData& db = GetGameData();
        CWorldBuilder(StandardWorldOptions()).Build(db);
        db.ResetGameData();
        GetGame().SetScenarioNumber(0);
        db.GetForceElement().GetForce(2)->Set(ForceField::isPlayer, 1);
    }
    static VxPoint Centre(const VxRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    void ClickAt(VxPoint p, platform::MouseButton b = platform::MouseButton::Left) {
        ClickIn(0, p.x, p.y, 0, b);
        Step();
    }

    CWorldFolders folders;
    CView root;
    WidgetImageFolder images;
    CRecordingMessageService messages;
    IMessageService* previousMessages = nullptr;
};

}  // namespace startup_test

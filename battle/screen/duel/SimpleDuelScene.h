// The simplified duel scene on the screen: PlaySimpleSingleCombat builds its
// pictures, runs the timeline of SimpleDuelTimeline.h one frame per pass
// (StepFrame once a pass), samples a click after each frame and tears
// everything down before it returns. Nothing in the game changes here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/Surface.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/TiledGauge.h"

#include "battle/duel/DuelScreens.h"
#include "battle/screen/duel/SimpleDuelTimeline.h"

namespace zngl {
class IMemoryAllocator;
}
class CView;
class CGameData;

struct BattleSetup;
namespace battle {
class CUnitFormation;
}  // namespace battle

namespace battle::screen {

// Pictures of the scene.
inline constexpr int32_t kSimpleBannerImage = 3907, kSimplePanelImage = 3908, kSimpleEmblemImage = 3909;
inline constexpr int32_t kSimpleWarFrameImage = 3926, kSimpleTitlePlateImage = 3927;
inline constexpr int32_t kSimpleNamePlateA = 1995, kSimpleNamePlateB = 1996;
inline constexpr int32_t kSimpleCentreMark = 3894, kSimpleSeparator = 3896, kSimpleStripIcon = 3895;
inline constexpr int32_t kSimpleGaugeA = 1174, kSimpleGaugeB = 1175, kSimpleMarkerImage = 1212;
// The sets held for the whole scene, loaded in this order and released in the reverse.
inline constexpr std::array<int32_t, 5> kSimpleSceneSets{208, 130, 70, 87, 209};

// One side as the scene shows it (texts in the game's encoding).
struct SimpleDuelSide {
    bool exists = false;
    std::string unitName;
    std::string armyName;  // shown as "%s軍"
    int32_t face = -1;     // -1: a plain stand-in
    int32_t war = 0;       // the leader's war as recorded at the battle's start
};
// A side from its battle unit, the set-up's army names and the leader's record.
SimpleDuelSide MakeSimpleDuelSide(const CUnitFormation* unit, const BattleSetup* setup, CGameData* db);

struct SimpleDuelShow {
    std::array<SimpleDuelSide, 2> bySide;  // by side number 0, 1
    SimpleDuelInput input;
    zngl::IMemoryAllocator* allocator = nullptr;  // null: the default allocator
    CView* parent = nullptr;                      // parents every sprite (may be null)
    std::function<bool()> wasClicked;             // one click since the last sample (empty: a DuelClickLatch)
};

// A click as the duel's scenes sample it: the left button found up when it was
// down at the previous sample (each sample keeps the state; an inactive window
// reads as up).
class DuelClickLatch {
public:
    bool Sample();
    void Clear() { wasDown_ = false; }

private:
    bool wasDown_ = false;
};

// The scene of a quick duel's record (the sides that have a unit exist).
SimpleDuelShow MakeSimpleDuelShow(const SimpleSingleCombatRecord& record);

// The scene's pictures: built once, then each frame of the timeline drawn; destroying it
// takes everything off the screen and gives back the surfaces and image sets.
class SimpleDuelSceneView {
public:
    explicit SimpleDuelSceneView(const SimpleDuelShow& show);
    ~SimpleDuelSceneView();
    SimpleDuelSceneView(const SimpleDuelSceneView&) = delete;
    SimpleDuelSceneView& operator=(const SimpleDuelSceneView&) = delete;

    // False when a surface or the gauge could not be made (nothing is shown then).
    bool Build();
    // Draws the frame and plays its sound and effect.
    void Draw(const SimpleDuelFrame& f);
    int32_t PanelW() const { return panelW_; }
    int32_t PanelH() const { return panelH_; }
    // The panel's top-left corner on the display.
    VxPoint PanelOrigin() const { return {ox_, oy_}; }
    // The panel as drawn last, and how many times it was composed (a frame that shows the
    // panel as the frame before did leaves it as it was).
    const CVexorSurface* PanelSurface() const { return panelSurface_; }
    uint64_t PanelCompositions() const { return compositions_; }

private:
    struct Piece {
        CVexorSprite sprite;
        bool made = false;
    };
    // What the panel shows: a frame with the same look as the last composed one leaves it.
    struct PanelLook {
        uint8_t emblemAlpha = 0, platesAlpha = 0;
        uint32_t emblemColour = 0;
        std::array<uint8_t, 2> portraitAlpha{};
        std::array<int32_t, 2> portraitX{};
        std::array<bool, 2> sepia{};
        std::array<uint64_t, 5> pictures{};  // the drawn pictures' sources (ImageSourceStamp)
        bool operator==(const PanelLook&) const = default;
    };
    struct Text {
        CVexorSurface* surface = nullptr;
        int32_t plate = 0;  // army name, unit name, war label, war value
        int32_t role = 0;
    };
    CVexorSurface* MakeSurface(int32_t w, int32_t h);
    void MakeImageSprite(Piece& p, int32_t id, int32_t priority);
    void Place(Piece& p, int32_t x, int32_t y, bool shown, uint8_t alpha = 255);
    CVexorSurface* MakeText(int32_t which, const char* text);
    void BlitInto(CVexorSurface* src, const VxRect& srcRect, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t alpha,
                  uint32_t colour, BlitOp op);
    void BlitPicture(int32_t id, VxPoint at, uint8_t alpha, uint32_t colour, BlitOp op);
    // The panel rebuilt from its clean copy with the frame's emblem, portraits and plates.
    void ComposePanel(const SimpleDuelFrame& f);
    void TearDown();

    const SimpleDuelShow& show_;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    bool setsHeld_ = false;
    bool panelOpaque_ = false;
    int32_t ox_ = 0, oy_ = 0, panelW_ = 1280, panelH_ = 540;
    int32_t displayW_ = 1024, displayH_ = 576;
    Piece banner_, panel_, centre_, marker_;
    std::array<Piece, 2> separators_;
    std::array<Piece, 16> icons_;
    TiledGauge gaugeA_, gaugeB_;
    CVexorSurface* panelSurface_ = nullptr;
    CVexorSurface* clean_ = nullptr;
    std::array<CVexorSurface*, 2> portrait_{};
    std::array<CVexorSurface*, 2> sepiaPortrait_{};
    std::vector<Text> texts_;
    PanelLook composed_;
    bool panelComposed_ = false;
    uint64_t compositions_ = 0;
};

// Plays the scene; 1 when the program quits during it, else 0. Returns at once
// when either side is missing.
int32_t PlaySimpleSingleCombat(const SimpleDuelShow& show);

}  // namespace battle::screen

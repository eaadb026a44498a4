// Layout of the start-up screens.
//
// The screens are laid out for three designs, 1280 x 800, 1600 x 1000 and 1920 x 1200: the
// design frame is the largest design that the display exceeds in both directions (the
// smallest one otherwise), centred on the display, with negative offsets on a display
// smaller than the frame. A rectangle of a screen is given once per design (DesignRects) and
// the one of the current frame is chosen. The bars of the start-up dialogs use two further
// designs, 1024 x 576 and 1280 x 720, centred on the display.
//
// Besides the frame operations this file holds the placement tables of what the screens
// place themselves: the menu view's layers, the scenario view's texts and decorations, the
// start confirmation's rows and the slots of both save screens. Each table has one row per
// element, one table per design size; the screens, the gallery and the tests read them.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/Surface.h"
#include "graphics/surface/Geometry.h"

// ---- designs ------------------------------------------------------------------------------

// Design levels: 0 1280 x 800, 1 1600 x 1000, 2 1920 x 1200.
inline constexpr int kDesignLevels = 3;
inline constexpr std::array<VxPoint, kDesignLevels> kDesignSizes{{{1280, 800}, {1600, 1000}, {1920, 1200}}};

// One rectangle per design, in the order the frame operations take them: 1920 x 1200,
// 1600 x 1000, 1280 x 800.
struct DesignRects {
    VxRect r1920{};
    VxRect r1600{};
    VxRect r1280{};
    const VxRect& ForLevel(int level) const { return level >= 2 ? r1920 : level == 1 ? r1600 : r1280; }
};

// The design frame on a display of the size.
VxRect GetDesignFrame(VxPoint display);
// The same on the program's display (1024 x 576 while there is none).
VxRect GetDesignFrame();
// The design level of a frame: by its height (1200 and more 2, 1000 and more 1, else 0).
int DesignLevelOf(const VxRect& frame);
int CurrentDesignLevel();

// Chooses among the three rectangles (null: not given): the first when the frame is at
// least 1200 rows high and it is given, else the second when the frame is at least 1000 rows
// high and it is given, else the third when given (else zeros). *size (optional) receives
// (0, 0, width, height) of the first given rectangle; with `offset` the frame origin is added.
VxRect SelectDesignRect(const VxRect* r1920, const VxRect* r1600, const VxRect* r1280, VxRect* size, bool offset,
                        const VxRect& frame);
VxRect SelectDesignRect(const VxRect* r1920, const VxRect* r1600, const VxRect* r1280, VxRect* size = nullptr,
                        bool offset = false);
inline VxRect SelectDesignRectInFrame(const VxRect* r1920, const VxRect* r1600, const VxRect* r1280,
                                      VxRect* size = nullptr) {
    return SelectDesignRect(r1920, r1600, r1280, size, true);
}
// The same over a table row.
inline VxRect SelectDesignRect(const DesignRects& r, bool offset = false) {
    return SelectDesignRect(&r.r1920, &r.r1600, &r.r1280, nullptr, offset);
}
inline VxRect SelectDesignRectInFrame(const DesignRects& r) { return SelectDesignRect(r, true); }

// Draws the source (or its part `src`; null: the whole surface) alpha-blended into the target
// at the rectangle chosen among the three: DrawDesignImage with the caller's scale mode and
// without the frame offset, DrawDesignImageInFrame stretched and offset by the frame origin.
void DrawDesignImage(CVexorSurface* target, CVexorSurface* source, const VxRect* src, const DesignRects& rects,
                     ScaleMode scale, uint8_t alpha = 255);
void DrawDesignImageInFrame(CVexorSurface* target, CVexorSurface* source, const VxRect* src, const DesignRects& rects,
                            uint8_t alpha = 255);

// ---- bars -----------------------------------------------------------------------------

// The fixed rectangles of the bar layouts (index 0-11; zeros beyond): bottom and top bar and
// caption of the 1280 x 720 design (0-2), the same of the 1024 x 576 design (3-5), and the
// standard buttons' places on the bottom bar (6-11).
VxRect GetDialogLayoutRect(int index);
// The bar (0 top, 1 bottom) of a dialog on a display of the size: the 1280 x 720 rectangle on a
// display more than 576 rows high, else the 1024 x 576 one. With a dialog rectangle it is
// placed on the display: the bottom bar of a dialog more than 720 rows high stands in the
// bottom band (its y) and is centred as the 1280 x 720 design; otherwise the bar is moved by
// the centring of its design. *size (optional) receives (0, 0, width, height).
VxRect GetBarRect(int which, const VxRect* dialogRect, VxRect* size, VxPoint display);
VxRect GetBarRect(int which, const VxRect* dialogRect = nullptr, VxRect* size = nullptr);
// The bottom band of the design (1920 x 172) on the display: x from the design, y near the
// display's bottom edge.
VxRect GetBottomBandRect(VxPoint display);
VxRect GetBottomBandRect();
// The top bar and the caption image of the bar layout of the display.
VxRect GetTopBarRect(VxPoint display);
VxRect GetCaptionImageRect(VxPoint display);
VxRect GetTopBarRect();
VxRect GetCaptionImageRect();
// Copies the rectangle, or clears the target when there is no source.
void CopyRect(VxRect* target, const VxRect* source);

// The bottom band decoration of the background (texture 328) per design.
inline constexpr DesignRects kBottomBandDecoration{{0, 876, 1920, 324}, {0, 730, 1600, 270}, {0, 584, 1280, 216}};

// ---- the menu view's layers ------------------------------------------------------------------

// A decorative sprite of the menu view: its rectangle, where it stands before it slides in
// (the start of the menu's point tween) and where the step layers move it (the scenario-to-
// ruler, new-officer and officer-to-ruler pictures), each a point of the design relative to
// the frame origin. The menu view slides every sprite from `from` to its rectangle's corner.
struct AnimeSpritePlace {
    VxRect rect{};
    VxPoint from{};
    VxPoint ruler{};
    VxPoint officer{};
    VxPoint officerRuler{};
};
inline constexpr int kAnimeMapSprites = 10;
inline constexpr int kAnimeSideSprites = 4;
inline constexpr int kAnimePieceSprites = 4;
inline constexpr int kAnimeEdgeMasks = 2;
struct AnimeLayout {
    std::array<AnimeSpritePlace, kAnimeMapSprites> map{};
    std::array<AnimeSpritePlace, kAnimeSideSprites> side{};
    std::array<AnimeSpritePlace, kAnimePieceSprites> pieces{};
    std::array<AnimeSpritePlace, kAnimeEdgeMasks> edges{};
    VxRect band{};        // the band (texture 328) and its copy
    VxPoint exit{};       // how far the sprites move when the menu is left
};
const AnimeLayout& GetAnimeLayout(int level);
// The six menu entries: the first entry's corner and the step to the next (fixed by the
// design), 256 x 168 each.
inline constexpr std::array<VxPoint, kDesignLevels> kMenuEntryOrigin{{{111, 482}, {222, 636}, {381, 791}}};
inline constexpr std::array<int32_t, kDesignLevels> kMenuEntryStep{160, 180, 180};
inline constexpr VxPoint kMenuEntrySize{256, 168};
// The hover marker (image 1220) over an entry: its offset from the entry's corner.
inline constexpr VxPoint kMenuHoverMarkerOffset{88, -34};

// ---- the scenario view -----------------------------------------------------------------

struct ScenarioLayout {
    VxRect info{};            // the date and title line
    VxRect description{};     // the description text
    VxPoint map{};            // the start map's corner (308 x 400)
    VxRect scrollLeft{};      // scroll buttons (image 3608, 3612)
    VxRect scrollRight{};
    VxRect layerPieces{};     // composed layer of textures 334-337
    VxRect layerMap{};        // composed layer of textures 311-318
    VxRect frameStrip{};      // the card frame 1278 repeated under the visible cards
    VxRect ornament{};        // image 1270 above the info line
    VxRect emblem{};          // texture 347 beside the map
    VxRect bandDecoration{};  // texture 328 behind the cards
    VxPoint markOffset{};     // a card's mark (image 3616) from the card's corner
    VxPoint textOffset{};     // a card's text from its corner
    VxPoint bcTextOffset{};   // the same for a year before the common era
};
const ScenarioLayout& GetScenarioLayout(int level);
// The card strip (fixed by the design): the first card's corner and the step.
inline constexpr std::array<VxPoint, kDesignLevels> kScenarioCardOrigin{{{174, 513}, {305, 674}, {465, 827}}};
inline constexpr std::array<int32_t, kDesignLevels> kScenarioCardStep{130, 140, 140};
inline constexpr VxPoint kScenarioCardSize{164, 116};
// A card's picture (images 3632-3647) fills its top rows down to this one; the card's text
// lines, in the small font (10 x 20 cells), stand below it inside the plate's 3-pixel edge
// (the cells' two lowest rows, below the characters' feet, may lie on it): the two of a year
// of the common era 20 pixels apart, the three of a year before it 17.
inline constexpr int32_t kScenarioCardPictureBottom = 60;
inline constexpr int32_t kScenarioCardTextFont = 0;
inline constexpr int32_t kScenarioCardTextLine = 20;
inline constexpr int32_t kScenarioCardBcTextLine = 17;

// ---- the start confirmation --------------------------------------------------------------

inline constexpr int kConfirmationRows = 14;
struct ConfirmationLayout {
    VxRect body{};            // the framed backdrop
    VxRect ornament{};        // image 1270
    VxRect plate{};           // the plate of frame images 1380-1388
    VxRect portrait{};        // the ruler's face
    VxRect dateLine{};
    VxRect forceLine{};
    VxRect heading{};         // the panel "ゲーム設定"
    std::array<VxRect, kConfirmationRows> rows{};
};
const ConfirmationLayout& GetConfirmationLayout(int level);

// ---- the save screens --------------------------------------------------------------------

// Both save screens are dialogs of a fixed width (1024) centred on the display: one table
// each, in the dialog's own coordinates.
inline constexpr int kSlotsPerPage = 5;
inline constexpr int kSlotPages = 6;
struct SaveScreenLayout {
    VxRect firstSlot{};       // the slot column: the first slot button
    int32_t slotStep = 0;     // from one slot to the next
    VxRect firstPage{};       // the page buttons
    int32_t pageStep = 0;
    VxRect summary{};         // the summary panel
    VxRect comment{};         // its parts, relative to the panel
    VxRect rulerName{};
    VxRect playTimeLabel{};
    VxRect playTime{};
    VxRect scenarioLine{};
    VxRect difficulty{};
    VxRect portrait{};        // the portrait frame and the face inside it (inset 4)
    VxRect map{};             // the map of the 40 cities
    int32_t slideDistance = 0;  // a page slide moves the slots by the slot column's width
};
const SaveScreenLayout& GetSaveDialogLayout();
const SaveScreenLayout& GetLoadDialogLayout();

// ---- the ruler panel of the region dialog ---------------------------------------------------

inline constexpr int kSovereignDecorations = 10;
struct SovereignLayout {
    VxRect panel{};                                           // 1184 x 422, fixed by the design
    VxPoint values{};                                         // the six value panels, fixed by the design
    std::array<VxRect, kSovereignDecorations> decorations{};  // textures 311-314, 329, 315-318, 330
    VxRect face{};                                            // the ruler's face
};
const SovereignLayout& GetSovereignLayout(int level);
// The regional map's place (fixed by the design).
inline constexpr DesignRects kRegionMapRect{{664, 397, 656, 410}, {504, 295, 656, 410}, {344, 197, 656, 410}};

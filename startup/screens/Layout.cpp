#include "startup/screens/Layout.h"

#include <algorithm>

#include "ui/widgets/Windows.h"

namespace {

// The bar layouts' fixed rectangles.
constexpr std::array<VxRect, 12> kDialogLayoutRects{{{460, 590, 360, 88},
                                                     {460, 50, 360, 88},
                                                     {522, 67, 232, 40},
                                                     {332, 510, 360, 88},
                                                     {332, -5, 360, 88},
                                                     {394, 12, 232, 40},
                                                     {142, 7, 76, 56},
                                                     {107, 7, 76, 56},
                                                     {177, 7, 76, 56},
                                                     {72, 7, 76, 56},
                                                     {142, 7, 76, 56},
                                                     {212, 7, 76, 56}}};

// The bottom band of each design: x, width and height (y is taken from the display).
constexpr DesignRects kBottomBand{{0, 1027, 1920, 172}, {-160, 828, 1920, 172}, {-320, 670, 1920, 172}};
constexpr int32_t kBandHeight = 172;

int LevelBy(int32_t size, int32_t above1, int32_t above2) { return size > above2 ? 2 : size > above1 ? 1 : 0; }

// The placements the screens choose themselves are drawn for the 1920 x 1200 design; the
// smaller designs take them scaled by 5/6 and 2/3.
constexpr int32_t ScaleValue(int32_t v, int level) { return level == 2 ? v : level == 1 ? v * 5 / 6 : v * 2 / 3; }
constexpr VxPoint ScalePoint(VxPoint p, int level) { return {ScaleValue(p.x, level), ScaleValue(p.y, level)}; }
constexpr VxRect ScaleRect(VxRect r, int level) {
    return {ScaleValue(r.x, level), ScaleValue(r.y, level), ScaleValue(r.w, level), ScaleValue(r.h, level)};
}
constexpr AnimeSpritePlace ScalePlace(const AnimeSpritePlace& p, int level) {
    return {ScaleRect(p.rect, level), ScalePoint(p.from, level), ScalePoint(p.ruler, level),
            ScalePoint(p.officer, level), ScalePoint(p.officerRuler, level)};
}

// ---- the menu view, 1920 x 1200 ----
// The map picture: ten tiles of 384 x 370 in two rows over the upper part, whole in the idle
// menu. The scenario-to-ruler picture lifts the map by 80 pixels, the new-officer picture
// moves it 120 to the left; the officer-to-ruler picture leaves it in place and fades it.
constexpr AnimeSpritePlace MapTile(int i) {
    const int32_t col = i % 5, row = i / 5;
    const VxRect r{col * 384, row * 370, 384, 370};
    return {r, {r.x, r.y}, {r.x, r.y - 80}, {r.x - 120, r.y}, {r.x, r.y}};
}
// The side banners stand at both edges; the pieces drop in from above when a game begins.
constexpr AnimeSpritePlace SideBanner(int i) {
    const bool right = i >= 2;
    const VxRect r{right ? 1760 : 0, (i % 2) * 370, 160, 370};
    return {r, {r.x, r.y}, {r.x, r.y}, {r.x, r.y}, {r.x, r.y}};
}
constexpr AnimeSpritePlace Piece(int i) {
    const VxRect r{300 + i * 380, i % 2 == 0 ? 130 : 230, 200, 200};
    return {r, {r.x, r.y - 360}, {r.x, r.y - 40}, {r.x - 60, r.y}, {r.x, r.y}};
}
constexpr AnimeLayout MakeAnimeLayout(int level) {
    AnimeLayout l{};
    for (int i = 0; i < kAnimeMapSprites; ++i) l.map[static_cast<size_t>(i)] = ScalePlace(MapTile(i), level);
    for (int i = 0; i < kAnimeSideSprites; ++i) l.side[static_cast<size_t>(i)] = ScalePlace(SideBanner(i), level);
    for (int i = 0; i < kAnimePieceSprites; ++i) l.pieces[static_cast<size_t>(i)] = ScalePlace(Piece(i), level);
    const AnimeSpritePlace top{{0, 0, 1920, 140}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    const AnimeSpritePlace bottom{{0, 600, 1920, 140}, {0, 600}, {0, 600}, {0, 600}, {0, 600}};
    l.edges = {ScalePlace(top, level), ScalePlace(bottom, level)};
    l.band = ScaleRect({0, 740, 1920, 460}, level);
    l.exit = ScalePoint({0, -90}, level);
    return l;
}
constexpr std::array<AnimeLayout, kDesignLevels> kAnimeLayouts{MakeAnimeLayout(0), MakeAnimeLayout(1),
                                                               MakeAnimeLayout(2)};

// ---- the scenario view, 1920 x 1200 ----
constexpr ScenarioLayout MakeScenarioLayout(int level) {
    ScenarioLayout l{};
    l.map = ScalePoint({250, 340}, level);
    l.ornament = ScaleRect({640, 408, 820, 28}, level);
    l.info = ScaleRect({650, 446, 880, 32}, level);
    l.description = ScaleRect({650, 494, 840, 200}, level);
    l.emblem = ScaleRect({1540, 440, 220, 220}, level);
    l.layerMap = ScaleRect({0, 0, 1920, 740}, level);
    l.layerPieces = ScaleRect({0, 0, 1920, 740}, level);
    l.bandDecoration = ScaleRect({0, 780, 1920, 240}, level);
    // The scroll buttons stand beside the strip and the frame around each card; they keep
    // their picture sizes in every design.
    const int32_t cardX = kScenarioCardOrigin[static_cast<size_t>(level)].x;
    const int32_t cardY = kScenarioCardOrigin[static_cast<size_t>(level)].y;
    const int32_t step = kScenarioCardStep[static_cast<size_t>(level)];
    l.scrollLeft = {cardX - 60, cardY, 48, 116};
    l.scrollRight = {cardX + 6 * step + 164 + 12, cardY, 48, 116};
    l.frameStrip = {-6, -6, 176, 128};
    l.markOffset = {122, 4};
    // Two lines, or three before the common era ("紀元前" on a line of its own): both
    // start under the picture.
    l.textOffset = {10, kScenarioCardPictureBottom + 2};
    l.bcTextOffset = {10, kScenarioCardPictureBottom + 1};
    return l;
}
constexpr std::array<ScenarioLayout, kDesignLevels> kScenarioLayouts{MakeScenarioLayout(0), MakeScenarioLayout(1),
                                                                     MakeScenarioLayout(2)};

// ---- the start confirmation, 1920 x 1200 ----
// The body stands in the middle of the frame; the date and force lines at its top, the
// portrait on the left, the fourteen settings in two columns of seven on the right.
constexpr ConfirmationLayout MakeConfirmationLayout(int level) {
    ConfirmationLayout l{};
    // Everything stays between the dialog's two bars (the dialog is 425 rows high).
    l.body = ScaleRect({360, 380, 1200, 440}, level);
    l.ornament = ScaleRect({560, 392, 800, 28}, level);
    l.dateLine = ScaleRect({420, 424, 1080, 32}, level);
    l.forceLine = ScaleRect({420, 456, 1080, 32}, level);
    l.plate = ScaleRect({400, 496, 232, 300}, level);
    l.portrait = ScaleRect({426, 518, 180, 256}, level);
    l.heading = ScaleRect({680, 496, 820, 30}, level);
    for (int i = 0; i < kConfirmationRows; ++i) {
        const int32_t col = i / 7, row = i % 7;
        // The rows keep the value panels' height of 30 pixels.
        const VxRect r = ScaleRect({680 + col * 420, 536 + row * 40, 400, 0}, level);
        l.rows[static_cast<size_t>(i)] = {r.x, r.y, r.w, 30};
    }
    return l;
}
constexpr std::array<ConfirmationLayout, kDesignLevels> kConfirmationLayouts{
    MakeConfirmationLayout(0), MakeConfirmationLayout(1), MakeConfirmationLayout(2)};

// ---- the ruler panel ----
constexpr SovereignLayout MakeSovereignLayout(int level) {
    SovereignLayout l{};
    const std::array<VxPoint, kDesignLevels> panel{{{48, 191}, {208, 289}, {368, 391}}};
    const std::array<VxPoint, kDesignLevels> values{{{150, 273}, {310, 371}, {470, 473}}};
    const VxPoint p = panel[static_cast<size_t>(level)];
    l.panel = {p.x, p.y, 1184, 422};
    l.values = values[static_cast<size_t>(level)];
    // The ten tiles of the map picture as a narrow frieze along the panel's bottom edge, and
    // the face right of the regional map; both relative to the frame, panel-relative numbers
    // being the same in every design.
    for (int i = 0; i < kSovereignDecorations; ++i)
        l.decorations[static_cast<size_t>(i)] = {p.x + 12 + i * 116, p.y + 360, 116, 50};
    l.face = {p.x + 970, p.y + 40, 180, 256};
    return l;
}
constexpr std::array<SovereignLayout, kDesignLevels> kSovereignLayouts{MakeSovereignLayout(0), MakeSovereignLayout(1),
                                                                       MakeSovereignLayout(2)};

// ---- the save screens (dialog coordinates) ----
constexpr SaveScreenLayout MakeSlotLayout(int32_t top, int32_t slotHeight) {
    SaveScreenLayout l{};
    l.firstSlot = {40, top + 52, 520, slotHeight};
    l.slotStep = slotHeight + 6;
    l.firstPage = {40, top + 8, 80, 36};
    l.pageStep = 88;
    l.summary = {584, top + 8, 400, 5 * (slotHeight + 6) + 38};
    // The scenario line takes the panel's whole width under the comment; the ruler, the play
    // time and the difficulty stand left of the portrait, the city map under them.
    l.comment = {16, 14, 368, 72};
    l.scenarioLine = {16, 92, 368, 24};
    l.rulerName = {16, 124, 220, 24};
    l.playTimeLabel = {16, 156, 80, 24};
    l.playTime = {100, 156, 136, 24};
    l.difficulty = {16, 188, 120, 24};
    l.portrait = {252, 124, 98, 136};
    l.map = {16, 220, 150, 100};
    l.slideDistance = 520;
    return l;
}
constexpr SaveScreenLayout kSaveDialogLayout = MakeSlotLayout(8, 52);
constexpr SaveScreenLayout kLoadDialogLayout = MakeSlotLayout(20, 60);

}  // namespace

// ---- designs ------------------------------------------------------------------------------

VxRect GetDesignFrame(VxPoint display) {
    const int level = std::min(LevelBy(display.y, 800, 1000), LevelBy(display.x, 1280, 1600));
    const VxPoint size = kDesignSizes[static_cast<size_t>(level)];
    return {(display.x - size.x) / 2, (display.y - size.y) / 2, size.x, size.y};
}

VxRect GetDesignFrame() { return GetDesignFrame(DisplaySize()); }

int DesignLevelOf(const VxRect& frame) { return frame.h >= 1200 ? 2 : frame.h >= 1000 ? 1 : 0; }
int CurrentDesignLevel() { return DesignLevelOf(GetDesignFrame()); }

VxRect SelectDesignRect(const VxRect* r1920, const VxRect* r1600, const VxRect* r1280, VxRect* size, bool offset,
                        const VxRect& frame) {
    VxRect out{};
    if (frame.h >= 1200 && r1920) out = *r1920;
    else if (frame.h >= 1000 && r1600) out = *r1600;
    else if (r1280) out = *r1280;
    if (size) {
        const VxRect* first = r1920 ? r1920 : r1600 ? r1600 : r1280;
        *size = first ? VxRect{0, 0, first->w, first->h} : VxRect{};
    }
    if (offset) out.x += frame.x, out.y += frame.y;
    return out;
}

VxRect SelectDesignRect(const VxRect* r1920, const VxRect* r1600, const VxRect* r1280, VxRect* size, bool offset) {
    return SelectDesignRect(r1920, r1600, r1280, size, offset, GetDesignFrame());
}

namespace {
void DrawChosen(CVexorSurface* target, CVexorSurface* source, const VxRect* src, const VxRect& dest, ScaleMode scale,
                uint8_t alpha) {
    if (!target || !source || !source->pixels || dest.w <= 0 || dest.h <= 0) return;
    const VxRect from = src ? *src : VxRect{0, 0, source->width, source->height};
    if (scale == ScaleMode::OneToOne && (from.w != dest.w || from.h != dest.h)) scale = ScaleMode::Bilinear;
    target->Blit(source, dest, from, alpha, kNeutralColour, scale, BlitOp::Blend);
}
}  // namespace

void DrawDesignImage(CVexorSurface* target, CVexorSurface* source, const VxRect* src, const DesignRects& rects,
                     ScaleMode scale, uint8_t alpha) {
    DrawChosen(target, source, src, SelectDesignRect(rects, false), scale, alpha);
}

void DrawDesignImageInFrame(CVexorSurface* target, CVexorSurface* source, const VxRect* src, const DesignRects& rects,
                            uint8_t alpha) {
    const VxRect dest = SelectDesignRect(rects, true);
    const VxRect from = src ? *src : VxRect{0, 0, source ? source->width : 0, source ? source->height : 0};
    DrawChosen(target, source, src, dest, BilinearWhenSizesDiffer(dest, from), alpha);
}

// ---- bars -----------------------------------------------------------------------------

VxRect GetDialogLayoutRect(int index) {
    return index >= 0 && index < static_cast<int>(kDialogLayoutRects.size()) ? kDialogLayoutRects[static_cast<size_t>(index)]
                                                                              : VxRect{};
}

VxRect GetBottomBandRect(VxPoint display) {
    const VxRect frame = GetDesignFrame(display);
    VxRect r = SelectDesignRect(&kBottomBand.r1920, &kBottomBand.r1600, &kBottomBand.r1280, nullptr, true, frame);
    if (display.y >= 900) r.y = display.y - kBandHeight;
    else if (display.y >= 720) r.y = (display.y - 720) / 2 + 631;
    else r.y = display.y - 79;
    return r;
}
VxRect GetBottomBandRect() { return GetBottomBandRect(DisplaySize()); }

VxRect GetBarRect(int which, const VxRect* dialogRect, VxRect* size, VxPoint display) {
    const bool tall = display.y > 576;
    VxRect r = GetDialogLayoutRect(tall ? (which == 0 ? 1 : 0) : (which == 0 ? 4 : 3));
    if (size) *size = {0, 0, r.w, r.h};
    if (!dialogRect) return r;
    if (which != 0 && dialogRect->h > 720) {
        r.x += (display.x - 1280) / 2;
        r.y = GetBottomBandRect(display).y;
    } else if (tall) {
        r.x += (display.x - 1280) / 2;
        r.y += (display.y - 720) / 2;
    } else {
        r.x += (display.x - 1024) / 2;
        r.y += (display.y - 576) / 2;
    }
    return r;
}
VxRect GetBarRect(int which, const VxRect* dialogRect, VxRect* size) {
    return GetBarRect(which, dialogRect, size, DisplaySize());
}

VxRect GetTopBarRect(VxPoint display) { return GetDialogLayoutRect(display.y > 576 ? 1 : 4); }
VxRect GetCaptionImageRect(VxPoint display) { return GetDialogLayoutRect(display.y > 576 ? 2 : 5); }
VxRect GetTopBarRect() { return GetTopBarRect(DisplaySize()); }
VxRect GetCaptionImageRect() { return GetCaptionImageRect(DisplaySize()); }

void CopyRect(VxRect* target, const VxRect* source) {
    if (!target) return;
    *target = source ? *source : VxRect{};
}

// ---- tables -----------------------------------------------------------------------------

namespace {
int ClampLevel(int level) { return std::clamp(level, 0, kDesignLevels - 1); }
}  // namespace

const AnimeLayout& GetAnimeLayout(int level) { return kAnimeLayouts[static_cast<size_t>(ClampLevel(level))]; }
const ScenarioLayout& GetScenarioLayout(int level) { return kScenarioLayouts[static_cast<size_t>(ClampLevel(level))]; }
const ConfirmationLayout& GetConfirmationLayout(int level) {
    return kConfirmationLayouts[static_cast<size_t>(ClampLevel(level))];
}
const SovereignLayout& GetSovereignLayout(int level) { return kSovereignLayouts[static_cast<size_t>(ClampLevel(level))]; }
const SaveScreenLayout& GetSaveDialogLayout() { return kSaveDialogLayout; }
const SaveScreenLayout& GetLoadDialogLayout() { return kLoadDialogLayout; }

// The battle windows tests' world: the headless display with a root view that
// stands for the battle scene's view, a recording scene behind the windows, and
// image sets of solid pictures (one colour per id, so a surface tells which
// picture it shows).
#pragma once

#include <vector>

#include "battle/screen/windows/BtlWindowScene.h"
#include "engine/HeapAllocator.h"
#include "graphics/Surface.h"
#include "graphics/sprite/Sprite.h"
#include "tests/ui/WidgetHarness.h"

namespace wkit {

inline uint32_t ColourOf(int32_t id) {
    return 0xFF000000u | static_cast<uint32_t>(id & 0xFF) << 16 | static_cast<uint32_t>((id >> 8) & 0xFF) << 8 | 0x20u;
}
inline std::vector<restools::Image> ImageRun(int32_t first, int32_t last, uint32_t w = 40, uint32_t h = 20) {
    std::vector<restools::Image> v;
    for (int32_t id = first; id <= last; ++id) v.push_back(SolidPicture(w, h, ColourOf(id)));
    return v;
}

// The scene's root view: records the presses and notifications that reach it.
class RootView : public CView {
public:
    using CView::CView;
    void OnEvent(const ViewNotification& n) override { events.push_back(n); }
    void OnLButtonDown(VxPoint p) override { downs.push_back(p); }
    int Clicks(int32_t id) const {
        int k = 0;
        for (const auto& e : events) k += e.Is(ViewNotify::Click) && e.id == id;
        return k;
    }
    std::vector<ViewNotification> events;
    std::vector<VxPoint> downs;
};

// The scene as the windows see it: every call recorded.
class RecordingWindowScene final : public battle::screen::IBtlWindowScene {
public:
    explicit RecordingWindowScene(CView* root) : root_(root) { list.Init(); }
    CView* SceneView() override { return root_; }
    battle::screen::BtlMoveWindowList& WindowList() override { return list; }
    battle::CBtlSceneManager* Battle() override { return battle; }
    bool MapDragging() const override { return mapDrag; }
    void SceneMouseMove(VxPoint p) override { moves.push_back(p); }
    void SceneLButtonDown(VxPoint p) override { downs.push_back(p); }
    void SceneLButtonUp(VxPoint p) override { ups.push_back(p); }
    void ClearMiniMapDrag() override { ++miniMapClears; }
    int32_t RowDragIndex() const override { return rowDrag; }
    void BeginRowDrag(CView* button, VxPoint) override {
        begun.push_back(button);
        rowDrag = beginGives;
    }
    void MoveDragPicture(VxPoint p) override { dragMoves.push_back(p); }
    void CancelBattlePointer(VxPoint p) override {
        drops.push_back(p);
        rowDrag = -1;
    }
    bool ShowBattleHud() override { return viewRunning = true; }
    bool IsBattlefieldViewRunning() const override { return viewRunning; }
    void HideBattleHud() override { ++hudHides; }

    battle::screen::BtlMoveWindowList list;
    battle::CBtlSceneManager* battle = nullptr;
    bool mapDrag = false, viewRunning = false;
    int32_t rowDrag = -1, beginGives = 0;
    int miniMapClears = 0, hudHides = 0;
    std::vector<VxPoint> moves, downs, ups, dragMoves, drops;
    std::vector<CView*> begun;

private:
    CView* root_;
};

}  // namespace wkit

#include <string>

#include "graphics/text/BitmapFont.h"
#include "tools/resources/ResourceWriters.h"
#include "ui/widgets/controls/DigitStrip.h"

namespace wkit {

// The eleven digit fonts, each cell of digit d coloured by d, so a sprite's source
// tells the digit it shows.
inline restools::Bytes DigitFonts() {
    std::vector<restools::Image> fonts;
    for (int f = 0; f < kDigitFontCount; ++f) {
        const VxPoint cell = kDigitFontCells[f];
        const auto w = static_cast<uint32_t>(cell.x * 10);
        restools::Image img(w, static_cast<uint32_t>(cell.y));
        for (uint32_t y = 0; y < img.height; ++y)
            for (uint32_t x = 0; x < w; ++x) img.At(x, y) = 0xFF000000u | (10u + x / static_cast<uint32_t>(cell.x)) << 16;
        fonts.push_back(std::move(img));
    }
    return restools::BuildTextureContainer(fonts);
}

// The digits a strip shows, left to right ('.' for a hidden place; "" when hidden).
inline std::string Shown(const CDigitStrip& s) {
    std::string out;
    for (int i = 0; i < s.Count(); ++i) {
        const CVexorSprite* d = s.Digit(i);
        out += d->IsVisible() ? static_cast<char>('0' + d->SourceRect().x / d->SourceRect().w) : '.';
    }
    return out;
}

// The one double-byte character the test font draws.
inline constexpr uint16_t kWideGlyph = 0x8341;
inline constexpr const char* kWide = "\x83\x41";

// A font whose every single-byte glyph is one solid cell (10 x 20 at size 0) and
// whose double-byte glyphs are 20 x 20.
inline bool LoadSolidFont() {
    restools::FontSizeSource size;
    size.cellWidth = 10;
    size.cellHeight = 20;
    size.bitsPerPixel = 1;
    for (int c = 'A'; c <= 'Z'; ++c) size.glyphs[static_cast<uint16_t>(c)] = std::vector<uint8_t>(200, 255);
    size.glyphs[kWideGlyph] = std::vector<uint8_t>(400, 255);
    return LoadBitmapFontFromBytes(restools::BuildBitmapFont(std::span<const restools::FontSizeSource>(&size, 1)));
}

// Columns of a surface with an opaque pixel: the first and the last (-1 when none).
inline std::pair<int32_t, int32_t> InkColumns(const CVexorSurface& s) {
    int32_t first = -1, last = -1;
    for (int32_t x = 0; x < s.width; ++x)
        for (int32_t y = 0; y < s.height; ++y)
            if (*s.PixelAt(x, y) >> 24) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

}  // namespace wkit

// The list views' test fixture: the widget harness with the lists' pictures (highlight
// frames, separator, header backgrounds and marks, scroll bar parts, list buttons), a
// font whose 'A' is a solid cell, the per-frame callback list, and a table drawer of 40
// lines and four columns that records its sorts.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "engine/HeapAllocator.h"
#include "frame/Callback.h"
#include "graphics/text/BitmapFont.h"
#include "tests/ui/ListTestDrawer.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/ListContextHolder.h"

namespace listtest {

// The fixture sets up what a list needs to draw without the game's own data: plain coloured
// pictures, a font with one glyph, the callback list and a current ListContext. Its constructor
// registers the picture sets before starting the image folder, and its destructor takes down the
// context, the callback list and the font in reverse order. SortingDrawer supplies the rows and
// logs the sorts the list asks for.
class SortingDrawer : public TableDrawer {
public:
    explicit SortingDrawer(int32_t lines) : TableDrawer(lines) {
        columns = {{0, 0, 100, "Name"}, {2, 0, 60, "Age"}, {1, 0, 80, "City"}, {0, 0, 80, "Note"}};
        // The texts use just the letter A because the fixture's font has no other glyph.
        for (int32_t l = 0; l < lines; ++l) cells.push_back({"AAA", "A", "AA", "A"});
    }
    // The request is noted and reported as done, but the rows stay where they are, so line numbers
    // in a test keep their meaning after a sort.
    bool Sort(int32_t column, bool descending, int32_t*) override {
        sorts.emplace_back(column, descending);
        return true;
    }
    int32_t GetMinimumSelected() const override { return minimum; }
    std::vector<std::pair<int32_t, bool>> sorts;
    int32_t minimum = 0;
};

inline std::vector<restools::Image> Solids(int n, uint32_t w, uint32_t h, uint32_t argb) {
    std::vector<restools::Image> v;
    for (int i = 0; i < n; ++i) v.push_back(SolidPicture(w, h, argb));
    return v;
}

// Each frame style has its own colour, so one pixel read back tells which picture was drawn.
constexpr uint32_t kHoverFrame = 0xFFE0E000u, kPressedFrame = 0xFFE000E0u, kStyle2Frame = 0xFF00E0E0u;
constexpr uint32_t kTextColour = 0xFFF0F0F0u;
constexpr uint32_t kSelectAllColour = 0xFF20C040u, kClearAllColour = 0xFFC04020u;

class ListViewFixture : public WidgetHarness {
protected:
    ListViewFixture() : root({0, 0, kW, kH}, 0, nullptr, nullptr) {
        // A set is its number, its first picture number and the pictures in order: nine from 455
        // run to 463, and the next set follows at 464.
        images.AddSet(27, 455, Solids(9, 6, 6, kHoverFrame));
        images.AddSet(28, 464, Solids(9, 6, 6, kStyle2Frame));
        images.AddSet(29, 473, Solids(9, 6, 6, kPressedFrame));
        images.AddSet(30, 176, {SolidPicture(8, 4, 0xFF605040u)});
        images.AddSet(31, 491, Solids(6, 8, 32, 0xFF3050F0u));
        images.AddSet(32, 851, {SolidPicture(12, 12, 0xFF10F010u), SolidPicture(12, 12, 0xFF000000u),
                                SolidPicture(12, 12, 0xFFF01010u)});
        images.AddSet(54, 660, Solids(3, 8, 32, 0xFF402020u));
        images.AddSet(55, 663, Solids(3, 8, 32, 0xFF204020u));
        std::vector<restools::Image> arrows = Solids(16, 16, 16, 0xFF202020u);
        images.AddSet(83, 863, std::move(arrows));
        // The list box's select-all (1068-1071) and clear-all (1072-1075) buttons.
        std::vector<restools::Image> selection = Solids(4, 64, 36, kSelectAllColour);
        // Both buttons share one set, so the clear-all pictures must come after the four of
        // select-all to land on 1072.
        for (restools::Image& picture : Solids(4, 64, 36, kClearAllColour)) selection.push_back(std::move(picture));
        images.AddSet(85, 1068, std::move(selection));
        images.AddSet(60, 678, Solids(3, 16, 4, 0xFF101010u));
        images.AddSet(61, 681, Solids(3, 16, 4, 0xFFA0A0A0u));
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&root);
        restools::FontSizeSource size;
        size.cellWidth = 10;
        size.cellHeight = 20;
        size.bitsPerPixel = 1;
        // 200 entries are the 10 x 20 pixels of the cell, all set.
        size.glyphs['A'] = std::vector<uint8_t>(200, 255);
        EXPECT_TRUE(LoadBitmapFontFromBytes(restools::BuildBitmapFont(std::span<const restools::FontSizeSource>(&size, 1))));
        CreateCallbackList(true);
        GetListContextHolder().SetCurrentContext(&context);
    }
    ~ListViewFixture() override {
        // The context is a member and is destroyed after this body, so the shared holder must let
        // go of it here.
        GetListContextHolder().SetCurrentContext(nullptr);
        CreateCallbackList(false);
        UnloadBitmapFont();
    }
    CView root;
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
    ListContext context;
};

}  // namespace listtest

// The special list windows' fixture: the widget harness with the list box's, value
// panels' and gauges' image sets as flat pictures, a font whose 'A' and digits are solid
// cells, the standard synthetic world as the lists' database, and a list selection
// context current in the holder (its budget, options and flags are the test's to set).
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/HeapAllocator.h"
#include "frame/Callback.h"
#include "graphics/text/BitmapFont.h"
#include "lists/ListReferences.h"
#include "lists/ListRegistry.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/windows/special/SpecialListWindows.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/world/World.h"
#include "tools/world/WorldRulesScope.h"
#include "ui/ListContextHolder.h"

namespace specialtest {

inline std::vector<restools::Image> Flat(int n, uint32_t w, uint32_t h, uint32_t argb) {
    std::vector<restools::Image> v;
    for (int i = 0; i < n; ++i) v.push_back(SolidPicture(w, h, argb));
    return v;
}

constexpr uint32_t kTrackColour = 0xFF302820u, kFillColour = 0xFF60E060u;

class SpecialWindowsFixture : public WidgetHarness {
protected:
    explicit SpecialWindowsFixture(int32_t w = kW, int32_t h = kH) : WidgetHarness(w, h), root({0, 0, w, h}, 0, nullptr, nullptr) {
        images.AddSet(27, 455, Flat(9, 6, 6, 0xFFE0E000u));
        images.AddSet(28, 464, Flat(9, 6, 6, 0xFF00E0E0u));
        images.AddSet(29, 473, Flat(9, 6, 6, 0xFFE000E0u));
        images.AddSet(31, 491, Flat(6, 8, 32, 0xFF3050F0u));
        images.AddSet(46, 614, Flat(5, 20, 36, 0xFF203040u));  // the value panels' bar
        images.AddSet(54, 660, Flat(3, 8, 32, 0xFF402020u));
        images.AddSet(55, 663, Flat(3, 8, 32, 0xFF204020u));
        images.AddSet(60, 678, Flat(3, 16, 4, 0xFF101010u));
        images.AddSet(61, 681, Flat(3, 16, 4, 0xFFA0A0A0u));
        images.AddSet(83, 820, Flat(184, 16, 16, 0xFF202020u));
        images.AddSet(153, 792, Flat(3, 6, 16, kTrackColour));
        images.AddSet(154, 795, Flat(3, 6, 16, kFillColour));
        images.AddSet(213, 1555, Flat(60, 240, 324, 0xFF806040u));
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&root);
        restools::FontSizeSource size;
        size.cellWidth = 10;
        size.cellHeight = 20;
        size.bitsPerPixel = 1;
        for (char c : std::string("0123456789A")) size.glyphs[static_cast<unsigned char>(c)] = std::vector<uint8_t>(200, 255);
        EXPECT_TRUE(LoadBitmapFontFromBytes(restools::BuildBitmapFont(std::span<const restools::FontSizeSource>(&size, 1))));
        CreateCallbackList(true);
        rules_.emplace();
        const CWorldBuilder builder(StandardWorldOptions());
        builder.Build(world);
        builder.ApplyBalance();
        world.ResetGameData();
        ListReferences words = GetListReferences();
        words.database = &world;
        words_ = std::make_unique<ListReferenceScope>(words);
        ResetListContext(ctx);
        GetListContextHolder().SetCurrentContext(&ctx);
    }
    ~SpecialWindowsFixture() override {
        GetListContextHolder().SetCurrentContext(nullptr);
        words_.reset();
        CreateCallbackList(false);
        UnloadBitmapFont();
        rules_.reset();
    }

    // The data over the rows: a multiple choice up to `limit` (1: a single choice).
    ListData DataOver(std::vector<ListItem>& rows, int32_t limit, ListColumnGetter columns, ListPageTable pages) {
        ListData d;
        InitListData(d, rows.data(), static_cast<uint32_t>(rows.size()), 0, limit, limit > 1 ? 1 : 0, limit > 1,
                     columns, pages);
        CountSelectedListItems(d, &heap);
        return d;
    }
    // The data over the rows of a list code's column set and default pages.
    ListData DataFor(int32_t code, std::vector<ListItem>& rows, int32_t limit) {
        const ListRegistryEntry* e = FindListByCode(code);
        EXPECT_NE(e, nullptr) << code;
        return e ? DataOver(rows, limit, e->column, e->DefaultPages()) : ListData{};
    }
    // Opens the window as its launcher does.
    bool Open(CSpecialListBase& window, const ListData& d) {
        const bool ok = window.Create(&heap, d.selectionMode, d.selectionLimit, d.displayKind, 100, 0);
        Step();
        return ok;
    }
    // A click on a row of an open window (root coordinates, inside the row).
    void ClickRow(const CListBase& window, int32_t row) {
        const ListWindowLayout& l = window.Layout();
        ClickNow(l.frame.x + l.list.x + 60, l.frame.y + l.list.y + row * CListBase::kRowHeight + 16);
        Step();
    }
    static std::vector<int32_t> Selected(const std::vector<ListItem>& rows) {
        std::vector<int32_t> out;
        for (const ListItem& r : rows) out.push_back(r.selected);
        return out;
    }

    CView root;
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
    CGameData world;
    ListSelectionContext ctx;
    std::unique_ptr<ListReferenceScope> words_;
    std::optional<CWorldRulesScope> rules_;
};

}  // namespace specialtest

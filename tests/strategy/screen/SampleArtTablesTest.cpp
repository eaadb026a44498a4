// The sample data's image table and effect animations: the generator's sets are the
// table's rows, no two cover one id but for the named overlaps, every picture the main
// screen loads resolves while its set is held, and the effect table's reader refuses
// damaged tables whole.
#include <algorithm>
#include <climits>
#include <map>
#include <set>

#include "graphics/resources/EffectAnimeResources.h"
#include "graphics/resources/ImageSet.h"
#include "strategy/screen/CityInfoPanel.h"
#include "strategy/screen/ForceMapGeometry.h"
#include "strategy/screen/MainScreenLayout.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "tools/resources/AnimeRecordWriter.h"
#include "tools/resources/SampleImageTable.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

// Holds the sample picture generator against the table that describes its sets, loads each set the
// main screen uses and looks up its pictures, and writes effect tables to read them back whole or
// damaged. The table tests work on generated data alone, while the picture test needs the main
// screen's world, as it goes through LoadImageSet and GetImageSurface. The effect tests build
// bytes with BuildEffectAnimeTable and pass them to ParseEffectAnimeTable; the damage cases depend
// on the exact byte layout the builder writes, so a change of layout means new offsets there.
TEST(SampleImageTable, TheGeneratorsSetsAreTheTablesRowsAndOverlapOnlyWhereNamed) {
    const std::vector<restools::SampleImageSet> sets = restools::MakeSampleImageSets();
    const auto table = restools::SampleImageTable();
    // Rows with this mark belong to no set, and the loops over the table skip them before they
    // read a row's set as an id.
    const auto isSet = [](const restools::SampleImageRow& r) { return r.set != restools::kPictureResourceRow; };
    std::set<int32_t> generated;
    for (const restools::SampleImageSet& s : sets) {
        EXPECT_TRUE(generated.insert(static_cast<int32_t>(s.setId)).second) << "set " << s.setId << " made twice";
        // The set's rows span its whole range and name its resource.
        uint32_t first = UINT32_MAX, last = 0;
        int rows = 0;
        for (const restools::SampleImageRow& r : table) {
            if (!isSet(r) || r.set != static_cast<int32_t>(s.setId)) continue;
            ++rows;
            // The rows of a set may stand in any order, since only the lowest first id and the
            // highest last id are kept.
            first = std::min(first, r.first);
            last = std::max(last, r.last);
            EXPECT_EQ(r.resource, restools::SampleImageSetResource(s.setId)) << "set " << s.setId << " row " << r.first;
        }
        // Without a row, first and last would still hold their starting values and the comparisons
        // below would mean nothing.
        ASSERT_GT(rows, 0) << "set " << s.setId << " has no row";
        EXPECT_EQ(first, s.firstImageId) << "set " << s.setId;
        // The last id is inclusive: a set of three pictures that starts at 750 ends at 752.
        EXPECT_EQ(last, s.firstImageId + s.pictures.size() - 1) << "set " << s.setId;
        EXPECT_GE(restools::SampleImageSetResource(s.setId), 0) << "set " << s.setId;
    }
    // No row names a set the generator does not make, and each set has a resource of its own.
    std::map<int32_t, int32_t> setOfResource;
    for (const restools::SampleImageRow& r : table) {
        if (!isSet(r)) continue;
        EXPECT_TRUE(generated.count(r.set)) << "row of set " << r.set << " at " << r.first;
        // When the resource is already known, emplace changes nothing and returns the earlier
        // entry, so at->second is the set that claimed it first. Further rows of that set agree
        // with it; a row of another set fails.
        const auto [at, fresh] = setOfResource.emplace(r.resource, r.set);
        EXPECT_EQ(at->second, r.set) << "resource " << r.resource << " holds two sets";
    }
    // Rows of two sets overlap exactly where one of them names the other, and rows of one set
    // never overlap.
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!isSet(table[i])) continue;
        // Each pair is met once, which is why the naming is tested in both directions below.
        for (std::size_t j = i + 1; j < table.size(); ++j) {
            if (!isSet(table[j])) continue;
            // Both ends belong to a row: 10-20 and 20-30 overlap in 20, while 10-19 and 20-30 do
            // not.
            const bool overlap = table[i].first <= table[j].last && table[j].first <= table[i].last;
            if (table[i].set == table[j].set) {
                EXPECT_FALSE(overlap) << "set " << table[i].set << " rows at " << table[i].first << " and " << table[j].first;
                continue;
            }
            const bool named = table[i].sharedWith == table[j].set || table[j].sharedWith == table[i].set;
            // This covers one direction only, that an overlap must be named; the loop after this
            // one covers names without an overlap.
            if (overlap) { EXPECT_TRUE(named) << "sets " << table[i].set << " and " << table[j].set << " at " << table[i].first; }
        }
    }
    // A row that names another set really lies on that set's rows.
    for (const restools::SampleImageRow& r : table) {
        // A negative sharedWith names no set.
        if (!isSet(r) || r.sharedWith < 0) continue;
        bool lies = false;
        for (const restools::SampleImageRow& o : table)
            if (isSet(o) && o.set == r.sharedWith && o.first <= r.last && r.first <= o.last) lies = true;
        EXPECT_TRUE(lies) << "set " << r.set << " at " << r.first << " names set " << r.sharedWith;
    }
}

// ---- the main screen's command dialogs ----
// The command dialogs' own pictures: the rank table's upright column separators (8 wide,
// stackable), the stipend toggle's two looks (36 x 36, told apart) and the upright bar the
// reward dialog stretches to its separator.
TEST(CommandDialogArt, TheSeparatorsAndTheToggleHaveTheirSizes) {
    const std::vector<restools::SampleImageSet> sets = restools::MakeSampleImageSets();
    // Finds a picture by its place in the set: in a set that starts at 750, id 752 is picture 2.
    // The pointer leads into sets, which must therefore outlive its use.
    const auto picture = [&](uint32_t set, uint32_t id) -> const restools::Image* {
        for (const restools::SampleImageSet& s : sets)
            if (s.setId == set && id >= s.firstImageId && id - s.firstImageId < s.pictures.size())
                return &s.pictures[id - s.firstImageId];
        return nullptr;
    };
    struct Case {
        uint32_t set, id, w, h;
    };
    const Case cases[] = {{73, 750, 8, 6}, {73, 751, 8, 8}, {73, 752, 8, 6}, {83, 823, 36, 36}, {83, 824, 36, 36},
                          {51, 639, 10, 8}, {51, 640, 10, 24}, {51, 641, 10, 8}};
    for (const Case& c : cases) {
        const restools::Image* img = picture(c.set, c.id);
        ASSERT_NE(img, nullptr) << c.id;
        EXPECT_EQ(img->width, c.w) << c.id;
        EXPECT_EQ(img->height, c.h) << c.id;
        // One pixel with a non-zero top byte, the alpha, is enough; a picture of the right size
        // that is fully clear fails.
        bool drawn = false;
        for (uint32_t y = 0; y < img->height; ++y)
            for (uint32_t x = 0; x < img->width; ++x) drawn = drawn || (img->At(x, y) >> 24) != 0;
        EXPECT_TRUE(drawn) << c.id << " is clear";
    }
    const restools::Image* off = picture(83, 823);
    const restools::Image* on = picture(83, 824);
    ASSERT_TRUE(off && on);
    // Each differing pixel adds one. Of the 36 x 36 = 1296 pixels more than 200 must differ, so a
    // few stray pixels do not count as a second look.
    int differing = 0;
    for (uint32_t y = 0; y < 36; ++y)
        for (uint32_t x = 0; x < 36; ++x) differing += off->At(x, y) != on->At(x, y);
    EXPECT_GT(differing, 200) << "the two looks of the toggle are told apart";
}
// ---- end of the main screen's command dialogs ----

class MainScreenPictures : public MainScreenWorld {};

TEST_F(MainScreenPictures, EveryPictureTheScreenLoadsResolvesWhileItsSetIsHeld) {
    struct Held {
        int32_t set;
        std::vector<int32_t> ids;
    };
    // One list for each set held below. An id has to land in the list of the set that carries it,
    // as it is looked up while that set is loaded.
    std::vector<int32_t> main, buttons, map, extras, fan;
    // Ids below 3000 go to the main screen's set and the rest to the buttons' set. A negative id
    // means a state without a picture and is left out.
    for (const MainScreenButtonShape& shape : MainScreenButtons())
        for (int32_t id : ButtonStateImages(shape))
            if (id >= 0) (id < 3000 ? main : buttons).push_back(id);
    for (const CommandRow& row : CommandTable())
        for (int32_t id : StandardStateImages(row.image)) (id < 3000 ? main : buttons).push_back(id);
    for (int32_t id : {kImageTopBarFrame, kImageRightPanel, kImageLeftColumn, kImageBottomPanel, kImageBottomRightPanel,
                       kImageSwatchFrame, kImageTechHighlight, kImageBadgeOverlayLarge, kImageCommandFrame, 110, 111, 112, 113})
        main.push_back(id);
    for (int32_t id = kImageTechStateFirst; id < kImageTechStateFirst + 4; ++id) main.push_back(id);
    // Each base id is followed by the pictures of its other states, so base 100 would stand for
    // 100 to 103.
    for (int32_t base : CTacCityInfoCmdView::kButtonImages)
        for (int32_t k = 0; k < 4; ++k) buttons.push_back(base + k);
    for (int32_t id = 3313; id <= 3383; ++id) map.push_back(id);
    // The end is exclusive here, unlike the two loops around it that name their last id.
    for (int32_t id = kImageCorner; id < kImageTribeFigureFirst + kTribeFigureFrames; ++id) extras.push_back(id);
    for (int32_t id = 3384; id <= 3386; ++id) fan.push_back(id);
    const Held held[] = {{kImageSetMainScreen, main}, {kImageSetMainScreenButtons, buttons}, {kImageSetForceMap, map},
                         {kImageSetForceMapExtras, extras}, {kFanImageSet, fan}};
    for (const Held& h : held) {
        // The loop takes one set at a time and releases it before the next. The checks inside are
        // EXPECTs, so a missing picture is reported and the release still happens.
        ASSERT_EQ(LoadImageSet(h.set), 1) << "set " << h.set;
        for (int32_t id : h.ids) {
            VxRect r;
            EXPECT_NE(GetImageSurface(id, &r), nullptr) << "image " << id << " of set " << h.set;
            EXPECT_GT(r.w, 1) << "image " << id;
        }
        ReleaseImageSet(h.set);
    }
}

// A one-frame track on sheet 0.
std::vector<uint8_t> Track() {
    // The numbers are the frame's end in milliseconds, the corner and size of its source on the
    // sheet, and its hot spot, here the middle of 32 x 32.
    return restools::BuildAnimeRecord({{{{100, 0, 0, 32, 32, 16, 16}}}});
}

TEST(EffectAnimeTable, ATableAsWrittenIsReadBack) {
    // An entry is given as mode, kind, sheet, loop flag, operator and record. The two tracks
    // differ in kind and loop flag, so swapped entries would show.
    const std::vector<uint8_t> t = restools::BuildEffectAnimeTable(
        {1599, -1, -1}, {{0, 42, 0, false, 2, Track()}, {0, 79, 0, true, 2, Track()}});
    EffectTable out;
    ASSERT_EQ(ParseEffectAnimeTable(t, out), FormatError::None);
    EXPECT_EQ(out.sheetResources[0], 1599);
    EXPECT_EQ(out.sheetResources[1], -1);
    ASSERT_EQ(out.tracks.size(), 2u);
    EXPECT_EQ(out.tracks[1].kind, 79);
    EXPECT_TRUE(out.tracks[1].loop);
    ASSERT_EQ(out.tracks[0].frames.size(), 1u);
}

TEST(EffectAnimeTable, DamagedTablesAreRefusedAndChangeNothing) {
    const auto good = [] { return restools::BuildEffectAnimeTable({1599, -1, -1}, {{0, 42, 0, false, 2, Track()}}); };
    struct Case {
        const char* what;
        // The cases have no captures, so each lambda converts to this plain function pointer.
        void (*damage)(std::vector<uint8_t>&);
    };
    // The header takes 28 bytes, ending with the three sheet resources. The single entry follows
    // at 28: mode at 28, loop flag at 31, operator at 32, record offset at 36, record size at 40.
    // Its record starts at 44. Adding 64 to the size makes the record run past the end of the
    // table, and an offset with its low byte cleared points back before the record area.
    const Case cases[] = {
        {"magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"version", [](std::vector<uint8_t>& b) { b[4] = 2; }},
        {"count", [](std::vector<uint8_t>& b) { b[8] = 0xFF; b[9] = 0xFF; }},
        {"total size", [](std::vector<uint8_t>& b) { b[12] = static_cast<uint8_t>(b[12] + 1); }},
        {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 4); }},
        {"mode", [](std::vector<uint8_t>& b) { b[28] = 3; }},
        {"loop flag", [](std::vector<uint8_t>& b) { b[31] = 2; }},
        {"operator", [](std::vector<uint8_t>& b) { b[32] = 12; }},
        {"offset before the tracks", [](std::vector<uint8_t>& b) { b[36] = 0; }},
        {"record size", [](std::vector<uint8_t>& b) { b[40] = static_cast<uint8_t>(b[40] + 64); }},
        {"record magic", [](std::vector<uint8_t>& b) { b[44] = 'X'; }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good();
        c.damage(b);
        EffectTable out;
        // The table itself carries -1 in this slot, so a 77 that survives proves that the reader
        // wrote nothing before it refused.
        out.sheetResources[2] = 77;
        EXPECT_NE(ParseEffectAnimeTable(b, out), FormatError::None) << c.what;
        EXPECT_EQ(out.sheetResources[2], 77) << c.what;
        EXPECT_TRUE(out.tracks.empty()) << c.what;
    }
    // Two tracks of one kind and mode.
    std::vector<uint8_t> twice = restools::BuildEffectAnimeTable({1599, -1, -1}, {{0, 42, 0, false, 2, Track()}, {0, 42, 0, false, 2, Track()}});
    EffectTable out;
    // Each entry is well formed alone; it is the repeated pair of mode 0 and kind 42 that is
    // refused.
    EXPECT_NE(ParseEffectAnimeTable(twice, out), FormatError::None);
}

// ---- the city view's townspeople ----
// A frame table of four action rows by twelve facings: facing f's frames in column f.
std::vector<uint8_t> FigureFrames() {
    // The outer index is the action row, the inner one the facing, and each cell holds the frames
    // of one clip.
    std::vector<std::vector<std::vector<restools::AnimeRecordFrame>>> rows(4, std::vector<std::vector<restools::AnimeRecordFrame>>(12));
    // Every cell gets two frames of 18 x 28, ending at 150 and 300 ms. The second starts 9 pixels
    // further right, so neither two frames nor two cells share a source corner and a mixed-up
    // lookup shows in the coordinates.
    for (int16_t r = 0; r < 4; ++r)
        for (int16_t f = 0; f < 12; ++f)
            rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(f)] = {{150, static_cast<int16_t>(f * 18), static_cast<int16_t>(r * 28), 18, 28, 9, 26},
                                                                             {300, static_cast<int16_t>(f * 18 + 9), static_cast<int16_t>(r * 28), 18, 28, 9, 26}};
    return restools::BuildAnimeRecord(rows);
}
restools::EffectTableEntry SheetFrames(int32_t mode, int32_t sheet) {
    restools::EffectTableEntry e{mode, 0, sheet, false, 0, FigureFrames()};
    // The braces leave the type at its default, the one the track entries use, so it has to be set
    // afterwards. Kind, loop flag and operator stay zero because the reader refuses a frame table
    // with any of them set.
    e.type = efxa::kSheetFramesEntry;
    return e;
}

TEST(EffectAnimeTable, SheetFrameTablesAreReadBesideTheTracks) {
    // Sheet 9 is accepted although the table lists only three sheet resources, so a frame table's
    // sheet number is not bound by that list.
    const std::vector<uint8_t> t = restools::BuildEffectAnimeTable(
        {1599, -1, -1}, {{0, 42, 0, false, 2, Track()}, SheetFrames(0, 1), SheetFrames(0, 9), SheetFrames(2, 1)});
    EffectTable out;
    ASSERT_EQ(ParseEffectAnimeTable(t, out), FormatError::None);
    ASSERT_EQ(out.tracks.size(), 1u) << "a frame table is no track";
    EXPECT_EQ(out.tracks[0].kind, 42);
    ASSERT_EQ(out.sheetFrames.size(), 3u);
    // The frame tables come back in the order they were written, without the track that stands
    // before them.
    const int32_t want[][2] = {{0, 1}, {0, 9}, {2, 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        const EffectTableSheetFrames& f = out.sheetFrames[i];
        EXPECT_EQ(f.mode, want[i][0]);
        EXPECT_EQ(f.sheet, want[i][1]);
        ASSERT_EQ(f.table.RowCount(), 4);
        // Row 3, facing 7: the second frame must lie at x 7 * 18 + 9 = 135 and y 3 * 28 = 84. Row
        // and facing differ, so swapping them would give other numbers.
        const std::span<const AnimeFrame> clip = f.table.Clip(3, 7);
        ASSERT_EQ(clip.size(), 2u);
        EXPECT_EQ(clip[1].endMs, 300u);
        EXPECT_EQ(clip[1].source.x, 7 * 18 + 9);
        EXPECT_EQ(clip[1].source.y, 3 * 28);
        EXPECT_EQ(clip[0].hotSpot.y, 26);
    }
}

TEST(EffectAnimeTable, DamagedFrameTableEntriesAreRefusedAndChangeNothing) {
    // The entry at 28 is the track, the one at 44 the frame table.
    const auto good = [] {
        return restools::BuildEffectAnimeTable({1599, -1, -1}, {{0, 42, 0, false, 2, Track()}, SheetFrames(0, 3)});
    };
    struct Case {
        const char* what;
        std::size_t at;
        uint8_t value;
    };
    // Positions are the entry's start plus the field: 0 mode, 1 kind, 3 loop flag, 4 operator, 5
    // type, and 6 and 7, which must be zero. The type of the frame table is thus byte 44 + 5 = 49.
    const Case cases[] = {
        {"an unknown entry type", 44 + 5, 2},   {"a track's unknown entry type", 28 + 5, 7},
        {"a byte after the type", 44 + 6, 1},   {"the last byte of the entry word", 44 + 7, 1},
        {"a frame table with a kind", 44 + 1, 5}, {"a frame table that loops", 44 + 3, 1},
        {"a frame table with an operator", 44 + 4, 2}, {"a frame table of mode 3", 44, 3},
    };
    {
        // The unchanged table must be accepted first; only then does a refusal below come from the
        // one changed byte.
        EffectTable out;
        ASSERT_EQ(ParseEffectAnimeTable(good(), out), FormatError::None);
    }
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good();
        b[c.at] = c.value;
        EffectTable out;
        out.sheetResources[2] = 77;
        EXPECT_NE(ParseEffectAnimeTable(b, out), FormatError::None) << c.what;
        EXPECT_EQ(out.sheetResources[2], 77) << c.what;
        // The track before the damaged entry must not be kept either, so both lists are checked.
        EXPECT_TRUE(out.tracks.empty() && out.sheetFrames.empty()) << c.what;
    }
    // Two frame tables for one sheet and mode; the same sheet in two modes is fine.
    EffectTable out;
    EXPECT_NE(ParseEffectAnimeTable(restools::BuildEffectAnimeTable({1599, -1, -1}, {SheetFrames(0, 3), SheetFrames(0, 3)}), out),
              FormatError::None);
    EXPECT_TRUE(out.sheetFrames.empty());
    // Sheet and mode together make the key: sheet 3 in modes 0 and 2 gives two separate tables.
    EXPECT_EQ(ParseEffectAnimeTable(restools::BuildEffectAnimeTable({1599, -1, 1599}, {SheetFrames(0, 3), SheetFrames(2, 3)}), out),
              FormatError::None);
    // A damaged frame record refuses the table.
    std::vector<uint8_t> b = good();
    // The frame table's record is the last thing in the bytes, so counting back by its length
    // finds its first byte whatever the length of the track's record.
    const std::size_t record = b.size() - FigureFrames().size();
    b[record] = 'X';
    EXPECT_NE(ParseEffectAnimeTable(b, out), FormatError::None);
}
// ---- end of the city view's townspeople ----

}  // namespace

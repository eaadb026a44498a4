// The monthly result panel: which results of a city are listed, the outcome messages by
// facility category, and the panel run through its runner.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/House.h"
#include "tests/ui/details/PanelWorld.h"
#include "ui/details/DetailsInfoBase.h"
#include "ui/details/ResultDetails.h"
#include "ui/inputs/ValuePanel.h"

namespace {

using panelstest::PanelWorld;

// Writes result records directly into the rows of a city and checks what is collected from them,
// which message each one leads to and what the panel lists. Fill and Category prepare a result and
// its design, Collect counts the rows a city lists, and the last test opens the panel by hand and
// then through its runner.
class ResultPanelTest : public PanelWorld {
protected:
    // The results of all cities lie in one table, kResultRows to a city: with twelve rows, slot 0
    // of city 1 is element 12, right behind the last slot of city 0.
    CResult& Result(int city, int slot) {
        return *db->GetResultElement().GetResult(static_cast<uint32_t>(city * kResultRows + slot));
    }
    // A result of design `design` for the district, with detail and values.
    void Fill(CResult& r, int32_t design, int32_t district, int32_t detail = 0, int32_t a = 0, int32_t b = 0) {
        r.Set(ResultField::resultDesignId, design);
        r.Set(ResultField::districtId, district);
        int32_t word1 = 0;
        std::memcpy(&word1, r.Record() + 4, 4);
        // The detail takes the five bits from bit 12 up and the other bits of the word are kept. A
        // detail of -2 is stored as 30 and reads back as -2, so the range is -16 to 15.
        word1 = (word1 & ~(0x1F << 12)) | ((detail & 0x1F) << 12);
        std::memcpy(r.Record() + 4, &word1, 4);
        std::memcpy(r.Record() + 8, &a, 4);
        std::memcpy(r.Record() + 12, &b, 4);
    }
    // The category belongs to the design, so this changes the outcome of every result that uses
    // the design.
    void Category(int32_t design, int32_t category) {
        db->GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(design))->Set(HouseDesignField::houseKind, category);
    }
    int32_t Collect(int32_t city) {
        std::array<const CResult*, kResultRows> rows{};
        return CollectCityResults(*db, city, rows);
    }
};

TEST_F(ResultPanelTest, TheSlotCountAndTheDistrictDecideWhichResultsAreListed) {
    CCity& city = *City(0);
    const int32_t district = city.Get(CityField::district);
    for (int s = 0; s < kResultRows; ++s) Fill(Result(0, s), 1, district);
    city.Set(CityField::facilitySlotCount, 5);
    EXPECT_EQ(Collect(0), 5) << "five slots, though twelve results are filled";
    // A result made for another district and one without design are left out.
    Fill(Result(0, 1), 1, (district + 1) % 40);
    Fill(Result(0, 3), -1, district);
    std::array<const CResult*, kResultRows> rows{};
    ASSERT_EQ(CollectCityResults(*db, 0, rows), 3);
    // The listed results close up: slots 0, 2 and 4 land in rows 0, 1 and 2.
    EXPECT_EQ(rows[0], &Result(0, 0));
    EXPECT_EQ(rows[1], &Result(0, 2));
    EXPECT_EQ(rows[2], &Result(0, 4));
    // A slot count past the city's twelve slots reads no further than them.
    for (int s = 0; s < kResultRows; ++s) Fill(Result(0, s), 1, district);
    city.SetRaw(CityField::facilitySlotCount, 15);  // the largest the field holds
    // The next city's first slot is filled for the same district, so reading one slot too far
    // would count 13 instead of 12.
    Fill(Result(1, 0), 1, district);
    EXPECT_EQ(Collect(0), kResultRows);
    // City ids on either side of the range list nothing.
    EXPECT_EQ(Collect(-1), 0);
    EXPECT_EQ(Collect(40), 0);
}

TEST_F(ResultPanelTest, EachCategoryHasItsMessageAndTags) {
    struct Case {
        int32_t category, detail;
        int32_t message;
        RecordKind tagKind;  // the first tag's kind
        int32_t tagId;
    };
    // The values are 7 and 9 throughout: categories 5 and 6 tag the first, category 4 the second.
    // In category 6 the detail picks the kind, 10 an item and 3 a person.
    const Case cases[] = {
        {0, 1, 10538, RecordKind::Technology, 12}, {1, 1, 10539, RecordKind::Technology, 12},
        {2, 1, 10541, RecordKind::Technology, 12}, {5, 1, 10545, RecordKind::Technology, 7},
        {6, 10, 10546, RecordKind::Item, 7},       {6, 3, 10546, RecordKind::Person, 7},
        {4, 1, 10543, RecordKind::City, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.category << " " << c.detail);
        Category(2, c.category);
        CResult& r = Result(0, 0);
        Fill(r, 2, 0, c.detail, 7, 9);
        RuleRequest request;
        ASSERT_TRUE(BuildResultOutcome(*db, r, request));
        EXPECT_EQ(request.messageId, c.message);
        ASSERT_GE(request.tagCount, 1);
        EXPECT_EQ(request.tags[0].kind, c.tagKind);
        EXPECT_EQ(request.tags[0].id, c.tagId);
        EXPECT_EQ(request.numbers[0], c.detail);
    }
    // These two categories carry no tag; the detail and both values go into the numbers instead.
    for (int32_t category : {3, 7}) {
        Category(2, category);
        Fill(Result(0, 0), 2, 0, -2, 7, 9);
        RuleRequest request;
        ASSERT_TRUE(BuildResultOutcome(*db, Result(0, 0), request));
        EXPECT_EQ(request.messageId, category == 3 ? 10542 : 10540);
        EXPECT_EQ(request.tagCount, 0);
        EXPECT_EQ(request.numbers[0], -2) << "the detail is signed";
        EXPECT_EQ(request.numbers[1], 7);
        EXPECT_EQ(request.numbers[2], 9);
    }
    // No design: no sentence.
    Fill(Result(0, 0), -1, 0);
    RuleRequest none;
    EXPECT_FALSE(BuildResultOutcome(*db, Result(0, 0), none));
    // A refused result leaves the request without a message id.
    EXPECT_EQ(none.messageId, -1);
}

TEST_F(ResultPanelTest, ThePanelListsTheCitysResultsAndARightClickCloses) {
    CCity& city = *City(0);
    const int32_t district = city.Get(CityField::district);
    city.Set(CityField::facilitySlotCount, 3);
    for (int s = 0; s < 3; ++s) Fill(Result(0, s), 1, district, 0, 100, 0);
    CDetailsInfoResult panel(*db);
    DialogCreateRecord r = DetailsCreateRecord(nullptr, kResultScreenId);
    // The height is changed in the create record, before Setup reads it.
    r.height = 422;
    panel.Setup(r);
    panel.SetResultCity(0);
    ResetModalState();
    panel.Open();
    Step(2);
    EXPECT_EQ(panel.RowCount(), 3);
    ASSERT_NE(panel.ListView(), nullptr);
    EXPECT_NE(panel.HeaderCell(3), nullptr);
    EXPECT_NE(panel.HeaderCell(0)->ItemText(CParamView2::kCaption), "");
    EXPECT_TRUE(panel.Frame().OwnSurface() != nullptr);
    // The panel opened by hand is taken down completely before the runner opens its own.
    panel.Close();
    panel.ReleaseWidgets();
    panel.Destroy();
    // Through the runner: a right click ends it.
    ClickIn(60, 600, 300, 0, platform::MouseButton::Right);
    ResetModalState();
    // The call comes back only once the queued right click has closed the panel; after that no
    // modal view may remain.
    OpenResultDetails(nullptr, nullptr, 0, *db);
    EXPECT_EQ(display_.ModalView(), nullptr);
}

}  // namespace

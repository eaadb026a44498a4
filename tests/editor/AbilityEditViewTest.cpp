// The ability page on the headless display: Load takes the officer's four abilities into the
// sliders and numbers, the slider buttons change only the page until "決定" writes the record,
// "戻る" changes nothing, and the clicks reach the host with their control ids.
#include "tests/editor/OfficerPagesWorld.h"

#include <array>

#include "editor/screens/officerpages/AbilityEditView.h"

namespace {

// The tests run on this one officer; Record() reads him too, so a page opened on another officer
// must leave his values alone.
constexpr int32_t kOfficer = 12;
constexpr int32_t kPageIds = 0x2000;
// A control id is the page's id base plus a fixed offset: 0x2000 + 4352 = 12544 for the decide
// button, one more for back.
constexpr int32_t kDecide = kPageIds + 4352;
constexpr int32_t kBack = kPageIds + 4353;
// The order is the slider order: index i is Slider(i), Value(i) and the number panel 2 * i + 1.
constexpr std::array<const FieldSpec*, 4> kFields{&PersonField::leadership, &PersonField::war,
                                                   &PersonField::intelligence, &PersonField::politics};

class AbilityPage : public OfficerPagesWorld {
protected:
    void SetUp() override {
        OfficerPagesWorld::SetUp();
        // Gives 40, 50, 60 and 70, four different values, so swapped sliders would show; their sum
        // is the 220 expected below.
        for (int32_t i = 0; i < 4; ++i) Person(kOfficer).Set(*kFields[static_cast<std::size_t>(i)], 40 + 10 * i);
        ASSERT_TRUE(page.Create(*db, nullptr, kPageIds, &host, Centred(CAbilityEditView::Size())));
        // Load on a page that is shown keeps the working values, so the page must be hidden before
        // Open loads an officer.
        page.SetVisible(false);
    }
    void TearDown() override {
        page.Release();
        OfficerPagesWorld::TearDown();
    }
    void Open(int32_t officer) {
        page.Load(officer);
        Show(page);
    }
    // Reads the live record, not the page, so a test can compare the two.
    std::array<int32_t, 4> Record() {
        std::array<int32_t, 4> out{};
        for (std::size_t i = 0; i < 4; ++i) out[i] = Person(kOfficer).Get(*kFields[i]);
        return out;
    }
    CAbilityEditView page;
};

TEST_F(AbilityPage, LoadShowsTheOfficersAbilitiesAndTheirSum) {
    Open(kOfficer);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(page.Slider(i).Value(), static_cast<uint32_t>(40 + 10 * i));
        EXPECT_EQ(page.Panel(2 * i + 1).ItemText(CParamView2::kValue), std::to_string(40 + 10 * i));
    }
    EXPECT_EQ(page.Panel(CAbilityEditView::kSumPanel).ItemText(CParamView2::kValue), "220");
    EXPECT_EQ(page.Slider(0).Minimum(), 1u);
    EXPECT_EQ(page.Slider(0).Maximum(), 100u);
}

TEST_F(AbilityPage, WithoutAnOfficerEveryAbilityIsOneAndDecideWritesNothing) {
    const std::array<int32_t, 4> before = Record();
    Open(-1);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(page.Value(i), 1);
    EXPECT_EQ(page.Panel(CAbilityEditView::kSumPanel).ItemText(CParamView2::kValue), "4");
    // A slider is moved first so that the decision has a changed value at hand and still writes
    // none.
    Click(page.Slider(0).MaximumButton());
    Click(*page.DecideButton());
    EXPECT_EQ(Record(), before);
}

TEST_F(AbilityPage, SliderButtonsChangeTheRecordOnlyOnDecide) {
    Open(kOfficer);
    Click(page.Slider(0).MaximumButton());
    Click(page.Slider(2).MinimumButton());
    Click(page.Slider(3).StepUpButton());
    EXPECT_EQ(page.Panel(1).ItemText(CParamView2::kValue), "100");
    // The second slider was not touched and keeps 50; the fourth went one step up from 70.
    EXPECT_EQ(page.Panel(CAbilityEditView::kSumPanel).ItemText(CParamView2::kValue), std::to_string(100 + 50 + 1 + 71));
    EXPECT_EQ(Record(), (std::array<int32_t, 4>{40, 50, 60, 70})) << "nothing is written before the decision";
    Click(*page.DecideButton());
    EXPECT_EQ(Record(), (std::array<int32_t, 4>{100, 50, 1, 71}));
    EXPECT_TRUE(host.Saw(kDecide));
}

TEST_F(AbilityPage, BackLeavesTheRecordAndReachesTheHost) {
    Open(kOfficer);
    Click(page.Slider(1).MaximumButton());
    Click(*page.BackButton());
    EXPECT_EQ(Record(), (std::array<int32_t, 4>{40, 50, 60, 70}));
    EXPECT_TRUE(host.Saw(kBack));
    EXPECT_FALSE(host.Saw(kDecide));
}

TEST_F(AbilityPage, LoadWhileShownKeepsTheWorkingValues) {
    Open(kOfficer);
    Click(page.Slider(0).MaximumButton());
    // The page is still shown, so this Load is ignored; after hiding, the same call reads the
    // unwritten 40 again.
    page.Load(kOfficer);
    EXPECT_EQ(page.Value(0), 100);
    page.SetVisible(false);
    page.Load(kOfficer);
    EXPECT_EQ(page.Value(0), 40);
}

}  // namespace

// The start confirmation: the date line in both formats, the force line and the portrait of the
// ruler (none for a force outside 0-39 or without a ruler), and each settings row showing the
// text of the option's value, read from the settings when the view is built.
#include <functional>
#include <string>

#include "data/records/Force.h"
#include "rules/core/SharedQueries.h"
#include "platform/TextCodec.h"
#include "startup/screens/StartConfirmation.h"
#include "tests/startup/screens/StartupScreensHarness.h"
#include "tools/world/SampleScenarios.h"
#include "graphics/text/TextArea.h"

namespace {

class ConfirmationTest : public startup_test::StartupScreenFixture<1024, 576> {
protected:
    void SetHeader(int32_t year, int32_t month, const char* title) {
        ScenarioHeaderShape s;
        s.number = 1;
        s.year = year;
        s.monthField = month;
        s.titleUtf8 = title;
        const std::vector<uint8_t> block = BuildScenarioHeaderBlock(s);
        std::span<uint8_t> h = GetGameData().ScenarioHeader();
        std::copy_n(block.begin(), std::min(block.size(), h.size()), h.begin());
    }
    static DialogCreateRecord Record() { return StartConfirmationRecord(); }
};

std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

TEST_F(ConfirmationTest, TheDateLineInBothFormats) {
    BuildWorld();
    SetHeader(-3, 0, "Dawn");
    EXPECT_EQ(ConfirmationDateLine(), Sjis("紀元前  3年 1月　Dawn"));
    SetHeader(184, 11, "Late");
    EXPECT_EQ(ConfirmationDateLine(), Sjis("184年12月  Late"));
}

TEST_F(ConfirmationTest, TheForceLineAndPortraitOnlyForARuledForce) {
    BuildWorld();
    CGameData& db = GetGameData();
    const CForce* force = db.GetForceElement().GetForce(2);
    ASSERT_NE(force, nullptr);
    const CPerson* ruler = FindPerson(db, force->Get(ForceField::ruler));
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(ConfirmationForceLine(2), Sjis("担当勢力：") + ruler->GetFullName());
    EXPECT_EQ(ConfirmationForceLine(40), "");
    EXPECT_EQ(ConfirmationForceLine(-1), "");
    for (int32_t id : {2, 40}) {
        CStartupConfirmationDialog dialog;
        dialog.SetButtonFlags(dialog.ButtonFlags() | kStartupFirstButton | kStartupSecondButton);
        dialog.SetUpWithValues(Record(), 0, id);
        dialog.Open();
        Step(2);
        // The test folder holds no face banks: a portrait is never drawn, and a force without a
        // ruler must not try.
        if (id != 2) { EXPECT_FALSE(dialog.View().PortraitShown()) << id; }
        EXPECT_EQ(dialog.View().ForceLine().empty(), id != 2) << id;
        dialog.Close();
    }
    // A force whose ruler is gone: no portrait, no line.
    db.GetForceElement().GetForce(2)->Set(ForceField::ruler, FieldNoneValue(ForceField::ruler));
    EXPECT_EQ(ConfirmationForceLine(2), "");
    CStartupConfirmationDialog dialog;
    dialog.SetUpWithValues(Record(), 0, 2);
    dialog.Open();
    Step(2);
    EXPECT_FALSE(dialog.View().PortraitShown());
    dialog.Close();
}

TEST_F(ConfirmationTest, EachRowShowsTheTextOfItsOptionsValue) {
    struct Row {
        SysOption option;
        std::vector<const char*> values;
    };
    const std::vector<const char*> income{"標準", "自勢力のみ多め", "他勢力のみ多め", "多め"};
    const std::vector<Row> rows{
        {SysOption::Difficulty, {"初級", "中級", "上級"}},
        {SysOption::Lifespan, {"史実", "長寿", "なし"}},
        {SysOption::Women, {"武将として登場", "イベントのみ"}},
        {SysOption::AppearanceCities, {"史実", "仮想"}},
        {SysOption::HistoricalEvents, {"あり", "なし"}},
        {SysOption::DeathInBattle, {"なし", "標準", "多い"}},
        {SysOption::OfficerPromotion, {"あり", "なし"}},
        {SysOption::NewItems, {"登場する", "登場しない"}},
        {SysOption::InGameEditing, {"あり", "なし"}},
        {SysOption::StrategyAdvice, {"あり", "なし"}},
        {SysOption::TroopInformation, {"あり", "なし"}},
        {SysOption::GoldIncome, income},
        {SysOption::FoodIncome, income},
        {SysOption::Recruitment, income},
    };
    ASSERT_EQ(rows.size(), static_cast<size_t>(kConfirmationRows));
    BuildWorld();
    for (int i = 0; i < kConfirmationRows; ++i) {
        const Row& r = rows[static_cast<size_t>(i)];
        EXPECT_EQ(kConfirmationRowTable[static_cast<size_t>(i)].option, r.option) << i;
        for (size_t v = 0; v < r.values.size(); ++v) {
            EXPECT_EQ(ConfirmationValueText(i, static_cast<int32_t>(v)), Sjis(r.values[v])) << i << " " << v;
            // Every other row keeps a value it can show, so that each row is read from its own option.
            GetGame().Record().Set(r.option, static_cast<int32_t>(v));
            if (GetSystemOption(r.option) != static_cast<int32_t>(v)) continue;  // the setter clamps
            CStartupConfirmationDialog dialog;
            dialog.SetUpWithValues(Record(), 0, 2);
            dialog.Open();
            Step();
            EXPECT_EQ(dialog.View().RowValue(i), Sjis(r.values[v])) << i << " " << v;
            dialog.Close();
        }
        EXPECT_STREQ(ConfirmationValueText(i, static_cast<int32_t>(r.values.size())), "") << i;
        EXPECT_STREQ(ConfirmationValueText(i, -1), "") << i;
        GetGame().Record().Set(r.option, 0);
    }
}

// Every row's caption and each text its value may show fit their items whole, and the items
// stay inside the row, with the view built at the display size of the fixture.
void ExpectRowTextsFit(const DialogCreateRecord& record, const std::function<void()>& step) {
    CStartupConfirmationDialog dialog;
    dialog.SetUpWithValues(record, 0, 2);
    dialog.Open();
    step();
    for (int i = 0; i < kConfirmationRows; ++i) {
        CParamView2& row = dialog.View().Row(i);
        const ConfirmationRow& t = kConfirmationRowTable[static_cast<size_t>(i)];
        const auto measure = [&](int item, const char* text) {
            CTextArea area;
            area.InitOnSurface(row.ItemSurface(item));
            area.ApplyTextStyle(row.DrawnStyle(item));
            area.SetFontSize(0);
            return area.MeasureText(text);
        };
        const VxRect caption = row.ItemRect(CParamView2::kCaption), value = row.ItemRect(CParamView2::kValue);
        EXPECT_LE(measure(CParamView2::kCaption, t.caption), caption.w) << "row " << i << " caption";
        for (int v = 0; v < t.valueCount; ++v)
            EXPECT_LE(measure(CParamView2::kValue, t.values[static_cast<size_t>(v)]), value.w) << "row " << i << " value " << v;
        EXPECT_LE(caption.x + caption.w, value.x) << "row " << i;
        EXPECT_LE(value.x + value.w, row.Rect().w) << "row " << i;
    }
    dialog.Close();
}

TEST_F(ConfirmationTest, EveryCaptionAndValueFitsItsRowAt1024x576) {
    BuildWorld();
    ExpectRowTextsFit(Record(), [this] { Step(); });
}

class LargeConfirmationTest : public startup_test::StartupScreenFixture<1920, 1200> {};

TEST_F(LargeConfirmationTest, EveryCaptionAndValueFitsItsRowAt1920x1200) {
    BuildWorld();
    ExpectRowTextsFit(StartConfirmationRecord(), [this] { Step(); });
}

}  // namespace

// The city dialogs' runners on bad input: ids naming no facility, facilities of another
// kind, empty or unbuilt sites and cities without a force open nothing and change nothing.
#include "strategy/dialogs/city/ProductionPostingDialog.h"
#include "strategy/dialogs/city/ResearchDialogs.h"
#include "strategy/dialogs/city/TalentPostingDialog.h"
#include "graphics/surface/FramedSurface.h"
#include "strategy/screen/MainScreenLayout.h"
#include "tests/rules/SampleMessages.h"
#include "tests/strategy/citydialogs/CityDialogWorld.h"

namespace {

class CityDialogInputTest : public CityDialogWorld {};

TEST_F(CityDialogInputTest, ARunnerOverTheWrongFacilityOpensNothing) {
    const int32_t workshop = Facility(3, 0);
    const int32_t office = Facility(6, 1);
    const int32_t unbuilt = Facility(3, 2);
    House(unbuilt).Set(HouseField::buildState, 0);
    const int32_t empty = city * kHouseSlotsPerCity + 3;
    SetFacilityDesign(-1, House(empty));
    const std::vector<uint8_t> body = SaveBody();
    const uint32_t before = Now();
    for (int32_t id : {-1, 480, 100000, office, unbuilt, empty}) {
        EXPECT_EQ(RunHaizokuSeizouCmdDialog(*db, nullptr, id, nullptr), 0) << id;
        EXPECT_EQ(ModalWaitDepth(), 0);
    }
    for (int32_t id : {-1, 480, workshop, unbuilt, empty}) EXPECT_EQ(RunHaizokuZinzaiCmdDialog(*db, nullptr, id), 0) << id;
    for (int32_t c : {-1, 40, 1000}) EXPECT_EQ(RunKenkyuuCmdDialog(*db, nullptr, c), 0) << c;
    EXPECT_EQ(SaveBody(), body);
    EXPECT_TRUE(Questions().empty());
    // No dialog ran a frame.
    EXPECT_EQ(Now(), before);
}

// The banner of each city dialog names it (a missing title left the banner empty).
TEST(CityDialogTitles, EveryCityDialogHasItsBannerTitle) {
    std::map<uint32_t, std::string> messages;
    std::string why;
    ASSERT_TRUE(samplemessages::Compile("screentitles.txt", messages, &why)) << why;
    for (int32_t screen : {kProductionDialogScreen, kTalentDialogScreen, kResearchDialogScreen}) {
        const auto it = messages.find(static_cast<uint32_t>(kScreenTitleMessageBase + screen));
        EXPECT_TRUE(it != messages.end() && !it->second.empty()) << "screen " << screen;
    }
}


// The research command's reasons stand in the main screen's hint line when its button is
// hovered: each must be read there whole, at 10 pixels a byte of the line's font.
TEST(CityDialogTexts, TheResearchReasonsFitTheHintLine) {
    std::map<uint32_t, std::string> messages;
    std::string why;
    ASSERT_TRUE(samplemessages::Compile("citydialogs.txt", messages, &why)) << why;
    for (uint32_t id : {10247u, 10248u, 10250u, 10251u}) {
        const auto it = messages.find(id);
        ASSERT_TRUE(it != messages.end()) << id;
        EXPECT_LE(static_cast<int32_t>(it->second.size()) * 10, kHintLineSize.x) << id;
    }
}

}  // namespace

// The main screen's secret-plan buttons with the program's handlers installed: button 14
// with a plan running asks 10223 (yes ends it this month, no keeps it), without one runs
// the activation command when its check passes (a cancelled list leaves the screen as it
// was); buttons 2 and 7 open the running plans' map, with its banner's title, and come back
// to the screen.
#include <gtest/gtest.h>

#include "data/RuleTables.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/dialogs/map/MiddleMapDialog.h"
#include "strategy/dialogs/mapcommands/MapCommandServices.h"
#include "strategy/screen/ForceMap.h"
#include "graphics/surface/FramedSurface.h"
#include "tests/rules/SampleMessages.h"
#include "tests/strategy/mapcommands/MapDialogWorld.h"
#include "ui/ListSelection.h"

namespace {

constexpr int32_t kPlanMapCancel = kCommandDialogControlBase + kDialogButtonIdBase + 1;

class SecretPlanButtons : public MapDialogWorld {
protected:
    void SetUp() override {
        MapDialogWorld::SetUp();
        InstallMapCommands();
        old = SetListSelectionService(&lists);
    }
    void TearDown() override {
        SetListSelectionService(old);
        RemoveMapCommands();
        MapDialogWorld::TearDown();
    }
    CScriptedListSelectionService lists;
    IListSelectionService* old = nullptr;
};

TEST_F(SecretPlanButtons, ARunningPlanIsEndedOnlyOnYes) {
    CForceMap& screen = OpenMap(GetPlayerCityId(*db));
    CForce& force = *Force(0);
    force.Set(ForceField::activeHisaku, 5);
    force.Set(ForceField::hisakuTurns, 4);
    messages.answers = {0};
    SecretPlanButton(screen);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_NE(Questions()[0].find("10223"), std::string::npos) << Questions()[0];
    EXPECT_EQ(force.Get(ForceField::hisakuTurns), 4);
    EXPECT_TRUE(lists.seen.empty()) << "no activation while a plan runs";
    messages.answers = {1};
    SecretPlanButton(screen);
    EXPECT_EQ(force.Get(ForceField::hisakuTurns), 0);
    EXPECT_TRUE(IsFieldNone(ForceField::activeHisaku, force.Get(ForceField::activeHisaku)));
}

TEST_F(SecretPlanButtons, WithoutARunningPlanTheCheckedCommandRuns) {
    CForceMap& screen = OpenMap(GetPlayerCityId(*db));
    for (uint32_t p = 0; p < CPersonElement::kCapacity; ++p)
        for (int i = 0; i < PersonField::hisaku.count; ++i)
            db->GetPersonElement().GetPerson(p)->Set(PersonField::hisaku, -1, i);
    Force(0)->Set(ForceField::hisakuTurns, 0);
    // No plan: the check refuses and nothing opens.
    SecretPlanButton(screen);
    EXPECT_TRUE(lists.seen.empty());
    db->GetHisakuElement().GetHisaku(5)->Set(HisakuField::hisakuCategory, 1);
    db->GetPersonElement().GetPerson(static_cast<uint32_t>(Force(0)->Get(ForceField::ruler)))->Set(PersonField::hisaku, 5, 0);
    Force(0)->SetState(ForceStateField::hisakuPoints, 1000);
    lists.script.push_back({true, {}});
    const int32_t input = screen.InputEnabled();
    SecretPlanButton(screen);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, 58);
    EXPECT_EQ(screen.InputEnabled(), input) << "a cancelled list gives the input back";
    EXPECT_EQ(screen.Request().requestFlag, 0);
}

TEST_F(SecretPlanButtons, TheRunningPlansMapOpensAndCloses) {
    CForceMap& screen = OpenMap(GetPlayerCityId(*db));
    bool opened = false;
    RunOn(kPlanMapCancel, [&](CView*) { opened = GetListContextHolder().CurrentCode() >= 0; });
    ClickView(kPlanMapCancel);
    OpenSecretPlanMap(screen);
    EXPECT_TRUE(steps.empty()) << steps.size() << " steps left";
    EXPECT_TRUE(opened);
    EXPECT_EQ(GetListContextHolder().CodeCount(), 0);
    EXPECT_TRUE(screen.Button(21) && screen.Button(21)->IsShown()) << "the parts are shown again";
}

// The running plans' map takes its banner from the list code its opener pushes: the banner
// names it, as the banners of the other maps that the commands open under their codes.
TEST_F(SecretPlanButtons, TheRunningPlansMapsBannerNamesIt) {
    std::map<uint32_t, std::string> titles;
    std::string why;
    ASSERT_TRUE(samplemessages::Compile("screentitles.txt", titles, &why)) << why;
    const auto titled = [&](int32_t screen) {
        const auto it = titles.find(static_cast<uint32_t>(kScreenTitleMessageBase + screen));
        return it != titles.end() && !it->second.empty();
    };
    CForceMap& screen = OpenMap(GetPlayerCityId(*db));
    int32_t shown = -1;
    RunOn(kPlanMapCancel, [&](CView* v) {
        for (CView* p = v; p && shown < 0; p = p->Parent())
            if (const auto* d = dynamic_cast<const CVexorDialog*>(p)) shown = d->Record().screenId;
    });
    ClickView(kPlanMapCancel);
    OpenSecretPlanMap(screen);
    EXPECT_TRUE(steps.empty()) << steps.size() << " steps left";
    EXPECT_EQ(shown, kMapRunningPlansCode);
    EXPECT_TRUE(titled(shown)) << "screen " << shown;
    for (int32_t code : {kMapRelationsCode, kMapConditionsCode, kMapPlanTargetCode})
        EXPECT_TRUE(titled(code)) << "screen " << code;
}

}  // namespace

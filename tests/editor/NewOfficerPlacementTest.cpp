// The placement of the user's officers before a new game: who may be placed and who is grown
// up, the dialog's counts and button states, and its buttons driven through the input queue
// with the lists they open, down to the statuses, places and districts of the officers.
#include <functional>

#include "data/GameProgress.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "editor/screens/officers/NewOfficerPlacement.h"
#include "editor/screens/officers/OfficerEditing.h"
#include "graphics/display/DisplayManager.h"
#include "platform/TextCodec.h"
#include "tests/editor/UserMenuFixture.h"
#include "tests/strategy/screen/FrameScript.h"
#include "ui/ListSelection.h"

namespace PF = PersonField;
using usermenu_test::MessageFor;

namespace {

class Placement : public usermenu_test::UserMenuFixture<1280, 720> {
protected:
    CScriptedListSelectionService lists;
    IListSelectionService* previousLists = nullptr;

    Placement() {
        // The placement's own messages read "m<id>" as well.
        ShutdownMessageStore();
        std::map<uint32_t, std::string> texts = usermenu_test::UserMenuMessages();
        for (uint32_t id : {5005u, 5008u, 5010u, 5177u}) texts[id] = MessageFor(static_cast<int32_t>(id));
        for (uint32_t id = 5206; id <= 5217; ++id) texts[id] = MessageFor(static_cast<int32_t>(id));
        for (const auto& [number, file] : restools::BuildMessageFiles(texts)) {
            char name[64];
            std::snprintf(name, sizeof name, vxfmt::kMessageFilePattern, number);
            std::string path = folders.ProgramFolder() + "/" + name;
            for (char& c : path)
                if (c == '\\') c = '/';
            EXPECT_TRUE(restools::WriteFileAtomic(path, file));
        }
        EXPECT_TRUE(InitMessageStore());
        previousLists = SetListSelectionService(&lists);
        uint8_t* header = Db().ScenarioHeader().data();
        WriteField(header, ScenarioHeaderField::scenarioNumber, 2);
        WriteField(header, ScenarioHeaderField::startYear, 194);
        WriteField(header, ScenarioHeaderField::startMonthOffset, 0);
        Db().SetProgress(ProgressField::monthCounter, 0);
    }
    ~Placement() override { SetListSelectionService(previousLists); }

    CPerson& MakeOfficer(int32_t id, int32_t birth, int32_t death = 260) {
        ResetNewOfficer(Db(), id);
        CPerson& p = Person(id);
        p.SetText(PF::familyName, platform::Utf8ToSjis("青"));
        p.SetText(PF::givenName, platform::Utf8ToSjis("風"));
        p.Set(PF::birthYear, birth);
        p.Set(PF::deathYear, death);
        return p;
    }
    static CNewBushouManageDlg* OpenDialog() {
        return dynamic_cast<CNewBushouManageDlg*>(GetDisplayManager()->ModalView());
    }
    void Click(const CView& v) {
        const VxRect r = v.GetAbsoluteRect();
        ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
    }
    // A city of a force, with its district.
    CCity* ForceCity(int32_t* force) {
        for (uint32_t c = 0; c < 40; ++c) {
            CCity* city = Db().GetCityElement().GetCity(c);
            if (city && city->IsValid() && city->GetForceId() >= 0) {
                *force = city->GetForceId();
                return city;
            }
        }
        return nullptr;
    }
    int32_t RunStep(std::function<bool(CNewBushouManageDlg&, int)> script) {
        int step = 0, wait = 0;
        FrameScript frames([&] {
            CNewBushouManageDlg* d = OpenDialog();
            if (!d || d->Fading() || ++wait < 3) return;
            wait = 0;
            if (script(*d, step)) ++step;
        });
        return RunNewOfficerPlacement(false);
    }
};

TEST_F(Placement, WhoMayBePlacedAndWhoIsGrownUp) {
    CPerson& grown = MakeOfficer(1000, 180);
    CPerson& young = MakeOfficer(1001, 181);
    CPerson& kept = MakeOfficer(1002, 170);
    kept.Set(PF::savedFlag, 1);
    MakeOfficer(1003, 170, 193);  // dies before the start
    EXPECT_TRUE(IsGrownUp(Db(), grown));
    EXPECT_FALSE(IsGrownUp(Db(), young));
    EXPECT_EQ(CountPlaceableOfficers(Db()), 2);
    EXPECT_FALSE(IsPlaceableOfficer(Db(), kept));
    // Scenario 0 places nobody, and the step returns at once.
    WriteField(Db().ScenarioHeader().data(), ScenarioHeaderField::scenarioNumber, 0);
    EXPECT_EQ(CountPlaceableOfficers(Db()), 0);
    EXPECT_EQ(RunNewOfficerPlacement(false), 1);
}

TEST_F(Placement, TakingPartThenPlacingIntoAForceAndAccepting) {
    CPerson& grown = MakeOfficer(1000, 180);
    CPerson& young = MakeOfficer(1001, 185);
    int32_t force = -1;
    CCity* city = ForceCity(&force);
    ASSERT_NE(city, nullptr);
    int cityRow = -1, row = 0;
    for (uint32_t c = 0; c < 40; ++c) {
        CCity* k = Db().GetCityElement().GetCity(c);
        if (!k || !k->IsValid()) continue;
        if (k == city) cityRow = row;
        ++row;
    }
    // Take part: both; place: both into the force's city ("yes" to joining), then finish.
    lists.script.push_back({false, {0, 1}});
    lists.script.push_back({false, {0, 1}});
    lists.script.push_back({false, {cityRow}});
    lists.script.push_back({false, {}});
    messages.answers = {1};
    std::vector<std::string> counts;
    std::vector<bool> placeEnabled;
    bool mapShown = false;
    int32_t mapOwner = -2;
    const int32_t r = RunStep([&](CNewBushouManageDlg& d, int step) {
        switch (step) {
            case 0:
                placeEnabled.push_back(d.Button(2).IsEnabled());
                // The start map paints the city in its force's colour.
                mapShown = d.MapShown();
                mapOwner = d.MapShown() ? d.Map().CityOwner(city->GetId()) : -2;
                Click(d.Button(0));
                return true;
            case 1:
                placeEnabled.push_back(d.Button(2).IsEnabled());
                counts.push_back(d.CountText(2) + "|" + d.CountText(4));
                Click(d.Button(2));
                return true;
            case 2:
                counts.push_back(d.CountText(2) + "|" + d.CountText(4));
                Click(*d.StandardButton(CStartupBaseDialog::kFirst));
                return true;
            default: return false;
        }
    });
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(mapShown);
    EXPECT_EQ(mapOwner, force);
    EXPECT_EQ(placeEnabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(counts, (std::vector<std::string>{"  0/  1|  0/  1", "  1/  1|  1/  1"}));
    ASSERT_GE(lists.seen.size(), 3u);
    EXPECT_EQ(lists.seen[0].topScreenCode, kTakingPartListCode);
    EXPECT_EQ(lists.seen[1].topScreenCode, kPlaceListCode);
    EXPECT_EQ(lists.seen[2].code, kPlacementCityListKind);
    EXPECT_EQ(grown.Get(PF::status), kStatusServing);
    EXPECT_EQ(grown.Get(PF::location), city->GetId());
    EXPECT_EQ(grown.Get(PF::district), city->Get(CityField::district));
    EXPECT_EQ(young.Get(PF::status), kStatusComing);
    EXPECT_EQ(young.Get(PF::location), city->GetId());
    EXPECT_TRUE(young.IsNone(PF::district));
    ASSERT_FALSE(messages.entries.empty());
    EXPECT_EQ(messages.entries[0].text, MessageFor(kPlaceIntoForceQuestion));
}

TEST_F(Placement, TheTakingPartListTakesItsRowsAsTheyWereLeft) {
    CPerson& grown = MakeOfficer(1000, 180);
    CPerson& young = MakeOfficer(1001, 185);
    CPerson& placed = MakeOfficer(1002, 180);
    placed.Set(PF::status, kStatusFree);
    placed.SetLocation(3);
    grown.Set(PF::status, kStatusWaiting);
    // The list offers the two not placed, the one taking part already selected; the script
    // selects the younger one too.
    lists.script.push_back({false, {1}});
    ChooseTakingPart(Db());
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].count, 2);
    EXPECT_EQ(lists.seen[0].topScreenCode, kTakingPartListCode);
    EXPECT_EQ(grown.Get(PF::status), kStatusWaiting);
    EXPECT_EQ(young.Get(PF::status), kStatusComing);
    EXPECT_EQ(placed.Get(PF::status), kStatusFree) << "a placed officer is not in the list";
    // Neither takes part now; the list then takes the grown one only: the younger stays out.
    for (CPerson* p : {&grown, &young}) p->Set(PF::status, kStatusAbsent);
    EXPECT_EQ(CountPlacement(Db()).takingPart, 1);
    lists.script.push_back({false, {0}});
    ChooseTakingPart(Db());
    EXPECT_EQ(grown.Get(PF::status), kStatusWaiting);
    EXPECT_EQ(young.Get(PF::status), kStatusAbsent);
    EXPECT_TRUE(young.IsNone(PF::location));
    EXPECT_EQ(CountPlacement(Db()).takingPart, 2);
}

TEST_F(Placement, CancellingTheStepWithdrawsEveryUserOfficer) {
    CPerson& a = MakeOfficer(1000, 180);
    CPerson& kept = MakeOfficer(1002, 170);
    kept.Set(PF::savedFlag, 1);
    kept.Set(PF::status, kStatusFree);
    a.Set(PF::status, kStatusFree);
    a.SetLocation(3);
    // "no" shows the dialog again; "yes" ends the step.
    messages.answers = {0, 1};
    int shown = 0;
    const int32_t r = RunStep([&](CNewBushouManageDlg& d, int) {
        ++shown;
        Click(*d.StandardButton(CStartupBaseDialog::kSecond));
        return true;
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(messages.entries.size(), 2u);
    EXPECT_EQ(messages.entries[1].text, MessageFor(kPlacementCancelQuestion));
    EXPECT_EQ(a.Get(PF::status), kStatusAbsent);
    EXPECT_TRUE(a.IsNone(PF::location));
    EXPECT_EQ(kept.Get(PF::status), kStatusFree);
}

TEST_F(Placement, CancellingAPlacementGivesTheOfficerBackHisWaitingState) {
    CPerson& a = MakeOfficer(1000, 180);
    a.Set(PF::status, kStatusFree);
    a.SetLocation(3);
    lists.script.push_back({false, {0}});
    const int32_t r = RunStep([&](CNewBushouManageDlg& d, int step) {
        if (step == 0) Click(d.Button(3));
        if (step == 1) Click(*d.StandardButton(CStartupBaseDialog::kFirst));
        return true;
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(a.Get(PF::status), kStatusWaiting);
    EXPECT_TRUE(a.IsNone(PF::location));
    EXPECT_EQ(lists.seen.at(0).topScreenCode, kUnplaceListCode);
}

TEST_F(Placement, AFreeCityPlacementAndTheBackupOfACancelledList) {
    CPerson& a = MakeOfficer(1000, 180);
    a.Set(PF::status, kStatusWaiting);
    // The first city in the list has no force.
    CCity* free = nullptr;
    for (uint32_t c = 0; c < 40 && !free; ++c)
        if (CCity* k = Db().GetCityElement().GetCity(c); k && k->IsValid()) free = k;
    ASSERT_NE(free, nullptr);
    free->Set(CityField::district, -1);
    ASSERT_LT(free->GetForceId(), 0);
    // Placed ("yes"), then the list cancelled twice: "no" keeps the list, "yes" takes the
    // placement back.
    lists.script.push_back({false, {0}});
    lists.script.push_back({false, {0}});
    lists.script.push_back({true, {}});
    lists.script.push_back({true, {}});
    messages.answers = {1, 0, 1};
    bool placedInBetween = false;
    PlaceOfficers(Db());
    placedInBetween = lists.seen.size() == 4;
    EXPECT_TRUE(placedInBetween);
    EXPECT_EQ(a.Get(PF::status), kStatusWaiting);
    EXPECT_TRUE(a.IsNone(PF::location));
    ASSERT_EQ(messages.entries.size(), 3u);
    EXPECT_EQ(messages.entries[0].text, MessageFor(kPlaceFreeQuestion));
    EXPECT_EQ(messages.entries[1].text, MessageFor(kPlacementLeaveQuestion));
    EXPECT_EQ(messages.entries[2].text, MessageFor(kPlacementLeaveQuestion));
    // Finished instead of cancelled: the officer stays free in the city.
    lists.script.push_back({false, {0}});
    lists.script.push_back({false, {0}});
    lists.script.push_back({false, {}});
    messages.answers = {1};
    PlaceOfficers(Db());
    EXPECT_EQ(a.Get(PF::status), kStatusFree);
    EXPECT_EQ(a.Get(PF::location), free->GetId());
    EXPECT_TRUE(a.IsNone(PF::district));
}

}  // namespace

// The world of the talent screens' tests: the headless widget harness at a chosen
// display size with the sample data's pictures, and a database holding the talent
// world (force 1 the player's, with facilities of the five hosting kinds), the game
// rules, recording message and sound services, a scripted list selection, readable
// texts for every rule request, and a helper that makes a candidate with his officer.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "rules/core/GameRules.h"
#include "rules/core/RuleRequest.h"
#include "strategy/StrategyRules.h"
#include "strategy/talent/TalentDiscovery.h"
#include "strategy/talent/TalentUi.h"
#include "tests/rules/RequestText.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/SamplePictures.h"
#include "tools/world/TalentFixture.h"
#include "tools/world/World.h"
#include "ui/ListSelection.h"
#include "ui/MessageService.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

// Swaps process-wide state for a test's own before each test and puts it back afterwards. SetUp
// builds the database, replaces the balance parameters, makes the player's fixture, then starts
// the picture folder, the display's top view and the work surfaces, and last installs the message,
// list and request text hooks. What those swaps replaced is kept in the old... members, which
// TearDown writes back. Tests then fill candidate slots through MakeCandidate and read results
// through the record accessors, all on the one database owned here.
class TalentScreenWorld : public WidgetHarness {
public:
    static constexpr int32_t kPlayer = 1;
    static constexpr int32_t kOfficer = 760;

protected:
    // The defaults let a fixture be built without arguments, as TEST_F needs; a derived fixture
    // can pass another display size.
    explicit TalentScreenWorld(int32_t w = kW, int32_t h = kH) : WidgetHarness(w, h) {}

    void SetUp() override {
        InstallGameRules();
        InstallStrategyRules();
        WorldOptions o = SmallWorldOptions(8, 3);
        o.officerCount = 450;
        const CWorldBuilder builder(o);
        builder.Build(*db);
        // The parameters are global, so each old value is read before the builder's value replaces
        // it; index i in oldParams is parameter i.
        for (int i = 0; i < kAdjustParamCount; ++i) {
            oldParams[static_cast<std::size_t>(i)] = GetAdjustParamValue(i);
            SetAdjustParamValue(i, builder.BalanceParams()[static_cast<std::size_t>(i)]);
        }
        MakeTalentPlayerFixture(*db, kPlayer);
        db->ResetGameData();
        ASSERT_TRUE(folder.Start(Resources()));
        display_.SetTopView(&root);
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        // Each setter returns what was installed before, which must be kept for TearDown.
        oldMessages = SetMessageService(&messages);
        oldLists = SetListSelectionService(&lists);
        oldFormatter = SetRuleRequestFormatter(&RequestText);
    }
    // Undoes SetUp in reverse. The installed services are members of this fixture, so the globals
    // must stop pointing at them before it is destroyed.
    void TearDown() override {
        SetRuleRequestFormatter(oldFormatter);
        SetListSelectionService(oldLists);
        SetMessageService(oldMessages);
        DestroyWorkSurfaces();
        for (int i = 0; i < kAdjustParamCount; ++i) SetAdjustParamValue(i, oldParams[static_cast<std::size_t>(i)]);
    }

    // Built on the first call and shared by every later test in the process, hence const.
    static const std::map<int32_t, restools::Bytes>& Resources() {
        static const std::map<int32_t, restools::Bytes> resources = restools::MakeSampleResources();
        return resources;
    }
    static std::string RequestText(const RuleRequest& r) {
        return RecordedRequestText(r, [](RecordKind kind) { return kind == RecordKind::Person ? 'P' : '?'; });
    }
    // Integer halves round down: x 88 and width 240 give 208, while width 5 adds 2.
    static VxPoint Centre(const VxRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

    // The record pointer is dereferenced unchecked, so the slot must name an existing record;
    // Person and RulerOf expect the same of their ids.
    CBattekiPerson& Candidate(int slot) {
        return *db->GetBattekiPersonElement().GetBattekiPerson(static_cast<uint32_t>(slot));
    }
    CPerson& Person(int32_t id) { return *db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
    int32_t RulerOf(int force) {
        return db->GetForceElement().GetForce(static_cast<uint32_t>(force))->Get(ForceField::ruler);
    }
    // An active candidate in `slot` whose officer has the portrait; aptitudes 50.
    CBattekiPerson& MakeCandidate(int slot, int32_t officer = kOfficer, int32_t portrait = 1901) {
        using namespace BattekiPersonField;
        CBattekiPerson& c = Candidate(slot);
        c.Set(slotIndex, slot);
        c.Set(selected, 1);
        for (const FieldSpec* f : {&aptitudeLeadership, &aptitudeWar, &aptitudeIntelligence, &aptitudePolitics})
            c.Set(*f, 50);
        for (int i = 0; i < 20; ++i) c.Set(gainedSkills, 0, i);
        // -1 marks an empty slot; 0 would not do, because it is a valid training id.
        for (int i = 0; i < 3; ++i) c.Set(trainingSlots, -1, i);
        // -1 means the expedition has not started; starting it stores the month counter here.
        c.Set(startMonth, -1);
        for (int i = 0; i < 3; ++i) c.Set(expeditionSlots, -1, i);
        for (int i = 0; i < 5; ++i) c.Set(learnedTactics, -1, i);
        c.Set(facilityKind, 2);
        // The officer is always built under the player force's ruler, whichever slot is used.
        BuildTalentOfficerRecord(*db, slot, RulerOf(kPlayer), officer, portrait);
        WriteTalentOfficerName(*db, officer);
        return c;
    }
    void SetStored(int32_t officer, int32_t l, int32_t w, int32_t i, int32_t p) {
        Person(officer).Set(PersonField::leadership, l);
        Person(officer).Set(PersonField::war, w);
        Person(officer).Set(PersonField::intelligence, i);
        Person(officer).Set(PersonField::politics, p);
    }

    // Larger than the display sizes in use, so one fixed rectangle serves them all.
    CView root{{0, 0, 4096, 4096}, 0, nullptr, nullptr};
    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
    ResourceFolder folder;
    CRecordingMessageService messages;
    CScriptedListSelectionService lists;
    IMessageService* oldMessages = nullptr;
    IListSelectionService* oldLists = nullptr;
    RuleRequestFormatter oldFormatter = nullptr;
    std::array<int32_t, kAdjustParamCount> oldParams{};
};

// The world of the talent screen tests: the headless widget harness at a chosen display
// size with the sample data's pictures, and the talent world of the rules' tests (eight
// cities, three forces, force 1 the player's with facilities of the five hosting kinds),
// a recording message service whose questions the test answers, readable texts for every
// message, and the window form of the talent interface installed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/RuleHooks.h"
#include "data/RuleTables.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "rules/core/GameRules.h"
#include "rules/core/RuleRequest.h"
#include "strategy/StrategyRules.h"
#include "strategy/talent/TalentCommon.h"
#include "strategy/talent/TalentDiscovery.h"
#include "strategy/talent/TalentUi.h"
#include "strategy/talent/screens/TalentCards.h"
#include "strategy/talent/screens/WindowTalentUi.h"
#include "tests/rules/RequestText.h"
#include "tests/rules/SaveBodyBytes.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/SamplePictures.h"
#include "tools/world/TalentFixture.h"
#include "tools/world/World.h"
#include "ui/MessageService.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

class TalentScreensWorld : public WidgetHarness {
protected:
    static constexpr int32_t kPlayer = 1;

    explicit TalentScreensWorld(int32_t w = kW, int32_t h = kH) : WidgetHarness(w, h), root({0, 0, w, h}, 0, nullptr, nullptr) {}

    void SetUp() override {
        InstallGameRules();
        InstallStrategyRules();
        WorldOptions o = SmallWorldOptions(8, 3);
        o.officerCount = 450;
        CWorldBuilder(o).Build(*db);
        MakeTalentPlayerFixture(*db, kPlayer);
        db->ResetGameData();
        ASSERT_TRUE(folder.Start(Resources()));
        display_.SetTopView(&root);
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        oldMessages = SetMessageService(&messages);
        oldFormatter = SetRuleRequestFormatter(&Text);
        oldUi = SetTalentUi(&window);
        // The event: no wait, certain once allowed; strong talents never; plain comment bounds.
        for (auto [p, v] : std::initializer_list<std::pair<int, int32_t>>{
                 {569, 0}, {570, 10}, {571, 10}, {572, 1}, {573, 0}, {574, 0}, {575, 0}, {576, 70}, {577, 50}, {578, 180}})
            Param(p, v);
    }
    void TearDown() override {
        SetTalentUi(oldUi);
        SetRuleRequestFormatter(oldFormatter);
        SetMessageService(oldMessages);
        DestroyWorkSurfaces();
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) SetAdjustParamValue(it->first, it->second);
    }

    static const std::map<int32_t, restools::Bytes>& Resources() {
        static const std::map<int32_t, restools::Bytes> r = restools::MakeSampleResources();
        return r;
    }
    static std::string Text(const RuleRequest& r) {
        return RecordedRequestText(r, [](RecordKind kind) {
            return kind == RecordKind::Person ? 'P' : kind == RecordKind::City ? 'C' : kind == RecordKind::Force ? 'F' : '?';
        });
    }
    void Param(int index, int32_t value) {
        saved.emplace_back(index, GetAdjustParamValue(index));
        SetAdjustParamValue(index, value);
    }
    CPerson& Person(int id) { return *db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
    CBattekiPerson& Candidate(int slot) {
        return *db->GetBattekiPersonElement().GetBattekiPerson(static_cast<uint32_t>(slot));
    }
    // An active candidate in `slot` whose officer (named, hidden) has the portrait.
    CBattekiPerson& MakeCandidate(int slot, int32_t officer, int32_t portrait = 1901) {
        using namespace BattekiPersonField;
        CBattekiPerson& c = Candidate(slot);
        c.Set(slotIndex, slot);
        c.Set(selected, 1);
        for (const FieldSpec* f : {&aptitudeLeadership, &aptitudeWar, &aptitudeIntelligence, &aptitudePolitics})
            c.Set(*f, 50);
        c.Set(course, TalentPortraitClass(portrait) >= 2 ? 1 : 0);
        for (int i = 0; i < 20; ++i) c.Set(gainedSkills, 0, i);
        for (int i = 0; i < 3; ++i) c.Set(trainingSlots, -1, i);
        c.Set(startMonth, -1);
        for (int i = 0; i < 3; ++i) c.Set(expeditionSlots, -1, i);
        for (int i = 0; i < 5; ++i) c.Set(learnedTactics, -1, i);
        c.Set(trainingsDone, 0);
        c.Set(facilityKind, 2);
        const int32_t ruler = db->GetForceElement().GetForce(kPlayer)->Get(ForceField::ruler);
        BuildTalentOfficerRecord(*db, slot, ruler, officer, portrait);
        WriteTalentOfficerName(*db, officer);
        return c;
    }
    static VxPoint Centre(const VxRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    std::vector<std::string> Questions() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries)
            if (e.kind == CRecordingMessageService::Kind::Question || e.kind == CRecordingMessageService::Kind::SpeakerQuestion)
                out.push_back(e.text);
        return out;
    }
    // Sets the dialog up as its runner does and opens it without the modal wait.
    void OpenDialog(CStrategyBaseCmdDialog2& d, VxPoint size, int32_t screen, int32_t help, uint32_t style) {
        CommandDialogShape shape;
        shape.width = size.x;
        shape.height = size.y;
        shape.screenId = screen;
        shape.helpTopic = help;
        SetUpCommandDialog(d, shape, nullptr, nullptr, kTalentDialogClientId);
        d.SetStyle(style);
        d.SetHelpTopic(help);
        d.Open();
        Step(2);
    }
    void Click(const VxRect& r) {
        const VxPoint c = Centre(r);
        ClickNow(c.x, c.y);
        Step(2);
    }
    // The saved game's bytes: what a run may not change unless the player accepted.
    std::vector<uint8_t> SaveState() { return SaveBodyBytes(*db); }
    // Nothing modal is left open.
    bool NoModalLeft() { return display_.ModalView() == nullptr; }

    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
    CRuleHookScope hookScope;
    ResourceFolder folder;
    CRecordingMessageService messages;
    IMessageService* oldMessages = nullptr;
    RuleRequestFormatter oldFormatter = nullptr;
    CWindowTalentUi window;
    ITalentUi* oldUi = nullptr;
    std::vector<std::pair<int, int32_t>> saved;
    CView root;
};

// A world for talent promotion: eight cities and three forces from the world
// builder (450 officers, so the mentor officers exist), force 1 the player's
// with facilities of the five hosting kinds, the game rules installed,
// recording message and sound services, a scripted talent interface and
// readable texts for every rule request. The talent balance parameters are
// set to plain values a test may change.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/GameProgress.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "data/RuleHooks.h"
#include "data/RuleTables.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/core/RuleRequest.h"
#include "sound/SoundService.h"
#include "strategy/talent/TalentDiscovery.h"
#include "strategy/talent/TalentUi.h"
#include "tests/data/DatabaseFixture.h"
#include "tests/rules/Rules4Fixture.h"
#include "tools/world/TalentFixture.h"
#include "tools/world/World.h"
#include "ui/MessageService.h"

// Builds the shared world of the talent tests and swaps the global message, sound, talent
// interface and text services for recording or scripted ones. SetUp fills the database first, then
// installs the services and the balance parameters; TearDown puts the earlier services back. Tests
// then shape single records through the helpers, run a rule, and read the outcome from the
// records, from ui or from the recorded messages.
inline WorldOptions TalentWorldOptions() {
    WorldOptions o = SmallWorldOptions(8, 3);
    o.officerCount = 450;
    return o;
}

class TalentWorld : public DatabaseFixture {
public:
    static constexpr int32_t kPlayer = 1;
    CRuleHookScope hookScope;
    // The global services point at these members while a test runs, so they must live until
    // TearDown has restored the old ones.
    CRecordingMessageService messages;
    CRecordingSoundService sounds;
    CScriptedTalentUi ui;
    // What the Set functions returned in SetUp, kept for TearDown.
    IMessageService* oldMessages = nullptr;
    ISoundService* oldSound = nullptr;
    ITalentUi* oldUi = nullptr;
    RuleRequestFormatter oldFormatter = nullptr;

    void SetUp() override {
        InstallGameRules();
        InstallStrategyRules();
        // The order matters: the talent fixture works on the forces and cities that the builder
        // has just made.
        CWorldBuilder(TalentWorldOptions()).Build(*db);
        MakeTalentPlayerFixture(*db, kPlayer);
        db->ResetGameData();
        oldMessages = SetMessageService(&messages);
        oldSound = SetSoundService(&sounds);
        oldUi = SetTalentUi(&ui);
        oldFormatter = SetRuleRequestFormatter(&Rules4RequestText);
        // The event: no wait, certain once allowed; strong talents never.
        Param(569, 0);
        Param(570, 10);
        Param(571, 10);
        Param(572, 1);
        Param(573, 0);
        Param(574, 0);
        Param(575, 0);
        // Stage gains, thresholds and chances.
        for (int p : {581, 582, 583}) Param(p, 100);
        Param(603, 2);
        Param(601, 5);
        Param(602, 3);
        Param(611, 50);
        Param(580, 60);
        Param(632, 0);
        Param(910, 50);
        for (int p : {594, 595, 596, 597, 598, 599}) Param(p, 50);
        Param(600, 50);
        Param(576, 70);
        Param(577, 50);
        Param(578, 180);
        Param(613, 300);
        Param(614, 90);
        Param(615, 70);
    }
    void TearDown() override {
        // Services are restored in the reverse order of SetUp and before the base class tears
        // down, so no global pointer is left aimed at a member of a finished fixture.
        SetRuleRequestFormatter(oldFormatter);
        SetTalentUi(oldUi);
        SetSoundService(oldSound);
        SetMessageService(oldMessages);
        DatabaseFixture::TearDown();
    }

    void SetMonth(int32_t month) { db->SetProgress(ProgressField::monthCounter, month); }
    int32_t Month() { return db->GetProgress(ProgressField::monthCounter); }
    // The lookup result is dereferenced directly, as in Training and Expedition below, so the
    // number must name an existing record. A -1 would become a huge unsigned index.
    CBattekiPerson& Candidate(int slot) {
        return *db->GetBattekiPersonElement().GetBattekiPerson(static_cast<uint32_t>(slot));
    }
    CBattekiTraining& Training(int id) {
        return *db->GetBattekiTrainingElement().GetBattekiTraining(static_cast<uint32_t>(id));
    }
    CBattekiExpedition& Expedition(int id) {
        return *db->GetBattekiExpeditionElement().GetBattekiExpedition(static_cast<uint32_t>(id));
    }
    int32_t RulerOf(int force) { return Force(force).Get(ForceField::ruler); }
    // An active candidate in `slot` whose officer (named, hidden) has the portrait.
    CBattekiPerson& MakeCandidate(int slot, int32_t officer, int32_t portrait = 1901) {
        using namespace BattekiPersonField;
        // Other slots are not deselected, so two calls with different slots leave two selected
        // candidates.
        CBattekiPerson& c = Candidate(slot);
        c.Set(slotIndex, slot);
        c.Set(selected, 1);
        for (const FieldSpec* f : {&aptitudeLeadership, &aptitudeWar, &aptitudeIntelligence, &aptitudePolitics})
            c.Set(*f, 50);
        // The course decides which training categories come first: course 0 opens with categories
        // 0 to 2, course 1 with 3 to 5.
        c.Set(course, TalentPortraitClass(portrait) >= 2 ? 1 : 0);
        // Every array is reset in full because the slot may have been used before. Gained skills
        // are flags and reset to 0; the slot lists use -1 for empty, since 0 is a valid number
        // there.
        for (int i = 0; i < 20; ++i) c.Set(gainedSkills, 0, i);
        for (int i = 0; i < 3; ++i) c.Set(trainingSlots, -1, i);
        c.Set(startMonth, -1);
        for (int i = 0; i < 3; ++i) c.Set(expeditionSlots, -1, i);
        for (int i = 0; i < 5; ++i) c.Set(learnedTactics, -1, i);
        c.Set(trainingsDone, 0);
        c.Set(facilityKind, 2);
        // Replaces the officer's record, so abilities wanted by a test must be set after this
        // call, as SetStored does.
        BuildTalentOfficerRecord(*db, slot, RulerOf(kPlayer), officer, portrait);
        WriteTalentOfficerName(*db, officer);
        return c;
    }
    // The order is leadership, war, intelligence, politics: (750, 50, 50, 85, 50) raises
    // intelligence only.
    void SetStored(int32_t officer, int32_t l, int32_t w, int32_t i, int32_t p) {
        Person(officer).Set(PersonField::leadership, l);
        Person(officer).Set(PersonField::war, w);
        Person(officer).Set(PersonField::intelligence, i);
        Person(officer).Set(PersonField::politics, p);
    }
    // Training `id`: category and four lessons {kind, value, a, rate}.
    void SetTraining(int id, int32_t category, std::array<std::array<int32_t, 4>, 4> lessons) {
        CBattekiTraining& t = Training(id);
        t.Set(BattekiTrainingField::category, category);
        // All four lessons are overwritten, so an unused one must be passed with kind -1.
        for (int l = 0; l < 4; ++l) {
            const auto& f = BattekiTrainingField::kLessons[l];
            t.Set(f.kind, lessons[static_cast<std::size_t>(l)][0]);
            t.Set(f.value, lessons[static_cast<std::size_t>(l)][1]);
            t.Set(f.a, lessons[static_cast<std::size_t>(l)][2]);
            // The rate goes into field b, where 100 marks a certain lesson. For example {4, 0, 18,
            // 50} is a lesson in skill 18 at rate 50.
            t.Set(f.b, lessons[static_cast<std::size_t>(l)][3]);
        }
    }
    // Every text shown, spoken or asked, in order.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries) out.push_back(e.text);
        return out;
    }
    bool Said(int messageId) const {
        // Texts start with "m" and the message number, alone or followed by a space. Requiring the
        // space keeps 1113 from matching a text that begins with "m11135".
        const std::string prefix = "m" + std::to_string(messageId);
        for (const auto& e : messages.entries)
            if (e.text == prefix || e.text.rfind(prefix + " ", 0) == 0) return true;
        return false;
    }
};

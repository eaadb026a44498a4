// The start-up installer of the rules: after it, every operation the database
// and the rules call is installed, except the ones later subsystems (or the
// officer-move, district, treaty and action-unit-end rules) install.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/records/District.h"
#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "data/RecordHooks.h"
#include "data/RuleHooks.h"
#include "rules/forces/Distances.h"
#include "rules/forces/DistrictLife.h"
#include "rules/core/EventEffects.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/forces/HistoricalCourse.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/core/RuleMessages.h"
#include "rules/diplomacy/Treaties.h"
#include "strategy/AiWorkRecord.h"
#include "ui/MessageService.h"

namespace {

// The installed flag is a snapshot taken when the entry is built, so lists of these must be made
// after the installers have run.
struct HookSlot {
    const char* name;
    bool installed;
};

// The member's own spelling becomes the name, which is what LeftToOthers compares and what a
// failure prints. A null pointer counts as not installed.
#define VX_SLOT(hooks, field) HookSlot{#field, (hooks).field != nullptr}

// Operations that stay empty after InstallGameRules, with their owners.
const std::vector<std::string_view> kLeftToOthers = {
    "isLeavingPlay",     // empty: the game state word answers
    "readDistResource",  // empty: the resource archives are read
};

// Names are matched as text. If a member listed in kLeftToOthers is renamed, VX_SLOT follows but
// the string there does not, and the test would then demand that the operation be installed.
bool LeftToOthers(std::string_view name) {
    for (std::string_view n : kLeftToOthers)
        if (n == name) return true;
    return false;
}

// Saves every hook set the installer writes and puts it back afterwards.
class GameRulesInstall : public ::testing::Test {
protected:
    // Everything is saved before anything is cleared. Starting from empty sets means that an
    // operation found later was put there by the installer under test and not by earlier code in
    // the same process.
    void SetUp() override {
        rules_ = GetRuleHooks();
        records_ = GetRecordHooks();
        // Count is the number of hooks, so the cast walks the values from 0 to Count - 1, and a
        // hook added before Count is covered without a change here.
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            data_[i] = GetGameDataHook(static_cast<GameDataHook>(i));
        districts_ = GetDistrictServices();
        distances_ = GetDistanceServices();
        manager_ = GetStrategyAiManager();
        ceasefire_ = GetEndForceCeasefireHook();
        SetRuleHooks(RuleHooks{});
        SetRecordHooks(RecordHooks{});
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            SetGameDataHook(static_cast<GameDataHook>(i), nullptr);
        SetDistrictServices(DistrictServices{});
        SetDistanceServices(DistanceServices{});
        // The setter returns the function it replaces, so this one call both saves and clears. The
        // balloon function works the same way.
        technique_ = SetTechniqueOrderFunction(nullptr);
        balloon_ = SetBalloonHideFunction(nullptr);
        SetStrategyAiManager(nullptr);
    }
    // Puts back each saved value, also after a failed assertion, so that tests running later find
    // the hooks they had.
    void TearDown() override {
        SetRuleHooks(rules_);
        SetRecordHooks(records_);
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            SetGameDataHook(static_cast<GameDataHook>(i), data_[i]);
        SetDistrictServices(districts_);
        SetDistanceServices(distances_);
        SetTechniqueOrderFunction(technique_);
        SetBalloonHideFunction(balloon_);
        SetStrategyAiManager(manager_);
        SetEndForceCeasefireHook(ceasefire_);
    }

private:
    // These are full copies, not references: SetUp empties the live sets right after saving them.
    RuleHooks rules_;
    RecordHooks records_;
    GameDataHookFn data_[static_cast<int>(GameDataHook::Count)]{};
    DistrictServices districts_;
    DistanceServices distances_;
    TechniqueOrderFunction technique_ = nullptr;
    BalloonHideFunction balloon_ = nullptr;
    StrategyAiManager* manager_ = nullptr;
    EndForceCeasefireFn ceasefire_ = nullptr;
};

TEST_F(GameRulesInstall, EveryOperationOfTheDatabaseAndTheRulesIsInstalled) {
    InstallGameRules();
    InstallStrategyRules();
    // Taken after both installers, because the slot lists below read the pointers at once.
    const RuleHooks& h = GetRuleHooks();
    const RecordHooks& r = GetRecordHooks();
    const DistrictServices& d = GetDistrictServices();
    const DistanceServices& s = GetDistanceServices();
    const HookSlot ruleSlots[] = {
        VX_SLOT(h, addOfficerToCity),      VX_SLOT(h, removeOfficerFromCity),   VX_SLOT(h, addPersonToForeignCity),
        VX_SLOT(h, removePersonFromForeignCity), VX_SLOT(h, addCapturedOfficer), VX_SLOT(h, removeCapturedOfficer),
        VX_SLOT(h, moveOfficer),           VX_SLOT(h, trackUnitCargo),          VX_SLOT(h, disbandActionUnit),
        VX_SLOT(h, setPersonSortKey),      VX_SLOT(h, clearPersonSortKeys),     VX_SLOT(h, sortPersonList),          VX_SLOT(h, updatePersonDictionary),
        VX_SLOT(h, forceTechValue),        VX_SLOT(h, forceLevel),              VX_SLOT(h, forceCityCount),
        VX_SLOT(h, playerForceId),         VX_SLOT(h, officerStatValue),        VX_SLOT(h, cityCanUseTech),
        VX_SLOT(h, cityHeadroom),          VX_SLOT(h, cityHasActiveFacilityKind), VX_SLOT(h, cityResource),
        VX_SLOT(h, listCityOfficers),
    };
    const HookSlot recordSlots[] = {
        VX_SLOT(r, isLeavingPlay), VX_SLOT(r, announce), VX_SLOT(r, computeRouteDistances),
        VX_SLOT(r, structureMaximum),
    };
    const HookSlot serviceSlots[] = {
        VX_SLOT(d, cityGoldBalance),     VX_SLOT(s, readDistResource),
    };
    // A new operation in one of the sets must be added to the lists above.
    static_assert(sizeof(RuleHooks) == std::size(ruleSlots) * sizeof(void*));
    static_assert(sizeof(RecordHooks) == std::size(recordSlots) * sizeof(void*));
    // The two service sets share one list, so their sizes are added: one operation each, two
    // entries.
    static_assert(sizeof(DistrictServices) + sizeof(DistanceServices) ==
                  std::size(serviceSlots) * sizeof(void*));
    // Spans let one loop walk three arrays of different lengths.
    const std::span<const HookSlot> sets[] = {ruleSlots, recordSlots, serviceSlots};
    // The comparison works both ways: an operation missing from kLeftToOthers must be installed,
    // and one named there must still be empty. Installing a listed one therefore means removing
    // its name.
    for (std::span<const HookSlot> slots : sets)
        for (const HookSlot& slot : slots)
            EXPECT_EQ(slot.installed, !LeftToOthers(slot.name)) << slot.name;

    for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i) {
        const auto which = static_cast<GameDataHook>(i);
        // The event system and the screens install their own steps.
        const bool others = which == GameDataHook::ResetEventManager || which == GameDataHook::ResetScreenState;
        // Also checked both ways: the two excepted hooks must still be null after both installers.
        EXPECT_EQ(GetGameDataHook(which) != nullptr, !others) << GameDataHookName(which);
    }
    // The current function is read by swapping in null and looking at what comes back. It is then
    // set again, so the check leaves the installed state as it found it.
    const TechniqueOrderFunction technique = SetTechniqueOrderFunction(nullptr);
    EXPECT_NE(technique, nullptr);
    SetTechniqueOrderFunction(technique);
    const BalloonHideFunction balloon = SetBalloonHideFunction(nullptr);
    EXPECT_NE(balloon, nullptr);
    SetBalloonHideFunction(balloon);
    EXPECT_NE(GetStrategyAiManager(), nullptr);
    // The treaty rules' ceasefire end, which the database calls.
    EXPECT_NE(GetEndForceCeasefireHook(), nullptr);
}

// The rules' installer stays within the rules: the AI manager, the work
// record's cargo bookkeeping and the negotiations of a mission are the strategy
// layer's, installed by its own installer.
TEST_F(GameRulesInstall, TheRulesInstallerLeavesTheStrategyLayersHooksToItsOwn) {
    // Only the rules' installer has run at this point. SetUp cleared both hooks, so null here
    // means that it did not touch them; the check has to come before InstallStrategyRules fills
    // them.
    InstallGameRules();
    EXPECT_EQ(GetRuleHooks().trackUnitCargo, nullptr);
    EXPECT_EQ(GetStrategyAiManager(), nullptr);
    InstallStrategyRules();
    EXPECT_NE(GetRuleHooks().trackUnitCargo, nullptr);
    EXPECT_NE(GetStrategyAiManager(), nullptr);
}

TEST_F(GameRulesInstall, InstallingTwiceKeepsTheSameOperationsAndManager) {
    InstallGameRules();
    InstallStrategyRules();
    // This must be a copy. A reference would compare the live set with itself below and pass
    // whatever the second installation did.
    const RuleHooks first = GetRuleHooks();
    StrategyAiManager* manager = GetStrategyAiManager();
    InstallGameRules();
    InstallStrategyRules();
    // Comparing bytes is sound because the set consists of pointers alone, as the size check in
    // the first test confirms, so there is no padding with random content.
    EXPECT_EQ(std::memcmp(&first, &GetRuleHooks(), sizeof(RuleHooks)), 0);
    // The same address is required: a second installation must keep the manager and not put a new
    // one in its place.
    EXPECT_EQ(GetStrategyAiManager(), manager);
}

TEST_F(GameRulesInstall, RecordAnnouncementsReachTheMessageWindow) {
    InstallGameRules();
    InstallStrategyRules();
    CRecordingMessageService window;
    IMessageService* previous = SetMessageService(&window);
    // This formatter writes the message number and then the tag ids, without kinds or slots, so
    // the expected text depends on no message file.
    const RuleMessageFormatter formatter = SetRuleMessageFormatter([](const RuleMessage& m) {
        std::string text = std::to_string(m.messageId);
        for (int32_t i = 0; i < m.tagCount; ++i) text += " " + std::to_string(m.tags[static_cast<std::size_t>(i)].id);
        return text;
    });
    RecordAnnouncement a;
    a.messageId = 5172;
    a.wait = 0;
    a.durationMs = 1500;
    // The formatter reads only as many tags as tagCount says, so it has to match the entries
    // filled in below.
    a.tagCount = 3;
    a.tags[0] = {RecordKind::Person, 12, 0};
    a.tags[1] = {RecordKind::Person, 40, 1};
    a.tags[2] = {RecordKind::Hisaku, 7, 0};
    RecordAnnounce(a);
    // Both are put back before the assertions. ASSERT_EQ leaves the function when it fails, and
    // the service would then still point to window after its end.
    SetRuleMessageFormatter(formatter);
    SetMessageService(previous);
    ASSERT_EQ(window.entries.size(), 1u);
    EXPECT_EQ(window.entries[0].kind, CRecordingMessageService::Kind::Message);
    // Message 5172 followed by the ids 12, 40 and 7 in tag order; the wait and the duration must
    // arrive unchanged.
    EXPECT_EQ(window.entries[0].text, "5172 12 40 7");
    EXPECT_EQ(window.entries[0].wait, 0);
    EXPECT_EQ(window.entries[0].durationMs, 1500);
}

}  // namespace

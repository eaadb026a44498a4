// Event flags and counters travel with the saved game: an event that played
// before a save does not play again after the load; one that did not, does.
#include "tests/events/EventWorld.h"

#include "data/files/SaveDataFile.h"
#include "events/flow/EventManager.h"
#include "tools/world/WorldFolders.h"

namespace {

class SavedFlags : public EventWorld {
protected:
    void TearDown() override {
        GetEventInterface().UnloadEvents();
        EventWorld::TearDown();
    }
    bool Save(CGameData& d) {
        CSaveDataFile file;
        if (!CreateSaveFile("SaveDat_05.VXR", file)) return false;
        const bool blocks = d.SaveGameData(file);
        return FinishSaveFile(file) && blocks;
    }
    bool Load(CGameData& d) {
        CSaveDataFile file;
        if (!OpenSaveFile(file, "SaveDat_05.VXR")) return false;
        const LoadResult r = d.LoadGameData(file);
        CloseSaveFile(file);
        return r == LoadResult::Ok;
    }
    CWorldFolders folders;
};

TEST_F(SavedFlags, FlagsAndCountersSurviveASave) {
    ASSERT_TRUE(folders.Ok());
    EventSource src(0x00F00000u);
    const uint32_t s = src.AddScene({});
    ScriptBlock bump;
    bump.SetVariable(40, 0, Counter(9), Lit(1)).StoreOperand(Var(40), Counter(9));
    src.AddEvent(3, EventDesc{0, s, 40, 0}, {}, {}, bump);
    ScriptBlock later;
    later.Condition(9, Counter(9), Lit(2));
    src.AddEvent(3, EventDesc{0, s, 41, 0}, later, {}, bump);
    ASSERT_TRUE(src.Write(folders.ProgramFolder() + "/QZ/event"));
    GetEventInterface().LoadEvents(0, db->GetScenarioNumber());

    TriggerRecord r;
    InitTriggerRecordKind(r, 3);
    // Month 1: index 40 plays (counter 9 becomes 1); index 41 waits for 2.
    EXPECT_EQ(TriggerEvents(*db, r), 1);
    EXPECT_EQ(GetEventFlag(*db, 40), 1);
    EXPECT_EQ(GetEventFlag(*db, 41), 0);
    ASSERT_TRUE(Save(*db));

    auto loaded = std::make_unique<CGameData>();
    CWorldBuilder(SmallWorldOptions(6, 3)).Build(*loaded);
    ASSERT_TRUE(Load(*loaded));
    EXPECT_EQ(GetEventFlag(*loaded, 40), 1);
    EXPECT_EQ(GetEventCounter(*loaded, 9), 1);
    // Month 2 of the loaded game: index 40 does not play again, so nothing plays.
    EXPECT_EQ(TriggerEvents(*loaded, r), 0);
    // Once the counter reaches 2, index 41 plays.
    ScriptEnv env{*loaded, state, scene, results};
    WriteOperand(env, Counter(9), 2);
    EXPECT_EQ(TriggerEvents(*loaded, r), 1);
    EXPECT_EQ(GetEventFlag(*loaded, 41), 1);
    EXPECT_EQ(GetEventCounter(*loaded, 9), 3);
}

}  // namespace

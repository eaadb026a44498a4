// A scripted player takes a talent from the discovery through three
// trainings and the expedition to the graduation, month by month; the same
// save and choices give the same officers, biographies and messages.
#include "tests/strategy/talent/TalentWorld.h"

#include "data/City.h"
#include "data/SaveDataFile.h"
#include "strategy/talent/TalentCommon.h"
#include "strategy/talent/TalentTurn.h"
#include "tools/world/WorldFolders.h"

namespace {

class TalentRun : public TalentWorld {
protected:
    CWorldFolders folders;
    bool Save() {
        CSaveDataFile file;
        if (!CreateSaveFile("SaveDat_07.VXR", file)) return false;
        const bool blocks = db->SaveGameData(file);
        return FinishSaveFile(file) && blocks;
    }
    bool Load() {
        CSaveDataFile file;
        if (!OpenSaveFile(file, "SaveDat_07.VXR")) return false;
        const LoadResult r = db->LoadGameData(file);
        CloseSaveFile(file);
        db->RelinkGameData();  // the run-time lists come from the loaded records
        return r == LoadResult::Ok;
    }

    struct Outcome {
        std::vector<uint8_t> officer;
        std::string biography;
        std::vector<std::string> messages;
        std::vector<std::string> calls;
        int32_t officerId = -1;
    };

    // Runs months 10-19 with a player who always agrees and takes the first card.
    Outcome Play() {
        messages.entries.clear();
        // Yes to the first proposal; the one after the graduation is declined.
        messages.answers = {1, 0, 1};
        ui = CScriptedTalentUi{};
        ui.facilityKinds = {2};
        ui.candidates = {100};
        ui.trainings = {100, 100, 100};
        ui.regions = {1};
        for (int32_t m = 10; m <= 19; ++m) {
            SetMonth(m);
            RunTalentMonthlySteps(*db, kPlayer);
        }
        Outcome o;
        o.messages = Shown();
        o.calls = ui.calls;
        for (int32_t id = 750; id <= 785; ++id)
            if (Person(id).Get(PersonField::face) >= 1900 && Person(id).GetStatus() == 3) o.officerId = id;
        if (o.officerId >= 0) {
            const uint8_t* r = Person(o.officerId).Record();
            o.officer.assign(r, r + CPerson::kRecordBytes);
            o.biography = std::string(
                db->GetPersonBiographyElement().GetPersonBiography(static_cast<uint32_t>(o.officerId - 600))->GetBiography());
        }
        return o;
    }
};

TEST_F(TalentRun, DiscoveryTrainingsExpeditionAndGraduationRepeatFromTheSameSave) {
    ASSERT_TRUE(folders.Ok());
    ASSERT_TRUE(Save());
    ASSERT_TRUE(Load());
    const Outcome first = Play();
    ASSERT_GE(first.officerId, 750);
    EXPECT_FALSE(first.biography.empty());
    EXPECT_EQ(db->GetBattekiPersonElement().FindSelected(), -1);

    ASSERT_TRUE(Load());
    const Outcome second = Play();
    EXPECT_EQ(second.officerId, first.officerId);
    EXPECT_EQ(second.officer, first.officer);
    EXPECT_EQ(second.biography, first.biography);
    EXPECT_EQ(second.messages, first.messages);
    EXPECT_EQ(second.calls, first.calls);
}

}  // namespace

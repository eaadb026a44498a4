// A scripted player takes a talent from the discovery through three
// trainings and the expedition to the graduation, month by month; the same
// save and choices give the same officers, biographies and messages. The
// months of computer forces change nothing, and the talent records travel
// with a saved game.
#include "tests/strategy/talent/TalentWorld.h"

#include <algorithm>

#include "data/records/City.h"
#include "data/files/SaveDataFile.h"
#include "strategy/talent/TalentCommon.h"
#include "strategy/talent/TalentTurn.h"
#include "tools/world/WorldFolders.h"

namespace {

// Plays a whole promotion by script and compares the results byte for byte, using a real save file
// as the common starting point. Save and Load wrap the file handling, and Play sets the month
// counter, runs the monthly steps and copies what they produced into an Outcome. The other two
// tests use the same comparison of raw records: one expects no change for other forces, the other
// expects wiped records to come back from the file.
class TalentRun : public TalentWorld {
protected:
    CWorldFolders folders;
    bool Save() {
        CSaveDataFile file;
        if (!CreateSaveFile("SaveDat_07.VXR", file)) return false;
        const bool blocks = db->SaveGameData(file);
        // FinishSaveFile stands first so that the file is finished even when writing the blocks
        // failed.
        return FinishSaveFile(file) && blocks;
    }
    bool Load() {
        CSaveDataFile file;
        if (!OpenSaveFile(file, "SaveDat_07.VXR")) return false;
        const LoadResult r = db->LoadGameData(file);
        // The file is closed and the lists are relinked whatever the result, so callers must check
        // the return value before using the data.
        CloseSaveFile(file);
        db->RelinkGameData();  // the run-time lists come from the loaded records
        return r == LoadResult::Ok;
    }

    // Holds copies only, since the next Load overwrites the records they came from. An officerId
    // of -1 means that no graduate was found.
    struct Outcome {
        std::vector<uint8_t> officer;
        std::string biography;
        std::vector<std::string> messages;
        std::vector<std::string> calls;
        int32_t officerId = -1;
    };

    // Runs months 10-19 with a player who always agrees and takes the first card.
    Outcome Play() {
        // Play runs twice in one test; without clearing, the second list of messages would still
        // begin with those of the first run.
        messages.entries.clear();
        // Yes to the first proposal; the one after the graduation is declined.
        messages.answers = {1, 0, 1};
        // A new script also drops the recorded calls, which are compared between the runs.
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
        // The graduate is recognised by a portrait of 1900 or more together with status 3. If
        // several officers match, the highest number wins.
        for (int32_t id = 750; id <= 785; ++id)
            if (Person(id).Get(PersonField::face) >= 1900 && Person(id).GetStatus() == 3) o.officerId = id;
        if (o.officerId >= 0) {
            const uint8_t* r = Person(o.officerId).Record();
            o.officer.assign(r, r + CPerson::kRecordBytes);
            // Biographies are indexed from officer 600, so officer 750 has entry 150.
            o.biography = std::string(
                db->GetPersonBiographyElement().GetPersonBiography(static_cast<uint32_t>(o.officerId - 600))->GetBiography());
        }
        return o;
    }
};

TEST_F(TalentRun, DiscoveryTrainingsExpeditionAndGraduationRepeatFromTheSameSave) {
    ASSERT_TRUE(folders.Ok());
    ASSERT_TRUE(Save());
    // Loading before the first run lets both runs start from loaded data; otherwise a freshly
    // built world would be compared with a loaded one.
    ASSERT_TRUE(Load());
    const Outcome first = Play();
    ASSERT_GE(first.officerId, 750);
    EXPECT_FALSE(first.biography.empty());
    // After the graduation no candidate may remain selected.
    EXPECT_EQ(db->GetBattekiPersonElement().FindSelected(), -1);

    ASSERT_TRUE(Load());
    const Outcome second = Play();
    EXPECT_EQ(second.officerId, first.officerId);
    EXPECT_EQ(second.officer, first.officer);
    EXPECT_EQ(second.biography, first.biography);
    EXPECT_EQ(second.messages, first.messages);
    EXPECT_EQ(second.calls, first.calls);
}

TEST_F(TalentRun, ComputerForcesAreUnaffected) {
    // Answers and choices are ready and a training is pending, so a step that ran for the wrong
    // force would have work to do and would leave a trace.
    messages.answers = {1, 1, 1};
    ui.facilityKinds = {2};
    ui.candidates = {100};
    MakeCandidate(0, 750);
    Candidate(0).Set(BattekiPersonField::trainingSlots, 1, 0);
    // The comparison takes 1600 bytes from record 0 onwards, which covers the other candidate
    // slots as well as slot 0.
    const std::vector<uint8_t> before(db->GetBattekiPersonElement().RecordBytes(0),
                                      db->GetBattekiPersonElement().RecordBytes(0) + 1600);
    const std::vector<uint8_t> officer(Person(750).Record(), Person(750).Record() + CPerson::kRecordBytes);
    // Player force 1 is left out; 39 and -1 also try numbers beyond the three forces of the world.
    for (int32_t force : {0, 2, 39, -1}) {
        SetMonth(30);
        RunTalentMonthlySteps(*db, force);
    }
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ(std::vector<uint8_t>(db->GetBattekiPersonElement().RecordBytes(0),
                                   db->GetBattekiPersonElement().RecordBytes(0) + 1600),
              before);
    EXPECT_EQ(std::vector<uint8_t>(Person(750).Record(), Person(750).Record() + CPerson::kRecordBytes), officer);
}

TEST_F(TalentRun, TalentRecordsTravelWithTheSave) {
    ASSERT_TRUE(folders.Ok());
    MakeCandidate(3, 751);
    Candidate(3).Set(BattekiPersonField::trainingSlots, 12, 0);
    Candidate(3).Set(BattekiPersonField::learnedTactics, 6, 2);
    Training(40).Set(BattekiTrainingField::category, 5);
    Expedition(33).Set(BattekiExpeditionField::regions, 0, 4);
    db->SetProgress(ProgressField::lastPromotionMonth, 321);
    // Generic because the three elements have different types; it relies on their records lying
    // one after another from record 0.
    auto bytes = [&](auto& e, uint32_t n) {
        return std::vector<uint8_t>(e.RecordBytes(0), e.RecordBytes(0) + n);
    };
    const auto candidates = bytes(db->GetBattekiPersonElement(), 1600);
    const auto trainings = bytes(db->GetBattekiTrainingElement(), 2800);
    const auto expeditions = bytes(db->GetBattekiExpeditionElement(), 5000);
    ASSERT_TRUE(Save());
    // Everything is wiped between Save and Load, so a match can come only from the file.
    std::fill_n(db->GetBattekiPersonElement().RecordBytes(0), 1600, uint8_t{0});
    std::fill_n(db->GetBattekiTrainingElement().RecordBytes(0), 2800, uint8_t{0});
    std::fill_n(db->GetBattekiExpeditionElement().RecordBytes(0), 5000, uint8_t{0});
    db->SetProgress(ProgressField::lastPromotionMonth, 0);
    ASSERT_TRUE(Load());
    EXPECT_EQ(bytes(db->GetBattekiPersonElement(), 1600), candidates);
    EXPECT_EQ(bytes(db->GetBattekiTrainingElement(), 2800), trainings);
    EXPECT_EQ(bytes(db->GetBattekiExpeditionElement(), 5000), expeditions);
    EXPECT_EQ(db->GetProgress(ProgressField::lastPromotionMonth), 321);
    // MakeCandidate selected slot 3, and the search must find it again in the loaded records.
    EXPECT_EQ(db->GetBattekiPersonElement().FindSelected(), 3);
}

}  // namespace

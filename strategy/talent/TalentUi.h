// What talent promotion asks of the player and shows him, apart from the
// messages (which go through the rules' message calls and the message
// service): the facility kind and candidate choices of the discovery event,
// the naming of the new officer, the training and region choices, the result
// screens and the backdrop and fade calls. The rules validate every answer:
// a choice the screen would not have allowed counts as a cancel.
//
// The headless form declines every choice and names the officer from the
// name-part table; the scripted form answers from queues and records every call.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

class CGameData;

// The gains a result screen shows: four ability gains (leadership, war,
// intelligence, politics), six tactic ids, 20 skill flags, three plan ids.
struct TalentGainRecord {
    std::array<int32_t, 4> abilities{};
    std::array<int32_t, 6> tactics{-1, -1, -1, -1, -1, -1};
    std::array<int32_t, 20> skills{};
    std::array<int32_t, 3> plans{-1, -1, -1};
};

// One result screen: mode 0 a training, 1 an expedition stage, 3 the
// graduation, 4 the growth since the discovery.
struct TalentResultView {
    int32_t mode = 0;
    int32_t slot = -1;
    int32_t trainingId = -1;
    int32_t expeditionId = -1;
    std::array<int32_t, 4> flags{};
    TalentGainRecord gains;
};

// The five facility buttons of the discovery event (kinds 2, 7, 4, 0, 5) and
// whether each may be pressed.
struct TalentFacilityChoice {
    int32_t force = -1;
    std::array<int32_t, 5> kinds{};
    std::array<bool, 5> enabled{};
};

// A card of the candidate choice: the candidate slot and its portrait.
struct TalentCandidateCard {
    int32_t slot = -1;
    int32_t portrait = -1;
};

class ITalentUi {
public:
    virtual ~ITalentUi() = default;
    // A facility kind of the choice, or -1.
    virtual int32_t ChooseFacilityKind(CGameData& db, const TalentFacilityChoice& choice) = 0;
    // A candidate slot of the cards, or -1. strong: the fifth candidate is a strong talent.
    virtual int32_t ChooseCandidate(CGameData& db, std::span<const TalentCandidateCard> cards, bool strong) = 0;
    // Writes the new officer's names into his record.
    virtual void NameOfficer(CGameData& db, int32_t officer) = 0;
    // A training id of the offer, or -1.
    virtual int32_t ChooseTraining(CGameData& db, int32_t slot, std::span<const int32_t> offered) = 0;
    // A region 0-5, or -1.
    virtual int32_t ChooseRegion(CGameData& db, int32_t slot) = 0;
    virtual void ShowResult(CGameData& db, const TalentResultView& view) = 0;
    // Presentation: a backdrop picture faded in and out, the screen darkened
    // (level 255) or brought back (level 0) over the given time.
    virtual void ShowBackdrop(int32_t picture) = 0;
    virtual void HideBackdrop() = 0;
    virtual void FadeScreen(int32_t level, int32_t milliseconds) = 0;
};

// Writes a family name, a given name and their reading into the officer's
// record: a family part and a given part of the name-part table that allow his
// sex, picked with the seeded random keyed by his id; fixed texts when the
// table has no such part. The courtesy names stay empty.
void WriteTalentOfficerName(CGameData& db, int32_t officer);

class CHeadlessTalentUi final : public ITalentUi {
public:
    int32_t ChooseFacilityKind(CGameData&, const TalentFacilityChoice&) override { return -1; }
    int32_t ChooseCandidate(CGameData&, std::span<const TalentCandidateCard>, bool) override { return -1; }
    void NameOfficer(CGameData& db, int32_t officer) override { WriteTalentOfficerName(db, officer); }
    int32_t ChooseTraining(CGameData&, int32_t, std::span<const int32_t>) override { return -1; }
    int32_t ChooseRegion(CGameData&, int32_t) override { return -1; }
    void ShowResult(CGameData&, const TalentResultView&) override {}
    void ShowBackdrop(int32_t) override {}
    void HideBackdrop() override {}
    void FadeScreen(int32_t, int32_t) override {}
};

// Answers from queues (an empty queue answers -1) and records every call as a
// line: "facility 2:1,7:0,... ", "candidate 3,0,1 strong=0", "name 750",
// "training 4,9", "region", "result m0 s0 t4 e-1 f1,1,0,0 g3,0,0,0",
// "backdrop 104", "hide", "fade 255/300".
// A candidate answer of 100 + n takes the n-th card.
class CScriptedTalentUi final : public ITalentUi {
public:
    std::deque<int32_t> facilityKinds, candidates, trainings, regions;
    std::vector<std::string> calls;
    std::vector<TalentResultView> results;

    int32_t ChooseFacilityKind(CGameData& db, const TalentFacilityChoice& choice) override;
    int32_t ChooseCandidate(CGameData& db, std::span<const TalentCandidateCard> cards, bool strong) override;
    void NameOfficer(CGameData& db, int32_t officer) override;
    int32_t ChooseTraining(CGameData& db, int32_t slot, std::span<const int32_t> offered) override;
    int32_t ChooseRegion(CGameData& db, int32_t slot) override;
    void ShowResult(CGameData& db, const TalentResultView& view) override;
    void ShowBackdrop(int32_t picture) override;
    void HideBackdrop() override;
    void FadeScreen(int32_t level, int32_t milliseconds) override;
};

// The interface in use; the headless form until one is set. Returns the previous one (null for the default).
ITalentUi& GetTalentUi();
ITalentUi* SetTalentUi(ITalentUi* ui);

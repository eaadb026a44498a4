// Court ranks of a district's officers: the loyalty a rank change brings, the
// officers eligible, the check, the preview the dialog builds its pending
// changes in (with the automatic promotion, the automatic new appointment and
// the dismissals), and ApplyRankDecision for the player and the AI alike.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/records/RankCount.h"

class CGameData;
struct CommandReason;

inline constexpr int32_t kRankDecisionCapacity = 1500;

struct RankDecision {
    std::array<int32_t, kRankDecisionCapacity> officers{};
    std::array<int32_t, kRankDecisionCapacity> ranks{};  // -1 dismissed
    int32_t count = 0;
};

// Balance parameter 296 x (new level - current level) when unconditional or
// when loyalty applies to the officer; else 0. A rank outside 0-81 has level 0.
int32_t RankLoyaltyEffect(CGameData& db, int32_t newRank, int32_t currentRank, int32_t officer, int32_t unconditional);

// The force's officers over all its districts, rulers and army officers
// aside; mode 0: only those holding a rank; mode 1: all, or only those
// without one when unrankedOnly.
std::vector<int32_t> ListRankEligibleOfficers(CGameData& db, int32_t force, int32_t mode, bool unrankedOnly);

// 1 when the command may be given for the district; 0 with 10628 (no vacant
// and no held rank) or 10629 (nobody to appoint); 0 without a reason for a
// missing district or force.
int32_t CheckKanshakuCommand(CGameData& db, int32_t district, CommandReason* reason);

// Carries the decision out (count clamped to 1500; officers naming nothing
// and ranks outside 0-81 other than -1 skipped; an officer listed twice
// changes once, as first listed).
void ApplyRankDecision(CGameData& db, const RankDecision& decision);

// One pending change of the preview.
struct RankChangeRow {
    int32_t officer = -1;
    int32_t openingRank = -1;
    int32_t troopLimit = 0;
    int32_t loyaltyAfter = 0;
    std::array<int32_t, 4> abilities{};
};

// The dialog's preview. It snapshots the rank fields of the eligible
// officers, writes the tentative ranks into the live fields (the sort keys
// and the vacancy tables read them there) and keeps the rows; whatever way it
// ends, its destructor writes the snapshot back. Read the decision first.
class CRankPreview {
public:
    CRankPreview(CGameData& db, int32_t district);
    ~CRankPreview();
    CRankPreview(const CRankPreview&) = delete;
    CRankPreview& operator=(const CRankPreview&) = delete;

    bool IsValid() const { return force_ >= 0; }
    // rank -1 dismisses. Nothing for the rank he has now.
    void AssignPendingRank(int32_t officer, int32_t rank);
    void AutoPromote();
    void AutoAppoint();
    void Dismiss(std::span<const int32_t> officers);
    void DismissAll();

    const std::vector<RankChangeRow>& Rows() const { return rows_; }
    // Rows whose new level is at least the old (or that had no rank) / the others.
    int32_t Promotions() const;
    int32_t Demotions() const;
    // Whether the automatic promotion would change anything.
    bool AutoPromotionWouldChange() const;
    // 0 when the tool may be used, else its reason: 10630 (no vacant rank),
    // 10631 (nobody eligible), 10634 (everyone eligible holds a rank), 10635
    // (nobody holds a rank), 10636 (no change to decide).
    int32_t AutoAppointReason() const;
    int32_t DismissReason() const;
    int32_t DecideReason() const;
    RankDecision Decision() const;

    // The ranks open to one-by-one appointment, as the force's vacancies count them with
    // only the ranks held in armies taken (read at opening): every rank below the ruler's
    // grade that no officer in an army holds, vacant or held by an officer of the district.
    std::vector<int32_t> OpenRanks() const;
    // Whether an officer of the force in an army holds the rank (read at opening): such a
    // rank cannot be given away.
    bool HeldInArmy(int32_t rank) const;
    // The one-by-one appointment: Begin takes the second snapshot of every eligible
    // officer's rank; End keeps the changes made since (keep) or puts every eligible
    // officer back to it. A second Begin without an End keeps the first snapshot.
    void BeginIndividualAppointment();
    void EndIndividualAppointment(bool keep);
    bool InIndividualAppointment() const { return !second_.empty(); }
    // Whether any eligible officer's rank differs from the second snapshot.
    bool DiffersFromSecondSnapshot() const;
    // The one-by-one appointment's decide row, which keeps the loop's changes: 0 once a
    // rank differs from the second snapshot, else 10636 (no change to decide).
    int32_t IndividualDecideReason() const;

private:
    int32_t RankOf(int32_t officer) const;
    int32_t RankType(int32_t rank) const;
    int32_t RankLevel(int32_t rank) const;
    std::vector<int32_t> RankedOfficers() const;
    // The automatic promotion's picks (rank, officer), without assigning.
    std::vector<std::pair<int32_t, int32_t>> AutoPromotionPicks() const;

    CGameData& db_;
    int32_t district_ = -1;
    int32_t force_ = -1;
    std::vector<int32_t> eligible_;
    std::vector<int32_t> snapshot_;  // rank fields of eligible_ at opening
    std::array<int32_t, kRankCount> vacant_{};
    std::array<int32_t, kRankCount> held_{};
    std::array<int32_t, kRankCount> open_{};       // vacancies with only army-held ranks taken
    std::array<bool, kRankCount> inArmies_{};
    std::vector<int32_t> second_;  // rank fields of eligible_ at the one-by-one appointment's start
    std::vector<RankChangeRow> rows_;
};

// ---- the court-rank rows ----
inline constexpr int32_t kRankUpIcon = 1430;
inline constexpr int32_t kRankDownIcon = 1431;
// The icon beside a row's new rank: up when the new level is higher or he had no rank,
// down when it is lower or he loses his rank, none (-1) when the level is equal (or
// nothing changes at all).
int32_t RankChangeIcon(CGameData& db, int32_t openingRank, int32_t newRank);
// The ranks the force's officers in armies hold (the individual appointment cannot give
// them away).
std::array<bool, kRankCount> RanksHeldInArmies(CGameData& db, int32_t force);
// ---- end of the court-rank rows ----

// The monthly talent-discovery event of the player's force and the officer
// record of the promoted talent. Once the event is allowed and its chance
// roll succeeds, the advisor proposes to look for talents, the player picks
// the kind of facility through which they are sought, up to five candidates
// are generated and one of them becomes a hidden officer of the force and the
// promotion candidate. Every draw goes through the seeded random, so the same
// game state and choices always give the same talents.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class CGameData;

// The five facility kinds that host the event, in button order.
inline constexpr std::array<int32_t, 5> kTalentFacilityKinds = {2, 7, 4, 0, 5};

// Portrait class 0-3 of a talent portrait (1900-1935), -1 otherwise.
int32_t TalentPortraitClass(int32_t portrait);
// The free talent portraits that fit the facility kind, in portrait order:
// kinds 0 and 4 the intelligence-and-politics classes, 2 and 7 the
// leadership-and-war classes, 5 all. A portrait is taken while one of the
// talent officers 750-785 whose status is not 5 has it.
int32_t ListFreeTalentPortraits(CGameData& db, std::span<int32_t, 36> out, int32_t kind);
// Whether the facility button of a kind may be pressed: the first of the
// force's cities with a facility of that kind (any stage) decides, by whether
// a portrait fits the kind. False without such a city.
bool IsTalentFacilityKindAvailable(CGameData& db, int32_t force, int32_t kind);
// Why a facility button may not be pressed: 0 when it may, 11090 when no city of the
// force has a facility of the kind, 11092 when no free portrait fits the kind (the
// message ids of the button's hint).
inline constexpr int32_t kTalentNoFacilityHint = 11090;
inline constexpr int32_t kTalentNoPortraitHint = 11092;
int32_t TalentFacilityKindHint(CGameData& db, int32_t force, int32_t kind);

bool IsTalentEventBlocked(CGameData& db, int32_t force);
bool TalentEventRollFails(CGameData& db, int32_t force);

struct TalentCandidates {
    int32_t count = 0;  // candidates that received a portrait
    std::array<int32_t, 5> portraits{-1, -1, -1, -1, -1};
    bool strong = false;
};
// Fills candidate slots 0-4 for the facility kind (the slots must be initialised).
TalentCandidates GenerateTalentCandidates(CGameData& db, int32_t kind, int32_t force);

// Writes the new officer's record from candidate `slot`, the portrait and the
// ruler; nothing when one of them is missing.
void BuildTalentOfficerRecord(CGameData& db, int32_t slot, int32_t ruler, int32_t officer, int32_t portrait);
// Makes the chosen candidate a hidden officer in the first free talent slot
// (750-785 with status 5) and lets the player name him. Returns the officer,
// -1 when no slot is free or the force has no ruler (nothing changes then).
int32_t PromoteChosenTalent(CGameData& db, int32_t slot, int32_t force, int32_t portrait, int32_t kind);

// The whole event, for the player's turn.
void RunTalentDiscoveryEvent(CGameData& db, int32_t force);

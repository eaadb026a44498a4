// Alliances and ceasefires between forces, counted in months per pair of
// forces (0-60 each way; above 0 the treaty is in force). Making and ending
// them keeps the dependent state consistent: help requests that a treaty
// makes void, officers held prisoner by a new ally, the conquest and transport
// targets of districts, and the city-technology effects that depend on which
// forces may attack each other.
#pragma once

#include <cstdint>
#include <span>

class CForce;
class CGameData;

// The force's ceasefire counter toward the other force (its second treaty
// counter, months left); 0 for an id outside 0-39.
int32_t GetForceTreatyCounter2(const CForce& force, int32_t other);

// Balance parameters of the treaty rules.
inline constexpr int kAllianceExtendParam = 538;
inline constexpr int kCeasefireExtendParam = 539;
inline constexpr int kVoidHelpRequestParam = 307;

// extend non-zero adds parameter 538 (alliance) or 539 (ceasefire) to the
// months of both sides, otherwise both are set to months; each is kept to 0-60.
// Nothing happens unless both forces exist.
void MakeAlliance(CGameData& db, int32_t forceA, int32_t months, int32_t forceB, int32_t extend, int32_t quiet);
void MakeCeasefire(CGameData& db, int32_t forceA, int32_t forceB, int32_t extend, int32_t months);
void EndForceCeasefire(CGameData& db, int32_t forceA, int32_t forceB, int32_t quiet);
void EndForceAlliance(CGameData& db, int32_t forceA, int32_t forceB, int32_t quiet);

// reason: 0 the cities changed hands, 1 an alliance, 2 a ceasefire. For every
// district with a force and a viceroy whose force is listed (every district
// when forces is empty): a conquest target in the city list, or one no city
// of the district borders any more, is cancelled (the player's districts are
// told unless quiet). A transport target in the list or out of reach is
// cancelled only for a player district told of it (not quiet); other
// districts keep theirs.
void CancelDistrictTargets(CGameData& db, std::span<const int32_t> cities, std::span<const int32_t> forces,
                           int32_t reason, int32_t quiet);

// Installs the treaty operations where the lower layers call them: the end of
// a coalition's ceasefires (database) and the target cancellation of the event
// effects. The other rules call the treaty operations directly.
void InstallTreatyRules();

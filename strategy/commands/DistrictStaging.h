// The district dialog's staging: while the player chooses, the new district stands in a
// free district slot with the chosen cities moved into it (so every panel and the map
// show it as it will be), and the management dialog writes its changes into the
// districts themselves. One guard snapshots what either may touch and puts it back
// byte for byte however the dialog ends; the decision is then applied by
// ApplyNewDistrict or ApplyDistrictManagement on the restored records. Also the
// dialog's small rules: which permission a checkbox sets and the policy fall-backs.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "strategy/commands/Districts.h"

class CGameData;

// Snapshots the 40 district records with their city and captive lists and the district
// field of the 40 cities; Restore (and the destructor) put them back.
class CDistrictStagingGuard {
public:
    explicit CDistrictStagingGuard(CGameData& db);
    ~CDistrictStagingGuard();
    CDistrictStagingGuard(const CDistrictStagingGuard&) = delete;
    CDistrictStagingGuard& operator=(const CDistrictStagingGuard&) = delete;

    // Puts every snapshot back (again and again, each time the same).
    void Restore();
    // Whether the district's record differs from its snapshot (false for an id
    // outside 0..39).
    bool Changed(int32_t district) const;
    bool AnyChanged() const;

private:
    struct DistrictCopy {
        std::array<uint8_t, 84> record{};
        std::vector<int32_t> cities;
        std::vector<int32_t> captives;
    };
    CGameData& db_;
    std::array<DistrictCopy, 40> districts_;
    std::array<int32_t, 40> cityDistricts_{};
};

// The first unused district slot, -1 when all 40 are in use.
int32_t FindFreeDistrictSlot(CGameData& db);
// Makes the free slot the force's staged district: viceroy none, no gold or food, any
// conquest, no transport, every permission, words 17-20 zero, no cities, no captives
// (the id stays). False (nothing changed) for a slot in use or a missing force.
bool StageDistrictSlot(CGameData& db, int32_t slot, int32_t force);
// Moves the city into the district: its district field and both districts' city lists.
void MoveCityToDistrict(CGameData& db, int32_t city, int32_t district);
// The staged district holds exactly the chosen cities (the others go back to their
// former districts, `former[c]` for city c, -1 for cities never moved); its viceroy is
// then the one ChooseNewDistrictViceroy picks (none without a governor).
void StageDistrictCities(CGameData& db, int32_t staged, std::span<const int32_t> chosen, const std::array<int32_t, 40>& former);

// Writes the settings into the district's record (amounts within 0..10,000,000, a
// target of -1 as none); nothing for a missing district.
void WriteDistrictSettings(CGameData& db, int32_t district, const DistrictSettings& settings);

// The permission a checkbox (buttons 2-14) sets; -1 for any other button.
int32_t PermissionOfCheckbox(int32_t button);

// What the policy radios allow, from the targets there are.
struct DistrictPolicyStates {
    bool namedConquest = true;   // "指定攻略"
    int32_t conquestNarration = -1;  // 11007 when off
    bool transports = true;      // "任意輸送" and "指定輸送"
    int32_t transportNarration = -1;  // 11006 (no city chosen) or 11008 (no target) when off
};
// Enables the radios and falls back: a named conquest without targets, or (new district
// only) whose target is no longer one, becomes any conquest; a transport policy 0 or 1
// whose radios are off becomes none; a named transport whose target is no longer one
// (new district only) becomes any transport.
DistrictPolicyStates UpdateDistrictPolicies(DistrictSettings& settings, bool newDistrict, int32_t chosenCities,
                                            std::span<const int32_t> conquestTargets, std::span<const int32_t> transportTargets);

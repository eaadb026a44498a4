// What the force panel composes from the records beyond its columns' texts: the name
// lines of the force panels, the active
// plan, the relation to the player's force, the request, the coalition's target, the
// technique under research, the technique of the "固有" view, and the enabling of the
// command buttons. Texts are Shift-JIS.
#pragma once

#include <cstdint>
#include <string>

class CForce;
class CGameData;
class CTechnology;

// The panels' name line: the name in 8 bytes and the reading in 24 (cut on whole
// characters and padded with blanks), joined by two blanks.
inline constexpr size_t kForceNameBytes = 8;
inline constexpr size_t kForceReadingBytes = 24;
std::string ForceNameLine(const char* name, const char* reading);

// Two extra items of a value panel and their text style.
struct PanelExtraItems {
    std::string first;
    std::string second;
    int32_t style = 0;
};
inline constexpr int32_t kSealedPlanStyle = 4;
// "期間%2d" of a number of months above 0, else empty.
std::string PeriodText(int32_t months);

// The active secret plan: its name and "期間" of its remaining months, in style 4 while the
// force's plans are sealed; empty without a plan.
PanelExtraItems ForceActivePlanItems(CGameData& db, const CForce& force);
// The relation to the player's force: "同盟" or "停戦" with their months, empty for none,
// for the player's own force and without a player's force (playerForce outside 0-39).
PanelExtraItems ForceRelationItems(const CForce& force, int32_t playerForce);
// The request the force is under: the target city's name and "期間" of its months.
PanelExtraItems ForceRequestItems(CGameData& db, const CForce& force);
// The coalition's target force's name for a member of the coalition, else empty.
std::string ForceCoalitionTargetText(CGameData& db, const CForce& force);

// The technique under research: the last of techniques 0-21 its research unit is headed
// for (-1 none), and the unit's months to go (-1 without a unit).
struct ForceResearch {
    int32_t technique = -1;
    int32_t months = -1;
};
ForceResearch ForceResearchState(CGameData& db, const CForce& force);
// "%sLv%d" of the technique's name and the level being researched; empty for none.
std::string ForceResearchText(CGameData& db, const CForce& force, const ForceResearch& r);

// The technique of the "固有" view: the first of techniques 17-21 whose key has a positive
// limit in the force record, null when none has.
const CTechnology* ForceUniqueTechnique(CGameData& db, const CForce& force);

// "軍団": more than one district; "官爵": the ruler holds a court rank; "名品": a treasure is
// owned by an officer of the force or held by the force; "都市" and "武将" always.
struct ForceCommandEnables {
    bool corps = false;
    bool cities = true;
    bool officers = true;
    bool ranks = false;
    bool treasures = false;
};
ForceCommandEnables ForceCommandButtons(CGameData& db, const CForce& force);

// The main screen's own handlers: the two category buttons with their advisor tips, the
// end of the turn with its question, and the queries they share with the force map.
#pragma once

#include <cstdint>

class CGameData;
class CTacMainBase;

// The advisor's one-time tips the main screen gives (each the player's explanation of
// its topic, given once per game and only while advice is on).
enum class AdvisorTopic : int32_t { CityPanel, SecretPlan, Diplomacy, DomesticPanel, MilitaryPanel };

// The tip for the force, with the screen's input word saved and cleared meanwhile and
// the tooltip balloon hidden (outside spectator mode); the word is restored after.
void ShowAdvisorTipFor(CTacMainBase& screen, AdvisorTopic topic, int32_t force);

// The city has work nobody does: an officer without a pending command is there, and a
// built facility of a kind other than production, research and talent whose officer is
// not away in an army.
bool CityHasUnassignedWork(CGameData& db, int32_t city);

// The advisor's first-city pointer is due (the first guidance is pending).
bool IsAdvisorPointerDue(CGameData& db);

// Fills the main screen's slots of the information and system windows, the take-over and
// the city panel's five lists with this screen's handlers (the windowed program).
void InstallMainScreenHandlers();

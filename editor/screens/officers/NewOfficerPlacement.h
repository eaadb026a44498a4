// The placement of the user's officers before a new game: which of them take part, where
// they stand when the game begins, and which of them come only later (the younger ones). The
// step works on the live data of the freshly loaded scenario; cancelling it withdraws every
// user officer again. CNewBushouManageDlg shows the counts, the new forces' rulers and the five
// buttons; each button runs its action and the dialog is shown again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/screens/officers/RulerPortrait.h"
#include "graphics/resources/ImageSet.h"
#include "startup/screens/StartMap.h"
#include "startup/screens/StartupBaseDialog.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"

class CGameData;
class CPerson;
struct ListItem;

// List codes and messages of the placement.
inline constexpr int32_t kTakingPartListCode = 59;
inline constexpr int32_t kPlaceListCode = 64;
inline constexpr int32_t kUnplaceListCode = 65;
inline constexpr int kPlacementCityListKind = 28;
inline constexpr int32_t kPlacementNoChangeMessage = 5008;
inline constexpr int32_t kPlacementLeaveQuestion = 5010;
inline constexpr int32_t kPlacementCancelQuestion = 5177;
inline constexpr int32_t kNothingToTakePartMessage = 5206;
inline constexpr int32_t kNoFreeCityMessage = 5207;
inline constexpr int32_t kNoRulerMessage = 5208;
inline constexpr int32_t kNothingToPlaceMessage = 5209;
inline constexpr int32_t kNothingPlacedMessage = 5210;
inline constexpr int32_t kPlaceIntoForceQuestion = 5212;
inline constexpr int32_t kPlaceIntoForceEveryAgeQuestion = 5213;  // a scenario placing every age
inline constexpr int32_t kPlaceFreeQuestion = 5214;
inline constexpr int32_t kPlaceFreeEveryAgeQuestion = 5215;
inline constexpr int32_t kNobodyTakesPartMessage = 5216;
inline constexpr int32_t kStartOverQuestion = 5217;

// Statuses of a user officer in the placement.
inline constexpr int32_t kStatusComing = 0;    // taking part, not grown up
inline constexpr int32_t kStatusWaiting = 1;   // taking part, grown up, not placed
inline constexpr int32_t kStatusFree = 2;      // in a city without force, or unaffiliated
inline constexpr int32_t kStatusServing = 3;   // in the force of his city
inline constexpr int32_t kStatusAbsent = 5;    // not taking part

// A user officer in use and not kept, in a scenario other than 0, unlocked when special, and
// alive after the start year unless the scenario places officers of every age.
bool IsPlaceableOfficer(CGameData& db, const CPerson& p);
// Fourteen years old or more in the current year (placing, and the dialog's counts); every
// officer in a scenario that places officers of every age.
bool IsGrownUp(CGameData& db, const CPerson& p);
// The same in the year of the scenario's date (taking part, and a cancelled placement).
bool IsGrownUpAtStart(CGameData& db, const CPerson& p);
bool IsPlaced(const CPerson& p);
int32_t CountPlaceableOfficers(CGameData& db);
std::vector<CPerson*> PlaceableOfficers(CGameData& db);
// A choice of the placement's and the new forces' lists under a list code, with a decide
// button (mode: one choice or several): -1 when cancelled, else the number of rows selected.
int RunPlacementChoice(std::vector<ListItem>& items, int32_t code, int mode, int kind);

// The dialog's counts.
struct PlacementCounts {
    int32_t takingPart = 0;
    int32_t grownUp = 0, grownUpPlaced = 0;
    int32_t younger = 0, youngerPlaced = 0;
    int32_t newForces = 0;
};
PlacementCounts CountPlacement(CGameData& db);

// The actions of the dialog's buttons 0, 2, 3 and 4.
void ChooseTakingPart(CGameData& db);
void PlaceOfficers(CGameData& db);
void CancelPlacements(CGameData& db);
void ResetPlacement(CGameData& db);

// The force, district, city and officer tables, copied whole for a cancel.
class CNBManageBackup {
public:
    virtual ~CNBManageBackup() { Release(); }
    bool Allocate();
    void Take(CGameData& db);
    void Restore(CGameData& db) const;
    void Release();

private:
    std::vector<uint8_t> forces_, districts_, cities_, persons_;
};

class CNewBushouManageDlg : public CStartupBaseDialog {
public:
    static constexpr int kButtons = 5;
    static constexpr int kRulers = 4;  // one portrait per new force
    static constexpr uint32_t kFadeMs = 250;

    explicit CNewBushouManageDlg(CGameData& db);
    ~CNewBushouManageDlg() override;

    void Open() override;
    void Close() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void OnFrame(uint32_t elapsedMs) override;
    bool DetachSprites() override;
    void OnAccept() override;
    void OnCancel() override;
    bool Cancelled() const { return cancelled_; }

    // The counts and the buttons' states, from the game.
    void RefreshCounts();
    CVexorStrNarButton& Button(int i) { return buttons_[static_cast<std::size_t>(i)]; }
    const std::string& CountText(int row) const { return texts_[static_cast<std::size_t>(row)]; }
    CParamView2& CountRow(int row) { return rows_[static_cast<std::size_t>(row)]; }
    const std::string& DateLine() const { return date_; }
    bool Fading() const { return clicked_ >= 0; }
    // The start map with every city in its force's colour (built when its picture loads).
    CStartupMap& Map() { return map_; }
    bool MapShown() const { return mapBuilt_; }
    // The portraits of the new forces' rulers, one plate per new force in force order: the
    // face number shown (-1: the force has no ruler, the plate a dash) and how it came out (1
    // the face's picture, 2 the unknown face, 0 nothing).
    CVexorMarkerButton& RulerPlate(int n) { return rulers_[static_cast<std::size_t>(n)]; }
    int32_t RulerFace(int n) const { return portraits_[static_cast<std::size_t>(n)].Face(); }
    int RulerFaceDrawn(int n) const { return portraits_[static_cast<std::size_t>(n)].Drawn(); }
    const CVexorSurface* RulerPortrait(int n) const { return portraits_[static_cast<std::size_t>(n)].Surface(); }

private:
    CGameData& db_;
    std::array<CParamView2, 6> rows_;
    std::array<std::string, 6> texts_;
    CParamView2 dateRow_;
    CStartupMap map_;
    bool mapBuilt_ = false;
    std::string date_;
    std::array<CVexorStrNarButton, kButtons> buttons_;
    std::array<CVexorMarkerButton, kRulers> rulers_;
    std::array<CRulerPortrait, kRulers> portraits_;
    bool built_ = false;
    int32_t clicked_ = -1;
    bool cancelled_ = false;
    uint32_t fadeMs_ = 0;
    CImageSetHold sets_;
};

// The set-up's placement step: 1 accepted or nothing to place, 0 cancelled.
int32_t RunNewOfficerPlacement(bool back);

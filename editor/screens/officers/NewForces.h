// New forces founded in the placement step before a game: up to four, each led by one of the
// user's officers from a city without force, with further cities and a colour of its own. The
// scenario's last four force slots (ids 36 to 39) serve as the new forces. CNewForceManageDlg
// shows one row per new force (the ruler's portrait as its button, the cities, the colour);
// CNewForceColorDlg offers the ten colours of new forces.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/screens/officers/RulerPortrait.h"
#include "startup/screens/StartupBaseDialog.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"

class CCity;
class CForce;
class CGameData;
class CPerson;

inline constexpr int kNewForceCount = 4;
inline constexpr int32_t kFirstNewForceId = 36;
inline constexpr int32_t kLastNewForceId = 39;
inline constexpr int32_t kFirstNewForceColour = 40;
inline constexpr int32_t kLastNewForceColour = 49;
inline constexpr int32_t kNewForceRulerListCode = 61;
inline constexpr int32_t kNewForceCityListCode = 62;
inline constexpr int32_t kNewForceCitiesListCode = 63;
inline constexpr int32_t kNewForceLeaveQuestion = 5011;
inline constexpr int32_t kNewForceNotInUseMessage = 5218;
inline constexpr int32_t kNewForceOfficersMovedMessage = 5219;

// The id of new force n (0 to 3): the n-th force of id 36 to 39 in table order; -1 when none.
int32_t GetNewForceId(CGameData& db, int n);
CForce* GetNewForce(CGameData& db, int n);
bool IsNewForceInUse(CGameData& db, int n);
// The ruler of new force n while it is in use (null otherwise).
const CPerson* NewForceRuler(CGameData& db, int n);
int32_t CountNewForcesInUse(CGameData& db);
// A colour is in use when some force in use has it (-1 counts as in use).
bool IsForceColourInUse(CGameData& db, int32_t colour);
// The officers that may lead new force n and the cities it may take.
std::vector<CPerson*> NewForceRulerCandidates(CGameData& db, int n);
std::vector<CCity*> NewForceCityCandidates(CGameData& db, int n);

// The changes themselves (the derived data is recomputed by each of them).
// Founds new force n with the officer in the city, or gives a founded one a new ruler.
bool SetUpNewForce(CGameData& db, int n, CPerson& ruler, CCity& city);
// Gives the force's district the cities selected and takes the others away; whether a
// serving officer had to move to the ruler's city.
bool SetNewForceCities(CGameData& db, int n, const std::vector<CCity*>& selected);
void SetNewForceColour(CGameData& db, int n, int32_t colour);
void DissolveNewForce(CGameData& db, int n);
void RefreshCityStores(CGameData& db);
void FinishNewForces(CGameData& db);

// The runs of the management dialog's rows.
int32_t FoundNewForce(CGameData& db, int n);
void ChangeNewForceCities(CGameData& db, int n);
void ChooseNewForceColour(CGameData& db, int n);
// The whole management, from the placement dialog's second button.
void ManageNewForces(CGameData& db);
// Whether the placement may open the management: a city free for a new force (0 when not),
// and somebody who could lead it.
bool HasCityForNewForce(CGameData& db);
bool HasRulerForNewForce(CGameData& db);

class CNewForceManageDlg : public CStartupBaseDialog {
public:
    static constexpr int32_t kAccept = 12;

    CNewForceManageDlg(CGameData& db, bool changed);
    ~CNewForceManageDlg() override;

    void Open() override;
    void Close() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    bool DetachSprites() override;
    void OnAccept() override;
    void OnCancel() override;
    bool Cancelled() const { return cancelled_; }
    bool Changed() const { return changed_; }

    void RefreshRows();
    // The ruler's portrait (the 90 x 128 face, drawn smaller) as the row's ruler button.
    static constexpr VxPoint kPortraitSize = CRulerPortrait::kFaceSize;
    static constexpr VxPoint kRulerSize = CRulerPortrait::kPlateSize;
    CVexorMarkerNarButton& RulerButton(int n) { return rows_[static_cast<std::size_t>(n)].ruler; }
    CVexorStrNarButton& CitiesButton(int n) { return rows_[static_cast<std::size_t>(n)].cities; }
    CVexorStrNarButton& ColourButton(int n) { return rows_[static_cast<std::size_t>(n)].colour; }
    CVexorStrNarButton& DissolveButton(int n) { return rows_[static_cast<std::size_t>(n)].dissolve; }
    const std::string& CityCountText(int n) const { return rows_[static_cast<std::size_t>(n)].cityText; }
    // The face number the row's portrait shows (-1: the row has no ruler) and how it came out:
    // 1 the face's picture, 2 the unknown face, 0 nothing.
    int32_t RulerFace(int n) const { return rows_[static_cast<std::size_t>(n)].portrait.Face(); }
    int RulerFaceDrawn(int n) const { return rows_[static_cast<std::size_t>(n)].portrait.Drawn(); }
    const CVexorSurface* RulerPortrait(int n) const { return rows_[static_cast<std::size_t>(n)].portrait.Surface(); }
    // The colour the row's swatch shows (-1: none).
    int32_t SwatchColour(int n) const { return rows_[static_cast<std::size_t>(n)].swatch; }

private:
    struct Row {
        CVexorMarkerNarButton ruler;
        CVexorStrNarButton cities, colour, dissolve;
        CParamView2 cityCount, colourLabel;
        CVexorStrButton tile;     // the colour, shown only
        CRulerPortrait portrait;  // the ruler's face the ruler button shows
        int32_t swatch = -2;  // the colour painted into the tile (-2: not yet)
        std::string cityText;
    };
    CGameData& db_;
    std::array<Row, kNewForceCount> rows_;
    bool built_ = false;
    bool changed_ = false;
    bool cancelled_ = false;
};

class CNewForceColorDlg : public CStartupBaseDialog {
public:
    explicit CNewForceColorDlg(CGameData& db);
    ~CNewForceColorDlg() override;

    void Open() override;
    void Close() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    bool DetachSprites() override;
    void OnCancel() override;
    bool Cancelled() const { return cancelled_; }
    // The chosen colour, -1 before a choice.
    int32_t Colour() const { return colour_; }
    CVexorStrNarButton& ColourButton(int i) { return colours_[static_cast<std::size_t>(i)]; }
    CVexorStrNarButton& BackButton() { return back_; }

private:
    CGameData& db_;
    std::array<CVexorStrNarButton, 10> colours_;
    CVexorStrNarButton back_;
    CParamView2 caption_;
    bool built_ = false;
    bool cancelled_ = false;
    int32_t colour_ = -1;
};

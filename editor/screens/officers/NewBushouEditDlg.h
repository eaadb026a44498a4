// CNewBushouEditDlg: the dialog in which one new officer is edited, on his live record (the
// run that opens it keeps the copy a cancel goes back to). It hosts the officer edit page and
// the pages it opens; only one is shown and usable at a time (the edit mode). The choices
// that need a list (skills, troop type, tactic, secret plans, the family ties, the
// compatibility link, liked and disliked officers) are run by the dialog itself. "決定" is
// enabled only while the names pass the text rules; its hover text says which rule fails.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "editor/screens/officers/PersonEditView.h"
#include "graphics/resources/ImageSet.h"
#include "startup/screens/StartupBaseDialog.h"

class CGameData;

inline constexpr int32_t kNewOfficerEditContext = 66;
inline constexpr int32_t kNewOfficerEditHelpTopic = 242;
inline constexpr int32_t kNewOfficerEditTitle = 67;
inline constexpr int32_t kNewOfficerPortraitTitle = 68;
// The accept button's hover texts: names missing, characters refused, blank in the biography.
inline constexpr int32_t kNamesMissingMessage = 5238;
inline constexpr int32_t kNameCharactersMessage = 5239;
inline constexpr int32_t kBiographyBlankMessage = 5240;
inline constexpr int32_t kLeaveEditQuestion = 5241;
inline constexpr int32_t kTacticLostQuestion = 5232;
inline constexpr int32_t kOtherLineFatherQuestion = 5234;

// Edit modes.
enum NewOfficerEditMode : int32_t {
    kEditModePerson = 0,
    kEditModePortrait,
    kEditModePersonality,
    kEditModeAbility,
    kEditModeLifespan,
    kEditModeList,
};

// The text rules of "決定": 0 when they pass, else the message of the last rule that fails.
int32_t NewOfficerNameProblem(CGameData& db, int32_t officerId);

class CNewBushouEditDlg : public CStartupBaseDialog {
public:
    explicit CNewBushouEditDlg(CGameData& db);
    ~CNewBushouEditDlg() override;

    void Open() override;
    void Close() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    bool DetachSprites() override;
    void OnCancel() override;

    int32_t SetEditMode(int32_t mode);
    int32_t EditMode() const { return mode_; }
    void Refresh() override;
    void UpdateAcceptButton();
    newofficer::CPersonEditView& PersonPage() { return page_; }

    // The choices behind the page's buttons (also what a click on them runs).
    void ChooseSkills(bool battle);
    void ChooseTroopType();
    void ChooseTactic();
    void ChooseSecretPlans();
    void ChooseTie(int32_t pageButton);

private:
    void HandlePageButton(int32_t relativeId);
    CPerson* Officer() const;
    // One choice over the items under the list kind and (when not -1) the list code; the
    // index of the chosen item or -1. `several`: a multiple choice of at most `limit`.
    int RunChoice(std::vector<ListItem>& items, int listKind, int32_t listCode, bool several, int limit);
    void BackToPage();

    CGameData& db_;
    newofficer::CPersonEditView page_;
    bool pageBuilt_ = false;
    int32_t mode_ = kEditModePerson;
    bool keyFlag_ = false;
    CImageSetHold sets_;
};

// The dialog run on the edit manager's current officer: 1 accepted, 0 cancelled.
int32_t RunNewBushouEditDialog(CGameData& db, zngl::IMemoryAllocator* allocator);

// CPersonEdit, the editor of the officer records: the officers of the list that opened it
// on the left, two pages of the current officer's values on the right ("基本" and "個人").
// Eleven "変更" buttons open a value dialog or a list of choices; what the player accepts
// goes into the editor's copy of all 1500 officers, and only apply writes it on: into the
// live officers in a game, into the officer edit data (and through it into the officers)
// from the title's edit menu, where two buttons also take one officer or all of them back
// to the scenario's values.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/records/Person.h"
#include "editor/screens/editorframe/EditorFrame.h"
#include "ui/details/PanelWidgets.h"

class CGameData;
class CMarkerView;

inline constexpr int32_t kPersonEditScreenId = 143;
inline constexpr int32_t kPersonEditHelpTopic = 443;
inline constexpr int32_t kPersonEditPages = 2;
inline constexpr int32_t kPersonEditOfficers = 1500;
inline constexpr int32_t kPersonEditEditableOfficers = 1300;
// The officer list's kind: a chosen row opens this editor.
inline constexpr int32_t kPersonEditListKind = 78;
// The question before a troop type the current tactic does not support.
inline constexpr int32_t kPersonEditTroopQuestion = 5232;

// The change buttons' control ids from the editor's id base.
enum PersonEditChange : int32_t {
    kChangePerson = 0x1200,
    kChangeAbilities = 0x1201,
    kChangeSkills = 0x1202,
    kChangeTroopType = 0x1203,
    kChangeTactic = 0x1204,
    kChangePortrait = 0x1205,
    kChangeLifespan = 0x1300,
    kChangeLoyalty = 0x1301,
    kChangePlans = 0x1302,
    kChangeLiked = 0x1303,
    kChangeDisliked = 0x1304,
};
inline constexpr int32_t kPersonEditChangeButtons = 11;

// ---- what an accepted choice writes into the working record ---------------------------
// Voice 0..44, bravery 0..3, righteousness 0..4.
void WritePersonValues(CPerson& w, int32_t voice, int32_t bravery, int32_t righteousness);
// For each ability total t: the base t clamped 1..100, the part above 100 clamped 0..120.
void WriteAbilityTotals(CPerson& w, std::span<const int32_t, 4> totals);
// The death year from the birth year and the life span, clamped to the year range.
void WriteLifeSpan(CPerson& w, int32_t span);
void WriteLoyaltyAndStipend(CPerson& w, int32_t loyalty, int32_t stipend);
// Five id words (liked, disliked, secret plans): the ids in order, each clamped to 0..hi,
// the words after them none.
void WriteIdList(CPerson& w, const FieldSpec& field, std::span<const int32_t> ids, int32_t hi);
// The skill flags: 1 for the chosen skills among the listed ones, 0 for the others listed.
void WriteSkills(CPerson& w, std::span<const int32_t> listed, std::span<const int32_t> chosen);

// The choices a change list offers (ids in list order). The troop types are those an officer
// leads: the ones without an equipment category (ids 0-2 and 12-17).
std::vector<int32_t> SkillChoices(CGameData& db);
std::vector<int32_t> TroopTypeChoices(CGameData& db);
std::vector<int32_t> TacticChoices(CGameData& db, int32_t troopType);
std::vector<int32_t> PlanChoices(CGameData& db);
// An officer the edited one may like (dislike): 0-899 or 1000-1297, in use, not himself and
// not among those he dislikes (likes).
bool IsLikedChoice(CGameData& db, const CPerson& edited, int32_t candidate);
bool IsDislikedChoice(CGameData& db, const CPerson& edited, int32_t candidate);

class CPersonEdit final : public CEditorFrame {
public:
    explicit CPersonEdit(CGameData& db);
    ~CPersonEdit() override;

    // Copies the officer table (and in edit-data mode the edited states), then the dialog's set-up.
    void Setup(const DialogCreateRecord& record) override;
    void CopyPersonTable();
    void SelectPerson(int32_t id);
    void BindWorkingRecord(int32_t id);
    bool IsCurrentChanged(int32_t id) const;
    // Whether the officer's editable values differ from his scenario values (false
    // without an edit entry).
    bool DiffersFromDefault(const CPerson& wrapper) const;
    void ResetPersons(int32_t id);
    void ApplyChanges();
    void Apply() override;
    bool CurrentRecordChanged() const override { return IsCurrentChanged(currentId_); }

    // The change handlers (each runs its dialog or list modally).
    void EditPerson();
    void EditAbilities();
    void EditSkills();
    void EditTroopType();
    void EditTactic();
    // The portrait dialog over the working record (edit-data mode only), the editor hidden.
    void EditPortrait();
    void EditLifespan();
    void EditLoyaltyAndStipend();
    void EditSecretPlans();
    void EditLikedOfficers();
    void EditDislikedOfficers();
    void Refresh() override;

    void Open() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void ReleaseWidgets() override;
    void FillRows() override { FillRowsFromItems(); }
    std::unique_ptr<CRenderScrollSpriteDIBase> CreateRenderer() override;
    int32_t GetPageCount() const override { return kPersonEditPages; }
    // Shows the live views of the current page (while the pages slide, their picture instead).
    void SetPageVisibility() override;
    void CreatePageSurface() override;
    void RenderPage() override;

    // ---- reading ---------------------------------------------------------------------------
    int32_t CurrentId() const { return currentId_; }
    const CPerson* LivePerson() const { return live_; }
    CPerson& Wrapper() { return person_; }
    const uint8_t* WorkingRecord(int32_t id) const { return work_.Record(id); }
    bool Touched(int32_t id) const { return InTable(id) && touched_[static_cast<size_t>(id)] != 0; }
    bool EditedNow(int32_t id) const { return InTable(id) && editedNow_[static_cast<size_t>(id)] != 0; }
    CVexorStrButton* ChangeButton(int32_t controlId) const;
    CParamView2* PanelAt(int32_t i) const { return panels_.At(i); }
    int32_t PanelCount() const { return panels_.Count(); }
    // The panel of a caption (the first whose caption it is), null for none.
    CParamView2* PanelByCaption(const char* caption) const;
    CParamView2* NameLine() const { return nameLine_.get(); }
    CMarkerView* SkillMarker(int32_t i) const;
    CMarkerView* StatusMarker(int32_t i) const;
    const std::string& SkillMarkerGlyphs() const { return skillGlyphs_; }
    // The title plate with "武将", and the force mark in the force's colour beside the name
    // line (shown while the officer serves a force).
    const CImageSprite& TitlePlate() const { return titlePlate_; }
    const CImageSprite& ForceMark() const { return forceMark_; }
    bool ForceMarkShown() const { return forceShown_; }
    // The value shown by a page panel (by its caption), "" when there is none.
    std::string PanelValue(const char* caption) const;

protected:
    void BuildControls() override;
    void HidePageWidgets() override;
    void DrawPageInto(int32_t page, int32_t x) override;

private:
    static bool InTable(int32_t id) { return id >= 0 && id < kPersonEditOfficers; }
    uint8_t* Working() { return work_.Record(currentId_); }
    // Runs a list of choices over the editor; the chosen ids (empty and false when left).
    bool RunChoice(int32_t listCode, int32_t listKind, std::vector<ListItem>& rows, int32_t limit);
    // After a change handler: the edit-data states, then a refresh.
    void AfterChange(const std::vector<uint8_t>& before);
    void ResetPerson(int32_t id);
    void UpdateResetButtons();
    void RefreshTexts();
    void EditOfficerList(bool liked);

    CGameData& db_;
    CEditorWorkingCopy work_;
    int32_t currentId_ = -1;
    CPerson* live_ = nullptr;
    CPerson person_;
    std::array<uint8_t, kPersonEditOfficers> touched_{};
    std::array<uint8_t, kPersonEditOfficers> editedAtOpen_{};
    std::array<uint8_t, kPersonEditOfficers> editedNow_{};
    CDetailsPanelSet panels_;
    std::unique_ptr<CParamView2> nameLine_;
    std::array<std::unique_ptr<CMarkerView>, 3> statusMarkers_;
    std::array<std::unique_ptr<CMarkerView>, 21> skillMarkers_;
    std::array<std::unique_ptr<CVexorStrButton>, kPersonEditChangeButtons> changeButtons_;
    std::string skillGlyphs_;
    CImageSprite titlePlate_, forceMark_, forceFrame_;
    CFontSprite title_;
    bool forceShown_ = false;
    bool built_ = false;
};

// Runs the editor on the officer over the list's rows (edit-data mode from the title's
// list); answers the row current at the end and writes the back flag and the jump code.
int32_t RunPersonEdit(CGameData& db, ListSelectionContext* ctx, std::span<ListItem> rows, CView* parent,
                      int32_t officerId, bool editDataMode, int32_t* jump, int32_t* back);

// The officer list's editor (list kind 78).
void InstallPersonEditor();
void RemovePersonEditor();

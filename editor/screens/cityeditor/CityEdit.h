// CCityEdit, the in-game editor of the 40 cities: the cities of the list that opened it on
// the left, three pages on the right ("基本" troops, defence and public order; "兵装" the
// siege weapons and the equipment stocks; "技術" the city's technologies). A "変更" button
// opens a value dialog over the current city's working copy; nothing reaches the live
// cities before the apply button writes all 40 working copies at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "editor/screens/editorframe/EditorFrame.h"
#include "ui/details/PanelWidgets.h"

class CDIMinimapView;
class CMarkerView;
class CGameData;

inline constexpr int32_t kCityEditScreenId = 142;
inline constexpr int32_t kCityEditListKind = 28;
inline constexpr int32_t kCityEditPages = 3;
inline constexpr int32_t kCityEditCities = 40;
// The change buttons, from the editor's id base.
inline constexpr int32_t kCityEditCityButton = 5120;
inline constexpr int32_t kCityEditArmsButton = 5200;
inline constexpr int32_t kCityEditArmamentButton = 5201;
inline constexpr int32_t kCityEditTechnologyButton = 5280;
inline constexpr int32_t kCityEditTechnologySlots = 9;
// The technology list: its list kind and code, and the most technologies chosen.
inline constexpr int32_t kCityEditTechListKind = 120;
inline constexpr int32_t kCityEditTechListCode = 149;
inline constexpr int32_t kCityEditTechChoices = 9;

// The chosen technologies (the selected rows, whose records are technologies, in list
// order) into the city's twelve entries: the first twelve as their ids (-1 kept, below 1
// written 0, above 35 written 36), the rest -1.
void WriteCityTechChoice(CCity& city, std::span<const ListItem> rows);
// The technology entry of a list: -1 becomes 255 (no technology), 0 or below 0, 36 and
// above 36, 1..35 unchanged.
int32_t CityTechEntityValue(int32_t entry);

// Spreads a defence value over the city's defence works: with P = value x 100 / the city's
// maximum defence, every existing work above 0 becomes min(max(capacity x P / 100, 1),
// capacity); works at 0 or below stay. Nothing for a city without works.
void SpreadCityDefence(CGameData& db, CCity& city, int32_t value);

class CCityEdit final : public CEditorFrame {
public:
    explicit CCityEdit(CGameData& db);
    ~CCityEdit() override;

    // Copies the 40 city records into the working copy, then the dialog's set-up.
    void Setup(const DialogCreateRecord& record) override;
    // The live city of the id becomes current (the id is kept also when it has none).
    void SelectCity(int32_t id);
    // The changed flag when the city left had changed; the new city's working record
    // becomes the snapshot and the embedded city's record.
    void BindWorkingRecord(int32_t id);
    void Apply() override;
    bool CurrentRecordChanged() const override { return work_.DiffersFromSnapshot(); }
    // The shown values, then the apply button.
    void Refresh() override;

    // The change buttons' dialogs, run modally over the editor.
    void EditCity();
    void EditArms();
    void EditArmament();
    // The technology list over the editor (at most nine chosen); on a decision the chosen
    // technologies become the working copy's entries.
    void EditTechnologies();

    void Open() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void ReleaseWidgets() override;
    void FillRows() override { FillRowsFromItems(); }
    std::unique_ptr<CRenderScrollSpriteDIBase> CreateRenderer() override;
    int32_t GetPageCount() const override { return kCityEditPages; }
    void CreatePageSurface() override;
    void SetPageVisibility() override;

    // ---- reading ----------------------------------------------------------------------------
    int32_t CurrentId() const { return currentId_; }
    const CCity* LiveCity() const { return live_; }
    const CCity& EditedCity() const { return city_; }
    const uint8_t* WorkingRecord(int32_t id) const { return work_.Record(id); }
    // 0 the basic page's, 1 and 2 the equipment page's, 3 the technology page's.
    CVexorStrButton* ChangeButton(int32_t i) const {
        return i >= 0 && i < 4 ? changeButtons_[static_cast<size_t>(i)].get() : nullptr;
    }
    // Panels: the two header panels, then the basic page's, the equipment page's and the
    // technology page's heading.
    int32_t PanelCount() const { return panels_.Count(); }
    CParamView2* Panel(int32_t i) const { return panels_.At(i); }
    // The panel bound to a list column on a page (null: none).
    CParamView2* ColumnPanel(int32_t column, int32_t page) const;
    // Mark 0 the city type, 1 "州都", 2 "前線", 3 "分断": whether it shows.
    bool MarkShown(int32_t i) const { return i >= 0 && i < 4 && markShown_[static_cast<size_t>(i)]; }
    CMarkerView* Mark(int32_t i) const { return i >= 0 && i < 4 ? marks_[static_cast<size_t>(i)].get() : nullptr; }
    // The technology page's marks of the first nine technology entries (null: none made).
    CMarkerView* TechnologyMark(int32_t slot) const {
        return slot >= 0 && slot < kCityEditTechnologySlots ? techMarks_[static_cast<size_t>(slot)].get() : nullptr;
    }
    // The plate over the list and its label "都市".
    const CImageSprite& TitlePlate() const { return titlePlate_; }
    const CFontSprite& TitleLabel() const { return title_; }
    bool HasPortrait() const { return hasPortrait_; }
    // The force-colour mark's multiplier (the holding force's colour).
    uint32_t ForceTint() const { return tint_; }
    // The player's own officer stays in the city: his mark shows, and the pointer over it
    // names him in the balloon.
    bool PlayerOfficerHere() const { return playerOfficerHere_; }

protected:
    void BuildControls() override;
    void HidePageWidgets() override;
    void DrawPageInto(int32_t page, int32_t x) override;

private:
    void ShowValues();
    void OnPointerMove(const ViewNotification& n);
    // The embedded city's four officer lists from the officers located in it (they feed the
    // officer-count columns).
    void RebuildPersonLists();
    // The city's twelve technology entities take the working copy's entries.
    void SetTechnologyEntities();
    // Runs a value dialog over the embedded city; true when it was decided.
    template <class Dialog>
    bool RunValueDialog(Dialog& dialog);

    CGameData& db_;
    CEditorWorkingCopy work_;
    int32_t currentId_ = -1;
    CCity* live_ = nullptr;
    CCity city_;
    CDetailsPanelSet panels_;
    std::array<std::unique_ptr<CVexorStrButton>, 4> changeButtons_;
    std::unique_ptr<CDIMinimapView> minimap_;
    // The city's type, "州都", "前線" and "分断", and the governor's portrait.
    std::array<std::unique_ptr<CMarkerView>, 4> marks_;
    std::array<bool, 4> markShown_{};
    // The first nine technology entries: the technology's name, or the placeholder.
    std::array<std::unique_ptr<CMarkerView>, kCityEditTechnologySlots> techMarks_;
    CImageSprite titlePlate_;
    CFontSprite title_;
    CImageSprite portrait_;
    bool hasPortrait_ = false;
    CImageSprite colour_;
    uint32_t tint_ = 0;
    CImageSprite officerMark_;
    bool playerOfficerHere_ = false;
    bool built_ = false;
};

// For every city and technology: listed by the live city with its requirements met.
using CityTechNotes = std::array<std::array<bool, kCityTechCount>, 40>;
CityTechNotes NoteCityTechs(CGameData& db);
// Brings the technology effects in line with the live cities after an edit: a technology
// noted before and no longer listed loses its standing effect and its production orders;
// one not noted before and usable now puts its standing effect in force.
void SettleCityTechs(CGameData& db, const CityTechNotes& before);

// Runs the editor on the city over the list's rows; answers the row current at the end and
// writes the back flag (left through the back button). The technology effects are settled
// once the editor has closed.
int32_t RunCityEdit(CGameData& db, ListSelectionContext* ctx, std::span<ListItem> rows, CView* parent, int32_t cityId,
                    bool editData, int32_t* back);
// The list selection's editor of list kind 28 (the editor menu's "都市編集").
void InstallCityEditor();
void RemoveCityEditor();

// The production posting dialog: for a production facility the player chooses what it
// makes (three products and the city's fourth) and which officer runs the production,
// with the city's stocks, the running production and what the chosen officer would make
// in how long. The runner hands the decision to IssueProductionOrder.
#pragma once

#include <array>
#include <cstdint>

#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/dialogs/city/CityDialogParts.h"
#include "graphics/resources/ImageSet.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/GroupButton.h"

inline constexpr int32_t kProductionDialogWidth = 1024;
inline constexpr int32_t kProductionDialogHeight = 372;
inline constexpr int32_t kProductionHelpTopic = 262;
inline constexpr int32_t kProductionDialogScreen = 0;
inline constexpr int32_t kNothingChangesMessage = 5008;

// The city's fourth product: the first of products 3-6 whose needed city technology the
// city lists, -1 none. (Products 0-2 always have their own buttons.)
int32_t FindFourthProduct(CGameData& db, int32_t city);
// The narration of a product the facility cannot make, by GetWorkshopChoices' reason:
// 1 10495 (the weapons technique), 2 10496, 3 10497 (the product's name); -1 otherwise.
int32_t ProductRefusalMessage(int32_t reason);

class CHaizokuSeizouCmdDialog final : public CCityCmdDialog {
public:
    explicit CHaizokuSeizouCmdDialog(CGameData& db) : CCityCmdDialog(db) {}
    ~CHaizokuSeizouCmdDialog() override;

    // The facility, its current officer and unit, the eligible officers (members of
    // production units left out, the current officer added) sorted for the facility.
    void Init(int32_t facility);
    void SetFourthProduct(int32_t product) { fourth_ = product; }
    ProductionPosting GetDecision() const;

    // Shows or hides the dialog; the fourth product's panel stays hidden without one.
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void DestroyStandardButtons() override;

    // Inspection.
    int32_t ProductButtonCount() const { return productCount_; }
    CVexorStrNarButton& ProductButton(int32_t i) { return products_[static_cast<std::size_t>(i)]; }
    int32_t SelectedIndex() const { return selected_; }
    int32_t SelectedProduct() const { return ProductOfButton(selected_); }
    int32_t ChosenOfficer() const { return chosen_; }
    int32_t CurrentOfficer() const { return current_; }
    int32_t FourthProduct() const { return fourth_; }
    const CParamView2& Panel(int32_t i) const { return panels_[static_cast<std::size_t>(i)]; }
    VxRect ProductGroupRect() const { return group_.GetAbsoluteRect(); }
    const VxRect& ListButtonRect() const { return listButtonRect_; }
    COfficerStrip& Strip() { return strip_; }

protected:
    void BuildControls() override;
    void OnSelectionChanged() override;

private:
    int32_t ProductOfButton(int32_t i) const { return i < 3 ? i : (i == 3 ? fourth_ : -1); }
    const CActionUnit* CurrentUnit() const;
    int32_t UnitProduct() const;
    void UpdateButtons();
    void UpdateChosenPanels();
    void ShowCurrentState();
    void RunOfficerList();

    int32_t facility_ = -1;
    int32_t current_ = -1;
    int32_t currentUnit_ = -1;
    int32_t fourth_ = -1;
    int32_t chosen_ = -1;
    int32_t selected_ = 0;
    int32_t productCount_ = 0;
    COfficerStrip strip_;
    CGroupButton group_;
    bool groupBuilt_ = false;
    std::array<CVexorStrNarButton, 4> products_{};
    CVexorNarButton listButton_;
    VxRect listButtonRect_{};
    std::array<CParamView2, 16> panels_{};
    CImageSprite card_;
    CImageSprite cardLabel_;
    CImageSprite note_;
    CImageSetHold sets_;
    bool built_ = false;
};

// The whole command: the dialog over the facility (allocators null: the system
// allocator) and, when decided, IssueProductionOrder with the decision. Returns the
// dialog's result word (1 decided); 0 at once, with nothing shown, for an id that names
// no built production facility of a city.
int32_t RunHaizokuSeizouCmdDialog(CGameData& db, zngl::IMemoryAllocator* secondAllocator, int32_t facility,
                                  zngl::IMemoryAllocator* viewAllocator);

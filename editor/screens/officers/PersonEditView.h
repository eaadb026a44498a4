// CPersonEditView: the main page on which a new officer is made. Three tabs: "基本" (the five
// name fields, the portrait, personality, abilities, skills, troop type and tactic with the
// buttons that open their pages or choices), "個人" (birth and death, the family ties, the
// compatibility link, liked and disliked officers and the secret plans) and "列伝" (the
// biography text). The page works on the live record of the edit manager's current officer:
// the name fields edit the record's texts in place, its own buttons (tabs, automatic
// setting, the cancel buttons of the ties) change the record at once, and every other button
// is reported to the host by its control id (LastPressed), which runs the page or choice.
//
// Control ids, from the id base the host gives: tabs +4096..4098; basic buttons +4608
// ("自動設定"), +4609 portrait, +4611 personality, +4612 abilities, +4613/4614 skills,
// +4615 troop type, +4616 tactic; personal buttons +4864 birth and death, +4865/4866 father
// change/cancel, +4867/4868 mother, +4869/4870 spouse, +4871/4872 sworn sibling, +4873/4874
// compatibility link, +4875/4876 liked, +4877/4878 disliked, +4879 secret plans; name fields
// +5120..5124, biography +5376; +5632 asks for a refresh.
#pragma once

#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/resources/ImageSet.h"
#include "editor/screens/officerpages/PersonAgeView.h"
#include "graphics/view/View.h"
#include "ui/ListSelection.h"
#include "ui/markers/MarkerViews.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/TextEntry.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CPerson;

namespace person_page {
inline constexpr int32_t kTabFirst = 4096;
inline constexpr int32_t kAutoSet = 4608;
inline constexpr int32_t kPortrait = 4609;
inline constexpr int32_t kVoice = 4610;
inline constexpr int32_t kPersonality = 4611;
inline constexpr int32_t kAbility = 4612;
inline constexpr int32_t kSkills = 4613;
inline constexpr int32_t kBattleSkills = 4614;
inline constexpr int32_t kTroopType = 4615;
inline constexpr int32_t kTactic = 4616;
inline constexpr int32_t kLifespan = 4864;
inline constexpr int32_t kFather = 4865;
inline constexpr int32_t kFatherCancel = 4866;
inline constexpr int32_t kMother = 4867;
inline constexpr int32_t kMotherCancel = 4868;
inline constexpr int32_t kSpouse = 4869;
inline constexpr int32_t kSpouseCancel = 4870;
inline constexpr int32_t kSworn = 4871;
inline constexpr int32_t kSwornCancel = 4872;
inline constexpr int32_t kLink = 4873;
inline constexpr int32_t kLinkCancel = 4874;
inline constexpr int32_t kLiked = 4875;
inline constexpr int32_t kLikedCancel = 4876;
inline constexpr int32_t kDisliked = 4877;
inline constexpr int32_t kDislikedCancel = 4878;
inline constexpr int32_t kSecretPlans = 4879;
inline constexpr int32_t kNameFieldFirst = 5120;
inline constexpr int32_t kBiographyField = 5376;
inline constexpr int32_t kRefreshRequest = 5632;
inline constexpr int kPages = 3;
inline constexpr float kSlideSeconds = 0.4f;
// The page's size (the host centres it).
inline constexpr int32_t kWidth = 960;
inline constexpr int32_t kHeight = 430;
}  // namespace person_page

// The talent mode's page (the naming of a promoted talent) is its own class in the talent
// screens; this one, the normal mode's, lives in the new-officer screens' namespace.
namespace newofficer {

class CPersonEditView : public CView {
public:
    CPersonEditView() = default;
    ~CPersonEditView() override;

    // Builds the page over the current officer (GetPersonEditManager().CurrentId()) and turns
    // to page 0. False when there is no current officer.
    bool Create(CGameData& db, zngl::IMemoryAllocator* allocator, int32_t idBase, CView* parent, const VxRect& rect);
    void Release() override;

    // Writes every shown value from the records (skipped while a slide runs).
    void Refresh() override;
    // Starts the slide to another page (nothing for the current one); without the slide the
    // page stands at once.
    void SelectPage(int page, bool slide = true);
    // The host's arrow moves: 261 the next page, 260 the previous one (only while shown and
    // no slide runs); the active name field is left, the tab follows, sound 2.
    void MovePage(int32_t move);
    int Page() const { return page_; }
    bool Sliding() const { return slideLeft_ > 0.0f; }

    // The candidate lists of the ties (0 father, 1 mother, 2 spouse, 3 sworn; any other k
    // gives list 0), rebuilt after each cancel and by the host after each choice.
    void BuildCandidateLists();
    std::vector<ListItem>& GetCandidateList(int k);
    int32_t GetCandidateCount(int k);

    // The control id of the last notification (absolute, base included); -1 none.
    int32_t LastPressed() const { return lastPressed_; }
    void ClearLastPressed() { lastPressed_ = -1; }
    // Leaves the active text field, if any.
    void DeactivateEntries();
    bool AnyEntryActive() const;

    // ---- what the tests and the gallery look at ----
    CIMEInput& NameField(int i) { return names_[static_cast<std::size_t>(i)]; }
    CIMEInput& BiographyField() { return biography_; }
    CVexorStrNarButton& Button(int32_t relativeId);
    CVexorStrButton& Tab(int i) { return tabs_[static_cast<std::size_t>(i)]; }
    const std::string& BasicValue(int row) const { return basicValues_[static_cast<std::size_t>(row)]; }
    const std::string& PersonalValue(int row) const { return personalValues_[static_cast<std::size_t>(row)]; }
    bool PortraitShown() const { return portraitShown_; }
    // Marker 0 the tactic, 1-20 the skills 0-19 (null when it could not be made).
    CMarkerView* Marker(int i) { return markers_[static_cast<std::size_t>(i)].get(); }
    const std::string& TacticName() const { return tacticName_; }
    // The age table of the personal page (built when it could be made).
    const CPersonAgeView* Ages() const { return ageMade_ ? &ages_ : nullptr; }
    int32_t IdBase() const { return idBase_; }

    void OnFrame(uint32_t elapsedMs) override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;

private:
    struct ButtonPlace {
        int32_t id;
        int page;
        VxRect rect;
        const char* caption;
    };
    CPerson* Officer() const;
    void ShowPageContent();
    void CollectContent();
    void PlaceSlide();
    void RunCancel(int32_t relativeId);
    void UpdateEnableStates();
    void DrawPortrait();

    CGameData* db_ = nullptr;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    int32_t idBase_ = 0;
    int32_t officerId_ = -1;
    std::array<CIMEInput, 5> names_;
    CIMEInput biography_;
    bool biographyMade_ = false;
    static constexpr int kBasicRows = 22;
    static constexpr int kPersonalRows = 12;
    std::array<CParamView2, kBasicRows> basic_;
    std::array<bool, kBasicRows> basicMade_{};
    std::array<std::string, kBasicRows> basicValues_;
    std::array<CParamView2, kPersonalRows> personal_;
    std::array<std::string, kPersonalRows> personalValues_;
    std::vector<std::pair<int32_t, CVexorStrNarButton*>> buttons_;
    std::array<std::unique_ptr<CMarkerView>, 21> markers_;
    // Every view of the three pages' content, with its page and place.
    struct Content {
        CView* view;
        int page;
        VxRect base;
    };
    std::vector<Content> content_;
    std::string tacticName_;
    CPersonAgeView ages_;
    bool ageMade_ = false;
    std::array<CVexorStrButton, person_page::kPages> tabs_;
    CImageSprite frame_;
    CImageSprite portrait_;
    bool portraitShown_ = false;
    int page_ = 0;
    int previousPage_ = 0;
    float slideLeft_ = 0.0f;
    std::array<std::vector<ListItem>, 5> candidates_;
    int32_t lastPressed_ = -1;
    bool built_ = false;
    CImageSetHold sets_;
};

}  // namespace newofficer

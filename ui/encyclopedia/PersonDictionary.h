// The officer encyclopedia: one officer at a time over the whole dialog area, a scrolling
// name list on the left and two pages on the right, "基本" (name and reading, the four
// base abilities, parents, troop type, the face, the battle tactic and the twenty skills)
// and "列伝" (his biography). Officers whose details are not revealed are listed in grey
// with every detail hidden; the visitors (1300-1349) and officers in status 6 are never
// grey but show no tactic and no skills. Some officers have alternative portraits, cycled
// by the face switch. The officer lists of the title's achievement menu and of the
// system window's record function open it in their encyclopedia mode.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "startup/screens/StartupBaseDialog.h"
#include "ui/details/DetailsInfoBase.h"
#include "ui/details/PanelWidgets.h"

class CGameData;
class CGroupButton;
class CMarkerView;
class CPerson;
class CScrollView;
class CVexorStrButton;
struct ListItem;

inline constexpr int32_t kDictionaryRows = 1500;
inline constexpr int32_t kDictionaryVisibleLines = 10;
inline constexpr int32_t kDictionaryDialogId = 4096;  // the dialog's control-id base
inline constexpr int32_t kDictionaryPriority = 0x50000;
inline constexpr VxPoint kDictionarySize{1024, 512};
inline constexpr int32_t kDictionaryTitleImage = 92;
// Control ids as offsets from the view's id base (the dialog's + 4096).
inline constexpr int32_t kDictionaryViewIdOffset = 4096;
inline constexpr int32_t kDictionaryTabId = 4096;  // + page
inline constexpr int32_t kDictionaryFaceSwitchId = 4352;
inline constexpr int32_t kDictionaryListId = 4608;
inline constexpr int32_t kDictionaryPanels = 8;  // name line, 4 abilities, father, mother, troop type
inline constexpr int32_t kDictionaryMarkers = 21;  // the tactic, the 20 skills
inline constexpr int32_t kDictionaryFaceVariants = 10;
inline constexpr int32_t kDictionaryBiographyBytesPerLine = 50, kDictionaryBiographyLines = 13;
// Parents in this range are never named.
inline constexpr int32_t kDictionaryHiddenParentFirst = 1410, kDictionaryHiddenParentLast = 1499;
// The darkening under the dialog: priority and level.
inline constexpr int32_t kDictionaryDimPriority = 0x4ffff, kDictionaryDimLevel = 178;
inline constexpr uint32_t kDictionaryDimFadeBackMs = 500;

// The face of an officer's variant 0-9: variant 0 his own face (`ownFace`), variants 1-9
// from the alternative-portrait table; -1 for a variant he does not have.
int32_t DictionaryFace(int32_t officer, int32_t ownFace, int32_t variant);
// How many alternative portraits (variants 1-9) the table gives the officer.
int32_t DictionaryAlternativeCount(int32_t officer);
// The visitors and the officers in status 6: never grey, never a tactic or skills.
bool IsDictionarySpecial(const CPerson& officer);
// Whether the officer's details show: revealed or special.
bool IsDictionaryShown(const CPerson& officer);

// One list line: the officer's name, in the grey style when his details are hidden.
class CRenderScrollSpritePD final : public CRenderScrollSpriteDIBase {
public:
    void DrawRow(CImageSprite& sprite, const DetailsRowState& row) override;
    void DrawEmptyRow(CImageSprite& sprite) override { PrepareRow(sprite, false); }
    // The line's text style: 32 or 31 under the cursor (hovered or not), 30 hovered, 4 grey
    // for a hidden officer, else 0.
    static int32_t LineStyle(const DetailsRowState& row);
};

class CPersonDictionaryView : public CView {
public:
    enum Page { kBasicPage = 0, kBiographyPage = 1, kPages = 2 };
    enum SpriteIndex { kBackground, kTitlePlate, kFaceFrame, kFace, kBiographyFrame, kBiographyText, kListFrame, kSprites };

    CPersonDictionaryView();
    ~CPersonDictionaryView() override;
    CPersonDictionaryView(const CPersonDictionaryView&) = delete;
    CPersonDictionaryView& operator=(const CPersonDictionaryView&) = delete;

    // Builds the view under `parent` over the dialog area: the rows from the caller's items
    // (at most 1500; an item without a record ends them), the list with the cursor on the
    // first item of `officer` (whose selected flag is set), the panels, markers, face switch,
    // tabs and pictures, the cursor officer's details; pen flicks on.
    bool Create(zngl::IMemoryAllocator* allocator, int32_t idBase, int32_t priority, CView* parent, CGameData& db,
                ListItem* items, int32_t count, int32_t officer);
    // Pen flicks off again, every part freed (nothing when not built).
    void Destroy();
    void Release() override { Destroy(); }
    // The page slide, then the children.
    void Step(float seconds);
    void OnFrame(uint32_t elapsedMs) override;
    void SetVisible(bool on) override;
    void OnSysKeyDown(int32_t key, uint32_t modifiers) override;
    void OnSysKeyUp(int32_t key, uint32_t modifiers) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    // The page keys: Left on its key-down selects page 0, Right on its key-up page 1; either
    // presses the current page's tab again and plays sound 2. Nothing during a slide; every
    // call outside a slide disarms the gesture.
    void HandlePageKey(bool keyDown, int32_t key);
    void SelectPage(int32_t page);
    // Moves the cursor to a row; a row with an officer makes him current on his own face.
    void SetCursorRow(int32_t row);
    // The next alternative portrait (after the last, his own face again).
    void NextFace();
    // Writes the current officer into the widgets (nothing during a slide or without one).
    void DrawDetails();

    // ---- reading -----------------------------------------------------------------------
    bool IsBuilt() const { return built_; }
    int32_t RowCount() const { return rowCount_; }
    int32_t TopRow() const { return topRow_; }
    int32_t CursorRow() const { return cursorRow_; }
    const DetailsRow& Row(int32_t i) const { return rows_[static_cast<size_t>(i)]; }
    int32_t CurrentOfficer() const { return officerId_; }
    int32_t FaceVariant() const { return faceVariant_; }
    int32_t ShownFace() const { return shownFace_; }
    int32_t CurrentPage() const { return currentPage_; }
    int32_t PreviousPage() const { return previousPage_; }
    bool Sliding() const { return slideTimer_ > 0.0f; }
    float SlideTimer() const { return slideTimer_; }
    bool GestureArmed() const { return gestureArmed_; }
    void ArmGesture() { gestureArmed_ = true; }
    bool FaceSwitchShown() const { return faceSwitchShown_; }
    bool FaceDrawn() const { return faceDrawn_; }
    int32_t BiographyLineCount() const { return biographyLines_; }
    int32_t DetailsDraws() const { return detailsDraws_; }
    const CDetailsPanelSet& Panels() const { return panels_; }
    CMarkerView* Marker(int i) const {
        return i >= 0 && i < kDictionaryMarkers ? markers_[static_cast<size_t>(i)].get() : nullptr;
    }
    CVexorStrButton* FaceSwitch() const { return faceSwitch_.get(); }
    CVexorStrButton* Tab(int i) const { return i >= 0 && i < kPages ? tabs_[static_cast<size_t>(i)].get() : nullptr; }
    CGroupButton* TabGroup() const { return tabGroup_.get(); }
    CScrollView* List() const { return list_.get(); }
    const CImageSprite& Sprite(int i) const { return sprites_[static_cast<size_t>(i)]; }
    const CImageSprite& PageSprite() const { return pageSprite_; }
    int32_t IdBase() const { return idBase_; }

private:
    void CreateList();
    void CreateWidgets();
    void CreateSprites();
    void ShowPage();
    void MarkTab();
    void ComposeSlide();
    void DrawPageInto(CVexorSurface* target, int32_t page, int32_t x);
    void DrawFace(const CPerson& p, bool shown);
    const CPerson* Officer(int32_t id) const;

    CGameData* db_ = nullptr;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    int32_t idBase_ = 0;
    int32_t priority_ = 0;
    ListItem* items_ = nullptr;
    int32_t itemCount_ = 0;
    std::array<DetailsRow, kDictionaryRows> rows_{};
    int32_t rowCount_ = 0;
    int32_t topRow_ = 0;
    int32_t cursorRow_ = 0;
    std::unique_ptr<CRenderScrollSpritePD> renderer_;
    std::unique_ptr<CScrollView> list_;
    CDetailsPanelSet panels_;
    std::array<std::unique_ptr<CMarkerView>, kDictionaryMarkers> markers_;
    std::unique_ptr<CVexorStrButton> faceSwitch_;
    std::unique_ptr<CGroupButton> tabGroup_;
    std::array<std::unique_ptr<CVexorStrButton>, kPages> tabs_;
    std::array<CImageSprite, kSprites> sprites_;
    CFontSprite title_;
    CImageSprite pageSprite_;
    int32_t currentPage_ = kBasicPage;
    int32_t previousPage_ = kBasicPage;
    float slideTimer_ = 0.0f;
    int32_t officerId_ = -1;
    int32_t faceVariant_ = 0;
    int32_t shownFace_ = -1;
    bool gestureArmed_ = false;
    bool faceSwitchShown_ = false;
    bool faceDrawn_ = false;
    bool detailsShown_ = false;
    int32_t biographyLines_ = 0;
    int32_t detailsDraws_ = 0;
    bool built_ = false;
    bool flicksSet_ = false;
};

class CPersonDictionaryDialog final : public CStartupBaseDialog {
public:
    explicit CPersonDictionaryDialog(CGameData& db);
    ~CPersonDictionaryDialog() override;

    // The caller's list, the officer to open on and the no-darkening word (before Open).
    void SetList(ListItem* items, int32_t count, int32_t officer) {
        items_ = items;
        count_ = count < 0 ? 0 : count;
        officer_ = officer;
    }
    void SetNoDarkening(bool on) { noDarkening_ = on; }
    bool NoDarkening() const { return noDarkening_; }

    void Open() override;
    void SetVisible(bool on) override;
    void OnSysKeyDown(int32_t key, uint32_t modifiers) override;
    void OnSysKeyUp(int32_t key, uint32_t modifiers) override;
    void OnEvent(const ViewNotification& n) override;
    bool DetachSprites() override;
    // The list row last shown (-1 before any).
    int32_t LastRow() const { return lastRow_; }
    bool GestureArmed() const { return gestureArmed_; }
    CPersonDictionaryView& View() { return view_; }

private:
    void DestroyView();

    CGameData& db_;
    CPersonDictionaryView view_;
    ListItem* items_ = nullptr;
    int32_t count_ = 0;
    int32_t officer_ = -1;
    bool noDarkening_ = false;
    int32_t lastRow_ = -1;
    bool gestureArmed_ = false;
};

// Runs the encyclopedia over the caller's officers opened on `officer`, modally; darkens
// the screen under it unless `noDarkening` is set. Answers the list row last shown (-1 when
// none was). A caller's `window` is hidden during the run and the display's current window
// is the same after it.
// Without a current edit table the user's saved edit data are read into one for the run
// (the face switch reads the edit slots); none is current again afterwards.
int32_t RunPersonDictionary(zngl::IMemoryAllocator* allocator, ListItem* items, int32_t count, int32_t officer,
                            CView* window, bool noDarkening, CGameData& db);

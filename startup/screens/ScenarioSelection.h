// The scenario choice of the new-game set-up: the scenario files of the program folder, sorted
// by their start date, shown as a strip of up to seven cards with scroll buttons. Pointing at
// a card shows its date, title, description and start map; clicking a card chooses it and
// ends the dialog.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/resources/ImageSet.h"
#include "startup/screens/StartMap.h"
#include "startup/screens/StartupAnime.h"
#include "startup/screens/StartupBaseDialog.h"

inline constexpr int32_t kScenarioHeaderSize = 668;
inline constexpr int kScenarioCards = 7;
inline constexpr int32_t kScenarioCardIdOffset = 4096;
inline constexpr int32_t kScenarioCardPriority = 0x2160;
inline constexpr int32_t kScenarioScrollLeftOffset = 0x1010;
inline constexpr int32_t kScenarioScrollRightOffset = 0x1011;
inline constexpr int32_t kScenarioCardSkin = 1251;
inline constexpr int32_t kScenarioScrollLeftSkin = 3608;
inline constexpr int32_t kScenarioScrollRightSkin = 3612;
inline constexpr int32_t kScenarioMarkImage = 3616;
inline constexpr int32_t kScenarioCardFrame = 1278;
inline constexpr int32_t kScenarioOrnament = 1270;
inline constexpr int32_t kScenarioEmblemTexture = 347;
inline constexpr int32_t kScenarioHelpTopic = 190;
inline constexpr int32_t kScenarioTitleIndex = 54;
inline constexpr int32_t kScenarioImageSet = 199;
inline constexpr int32_t kScenarioNoChoiceMessage = 5175;
inline constexpr int32_t kScenarioStartMapOffset = 492;

// The fields of a scenario header the screens read.
struct ScenarioHeaderInfo {
    int32_t number = 0;      // bits 0-7, signed
    int32_t kind = 0;        // bits 8-11, signed
    int32_t year = 0;        // bits 12-21, signed; negative before the common era
    int32_t monthField = 0;  // bits 22-26, signed: the start month minus one
    std::string title;       // byte 4, cut at its field's end (21 bytes)
    std::string description; // byte 25, cut at its field's end (467 bytes)
    std::array<int32_t, 40> startMap{};  // the start map's 40 colour indices
};
ScenarioHeaderInfo ReadScenarioHeaderInfo(const uint8_t* header);
// The month shown for a month field: field + 1, or 1 for a field outside 0-11.
int32_t ShownMonth(int32_t monthField);
// The sort key of a header: year x 12 + month field, and 7, 11 and 8 after every other scenario
// in that order.
int64_t ScenarioSortKey(const ScenarioHeaderInfo& info);
// The first image of a card's picture by the kind field.
int32_t ScenarioCardImage(int32_t kind);
// The scenario number a canonical file name "Scenario<n>.dat" stands for (n 1-98 without
// sign or leading zero, ".dat" in any letter case), -1 for any other name.
int32_t ScenarioNumberFromFileName(const char* name);
// The card's text and the info line of a header.
std::string ScenarioCardText(const ScenarioHeaderInfo& info);
std::string ScenarioInfoLine(const ScenarioHeaderInfo& info);

struct ScenarioRecord {
    std::array<uint8_t, kScenarioHeaderSize> header{};
    ScenarioHeaderInfo info;
    int64_t key = 0;
};
// One listing of the scenario folder: folders and other names skipped; each canonical name
// read once; a header that fails to read, holds another number than its name or one the game
// flow does not offer is skipped. Sorted by key, ties in listing order.
std::vector<ScenarioRecord> ScanScenarioFiles();
// Frees the scenario view's texture layers kept from its last opening (they are blended again
// on the next one).
void ForgetKeptScenarioLayers();

class CStartupScenarioView : public CView {
public:
    CStartupScenarioView();
    ~CStartupScenarioView() override;

    // Scans, builds the texts, decorations, start map and cards; with a fade time the view
    // fades in over min(fade, 250) ms. True when at least one scenario stayed.
    bool Init(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent, const VxRect& rect,
              int32_t fadeMs);
    void Release() override;
    void ShowScenario(const CView* card, bool commit);
    void Scroll(int32_t step);
    int32_t GetSelectedNumber() const;

    void OnEvent(const ViewNotification& n) override;
    void OnFrame(uint32_t elapsedMs) override;
    void SetVisible(bool on) override;
    void AttachSprites() override;
    bool DetachSprites() override;

    int32_t ScenarioCount() const { return static_cast<int32_t>(records_.size()); }
    int32_t VisibleCount() const { return visible_; }
    int32_t FirstVisible() const { return first_; }
    int32_t CommittedIndex() const { return committed_; }
    int32_t ShownIndex() const { return shown_; }
    const std::vector<ScenarioRecord>& Records() const { return records_; }
    CVexorNarButton& Card(int i) { return cards_[static_cast<size_t>(i)]; }
    CVexorButton* ScrollButton(bool right) { return scrollMade_ ? &scroll_[right ? 1 : 0] : nullptr; }
    const CImageSprite& Mark(int i) const { return marks_[static_cast<size_t>(i)]; }
    CStartupMap& StartMap() { return map_; }
    const CImageSprite& Layers() const { return layers_; }
    const std::string& InfoText() const { return infoText_; }
    const std::string& DescriptionText() const { return descriptionText_; }
    bool IsFading() const { return fade_.IsRunning(); }

private:
    void DrawCards();
    void DrawCard(int card, const ScenarioRecord& record);
    void RefreshMarks();
    void SetTexts(const std::string& info, const std::string& description);
    void ApplyAlpha(uint8_t alpha);
    int CardUnder(const CView* view) const;

    zngl::IMemoryAllocator* allocator_ = nullptr;
    std::array<CVexorNarButton, kScenarioCards> cards_;
    std::array<CVexorButton, 2> scroll_;
    bool scrollMade_ = false;
    CFontSprite info_;
    CFontSprite description_;
    CStartupMap map_;
    CImageSprite layers_;  // the composed layers, frame strip, ornament, emblem and band
    std::array<CImageSprite, kScenarioCards> marks_;
    CStartupAnimeManager fade_;
    std::vector<ScenarioRecord> records_;
    int32_t first_ = 0;
    int32_t visible_ = 0;
    int32_t committed_ = -1;
    int32_t shown_ = -1;
    std::string infoText_;
    std::string descriptionText_;
    VxRect frame_{};
    int level_ = 0;
    bool built_ = false;
};

class CVexOpeningScenarioSelectionDialog : public CStartupBaseDialog {
public:
    CVexOpeningScenarioSelectionDialog();
    ~CVexOpeningScenarioSelectionDialog() override;

    void SetUpWithFade(const DialogCreateRecord& record, int32_t fadeMs);
    // 1 when a scenario was chosen, 0 when the player backed out.
    int32_t Run();
    // Writes the accepted number unless none; returns 0.
    int32_t GetSelectedScenario(int32_t* out) const;

    void Open() override;
    void Close() override;
    void OnEvent(const ViewNotification& n) override;
    void OnAccept() override;
    void OnFrame(uint32_t elapsedMs) override;
    bool DetachSprites() override;
    void UpdateAcceptButton(bool on);

    CStartupScenarioView& View() { return view_; }
    int32_t AcceptedNumber() const { return accepted_; }

private:
    CStartupScenarioView view_;
    bool viewBuilt_ = false;
    int32_t accepted_ = -1;
    int32_t fadeMs_ = 0;
    CImageSetHold sets_;
};

// The scenario step of the new-game set-up: a full-display dialog (priority 16, id base
// 0x1000) with the back button only and the fade time; the chosen number, -1 when backed out.
int32_t RunScenarioSelection(int32_t fadeMs);

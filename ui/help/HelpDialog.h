// CHelpDlg: the help dialog. On the left the index of one level of the topic tree (the
// contents' ten kana rows, a row's initial kana, a kana's terms; an up row goes back); on
// the right the chosen topic's title and its explanation, a text whose links open other
// topics. "目次へ" goes to the contents, "←" and "→" through the topics visited. A term
// without a text shows a plain "no help" page; headings show none.
//
// OpenHelp runs it modally over its caller, with the pen's touch registration off while
// it is open.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "ui/details/DetailsInfoBase.h"
#include "ui/help/HelpTopics.h"
#include "ui/help/LinkTextMgr.h"
#include "ui/lists/ScrollView.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CHelpDlg;
class CVexorStrButton;

inline constexpr int32_t kHelpScreenId = 40;
inline constexpr int32_t kHelpPriority = 0x80000;
inline constexpr int32_t kHelpIdBase = 0x1000;
inline constexpr VxPoint kHelpDialogSize{1024, 376};
// Control ids, as offsets from the id base.
inline constexpr int32_t kHelpContentsButton = 0x1000, kHelpBackButton = 0x1001, kHelpForwardButton = 0x1002;
inline constexpr int32_t kHelpIndexList = 0x1100, kHelpExplanationList = 0x1101;
inline constexpr int32_t kHelpUpRow = kHelpTopicCount;  // the index row that goes up a level
inline constexpr int32_t kHelpExplanationRows = 100;
// The project's "no help" page, and the text shown when that message is missing too.
inline constexpr int32_t kHelpNoTextMessage = 20750;
const char* HelpNoTextFallback();

// The explanation rows of a text: row 0 at its start, one more after each CR or LF byte
// except one followed by the text's last byte, a LF (a closing CR LF adds one row, not
// two); a break at the very end adds an empty row; at most 100. Answers their starts.
std::vector<int32_t> HelpExplanationRows(const char* text);

// The index's rows: 220 x 32 with the separator line; the up row shows the font's two
// "up" glyphs.
class CRenderScrollSpriteHelpIdx final : public CRenderScrollSpriteDIBase {
public:
    void DrawRow(CImageSprite& sprite, const DetailsRowState& row) override;
    void DrawEmptyRow(CImageSprite& sprite) override { PrepareRow(sprite, true); }
};
// The explanation's lines draw nothing: the text is drawn whole by the list's redraw.
class CRenderScrollSpriteHelpExp final : public CRenderScrollSpriteBase {};

class CScrollViewHelpExp final : public CScrollView {
public:
    explicit CScrollViewHelpExp(CHelpDlg& owner) : owner_(owner) {}
    // After the list's own redraw, the text scrolled to the top line (24 pixels a line).
    void Redraw(bool full) override;
    void OnMouseMove(VxPoint p) override;

private:
    CHelpDlg& owner_;
};

class CHelpDlg final : public CStrategyBaseCmdDialog2 {
public:
    enum Frame { kOuterFrame, kTitlePlate, kTextFrame, kTextSurface, kIndexFrame, kFrames };

    explicit CHelpDlg(int32_t topic);
    ~CHelpDlg() override;

    void Open() override;
    void Close() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    // Escape closes help as its close button does.
    void OnKeyDown(int32_t key, uint32_t modifiers) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void ReleaseWidgets();

    // Shows the current topic's title, buttons and explanation; with `rebuild` the index.
    void ShowTopic(bool rebuild);
    void RebuildIndex();
    void ShowExplanation();
    void PushHistory() { history_.Push(parent_, topic_); }
    void GoBack();
    void GoForward();
    // Draws the linked text into the explanation surface at the list's scroll offset.
    void DrawExplanation();
    // The pointer at a point of the explanation list (its own coordinates).
    void HoverExplanation(VxPoint local);

    int32_t Topic() const { return topic_; }
    int32_t ParentTopic() const { return parent_; }
    const CHelpHistory& History() const { return history_; }
    const CLinkTextMgr& LinkText() const { return text_; }
    const std::string& ExplanationText() const { return explanation_; }
    int32_t IndexRowCount() const { return indexCount_; }
    // The topic of index row i (kHelpUpRow for the up row, -1 outside).
    int32_t IndexRowTopic(int32_t i) const;
    int32_t IndexTopRow() const { return indexTop_; }
    int32_t ExplanationRowCount() const { return explanationRows_; }
    CVexorStrButton* Button(int i) const { return buttons_[static_cast<size_t>(i)].get(); }
    CScrollView* IndexList() const { return index_.get(); }
    CScrollViewHelpExp* ExplanationList() const { return explanationList_.get(); }
    const CImageSprite& FrameSprite(int i) const { return frames_[static_cast<size_t>(i)]; }
    const CFontSprite& Title() const { return title_; }
    const LinkSegment* HoveredSegment() const { return hovered_; }
    int32_t TextDraws() const { return textDraws_; }

protected:
    void BuildControls() override;

private:
    void OpenTopic(int32_t topic, bool fromIndex);
    // The explanation list's scroll offset in pixels.
    int32_t ExplanationScroll() const;

    CLinkTextMgr text_;
    std::unique_ptr<CRenderScrollSpriteHelpIdx> indexRenderer_;
    std::unique_ptr<CScrollView> index_;
    std::array<DetailsRow, kHelpTopicCount + 1> indexRows_{};
    int32_t indexCount_ = 0;
    int32_t indexTop_ = 0;
    std::unique_ptr<CRenderScrollSpriteHelpExp> explanationRenderer_;
    std::unique_ptr<CScrollViewHelpExp> explanationList_;
    int32_t explanationRows_ = 0;
    std::array<CImageSprite, kFrames> frames_;
    std::array<std::unique_ptr<CVexorStrButton>, 3> buttons_;
    CFontSprite title_;
    int32_t parent_ = 0;
    int32_t topic_ = 0;
    std::string explanation_;
    const LinkSegment* hovered_ = nullptr;
    // What the explanation surface shows: the surface and its size, the scroll offset and the
    // link drawn hovered at the last drawing.
    struct ShownText {
        const CVexorSurface* surface = nullptr;
        int32_t width = 0, height = 0, scroll = 0, link = -1;
        bool valid = false;
    };
    ShownText shown_;
    CHelpHistory history_;
    bool touchSaved_ = false;
    bool touchWasOn_ = false;
    int32_t textDraws_ = 0;
};

// Runs the help dialog on a topic (0 the contents; a topic outside 0-580 shows them too)
// over its owner, which is hidden meanwhile.
// The help dialog's creation record: the allocator (the system's when null), its priority,
// size, control-id base and screen id.
DialogCreateRecord HelpCreateRecord(zngl::IMemoryAllocator* allocator);
void OpenHelpDialog(zngl::IMemoryAllocator* allocator, int32_t topic, CView* owner, int32_t frameKind);

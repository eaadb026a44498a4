/*
 * Runs the modal help window: a topic index on the left, the chosen topic's title and explanation
 * on the right, and contents, back and forward buttons above them. topic_ is the topic shown and
 * parent_ the heading whose children the index lists. A click changes this pair, records it with
 * PushHistory and calls ShowTopic, while back and forward load the pair from history_ and push
 * nothing. ShowTopic refreshes title, buttons and explanation, and the index too when asked. The
 * explanation list supplies the scroll position and mouse moves, but its text is drawn by text_ on
 * a separate surface.
 */
#include "ui/help/HelpDialog.h"

#include <algorithm>
#include <vector>

#include "engine/System.h"
#include "frame/MainWindow.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "graphics/view/InputRouter.h"
#include "platform/KeyCodes.h"
#include "ui/widgets/WidgetSounds.h"
#include "ui/widgets/controls/Buttons.h"

namespace {

// One picture of the dialog, placed relative to the client area; set, first and last go to
// MakeFramedSprite.
struct FramePlace {
    VxRect rect;
    int32_t set, first, last;  // -1: a blank surface
};
// BuildControls pairs entry i with frames_[i], so the order here must follow the dialog's frame
// indices.
constexpr std::array<FramePlace, CHelpDlg::kFrames> kFramePlaces{{
    {{296, 12, 604, 352}, 70, 735, 743},
    {{328, 17, 230, 36}, 95, 1380, 1388},
    {{328, 52, 540, 300}, 69, 726, 734},
    {{336, 60, 524, 284}, -1, 0, 0},
    {{-5, 6, 284, 364}, 45, 605, 613},
}};
constexpr VxRect kTitleRect{343, 25, 200, 20};
struct ButtonPlace {
    VxRect rect;
    int32_t id;
    const char* caption;
};
constexpr int32_t kButtonSkin = 362;
// Image sets held while BuildControls makes the buttons and released right after.
constexpr int32_t kButtonSets[] = {6, 7, 8, 9, 80};
// 320 high is ten rows of 32, which kVisibleIndexRows must match; the rows are 220 of the 236
// wide.
constexpr VxRect kIndexRect{31, 32, 236, 320};
constexpr VxRect kIndexRow{0, 0, 220, 32};
constexpr VxRect kIndexLine{0, 24, 220, 8};
// Shares its origin 336, 60 with the blank frame in kFramePlaces, so a point local to the list is
// also a point on that surface. Move both together.
constexpr VxRect kExplanationRect{336, 60, 540, 284};
constexpr VxPoint kExplanationLine{524, 24};
constexpr int32_t kVisibleIndexRows = 10;
constexpr int32_t kRightClickSound = 3;
constexpr int32_t kIndexHighlight = 8;
// The bitmap font's two "up" glyphs.
constexpr char kUpGlyphs[] = "\xF0\xE8\xF0\xE9";
// The index rows' objects: the topic records, and this one for the up row.
const HelpTopic kUpRowMarker{};

// The object is a record of the topic table, the address of kUpRowMarker, or null for an unused
// row.
const HelpTopic* TopicOfRow(const DetailsRow& row) { return static_cast<const HelpTopic*>(row.object); }


}  // namespace

// Last resort of ShowExplanation, when the message store gives no text for the topic nor for the
// "no help" message.
const char* HelpNoTextFallback() { return SJ("この項目の説明はありません。"); }

// Byte offsets at which the rows start; their number becomes the list's line count. Row 0 is there
// even for null or empty text, so the count is at least 1. CR and LF each start a row: "A\nB"
// gives 0, 2 and "A\r\nB" gives 0, 2, 3. The scan stops at kHelpExplanationRows rows.
std::vector<int32_t> HelpExplanationRows(const char* text) {
    std::vector<int32_t> rows{0};
    if (!text) return rows;
    for (int32_t i = 0; text[i] && rows.size() < static_cast<size_t>(kHelpExplanationRows); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        // With "A\r\n" the CR is skipped and the LF adds 3, giving 0, 3. text[i + 2] is read just
        // when text[i + 1] is a LF, so the test stays within the terminator.
        if (text[i + 1] == '\n' && text[i + 2] == '\0') continue;  // a closing CR LF: the LF begins the row
        rows.push_back(i + 1);
    }
    return rows;
}

// The background is prepared before the checks, so a row without a topic or title still gets its
// plain look.
void CRenderScrollSpriteHelpIdx::DrawRow(CImageSprite& sprite, const DetailsRowState& row) {
    PrepareRow(sprite, true);
    const HelpTopic* t = TopicOfRow(row.row);
    if (!t || !sprite.OwnSurface()) return;
    // The up row is known by its address, since the marker's own fields hold no title.
    const char* text = t == &kUpRowMarker ? kUpGlyphs : t->title;
    if (!text || !*text) return;
    CTextArea area;
    area.InitOnSurface(sprite.OwnSurface());
    area.SetClipRect({10, 4, 200, 20});
    area.SetFontSize(0);
    area.ApplyTextStyle(0);
    area.DrawTextAt(0, 0, text, 0);
    MarkSurfaceWritten(*sprite.OwnSurface());
}

// Scrolling ends up here, so the text surface follows the list's new top line.
void CScrollViewHelpExp::Redraw(bool full) {
    CScrollView::Redraw(full);
    owner_.DrawExplanation();
}

// The point arrives in screen coordinates; the hit test wants it relative to the list.
void CScrollViewHelpExp::OnMouseMove(VxPoint p) {
    CScrollView::OnMouseMove(p);
    const VxPoint abs = GetAbsolutePosition();
    owner_.HoverExplanation({p.x - abs.x, p.y - abs.y});
}

// An unknown topic opens the contents page, topic 0 with parent 0. The opening pair is pushed as
// well, so that back can return to it.
CHelpDlg::CHelpDlg(int32_t topic) {
    SetStyle(kDialogCancel);
    SetKinds(-1, 1, 0);
    const HelpTopic* t = FindHelpTopic(topic);
    topic_ = t ? topic : 0;
    parent_ = t && topic != 0 && t->parent >= 0 ? t->parent : 0;
    PushHistory();
}

CHelpDlg::~CHelpDlg() {
    // OpenHelpDialog has already released the widgets by now, so ReleaseWidgets must stand being
    // run twice.
    ReleaseWidgets();
    // Every way out gives the touch registration back.
    if (touchSaved_)
        if (CVexorDisplayManager* d = GetDisplayManager()) {
            d->SetFlags(kDisplayTouch, touchWasOn_);
            ApplyTouchRegistration(*d, GetMainWindow());
            touchSaved_ = false;
        }
}

// Turns an index row into its topic number by its position in the topic table, kHelpUpRow for the
// up row, or -1 for a row out of range or without a topic.
int32_t CHelpDlg::IndexRowTopic(int32_t i) const {
    if (i < 0 || i >= indexCount_) return -1;
    const HelpTopic* t = TopicOfRow(indexRows_[static_cast<size_t>(i)]);
    // Must come before the subtraction: the marker lies outside the table, so a pointer difference
    // with it would be meaningless.
    if (t == &kUpRowMarker) return kHelpUpRow;
    return t ? static_cast<int32_t>(t - HelpTopics().data()) : -1;
}

void CHelpDlg::BuildControls() {
    shown_ = {};  // the surfaces are made again
    zngl::IMemoryAllocator* a = DialogAllocator();
    CView* parent = Client() ? Client() : static_cast<CView*>(this);
    // Sprites are placed in screen coordinates and need this origin added; the buttons and lists
    // take their rectangles relative to the parent.
    const VxPoint o = parent->GetAbsolutePosition();
    const int32_t pri = record_.priority + 1;
    text_.Init();
    for (size_t i = 0; i < frames_.size(); ++i) {
        const FramePlace& f = kFramePlaces[i];
        const VxPoint at{o.x + f.rect.x, o.y + f.rect.y}, size{f.rect.w, f.rect.h};
        // The blank surface is alpha-blended, as it lies over the explanation's panel.
        if (f.set >= 0) MakeFramedSprite(frames_[i], a, at, pri, size, parent, f.set, f.first, f.last);
        else if (frames_[i].CreateSurface(a, at, pri, size, parent, true)) frames_[i].SetOperator(kSpriteOpAlphaBlend);
    }
    // The order counts: ShowTopic and the tooltips address contents, back and forward as 0, 1 and
    // 2. The negative y puts them above the client area.
    static constexpr std::array<ButtonPlace, 3> kButtons{{{{6, -38, 130, 36}, kHelpContentsButton, SJ("目次へ")},
                                                         {{136, -38, 70, 36}, kHelpBackButton, SJ("←")},
                                                         {{206, -38, 70, 36}, kHelpForwardButton, SJ("→")}}};
    for (int32_t set : kButtonSets) LoadImageSet(set);
    for (size_t i = 0; i < kButtons.size(); ++i) {
        auto b = std::make_unique<CVexorStrButton>();
        // A button that cannot be created leaves its slot empty, which is why users of Button()
        // test for null.
        if (!b->Create(parent, record_.clientId + kButtons[i].id, pri, kButtons[i].rect, a)) continue;
        b->SetSkin({kButtonSkin, kButtonSkin, kButtonSkin, kButtonSkin, kButtonSkin, kButtonSkin}, 0);
        b->SetText(kButtons[i].caption);
        buttons_[i] = std::move(b);
    }
    for (int32_t set : kButtonSets) ReleaseImageSet(set);
    title_.CreateSurface(a, {o.x + kTitleRect.x, o.y + kTitleRect.y}, pri + 1, {kTitleRect.w, kTitleRect.h}, parent);
    indexRenderer_ = std::make_unique<CRenderScrollSpriteHelpIdx>();
    indexRenderer_->Create(a, kIndexRow, kIndexLine);
    // No line count yet; RebuildIndex supplies it through Reset once the topics are known.
    ScrollViewSetup setup;
    setup.lineWidth = kIndexRow.w;
    setup.lineHeight = kIndexRow.h;
    auto index = std::make_unique<CScrollView>();
    if (index->Create(a, record_.clientId + kHelpIndexList, pri + 1, indexRenderer_.get(), parent, kIndexRect, setup,
                      kIndexHighlight))
        index_ = std::move(index);
    explanationRenderer_ = std::make_unique<CRenderScrollSpriteHelpExp>();
    ScrollViewSetup lines;
    lines.lineWidth = kExplanationLine.x;
    lines.lineHeight = kExplanationLine.y;
    auto explanation = std::make_unique<CScrollViewHelpExp>(*this);
    if (explanation->Create(a, record_.clientId + kHelpExplanationList, pri + 2, explanationRenderer_.get(), parent,
                            kExplanationRect, lines, 0))
        explanationList_ = std::move(explanation);
}

// The controls are filled after the base class has opened the dialog, because ShowTopic does
// nothing until the view takes input.
void CHelpDlg::Open() {
    CStrategyBaseCmdDialog2::Open();
    ShowTopic(true);
    // The pen's touch registration is off while help is open.
    if (CVexorDisplayManager* d = GetDisplayManager(); d && !touchSaved_) {
        // Read before the flag is cleared. touchSaved_ keeps a second Open from saving the "off"
        // state as the user's own.
        touchWasOn_ = d->HasFlag(kDisplayTouch);
        touchSaved_ = true;
        d->SetFlags(kDisplayTouch, false);
        ApplyTouchRegistration(*d, GetMainWindow());
    }
}

// Restores the touch state once. Without a display manager touchSaved_ stays set, and the
// destructor tries again.
void CHelpDlg::Close() {
    CStrategyBaseCmdDialog2::Close();
    if (touchSaved_)
        if (CVexorDisplayManager* d = GetDisplayManager()) {
            d->SetFlags(kDisplayTouch, touchWasOn_);
            ApplyTouchRegistration(*d, GetMainWindow());
            touchSaved_ = false;
        }
}

// Brings the window in line with topic_ and parent_, which must be set beforehand. `rebuild` is
// needed when parent_ may have changed; without it the index keeps its rows and scroll position.
void CHelpDlg::ShowTopic(bool rebuild) {
    if (!HasFlag(kViewInput)) return;
    const HelpTopic* t = FindHelpTopic(topic_);
    if (title_.OwnSurface()) {
        SpriteLabel l;
        l.text = t ? t->title : "";
        SetSpriteLabel(l, &title_);
    }
    if (CVexorStrButton* b = Button(0)) {
        // Disabled just on the contents page itself, where both are 0.
        b->SetEnabled(parent_ != 0 || topic_ != 0);
        b->Refresh();
    }
    if (CVexorStrButton* b = Button(1)) {
        b->SetEnabled(history_.CanGoBack());
        b->Refresh();
    }
    if (CVexorStrButton* b = Button(2)) {
        b->SetEnabled(history_.CanGoForward());
        b->Refresh();
    }
    if (rebuild) RebuildIndex();
    ShowExplanation();
}

// Lists the topics whose parent is parent_, in table order, with the up row first unless the index
// is at the top level. indexRows_ must have room for both.
void CHelpDlg::RebuildIndex() {
    indexCount_ = 0;
    for (size_t i = 0; i < indexRows_.size(); ++i) indexRows_[i] = {static_cast<int32_t>(i), 0, 0, nullptr};
    if (parent_ != 0) indexRows_[static_cast<size_t>(indexCount_++)].object = &kUpRowMarker;
    // Stays 0, the first row, when the topic shown is not in this index, as for a heading whose
    // own children are listed.
    int32_t current = 0;
    const auto topics = HelpTopics();
    // Starts at 1 because topic 0 is the contents page, not an entry.
    for (int32_t i = 1; i < kHelpTopicCount; ++i) {
        if (topics[static_cast<size_t>(i)].parent != parent_) continue;
        if (i == topic_) current = indexCount_;
        indexRows_[static_cast<size_t>(indexCount_++)].object = &topics[static_cast<size_t>(i)];
    }
    const int32_t r = indexCount_;
    // Puts the current row at the top unless that would leave empty lines below. With 25 rows, row
    // 5 gives top 5; row 18 has 7 rows left, so top is 25 - 10 = 15.
    indexTop_ = r < kVisibleIndexRows ? 0 : r - current < kVisibleIndexRows ? r - kVisibleIndexRows : current;
    if (!index_ || !indexRenderer_) return;
    // Passed by address, hence static so that it outlives this call; -1 matches no row, so none is
    // marked as current.
    static int32_t noCurrentLine = -1;
    indexRenderer_->BindRows({indexRows_.data(), static_cast<size_t>(r)}, &noCurrentLine);
    std::vector<ScrollLineRecord> records;
    const ScrollViewSetup setup = DetailsListSetup(r, kIndexRow, records);
    index_->Reset(setup);
    index_->SetScrollPos(static_cast<uint32_t>(r), static_cast<uint32_t>(indexTop_), false);
    index_->Redraw(true);
}

// Loads and parses the topic's text and shows it from the top. A topic with a negative message
// number gets an empty page, not the "no help" text.
void CHelpDlg::ShowExplanation() {
    const HelpTopic* t = FindHelpTopic(topic_);
    explanation_.clear();
    if (t && t->message >= 0) {
        MessageRequest request(t->message);
        explanation_ = GetMessageText(request);
        // A term without its text shows the plain "no help" page.
        if (explanation_.empty()) {
            MessageRequest none(kHelpNoTextMessage);
            explanation_ = GetMessageText(none);
            if (explanation_.empty()) explanation_ = HelpNoTextFallback();
        }
    }
    // Points to a segment of the old text, so it is dropped before Parse replaces the segments.
    hovered_ = nullptr;
    text_.Parse(explanation_.c_str());
    const std::vector<int32_t> rows = HelpExplanationRows(explanation_.c_str());
    explanationRows_ = static_cast<int32_t>(rows.size());
    if (explanationList_) {
        ScrollViewSetup lines;
        lines.lineCount = static_cast<uint32_t>(explanationRows_);
        lines.lineWidth = kExplanationLine.x;
        lines.lineHeight = kExplanationLine.y;
        explanationList_->Reset(lines);
        explanationList_->SetScrollPos(static_cast<uint32_t>(explanationRows_), 0, false);
    }
    DrawExplanation();
}

// The scroll position in pixels: the list's top line times the text's line height, or 0 without a
// list.
int32_t CHelpDlg::ExplanationScroll() const {
    return explanationList_ ? explanationList_->TopLine() * helptext::kLineHeight : 0;
}

// Draws the whole text at the list's scroll position and notes in shown_ what the surface now
// holds, which lets HoverExplanation redraw less.
void CHelpDlg::DrawExplanation() {
    CVexorSurface* s = frames_[kTextSurface].OwnSurface();
    // Cleared before the surface test, so that a failed draw leaves no record that looks valid.
    shown_ = {};
    if (!s) return;
    text_.SetScrollOffset(ExplanationScroll());
    text_.Draw(s);
    shown_ = {s, s->width, s->height, text_.ScrollOffset(), text_.HoveredLink(), true};
    frames_[kTextSurface].Invalidate();
    ++textDraws_;
}

// Follows the mouse over the links; `local` is relative to the explanation list.
void CHelpDlg::HoverExplanation(VxPoint local) {
    const LinkSegment* hit = text_.HitTest(local);
    if (hit == hovered_) return;
    const int32_t before = hovered_ ? hovered_->linkNumber : -1;
    // Stored before the next test because a click uses hovered_. Two segments can carry the same
    // link number; moving between them changes the segment but not the look, so nothing is
    // redrawn.
    hovered_ = hit;
    if ((hit ? hit->linkNumber : -1) == before) return;
    // The surface still shows the text as last drawn, at this scroll offset: only the rows of the
    // link shown hovered and of the one hovered now change.
    CVexorSurface* s = frames_[kTextSurface].OwnSurface();
    // A partial redraw is right only over the same surface, size and scroll offset; otherwise the
    // old pixels would not line up and the whole text is drawn.
    if (shown_.valid && s == shown_.surface && s->width == shown_.width && s->height == shown_.height &&
        ExplanationScroll() == shown_.scroll) {
        text_.RedrawLinks(s, shown_.link, text_.HoveredLink());
        shown_.link = text_.HoveredLink();
        frames_[kTextSurface].Invalidate();
        ++textDraws_;
        return;
    }
    DrawExplanation();
}

// Does not push: the entry is already in the history. The index is rebuilt since the entry may
// have another parent. ShowTopic disables the button when there is nothing to go back to.
void CHelpDlg::GoBack() {
    const CHelpHistory::Entry e = history_.GoBack();
    parent_ = e.parent;
    topic_ = e.topic;
    ShowTopic(true);
}

void CHelpDlg::GoForward() {
    const CHelpHistory::Entry e = history_.GoForward();
    parent_ = e.parent;
    topic_ = e.topic;
    ShowTopic(true);
}

// Shows a topic chosen in the index or through a link; an unknown number leads to the contents
// page. A link leaves parent_ and the index as they are, even when it leads to a heading.
void CHelpDlg::OpenTopic(int32_t topic, bool fromIndex) {
    if (!FindHelpTopic(topic)) topic = 0;
    // Clicking the shown topic again in the index adds no history entry.
    if (topic == topic_ && fromIndex) {
        ShowTopic(false);
        return;
    }
    topic_ = topic;
    const bool heading = IsHelpHeading(topic);
    if (fromIndex && heading) parent_ = topic;  // the index goes down into a heading
    // Takes no arguments, so topic_ and parent_ must have their new values by now.
    PushHistory();
    ShowTopic(fromIndex && heading);
}

void CHelpDlg::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Ignored)) return;
    // Moves and keys leave the balloon up; other events take it down.
    if (!n.Is(ViewNotify::MouseMove) && !n.Is(ViewNotify::Key)) HideTooltipBalloon();
    if (n.Is(ViewNotify::Click)) {
        // Control ids were given as clientId plus an offset, so the offset is recovered here.
        const int32_t id = n.id - record_.clientId;
        if (id == kHelpContentsButton) {
            parent_ = topic_ = 0;
            PushHistory();
            ShowTopic(true);
        } else if (id == kHelpBackButton) {
            GoBack();
        } else if (id == kHelpForwardButton) {
            GoForward();
        } else if (id == kHelpIndexList && index_) {
            const int32_t row = index_->TakeClickedLine();
            const int32_t topic = IndexRowTopic(row);
            if (topic == kHelpUpRow) {
                const HelpTopic* p = FindHelpTopic(parent_);
                // Goes up one level and shows that heading: from parent 12 under 3, both become 3.
                // A parent of 0 or below leads to the contents page.
                parent_ = p && p->parent > 0 ? p->parent : 0;
                topic_ = parent_;
                PushHistory();
                ShowTopic(true);
            } else if (topic >= 0) {
                OpenTopic(topic, true);
            }
        } else if (id == kHelpExplanationList && hovered_) {
            // The target is read first, because OpenTopic parses a new text and the segment would
            // be gone. A click on plain text has no hovered_ and does nothing.
            const int32_t target = HelpLinkTarget(hovered_->linkId);
            hovered_ = nullptr;
            text_.SetHoveredLink(-1);
            OpenTopic(target, false);
        }
    }
    if (n.Is(ViewNotify::RightClick)) PlayWidgetSound(kRightClickSound);
    if (n.Is(ViewNotify::MouseMove)) {
        // Just back and forward, whose captions are mere arrows. The right and bottom edges are
        // outside the button, and the balloon points at the middle of its top edge.
        for (int i : {1, 2}) {
            CVexorStrButton* b = Button(i);
            if (!b || !b->IsShown()) continue;
            const VxRect r = b->GetAbsoluteRect();
            if (n.pos.x >= r.x && n.pos.x < r.x + r.w && n.pos.y >= r.y && n.pos.y < r.y + r.h)
                ShowTooltipBalloon(r, {r.x + r.w / 2, r.y}, 0, i == 1 ? SJ("戻る") : SJ("進む"));
        }
    }
    // The base class gets the event even when it was handled above.
    CStrategyBaseCmdDialog2::OnEvent(n);
}

// Escape works as the cancel button and is ignored while that button is missing or disabled; the
// base class does not see it either way.
void CHelpDlg::OnKeyDown(int32_t key, uint32_t modifiers) {
    if (static_cast<uint32_t>(key) == platform::vk::Escape) {
        CVexorNarButton* close = StandardButton(kCancel);
        if (close && close->IsEnabled()) OnCancel();
        return;
    }
    CStrategyBaseCmdDialog2::OnKeyDown(key, modifiers);
}

// The sprites are no child views, so they are switched by hand, those without a surface being
// skipped. The refresh at the end leaves the index rows alone.
void CHelpDlg::SetVisible(bool on) {
    CStrategyBaseCmdDialog2::SetVisible(on);
    for (CImageSprite& f : frames_)
        if (f.OwnSurface()) f.SetVisible(on);
    if (title_.OwnSurface()) title_.SetVisible(on);
    for (auto& b : buttons_)
        if (b) b->SetVisible(on);
    if (index_) index_->SetVisible(on);
    if (explanationList_) explanationList_->SetVisible(on);
    ShowTopic(false);
}

// Frames and title join the screen before the base class attaches its own sprites.
void CHelpDlg::AttachSprites() {
    for (CImageSprite& f : frames_)
        if (f.OwnSurface()) f.AddToCurrentScreen();
    if (title_.OwnSurface()) title_.AddToCurrentScreen();
    CStrategyBaseCmdDialog2::AttachSprites();
}

bool CHelpDlg::DetachSprites() {
    for (CImageSprite& f : frames_) f.RemoveFromScreen();
    title_.RemoveFromScreen();
    return CStrategyBaseCmdDialog2::DetachSprites();
}

// The lists go before their renderers, which they were given as plain pointers. shown_ is cleared
// first because it holds the address of a surface freed below.
void CHelpDlg::ReleaseWidgets() {
    shown_ = {};
    ReleaseOwnedView(explanationList_);
    explanationRenderer_.reset();
    ReleaseOwnedView(index_);
    if (indexRenderer_) indexRenderer_->Release();
    indexRenderer_.reset();
    for (auto& b : buttons_) ReleaseOwnedView(b);
    title_.ReleaseSurface();
    for (CImageSprite& f : frames_) f.ReleaseSurface();
    text_.Free();
}

// A null allocator falls back to the system one.
DialogCreateRecord HelpCreateRecord(zngl::IMemoryAllocator* allocator) {
    DialogCreateRecord r;
    r.allocator = allocator ? allocator : &zngl::SystemAllocator();
    r.priority = kHelpPriority;
    r.width = kHelpDialogSize.x;
    r.height = kHelpDialogSize.y;
    r.clientId = kHelpIdBase;
    r.screenId = kHelpScreenId;
    return r;
}

// Blocks in DoModal until the dialog ends. Close is called if it is still open, which also
// restores the touch state; the widgets then go before Destroy, since they are children of the
// dialog's view.
void OpenHelpDialog(zngl::IMemoryAllocator* allocator, int32_t topic, CView* owner, int32_t frameKind) {
    CHelpDlg dialog(topic);
    dialog.Setup(HelpCreateRecord(allocator));
    dialog.SetFrameKind(frameKind);
    dialog.DoModal(owner);
    if (dialog.IsOpen()) dialog.Close();
    dialog.ReleaseWidgets();
    dialog.Destroy();
}

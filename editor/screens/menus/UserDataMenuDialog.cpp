/*
 * Builds, shows and tears down a menu described by a UserDataMenuLayout, with rows and texts
 * supplied by a subclass. Open creates the parts, then has the subclass count its files and set
 * the button states; DetachSprites undoes the build. CollectRows fills rows_, records_ carries
 * each row's id to the scroll view, and the line renderer turns that id back into texts through
 * LineTexts. The flags built_, buttonsMade_, counterMade_ and panelMade_ record what exists, and
 * teardown goes by them. OnEvent stores a clicked button's index before accepting, and OnFrame
 * drives the fade.
 */
#include "editor/screens/menus/UserDataMenuDialog.h"

#include <algorithm>
#include <cstdio>

#include "engine/System.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "graphics/view/ButtonSkin.h"
#include "ui/widgets/Windows.h"

namespace {

// The frame of the whole table (set 70) and of the caption row (set 72).
constexpr int32_t kFrameSet = 70;
constexpr int32_t kLineFrameSet = 72;
// Open holds these sets before building, because CreateFrames draws from the frame images; Close
// lets them go.
constexpr int32_t kMenuSets[] = {kFrameSet, kLineFrameSet, kStartupOpenImageSet};
constexpr int32_t kFrameFirst = 735, kFrameLast = 743;
constexpr int32_t kLineFrameFirst = 747, kLineFrameLast = 749;

constexpr int32_t kTallDisplayRows = 1000;
constexpr int32_t kCaptionHeight = 40;
constexpr int32_t kCountCaptionWidth = 300;
constexpr int32_t kCounterWidth = 150;
constexpr int32_t kHeaderHeight = 36;
constexpr int32_t kGap = 8;
constexpr int32_t kFramePadding = 12;
constexpr int32_t kTextPadding = 8;

// Priorities above the dialog's own.
constexpr int32_t kFramePriority = 2;
constexpr int32_t kPanelPriority = 4;
constexpr int32_t kListPriority = 6;
constexpr int32_t kButtonPlatePriority = kStartupButtonPriority + 1;
constexpr int32_t kButtonPriority = kStartupButtonPriority + 2;

// Ids past the id base of the panels and the list.
constexpr int32_t kPanelIdOffset = 0x1800;
// With at most seven columns the caption panels end at offset 0x1807, below this one. The command
// buttons use 4096 to 4102, so the ranges do not meet.
constexpr int32_t kCounterIdOffset = 0x1810;
constexpr int32_t kListIdOffset = 0x1820;

constexpr uint32_t kPlateColour = 0xD0141C30u;
constexpr uint32_t kColumnFrameColour = 0xFF6A5A3Au;
constexpr uint32_t kButtonPlateColour = 0xA0101828u;

// The edges lie inside r: a width of 148 puts the right edge at x + 147.
void DrawOutline(CVexorSurface& s, const VxRect& r, uint32_t colour) {
    s.FillRect({r.x, r.y, r.w, 1}, colour, 0);
    s.FillRect({r.x, r.y + r.h - 1, r.w, 1}, colour, 0);
    s.FillRect({r.x, r.y, 1, r.h}, colour, 0);
    s.FillRect({r.x + r.w - 1, r.y, 1, r.h}, colour, 0);
}

}  // namespace

// ---- the lines -----------------------------------------------------------------------------

void CUserDataMenuLineRenderer::DrawPlate(CVexorSurface& s) const {
    s.Clear();
    // The first and last pixel rows stay out of the fill, which leaves a two-pixel gap between
    // neighbouring lines.
    s.FillRect({0, 1, s.width, s.height - 2}, kPlateColour, 0);
    int32_t x = 0;
    for (const UserMenuColumn& c : owner_->Layout().columns) {
        // Each outline is two pixels narrower than its column, like the caption panels above the
        // list, so the two line up.
        DrawOutline(s, {x, 1, c.width - 2, s.height - 2}, kColumnFrameColour);
        x += c.width;
    }
}

void CUserDataMenuLineRenderer::DrawLine(CImageSprite& sprite, const ScrollLineInfo& line) {
    CVexorSurface* s = sprite.OwnSurface();
    if (!s) return;
    DrawPlate(*s);
    // CreateList puts the record's id in word 3; word 0 is only the row's position.
    const int32_t id = line.record.words[3];
    const std::vector<std::string> texts = owner_->LineTexts(id);
    CTextArea area;
    area.InitOnSurface(s);
    int32_t x = 0;
    const std::span<const UserMenuColumn> columns = owner_->Layout().columns;
    // Stops at the shorter of the two, so an empty result from LineTexts leaves just the plate.
    for (size_t i = 0; i < columns.size() && i < texts.size(); ++i) {
        const UserMenuColumn& c = columns[i];
        // The clip keeps a long text inside its column: a 90 pixel column leaves 90 - 16 = 74
        // pixels for it.
        area.SetClipRect({x + kTextPadding, 0, c.width - 2 * kTextPadding, s->height});
        area.ApplyTextStyle(0);
        if (c.alignment == 1) area.DrawTextAt(0, 0, texts[i].c_str(), 1);
        else area.DrawTextAt(0, (s->height - 24) / 2, texts[i].c_str(), 0);
        x += c.width;
    }
    MarkSurfaceWritten(*s);
}

void CUserDataMenuLineRenderer::DrawEmptyLine(CImageSprite& sprite) {
    if (CVexorSurface* s = sprite.OwnSurface()) {
        DrawPlate(*s);
        MarkSurfaceWritten(*s);
    }
}

// ---- the dialog ----------------------------------------------------------------------------

CUserDataMenuDialog::CUserDataMenuDialog(const UserDataMenuLayout& layout) : layout_(layout) {
    SetButtonFlags(kStartupSecondButton | kStartupHelpButton);
    SetHelpTopic(layout.helpTopic);
    command_ = layout.noCommand;
}

// Virtual calls made here stop at this class, so the teardown must not depend on anything a
// subclass overrides.
CUserDataMenuDialog::~CUserDataMenuDialog() {
    if (IsOpen()) Close();
    if (built_) DetachSprites();
}

int32_t CUserDataMenuDialog::TableWidth() const {
    int32_t w = 0;
    for (const UserMenuColumn& c : layout_.columns) w += c.width;
    return w;
}

VxRect CUserDataMenuDialog::TableRect() const {
    const VxRect d = DialogRect();
    const VxRect top = TopBarRect();
    const VxRect bottom = BottomBarRect();
    // The table starts at least 64 pixels below the dialog's top and at least 8 below the top bar,
    // whichever is lower on the screen.
    const int32_t y0 = std::max(d.y + 64, top.y + top.h + kGap);
    // Reserves the button row with a gap on either side, 8 + 72 + 8 = 88 pixels. With the bottom
    // bar at 700 the table ends at 612; without a bar the limit is 96 above the dialog's bottom.
    const int32_t yEnd = (bottom.h > 0 ? bottom.y : d.y + d.h - 96) - kGap - kUserMenuButtonSize.y - kGap;
    const int32_t w = TableWidth();
    return {d.x + (d.w - w) / 2, y0, w, std::max(kUserMenuLineHeight, yEnd - y0)};
}

void CUserDataMenuDialog::Open() {
    // An open dialog keeps its rows, file counts and command; only the base class handles the
    // call.
    if (IsOpen()) {
        CStartupBaseDialog::Open();
        return;
    }
    // Opened again after a command: everything is built afresh from the game.
    if (built_) DetachSprites();
    sets_.Hold(kMenuSets);
    Create();
    CreateStandardButtons();
    CreatePanels();
    CreateFrames();
    CreateCommandButtons();
    // The rows are collected here, so the counter and the button states below have to come later.
    CreateList();
    built_ = true;
    SetTitleImage(layout_.titleIndex);
    // Clears the previous run's choice, so a run that is then cancelled leaves no stale command
    // behind.
    command_ = layout_.noCommand;
    CStartupBaseDialog::Open();
    // Must precede UpdateMenuButtons, whose import and export states read the counts stored by
    // this call.
    CountFiles();
    ShowCounter();
    UpdateMenuButtons();
    // Sets the starting alpha at once, as OnFrame applies a value only from the next frame on.
    ApplyAlpha(kUserMenuFadeFrom);
    fade_.Setup(kUserMenuFadeMs, 255, kUserMenuFadeFrom);
    fade_.Start();
}

void CUserDataMenuDialog::Close() {
    if (!IsOpen()) return;
    CStartupBaseDialog::Close();
    sets_.Release();
}

void CUserDataMenuDialog::SetVisible(bool on) {
    CStartupBaseDialog::SetVisible(on);
    // Refreshes from the stored rows and file counts without collecting or scanning again. Before
    // the buttons exist there is nothing to update.
    if (on && buttonsMade_) {
        ShowCounter();
        UpdateMenuButtons();
    }
}

void CUserDataMenuDialog::AttachSprites() {
    CStartupBaseDialog::AttachSprites();
    // Frames whose surface was not created are passed over; the same goes for the button plates
    // below.
    for (CImageSprite& f : frames_)
        if (f.OwnSurface()) f.AddToCurrentScreen();
    for (CImageSprite& f : buttonFrames_)
        if (f.OwnSurface()) f.AddToCurrentScreen();
}

bool CUserDataMenuDialog::DetachSprites() {
    // Each part's own flag or pointer lets its destroy step skip what was not built, so this also
    // works after a partial build.
    DestroyList();
    DestroyCommandButtons();
    DestroyFrames();
    DestroyPanels();
    DestroyStandardButtons();
    built_ = false;
    return CStartupBaseDialog::DetachSprites();
}

// ---- the parts -----------------------------------------------------------------------------

void CUserDataMenuDialog::CreatePanels() {
    CStartupBaseView* client = Client();
    // Without a client no panel is made and counterMade_ stays false, which turns ShowCounter into
    // a no-op.
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const VxRect t = TableRect();
    const int32_t p = record_.priority + kPanelPriority;
    // Panel 0: what the counter counts, the counter beside it.
    panelMade_[0] = panels_[0].Create(a, {t.x, t.y, kCountCaptionWidth, kCaptionHeight},
                                      record_.clientId + kPanelIdOffset, p, {kTextPadding, kCountCaptionWidth - 16, 0, 0, 0, 0, 0},
                                      client);
    panels_[0].SetCaption(layout_.countCaption);
    counterMade_ = counter_.Create(a, {t.x + kCountCaptionWidth + kGap, t.y, kCounterWidth, kCaptionHeight},
                                   record_.clientId + kCounterIdOffset, p, {0, 0, 0, kTextPadding, kCounterWidth - 16, 2, 0},
                                   client);
    // Panels 1..: the column captions.
    int32_t x = t.x;
    const int32_t y = t.y + kCaptionHeight + kGap;
    // Column i goes to slot i + 1, because slot 0 holds the count caption; hence the array has one
    // slot more than the column maximum.
    for (size_t i = 0; i < layout_.columns.size() && i < kUserMenuMaxColumns; ++i) {
        const int32_t w = layout_.columns[i].width;
        panelMade_[i + 1] = panels_[i + 1].Create(a, {x, y, w - 2, kHeaderHeight},
                                                  record_.clientId + kPanelIdOffset + 1 + static_cast<int32_t>(i), p,
                                                  {4, w - 10, 2, 0, 0, 0, 0}, client);
        panels_[i + 1].SetCaption(ColumnCaption(static_cast<int>(i)));
        x += w;
    }
}

void CUserDataMenuDialog::DestroyPanels() {
    for (size_t i = 0; i < panels_.size(); ++i) {
        // The flag is cleared after the release, so a second call does not release the same panel
        // twice.
        if (!panelMade_[i]) continue;
        panels_[i].Release();
        panelMade_[i] = false;
    }
    if (counterMade_) {
        counter_.Release();
        counterMade_ = false;
    }
}

void CUserDataMenuDialog::CreateFrames() {
    zngl::IMemoryAllocator* a = DialogAllocator();
    const VxRect t = TableRect();
    const int32_t p = record_.priority + kFramePriority;
    // Frame 0 around the list, frame 1 under the caption row.
    const int32_t listTop = t.y + kCaptionHeight + kGap + kHeaderHeight + kGap;
    // The 20 extra pixels match the list's own rectangle in CreateList. A 710 pixel officer table
    // gets a 730 pixel list inside a 754 pixel frame.
    const VxRect listFrame{t.x - kFramePadding, listTop - kFramePadding, t.w + 2 * kFramePadding + 20,
                           t.y + t.h - listTop + 2 * kFramePadding};
    if (frames_[0].CreateSurface(a, {listFrame.x, listFrame.y}, p, {listFrame.w, listFrame.h}, this, true)) {
        CVexorSurface* s = frames_[0].OwnSurface();
        BuildFramedSurface(kFrameFirst, kFrameLast, &s, {0, 0, listFrame.w, listFrame.h}, FrameLayout::Auto, a);
        MarkSurfaceWritten(*s);
    }
    const VxRect header{t.x - 4, t.y + kCaptionHeight + kGap - 4, t.w + 8, kHeaderHeight + 8};
    if (frames_[1].CreateSurface(a, {header.x, header.y}, p, {header.w, header.h}, this, true)) {
        CVexorSurface* s = frames_[1].OwnSurface();
        BuildFramedSurface(kLineFrameFirst, kLineFrameLast, &s, {0, 0, header.w, header.h}, FrameLayout::Auto, a);
        MarkSurfaceWritten(*s);
    }
}

void CUserDataMenuDialog::DestroyFrames() {
    for (CImageSprite& f : frames_) f.ReleaseSurface();
}

void CUserDataMenuDialog::CreateCommandButtons() {
    zngl::IMemoryAllocator* a = DialogAllocator();
    const VxPoint display = DisplaySize();
    const VxRect t = TableRect();
    // The cap protects the fixed arrays. The loops over the buttons elsewhere use the same limit
    // and have to agree with it.
    const int n = std::min(ButtonCount(), kUserMenuMaxButtons);
    const int32_t step = display.y < kTallDisplayRows ? layout_.shortStep : layout_.tallStep;
    // The last button adds its full width instead of a step: seven buttons at step 130 take 6 *
    // 130 + 124 = 904 pixels, and the row is centred on that.
    const int32_t rowWidth = step * (n - 1) + kUserMenuButtonSize.x;
    const VxRect d = DialogRect();
    const int32_t x0 = d.x + (d.w - rowWidth) / 2;
    // The buttons begin 8 + 6 = 14 pixels below the table, which clears the list frame's 12 pixel
    // overhang.
    const int32_t y = t.y + t.h + kGap + kFramePadding / 2;
    for (int i = 0; i < n; ++i) {
        const VxRect r{x0 + i * step, y, kUserMenuButtonSize.x, kUserMenuButtonSize.y};
        CImageSprite& plate = buttonFrames_[static_cast<size_t>(i)];
        if (plate.CreateSurface(a, {r.x - 3, r.y - 3}, record_.priority + kButtonPlatePriority,
                                {r.w + 6, r.h + 6}, this, true)) {
            plate.OwnSurface()->FillRect({0, 0, r.w + 6, r.h + 6}, kButtonPlateColour, 0);
            MarkSurfaceWritten(*plate.OwnSurface());
        }
        CVexorStrNarButton& b = buttons_[static_cast<size_t>(i)];
        b.Create(this, record_.clientId + kUserMenuButtonIdOffset + i, record_.priority + kButtonPriority, r, a);
        b.SetTextStyles(kUserMenuButtonStyles);
        b.SetSkin(GetButtonSkinImages(kUserMenuButtonSkin), 0);
        b.SetText(layout_.captions[static_cast<size_t>(i)]);
    }
    buttonsMade_ = true;
}

void CUserDataMenuDialog::DestroyCommandButtons() {
    if (!buttonsMade_) return;
    // Cleared before the teardown, so SetVisible and ApplyAlpha leave the buttons alone from here
    // on.
    buttonsMade_ = false;
    CVexorDisplayManager* d = GetDisplayManager();
    for (int i = 0; i < std::min(ButtonCount(), kUserMenuMaxButtons); ++i) {
        CVexorStrNarButton& b = buttons_[static_cast<size_t>(i)];
        b.DetachSprites();
        RemoveChild(&b);
        b.Release();
        // The display manager is told to drop the button too, as the object itself stays in the
        // array and is reused by the next build.
        if (d) d->ForgetView(&b);
        buttonFrames_[static_cast<size_t>(i)].ReleaseSurface();
    }
}

void CUserDataMenuDialog::CreateList() {
    rows_.clear();
    counted_ = 0;
    // Runs before the client check, so the rows and the count are valid even when no list can be
    // made.
    CollectRows(rows_, counted_);
    // Cuts the rows but not counted_. Both present menus can collect no more than their maximum,
    // 300 officers or 50 items.
    if (static_cast<int32_t>(rows_.size()) > layout_.maxRows) rows_.resize(static_cast<size_t>(layout_.maxRows));
    records_.assign(rows_.size(), ScrollLineRecord{});
    for (size_t i = 0; i < rows_.size(); ++i) records_[i].words = {static_cast<int32_t>(i), 0, 0, rows_[i]};
    CStartupBaseView* client = Client();
    if (!client) return;
    const VxRect t = TableRect();
    const int32_t listTop = t.y + kCaptionHeight + kGap + kHeaderHeight + kGap;
    const VxRect rect{t.x, listTop, t.w + 20, t.y + t.h - listTop};
    renderer_ = MakeRenderer();
    list_ = std::make_unique<CScrollView>();
    ScrollViewSetup setup;
    setup.lineCount = static_cast<uint32_t>(rows_.size());
    setup.lineWidth = t.w;
    setup.lineHeight = kUserMenuLineHeight;
    // This points into records_, which is refilled only in this method, after Open has taken down
    // any previous list.
    setup.records = records_.empty() ? nullptr : records_.data();
    const uint32_t style = scrollview::kNoRedrawOnHover | scrollview::kNoRedrawOnLines | scrollview::kNoRedrawOnPress |
                           scrollview::kSilentPress;
    // A failed creation drops the list, and the menu carries on without one; DestroyList later
    // frees the renderer.
    if (!list_->Create(DialogAllocator(), record_.clientId + kListIdOffset, record_.priority + kListPriority,
                       renderer_.get(), client, rect, setup, style)) {
        list_.reset();
        return;
    }
    list_->SetScrollPos(static_cast<uint32_t>(rows_.size()), 0, true);
}

void CUserDataMenuDialog::DestroyList() {
    if (list_) {
        // The list goes before renderer_, because it was created with a raw pointer to it.
        list_->DetachSprites();
        list_->Release();
        if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(list_.get());
        list_.reset();
    }
    renderer_.reset();
}

// ---- state ---------------------------------------------------------------------------------

void CUserDataMenuDialog::ShowCounter() {
    if (!counterMade_) return;
    char text[32];
    // Both numbers are padded to three places, so 7 of 150 reads as two spaces, then 7/150. Two
    // full-length integers still fit in the buffer.
    std::snprintf(text, sizeof text, "%3d/%3d", static_cast<int>(counted_), static_cast<int>(layout_.capacity));
    counter_.SetValueText(text);
}

void CUserDataMenuDialog::SetButtonState(int i, bool enabled, int32_t messageId) {
    // An index without a button is ignored, so a subclass may set a command its layout does not
    // show.
    if (i < 0 || i >= std::min(ButtonCount(), kUserMenuMaxButtons)) return;
    CVexorStrNarButton& b = buttons_[static_cast<size_t>(i)];
    b.SetEnabled(enabled);
    // Enabling also clears the hover text left from an earlier disabled state.
    b.SetNarrations("", enabled ? "" : GetMessageText(MessageRequest(messageId)));
}

void CUserDataMenuDialog::ApplyAlpha(uint8_t alpha) {
    if (!buttonsMade_) return;
    for (int i = 0; i < std::min(ButtonCount(), kUserMenuMaxButtons); ++i) {
        buttons_[static_cast<size_t>(i)].SetAlpha(alpha);
        buttonFrames_[static_cast<size_t>(i)].SetAlpha(alpha);
    }
}

int CUserDataMenuDialog::IndexOfButton(int32_t id) const {
    // Reverses the id given in CreateCommandButtons: with a client id of 1000, id 5098 gives index
    // 2. Ids outside the row give -1.
    const int32_t i = id - record_.clientId - kUserMenuButtonIdOffset;
    return i >= 0 && i < std::min(ButtonCount(), kUserMenuMaxButtons) ? static_cast<int>(i) : -1;
}

void CUserDataMenuDialog::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Ignored)) return;
    const int index = IndexOfButton(n.id);
    if (index >= 0 && n.Is(ViewNotify::Click)) {
        // Clicks are dropped while the fade runs, and a disabled button never reaches OnAccept.
        if (Busy() || !buttons_[static_cast<size_t>(index)].IsEnabled()) return;
        // Stored before accepting, so the index is already in place when the owning run reads
        // Command().
        command_ = index;
        OnAccept();
        return;
    }
    // Other notifications from the command buttons end here and do not reach the base dialog.
    if (index >= 0) return;
    // Back and a right click cancel only once the opening has faded in.
    if (Busy() && (n.Is(ViewNotify::RightClick) || n.Is(ViewNotify::Key))) return;
    CStartupBaseDialog::OnEvent(n);
}

void CUserDataMenuDialog::OnFrame(uint32_t elapsedMs) {
    // The finished test makes sure the final value is applied even if the last update reports no
    // change. Clamping comes before the cast, since 256 would otherwise wrap to 0.
    if (fade_.Update() != 0 || fade_.IsFinished()) ApplyAlpha(static_cast<uint8_t>(std::clamp(fade_.Value(), 0, 255)));
    CStartupBaseDialog::OnFrame(elapsedMs);
}

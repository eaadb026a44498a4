// The list context holder: the stack of screen codes of the open dialogs (32 entries)
// and the list context that is current. The list boxes ask the current context how to
// look (background, title, optional buttons, saved top line, limit text) and tell it the
// action that ended the list and the line chosen in a drill-down list. With no context,
// every query gives its default: background 300, top line 0, list kind -1, no optional
// buttons and no button tests.
//
// IListContext is what the information lists implement; ListContext is a plain context
// whose answers are fields (the tests and the gallery script it).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct ListItem;

// The buttons a context may test before they are enabled.
enum class ListButtonTest : int32_t { kDecide = 0, kCancel = 1, kThird = 2 };

class IListContext {
public:
    virtual ~IListContext() = default;
    virtual int32_t Depth() const = 0;
    virtual bool StretchesToScreenBottom() const { return false; }
    // The top line saved for a drill-down level.
    virtual uint32_t SavedTopLine(int32_t /*level*/) const { return 0; }
    virtual int32_t BackgroundPicture() const { return 300; }
    // The skin picture of the optional button 0x10002 or 0x10009, -1 none.
    virtual int32_t OptionalButtonPicture(int32_t /*code*/) const { return -1; }
    virtual bool ForbidsSelectAll() const { return false; }
    // Whether the context asks for button 0x10005 (shown only for some list kinds).
    virtual bool WantsCloseButton() const { return false; }
    virtual int32_t ListKind() const { return -1; }
    virtual int32_t TitlePicture() const { return -1; }
    virtual std::string LimitText() const { return {}; }
    // A button's test: empty when the context has none.
    virtual std::optional<bool> TestButton(ListButtonTest /*which*/) const { return std::nullopt; }
    // The action that ends the list (0 accept, 1 cancel, 3 back, 5, 7, 9, 12).
    virtual void SetAction(int32_t action) = 0;
    // The line chosen in a drill-down list (kinds 3 and 4).
    virtual void TellChosenLine(int32_t /*line*/) {}
    // The officer columns leave the values of officers not yet revealed empty (the
    // all-officer rosters).
    virtual bool HidesUnrevealedOfficers() const { return false; }
    // The list is one of the user-made officer screens.
    virtual bool IsMadeOfficerList() const { return false; }
    // Secret-plan cells show the counts kept in the system record (the screens that list
    // the plans outside a game).
    virtual bool UsesSystemRecordCounts() const { return false; }

    // ---- the list selection's own settings (the plain answers without a selection) ----
    // The list window is shown inside its caller, without dimming and without its frame.
    virtual bool IsEmbedded() const { return false; }
    virtual bool HidesEmbeddedCaptions() const { return false; }
    // The list window reopens on the holder's remembered page.
    virtual bool RemembersPage() const { return false; }
    // The city the list window's city button offers, -1 none.
    virtual int32_t RelatedCity() const { return -1; }
    virtual int32_t CardListOption() const { return -1; }
    virtual int32_t Spent() const { return 0; }
    virtual void SetSpent(int32_t /*amount*/) {}
    virtual int32_t Budget() const { return 0; }
    // The kind of the extra accept button, -1 none.
    virtual int32_t ExtraAcceptKind() const { return -1; }
    virtual int32_t ResultListOption() const { return -1; }
    virtual int32_t ActivationOption() const { return -1; }
    // The row the list window last acted on at the current level.
    virtual int32_t SavedRow() const { return 0; }
    virtual void SetSavedRow(int32_t /*row*/) {}
    // The regional map's callback and its argument (none: null and 0).
    virtual void (*MapCallback() const)(intptr_t) { return nullptr; }
    virtual intptr_t MapCallbackArg() const { return 0; }
    // The caption the list window shows (empty: none).
    virtual const char* TitleText() const { return ""; }
    // The route the regional map's city balloon describes: -1 or 0 the city alone, 1 from
    // the origin city, 2 to it.
    virtual int32_t RouteKind() const { return -1; }
    // ---- row hints ----
    // The hint line's text for a row of the list shown (empty: none).
    virtual std::string RowHint(const ListItem& /*row*/) const { return {}; }
    // ---- end of row hints ----
    // ---- the buttons' narrations ----
    // The text a button shows in the list's hint line while the pointer rests on it,
    // whether it is enabled or not; empty: the button's own.
    virtual std::string ButtonNarration(ListButtonTest /*which*/) const { return {}; }
    // ---- end of the buttons' narrations ----
};

// A context whose answers are its fields.
class ListContext : public IListContext {
public:
    explicit ListContext(int32_t depthLevels = 0) : depth(depthLevels) {}
    int32_t Depth() const override { return depth; }
    bool StretchesToScreenBottom() const override { return stretch; }
    uint32_t SavedTopLine(int32_t) const override { return topLine; }
    int32_t BackgroundPicture() const override { return background; }
    int32_t OptionalButtonPicture(int32_t code) const override {
        return code == 0x10002 ? thirdButtonPicture : code == 0x10009 ? furtherButtonPicture : -1;
    }
    bool ForbidsSelectAll() const override { return noSelectAll; }
    bool WantsCloseButton() const override { return closeButton; }
    int32_t ListKind() const override { return kind; }
    int32_t TitlePicture() const override { return title; }
    std::string LimitText() const override { return limitText; }
    std::optional<bool> TestButton(ListButtonTest which) const override {
        return tests[static_cast<std::size_t>(which)];
    }
    void SetAction(int32_t a) override { action = a; }
    void TellChosenLine(int32_t line) override { chosenLine = line; }
    bool HidesUnrevealedOfficers() const override { return hidesUnrevealed; }
    bool IsMadeOfficerList() const override { return madeOfficers; }
    bool UsesSystemRecordCounts() const override { return systemRecordCounts; }
    int32_t RouteKind() const override { return route; }
    // ---- row hints ----
    std::string RowHint(const ListItem& row) const override { return rowHint ? rowHint(row) : std::string(); }
    std::function<std::string(const ListItem&)> rowHint;
    // ---- end of row hints ----
    std::string ButtonNarration(ListButtonTest which) const override {
        return narrations[static_cast<std::size_t>(which)];
    }

    int32_t depth = 0;  // drill-down levels
    bool stretch = false;
    uint32_t topLine = 0;
    int32_t background = 300;
    int32_t thirdButtonPicture = -1;
    int32_t furtherButtonPicture = -1;
    bool noSelectAll = false;
    bool closeButton = false;
    int32_t kind = -1;
    int32_t title = -1;
    std::string limitText;
    std::array<std::optional<bool>, 3> tests{};
    int32_t action = -1;      // the last action told, -1 none
    int32_t chosenLine = -1;  // the last drill-down line told, -1 none
    bool hidesUnrevealed = false;
    bool madeOfficers = false;
    bool systemRecordCounts = false;
    int32_t route = -1;
    std::array<std::string, 3> narrations{};  // by ListButtonTest, empty none
};

class CView;

class ListContextHolder {
public:
    static constexpr int kCodes = 32;
    static constexpr int kMarkedIds = 6;
    // A full stack ignores the code.
    void PushCode(int32_t code) {
        if (count_ < kCodes) codes_[static_cast<size_t>(count_++)] = code;
    }
    // Removes the most recent entry of the code (nothing when absent).
    void RemoveCode(int32_t code) {
        for (int i = count_ - 1; i >= 0; --i) {
            if (codes_[static_cast<size_t>(i)] != code) continue;
            for (int k = i; k + 1 < count_; ++k) codes_[static_cast<size_t>(k)] = codes_[static_cast<size_t>(k + 1)];
            codes_[static_cast<size_t>(--count_)] = -1;
            return;
        }
    }
    // The most recent code, -1 when the stack is empty.
    int32_t CurrentCode() const { return count_ > 0 ? codes_[static_cast<size_t>(count_ - 1)] : -1; }
    int CodeCount() const { return count_; }
    // The code in a stack slot from the bottom, -1 for an empty slot or one outside.
    int32_t CodeAt(int slot) const { return slot >= 0 && slot < kCodes ? codes_[static_cast<size_t>(slot)] : -1; }
    void SetCurrentContext(IListContext* context) { current_ = context; }
    IListContext* CurrentContext() const { return current_; }
    // The object a dialog works from while it runs (a city: kind 28), which the regional
    // map marks; kind -1 and id -1 when there is none.
    void SetFocusObject(int32_t kind, int32_t id) {
        focusKind_ = kind;
        focusId_ = id;
    }
    void ClearFocusObject() { SetFocusObject(-1, -1); }
    int32_t FocusKind() const { return focusKind_; }
    int32_t FocusId() const { return focusId_; }

    // ---- queries: each gives its default when no context is current ----
    int32_t GetCurrentDepth() const { return current_ ? current_->Depth() : 0; }
    bool StretchesToScreenBottom() const { return current_ && current_->StretchesToScreenBottom(); }
    // The saved top line of the current drill-down level.
    uint32_t SavedTopLine() const { return current_ ? current_->SavedTopLine(current_->Depth()) : 0; }
    int32_t BackgroundPicture() const { return current_ ? current_->BackgroundPicture() : 300; }
    int32_t OptionalButtonPicture(int32_t code) const { return current_ ? current_->OptionalButtonPicture(code) : -1; }
    bool ForbidsSelectAll() const { return current_ && current_->ForbidsSelectAll(); }
    int32_t ListKind() const { return current_ ? current_->ListKind() : -1; }
    // Button 0x10005: only the list kinds 28, 35, 43, 120, 186, 188 and 190 show it, and
    // only when their context asks for it.
    bool ShowsCloseButton() const {
        if (!current_ || !current_->WantsCloseButton()) return false;
        for (int32_t k : {28, 35, 43, 120, 186, 188, 190})
            if (current_->ListKind() == k) return true;
        return false;
    }
    // The title picture: 84 for list kind 82, else the context's own (-1 none).
    int32_t TitlePicture() const {
        if (!current_) return -1;
        return current_->ListKind() == 82 ? 84 : current_->TitlePicture();
    }
    std::string LimitText() const { return current_ ? current_->LimitText() : std::string(); }
    std::optional<bool> TestButton(ListButtonTest which) const {
        return current_ ? current_->TestButton(which) : std::nullopt;
    }
    std::string ButtonNarration(ListButtonTest which) const {
        return current_ ? current_->ButtonNarration(which) : std::string();
    }
    // Stores the action that ends the current list; false when no context is current.
    bool RequestAction(int32_t action) {
        if (!current_) return false;
        current_->SetAction(action);
        return true;
    }
    void TellChosenLine(int32_t line) {
        if (current_) current_->TellChosenLine(line);
    }
    // The current context's column flags; false when no context is current.
    bool HidesUnrevealedOfficers() const { return current_ && current_->HidesUnrevealedOfficers(); }
    bool IsMadeOfficerList() const { return current_ && current_->IsMadeOfficerList(); }
    bool UsesSystemRecordCounts() const { return current_ && current_->UsesSystemRecordCounts(); }

    // The selection's settings as the list windows and panels read them.
    bool IsEmbedded() const { return current_ && current_->IsEmbedded(); }
    bool HidesEmbeddedCaptions() const { return current_ && current_->HidesEmbeddedCaptions(); }
    bool RemembersPage() const { return current_ && current_->RemembersPage(); }
    int32_t GetRelatedCity() const { return current_ ? current_->RelatedCity() : -1; }
    int32_t GetCardListOption() const { return current_ ? current_->CardListOption() : -1; }
    int32_t GetSpent() const { return current_ ? current_->Spent() : 0; }
    void SetSpent(int32_t amount) {
        if (current_) current_->SetSpent(amount);
    }
    int32_t GetBudget() const { return current_ ? current_->Budget() : 0; }
    int32_t GetExtraAcceptKind() const { return current_ ? current_->ExtraAcceptKind() : -1; }
    int32_t GetResultListOption() const { return current_ ? current_->ResultListOption() : -1; }
    int32_t GetActivationOption() const { return current_ ? current_->ActivationOption() : -1; }
    int32_t GetSavedRow() const { return current_ ? current_->SavedRow() : 0; }
    void SetSavedRow(int32_t row) {
        if (current_) current_->SetSavedRow(row);
    }
    void (*GetMapCallback() const)(intptr_t) { return current_ ? current_->MapCallback() : nullptr; }
    intptr_t GetMapCallbackArg() const { return current_ ? current_->MapCallbackArg() : 0; }
    const char* GetTitleText() const { return current_ ? current_->TitleText() : ""; }
    // ---- row hints ----
    std::string GetRowHint(const ListItem& row) const { return current_ ? current_->RowHint(row) : std::string(); }
    // ---- end of row hints ----

    // A value and a code the command dialogs and the regional maps leave for each other.
    void SetMapSubject(int32_t subject, int32_t kind) {
        mapSubject_ = subject;
        mapKind_ = kind;
    }
    int32_t MapSubject() const { return mapSubject_; }
    int32_t MapKind() const { return mapKind_; }
    // The page the last closed list window showed.
    void SetRememberedPage(int32_t page) { rememberedPage_ = page; }
    int32_t RememberedPage() const { return rememberedPage_; }
    // A short id list the command dialogs fill before an officer list opens: six at
    // most, later ids are ignored.
    void AddMarkedId(int32_t id) {
        if (markedCount_ < kMarkedIds) markedIds_[static_cast<size_t>(markedCount_++)] = id;
    }
    void ClearMarkedIds() {
        markedIds_.fill(-1);
        markedCount_ = 0;
    }
    int MarkedCount() const { return markedCount_; }
    // The marked id in a slot, -1 for an empty slot or one outside.
    int32_t MarkedId(int slot) const {
        return slot >= 0 && slot < kMarkedIds ? markedIds_[static_cast<size_t>(slot)] : -1;
    }
    // The list window that is open now (null between windows).
    void SetActiveListWindow(CView* window) { activeListWindow_ = window; }
    CView* ActiveListWindow() const { return activeListWindow_; }

    // The start-up state: no context, no codes, map subject 0 of kind -1, page 0, no
    // marked ids and no active window.
    void Reset() {
        count_ = 0;
        codes_.fill(-1);
        current_ = nullptr;
        ClearFocusObject();
        mapSubject_ = 0;
        mapKind_ = -1;
        rememberedPage_ = 0;
        ClearMarkedIds();
        activeListWindow_ = nullptr;
    }

private:
    std::array<int32_t, kCodes> codes_ = [] {
        std::array<int32_t, kCodes> a{};
        a.fill(-1);
        return a;
    }();
    int count_ = 0;
    IListContext* current_ = nullptr;
    int32_t focusKind_ = -1;
    int32_t focusId_ = -1;
    int32_t mapSubject_ = 0;
    int32_t mapKind_ = -1;
    int32_t rememberedPage_ = 0;
    std::array<int32_t, kMarkedIds> markedIds_{-1, -1, -1, -1, -1, -1};
    int markedCount_ = 0;
    CView* activeListWindow_ = nullptr;
};

// The program's one holder.
inline ListContextHolder& GetListContextHolder() {
    static ListContextHolder holder;
    return holder;
}

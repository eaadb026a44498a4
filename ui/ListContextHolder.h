// The list context holder: the stack of screen codes of the open dialogs (32 entries)
// and the list context that is current. The list boxes ask the current context how to
// look (background, title, optional buttons, saved top line, limit text) and tell it the
// action that ended the list and the line chosen in a drill-down list. With no context,
// every query gives its default: background 300, top line 0, list kind -1, no optional
// buttons and no button tests.
//
// IListContext is what the information lists implement; ListContext is a plain context
// whose answers are fields (the tests and the gallery script it). CImageListBase is the
// picture list a list may be linked to (none by default).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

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
};

// The picture list a list window mirrors: told the hovered line, laid out again after the
// list's selection or order changed.
class CImageListBase {
public:
    virtual ~CImageListBase() = default;
    virtual void SetHoverLine(int32_t line) = 0;
    virtual void RefreshButtons() = 0;
};

class ListContextHolder {
public:
    static constexpr int kCodes = 32;
    // A full stack ignores the code.
    void PushCode(int32_t code) {
        if (count_ < kCodes) codes_[static_cast<size_t>(count_++)] = code;
    }
    // Removes the most recent entry of the code (nothing when absent).
    void RemoveCode(int32_t code) {
        for (int i = count_ - 1; i >= 0; --i) {
            if (codes_[static_cast<size_t>(i)] != code) continue;
            for (int k = i; k + 1 < count_; ++k) codes_[static_cast<size_t>(k)] = codes_[static_cast<size_t>(k + 1)];
            --count_;
            return;
        }
    }
    // The most recent code, -1 when the stack is empty.
    int32_t CurrentCode() const { return count_ > 0 ? codes_[static_cast<size_t>(count_ - 1)] : -1; }
    int CodeCount() const { return count_; }
    void SetCurrentContext(IListContext* context) { current_ = context; }
    IListContext* CurrentContext() const { return current_; }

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

    void Reset() {
        count_ = 0;
        current_ = nullptr;
    }

private:
    std::array<int32_t, kCodes> codes_{};
    int count_ = 0;
    IListContext* current_ = nullptr;
};

// The program's one holder.
inline ListContextHolder& GetListContextHolder() {
    static ListContextHolder holder;
    return holder;
}

// What the city view's dialogs share: the cancel by right click and by Escape, the
// officer strip (a picture list over the eligible officers, one selection) and the card
// of a facility's current officer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "graphics/sprite/Sprite.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CHouse;
class CImageListCtrl;
class CParamView2;
class CPersonImageListCtrl;
class CView;
struct RuleRequest;

// The list code of the officer lists the dialogs open.
inline constexpr int32_t kCityOfficerListCode = 78;
// A text button's six skin images from the first.
inline std::array<int32_t, 6> CitySkin(int32_t first) { return {first, first + 1, first + 2, first + 3, first + 4, first + 5}; }
// The facility, null for an id outside the table.
CHouse* FindCityHouse(CGameData& db, int32_t id);

// A city dialog cancels on a right click and on Escape while its cancel button is
// enabled, whatever list depth the holder shows: the result word 0 and the modal abort.
class CCityCmdDialog : public CStrategyBaseCmdDialog2 {
public:
    explicit CCityCmdDialog(CGameData& db) : db_(db) {}

    void OnKeyDown(int32_t key, uint32_t modifiers) override;
    void OnEvent(const ViewNotification& n) override;
    void OnCancel() override;
    // The dialog's own sprites (cards, labels) go on the sprite screen with its views,
    // leave it with them and follow the dialog's visibility.
    void AttachSprites() override;
    bool DetachSprites() override;
    void SetVisible(bool on) override;

    CGameData& Db() const { return db_; }

protected:
    // A sprite of the dialog's own (with a surface once drawn); kept until Forget.
    void KeepSprite(CVexorSprite* sprite) { sprites_.push_back(sprite); }
    void ForgetSprites() { sprites_.clear(); }

    // The request's text, for narrations.
    std::string Text(const RuleRequest& request) const;
    std::string Text(int32_t message) const;
    // Decide on or off with the narration of a message (-1: none).
    void SetDecide(bool enabled, int32_t narration);

    CGameData& db_;
    std::vector<CVexorSprite*> sprites_;
};

// The runner of a city dialog: the dialog made over the database on the stack and run
// by RunMadeCommandDialog with its first control id.
template <class Dialog, class Init, class Apply>
int32_t RunCityDialog(CGameData& db, const CommandDialogShape& shape, zngl::IMemoryAllocator* viewAllocator,
                      zngl::IMemoryAllocator* secondAllocator, Init&& init, Apply&& apply,
                      int32_t clientId = kCommandDialogControlBase) {
    Dialog dialog(db);
    return RunMadeCommandDialog(dialog, shape, viewAllocator, secondAllocator, std::forward<Init>(init), std::forward<Apply>(apply),
                                nullptr, clientId);
}

// The officer strip: the eligible officers' rows and the picture list over them.
class COfficerStrip {
public:
    COfficerStrip();
    ~COfficerStrip();
    COfficerStrip(const COfficerStrip&) = delete;
    COfficerStrip& operator=(const COfficerStrip&) = delete;

    // The officers the strip offers (ids naming no officer are left out).
    void SetOfficers(CGameData& db, std::span<const int32_t> ids);
    // How many officers may be selected at once (1 unless set; the list selection then
    // lets the player tick up to that many).
    void SetSelectionLimit(int32_t limit) { limit_ = limit < 1 ? 1 : limit; }
    int32_t SelectionLimit() const { return limit_; }
    // The picture list at the client position with that many buttons visible.
    void Build(CView* parent, VxPoint position, int32_t priority, int32_t visible, zngl::IMemoryAllocator* allocator);
    void Release();

    int32_t Count() const { return static_cast<int32_t>(ids_.size()); }
    const std::vector<int32_t>& Ids() const { return ids_; }
    std::span<ListItem> Items() { return items_; }
    // The first selected officer, -1 none.
    int32_t FirstSelected() const;
    // Selects exactly this officer (-1: none) and redraws the buttons.
    void Select(int32_t officer);
    // The list's rows as the list selection left them: the buttons follow.
    void Refresh();
    // The officer list over the strip's rows (list kind 78, one choice) at the priority:
    // the officer chosen there becomes the strip's one selection; a cancel keeps the
    // selection as it was. Nothing without officers. Returns the list's answer. The page
    // table, when not empty, gives the list's columns (a dialog's command page).
    int RunOfficerList(int32_t priority, const ListPageTable& pages = {});
    // The same list for a strip of several selections: it opens with the strip's
    // selection ticked and lets up to the limit be ticked; a cancel keeps the selection
    // as it was. The page table, when not empty, gives the list's columns.
    int RunOfficerListSeveral(int32_t priority, const ListPageTable& pages = {});
    // The selected officers in strip order.
    std::vector<int32_t> SelectedIds() const;
    // The screen rectangle of the button showing the officer (empty when not shown).
    VxRect ButtonRectOf(int32_t officer) const;
    CPersonImageListCtrl* List() const { return list_.get(); }

private:
    std::vector<int32_t> ids_;
    std::vector<ListItem> items_;
    std::unique_ptr<CPersonImageListCtrl> list_;
    int32_t limit_ = 1;
};

// A picture list's buttons follow their rows' selected flags, then redraw.
void RefreshPictureButtons(CImageListCtrl* list);
// What the command dialogs' teardown does with a value panel of their own: released, then
// unparented.
void ReleasePanel(CParamView2& panel);
// The screen rectangle of the shown button over the row (empty when none shows it).
VxRect PictureButtonRect(const CImageListCtrl* list, const ListItem* row);

// The card of an officer: his face in the face rectangle with his name (and an extra
// line when given) on a dark band over its top; an empty card without an officer.
void DrawOfficerCard(CGameData& db, CImageSprite& card, int32_t officer, const VxRect& face, const char* extra);

// The rows of a list selection over officer ids (enabled, the given one selected).
std::vector<ListItem> OfficerRows(CGameData& db, std::span<const int32_t> ids, int32_t selected);
// The first selected row's officer id, -1 none.
int32_t FirstSelectedOfficer(std::span<const ListItem> rows);

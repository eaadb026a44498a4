/*
 * Carries the state of one list selection and answers the questions list windows ask about it. The
 * reset clears the caller's options and the start clears the per-level cursor data; between the
 * two the owner sets its flags and may ask for a saved row to be kept. Lookups for the current
 * level go through one clamp, so they find a valid entry even before a level is entered. The
 * screen-code helpers push and remove codes on the shared holder, so a push needs a matching
 * removal.
 */
#include "lists/selection/ListSelectionContext.h"

#include "frame/text/SjisString.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"

namespace {

// The level whose entries the context's readers use: the current one, the first while
// no level is entered, never past the last.
int32_t EntryLevel(const ListSelectionContext& ctx) {
    // Level 0 gives 1 and level 300 gives 256, so the result can index the per-level arrays
    // directly.
    if (ctx.level < 1) return 1;
    return ctx.level > kListLevels ? kListLevels : ctx.level;
}

// List code -> the screen code pushed while its views run.
constexpr struct {
    int32_t list, screen;
} kListScreenCodes[] = {{28, 30}, {35, 29}, {43, 28}, {52, 34}, {58, 36},
                        {61, 32}, {78, 31}, {81, 33}, {92, 35}, {193, 149}};

}  // namespace

ListSelectionContext::ListSelectionContext() {
    // ResetListContext leaves the per-level arrays alone, so the codes get their -1 here;
    // otherwise a fresh context would report list code 0.
    levelCode.fill(-1);
    ResetListContext(*this);
}

uint32_t ListSelectionContext::SavedTopLine(int32_t lvl) const {
    if (lvl < 1) lvl = 1;
    // Unlike EntryLevel, a level past the last is not clamped but answers 0. Negative rows answer
    // 0 too, since the unsigned cast would turn -1 into 4294967295.
    if (lvl > kListLevels) return 0;
    const int32_t row = levelSavedRow[static_cast<std::size_t>(lvl)];
    return row > 0 ? static_cast<uint32_t>(row) : 0u;
}

int32_t ListSelectionContext::ListKind() const { return GetListContextCode(*this); }

std::optional<bool> ListSelectionContext::TestButton(ListButtonTest which) const {
    const ListButtonPredicate& test = buttonTest[static_cast<std::size_t>(which)];
    // An empty optional means no test is installed, which the asker can tell apart from a test
    // that said false.
    if (!test) return std::nullopt;
    return test();
}

std::string ListSelectionContext::ButtonNarration(ListButtonTest which) const {
    const int32_t message = buttonNarration[static_cast<std::size_t>(which)];
    if (message <= 0 || level > 1) return {};
    MessageRequest request(message);
    const char* text = GetMessageText(request);
    return text ? std::string(text) : std::string();
}

int32_t ListSelectionContext::SavedRow() const { return levelSavedRow[static_cast<std::size_t>(EntryLevel(*this))]; }

void ListSelectionContext::SetSavedRow(int32_t row) { SetListContextSavedRow(*this, row); }

void ResetListContext(ListSelectionContext& ctx) {
    ctx.lastListView = 0;
    ctx.mapViewAllowed = false;
    ctx.embedded = false;
    ctx.hideEmbeddedCaptions = false;
    ctx.hideSelectAllButtons = false;
    ctx.markScreenCodes = false;
    ctx.encyclopediaMode = false;
    ctx.detailsOption = 0;
    // The keep flag is dropped here, so KeepListContextRows has to run after the reset and before
    // the selection starts.
    ctx.keepSavedRows = false;
    ctx.useActivationList = false;
    ctx.useEditorPlanList = false;
    ctx.useEditorTechList = false;
    ctx.systemPlanValues = false;
    ctx.writeBackByPosition = false;
    ctx.rememberPage = false;
    ctx.resultListOption = -1;
    ctx.activationOption = -1;
    ctx.allPlansKnown = false;
    ctx.relatedCity = -1;
    // ---- row hints ----
    ctx.rowHint = nullptr;
    // ---- end of row hints ----
    ctx.dialogWord = 0;
    ctx.extraAcceptKind = -1;
    ctx.frameImageId = 300;
    ctx.cardListOption = -1;
    ctx.spent = 0;
    ctx.budget = 0;
    ctx.dialogText.fill(0);
    ctx.dialogText2.fill(0);
    ctx.titleText.fill(0);
    for (ListButtonPredicate& t : ctx.buttonTest) t = nullptr;
    ctx.buttonNarration.fill(0);
    ctx.mapCallback = nullptr;
    ctx.fixedFirstView = false;
    ctx.chosenLine = -1;
    ctx.editorList = false;
    ctx.editDataMode = false;
    ctx.changed = false;
}

void BeginListContext(ListSelectionContext& ctx) {
    ctx.nextCode = -1;
    ctx.pendingAction = -1;
    ctx.level = 0;
    // RunListSelection reads this flag before it calls here, and levelSavedRow is not touched, so
    // kept rows survive one start only.
    ctx.keepSavedRows = false;
    ctx.levelRow.fill(0);
    ctx.levelDetailsMode.fill(0);
    ctx.levelPage.fill(0);
    ctx.levelCode.fill(-1);
}

int32_t GetListContextCode(const ListSelectionContext& ctx) {
    return ctx.levelCode[static_cast<std::size_t>(EntryLevel(ctx))];
}

void SetListContextSavedRow(ListSelectionContext& ctx, int32_t row) {
    ctx.levelSavedRow[static_cast<std::size_t>(EntryLevel(ctx))] = row;
}

void KeepListContextRows(ListSelectionContext& ctx, std::span<const ListItem> items, const void* record) {
    ctx.keepSavedRows = true;
    ctx.levelSavedRow.fill(0);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].record == record) {
            // A record found twice resolves to its first row: with records A, B, B, asking for B
            // saves row 1.
            ctx.levelSavedRow[1] = static_cast<int32_t>(i);
            break;
        }
}

void SetListContextTitle(ListSelectionContext& ctx, const char* text) {
    CopySjisString(ctx.titleText.data(), ctx.titleText.size(), text ? text : "");
}

void MarkScreenCode(int32_t code, bool on) {
    if (on)
        GetListContextHolder().PushCode(code);
    else
        GetListContextHolder().RemoveCode(code);
}

int32_t ScreenCodeOfList(int32_t listCode) {
    for (const auto& e : kListScreenCodes)
        if (e.list == listCode) return e.screen;
    return -1;
}

void MarkListScreenCode(bool on, int32_t listCode) {
    const int32_t screen = ScreenCodeOfList(listCode);
    // List codes missing from the table do nothing in either direction, so pushes and removals
    // stay paired.
    if (screen >= 0) MarkScreenCode(screen, on);
}

const ListItem* FindFirstSelectedItem(std::span<const ListItem> items) {
    for (const ListItem& item : items)
        if (item.selected) return &item;
    return nullptr;
}

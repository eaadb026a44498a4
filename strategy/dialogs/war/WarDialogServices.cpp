/*
 * Routes the summons, sortie and punitive rows of the main screen to their dialogs, and answers
 * the war phases' questions through list, yes/no and order windows. The installer hands one static
 * choices object to the war phases and keeps the one it displaced, which the remover puts back.
 * Each choice first asks Closing(), so no window opens once the program is quitting.
 */
#include "strategy/dialogs/war/WarDialogServices.h"

#include <vector>

#include "data/GameData.h"
#include "frame/MessagePump.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "strategy/dialogs/war/SortieDialog.h"
#include "strategy/dialogs/war/SummonsDialog.h"
#include "strategy/screen/MainScreenBase.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"

namespace {

constexpr int32_t kSummonsRow = 23;
constexpr int32_t kSortieRow = 24;
constexpr int32_t kPunitiveRow = 25;

void RunSummons(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* heap, int32_t key) {
    RunYobiyoseCmdDialog(db, viewAllocator, heap, key);
}

// The runner signature has the view allocator before the heap, the sortie and punitive dialogs
// take it last. Both are the same pointer type, so a swapped pair would still compile.
void RunSortie(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* heap, int32_t key) {
    RunShutsujinCmdDialog(db, heap, key, viewAllocator);
}

void RunPunitive(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* heap, int32_t key) {
    RunToubatsuCmdDialog(db, heap, key, viewAllocator);
}

CWindowedWarSortieChoices g_windowed;
IWarSortieChoices* g_previous = nullptr;
bool g_installed = false;

}  // namespace

bool CWindowedWarSortieChoices::Closing() const { return IsQuitting(); }

// Items are pushed in candidate order, so item i stands for candidates[i]. With candidates 12, 5,
// 30 and the second item selected, the answer is 5. A cancelled list or no selection gives -1.
int32_t CWindowedWarSortieChoices::ChooseDepartureCity(CGameData& db, std::span<const int32_t> candidates) {
    if (Closing()) return -1;
    std::vector<ListItem> items;
    for (int32_t c : candidates) items.push_back(ListItem{FindCity(db, c), 1, 0});
    ListContextHolder& holder = GetListContextHolder();
    holder.PushCode(kDepartureListCode);
    ListSelectionRequest request;
    request.items = items;
    request.code = kSortieTargetListKind;
    request.selectionMode = kSingleChoice;
    const int answer = RunListSelection(request);
    // Taken off before the answer is looked at, so a cancelled list leaves no code behind on the
    // holder.
    holder.RemoveCode(kDepartureListCode);
    if (answer <= 0) return -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].selected) return candidates[i];
    return -1;
}

bool CWindowedWarSortieChoices::Ask(CGameData& db, int32_t messageId, int32_t value) {
    if (Closing()) return true;
    RuleRequest question(messageId);
    // 10698 names the city chosen; the others a number.
    if (messageId == kMsgOutsideRulerDistrict) question.Tag(RecordKind::City, value, 0);
    else question.Number(0, value);
    return AskRuleRequestYesNo(db, question) != 0;
}

int32_t CWindowedWarSortieChoices::DecideOrder(CGameData& db, SortieOrder& order, const SortieDialogForm& form) {
    if (Closing()) return kCancelled;
    return RunSortieDialogOnOrder(db, order, form) == 1 ? kDecided : kCancelled;
}

int32_t CWindowedWarSortieChoices::DecideOrder(CGameData& db, PunitiveOrder& order, const SortieDialogForm& form) {
    if (Closing()) return kCancelled;
    return RunPunitiveDialogOnOrder(db, order, form) == 1 ? kDecided : kCancelled;
}

void InstallWarDialogs() {
    SetCommandRunner(kSummonsRow, &RunSummons);
    SetCommandRunner(kSortieRow, &RunSortie);
    SetCommandRunner(kPunitiveRow, &RunPunitive);
    // The swap happens once only: a second one would store g_windowed itself as g_previous, and
    // the removal could no longer restore the earlier choices.
    if (!g_installed) {
        g_previous = SetWarSortieChoices(&g_windowed);
        g_installed = true;
    }
}

void RemoveWarDialogs() {
    SetCommandRunner(kSummonsRow, nullptr);
    SetCommandRunner(kSortieRow, nullptr);
    SetCommandRunner(kPunitiveRow, nullptr);
    if (g_installed) {
        SetWarSortieChoices(g_previous);
        g_previous = nullptr;
        g_installed = false;
    }
}

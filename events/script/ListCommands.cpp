// The list commands over the script state's working object list: build,
// filter, find, slice, save/restore, order, take, clear, push and the modal pick.
#include <algorithm>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "lists/columns/PlanTables.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "events/script/CommandLength.h"
#include "events/script/EventScene.h"
#include "events/script/ScriptPlayer.h"
#include "rules/core/SharedRandom.h"
#include "ui/ListSelection.h"

namespace {

// Works on one list of record ids in the script state, of which the first count entries are live.
// Op 21 fills it with the row numbers of a kind, later commands narrow or reorder it in place, and
// op 28 hands a single id to a script variable. A second, saved list is only a copy target for op
// 26. Commands that shrink the list end here, which puts the cursor on the first entry or on -1
// when nothing is left, so an old cursor never points past the end.
void Rebuilt(ObjectList& l) { l.cursor = l.count > 0 ? 0 : -1; }

// An unknown code never matches, so a filter that keeps hits empties the list and one that removes
// hits leaves all entries.
bool Compare(int cmp, int32_t value, int32_t reference) {
    switch (cmp) {
        case 0: return value == reference;
        case 1: return value != reference;
        case 2: return value < reference;
        case 3: return value <= reference;
        case 4: return value >= reference;
        case 5: return value > reference;
        default: return false;
    }
}

// Keeps (or, inverted, removes) the ids whose template value compares with the reference.
void Filter(ScriptEnv& env, int cmp, uint32_t reference, uint32_t templ, bool keep) {
    // Code 7 means no condition, and a template that cannot be read from an object gives nothing
    // to compare. Both leave the list and its cursor as they are.
    if (cmp == 7 || !IsObjectOperandKind(templ & 0xFFu)) return;
    ObjectList& l = env.state.working;
    const int32_t ref = ReadOperand(env, reference);
    int32_t out = 0;
    for (int32_t i = 0; i < l.count; ++i) {
        const bool hit = Compare(cmp, ReadOperandFor(env, templ, l.ids[static_cast<std::size_t>(i)]), ref);
        // Entries move down within the same array, which works because out never runs ahead of i.
        // With ids 3, 5, 8 and hits on 3 and 8, keeping gives 3, 8 and removing gives 5.
        if (hit == keep) l.ids[static_cast<std::size_t>(out++)] = l.ids[static_cast<std::size_t>(i)];
    }
    l.count = out;
    Rebuilt(l);
}

void Keep(ObjectList& l, int32_t from, int32_t to) {  // keeps [from, to)
    // The limits turn odd bounds into an empty range instead of a bad copy: with 5 entries, from 4
    // and to 2, to is raised to 4 and nothing is kept.
    from = std::clamp(from, 0, l.count);
    to = std::clamp(to, from, l.count);
    std::copy(l.ids.begin() + from, l.ids.begin() + to, l.ids.begin());
    l.count = to - from;
    Rebuilt(l);
}

void Slice(ObjectList& l, uint32_t mode, int32_t p) {
    switch (mode) {
        case 0: {
            const int32_t c = l.cursor;
            // Without an entry at the cursor, for example after a find that matched nothing, the
            // result is an empty list and not the full one.
            if (c < 0 || c >= l.count) {
                l.count = 0;
                Rebuilt(l);
                return;
            }
            // For 10, 20, 30 with the cursor on 20, p 0 keeps 10, p 1 keeps 10 and 20, p 2 keeps
            // 20 and 30, and p 3 keeps 30. A larger p changes nothing.
            if (p == 0) Keep(l, 0, c);
            else if (p == 1) Keep(l, 0, c + 1);
            else if (p == 2) Keep(l, c, l.count);
            else if (p == 3) Keep(l, c + 1, l.count);
            return;
        }
        // Modes 1 and 2 split the list at the same point: with 5 entries and p 2, mode 1 keeps the
        // first two and mode 2 the last three.
        case 1: Keep(l, 0, std::min(p, l.count)); return;
        case 2: Keep(l, std::min(p, l.count), l.count); return;
        default: {
            if (p != 0 && p != 1) return;
            int32_t out = 0;
            // Keeps every second entry, starting from the first for p 0 and from the second for p
            // 1.
            for (int32_t i = p; i < l.count; i += 2) l.ids[static_cast<std::size_t>(out++)] = l.ids[static_cast<std::size_t>(i)];
            l.count = out;
            Rebuilt(l);
            return;
        }
    }
}

// Reorders ids without touching the cursor, which keeps its position and may then stand on another
// id. Mode 3 does nothing.
void Order(ScriptEnv& env, uint32_t w, std::span<const uint8_t> cmd) {
    ObjectList& l = env.state.working;
    if (l.count < 2) return;
    const uint32_t mode = (w >> 8) & 3u;
    if (mode == 0) {
        if (cmd.size() < 8) return;
        const uint32_t templ = LoadScriptWord(cmd.data() + 4);
        if (!IsObjectOperandKind(templ & 0xFFu)) return;
        const bool ascending = (w >> 10) & 1u;
        std::vector<std::pair<int32_t, int16_t>> keyed;
        for (int32_t i = 0; i < l.count; ++i) {
            const int16_t id = l.ids[static_cast<std::size_t>(i)];
            // Each key is read once and stays paired with its id, so sorting does not evaluate the
            // template again for every comparison.
            keyed.emplace_back(ReadOperandFor(env, templ, id), id);
        }
        // Equal keys keep their earlier order, so a script can sort by the lesser criterion first
        // and by the main one afterwards.
        std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? a.first < b.first : a.first > b.first;
        });
        for (std::size_t i = 0; i < keyed.size(); ++i) l.ids[i] = keyed[i].second;
    } else if (mode == 1) {
        for (int32_t i = 0; i < l.count; ++i) {
            // One number is drawn per entry from the shared sequence. Adding or dropping a draw
            // changes what later users of that sequence receive.
            const uint32_t j = (NextSharedRandom() >> 16) % static_cast<uint32_t>(l.count);
            std::swap(l.ids[static_cast<std::size_t>(i)], l.ids[j]);
        }
    } else if (mode == 2) {
        std::reverse(l.ids.begin(), l.ids.begin() + l.count);
    }
}

// The rows of command 110's kinds, or null for another kind.
const void* PickRecord(CGameData& db, int32_t kind, int32_t id) {
    if (id < 0) return nullptr;
    const uint32_t u = static_cast<uint32_t>(id);
    // These kinds must match the ones Pick lets through, or its rows would carry null records.
    switch (kind) {
        case 28: return db.GetCityElement().Get(u);
        case 35: return db.GetDistrictElement().Get(u);
        case 43: return db.GetForceElement().Get(u);
        case 58: return db.GetHisakuElement().Get(u);
        case 78: return u < 1500 ? db.GetPersonElement().Get(u) : nullptr;
        case 91: return db.GetSkillElement().Get(u);
        case 92: return db.GetTacticsElement().Get(u);
        default: return nullptr;
    }
}

// Shows the working list as rows in the same order, and then keeps the ids whose rows were
// selected. The list changes only when the choice is confirmed or a spectator game skips the
// question.
void Pick(CEventScriptPlayer& p, uint32_t w, std::span<const uint8_t> cmd) {
    ScriptEnv& env = p.env;
    ObjectList& l = env.state.working;
    if (p.dryRun || l.count < 1 || l.count > 1535) return;
    switch (l.kind) {
        case 28: case 35: case 43: case 58: case 78: case 91: case 92: break;
        default: return;
    }
    if (IsEventSpectatorMode(env.db)) {  // nobody to ask: the first entry is kept
        l.count = 1;
        Rebuilt(l);
        return;
    }
    const uint32_t w1 = LoadScriptWord(cmd.data() + 4);
    // A force list shows the secret plans each force can carry out as they stand now.
    if (l.kind == 43) RebuildForceHisakuTable(env.db, 0);
    std::vector<ListItem> items(static_cast<std::size_t>(l.count));
    for (int32_t i = 0; i < l.count; ++i) {
        items[static_cast<std::size_t>(i)].record = PickRecord(env.db, l.kind, l.ids[static_cast<std::size_t>(i)]);
        InitListItem(items[static_cast<std::size_t>(i)]);
    }
    // The list of the list's kind; the command's code is the screen code held meanwhile,
    // and word 1 gives the selection mode and the limit (0: every row).
    ListSelectionRequest req;
    req.items = items;
    req.code = l.kind;
    req.selectionMode = static_cast<int>(w1 & 0xFFFFu);
    req.selectionLimit = static_cast<int>(w1 >> 16);
    if (req.selectionLimit <= 0) req.selectionLimit = l.count;
    req.displayKind = req.selectionMode == kSingleChoice ? kDisplayChooseByClick : kDisplayWithDecide;
    const int32_t screenCode = static_cast<int32_t>((w >> 8) & 0xFFFFu);
    ListContextHolder& holder = GetListContextHolder();
    holder.PushCode(screenCode);
    env.scene.BeginModalQuestion();  // the skip view is away while the list is open
    const int picked = RunListSelection(req);
    env.scene.EndModalQuestion();
    // The screen code and the modal state are both released before the cancel test, so leaving
    // early does not keep them held.
    holder.RemoveCode(screenCode);
    if (picked < 0) return;  // cancelled: unchanged
    int32_t out = 0;
    // Kept ids stay in list order, not in the order of clicking. Confirming with nothing selected
    // empties the list.
    for (int32_t i = 0; i < l.count; ++i)
        if (items[static_cast<std::size_t>(i)].selected) l.ids[static_cast<std::size_t>(out++)] = l.ids[static_cast<std::size_t>(i)];
    l.count = out;
    Rebuilt(l);
}

}  // namespace

bool IsListCommand(uint8_t op) {
    return (op >= 21 && op <= 28) || op == 73 || op == 98 || op == 99 || op == 110;
}

// Only ops 98, 99 and 110 look at the dry run; the others change the working list, and op 28 its
// variable, in a dry run too.
void RunListCommand(CEventScriptPlayer& p, std::span<const uint8_t> cmd) {
    ScriptEnv& env = p.env;
    ScriptState& s = env.state;
    ObjectList& l = s.working;
    const uint32_t w = LoadScriptWord(cmd.data());
    const uint8_t op = static_cast<uint8_t>(w);
    const int cmp = static_cast<int>((w >> 16) & 15u);
    // An operand word past the end of the command reads as 0.
    auto operand = [&](std::size_t off) { return off + 4 <= cmd.size() ? LoadScriptWord(cmd.data() + off) : 0u; };
    switch (op) {
        case 21: {
            const int32_t kind = static_cast<int32_t>((w >> 8) & 0xFFu);
            l.kind = kind;
            int32_t n = 0;
            if (kind == 0 || kind == 2) n = 1536;
            else if (kind == 1) n = 256;
            else if (kind == 28 || kind == 35 || kind == 43) n = 40;
            else if (kind == 78) n = 1500;
            // Ids are plain row numbers with no test that the row is in use, so leaving out unused
            // rows is up to the filter. A kind with no size above gives an empty list.
            for (int32_t i = 0; i < n; ++i) l.ids[static_cast<std::size_t>(i)] = static_cast<int16_t>(i);
            l.count = n;
            Rebuilt(l);
            if (cmp != 7) Filter(env, cmp, operand(8), operand(12), true);
            return;
        }
        case 22: Filter(env, cmp, operand(8), operand(12), true); return;
        case 23: Filter(env, cmp, operand(8), operand(12), false); return;
        case 24: {
            // The cursor is reset first, so a find without a match, or one that cannot be run,
            // leaves -1 and not the previous position. Otherwise it stops on the first match.
            l.cursor = -1;
            if (cmp == 7) return;
            const uint32_t templ = operand(12);
            if (!IsObjectOperandKind(templ & 0xFFu)) return;
            const int32_t ref = ReadOperand(env, operand(8));
            for (int32_t i = 0; i < l.count; ++i)
                if (ReadOperandFor(env, templ, l.ids[static_cast<std::size_t>(i)]) == ref) {
                    l.cursor = i;
                    break;
                }
            return;
        }
        case 25: Slice(l, (w >> 8) & 3u, static_cast<int32_t>(w >> 10)); return;
        case 26: {
            // Zero saves the working list and any other value brings the saved one back. The kind
            // is not copied, so the receiving list keeps its own.
            ObjectList& from = ((w >> 8) & 3u) == 0 ? s.working : s.saved;
            ObjectList& to = ((w >> 8) & 3u) == 0 ? s.saved : s.working;
            to.ids = from.ids;
            to.count = from.count;
            to.cursor = from.cursor;
            return;
        }
        case 27: Order(env, w, cmd); return;
        case 28: {
            const uint32_t which = (w >> 16) & 15u;
            int32_t at = 0;
            if (which == 1) at = l.count - 1;
            if (which == 2) at = l.cursor;
            int32_t id = -1;
            // The id is read only after the position has passed its bounds, and a stored -1 counts
            // as no entry. On failure the flag and result are 0 and the variable keeps its old
            // value.
            const bool ok = l.count > 0 && at >= 0 && at < l.count && (id = l.ids[static_cast<std::size_t>(at)]) != -1;
            s.conditionFlag = ok ? 1 : 0;
            p.result = ok ? 1 : 0;
            if (ok) WriteScriptVariable(env, (w >> 8) & 0xFFu, id);
            return;
        }
        case 73: l.count = 0; l.cursor = -1; return;
        case 98:
        case 99: {
            if (p.dryRun || l.count >= kObjectListCapacity) return;
            const int16_t v = static_cast<int16_t>(ReadScriptVariable(env, (w >> 16) & 0xFFu));
            if (op == 98) {
                // Copying from the back makes room at the front without overwriting entries not
                // yet moved: 5, 7 with 9 pushed becomes 9, 5, 7.
                std::copy_backward(l.ids.begin(), l.ids.begin() + l.count, l.ids.begin() + l.count + 1);
                l.ids[0] = v;
                l.cursor = 0;
            } else {
                l.ids[static_cast<std::size_t>(l.count)] = v;
                // The cursor goes to the first entry here as well, not to the one just added.
                l.cursor = 0;
            }
            ++l.count;
            return;
        }
        case 110: Pick(p, w, cmd); return;
        default: return;
    }
}

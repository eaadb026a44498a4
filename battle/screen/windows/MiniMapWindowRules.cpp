// The mini map window's table and decisions.
#include "battle/screen/windows/MiniMapWindowRules.h"

#include "frame/text/SjisTexts.h"

namespace battle::screen {

namespace {

using Looks = std::array<int32_t, 6>;
// The six looks of a button from its four pictures (pressed and disabled twice).
constexpr Looks LooksFrom(int32_t first) { return {first, first + 1, first + 2, first + 2, first + 3, first + 3}; }

// First pictures of the zoom looks. The pop-up's zoom buttons use them offline too, so they are
// not for online battles alone.
constexpr int32_t kOnlineZoomIn = 2979, kOnlineZoomOut = 2975;

}  // namespace

MiniMapSituation MiniMapSituationOf(const BattleState& s, bool ownArmy, bool popup, bool zoomedOut) {
    MiniMapSituation m;
    m.online = s.kind != 0;
    m.ownArmy = ownArmy;
    m.popup = popup;
    m.zoomedOut = zoomedOut;
    m.skipping = s.quick != 0;
    m.demonstration = IsPracticeBattle(s);
    m.kind = s.kind;
    return m;
}

// Fills *row only when it returns true. The range check comes first, so the default case can only
// mean kMiniBack.
bool MiniMapButtonOf(int button, const MiniMapSituation& m, MiniMapButtonRow* row) {
    if (!row || button < 0 || button >= kMiniButtons) return false;
    constexpr VxPoint kZoomAt{42, 225};
    switch (button) {
    case kMiniZoomIn: *row = {kMiniZoomInId, kZoomAt, LooksFrom(m.online ? kOnlineZoomIn : 2805)}; return true;
    case kMiniZoomOut: *row = {kMiniZoomOutId, kZoomAt, LooksFrom(m.online ? kOnlineZoomOut : 2781)}; return true;
    case kMiniPopupZoomIn: *row = {kMiniZoomInId, kZoomAt, LooksFrom(kOnlineZoomIn)}; return true;
    case kMiniPopupZoomOut: *row = {kMiniZoomOutId, kZoomAt, LooksFrom(kOnlineZoomOut)}; return true;
    case kMiniAction: {
        // Online wins over ownArmy: an online battle takes 2793 and the place at x 146 whether or
        // not the player has an army. Offline the button stands at x 110 with 2789 or 2797.
        const int32_t first = m.online ? 2793 : m.ownArmy ? 2789 : 2797;
        *row = {kMiniActionId, m.online ? VxPoint{146, 225} : VxPoint{110, 225}, LooksFrom(first)};
        return true;
    }
    case kMiniFunction:
        if (m.online) return false;
        *row = {kMiniFunctionId, {178, 225}, LooksFrom(2730)};
        return true;
    default:
        // Back shares its place and pictures with the online action button. They cannot collide,
        // since online battles make no back button.
        if (m.online) return false;
        *row = {kMiniBackId, {146, 225}, LooksFrom(2793)};
        return true;
    }
}

const char* MiniMapTooltip(int32_t id, const MiniMapSituation& m) {
    switch (id) {
    case kMiniZoomInId: return SJ("ズームイン");
    case kMiniZoomOutId: return SJ("ズームアウト");
    case kMiniActionId:
        if (!m.ownArmy) return SJ("スキップ");
        return m.demonstration ? SJ("中断") : SJ("総退却");
    case kMiniFunctionId: return SJ("機能");
    case kMiniBackId: return SJ("戻る");
    default: return nullptr;
    }
}

int32_t MiniMapEnterTooltipId(int32_t id) {
    if (id == kMiniZoomInId) return kMiniZoomOutId;
    if (id == kMiniZoomOutId) return kMiniZoomInId;
    return id;
}

// While the window is shown and nothing is skipped, exactly one of the four zoom buttons is on.
// For example, an offline pop-up with zoomedOut set shows kMiniPopupZoomIn and kMiniBack and
// nothing else.
std::array<bool, kMiniButtons> MiniMapButtonsShown(const MiniMapSituation& m, bool windowShown) {
    std::array<bool, kMiniButtons> on{};
    if (m.skipping || !windowShown) return on;
    on[kMiniZoomIn] = !m.popup && m.zoomedOut;
    on[kMiniZoomOut] = !m.popup && !m.zoomedOut;
    on[kMiniPopupZoomIn] = m.popup && m.zoomedOut;
    on[kMiniPopupZoomOut] = m.popup && !m.zoomedOut;
    if (!m.ownArmy && !m.popup) {
        on[kMiniAction] = on[kMiniFunction] = true;
    } else if (!m.online) {
        // Reached offline with an own army or in the pop-up; the pop-up swaps action and function
        // for back.
        on[kMiniAction] = on[kMiniFunction] = !m.popup;
        on[kMiniBack] = m.popup;
    } else {
        on[kMiniAction] = true;
    }
    // Online battles have no function or back button.
    if (m.online) on[kMiniFunction] = on[kMiniBack] = false;
    return on;
}

// The tests run in order: skipping beats everything, then the online kind decides without looking
// at ownArmy or popup. Kind 4 gives Withdraw, while kind 1 gives AskOnlineSkip only if
// questionWindow is true.
MiniMapAction MiniMapActionOf(const MiniMapSituation& m, bool questionWindow) {
    if (m.skipping) return MiniMapAction::None;
    if (m.online) {
        if (m.kind == 1 || m.kind == 2) return questionWindow ? MiniMapAction::AskOnlineSkip : MiniMapAction::None;
        return m.kind >= 3 && m.kind <= 5 ? MiniMapAction::Withdraw : MiniMapAction::None;
    }
    if (m.ownArmy) return MiniMapAction::Withdraw;
    // Without an own army, only the docked form may ask for the skip.
    return m.popup ? MiniMapAction::None : MiniMapAction::AskSkip;
}

}  // namespace battle::screen

#include "battle/screen/PresentationRelay.h"

namespace battle::screen {

void PresentationRelay::Install(ObjectPoint objectPoint, Ping ping) {
    Uninstall();
    objectPoint_ = std::move(objectPoint);
    ping_ = std::move(ping);
    inner_ = &GetBattlePresentation();
    SetBattlePresentation(this);
    installed_ = true;
}

void PresentationRelay::Uninstall() {
    if (!installed_) return;
    // Put the previous one back only while nothing was installed over the relay.
    if (&GetBattlePresentation() == this) SetBattlePresentation(inner_);
    inner_ = nullptr;
    installed_ = false;
}

void PresentationRelay::MarkMiniMap(int32_t objectKind, int32_t index) {
    Vec2 at;
    if (ping_ && objectPoint_ && objectPoint_(objectKind, index, at)) ping_(at);
    Inner().MarkMiniMap(objectKind, index);
}

}  // namespace battle::screen

// The regional map dialog's information page, legend, plan card and officer panel. Until
// the pages are drawn here the dialog shows the map alone: each operation leaves its
// controls unbuilt, and the dialog works the same without them.
#include "strategy/dialogs/map/MiddleMapDialog.h"

#include "ui/inputs/ValuePanel.h"

void CMiddleMapDialog::BuildPage() {}
void CMiddleMapDialog::BuildLegend() {}
void CMiddleMapDialog::FreePage() {
    if (caption_) caption_->Release();
    caption_.reset();
    for (auto& v : values_)
        if (v) v->Release();
    values_.clear();
    for (CImageSprite& s : pageImages_) s.ReleaseSurface();
}
void CMiddleMapDialog::FreeLegend() {
    legendImage_.ReleaseSurface();
    legendText_.ReleaseSurface();
}
void CMiddleMapDialog::RefreshPage(int32_t /*focusCity*/) {}
void CMiddleMapDialog::CreatePlanCard() {}
void CMiddleMapDialog::RefreshPlanCard() {}
void CMiddleMapDialog::ReleasePlanCard() {
    planCard_.ReleaseSurface();
    planCardId_ = -1;
}
void CMiddleMapDialog::CreateOfficerPanel() {}
void CMiddleMapDialog::ReleaseOfficerPanel() {
    officerImage_.ReleaseSurface();
    officerText_.ReleaseSurface();
}
void CMiddleMapDialog::ShowAdvisorComment() {}
void CMiddleMapDialog::BuildPlanListPage() {}
void CMiddleMapDialog::BuildForcePlanPage() {}
void CMiddleMapDialog::ShowCityPanels(int32_t /*optionIndex*/) {}
void CMiddleMapDialog::ShowLegend(bool on) {
    legendImage_.SetVisible(on && legendImage_.Surface());
    legendText_.SetVisible(on && legendText_.Surface());
}

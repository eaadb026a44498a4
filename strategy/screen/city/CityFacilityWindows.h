// The program's facility windows of the city view: the posting and construction strips
// opened at the bottom of the screen, the facility commands behind buttons 36-38 and
// behind clicks in the strip modes, and what the view's frame step does once a strip
// signals (apply the choice and keep the strip, or close it). Installed with
// SetCityFacilityWindows.
#pragma once

#include <cstdint>
#include <memory>

#include "strategy/screen/city/CityView.h"
#include "strategy/screen/city/HaizokuWin.h"
#include "strategy/screen/city/KensetsuWin.h"

class CCityFacilityWindows final : public ICityFacilityWindows {
public:
    // The strips are made for the database of the first view they serve.
    CCityFacilityWindows();
    ~CCityFacilityWindows() override;
    CCityFacilityWindows(const CCityFacilityWindows&) = delete;
    CCityFacilityWindows& operator=(const CCityFacilityWindows&) = delete;

    void RunCityViewCommand(CTacDomainCity& view, int32_t facility) override;
    void OpenConstructionWindow(CTacDomainCity& view, int32_t facility) override;
    int32_t RunFacilityUpgradeCommand(CTacDomainCity& view, int32_t facility, int32_t fromWindow) override;
    void OpenPostingWindow(CTacDomainCity& view, int32_t facility) override;
    void ClosePostingWindow(CTacDomainCity& view) override;
    void CloseConstructionWindow(CTacDomainCity& view) override;
    bool IsPostingOpen(const CTacDomainCity& view) const override;
    bool IsConstructionOpen(const CTacDomainCity& view) const override;
    void DismissStrip(CTacDomainCity& view, int32_t mode) override;

    // Null before a view was served.
    CTacHaizokuWin* Posting() { return posting_.get(); }
    CTacKensetsuWin* Construction() { return construction_.get(); }
    // Frees both strips (a view going away, the program's shutdown).
    void Reset();

private:
    // The strip below the lowest facility label, shifted with the camera, never over
    // the side panel's bottom and never off the display.
    void PlaceStrip(CTacDomainCity& view, CView& strip, int32_t shift, const VxRect& panel, int32_t height);
    // The strips of another view (or another database) go with it; strips for this one.
    void Serve(CTacDomainCity& view);

    CGameData* db_ = nullptr;
    std::unique_ptr<CTacHaizokuWin> posting_;
    std::unique_ptr<CTacKensetsuWin> construction_;
    CTacDomainCity* view_ = nullptr;
    bool skillIconsHeld_ = false;
};

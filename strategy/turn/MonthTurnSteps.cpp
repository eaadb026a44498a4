/*
 * Swaps the month's screen inside its single owner and keeps the table of turn steps. Open and
 * Recreate delete the old map before asking the provider for a new one, while Replace and
 * OpenCityView build first and so can fall back on the current screen.
 */
#include "strategy/turn/MonthTurnSteps.h"

#include "ui/ForceMapService.h"

namespace {
// Set as a whole, so an installer that fills one step must start from a copy of the current table.
MonthTurnSteps g_steps;
}  // namespace

bool CHeadlessMonthScreenProvider::CreateForceMap(CGameData&, int32_t, std::unique_ptr<IForceMap>& out) {
    out.reset();
    return true;
}

bool MonthScreen::Open(CGameData& db, int32_t city) {
    Close();
    std::unique_ptr<IForceMap> made;
    if (!provider_->CreateForceMap(db, city, made)) return false;
    map_ = std::move(made);
    kind_ = TurnScreenKind::ForceMap;
    return true;
}

bool MonthScreen::Replace(CGameData& db, int32_t city, TurnScreenKind kind) {
    std::unique_ptr<IForceMap> made;
    bool ok = false;
    switch (kind) {
        case TurnScreenKind::ForceMap: ok = provider_->CreateForceMap(db, city, made); break;
        case TurnScreenKind::PlayerForceMap: ok = provider_->CreatePlayerForceMap(db, city, made); break;
        case TurnScreenKind::CityView: ok = provider_->CreateCityView(db, city, made); break;
    }
    if (!ok) return false;
    // Success without a screen: kind_ must stay too, since it describes the map still held.
    if (!made) return true;
    map_ = std::move(made);
    kind_ = kind;
    return true;
}

bool MonthScreen::OpenCityView(CGameData& db, int32_t city) {
    std::unique_ptr<IForceMap> made;
    if (!provider_->CreateCityView(db, city, made)) return false;
    if (!made) return true;
    Close();
    map_ = std::move(made);
    kind_ = TurnScreenKind::CityView;
    return true;
}

// kind_ keeps its value here, which is why HoldsCityView also tests map_.
void MonthScreen::Close() { map_.reset(); }

bool MonthScreen::Recreate(CGameData& db, int32_t city) {
    Close();
    std::unique_ptr<IForceMap> made;
    if (!provider_->RecreateForceMap(db, city, made)) return false;
    map_ = std::move(made);
    kind_ = TurnScreenKind::ForceMap;
    return true;
}

void SetMonthTurnSteps(const MonthTurnSteps& steps) { g_steps = steps; }
const MonthTurnSteps& GetMonthTurnSteps() { return g_steps; }

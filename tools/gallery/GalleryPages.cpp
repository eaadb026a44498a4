#include "tools/gallery/GalleryPages.h"

#include <algorithm>
#include <cstdio>

#include "data/GameData.h"
#include "data/records/Force.h"
#include "frame/Game.h"
#include "graphics/Surface.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "tools/world/World.h"

namespace {

struct NamedPage {
    const char* name;
    std::unique_ptr<IGalleryPage> (*make)(zngl::IMemoryAllocator* allocator);
};
constexpr NamedPage kPages[] = {
    {"lists-1", &MakeListsOnePage},
    {"lists-2", &MakeListsTwoPage},
    {"lists-3", &MakeOfficerListsPage},
    {"lists-4", &MakeListSelectionPage},
    {"event-scene", &MakeEventScenePage},
    {"event-map", &MakeEventMapPage},
    {"recollection", &MakeRecollectionPage},
    {"event-result", &MakeEventResultPage},
    {"event-skip", &MakeEventSkipPage},
    {"main-map", &MakeMainMapPage},
    {"main-spectator", &MakeMainSpectatorPage},
    // ---- the map and city ambience ----
    {"banner-intro", [](zngl::IMemoryAllocator* a) { return MakeAmbiencePage(a, 0); }},
    {"banner-clash", [](zngl::IMemoryAllocator* a) { return MakeAmbiencePage(a, 1); }},
    {"banner-end", [](zngl::IMemoryAllocator* a) { return MakeAmbiencePage(a, 2); }},
    {"march", [](zngl::IMemoryAllocator* a) { return MakeAmbiencePage(a, 3); }},
    // ---- end of the map and city ambience ----
    {"message-picture", &MakeMessagePicturePage},
    {"picture-lists", &MakePictureListsPage},
    {"picture-lists-cards", &MakeCardPictureListsPage},
    // The commands on the regional map.
    {"map-plans", &MakeMapPlansPage},
    {"map-target", &MakeMapTargetPage},
    {"map-organise", &MakeMapOrganisePage},
    {"map-technology", &MakeMapTechnologyPage},
    {"map-relations", &MakeMapRelationsPage},
    // The secret plans.
    {"plan-anime", &MakePlanAnimePage},
    {"stratagems", &MakeStratagemsPage},
    {"plan-cards", &MakePlanCardsPage},
    // ---- the secret-plan panel and presentation ----
    {"plan-panel", &MakeSecretPlanPanelPage},
    {"plan-presentation", &MakeSecretPlanPresentationPage},
    {"plan-petitions", &MakePlanPetitionsPage},
    // ---- end of the secret-plan panel and presentation ----
    // The battle screen.
    {"battle", &MakeBattlePage},
    {"battle-far", &MakeBattleFarPage},
    {"battle-orders", &MakeBattleOrdersPage},
    // ---- battle effects ----
    {"battle-effects", &MakeBattleEffectsPage},
    {"battle-banner", &MakeBattleBannerPage},
    {"battle-cards", &MakeBattleCardsPage},
    // ---- end of battle effects ----
    // ---- battle steps ----
    {"battle-steps", &MakeBattleStepsPage},
    // ---- end of battle steps ----
    // ---- battle windows ----
    {"battle-windows", &MakeBattleWindowsPage},
    // ---- end of battle windows ----
    // ---- battle panels ----
    {"battle-panels", &MakeBattlePanelsPage},
    // ---- end of battle panels ----
    // ---- post-battle dialog ----
    {"after-battle-2", [](zngl::IMemoryAllocator* a) { return MakeAfterBattlePage(a, false); }},
    {"after-battle-4", [](zngl::IMemoryAllocator* a) { return MakeAfterBattlePage(a, true); }},
    // ---- end of post-battle dialog ----
    // ---- duel window ----
    {"duel-choosing", &MakeDuelChoosingPage},
    // ---- end of duel window ----
    // ---- duel presentation ----
    {"duel-exchange", &MakeDuelExchangePage},
    {"duel-simple", &MakeDuelSimplePage},
    // ---- end of duel presentation ----
    // ---- battle council ----
    {"battle-council", &MakeCouncilPage},
    {"battle-council-defender", &MakeDefenderCouncilPage},
    {"battle-council-check", &MakeCouncilCheckPage},
    // ---- end of battle council ----
    // ---- deployment scene ----
    {"deploy-idle", &MakeDeployIdlePage},
    {"deploy-chooser", &MakeDeployChooserPage},
    {"deploy-preview", &MakeDeployPreviewPage},
    // ---- end of deployment scene ----
    // ---- practice hints ----
    {"practice-hint", &MakePracticeHintPage},
    // ---- end of practice hints ----
    // The city view.
    {"city-view", &MakeCityViewPage},
    // ---- the city view's town ----
    {"city-life", &MakeCityLifePage},
    // ---- end of the city view's town ----
    // The city view's strips.
    {"city-posting", &MakeCityPostingPage},
    {"city-posting-more", &MakeCityPostingMorePage},
    {"city-posting-less", &MakeCityPostingLessPage},
    {"city-construction", &MakeCityConstructionPage},
    // The list windows.
    {"list-windows", &MakeListWindowsPage},
    // ---- the petition list ----
    {"petitions", &MakePetitionPage},
    // ---- end of the petition list ----
    // The special list windows.
    {"list-windows-facilities", &MakeFacilityListWindowPage},
    {"list-windows-records", &MakePlanRecordListWindowPage},
    // The information window and the battlefield choice.
    {"information-window", &MakeInformationWindowPage},
    {"battlefield-choice", &MakeBattlefieldChoicePage},
    // ---- the details panels ----
    {"city-panel", &MakeCityPanelPage},
    {"city-technology", &MakeCityTechnologyPage},
    {"district-panel", &MakeDistrictPanelPage},
    // ---- the officer panel ----
    {"officer-panel", [](zngl::IMemoryAllocator* a) { return MakePersonPanelPage(a, 0); }},
    {"officer-panel-biography", [](zngl::IMemoryAllocator* a) { return MakePersonPanelPage(a, 1); }},
    {"officer-panel-plans", [](zngl::IMemoryAllocator* a) { return MakePersonPanelPage(a, 2); }},
    // ---- end of the officer panel ----
    // ---- the item panel ----
    {"item-panel", &MakeItemPanelPage},
    // ---- the monthly result panel ----
    {"result-panel", &MakeResultPanelPage},
    // ---- the online card panel ----
    {"card-panel", &MakeCardPanelPage},
    // ---- the new-officer screens ----
    {"new-officer-edit", [](zngl::IMemoryAllocator* a) { return MakeNewOfficerEditPage(a, 0); }},
    {"new-officer-personal", [](zngl::IMemoryAllocator* a) { return MakeNewOfficerEditPage(a, 1); }},
    {"new-officer-placement", &MakeNewOfficerPlacementPage},
    {"new-force-manage", [](zngl::IMemoryAllocator* a) { return MakeNewForcePage(a, false); }},
    {"new-force-colour", [](zngl::IMemoryAllocator* a) { return MakeNewForcePage(a, true); }},
    // ---- end of the new-officer screens ----
    // ---- the help dialog ----
    {"help", &MakeHelpPage},
    // ---- the officer encyclopedia ----
    {"encyclopedia", &MakeEncyclopediaPage},
    // ---- end of the officer encyclopedia ----
    // ---- the menus of the player's own items and officers ----
    {"new-item-menu", &MakeNewItemMenuPage},
    {"new-officer-menu", &MakeNewOfficerMenuPage},
    {"new-item-edit", [](zngl::IMemoryAllocator* a) { return MakeNewItemEditPage(a, 0); }},
    {"new-item-picture", [](zngl::IMemoryAllocator* a) { return MakeNewItemEditPage(a, 1); }},
    {"new-item-kind", [](zngl::IMemoryAllocator* a) { return MakeNewItemEditPage(a, 2); }},
    // ---- end of the menus of the player's own items and officers ----
    // The city view's dialogs.
    {"city-research", &MakeCityResearchPage},
    {"city-research-officers", &MakeCityResearchOfficersPage},
    {"city-production", &MakeCityProductionPage},
    {"city-talent", &MakeCityTalentPage},
    // ---- the war command dialogs ----
    {"war-sortie", &MakeWarSortiePage},
    {"war-punitive", &MakeWarPunitivePage},
    // ---- end of the war command dialogs ----
    // ---- the army buttons ----
    {"war-armies", &MakeWarArmiesPage},
    // ---- end of the army buttons ----
    // ---- the war command dialogs: transport, goods, recruitment and the city selection map ----
    {"war-summons", &MakeWarSummonsPage},
    {"war-transport", &MakeWarTransportPage},
    {"war-goods", &MakeWarGoodsPage},
    {"war-recruitment", &MakeWarRecruitmentPage},
    {"war-captured-ruler", &MakeWarCapturedRulerPage},
    {"war-city-select", &MakeWarCitySelectPage},
    // ---- end of the war command dialogs: transport, goods, recruitment and the city selection map ----
    // ---- stipend and punishment dialogs ----
    {"command-stipend", &MakeStipendCommandPage},
    {"command-punishment", &MakePunishmentCommandPage},
    {"command-new-district", &MakeNewDistrictCommandPage},
    // ---- end of stipend and punishment dialogs ----
    // The movie player.
    {"movie-frame", &MakeMovieFramePage},
    {"plan-stills", &MakePlanStillsPage},
    {"gate-movie", &MakeGateMoviePage},
    // ---- the force panels ----
    {"force-panel", &MakeForcePanelPage},
    {"foreign-panel", &MakeForeignPanelPage},
    // ---- the talent screens ----
    {"talent-facility", &MakeTalentFacilityPage},
    {"talent-candidates", &MakeTalentCandidatesPage},
    {"talent-training", &MakeTalentTrainingPage},
    {"talent-region", &MakeTalentRegionPage},
    {"talent-naming", &MakeTalentNamingPage},
    // ---- end of the talent screens ----
    // ---- the negotiation dialogs ----
    {"negotiation-request", &MakeNegotiationRequestPage},
    {"negotiation-answer", &MakeNegotiationAnswerPage},
    {"negotiation-offer", &MakeNegotiationOfferPage},
    {"negotiation-tribe", &MakeNegotiationTribePage},
    // ---- end of the negotiation dialogs ----
    // The talent result screen in its five modes.
    {"talent-result", [](zngl::IMemoryAllocator* a) { return MakeTalentResultPage(a, 0); }},
    {"talent-result-stage", [](zngl::IMemoryAllocator* a) { return MakeTalentResultPage(a, 1); }},
    {"talent-result-status", [](zngl::IMemoryAllocator* a) { return MakeTalentResultPage(a, 2); }},
    {"talent-result-graduation", [](zngl::IMemoryAllocator* a) { return MakeTalentResultPage(a, 3); }},
    {"talent-result-growth", [](zngl::IMemoryAllocator* a) { return MakeTalentResultPage(a, 4); }},
    // ---- the system-function window ----
    {"system-window", &MakeSystemWindowPage},
    {"system-help", &MakeSystemHelpPage},
    {"system-practice", &MakeSystemPracticePage},
    {"system-records", &MakeSystemRecordsPage},
    // ---- end of the system-function window ----
    // ---- the data editors ----
    {"editor-menu", &MakeEditorMenuPage},
    {"tactics-editor", [](zngl::IMemoryAllocator* a) { return MakeTacticsEditorPage(a, 0); }},
    {"tactics-editor-third", [](zngl::IMemoryAllocator* a) { return MakeTacticsEditorPage(a, 2); }},
    {"city-editor", [](zngl::IMemoryAllocator* a) { return MakeCityEditorPage(a, 0, false); }},
    {"city-editor-equipment", [](zngl::IMemoryAllocator* a) { return MakeCityEditorPage(a, 1, false); }},
    {"city-editor-technology", [](zngl::IMemoryAllocator* a) { return MakeCityEditorPage(a, 2, false); }},
    {"city-editor-dialog", [](zngl::IMemoryAllocator* a) { return MakeCityEditorPage(a, 0, true); }},
    {"officer-editor", [](zngl::IMemoryAllocator* a) { return MakeOfficerEditorPage(a, 0, false); }},
    {"officer-editor-personal", [](zngl::IMemoryAllocator* a) { return MakeOfficerEditorPage(a, 1, true); }},
    {"officer-editor-title", [](zngl::IMemoryAllocator* a) { return MakeOfficerEditorPage(a, 0, true); }},
    {"officer-ability-dialog", &MakeOfficerAbilityDialogPage},
    {"force-editor", [](zngl::IMemoryAllocator* a) { return MakeForceEditorPage(a, 0, false); }},
    {"force-editor-techniques", [](zngl::IMemoryAllocator* a) { return MakeForceEditorPage(a, 1, false); }},
    {"force-editor-dialog", [](zngl::IMemoryAllocator* a) { return MakeForceEditorPage(a, 0, true); }},
    {"district-editor", &MakeDistrictEditorPage},
    {"item-editor", &MakeItemEditorPage},
    // ---- end of the data editors ----
    // ---- the main screen's order dialogs ----
    {"orders-a-move", [](zngl::IMemoryAllocator* a) { return MakeOrderDialogPage(a, 0); }},
    {"orders-a-diplomacy", [](zngl::IMemoryAllocator* a) { return MakeOrderDialogPage(a, 1); }},
    {"orders-b-reward", [](zngl::IMemoryAllocator* a) { return MakeOrderDialogPage(a, 2); }},
    {"orders-b-ranks", [](zngl::IMemoryAllocator* a) { return MakeOrderDialogPage(a, 3); }},
    // ---- end of the main screen's order dialogs ----
    // ---- the negotiation's pickers ----
    {"negotiation-goods", &MakeNegotiationGoodsPage},
    {"negotiation-treasure", &MakeNegotiationTreasurePage},
    {"negotiation-prisoner", &MakeNegotiationPrisonerPage},
    // ---- end of the negotiation's pickers ----
    // ---- the new-officer editor's pages ----
    {"officer-abilities", [](zngl::IMemoryAllocator* a) { return MakeOfficerEditPage(a, 0); }},
    {"officer-personality", [](zngl::IMemoryAllocator* a) { return MakeOfficerEditPage(a, 1); }},
    {"officer-lifespan", [](zngl::IMemoryAllocator* a) { return MakeOfficerEditPage(a, 2); }},
    {"officer-lifespan-group", [](zngl::IMemoryAllocator* a) { return MakeOfficerEditPage(a, 3); }},
    {"officer-voice", [](zngl::IMemoryAllocator* a) { return MakeOfficerEditPage(a, 4); }},
    {"officer-portrait", [](zngl::IMemoryAllocator* a) { return MakeOfficerEditPage(a, 5); }},
    {"officer-portrait-dialog", [](zngl::IMemoryAllocator* a) { return MakeOfficerEditPage(a, 6); }},
    // ---- end of the new-officer editor's pages ----
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeNamedGalleryPage(std::string_view name, zngl::IMemoryAllocator* allocator) {
    for (const NamedPage& p : kPages)
        if (name == p.name) return p.make(allocator);
    return nullptr;
}

std::vector<std::string> NamedGalleryPages() {
    std::vector<std::string> out;
    for (const NamedPage& p : kPages) out.emplace_back(p.name);
    return out;
}

// How far a region's colour may stray per channel (blending and scaling on the way).
constexpr int kRegionColourSteps = 6;

bool CheckGalleryRegions(const CVexorSurface& frame, const std::vector<GalleryRegion>& regions) {
    bool ok = true;
    for (const GalleryRegion& r : regions) {
        if (r.rect.w <= 0 || r.rect.h <= 0 || r.rect.x < 0 || r.rect.y < 0 || r.rect.x + r.rect.w > frame.width ||
            r.rect.y + r.rect.h > frame.height) {
            std::fprintf(stderr, "vexor-gallery: region \"%s\" lies outside the frame\n", r.name.c_str());
            ok = false;
            continue;
        }
        const uint32_t first = *frame.PixelAt(r.rect.x, r.rect.y) & 0xFFFFFFu;
        bool varied = false;
        for (int32_t y = r.rect.y; y < r.rect.y + r.rect.h && !varied; ++y)
            for (int32_t x = r.rect.x; x < r.rect.x + r.rect.w && !varied; ++x)
                varied = (*frame.PixelAt(x, y) & 0xFFFFFFu) != first;
        if (!varied) {
            std::fprintf(stderr, "vexor-gallery: region \"%s\" is one flat colour (%06x)\n", r.name.c_str(),
                         static_cast<unsigned>(first));
            ok = false;
        }
        for (const uint32_t wanted : r.colours) {
            const auto near = [wanted](uint32_t px) {
                for (int shift = 0; shift <= 16; shift += 8) {
                    const int a = static_cast<int>((px >> shift) & 0xFFu), b = static_cast<int>((wanted >> shift) & 0xFFu);
                    if (a - b > kRegionColourSteps || b - a > kRegionColourSteps) return false;
                }
                return true;
            };
            bool found = false;
            for (int32_t y = r.rect.y; y < r.rect.y + r.rect.h && !found; ++y)
                for (int32_t x = r.rect.x; x < r.rect.x + r.rect.w && !found; ++x) found = near(*frame.PixelAt(x, y));
            if (!found) {
                std::fprintf(stderr, "vexor-gallery: region \"%s\" does not show its colour %06x\n", r.name.c_str(),
                             static_cast<unsigned>(wanted & 0xFFFFFFu));
                ok = false;
            }
        }
    }
    return ok;
}

// ---- the main screen's pages share ----
VxRect ClipToDisplay(const VxRect& r, int32_t width, int32_t height) {
    const int32_t x0 = std::max(0, r.x), y0 = std::max(0, r.y);
    const int32_t x1 = std::min(width, r.x + r.w), y1 = std::min(height, r.y + r.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void BuildMainScreenWorld(CGameData& world, int32_t player) {
    InstallGameRules();
    InstallStrategyRules();
    const CWorldBuilder builder(MapWorldOptions());
    builder.Build(world);
    builder.ApplyBalance();
    for (uint32_t f = 0; f < 40; ++f)
        if (CForce* force = world.GetForceElement().GetForce(f))
            force->Set(ForceField::isPlayer, static_cast<int32_t>(f) == player);
    world.ResetGameData();
    GetGame().SetGameState(0);
}
// ---- end of the main screen's pages share ----

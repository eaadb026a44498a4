// The gallery's pages by name (vexor-gallery --page NAME): each page is built at the
// window's size and names the regions a headless check reads back (--check-regions):
// a region that shows one flat colour, or not each of the colours it names, fails the check.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/Geometry.h"

class CVexorDisplayManager;
class CVexorSurface;
namespace zngl {
class IMemoryAllocator;
}

struct GalleryRegion {
    std::string name;
    VxRect rect;
    // Colours (0xRRGGBB) the region must show besides varying, each within a few steps per
    // channel: a piece's own colours, which the backdrop behind it does not have.
    std::vector<uint32_t> colours = {};
};

class IGalleryPage {
public:
    virtual ~IGalleryPage() = default;
    // Builds the page on the display at its size; false when it cannot be built.
    virtual bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) = 0;
    // The regions the page must fill.
    virtual std::vector<GalleryRegion> Regions() const = 0;
};

// The page of a name; null for an unknown name.
std::unique_ptr<IGalleryPage> MakeNamedGalleryPage(std::string_view name, zngl::IMemoryAllocator* allocator);
// Every page name, for the usage text.
std::vector<std::string> NamedGalleryPages();

// Checks the regions against a frame: each must lie on the frame, hold more than one colour
// and show each of its own colours. Every failed region is printed; answers whether all passed.
bool CheckGalleryRegions(const CVexorSurface& frame, const std::vector<GalleryRegion>& regions);

// ---- duel window ----
// The duel window's page "duel-choosing" (tools/gallery/battle/DuelPages.cpp).
std::unique_ptr<IGalleryPage> MakeDuelChoosingPage(zngl::IMemoryAllocator* allocator);
// ---- end of duel window ----
// ---- duel presentation ----
// The duel presentation's pages "duel-exchange" and "duel-simple" (tools/gallery/battle/DuelShowPages.cpp).
std::unique_ptr<IGalleryPage> MakeDuelExchangePage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeDuelSimplePage(zngl::IMemoryAllocator* allocator);
// The duel pages' card table: kinds 0..2, each beating the next (tools/gallery/battle/DuelPages.cpp).
namespace battle {
struct DuelCardTable;
struct DuelWindowSetup;
namespace screen {
class CDuelWindow;
}
}  // namespace battle
battle::DuelCardTable GalleryDuelCards();
// The duel pages' window set-up: the player on side A over `cards`, the gallery's two
// invented leaders.
void FillGalleryDuelSetup(battle::DuelWindowSetup& s, const battle::DuelCardTable& cards);
// A duel window over that set-up, built, past its opening and with its first round dealt
// from the gallery's hands; null when it cannot be built.
std::unique_ptr<battle::screen::CDuelWindow> OpenGalleryDuelWindow(const battle::DuelCardTable& cards);
// ---- end of duel presentation ----
// ---- the main screen's order dialogs ----
// "orders-a-move" (0), "orders-a-diplomacy" (1), "orders-b-reward" (2), "orders-b-ranks" (3)
// (tools/gallery/strategy/OrderDialogPages.cpp).
std::unique_ptr<IGalleryPage> MakeOrderDialogPage(zngl::IMemoryAllocator* allocator, int32_t kind);
// ---- end of the main screen's order dialogs ----
// ---- the main screen's pages share ----
class CGameData;
// The part of a rectangle that lies on a display of width x height (empty when none does).
VxRect ClipToDisplay(const VxRect& r, int32_t width, int32_t height);
// The sample world on the force map's geography with its balance, the game rules and the
// strategy rules installed, force `player` the player's (-1: none, a spectator's game),
// the run-time data reset and the game state word cleared.
void BuildMainScreenWorld(CGameData& world, int32_t player);
// ---- end of the main screen's pages share ----

// The lists page "lists-1" (tools/gallery/lists/ListsPage.cpp).
std::unique_ptr<IGalleryPage> MakeListsOnePage(zngl::IMemoryAllocator* allocator);
// The lists page "lists-2": forces, secret plans and treasures over the command world.
std::unique_ptr<IGalleryPage> MakeListsTwoPage(zngl::IMemoryAllocator* allocator);
// The officer lists page "lists-3" (tools/gallery/lists/OfficerListsPage.cpp).
std::unique_ptr<IGalleryPage> MakeOfficerListsPage(zngl::IMemoryAllocator* allocator);
// The list selection page "lists-4" (tools/gallery/lists/SelectionPage.cpp).
std::unique_ptr<IGalleryPage> MakeListSelectionPage(zngl::IMemoryAllocator* allocator);
// The event scene's pages "event-scene" and "event-map" (tools/gallery/strategy/EventPages.cpp).
std::unique_ptr<IGalleryPage> MakeEventScenePage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeEventMapPage(zngl::IMemoryAllocator* allocator);
// The recollection page "recollection" (tools/gallery/strategy/EventPages.cpp).
std::unique_ptr<IGalleryPage> MakeRecollectionPage(zngl::IMemoryAllocator* allocator);
// The result window's page "event-result" (tools/gallery/strategy/EventPages.cpp).
std::unique_ptr<IGalleryPage> MakeEventResultPage(zngl::IMemoryAllocator* allocator);
// The skip question's page "event-skip" (tools/gallery/strategy/EventPages.cpp).
std::unique_ptr<IGalleryPage> MakeEventSkipPage(zngl::IMemoryAllocator* allocator);
// The main screen's pages "main-map" and "main-spectator" (tools/gallery/strategy/MainScreenPages.cpp).
std::unique_ptr<IGalleryPage> MakeMainMapPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeMainSpectatorPage(zngl::IMemoryAllocator* allocator);
// The picture lists' pages "picture-lists" and "picture-lists-cards" (tools/gallery/lists/PictureListsPage.cpp).
std::unique_ptr<IGalleryPage> MakePictureListsPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeCardPictureListsPage(zngl::IMemoryAllocator* allocator);
// The pages of the regional map dialog "map-plans", "map-target", "map-organise",
// "map-technology" and "map-relations" (tools/gallery/strategy/RegionalMapCommandPages.cpp).
std::unique_ptr<IGalleryPage> MakeMapPlansPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeMapTargetPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeMapOrganisePage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeMapTechnologyPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeMapRelationsPage(zngl::IMemoryAllocator* allocator);
// The secret plans' pages "plan-anime", "stratagems" and "plan-cards" (tools/gallery/strategy/PlanPages.cpp).
std::unique_ptr<IGalleryPage> MakePlanAnimePage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeStratagemsPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakePlanCardsPage(zngl::IMemoryAllocator* allocator);
// ---- the secret-plan panel and presentation ----
// "plan-panel" and "plan-presentation" (tools/gallery/strategy/SecretPlanPages.cpp).
std::unique_ptr<IGalleryPage> MakeSecretPlanPanelPage(zngl::IMemoryAllocator* allocator);
// "plan-petitions": the petition list over the plan presentation (SecretPlanPages.cpp).
std::unique_ptr<IGalleryPage> MakePlanPetitionsPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeSecretPlanPresentationPage(zngl::IMemoryAllocator* allocator);
// ---- end of the secret-plan panel and presentation ----
// The battle screen's pages "battle", "battle-far" and "battle-orders" (tools/gallery/battle/BattlePages.cpp).
std::unique_ptr<IGalleryPage> MakeBattlePage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeBattleFarPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeBattleOrdersPage(zngl::IMemoryAllocator* allocator);
// ---- battle effects ----
// "battle-effects" and "battle-banner" (tools/gallery/battle/BattlePages.cpp).
std::unique_ptr<IGalleryPage> MakeBattleEffectsPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeBattleBannerPage(zngl::IMemoryAllocator* allocator);
// "battle-cards": sixteen unit cards of one side in a strip, one tactic filling.
std::unique_ptr<IGalleryPage> MakeBattleCardsPage(zngl::IMemoryAllocator* allocator);
// ---- end of battle effects ----
// ---- battle steps ----
// "battle-steps": the sample battle with one presentation step frozen at a time of its
// clock (--step KIND --at MS; the direction arrows at 500 ms unless given), the step's
// shown parts as the regions; a step that leaves the battle in sight shows the small
// tactic cut-ins of both sides beside it. A full-screen cut-in showing no part fails.
std::unique_ptr<IGalleryPage> MakeBattleStepsPage(zngl::IMemoryAllocator* allocator);
void SetGalleryStepFreeze(int32_t kind, int32_t atMs);
// The regions the frozen step must show by name ("band", "portrait", "plate", "picture",
// "title", "tactic picture", "small-cut-in"); the page fails without one of them.
void SetGalleryStepParts(std::vector<std::string> names);
// ---- end of battle steps ----
// ---- battle windows ----
// "battle-windows": the totals window paused and the unit focus window full beside a unit.
std::unique_ptr<IGalleryPage> MakeBattleWindowsPage(zngl::IMemoryAllocator* allocator);
// ---- installed mini map window ----
// The page's state (--windows-state NAME): "docked" (the mini map window docked, the
// default), "popup" (the mini map window as the battlefield check's pop-up) or "menu"
// (the function menu open over the docked window). False for another name.
bool SetGalleryWindowsState(const std::string& name);
// ---- end of installed mini map window ----
// ---- end of battle windows ----
// ---- battle panels ----
// "battle-panels": the fort, headquarters and point panels and a tactic gauge mid-burst.
std::unique_ptr<IGalleryPage> MakeBattlePanelsPage(zngl::IMemoryAllocator* allocator);
// ---- battle council ----
// The first map code drawn as a castle (the battle pages' field; tools/gallery/battle/BattlePages.cpp).
int32_t GalleryCastleMap();
// "battle-council", "battle-council-defender" and "battle-council-check" (tools/gallery/battle/CouncilPages.cpp).
std::unique_ptr<IGalleryPage> MakeCouncilPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeDefenderCouncilPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeCouncilCheckPage(zngl::IMemoryAllocator* allocator);
// ---- practice hints ----
std::unique_ptr<IGalleryPage> MakePracticeHintPage(zngl::IMemoryAllocator* allocator);
// ---- end of practice hints ----
// ---- end of battle council ----
// ---- deployment scene ----
// "deploy-idle", "deploy-chooser" and "deploy-preview" (tools/gallery/battle/DeploymentPages.cpp).
std::unique_ptr<IGalleryPage> MakeDeployIdlePage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeDeployChooserPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeDeployPreviewPage(zngl::IMemoryAllocator* allocator);
// ---- end of deployment scene ----
// ---- end of battle panels ----
// ---- post-battle dialog ----
// "after-battle-2" and "after-battle-4": the post-battle dialog with two and with four
// columns over the war fixture (tools/gallery/battle/AfterBattlePages.cpp).
std::unique_ptr<IGalleryPage> MakeAfterBattlePage(zngl::IMemoryAllocator* allocator, bool fourColumns);
// ---- end of post-battle dialog ----
// ---- the talent screens ----
// The talent screens' pages "talent-facility", "talent-candidates", "talent-training",
// "talent-region" and "talent-naming" (tools/gallery/strategy/TalentPages.cpp).
std::unique_ptr<IGalleryPage> MakeTalentFacilityPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeTalentCandidatesPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeTalentTrainingPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeTalentRegionPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeTalentNamingPage(zngl::IMemoryAllocator* allocator);
// ---- end of the talent screens ----
// ---- the negotiation dialogs ----
// The negotiation pages "negotiation-request", "negotiation-answer", "negotiation-offer" and "negotiation-tribe"
// (tools/gallery/strategy/NegotiationPages.cpp).
std::unique_ptr<IGalleryPage> MakeNegotiationRequestPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeNegotiationAnswerPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeNegotiationOfferPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeNegotiationTribePage(zngl::IMemoryAllocator* allocator);
// ---- end of the negotiation dialogs ----
// The city view's page "city-view" (tools/gallery/city/CityViewPage.cpp).
std::unique_ptr<IGalleryPage> MakeCityViewPage(zngl::IMemoryAllocator* allocator);
// ---- the city view's town ----
// "city-life": the city view alive with full pools, birds and flyers (tools/gallery/city/CityViewPage.cpp).
std::unique_ptr<IGalleryPage> MakeCityLifePage(zngl::IMemoryAllocator* allocator);
// ---- end of the city view's town ----
// ---- the city view's strips ("city-posting", "city-posting-more", "city-posting-less",
// "city-construction"; tools/gallery/city/CityStripPages.cpp) ----
std::unique_ptr<IGalleryPage> MakeCityPostingPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeCityPostingMorePage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeCityPostingLessPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeCityConstructionPage(zngl::IMemoryAllocator* allocator);
// The petition list's page "petitions" (tools/gallery/lists/PetitionPage.cpp).
std::unique_ptr<IGalleryPage> MakePetitionPage(zngl::IMemoryAllocator* allocator);
// The list windows' page "list-windows" (tools/gallery/lists/ListWindowsPage.cpp).
std::unique_ptr<IGalleryPage> MakeListWindowsPage(zngl::IMemoryAllocator* allocator);
// The pages of the list windows with panels, "list-windows-facilities" and "list-windows-records"
// (tools/gallery/lists/PanelledListWindowsPage.cpp).
std::unique_ptr<IGalleryPage> MakeFacilityListWindowPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakePlanRecordListWindowPage(zngl::IMemoryAllocator* allocator);
// The information window's page "information-window" and the battlefield choice's page
// "battlefield-choice" (tools/gallery/panels/InfoWindowPages.cpp).
std::unique_ptr<IGalleryPage> MakeInformationWindowPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeBattlefieldChoicePage(zngl::IMemoryAllocator* allocator);
// ---- the details panels: "city-panel", "city-technology" and "district-panel" (tools/gallery/panels/DetailsPanelPages.cpp) ----
std::unique_ptr<IGalleryPage> MakeCityPanelPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeCityTechnologyPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeDistrictPanelPage(zngl::IMemoryAllocator* allocator);
// ---- the officer panel: "officer-panel", "-biography", "-plans" on pages 0-2 (DetailsPanelPages.cpp) ----
std::unique_ptr<IGalleryPage> MakePersonPanelPage(zngl::IMemoryAllocator* allocator, int32_t page);
// ---- the item panel: "item-panel" (DetailsPanelPages.cpp) ----
std::unique_ptr<IGalleryPage> MakeItemPanelPage(zngl::IMemoryAllocator* allocator);
// ---- the monthly result panel: "result-panel" (DetailsPanelPages.cpp) ----
std::unique_ptr<IGalleryPage> MakeResultPanelPage(zngl::IMemoryAllocator* allocator);
// ---- the online card panel: "card-panel" (DetailsPanelPages.cpp) ----
std::unique_ptr<IGalleryPage> MakeCardPanelPage(zngl::IMemoryAllocator* allocator);
// ---- the help dialog: "help" (tools/gallery/startup/HelpPages.cpp) ----
std::unique_ptr<IGalleryPage> MakeHelpPage(zngl::IMemoryAllocator* allocator);
// ---- the officer encyclopedia: "encyclopedia" (tools/gallery/startup/EncyclopediaPage.cpp) ----
std::unique_ptr<IGalleryPage> MakeEncyclopediaPage(zngl::IMemoryAllocator* allocator);
// ---- the menus of the player's own items and officers ----
// "new-item-menu" and "new-officer-menu" (tools/gallery/editor/UserDataMenuPages.cpp).
std::unique_ptr<IGalleryPage> MakeNewItemMenuPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeNewOfficerMenuPage(zngl::IMemoryAllocator* allocator);
// "new-item-edit" (0), "new-item-picture" (1), "new-item-kind" (2) (tools/gallery/editor/NewItemEditPages.cpp).
std::unique_ptr<IGalleryPage> MakeNewItemEditPage(zngl::IMemoryAllocator* allocator, int32_t mode);
// ---- end of the menus of the player's own items and officers ----
// ---- end of the officer encyclopedia ----
// The city view's dialogs "city-research", "city-research-officers", "city-production" and
// "city-talent" (tools/gallery/city/CityDialogPages.cpp).
std::unique_ptr<IGalleryPage> MakeCityResearchPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeCityResearchOfficersPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeCityProductionPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeCityTalentPage(zngl::IMemoryAllocator* allocator);
// ---- the war command dialogs: "war-sortie", "war-punitive" (tools/gallery/strategy/WarDialogPages.cpp) ----
std::unique_ptr<IGalleryPage> MakeWarSortiePage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeWarPunitivePage(zngl::IMemoryAllocator* allocator);
// ---- the army buttons ----
std::unique_ptr<IGalleryPage> MakeWarArmiesPage(zngl::IMemoryAllocator* allocator);
// ---- end of the army buttons ----
// The summons dialog opened (not run) on the city, for the pages that show it.
class CCityCmdDialog;
class CGameData;
std::unique_ptr<CCityCmdDialog> OpenSummonsDialogForGallery(CGameData& world, int32_t city, zngl::IMemoryAllocator* allocator);
// ---- end of the war command dialogs ----
// ---- the negotiation's pickers (tools/gallery/strategy/NegotiationPickerPages.cpp) ----
std::unique_ptr<IGalleryPage> MakeNegotiationGoodsPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeNegotiationTreasurePage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeNegotiationPrisonerPage(zngl::IMemoryAllocator* allocator);
// ---- end of the negotiation's pickers ----
// ---- stipend and punishment dialogs ----
// "command-stipend", "command-punishment" and "command-new-district"
// (tools/gallery/strategy/OrdinancePages.cpp).
std::unique_ptr<IGalleryPage> MakeStipendCommandPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakePunishmentCommandPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeNewDistrictCommandPage(zngl::IMemoryAllocator* allocator);
// ---- end of stipend and punishment dialogs ----
// The movie player's pages "movie-frame", "plan-stills" and "gate-movie" (tools/gallery/startup/MoviePages.cpp).
std::unique_ptr<IGalleryPage> MakeMovieFramePage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakePlanStillsPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeGateMoviePage(zngl::IMemoryAllocator* allocator);
// ---- the force panels' pages "force-panel" and "foreign-panel" (tools/gallery/panels/ForcePanelPages.cpp) ----
std::unique_ptr<IGalleryPage> MakeForcePanelPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeForeignPanelPage(zngl::IMemoryAllocator* allocator);
// The talent result screen's pages "talent-result" (mode 0), "talent-result-stage" (1),
// "talent-result-status" (2), "talent-result-graduation" (3) and "talent-result-growth" (4)
// (tools/gallery/strategy/TalentResultPages.cpp).
std::unique_ptr<IGalleryPage> MakeTalentResultPage(zngl::IMemoryAllocator* allocator, int32_t mode);
// ---- the system-function window's pages "system-window", "system-help", "system-practice"
// and "system-records" (tools/gallery/strategy/SystemWindowPages.cpp) ----
std::unique_ptr<IGalleryPage> MakeSystemWindowPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeSystemHelpPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeSystemPracticePage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeSystemRecordsPage(zngl::IMemoryAllocator* allocator);
// ---- the data editors ----
// The pages "editor-menu", "tactics-editor" (page 0) and "tactics-editor-third" (page 2)
// (tools/gallery/editor/EditorPages.cpp).
std::unique_ptr<IGalleryPage> MakeEditorMenuPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeTacticsEditorPage(zngl::IMemoryAllocator* allocator, int32_t page);
// The pages "city-editor" (page 0), "city-editor-equipment" (page 1), "city-editor-technology"
// (page 2) and "city-editor-dialog"
// (the city value dialog over the editor) (tools/gallery/editor/CityEditorPages.cpp).
std::unique_ptr<IGalleryPage> MakeCityEditorPage(zngl::IMemoryAllocator* allocator, int32_t page, bool dialog);
// The pages "officer-editor" (in a game, page 0), "officer-editor-personal" (from the title,
// page 1), "officer-editor-title" (from the title, page 0) and "officer-ability-dialog"
// (tools/gallery/editor/OfficerEditorPages.cpp).
std::unique_ptr<IGalleryPage> MakeOfficerEditorPage(zngl::IMemoryAllocator* allocator, int32_t page, bool editData);
std::unique_ptr<IGalleryPage> MakeOfficerAbilityDialogPage(zngl::IMemoryAllocator* allocator);
// The pages "force-editor" (the basic page), "force-editor-techniques" (the technique page)
// and "force-editor-dialog" (the force value dialog over the editor)
// (tools/gallery/editor/ForceEditorPages.cpp).
std::unique_ptr<IGalleryPage> MakeForceEditorPage(zngl::IMemoryAllocator* allocator, int32_t page, bool dialog);
// The page "item-editor" (tools/gallery/editor/ItemEditorPages.cpp).
std::unique_ptr<IGalleryPage> MakeItemEditorPage(zngl::IMemoryAllocator* allocator);
// The page "district-editor" (tools/gallery/editor/CityEditorPages.cpp).
std::unique_ptr<IGalleryPage> MakeDistrictEditorPage(zngl::IMemoryAllocator* allocator);
// ---- end of the data editors ----
// ---- the message window's pictures ----
// The page "message-picture": a message with its picture (tools/gallery/panels/MessagePicturePage.cpp).
std::unique_ptr<IGalleryPage> MakeMessagePicturePage(zngl::IMemoryAllocator* allocator);
// ---- end of the message window's pictures ----
// ---- the map and city ambience ----
// The banner's and the march's pages "banner-intro" (0), "banner-clash" (1), "banner-end" (2)
// and "march" (3) (tools/gallery/strategy/AmbiencePages.cpp).
std::unique_ptr<IGalleryPage> MakeAmbiencePage(zngl::IMemoryAllocator* allocator, int32_t shot);
// ---- end of the map and city ambience ----
// ---- the war command dialogs: transport, goods, recruitment and the city selection map ----
// The pages "war-summons", "war-transport", "war-goods", "war-recruitment" and
// "war-city-select" (tools/gallery/strategy/WarTransportPages.cpp).
std::unique_ptr<IGalleryPage> MakeWarSummonsPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeWarTransportPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeWarGoodsPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeWarRecruitmentPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeWarCapturedRulerPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeWarCitySelectPage(zngl::IMemoryAllocator* allocator);
// ---- end of the war command dialogs: transport, goods, recruitment and the city selection map ----
// ---- the new-officer screens ----
// "new-officer-edit" (0), "new-officer-personal" (1) and "new-officer-placement"
// (tools/gallery/editor/NewOfficerPages.cpp).
std::unique_ptr<IGalleryPage> MakeNewOfficerEditPage(zngl::IMemoryAllocator* allocator, int32_t page);
std::unique_ptr<IGalleryPage> MakeNewOfficerPlacementPage(zngl::IMemoryAllocator* allocator);
std::unique_ptr<IGalleryPage> MakeNewForcePage(zngl::IMemoryAllocator* allocator, bool colours);
// ---- end of the new-officer screens ----
// ---- the new-officer editor's pages ----
// "officer-abilities" (0), "officer-personality" (1), "officer-lifespan" (2), "officer-lifespan-group" (3),
// "officer-voice" (4), "officer-portrait" (5), "officer-portrait-dialog" (6)
// (tools/gallery/editor/OfficerEditPages.cpp).
std::unique_ptr<IGalleryPage> MakeOfficerEditPage(zngl::IMemoryAllocator* allocator, int32_t kind);
// ---- end of the new-officer editor's pages ----

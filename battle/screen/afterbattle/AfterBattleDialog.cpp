#include "battle/screen/afterbattle/AfterBattleDialog.h"

#include <algorithm>
#include <cstdio>

#include "data/Field.h"
#include "data/GameData.h"
#include "data/records/Army.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/System.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "graphics/view/ButtonSkin.h"
#include "lists/columns/CellTexts.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"
#include "ui/MessageService.h"
#include "ui/widgets/ControlId.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

// Shift-JIS words.
constexpr const char* kMainArmyWord = "\x8E\xE5\x8C\x52";           // 主軍
constexpr const char* kReinforcementWord = "\x89\x87\x8C\x52";      // 援軍
constexpr const char* kForceSuffix = "\x90\xA8";                     // 勢
constexpr const char* kPrisonersWord = "\x95\xDF\x97\xB8";           // 捕虜
constexpr const char* kFallenWord = "\x93\xA2\x8E\x80";              // 討死
constexpr std::array<const char*, kAfterBattleBands> kBandCaptions = {
    "\x8E\x63\x82\xE8\x95\xBA\x97\xCD",          // 残り兵力
    "\x8F\x9D\x95\xBA",                          // 傷兵
    "\x8A\x6C\x93\xBE\x95\xBA\x97\xC6",          // 獲得兵糧
    "\x8A\x6C\x93\xBE\x95\xBA\x97\xCD",          // 獲得兵力
    "\x8A\x6C\x93\xBE\x8F\x9D\x95\xBA"};         // 獲得傷兵

// The columns' places in the layout frame: caption, band-0 cell, first cell of bands 1-4.
constexpr std::array<AfterBattleColumnLayout, kAfterBattleColumns> kColumns = {{
    {{152, 232}, {167, 280}, {207, 310}},  // 0 the player's main army, no reinforcements
    {{692, 232}, {707, 280}, {747, 310}},  // 1 the other side's main army, no reinforcements
    {{267, 232}, {282, 280}, {322, 310}},  // 2 the player's main army
    {{37, 232}, {52, 280}, {92, 310}},     // 3 the player's reinforcements
    {{577, 232}, {592, 280}, {632, 310}},  // 4 the other side's main army
    {{807, 232}, {822, 280}, {862, 310}},  // 5 the other side's reinforcements
}};
constexpr VxPoint kCaptionSize{180, 36};
constexpr VxPoint kBand0Cell{150, 20};
constexpr VxPoint kBandCell{70, 20};
constexpr int32_t kBandStep = 30;
// The band strips and their caption cells.
constexpr VxRect kBandStrip{32, 272, 960, 36};
constexpr VxRect kBandCaption{472, 280, 80, 20};
// The totals' fields by band: remaining troops (with the initial troops), wounded, food
// gained, troops gained, wounded gained.
constexpr int kInitialTroops = 0;
constexpr std::array<int, kAfterBattleBands> kBandTotals = {1, 2, 3, 4, 5};

// A side's pictures as shown on the left (the player's side) and on the right.
struct SidePictures {
    VxRect banner, emblem, soleFace, mainFace, reinforcementFace;
};
constexpr std::array<SidePictures, 2> kSidePictures = {{
    {{0, 50, 96, 36}, {96, 42, 96, 52}, {122, 60, 241, 342}, {237, 60, 241, 342}, {7, 60, 241, 342}},
    {{832, 50, 96, 36}, {928, 42, 96, 52}, {662, 60, 241, 342}, {547, 60, 241, 342}, {777, 60, 241, 342}},
}};
// Bits 0 to 2 of the army record's word 15 choose the emblem.
constexpr FieldSpec kEmblemBits = Bits(15, 0, 2).Name("emblemBits");

// The list buttons: 110 x 36 at x 24 and 134 from the dialog's left edge (the visible
// edge when the dialog is wider than the display), standing on the dialog's top edge: in the
// strip above the panel, level with the title plate. Reaching down into the panel they would
// lie under the banner and emblem of the player's side, which are drawn above them and would
// hide their captions.
constexpr std::array<int32_t, 2> kListButtonX = {24, 134};
constexpr VxPoint kListButtonSize{110, 36};
constexpr int32_t kListButtonY = -40;
constexpr int32_t kListButtonSkin = 362;
constexpr int kListButtonTextSize = 2;  // the large font
constexpr std::array<int32_t, 2> kListButtonIndex = {2, 3};

// Caption panels: the inner layout and the panel's place above the dialog.
constexpr ValuePanelLayout kCaptionLayout{10, 160, 0, 30, 0, 0, 2};
constexpr int32_t kCaptionPriority = 3;
// Priorities above the dialog's: faces, banners, emblems and bands, band texts.
constexpr int32_t kFacePriority = 1;
constexpr int32_t kPicturePriority = 255;
constexpr int32_t kBandTextPriority = 256;
constexpr int32_t kListButtonPriority = 2;
// The list selection runs 4096 above the dialog.
constexpr int32_t kListPriority = 4096;
// The face pictures' size in their banks.
constexpr VxRect kFaceSource{0, 0, 360, 512};
constexpr uint32_t kStandInFill = 0xff303840u;
constexpr uint32_t kStandInEdge = 0xffa09070u;

const CGunzei* ArmyOfId(CGameData& db, int32_t army) {
    if (army < 0 || army >= static_cast<int32_t>(CGunzeiElement::kCapacity)) return nullptr;
    const CGunzei* g = db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(army));
    return g && !g->IsFree() ? g : nullptr;
}

int32_t SideOfGroup(int32_t group) { return group / 2; }
bool IsMainGroup(int32_t group) { return group % 2 == 0; }
bool SideHasReinforcements(const AfterBattleRecord& r, int32_t side) {
    return (side == 0 ? r.side0HasSupport : r.side1HasSupport) != 0;
}
// The side's place on screen: 0 left (the player's), 1 right.
int32_t ShownSide(const AfterBattleRecord& r, int32_t side) { return side == r.playerSide ? 0 : 1; }

VxRect At(VxPoint origin, const VxRect& r) { return {origin.x + r.x, origin.y + r.y, r.w, r.h}; }

void DrawStandIn(CVexorSurface& s) {
    s.FillRect({0, 0, s.width, s.height}, kStandInFill, 0);
    s.FillRect({0, 0, s.width, 2}, kStandInEdge, 0);
    s.FillRect({0, s.height - 2, s.width, 2}, kStandInEdge, 0);
    s.FillRect({0, 0, 2, s.height}, kStandInEdge, 0);
    s.FillRect({s.width - 2, 0, 2, s.height}, kStandInEdge, 0);
    MarkSurfaceWritten(s);
}

// A text centred in a cell of the surface, in the program's text settings.
void DrawCellText(CVexorSurface& s, const VxRect& cell, const char* text) {
    CTextArea area;
    area.InitOnSurface(&s);
    area.SetClipRect(cell);
    area.SetFontSize(0);
    area.SetLineSpacing(20);
    area.ApplyTextStyle(0);
    area.DrawTextAt(0, 0, text, 2);
}

}  // namespace

// ---- tables and texts -----------------------------------------------------------------

int32_t GetAfterBattleColumn(const AfterBattleRecord& record, int32_t group) {
    if (group < 0 || group >= kAfterBattleGroups) return -1;
    const int32_t side = SideOfGroup(group);
    const bool player = side == record.playerSide;
    if (SideHasReinforcements(record, side)) return IsMainGroup(group) ? (player ? 2 : 4) : (player ? 3 : 5);
    return IsMainGroup(group) ? (player ? 0 : 1) : -1;
}

const AfterBattleColumnLayout& GetAfterBattleColumnLayout(int32_t column) {
    return kColumns[static_cast<std::size_t>(std::clamp(column, 0, kAfterBattleColumns - 1))];
}

VxRect GetAfterBattleValueCell(int32_t column, int32_t band) {
    const AfterBattleColumnLayout& c = GetAfterBattleColumnLayout(column);
    if (band <= 0) return {c.band0.x, c.band0.y, kBand0Cell.x, kBand0Cell.y};
    return {c.bands.x, c.bands.y + kBandStep * (band - 1), kBandCell.x, kBandCell.y};
}

std::string GetAfterBattleValueText(const AfterBattleTotals& totals, int32_t band) {
    if (band < 0 || band >= kAfterBattleBands) return {};
    const int64_t value = totals[static_cast<std::size_t>(kBandTotals[static_cast<std::size_t>(band)])];
    char text[48];
    if (band == 0)
        std::snprintf(text, sizeof text, "%lld/%lld", static_cast<long long>(value),
                      static_cast<long long>(totals[kInitialTroops]));
    else
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    return text;
}

const char* GetAfterBattleBandCaption(int32_t band) {
    return band >= 0 && band < kAfterBattleBands ? kBandCaptions[static_cast<std::size_t>(band)] : "";
}

std::string GetArmyForceName(CGameData& db, int32_t army) {
    const CGunzei* g = ArmyOfId(db, army);
    if (!g) return {};
    if (const CForce* force = g->GetForce()) return GetForceNameText(force);
    // A foreign tribe's army belongs to no district of the forty forces: it goes by its
    // tribe, named as the battle names it, by the tribe's ruler.
    const CForeignerForce* tribe = g->GetForeignForce();
    const CPerson* ruler = tribe && tribe->IsValid() ? FindPerson(db, tribe->Get(ForceField::ruler)) : nullptr;
    return ruler ? std::string(ruler->GetFullName()) : std::string();
}

std::string GetAfterBattleCaption(CGameData& db, const AfterBattleRecord& record, int32_t group) {
    if (group < 0 || group >= kAfterBattleGroups) return {};
    const int32_t army = record.armies[static_cast<std::size_t>(group)];
    if (!ArmyOfId(db, army)) return {};
    return std::string(IsMainGroup(group) ? kMainArmyWord : kReinforcementWord) + "  " + GetArmyForceName(db, army) +
           kForceSuffix;
}

int32_t FillOfficerListItems(CGameData& db, std::span<const int32_t> ids, std::span<ListItem> out) {
    std::size_t n = 0;
    bool logged = false;
    for (int32_t id : ids) {
        if (n >= out.size()) break;
        const CPerson* p = FindPerson(db, id);
        if (!p) {
            // One bad id must not hide the officers after it.
            if (!logged) GetErrLog().Writef("post-battle list: officer %d does not exist; skipped\n", id);
            logged = true;
            continue;
        }
        out[n++] = ListItem{p, 1, 0};
    }
    return static_cast<int32_t>(n);
}

std::vector<int32_t> AfterBattlePrisoners(const AfterBattleRecord& record) {
    std::vector<int32_t> ids = record.officers[0];
    ids.insert(ids.end(), record.officers[2].begin(), record.officers[2].end());
    return ids;
}

std::vector<int32_t> AfterBattleFallen(const AfterBattleRecord& record) {
    std::vector<int32_t> ids = record.officers[1];
    ids.insert(ids.end(), record.officers[3].begin(), record.officers[3].end());
    return ids;
}

// ---- the dialog -------------------------------------------------------------------------

CAfterBattleDialog::CAfterBattleDialog(CGameData& db) : db_(db) { pictureImages_.fill(-1); }

CAfterBattleDialog::~CAfterBattleDialog() {
    Destroy();
    ReleaseOwnSprites();
}

void CAfterBattleDialog::SetUp(const AfterBattleRecord& record, zngl::IMemoryAllocator* allocator) {
    battle_ = record;
    prisonerCount_ = static_cast<int32_t>(battle_.officers[0].size() + battle_.officers[2].size());
    fallenCount_ = static_cast<int32_t>(battle_.officers[1].size() + battle_.officers[3].size());
    // The system allocator for both when none is given.
    SetUpCommandDialog(*this,
                       CommandDialogShape{kAfterBattleWidth, kAfterBattleHeight, kAfterBattleScreenId, kAfterBattleHelpTopic},
                       allocator, allocator, kAfterBattleControlBase);
    SetStyle(kDialogDecide);
    SetKinds(1, 0, 0);
    SetHelpTopic(kAfterBattleHelpTopic);
}

template <class F>
void CAfterBattleDialog::ForEachSprite(F&& f) {
    for (CImageSprite& s : pictures_) f(s);
    for (CImageSprite& s : bands_) f(s);
    for (CFontSprite& s : bandTexts_) f(s);
}

std::string CAfterBattleDialog::Text(int32_t message) const { return RuleRequestText(db_, RuleRequest(message)); }

VxPoint CAfterBattleDialog::FrameOrigin() const {
    const VxPoint area = GetAbsolutePosition();
    return {area.x + DialogRect().x - kAfterBattleDialogInFrame.x, area.y + DialogRect().y - kAfterBattleDialogInFrame.y};
}

void CAfterBattleDialog::Open() {
    if (!IsCreated()) {
        Create();
        CreateStandardButtons();
        CreateAfterBattleBands();
        DrawAfterBattlePortraits();
        CreateAfterBattleCaptions();
    }
    choice_ = kNoChoice;
    CVexorDialog::Open();
    // The notice shows the first time only: the dialog's own copy forgets it.
    if (battle_.cityPrisoners != 0) {
        GetMessageService().ShowMessage(Text(kMsgAfterBattleCaptivesTaken).c_str(), 1, 0);
        battle_.cityPrisoners = 0;
    }
}

void CAfterBattleDialog::CreateStandardButtons() {
    if (!IsCreated()) return;
    CVexorDialogView* client = Client();
    if (client && !buttonsOn_) {
        AcquireImageSets6To9(1);
        imageSetsHeld_ = true;
        zngl::IMemoryAllocator* a = DialogAllocator();
        // Measured from the dialog's visible left edge, so that the buttons stay on screen.
        const int32_t left = std::max(0, -client->GetAbsolutePosition().x);
        const std::array<const char*, 2> captions = {kPrisonersWord, kFallenWord};
        const std::array<int32_t, 2> counts = {prisonerCount_, fallenCount_};
        const std::array<int32_t, 2> narrations = {kMsgAfterBattleNoPrisoners, kMsgAfterBattleNoFallen};
        for (std::size_t i = 0; i < listButtons_.size(); ++i) {
            CVexorStrNarButton& b = listButtons_[i];
            const VxRect rect{left + kListButtonX[i], kListButtonY, kListButtonSize.x, kListButtonSize.y};
            b.Create(client, static_cast<int32_t>(MakeControlIdOfIndex(kAfterBattleScreenId, kListButtonIndex[i])),
                     record_.priority + kListButtonPriority, rect, a);
            b.SetFlags(kViewOwnsImages, true);
            b.SetSkin(GetButtonSkinImages(kListButtonSkin), 2);
            b.SetTextSize(kListButtonTextSize);
            b.SetText(captions[i]);
            b.SetNarrations(nullptr, Text(narrations[i]).c_str());
            b.SetEnabled(counts[i] > 0);
            b.SetVisible(true);
        }
        buttonsOn_ = true;
    }
    CStrategyBaseCmdDialog2::CreateStandardButtons();
}

void CAfterBattleDialog::DestroyStandardButtons() {
    if (buttonsOn_) {
        for (CVexorStrNarButton& b : listButtons_) {
            if (CView* parent = b.Parent()) parent->RemoveChild(&b);
            b.Release();
        }
        buttonsOn_ = false;
    }
    if (imageSetsHeld_) {
        AcquireImageSets6To9(0);
        imageSetsHeld_ = false;
    }
    CStrategyBaseCmdDialog2::DestroyStandardButtons();
}

void CAfterBattleDialog::CreateAfterBattleBands() {
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const VxPoint o = FrameOrigin();
    // The picture sprites: every one but a side's reinforcement face when it had none.
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t shown = ShownSide(battle_, side);
        const SidePictures& place = kSidePictures[static_cast<std::size_t>(shown)];
        const bool support = SideHasReinforcements(battle_, side);
        const VxRect face = support ? place.mainFace : place.soleFace;
        const std::array<std::pair<VxRect, int32_t>, 4> parts = {{{place.banner, kPicturePriority},
                                                                  {place.emblem, kPicturePriority},
                                                                  {face, kFacePriority},
                                                                  {place.reinforcementFace, kFacePriority}}};
        for (int32_t k = 0; k < 4; ++k) {
            CImageSprite& s = pictures_[static_cast<std::size_t>(shown * 4 + k)];
            pictureImages_[static_cast<std::size_t>(shown * 4 + k)] = -1;
            if (k == kReinforcementFace && !support) continue;
            const VxRect r = At(o, parts[static_cast<std::size_t>(k)].first);
            // A face writes every pixel of its sprite (the picture or the stand-in).
            const bool face = k == kMainFace || k == kReinforcementFace;
            s.CreateSurface(a, {r.x, r.y}, record_.priority + parts[static_cast<std::size_t>(k)].second, {r.w, r.h},
                            client, true, face ? CVexorSurface::Init::Uncleared : CVexorSurface::Init::Cleared);
        }
    }
    // The bands, their captions and the values of the groups shown in each column; of two
    // groups in one column the later one is drawn.
    std::array<int32_t, kAfterBattleColumns> groupOfColumn{};
    groupOfColumn.fill(-1);
    for (int32_t g = 0; g < kAfterBattleGroups; ++g)
        if (const int32_t c = GetAfterBattleColumn(battle_, g); c >= 0) groupOfColumn[static_cast<std::size_t>(c)] = g;
    for (int32_t k = 0; k < kAfterBattleBands; ++k) {
        const VxRect strip = At(o, {kBandStrip.x, kBandStrip.y + kBandStep * k, kBandStrip.w, kBandStrip.h});
        // The background (or its stand-in) writes every pixel of the strip.
        bands_[static_cast<std::size_t>(k)].CreateSurface(a, {strip.x, strip.y}, record_.priority + kPicturePriority,
                                                          {strip.w, strip.h}, client, true, CVexorSurface::Init::Uncleared);
        CFontSprite& text = bandTexts_[static_cast<std::size_t>(k)];
        if (!text.CreateSurface(a, {strip.x, strip.y}, record_.priority + kBandTextPriority, {strip.w, strip.h}, client))
            continue;
        CVexorSurface& s = *text.OwnSurface();
        const VxPoint local{kBandStrip.x, kBandStrip.y + kBandStep * k};
        DrawCellText(s, {kBandCaption.x - local.x, kBandCaption.y + kBandStep * k - local.y, kBandCaption.w, kBandCaption.h},
                     GetAfterBattleBandCaption(k));
        for (int32_t c = 0; c < kAfterBattleColumns; ++c) {
            std::string& value = values_[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)];
            value.clear();
            const int32_t g = groupOfColumn[static_cast<std::size_t>(c)];
            if (g < 0) continue;
            value = GetAfterBattleValueText(battle_.totals[static_cast<std::size_t>(g)], k);
            const VxRect cell = GetAfterBattleValueCell(c, k);
            DrawCellText(s, {cell.x - local.x, cell.y - local.y, cell.w, cell.h}, value.c_str());
        }
        MarkSurfaceWritten(s);
    }
    ForEachSprite([](CVexorSprite& s) {
        if (s.Surface()) s.AddToCurrentScreen();
    });
}

void CAfterBattleDialog::DrawAfterBattlePortraits() {
    const bool pictureSet = LoadImageSet(kAfterBattlePictureSet) == 1;
    const bool bandSet = LoadImageSet(kAfterBattleBandSet) == 1;
    // One picture into its sprite's own surface; a missing one is logged and a plain
    // stand-in takes its place.
    const auto draw = [](CImageSprite& s, int32_t image) {
        CVexorSurface* surface = s.OwnSurface();
        if (!surface) return;
        if (DrawImageById(image, {0, 0, surface->width, surface->height}, surface) == 0) {
            GetErrLog().Writef("post-battle dialog: picture %d is missing; a plain stand-in is shown\n", image);
            DrawStandIn(*surface);
            return;
        }
        MarkSurfaceWritten(*surface);
    };
    const auto face = [this](CImageSprite& s, const CGunzei& army) -> int32_t {
        CVexorSurface* surface = s.OwnSurface();
        if (!surface) return -1;
        const CPerson* leader = FindPerson(db_, army.Get(GunzeiField::leaderId));
        const int32_t faceId = leader ? leader->Get(PersonField::face) : -1;
        FacePicture picture;
        if (faceId >= 0 && LoadFacePicture(faceId, 0, &picture) && picture.surface) {
            const VxRect src = picture.rect.w > 0 ? picture.rect : kFaceSource;
            const VxRect whole{0, 0, surface->width, surface->height};
            // Shrunk, the filter's samples all fall inside the face's rectangle, so it is
            // scaled straight from its sheet; enlarged, the neighbours' pixels are kept out
            // of its edges.
            if (whole.w <= src.w && whole.h <= src.h)
                surface->Blit(picture.surface, whole, src, 255, kNeutralColour, ScaleMode::Bilinear, BlitOp::Copy);
            else
                StretchImage(surface, whole, picture.surface, src);
            MarkSurfaceWritten(*surface);
            return faceId;
        }
        GetErrLog().Writef("post-battle dialog: face %d of army %d's leader is missing; a plain stand-in is shown\n",
                           faceId, army.GetIndex());
        DrawStandIn(*surface);
        return -1;
    };
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t shown = ShownSide(battle_, side);
        const auto at = [&](int32_t k) -> std::size_t { return static_cast<std::size_t>(shown * 4 + k); };
        // A group whose army is missing loses its own pictures only.
        if (const CGunzei* main = ArmyOfId(db_, battle_.armies[static_cast<std::size_t>(side * 2)])) {
            const int32_t banner = main->GetArmyFlag() != 0 ? kAfterBattleAttackerBanner : kAfterBattleDefenderBanner;
            const int32_t emblem = main->Get(kEmblemBits) != 0 ? kAfterBattleMarkedEmblem : kAfterBattlePlainEmblem;
            draw(pictures_[at(kBanner)], banner);
            pictureImages_[at(kBanner)] = banner;
            draw(pictures_[at(kEmblem)], emblem);
            pictureImages_[at(kEmblem)] = emblem;
            pictureImages_[at(kMainFace)] = face(pictures_[at(kMainFace)], *main);
        } else {
            GetErrLog().Writef("post-battle dialog: side %d's main army %d does not exist; its pictures are left out\n",
                               side, battle_.armies[static_cast<std::size_t>(side * 2)]);
            for (int32_t k : {kBanner, kEmblem, kMainFace}) pictures_[at(k)].ReleaseSurface();
        }
        if (!SideHasReinforcements(battle_, side)) continue;
        if (const CGunzei* support = ArmyOfId(db_, battle_.armies[static_cast<std::size_t>(side * 2 + 1)])) {
            pictureImages_[at(kReinforcementFace)] = face(pictures_[at(kReinforcementFace)], *support);
        } else {
            GetErrLog().Writef("post-battle dialog: side %d's reinforcement army %d does not exist; its face is left out\n",
                               side, battle_.armies[static_cast<std::size_t>(side * 2 + 1)]);
            pictures_[at(kReinforcementFace)].ReleaseSurface();
        }
    }
    // Each band's framed background: the bands are alike, so the first one drawn is
    // copied into the others.
    CVexorSurface* drawnBand = nullptr;
    for (CImageSprite& band : bands_) {
        CVexorSurface* s = band.OwnSurface();
        if (!s) continue;
        if (drawnBand && drawnBand->width == s->width && drawnBand->height == s->height) {
            s->Copy(drawnBand, {0, 0, s->width, s->height}, 0, 0);
            MarkSurfaceWritten(*s);
            continue;
        }
        const VxRect whole{0, 0, s->width, s->height};
        const bool bar = BuildFramedSurface(kAfterBattleBandFirst, kAfterBattleBandFirst + 2, &s, whole,
                                            FrameLayout::Horizontal, DialogAllocator()) == 1;
        // The caption's plate and the value cells' bar over the strip.
        const VxRect caption{kBandCaption.x - kBandStrip.x - 4, kBandCaption.y - kBandStrip.y - 2, kBandCaption.w + 8,
                             kBandCaption.h + 4};
        const bool plate = bar && DrawImageById(kAfterBattleBandFirst + 3, caption, s) != 0;
        const VxRect cells{12, 4, s->width - 24, s->height - 8};
        const bool row = plate && BuildFramedSurface(kAfterBattleBandFirst + 4, kAfterBattleBandLast, &s,
                                                     {cells.x, cells.y, caption.x - 8 - cells.x, cells.h},
                                                     FrameLayout::Horizontal, DialogAllocator()) == 1 &&
                         BuildFramedSurface(kAfterBattleBandFirst + 4, kAfterBattleBandLast, &s,
                                            {caption.x + caption.w + 8, cells.y,
                                             cells.x + cells.w - (caption.x + caption.w + 8), cells.h},
                                            FrameLayout::Horizontal, DialogAllocator()) == 1;
        if (!row) {
            GetErrLog().Writef("post-battle dialog: the band pictures %d-%d are missing; a plain stand-in is shown\n",
                               kAfterBattleBandFirst, kAfterBattleBandLast);
            DrawStandIn(*s);
            continue;
        }
        MarkSurfaceWritten(*s);
        drawnBand = s;
    }
    if (bandSet) ReleaseImageSet(kAfterBattleBandSet);
    if (pictureSet) ReleaseImageSet(kAfterBattlePictureSet);
}

void CAfterBattleDialog::CreateAfterBattleCaptions() {
    CVexorDialogView* client = Client();
    if (!client) return;
    const VxPoint o = FrameOrigin();
    const VxPoint c0 = client->GetAbsolutePosition();
    for (int32_t g = 0; g < kAfterBattleGroups; ++g) {
        const int32_t column = GetAfterBattleColumn(battle_, g);
        CParamView2& panel = captions_[static_cast<std::size_t>(g)];
        if (column < 0 || captionsOn_[static_cast<std::size_t>(g)]) continue;
        const VxPoint at = GetAfterBattleColumnLayout(column).caption;
        const VxRect rect{o.x + at.x - c0.x, o.y + at.y - c0.y, kCaptionSize.x, kCaptionSize.y};
        if (!panel.Create(DialogAllocator(), rect, record_.clientId + 0x20 + g, record_.priority + kCaptionPriority,
                          kCaptionLayout, client))
            continue;
        captionsOn_[static_cast<std::size_t>(g)] = true;
        // A group whose army is missing keeps an empty caption.
        const std::string caption = GetAfterBattleCaption(db_, battle_, g);
        panel.SetCaption(caption.c_str());
        panel.SetVisible(true);
    }
}

void CAfterBattleDialog::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        for (std::size_t i = 0; i < listButtons_.size(); ++i) {
            if (n.id != static_cast<int32_t>(MakeControlIdOfIndex(kAfterBattleScreenId, kListButtonIndex[i]))) continue;
            if (!buttonsOn_ || !listButtons_[i].IsEnabled()) return;
            choice_ = i == 0 ? kPrisonersList : kFallenList;
            SetResult(1);
            ModalResult = 0;
            return;
        }
    }
    CStrategyBaseCmdDialog2::OnEvent(n);
}

void CAfterBattleDialog::OnDecide() {
    choice_ = kLeave;
    SetResult(1);
    ModalResult = 0;
}

void CAfterBattleDialog::ReleaseOwnSprites() {
    ForEachSprite([](CImageSprite& s) { s.ReleaseSurface(); });
    pictureImages_.fill(-1);
    for (std::size_t g = 0; g < captions_.size(); ++g) {
        if (!captionsOn_[g]) continue;
        if (CView* parent = captions_[g].Parent()) parent->RemoveChild(&captions_[g]);
        captions_[g].Release();
        captionsOn_[g] = false;
    }
}

void CAfterBattleDialog::Close() {
    ReleaseOwnSprites();
    DestroyStandardButtons();
    CStrategyBaseCmdDialog2::Close();
}

void CAfterBattleDialog::AttachSprites() {
    CStrategyBaseCmdDialog2::AttachSprites();
    ForEachSprite([](CVexorSprite& s) {
        if (s.Surface()) s.AddToCurrentScreen();
    });
}

bool CAfterBattleDialog::DetachSprites() { return CStrategyBaseCmdDialog2::DetachSprites(); }

void CAfterBattleDialog::SetVisible(bool on) {
    CStrategyBaseCmdDialog2::SetVisible(on);
    ForEachSprite([on](CVexorSprite& s) {
        if (s.Surface()) s.SetVisible(on);
    });
    for (std::size_t g = 0; g < captions_.size(); ++g)
        if (captionsOn_[g]) captions_[g].SetVisible(on);
    if (buttonsOn_)
        for (CVexorStrNarButton& b : listButtons_) b.SetVisible(on);
}

// ---- the run ----------------------------------------------------------------------------

void RunAfterBattleDialog(CGameData& db, AfterBattleRecord record) {
    const std::vector<int32_t> prisoners = AfterBattlePrisoners(record);
    const std::vector<int32_t> fallen = AfterBattleFallen(record);
    CAfterBattleDialog dialog(db);
    for (;;) {
        // Each pass builds the dialog anew from its copy of the record (the notice is
        // cleared in that copy after its first showing).
        dialog.SetUp(record);
        dialog.DoModal(nullptr);
        const int32_t choice = dialog.ListChoice();
        record.cityPrisoners = dialog.BattleRecord().cityPrisoners;
        const int32_t priority = dialog.Record().priority + kListPriority;
        dialog.Destroy();
        // Leaving, or the wait ended without an answer (the program closing).
        if (choice != CAfterBattleDialog::kPrisonersList && choice != CAfterBattleDialog::kFallenList) break;
        const std::vector<int32_t>& ids = choice == CAfterBattleDialog::kPrisonersList ? prisoners : fallen;
        std::vector<ListItem> rows(std::min(ids.size(), kAfterBattleListMax));
        rows.resize(static_cast<std::size_t>(FillOfficerListItems(db, ids, rows)));
        const int32_t code = choice == CAfterBattleDialog::kPrisonersList ? kAfterBattlePrisonerListCode
                                                                          : kAfterBattleFallenListCode;
        ListContextHolder& holder = GetListContextHolder();
        holder.PushCode(code);
        ListSelectionRequest request;
        request.items = rows;
        request.code = kAfterBattleOfficerListKind;
        request.selectionMode = kSingleChoice;
        request.displayKind = kDisplayViewOnly;
        request.priority = priority;
        RunListSelection(request);  // a list to look at: its answer is not used
        holder.RemoveCode(code);
    }
}

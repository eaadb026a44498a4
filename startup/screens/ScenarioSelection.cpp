/*
 * Finds the scenario files, decodes and sorts their headers, and lets the player pick one from a
 * row of cards with a description and a start map. ScanScenarioFiles yields the records; the view
 * shows a window of them beginning at first_, so card i stands for record first_ + i. Hovering
 * changes shown_, clicking changes committed_, and scrolling clears both. The dialog owns the
 * view, polls its committed index for the accept button and copies the chosen scenario number out
 * in OnAccept, before the view and its records are released. RunScenarioSelection wraps this in
 * one blocking call that returns the number or -1.
 */
#include "startup/screens/ScenarioSelection.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "data/files/ScenarioFile.h"
#include "engine/FileFind.h"
#include "engine/System.h"
#include "frame/Game.h"
#include "frame/text/FormatText.h"
#include "frame/text/SjisString.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/text/TextArea.h"
#include "graphics/view/ButtonSkin.h"
#include "startup/screens/Layout.h"
#include "startup/screens/StartupTexts.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/Windows.h"

namespace {
// The scenario view's texture layers as blended at one design level and surface size, under
// one resource generation (a remounted archive draws them again).
struct TextureLayerCache {
    CVexorSurface surface;
    int32_t level = -1;
    uint64_t generation = 0;
    // The size is compared as well as the level, because the reuse path copies the whole surface
    // one to one. A level of -1 marks an empty cache and matches no design level.
    bool Holds(int32_t atLevel, const CVexorSurface& like) const {
        return surface.pixels && level == atLevel && generation == ResourceArchiveGeneration() &&
               surface.width == like.width && surface.height == like.height;
    }
    // The old copy is dropped first, and level and generation are set only after the copy is made.
    // If the surface cannot be created, the cache stays empty and the next opening blends the
    // textures again.
    void Keep(int32_t atLevel, const CVexorSurface& from) {
        Forget();
        if (!surface.Create(from.width, from.height, &zngl::SystemAllocator(), CVexorSurface::Init::Uncleared)) return;
        surface.Copy(const_cast<CVexorSurface*>(&from), {0, 0, from.width, from.height}, 0, 0);
        level = atLevel;
        generation = ResourceArchiveGeneration();
    }
    void Forget() {
        surface.Destroy();
        level = -1;
    }
};
// The cache is a function static, so it outlives the view and serves later openings until
// ForgetKeptScenarioLayers empties it.
TextureLayerCache& KeptTextureLayers() {
    static TextureLayerCache kept;
    return kept;
}


constexpr int32_t kScenarioSets[] = {83, 88, 199, kStartupPictureSet};
constexpr std::array<int32_t, 8> kLayerMapTextures{311, 312, 313, 314, 315, 316, 317, 318};
constexpr std::array<int32_t, 4> kLayerPieceTextures{334, 335, 336, 337};
// The two text fields lie back to back in the header: the title takes bytes 4 to 24 (4 + 21 = 25)
// and the description bytes 25 to 491.
constexpr int kTitleBytes = 21;
constexpr int kDescriptionBytes = 467;
constexpr int kCardTextStyle = 7;
constexpr int kInfoTextStyle = 7;
// The look pictures of a skin run of four by button state.
constexpr std::array<int32_t, 6> kCardLookOfState{0, 1, 2, 2, 3, 3};

// Reads bits lo to hi, both included, as a two's complement number. Bits 12 to 21 are ten bits
// wide: a raw 824 has the top bit (512) set and becomes 824 - 1024 = -200, while 190 stays 190.
// The field must be narrower than 31 bits for these shifts to hold.
int32_t SignedBits(uint32_t w, int lo, int hi) {
    const int n = hi - lo + 1;
    const uint32_t v = (w >> lo) & ((1u << n) - 1u);
    return (v & (1u << (n - 1))) ? static_cast<int32_t>(v) - (1 << n) : static_cast<int32_t>(v);
}

// A text field: its bytes up to the terminator or the field's end, never ending inside a
// double-byte character.
std::string FieldText(const uint8_t* p, int n) {
    int len = 0;
    while (len < n && p[len]) ++len;
    int cut = 0;
    // Steps over whole characters, because a lead byte cannot be told from a trail byte by looking
    // at the end alone. If the field's last byte, index 20 of 21, is a lead byte, 20 + 2 exceeds
    // 21 and the text is cut to 20 bytes.
    while (cut < len) {
        const int step = IsSjisLeadByte(p[cut]) ? 2 : 1;
        if (cut + step > len) break;
        cut += step;
    }
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(cut));
}

const char* MessageText(int32_t id) {
    MessageRequest request(id);
    return GetMessageText(request);
}

void DrawText(CVexorSurface* s, const VxRect& clip, const char* text, int style, int fontSize, int linePitch = 0) {
    if (!s) return;
    CTextArea area;
    area.InitOnSurface(s);
    area.SetClipRect(clip);
    area.ApplyTextStyle(style);
    area.SetFontSize(fontSize);
    // A line pitch is the distance from line to line, so the spacing is what remains after the
    // cell height: pitch 20 with a cell of 16 gives 4. It is worked out after the style and font
    // size are applied. A pitch of 0 keeps the style's own spacing.
    if (linePitch > 0) area.SetLineSpacing(linePitch - area.GetCellHeight());
    area.DrawTextAt(0, 0, text, 0);
    MarkSurfaceWritten(*s);
}

}  // namespace

// ---- headers ------------------------------------------------------------------------------

ScenarioHeaderInfo ReadScenarioHeaderInfo(const uint8_t* h) {
    // The caller must supply at least kScenarioStartMapOffset + 160 bytes. The first four are
    // joined low byte first, independent of the machine's byte order. The signed fields limit the
    // values: kind to -8..7, year to -512..511 and the month field to -16..15.
    ScenarioHeaderInfo info;
    const uint32_t w = static_cast<uint32_t>(h[0]) | static_cast<uint32_t>(h[1]) << 8 |
                       static_cast<uint32_t>(h[2]) << 16 | static_cast<uint32_t>(h[3]) << 24;
    info.number = static_cast<int8_t>(h[0]);
    info.kind = SignedBits(w, 8, 11);
    info.year = SignedBits(w, 12, 21);
    info.monthField = SignedBits(w, 22, 26);
    info.title = FieldText(h + 4, kTitleBytes);
    info.description = FieldText(h + 25, kDescriptionBytes);
    // Forty signed 32-bit values follow one another, low byte first; entry 3 starts 12 bytes after
    // the offset.
    for (int i = 0; i < 40; ++i) {
        const uint8_t* p = h + kScenarioStartMapOffset + 4 * i;
        info.startMap[static_cast<size_t>(i)] = static_cast<int32_t>(
            static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
            static_cast<uint32_t>(p[3]) << 24);
    }
    return info;
}

// The field counts months from 0, so 0 shows as 1 and 11 as 12. Any other value shows as 1.
int32_t ShownMonth(int32_t monthField) { return monthField >= 0 && monthField <= 11 ? monthField + 1 : 1; }

// The key counts months: year 190 with month field 3 gives 190 * 12 + 3 = 2283. It uses the raw
// month field, not the shown month. Scenarios 7, 11 and 8 are moved back by 1000, 2000 and 3000
// years; as header years end at 511, with years of 0 or more they follow all the others in that
// order.
int64_t ScenarioSortKey(const ScenarioHeaderInfo& info) {
    int64_t key = static_cast<int64_t>(info.year) * 12 + info.monthField;
    if (info.number == 7) key += 12000;
    else if (info.number == 11) key += 24000;
    else if (info.number == 8) key += 36000;
    return key;
}

// Returns the first picture of a run of four, to which DrawCard adds a look from 0 to 3. Kind 1
// gives 3640, 2 gives 3644, 4 gives 3636 and 5 gives 3632; a negative kind gives 3644.
int32_t ScenarioCardImage(int32_t kind) {
    if (kind < 0 || kind % 2 == 0) return kind >= 4 ? 3636 : 3644;
    return kind <= 3 ? 3640 : 3632;
}

// Accepts the stem in this exact case, one or two digits and the extension in any case, and
// returns 1 to 98 or else -1. "Scenario7.DAT" gives 7; "Scenario07.dat" fails on its leading zero
// and "Scenario99.dat" on the range.
int32_t ScenarioNumberFromFileName(const char* name) {
    if (!name) return -1;
    static constexpr char kStem[] = "Scenario";
    const size_t stem = sizeof(kStem) - 1;
    const size_t len = std::strlen(name);
    // The shortest valid name has the stem, one digit and four characters of extension, 8 + 5 = 13
    // in all. This check also keeps name + len - 4 inside the string.
    if (len < stem + 5 || std::strncmp(name, kStem, stem) != 0) return -1;
    const char* ext = name + len - 4;
    if (ext[0] != '.' || std::tolower(static_cast<unsigned char>(ext[1])) != 'd' ||
        std::tolower(static_cast<unsigned char>(ext[2])) != 'a' || std::tolower(static_cast<unsigned char>(ext[3])) != 't')
        return -1;
    const char* digits = name + stem;
    const size_t n = static_cast<size_t>(ext - digits);
    if (n < 1 || n > 2 || digits[0] == '0') return -1;
    int32_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return -1;
        v = v * 10 + (digits[i] - '0');
    }
    return v >= 1 && v <= 98 ? v : -1;
}

// A negative year is printed as its magnitude in the separate BC format, so -200 appears as 200.
std::string ScenarioCardText(const ScenarioHeaderInfo& info) {
    const int32_t month = ShownMonth(info.monthField);
    if (info.year < 0)
        return FormatToString(startup_text::kCardFormatBc, -info.year, month, info.title.c_str());
    return FormatToString(startup_text::kCardFormat, info.year, month, info.title.c_str());
}

std::string ScenarioInfoLine(const ScenarioHeaderInfo& info) {
    const int32_t month = ShownMonth(info.monthField);
    if (info.year < 0)
        return FormatToString(startup_text::kDateLineFormatBc, -info.year, month, info.title.c_str());
    return FormatToString(startup_text::kDateLineFormat, info.year, month, info.title.c_str());
}

void ForgetKeptScenarioLayers() { KeptTextureLayers().Forget(); }

// Works in two passes: the directory search collects the numbers and is closed before any scenario
// file is read. The result is empty when nothing matches.
std::vector<ScenarioRecord> ScanScenarioFiles() {
    std::vector<ScenarioRecord> out;
    std::vector<int32_t> numbers;
    {
        zngl::CFileFind find;
        std::set<int32_t> seen;
        for (int r = find.FindFirst("QZ\\Scenario\\*.dat"); r == 0; r = find.FindNext()) {
            if (find.IsDots() || find.IsDirectory()) continue;
            const int32_t n = ScenarioNumberFromFileName(find.GetFileName());
            // On a file system that tells case apart, names differing just in the extension's case
            // give the same number, and the first one found is kept.
            if (n < 0 || !seen.insert(n).second) continue;
            numbers.push_back(n);
        }
        find.Close();
    }
    for (const int32_t n : numbers) {
        ScenarioRecord record;
        CScenarioFile file;
        if (!ReadScenarioHeader(record.header, file, n)) continue;
        record.info = ReadScenarioHeaderInfo(record.header.data());
        // The number inside the header must agree with the one in the file name, so a renamed file
        // is not listed under a false number. Unavailable scenarios are left out here too, which
        // means later code need not test for them.
        if (record.info.number != n || !IsScenarioAvailable(n)) continue;
        record.key = ScenarioSortKey(record.info);
        out.push_back(std::move(record));
    }
    // Records with equal keys stay in the order in which the search found them.
    std::stable_sort(out.begin(), out.end(), [](const ScenarioRecord& a, const ScenarioRecord& b) { return a.key < b.key; });
    return out;
}

// ---- the view -------------------------------------------------------------------------------

CStartupScenarioView::CStartupScenarioView() = default;
CStartupScenarioView::~CStartupScenarioView() { Release(); }

// Returns false when there are no records, but the view is built all the same and still has to be
// released. The records are scanned first, because the number of visible cards and the need for
// scroll buttons depend on them.
bool CStartupScenarioView::Init(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent,
                                const VxRect& rect, int32_t fadeMs) {
    records_ = ScanScenarioFiles();
    visible_ = std::min<int32_t>(static_cast<int32_t>(records_.size()), kScenarioCards);
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    Setup(allocator_, id, priority, rect, parent);
    frame_ = GetDesignFrame();
    level_ = DesignLevelOf(frame_);
    const ScenarioLayout& l = GetScenarioLayout(level_);
    const VxPoint origin = GetAbsolutePosition();
    const int32_t p = priority;
    // Turns a rectangle of the design frame into display coordinates. The sprites take these as
    // they are, whereas child views are placed relative to this view, which is why origin is
    // subtracted for the cards, the scroll buttons and the map.
    auto inFrame = [&](const VxRect& r) { return VxRect{frame_.x + r.x, frame_.y + r.y, r.w, r.h}; };
    const VxPoint cardOrigin = kScenarioCardOrigin[static_cast<size_t>(level_)];
    const int32_t cardStep = kScenarioCardStep[static_cast<size_t>(level_)];
    auto cardAt = [&](int i) {
        return VxPoint{frame_.x + cardOrigin.x + i * cardStep, frame_.y + cardOrigin.y};
    };

    // The decorative layers, drawn once into one surface over the frame. The scaled textures
    // are the same on every opening at one design size: they are blended once and kept. The
    // surface starts uncleared: the kept copy overwrites it whole, else it is cleared here.
    if (layers_.CreateSurface(allocator_, {frame_.x, frame_.y}, p + 8, {frame_.w, frame_.h}, this, true,
                              CVexorSurface::Init::Uncleared)) {
        CVexorSurface* s = layers_.OwnSurface();
        TextureLayerCache& kept = KeptTextureLayers();
        const bool reuse = kept.Holds(level_, *s);
        if (reuse)
            s->Copy(&kept.surface, {0, 0, s->width, s->height}, 0, 0);
        else
            s->Clear();
        // Does nothing on reuse, since the copied surface already holds the blended textures. A
        // texture that fails to load is skipped and the others are still drawn.
        auto texture = [&](int32_t res, const VxRect& to, uint8_t alpha) {
            if (reuse) return;
            TextureHolder t;
            if (!LoadTextureResource(res, t, allocator_)) return;
            CVexorSurface* tex = t.First();
            const VxRect from{0, 0, tex->width, tex->height};
            s->Blit(tex, to, from, alpha, kNeutralColour, BilinearWhenSizesDiffer(to, from), BlitOp::Blend);
        };
        const VxRect lm = l.layerMap;
        for (size_t i = 0; i < kLayerMapTextures.size(); ++i) {
            // The eight map textures form a grid of four columns and two rows. Index 5 is column
            // 1, row 1; in a map 400 by 200 it is drawn 100 to the right and 100 down, at 100 by
            // 100.
            const int32_t col = static_cast<int32_t>(i % 4), row = static_cast<int32_t>(i / 4);
            texture(kLayerMapTextures[i], {lm.x + col * lm.w / 4, lm.y + row * lm.h / 2, lm.w / 4, lm.h / 2}, 150);
        }
        const AnimeLayout& anime = GetAnimeLayout(level_);
        for (size_t i = 0; i < kLayerPieceTextures.size(); ++i) texture(kLayerPieceTextures[i], anime.pieces[i].rect, 200);
        texture(kBandTexture, l.bandDecoration, 255);
        texture(kScenarioEmblemTexture, l.emblem, 255);
        // The copy is taken before the ornament and the card frames are drawn. Those are drawn on
        // each opening, the frames as many as there are visible cards, so a copy taken later would
        // have them blended in twice.
        if (!reuse) kept.Keep(level_, *s);
        DrawStartupImage(s, kScenarioOrnament, l.ornament);
        for (int i = 0; i < visible_; ++i) {
            const VxPoint c = cardAt(i);
            DrawStartupImage(s, kScenarioCardFrame,
                             {c.x - frame_.x + l.frameStrip.x, c.y - frame_.y + l.frameStrip.y, l.frameStrip.w,
                              l.frameStrip.h});
        }
        MarkSurfaceWritten(*s);
    }
    // Texts.
    const VxRect info = inFrame(l.info), description = inFrame(l.description);
    info_.CreateSurface(allocator_, {info.x, info.y}, p + 16, {info.w, info.h}, this);
    description_.CreateSurface(allocator_, {description.x, description.y}, p + 16, {description.w, description.h}, this);
    // The start map.
    // A first setup starts with blank cities; a kept map is cleared.
    const bool mapWasSetUp = map_.IsInitialised();
    map_.Init(this, p + 16, {frame_.x + l.map.x - origin.x, frame_.y + l.map.y - origin.y}, allocator_, 1, true);
    if (mapWasSetUp) map_.ClearCityColours();
    // Cards and marks.
    for (int i = 0; i < kScenarioCards; ++i) {
        // All card buttons are set up, even with fewer scenarios than cards; DrawCards disables
        // and hides the spare ones.
        CVexorNarButton& b = cards_[static_cast<size_t>(i)];
        b.SetAllocator(allocator_);
        const VxPoint at = cardAt(i);
        InitViewInParent(&b, id + kScenarioCardIdOffset + i, p + kScenarioCardPriority, this,
                         {at.x - origin.x, at.y - origin.y, kScenarioCardSize.x, kScenarioCardSize.y});
        std::array<CVexorSurface*, 6> surfaces{};
        std::array<VxRect, 6> rects{};
        for (int s = 0; s < 6; ++s) {
            CVexorSurface* surface = NewSurface(allocator_);
            // Uncleared: every card drawing writes each state surface whole.
            if (surface && !surface->Create(kScenarioCardSize.x, kScenarioCardSize.y, allocator_,
                                            CVexorSurface::Init::Uncleared)) {
                // A state without a surface stays null in the array, and DrawCard skips it.
                DeleteSurface(surface);
                surface = nullptr;
            }
            surfaces[static_cast<size_t>(s)] = surface;
            rects[static_cast<size_t>(s)] = {0, 0, kScenarioCardSize.x, kScenarioCardSize.y};
        }
        b.SetStateSurfaces(surfaces, rects);
        b.SetFlags(kViewOwnsImages, true);
        marks_[static_cast<size_t>(i)].SetImage({at.x + l.markOffset.x, at.y + l.markOffset.y},
                                                p + kScenarioCardPriority + 1, kScenarioMarkImage, this, allocator_);
        marks_[static_cast<size_t>(i)].SetVisible(false);
    }
    // Scroll buttons with eight scenarios and more.
    if (static_cast<int32_t>(records_.size()) > kScenarioCards) {
        scrollMade_ = true;
        const VxRect rects[2] = {inFrame(l.scrollLeft), inFrame(l.scrollRight)};
        const int32_t skins[2] = {kScenarioScrollLeftSkin, kScenarioScrollRightSkin};
        for (int k = 0; k < 2; ++k) {
            CVexorButton& b = scroll_[static_cast<size_t>(k)];
            b.SetAllocator(allocator_);
            const VxRect r{rects[k].x - origin.x, rects[k].y - origin.y, rects[k].w, rects[k].h};
            InitViewInParent(&b, id + (k == 0 ? kScenarioScrollLeftOffset : kScenarioScrollRightOffset),
                             p + kScenarioCardPriority, this, r);
            b.SetImages(GetButtonSkinImages(skins[k]));
            b.SetEnabled(true);
        }
    }
    built_ = true;
    if (fadeMs > 0) {
        // The fade lasts at most 250 ms, even when the caller asks for more. The parts start at
        // alpha 0 and OnFrame applies the fade's value from then on.
        fade_.Setup(std::min(fadeMs, 250), 255, 0);
        ApplyAlpha(0);
        fade_.Start();
    }
    DrawCards();
    return !records_.empty();
}

// built_ is cleared at once, so the destructor's call after an earlier Release does nothing. Each
// button is taken out of the child list, released and then forgotten by the display manager, which
// would otherwise be left with a reference to it.
void CStartupScenarioView::Release() {
    if (!built_) return;
    built_ = false;
    CVexorDisplayManager* d = GetDisplayManager();
    for (CVexorNarButton& b : cards_) {
        RemoveChild(&b);
        b.Release();
        if (d) d->ForgetView(&b);
    }
    // The scroll buttons were attached only if Init found more scenarios than cards.
    if (scrollMade_)
        for (CVexorButton& b : scroll_) {
            RemoveChild(&b);
            b.Release();
            if (d) d->ForgetView(&b);
        }
    scrollMade_ = false;
    map_.Release();
    RemoveChild(&map_);
    info_.ReleaseSurface();
    description_.ReleaseSurface();
    layers_.ReleaseSurface();
    for (CImageSprite& m : marks_) m.ReleaseSurface();
    records_.clear();
    ReleaseSprite();
}

// The states use the looks 0, 1, 2, 2, 3, 3, so states 0, 1, 2 and 4 are drawn in full and 3 and 5
// are copied from their neighbour. The order within a card matters: the skin overwrites the
// surface, then the picture and the text go on top.
void CStartupScenarioView::DrawCard(int card, const ScenarioRecord& record) {
    CVexorNarButton& b = cards_[static_cast<size_t>(card)];
    const ScenarioLayout& l = GetScenarioLayout(level_);
    const std::string text = ScenarioCardText(record.info);
    const int32_t image = ScenarioCardImage(record.info.kind);
    const VxPoint at = record.info.year < 0 ? l.bcTextOffset : l.textOffset;
    const VxRect whole{0, 0, kScenarioCardSize.x, kScenarioCardSize.y};
    CVexorSurface* drawn = nullptr;  // the surface of the state before, when it was drawn
    for (int s = 0; s < 6; ++s) {
        CVexorSurface* target = b.GetStateSurface(s);
        const int32_t look = kCardLookOfState[static_cast<size_t>(s)];
        const bool sameLook = s > 0 && look == kCardLookOfState[static_cast<size_t>(s - 1)];
        if (!target) {
            // With no surface here there is nothing to copy from, so the next state is drawn in
            // full even if its look is the same.
            drawn = nullptr;
            continue;
        }
        // A state that looks like the one before is a copy of it.
        if (sameLook && drawn) {
            target->Copy(drawn, whole, 0, 0);
            MarkSurfaceWritten(*target);
            drawn = target;
            continue;
        }
        drawn = target;
        // The skin is copied over the whole card; without it the card starts blank.
        if (!DrawStartupImage(target, kScenarioCardSkin + look, whole, BlitOp::Copy)) target->Clear();
        DrawStartupImage(target, image + look, whole);
        DrawText(target, {at.x, at.y, kScenarioCardSize.x - at.x - 4, kScenarioCardSize.y - at.y}, text.c_str(),
                 kCardTextStyle, kScenarioCardTextFont,
                 record.info.year < 0 ? kScenarioCardBcTextLine : kScenarioCardTextLine);
        MarkSurfaceWritten(*target);
    }
    b.Refresh();
}

// Card i shows record first_ + i: with first_ at 3, card 2 shows record 5. A used card is made
// visible only while the view itself is shown, so drawing a hidden view does not bring its cards
// up.
void CStartupScenarioView::DrawCards() {
    for (int i = 0; i < kScenarioCards; ++i) {
        CVexorNarButton& b = cards_[static_cast<size_t>(i)];
        if (i < visible_ && first_ + i < static_cast<int32_t>(records_.size())) {
            DrawCard(i, records_[static_cast<size_t>(first_ + i)]);
            b.SetEnabled(true);
            b.SetVisible(HasFlag(kViewShown));
        } else {
            b.SetEnabled(false);
            b.SetVisible(false);
        }
    }
    RefreshMarks();
}

void CStartupScenarioView::RefreshMarks() {
    for (int i = 0; i < kScenarioCards; ++i) {
        CImageSprite& m = marks_[static_cast<size_t>(i)];
        // The test against visible_ has to come first, because there may be fewer records than
        // cards. The system flag is looked up by scenario number, not by list index.
        const bool on = i < visible_ && GetGame().TestSystemFlag(records_[static_cast<size_t>(first_ + i)].info.number);
        m.SetVisible(HasFlag(kViewShown) && on && m.Surface());
    }
}

void CStartupScenarioView::SetTexts(const std::string& info, const std::string& description) {
    infoText_ = info;
    descriptionText_ = description;
    SpriteLabel label;
    label.textStyle = kInfoTextStyle;
    label.fontSize = 0;
    if (info_.OwnSurface()) SetSpriteLabelText(label, &info_, info.c_str());
    if (CVexorSurface* s = description_.OwnSurface()) {
        // The surface still holds the previous description, so it is cleared before the new text
        // is drawn. The strings themselves are kept even when a surface is missing.
        s->Clear();
        DrawText(s, {0, 0, s->width, s->height}, description.c_str(), kInfoTextStyle, 0);
    }
}

int CStartupScenarioView::CardUnder(const CView* view) const {
    for (int i = 0; i < kScenarioCards; ++i)
        if (&cards_[static_cast<size_t>(i)] == view) return i;
    return -1;
}

// A card gives the record to show, and null blanks the texts and the map. The record index comes
// from the view id: the third card (offset 2) with first_ at 3 gives 5. Only commit changes
// committed_, so hovering over another card alters the display but not the choice.
void CStartupScenarioView::ShowScenario(const CView* card, bool commit) {
    if (card) {
        const int32_t index = first_ + std::max(0, card->Id() - Id() - kScenarioCardIdOffset);
        if (index < 0 || index >= static_cast<int32_t>(records_.size())) return;
        // OnEvent calls this repeatedly while the pointer rests on a card, so the texts and the
        // map are redrawn only when the record changes.
        if (index != shown_) {
            shown_ = index;
            const ScenarioRecord& r = records_[static_cast<size_t>(index)];
            SetTexts(ScenarioInfoLine(r.info), r.info.description);
            map_.SetCityColours(r.info.startMap);
        }
        if (commit) committed_ = shown_;
    } else {
        SetTexts("", "");
        shown_ = -1;
        map_.ClearCityColours();
    }
    RefreshMarks();
}

// first_ stays between 0 and count - kScenarioCards, so the row is always full. With ten records
// and seven cards the last position is 3, and a step of 1 from there changes nothing.
void CStartupScenarioView::Scroll(int32_t step) {
    const int32_t count = static_cast<int32_t>(records_.size());
    if (count <= kScenarioCards) return;
    const int32_t before = first_;
    if (step > 0) first_ = std::min(first_ + step, count - kScenarioCards);
    else if (step < 0) first_ = std::max(0, first_ + step);
    for (CVexorButton& b : scroll_) b.SetEnabled(true);
    if (first_ != before) {
        // After a move the cards stand for other records, so the choice and the shown texts are
        // dropped before the cards are redrawn.
        committed_ = -1;
        ShowScenario(nullptr, false);
        DrawCards();
    }
}

int32_t CStartupScenarioView::GetSelectedNumber() const {
    return committed_ >= 0 && committed_ < static_cast<int32_t>(records_.size())
               ? records_[static_cast<size_t>(committed_)].info.number
               : -1;
}

// Clicks count only once the fade has ended. A handled click returns early; other notifications
// fall through to the loop at the end, which shows the scenario of a hovered card without
// committing it.
void CStartupScenarioView::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Ignored) || !built_) return;
    if (n.Is(ViewNotify::Click) && !fade_.IsRunning()) {
        const int32_t count = static_cast<int32_t>(records_.size());
        if (scrollMade_ && n.id == Id() + kScenarioScrollLeftOffset) {
            // The buttons wrap round at the ends: with ten records and seven cards, left at
            // position 0 calls Scroll(3) and lands on the last position, and right at 3 calls
            // Scroll(-3) and returns to 0. This is why Scroll leaves both buttons enabled.
            if (first_ == 0) Scroll(count - kScenarioCards);
            else Scroll(-1);
            return;
        }
        if (scrollMade_ && n.id == Id() + kScenarioScrollRightOffset) {
            if (first_ == count - kScenarioCards) Scroll(-first_);
            else Scroll(1);
            return;
        }
        const int32_t card = n.id - Id() - kScenarioCardIdOffset;
        if (card >= 0 && card < visible_) {
            CVexorNarButton& b = cards_[static_cast<size_t>(card)];
            if (b.IsEnabled() && b.IsShown()) {
                ShowScenario(&b, true);
                return;
            }
        }
    }
    for (int i = 0; i < visible_; ++i) {
        CVexorNarButton& b = cards_[static_cast<size_t>(i)];
        if (b.HasFlag(kViewHovered) && b.IsShown()) ShowScenario(&b, false);
    }
}

void CStartupScenarioView::ApplyAlpha(uint8_t alpha) {
    for (CVexorNarButton& b : cards_) b.SetAlpha(alpha);
    for (CVexorButton& b : scroll_) b.SetAlpha(alpha);
    for (CImageSprite& m : marks_) m.SetAlpha(alpha);
    info_.SetAlpha(alpha);
    description_.SetAlpha(alpha);
    layers_.SetAlpha(alpha);
    map_.SetAlpha(alpha);
}

void CStartupScenarioView::OnFrame(uint32_t elapsedMs) {
    if (fade_.IsRunning()) {
        fade_.Update();
        // The value is clamped before it is narrowed to a byte, where 256 would turn into 0 and
        // blank the view.
        ApplyAlpha(static_cast<uint8_t>(std::clamp(fade_.Value(), 0, 255)));
    }
    CView::OnFrame(elapsedMs);
}

// Cards beyond visible_ stay hidden even when the view is shown. The marks come last, because
// RefreshMarks reads the view's own shown flag.
void CStartupScenarioView::SetVisible(bool on) {
    CView::SetVisible(on);
    for (int i = 0; i < kScenarioCards; ++i) cards_[static_cast<size_t>(i)].SetVisible(on && i < visible_);
    for (CImageSprite* s : {static_cast<CImageSprite*>(&info_), static_cast<CImageSprite*>(&description_), &layers_})
        s->SetVisible(on && s->OwnSurface());
    RefreshMarks();
}

// The sprites are not handled by the base class call, so they are added here by hand, and those
// without a surface are passed over. DetachSprites takes them all off again without that test.
void CStartupScenarioView::AttachSprites() {
    for (CImageSprite* s : {static_cast<CImageSprite*>(&info_), static_cast<CImageSprite*>(&description_), &layers_})
        if (s->OwnSurface()) s->AddToCurrentScreen();
    for (CImageSprite& m : marks_)
        if (m.Surface()) m.AddToCurrentScreen();
    CView::AttachSprites();
}

bool CStartupScenarioView::DetachSprites() {
    for (CImageSprite* s : {static_cast<CImageSprite*>(&info_), static_cast<CImageSprite*>(&description_), &layers_})
        s->RemoveFromScreen();
    for (CImageSprite& m : marks_) m.RemoveFromScreen();
    return CView::DetachSprites();
}

// ---- the dialog -----------------------------------------------------------------------------

CVexOpeningScenarioSelectionDialog::CVexOpeningScenarioSelectionDialog() { SetHelpTopic(kScenarioHelpTopic); }

CVexOpeningScenarioSelectionDialog::~CVexOpeningScenarioSelectionDialog() {
    if (IsOpen()) Close();
}

void CVexOpeningScenarioSelectionDialog::SetUpWithFade(const DialogCreateRecord& record, int32_t fadeMs) {
    // The fade time is stored before SetUp, so it is in place when Open passes it to the view.
    fadeMs_ = fadeMs;
    SetUp(record);
}

// Does nothing if the dialog has no first button. A disabled button carries a narration saying
// that no scenario is chosen, and an enabled one has none.
void CVexOpeningScenarioSelectionDialog::UpdateAcceptButton(bool on) {
    CVexorNarButton* b = StandardButton(kFirst);
    if (!b) return;
    b->SetEnabled(on);
    b->SetNarrations("", on ? "" : MessageText(kScenarioNoChoiceMessage));
}

// The image sets are held before the base dialog and the view draw from them. The accept button
// starts disabled, as nothing is committed yet.
void CVexOpeningScenarioSelectionDialog::Open() {
    if (IsOpen()) {
        CStartupBaseDialog::Open();
        return;
    }
    sets_.Hold(kScenarioSets);
    Create();
    CreateStandardButtons();
    UpdateAcceptButton(false);
    if (CStartupBaseView* client = Client()) {
        const VxPoint d = DisplaySize();
        const VxRect c = client->Rect();
        // The view is moved back by the client's own offset and given the display's size: a client
        // at (40, 30) puts it at (-40, -30).
        view_.Init(DialogAllocator(), record_.clientId + 1, record_.priority + 1, client, {-c.x, -c.y, d.x, d.y}, fadeMs_);
        viewBuilt_ = true;
    }
    SetTitleImage(kScenarioTitleIndex);
    CStartupBaseDialog::Open();
}

void CVexOpeningScenarioSelectionDialog::Close() {
    if (!IsOpen()) return;
    CStartupBaseDialog::Close();
    sets_.Release();
}

// The view leaves the screen before Release destroys its surfaces and records. Clearing viewBuilt_
// keeps OnFrame and OnEvent from using it afterwards.
bool CVexOpeningScenarioSelectionDialog::DetachSprites() {
    if (viewBuilt_) {
        view_.DetachSprites();
        view_.Release();
        viewBuilt_ = false;
    }
    DestroyStandardButtons();
    return CStartupBaseDialog::DetachSprites();
}

void CVexOpeningScenarioSelectionDialog::OnFrame(uint32_t elapsedMs) {
    // The view sends no message when its choice changes, so the button follows the committed index
    // frame by frame. Scrolling resets that index and so disables the button again.
    if (viewBuilt_) UpdateAcceptButton(view_.CommittedIndex() >= 0);
    CStartupBaseDialog::OnFrame(elapsedMs);
}

void CVexOpeningScenarioSelectionDialog::OnAccept() {
    // The number is copied before the base class accepts, because releasing the view clears its
    // records and the query would then give -1.
    accepted_ = view_.GetSelectedNumber();
    CStartupBaseDialog::OnAccept();
}

void CVexOpeningScenarioSelectionDialog::OnEvent(const ViewNotification& n) {
    // Once a scenario is committed, a click reaching the dialog accepts it without the first
    // button. The result_ test keeps this from happening again after a result is set.
    if (n.Is(ViewNotify::Click) && viewBuilt_ && view_.CommittedIndex() >= 0 && result_ == 0) OnAccept();
    CStartupBaseDialog::OnEvent(n);
}

int32_t CVexOpeningScenarioSelectionDialog::Run() {
    int32_t r = DoModal(nullptr);
    // A nonzero result without a chosen scenario is turned into 0, so callers may take nonzero to
    // mean that a number is there.
    if (r != 0 && accepted_ < 0) r = 0;
    return r;
}

// Leaves *out untouched when nothing was accepted, so the caller should set it beforehand. The
// return value is 0 in both cases and tells nothing about success.
int32_t CVexOpeningScenarioSelectionDialog::GetSelectedScenario(int32_t* out) const {
    if (out && accepted_ != -1) *out = accepted_;
    return 0;
}

int32_t RunScenarioSelection(int32_t fadeMs) {
    const VxPoint d = DisplaySize();
    CVexOpeningScenarioSelectionDialog dialog;
    DialogCreateRecord record;
    record.priority = 16;
    record.width = d.x;
    record.height = d.y;
    record.clientId = 0x1000;
    record.screenId = -1;
    // The first button is dropped and the second kept, so here a scenario is accepted by clicking,
    // through OnEvent. The flags are set before SetUpWithFade.
    dialog.SetButtonFlags((dialog.ButtonFlags() & ~kStartupFirstButton) | kStartupSecondButton);
    dialog.SetUpWithFade(record, fadeMs);
    int32_t number = -1;
    if (dialog.Run() == 0) return -1;
    dialog.GetSelectedScenario(&number);
    return number;
}

/*
 * Draws each online card as a framed plate with a title band and up to three text lines, and holds
 * the pointer that decides which card routines are in use. Callers fetch the routines through
 * CardPictures() and draw into a rectangle of their surface. Each drawing first checks its
 * rectangle, then counts itself, paints the plate and writes the lines over it. A user's card is
 * reduced to an id and a value and drawn as a catalogue card.
 */
#include "lists/pictures/CardPictures.h"

#include <cstdio>
#include <string>

#include "graphics/Surface.h"
#include "graphics/text/TextArea.h"
#include "lists/pictures/PictureRecords.h"

namespace {

ICardPictures* g_installed = nullptr;

constexpr uint32_t kCardEdge = 0xFF080808u;
constexpr uint32_t kCardGold = 0xFFC8AA64u;
constexpr uint32_t kCardFace = 0xFF2A2038u;
constexpr uint32_t kCardBand = 0xFF40304Cu;

// A card face over the rectangle: a dark plate in a gold frame with a title band.
void DrawCardFace(CVexorSurface* t, const VxRect& at, uint32_t face) {
    t->FillRect({at.x, at.y, at.w, at.h}, kCardEdge, 0);
    t->FillRect({at.x + 2, at.y + 2, at.w - 4, at.h - 4}, kCardGold, 0);
    t->FillRect({at.x + 5, at.y + 5, at.w - 10, at.h - 10}, face, 0);
    t->FillRect({at.x + 8, at.y + 8, at.w - 16, 28}, kCardBand, 0);
    MarkSurfaceWritten(*t);
}

// Texts in the rectangle, the first in the title band, the others below it.
void DrawCardLines(CVexorSurface* t, const VxRect& at, const std::string* lines, int count) {
    // The first line sits 11 below the top, the next at 44 and then every 26. A line that would
    // come within 6 of the bottom ends the loop: at height 80 the second line ends at 66 and is
    // drawn, the third would end at 92 and is dropped.
    CTextArea area;
    area.InitOnSurface(t);
    for (int i = 0; i < count; ++i) {
        const int32_t y = at.y + (i == 0 ? 11 : 44 + (i - 1) * 26);
        if (y + 22 > at.y + at.h - 6) break;
        area.SetClipRect({at.x + 10, y, at.w - 20, 22});
        area.ApplyTextStyle(0);
        area.DrawTextAt(0, 0, lines[i].c_str(), 2);
    }
}

std::string Number(const char* caption, int64_t value) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s %lld", caption, static_cast<long long>(value));
    return buffer;
}

// Only a rectangle inside the target that can hold a card face.
bool Usable(const CVexorSurface* t, const VxRect& at) {
    // More than 16 each way keeps the band's width, at.w - 16, positive.
    return t && at.w > 16 && at.h > 16 && at.x >= 0 && at.y >= 0 && at.x + at.w <= t->width && at.y + at.h <= t->height;
}

// The card inside its margin.
VxRect InsideMargin(const VxRect& at) {
    // Half the margin goes on each side: 164 x 220 at (0, 0) becomes 144 x 200 at (10, 10).
    return {at.x + kCardMargin.x / 2, at.y + kCardMargin.y / 2, at.w - kCardMargin.x, at.h - kCardMargin.y};
}

}  // namespace

void CStandInCardPictures::DrawNetCard(CVexorSurface* t, const VxRect& at, int32_t cardId, int32_t value, int32_t style,
                                       int32_t /*mode*/) {
    const VxRect card = InsideMargin(at);
    // The inset card is tested, not the outer rectangle, so one of 36 or less either way draws
    // nothing and is not counted.
    if (!Usable(t, card) || cardId < 0 || cardId >= kCardIdLimit) return;
    ++draws_;
    DrawCardFace(t, card, kCardFace);
    const std::string lines[] = {Number("No.", cardId), Number("Val", value), Number("Sty", style)};
    DrawCardLines(t, card, lines, 3);
}

void CStandInCardPictures::DrawNetUserCard(CVexorSurface* t, const VxRect& at, const CNetUserCard& card, int32_t style) {
    DrawNetCard(t, at, picturefields::UserCardId(card), picturefields::UserCardValue(card), style, 1);
}

void CStandInCardPictures::DrawRecordCard(CVexorSurface* t, const VxRect& at, const CNetRanking& record) {
    // A record card fills its whole rectangle; no margin is taken off here.
    if (!Usable(t, at)) return;
    ++draws_;
    DrawCardFace(t, at, 0xFF203038u);
    const std::string lines[] = {std::string(picturefields::RankingName(record)),
                                 Number("Rank", picturefields::RankingRank(record)),
                                 Number("Fame", picturefields::RankingFame(record))};
    DrawCardLines(t, at, lines, 3);
}

void CStandInCardPictures::DrawNetPartsPicture(CVexorSurface* t, const VxRect& at, const CNetParts& parts,
                                              int32_t partsValue, int32_t partsParam) {
    if (!Usable(t, at)) return;
    ++draws_;
    DrawCardFace(t, at, 0xFF302818u);
    const std::string lines[] = {std::string(picturefields::PartsName(parts)), Number("Val", partsValue),
                                 Number("Par", partsParam)};
    DrawCardLines(t, at, lines, 3);
}

ICardPictures& CardPictures() {
    static CStandInCardPictures standIn;
    // The choice is made at each call, so an installed object must stay alive until another, or
    // null, is installed.
    return g_installed ? *g_installed : standIn;
}

void InstallCardPictures(ICardPictures* pictures) { g_installed = pictures; }

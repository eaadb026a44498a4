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

// A card face over the whole target: a dark plate in a gold frame with a title band.
void DrawCardFace(CVexorSurface* t, uint32_t face) {
    const int32_t w = t->width, h = t->height;
    t->FillRect({0, 0, w, h}, kCardEdge, 0);
    t->FillRect({2, 2, w - 4, h - 4}, kCardGold, 0);
    t->FillRect({5, 5, w - 10, h - 10}, face, 0);
    t->FillRect({8, 8, w - 16, 28}, kCardBand, 0);
}

// Up to `lines` texts, the first in the title band, the others below it.
void DrawCardLines(CVexorSurface* t, const std::string* lines, int count) {
    CTextArea area;
    area.InitOnSurface(t);
    for (int i = 0; i < count; ++i) {
        const int32_t y = i == 0 ? 12 : 44 + (i - 1) * 26;
        if (y + 22 > t->height - 6) break;
        area.SetClipRect({10, y, t->width - 20, 22});
        area.ApplyTextStyle(0);
        area.DrawTextAt(0, 0, lines[i].c_str(), 2);
    }
}

std::string Number(const char* caption, int64_t value) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s %lld", caption, static_cast<long long>(value));
    return buffer;
}

bool Usable(const CVexorSurface* t) { return t && t->width > 16 && t->height > 16; }

}  // namespace

void CStandInCardPictures::DrawNetCard(CVexorSurface* t, int32_t cardId, int32_t value, int32_t style, int32_t /*mode*/) {
    if (!Usable(t) || cardId < 0 || cardId >= kCardIdLimit) return;
    DrawCardFace(t, kCardFace);
    const std::string lines[] = {Number("No.", cardId), Number("Val", value), Number("Sty", style)};
    DrawCardLines(t, lines, 3);
}

void CStandInCardPictures::DrawNetUserCard(CVexorSurface* t, const CNetUserCard& card, int32_t style) {
    const int32_t id = picturefields::UserCardId(card);
    if (!Usable(t) || id < 0 || id >= kCardIdLimit) return;
    DrawCardFace(t, kCardFace);
    const std::string lines[] = {Number("No.", id), Number("Val", picturefields::UserCardValue(card)),
                                 Number("Sty", style)};
    DrawCardLines(t, lines, 3);
}

void CStandInCardPictures::DrawRecordCard(CVexorSurface* t, const CNetRanking& record) {
    if (!Usable(t)) return;
    DrawCardFace(t, 0xFF203038u);
    const std::string lines[] = {std::string(picturefields::RankingName(record)),
                                 Number("Rank", picturefields::RankingRank(record)),
                                 Number("Fame", picturefields::RankingFame(record))};
    DrawCardLines(t, lines, 3);
}

void CStandInCardPictures::DrawNetPartsPicture(CVexorSurface* t, const CNetParts& parts, int32_t partsValue,
                                              int32_t partsParam) {
    if (!Usable(t)) return;
    DrawCardFace(t, 0xFF302818u);
    const std::string lines[] = {std::string(picturefields::PartsName(parts)), Number("Val", partsValue),
                                 Number("Par", partsParam)};
    DrawCardLines(t, lines, 3);
}

ICardPictures& CardPictures() {
    static CStandInCardPictures standIn;
    return g_installed ? *g_installed : standIn;
}

void InstallCardPictures(ICardPictures* pictures) { g_installed = pictures; }

// The online card pictures the card picture lists draw: a catalogue card by id, a user's
// card, a player's record card and a card parts picture. The online mode installs its own
// routines; until then a plain stand-in draws each as a framed card with its name and
// numbers, so the card lists work and show what they hold.
#pragma once

#include <cstdint>

#include "graphics/surface/Geometry.h"

class CVexorSurface;
class CNetUserCard;
class CNetRanking;
class CNetParts;

// Card styles of the user-card buttons.
inline constexpr int32_t kSmallCardStyle = 1;
inline constexpr int32_t kLargeCardStyle = 3;
// Catalogue card ids at or above this draw nothing.
inline constexpr int32_t kCardIdLimit = 1000;
// The record card's and the parts' content size.
inline constexpr VxPoint kRecordCardContentSize{224, 312};
// The card margin round a user card's picture (the hover frame shows in it).
inline constexpr VxPoint kCardMargin{20, 20};

class ICardPictures {
public:
    virtual ~ICardPictures() = default;
    // Each draws into the rectangle `at` of the target.
    // A catalogue card (id below kCardIdLimit) with a value, in a style (the card margin
    // left round it for the hover frame).
    virtual void DrawNetCard(CVexorSurface* target, const VxRect& at, int32_t cardId, int32_t value, int32_t style,
                             int32_t mode) = 0;
    // A user's card (its catalogue card with its level and stats).
    virtual void DrawNetUserCard(CVexorSurface* target, const VxRect& at, const CNetUserCard& card, int32_t style) = 0;
    // A player's record card (a ranking row).
    virtual void DrawRecordCard(CVexorSurface* target, const VxRect& at, const CNetRanking& record) = 0;
    // A card parts picture: the parts record's first field and the list's parts parameter.
    virtual void DrawNetPartsPicture(CVexorSurface* target, const VxRect& at, const CNetParts& parts, int32_t partsValue,
                                     int32_t partsParam) = 0;
};

// The plain stand-in: a dark card in a gold frame, a title line and the numbers it was given.
class CStandInCardPictures : public ICardPictures {
public:
    void DrawNetCard(CVexorSurface* target, const VxRect& at, int32_t cardId, int32_t value, int32_t style,
                     int32_t mode) override;
    void DrawNetUserCard(CVexorSurface* target, const VxRect& at, const CNetUserCard& card, int32_t style) override;
    void DrawRecordCard(CVexorSurface* target, const VxRect& at, const CNetRanking& record) override;
    void DrawNetPartsPicture(CVexorSurface* target, const VxRect& at, const CNetParts& parts, int32_t partsValue,
                             int32_t partsParam) override;
    // How many cards were drawn (tests).
    int32_t Draws() const { return draws_; }

private:
    int32_t draws_ = 0;
};

// The routines in use: the installed ones, or the stand-in.
ICardPictures& CardPictures();
// Installs the online mode's routines (null: back to the stand-in). Not owned.
void InstallCardPictures(ICardPictures* pictures);

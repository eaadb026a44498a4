// The card of a secret plan: its picture in the window frame, the name on the picture's
// foot, the duration (except for plans of kind 2, which have none) and the description
// under a plate. Every screen that shows a plan's card draws it here: the regional map,
// the message window's card, the plan-card choice, the activation screens and the lists.
#pragma once

#include <cstdint>

#include "graphics/surface/Geometry.h"

class CGameData;
class CVexorSurface;

inline constexpr int32_t kHisakuCardWidth = 246;
inline constexpr int32_t kHisakuCardHeight = 330;
// Plan n's picture is image kHisakuPictureFirst + n (image set kHisakuPictureSet).
inline constexpr int32_t kHisakuPictureFirst = 1555;
inline constexpr int32_t kHisakuPictureSet = 213;
inline constexpr int32_t kHisakuPlanCount = 60;
// The description's box on the card (card coordinates), written at font size 0.
inline constexpr VxRect kHisakuCardDescription{13, 276, 220, 44};

// Composes plan `plan`'s 246 x 330 card and copies it opaque into `rect` of the target,
// scaled when the sizes differ. Holds the image sets it draws from meanwhile. Returns 1,
// or 0 (nothing drawn) for a null target, a plan id outside 0-59 or one the database has
// no record for, or when the card surface cannot be made.
int DrawHisakuCard(CGameData& db, int32_t plan, CVexorSurface* target, const VxRect& rect);
// The same on the game's database.
int DrawHisakuCard(int32_t plan, CVexorSurface* target, const VxRect& rect);

// The plan's card scaled to the whole surface inside the nine-part window frame (set 53
// held meanwhile): the card every presentation of one plan shows (the presentation after
// a plan was carried out, the card beside the message window). 1, or 0 with nothing drawn
// for a null surface or a plan that is no plan (outside 0-59 or without a record).
int DrawSecretPlanCard(CGameData& db, int32_t plan, CVexorSurface* surface);

// A nine-part frame (images first..first + 8 of a held set) over the rectangle's edges only:
// what lies inside the corners' inner edges stays as it was, so a card keeps its face under
// a frame whose centre piece is filled. 0 when the frame's images are not loaded.
int DrawCardBorder(CVexorSurface* target, const VxRect& rect, int32_t firstImage);
inline constexpr int32_t kWindowFrameFirst = 651;
inline constexpr int32_t kWindowFrameSet = 53;

// The sprite of a cut-in part. Most parts show their own surface like any
// sprite; a band redrawn every frame (the tactic band: its picture, two
// moving light strips and its texts) may instead make its rows as the frame
// is composed, a run of rows at a time in a small surface that stays in the
// cache, and draw each run straight over what lies under it. The words drawn
// are those its surface would hold, drawn by the sprite's own blit, without
// the whole band being written and read again in between.
#pragma once

#include <cstdint>

#include "graphics/sprite/Sprite.h"

namespace battle::screen {

// What makes a part's rows at the frame.
class ICutInRows {
public:
    virtual ~ICutInRows() = default;
    // Writes rows [y, y + n) of the part, every column of its surface, into rows [0, n) of
    // run (at least as wide as the part's surface and n rows high).
    virtual void Rows(int32_t y, int32_t n, CVexorSurface& run) const = 0;
    // Whether row y and the row as far from the bottom read the same rows of what they are
    // made from (a light mirrored top to bottom): the runs are then made from the top and the
    // bottom in turn, so that the second of two such runs finds what it reads in the cache.
    virtual bool MirroredRows() const { return false; }
};

class CutInPartSprite final : public CVexorSprite {
public:
    // The part's rows come from `rows`, made in `run` (its height the rows a run holds),
    // while the sprite is drawn 1:1; null rows: from its surface, as a plain sprite.
    void MakeRowsWith(const ICutInRows* rows, CVexorSurface* run);
    const ICutInRows* RowMaker() const { return rows_; }
    // Whether drawing makes the rows (the maker set and the sprite drawn 1:1); else the
    // surface must hold them.
    bool DrawsMadeRows() const;

    void Draw(CVexorSurface& target, const VxRect& clip, VxPoint origin) const override;
    bool DrawOver(CVexorSurface& target, const CVexorSurface& under, const VxRect& clip) const override;

private:
    // The runs of rows of the part that a drawing into clip reads, made one after another:
    // each call of draw gets the run's surface, the source rectangle in it and the display
    // point it lies at.
    template <class F>
    void ForEachRun(const VxRect& clip, F draw) const;

    const ICutInRows* rows_ = nullptr;
    CVexorSurface* run_ = nullptr;
};

}  // namespace battle::screen

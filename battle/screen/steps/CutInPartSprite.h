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
    // Writes columns [x0, x1) of rows [y, y + n) of the part (0 <= x0 <= x1 <= its surface's
    // width) into the same columns of rows [0, n) of run (at least as wide as the part's
    // surface and n rows high); run's other columns are left as they are.
    virtual void Rows(int32_t y, int32_t n, int32_t x0, int32_t x1, CVexorSurface& run) const = 0;
    // Whether row y and the row as far from the bottom read the same rows of what they are
    // made from (a light mirrored top to bottom): the runs are then made from the top and the
    // bottom in turn, so that the second of two such runs finds what it reads in the cache.
    virtual bool MirroredRows() const { return false; }
    // Whether the maker composes rows over what lies under the part itself (RowOver).
    virtual bool ComposesOver() const { return false; }
    // Columns [x0, x1) of row y of the part blended at global alpha g over `under` into `out`
    // (both start at column x0): each word what blending the pixel Rows makes at g over the one
    // under it gives (BlendLayerRunFrom's rule, its arithmetic variant `sse2`), with the part's
    // pixels never written in between. False, with nothing written, for a row the maker leaves
    // to Rows.
    // Asks for the start of what columns [x0, x1) of row y are made from to be fetched into the
    // cache (a row about to be composed).
    virtual void FetchRow(int32_t /*y*/, int32_t /*x0*/, int32_t /*x1*/) const {}
    virtual bool RowOver(int32_t /*y*/, int32_t /*x0*/, int32_t /*x1*/, uint32_t* /*out*/, const uint32_t* /*under*/,
                         uint32_t /*g*/, bool /*sse2*/) const {
        return false;
    }
};

// Fetches the first pixels of a row of `count` into the cache (at most its first 1 KiB).
void FetchRowStart(const uint32_t* row, int32_t count);

class CutInPartSprite final : public CVexorSprite {
public:
    // The part's rows come from `rows`, made in `run` (its height the rows a run holds),
    // while the sprite is drawn 1:1; null rows: from its surface, as a plain sprite. Rows are
    // made in the frames that follow a call (a band redrawn tick by tick calls it each tick);
    // a frame that draws the part without a call since the frame before draws the rows into
    // the surface once, and the part is then drawn from there (a band standing still, or
    // sliding, is not made again frame after frame).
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
    // Whether this frame draws from made rows; false after drawing them into the surface.
    bool MadeThisFrame() const;
    // DrawOver's rows (clip inside the target, the under picture and the part) where the maker
    // composes them over the picture under the part.
    void ComposeRowsOver(CVexorSurface& target, const CVexorSurface& under, const VxRect& clip) const;

    mutable const ICutInRows* rows_ = nullptr;
    CVexorSurface* run_ = nullptr;
    mutable bool fresh_ = false;         // handed rows since the last frame that drew them
    mutable uint64_t rowsFrame_ = ~0ull;  // the frame drawing from them
};

}  // namespace battle::screen

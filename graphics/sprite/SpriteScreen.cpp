/*
 * Keeps sprites in a doubly linked list sorted by priority and draws them from head to tail, so
 * later sprites land on top. The links live in the sprites themselves, which is why a sprite can
 * be in only one screen at a time. Change marks and the clock are passed on to the display, which
 * may be null.
 */
#include "graphics/sprite/SpriteScreen.h"

#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/Sprite.h"

namespace {
// The last order version handed out, by any screen.
uint64_t g_orderVersions = 0;
}  // namespace

CVexorSpriteScreen::CVexorSpriteScreen(CVexorDisplayManager* display, int32_t width, int32_t height)
    : display_(display), order_(++g_orderVersions) {
    for (CVexorScreenEffect& e : effects_) e.Attach(this, width, height);
}

// Sprites are unlinked, not deleted, so one that outlives the screen keeps no pointer to it.
CVexorSpriteScreen::~CVexorSpriteScreen() {
    while (head_) Remove(head_);
}

void CVexorSpriteScreen::Insert(CVexorSprite* s) {
    // A sprite already in a screen, even this one, is left where it is; to re-sort it, remove it
    // first.
    if (!s || s->screen_) return;
    CVexorSprite* after = tail_;
    while (after && after->priority_ > s->priority_) after = after->prev_;
    s->prev_ = after;
    s->next_ = after ? after->next_ : head_;
    if (s->next_) s->next_->prev_ = s;
    else tail_ = s;
    if (after) after->next_ = s;
    else head_ = s;
    s->screen_ = this;
    ++count_;
    order_ = ++g_orderVersions;
}

void CVexorSpriteScreen::InsertAfter(CVexorSprite* s, const CVexorSprite* hint) {
    if (!s || s->screen_) return;
    // The hint holds only if its successor has a strictly higher priority. In 1, 3, 5 with the 3
    // as hint, another 3 is linked directly, but a 5 takes the walk so that it lands behind the
    // existing 5.
    if (!hint || hint->screen_ != this || hint->priority_ > s->priority_ ||
        (hint->next_ && hint->next_->priority_ <= s->priority_)) {
        Insert(s);
        return;
    }
    CVexorSprite* after = const_cast<CVexorSprite*>(hint);
    s->prev_ = after;
    s->next_ = after->next_;
    if (s->next_) s->next_->prev_ = s;
    else tail_ = s;
    after->next_ = s;
    s->screen_ = this;
    ++count_;
}

void CVexorSpriteScreen::Remove(CVexorSprite* s) {
    if (!s || s->screen_ != this) return;
    if (s->prev_) s->prev_->next_ = s->next_;
    else head_ = s->next_;
    if (s->next_) s->next_->prev_ = s->prev_;
    else tail_ = s->prev_;
    // The links are cleared, so a loop that removes sprites must fetch the next one beforehand.
    s->prev_ = s->next_ = nullptr;
    s->screen_ = nullptr;
    --count_;
    order_ = ++g_orderVersions;
}

bool CVexorSpriteScreen::UpdateEffects(uint32_t now) {
    bool changed = false;
    // The non-short-circuit |= lets each effect advance even after an earlier one has reported a
    // change.
    for (CVexorScreenEffect& e : effects_) changed |= e.Update(now);
    return changed;
}

void CVexorSpriteScreen::Invalidate(const VxRect& rect) const {
    if (display_) display_->InvalidateRect(rect);
}

void CVexorSpriteScreen::InvalidateBy(const CVexorSprite& sprite, const VxRect& rect) const {
    if (display_) display_->InvalidateSpriteRect(sprite, rect);
}

uint32_t CVexorSpriteScreen::Now() const { return display_ ? display_->Now() : 0; }

void CVexorSpriteScreen::Resize(int32_t width, int32_t height) {
    for (CVexorScreenEffect& e : effects_) e.Resize(width, height);
}

void CVexorSpriteManager::DrawSprites(const CVexorSpriteScreen& list, CVexorSurface& target, const VxRect& clip,
                                      VxPoint origin) {
    for (const CVexorSprite* s = list.First(); s; s = s->NextInScreen()) {
        if (!s->IsVisible()) continue;
        if (!RectsOverlap(s->CoveredRect(), clip)) continue;
        s->Draw(target, clip, origin);
    }
}

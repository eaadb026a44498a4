/*
 * Shows small pictures that hold still, drift and fade out, such as damage digits and stat icons.
 * A descriptor gives the picture and its timing, and the pool starts it in a free place of one of
 * two rings. From then on a popup is stepped either by the pool or, once pushed, by a PopupQueue
 * that shows one at a time; the queued flag decides which, so no popup is stepped by both.
 * Position and alpha are worked out afresh from the elapsed time at each step.
 */
#include "battle/screen/effects/BattlePopups.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/Surface.h"
#include "graphics/sprite/SpriteScreen.h"

namespace battle::screen {

// ---- the popup effect ---------------------------------------------------------

bool CPopupEffect::StartPopup(const PopupDescriptor& d, VxPoint at, int32_t priority, CVexorSpriteScreen* screen) {
    // Tested ahead of Release, so an unusable descriptor leaves the popup as it was.
    if (!d.Usable()) return false;
    Release();
    // The descriptor is copied, so callers may pass a temporary one, as BattleEffects::Spawn does.
    d_ = d;
    kind_ = -1;
    pos_ = at;
    elapsed_ = 0;
    running_ = true;
    visible_ = true;
    loop_ = false;
    step_ = 0;
    opacity_ = 255;
    queued = false;
    sprite_.Create(d.image, priority, nullptr, kSpriteOpAlphaBlend);
    // Rectangle, source and alpha are set before the sprite joins a screen, so it does not appear
    // there without them.
    Show();
    if (screen)
        sprite_.AddToScreen(screen);
    else
        sprite_.AddToCurrentScreen();
    return true;
}

// With hold 200, rise 400 and dy -24, the offset is 0 up to 200 ms, -6 at 300 ms and -24 from 600
// ms on. A rise of 0 or less jumps to the full offset once the hold is over.
VxPoint CPopupEffect::OffsetAt(const PopupDescriptor& d, int32_t t) {
    if (t <= d.hold || d.rise <= 0) return t <= d.hold ? VxPoint{0, 0} : VxPoint{d.dx, d.dy};
    const int32_t m = std::min(t - d.hold, d.rise);
    // The product is taken in 64 bits, so a large offset times a long rise cannot overflow before
    // the division.
    return {static_cast<int32_t>(int64_t{d.dx} * m / d.rise), static_cast<int32_t>(int64_t{d.dy} * m / d.rise)};
}

uint8_t CPopupEffect::AlphaAt(const PopupDescriptor& d, int32_t t) {
    if (t <= d.fadeFrom) return 255;
    // A period no longer than fadeFrom leaves no time to fade. The popup then goes straight to 0,
    // which also keeps the division below from a zero divisor.
    if (t >= d.period || d.period <= d.fadeFrom) return 0;
    // With fadeFrom 1000 and period 1400, 1200 ms gives 255 - 127 = 128.
    return static_cast<uint8_t>(255 - int64_t{255} * (t - d.fadeFrom) / (d.period - d.fadeFrom));
}

// Answers 0 while the popup goes on and -1 once it is over; PopupQueue::Update relies on the
// negative value to move on.
int32_t CPopupEffect::Advance(uint32_t stepMs) {
    if (!running_ || !FollowAnchor()) return -1;
    elapsed_ += stepMs;
    // A period of 0 or less counts as 1 ms, so such a popup ends at its first step that takes
    // time.
    if (elapsed_ >= static_cast<uint32_t>(std::max(d_.period, 1))) {
        Stop();
        return -1;
    }
    Show();
    return 0;
}

void CPopupEffect::SetOpacity(uint8_t opacity) {
    opacity_ = opacity;
    if (running_) Show();
}

void CPopupEffect::Show() {
    const int32_t t = static_cast<int32_t>(elapsed_);
    const VxPoint o = OffsetAt(d_, t);
    sprite_.SetSourceRect(d_.source);
    // The picture is centred on the point: a 10 x 16 digit at (100, 50) is drawn from (95, 42).
    sprite_.SetRect({pos_.x + o.x - d_.source.w / 2, pos_.y + o.y - d_.source.h / 2, d_.source.w, d_.source.h});
    // The fade and the outside opacity multiply, so 128 and 128 give 64.
    sprite_.SetAlpha(static_cast<uint8_t>(AlphaAt(d_, t) * opacity_ / 255));
    sprite_.SetVisible(visible_);
}

// ---- the pool -------------------------------------------------------------------

CPopupEffect* PopupEffectPool::StartEffectFromDescriptor(const PopupDescriptor& d, VxPoint at, int32_t priority) {
    if (quick_ || !d.Usable()) return nullptr;
    // Stat icons are built for ring 0 and digits for ring 1, so a burst of numbers does not use up
    // the places the icons start in.
    const int32_t r = d.ring ? 1 : 0;
    auto& ring = rings_[static_cast<size_t>(r)];
    for (int32_t i = 0; i < kRingSize; ++i) {
        // The search begins at the cursor and wraps round the ring once. If every place is
        // running, the new popup is dropped and no running one is cut short.
        const int32_t k = (cursor_[static_cast<size_t>(r)] + i) % kRingSize;
        CPopupEffect& e = ring[static_cast<size_t>(k)];
        if (e.IsRunning()) continue;
        if (!e.StartPopup(d, at, priority, screen_)) return nullptr;
        cursor_[static_cast<size_t>(r)] = (k + 1) % kRingSize;
        return &e;
    }
    return nullptr;
}

// Queued popups are passed over, otherwise the time they spend waiting would count against their
// period.
void PopupEffectPool::Update(uint32_t stepMs) {
    // Anchors first, so the digits that follow them see their step.
    for (auto& ring : rings_)
        for (CPopupEffect& e : ring)
            if (e.IsRunning() && !e.queued && !e.HasAnchor()) e.Advance(stepMs);
    for (auto& ring : rings_)
        for (CPopupEffect& e : ring)
            if (e.IsRunning() && !e.queued && e.HasAnchor()) e.Advance(stepMs);
}

// A queue that still points at these popups has to be emptied as well, since their places can be
// reused at once.
void PopupEffectPool::ReleaseAll() {
    for (auto& ring : rings_)
        for (CPopupEffect& e : ring) {
            e.Release();
            e.queued = false;
        }
    cursor_ = {};
}

// Popups waiting unseen in a queue count too, because they are running from the moment they start.
int32_t PopupEffectPool::RunningCount() const {
    int32_t n = 0;
    for (const auto& ring : rings_)
        for (const CPopupEffect& e : ring) n += e.IsRunning() ? 1 : 0;
    return n;
}

// ---- descriptor sets --------------------------------------------------------------

void BuildStatIconSet(StatIconSet& set, const std::array<CVexorSurface*, kStatIcons>& images,
                      const std::array<VxRect, kStatIcons>& rects, int32_t a, int32_t b) {
    for (int32_t k = 0; k < kStatIcons; ++k) {
        PopupDescriptor& d = set[static_cast<size_t>(k)];
        d = PopupDescriptor{};
        d.image = images[static_cast<size_t>(k)];
        d.source = rects[static_cast<size_t>(k)];
        d.period = 1400;
        d.rise = 400;
        d.hold = 200;
        d.fadeFrom = 1000;
        // Even icons move by (a, b) and odd ones the opposite way, matching StatIconsFor, which
        // gives a gain an even index and a loss the odd one after it.
        const int32_t s = (k % 2 == 0) ? 1 : -1;
        d.dx = a * s;
        d.dy = b * s;
        d.ring = 0;
    }
}

void BuildDigitStrip(DigitStrip& strip, CVexorSurface* image, VxPoint origin, int32_t period, int32_t lift) {
    for (int32_t i = 0; i < 10; ++i) {
        PopupDescriptor& d = strip[static_cast<size_t>(i)];
        d = PopupDescriptor{};
        d.image = image;
        d.source = {origin.x + kDigitW * i, origin.y, kDigitW, kDigitH};
        d.period = period;
        d.dx = 0;
        d.dy = -lift;
        d.rise = 400;
        d.hold = 200;
        // The period passed in should be above 900 for the digits to fade: 1200 leaves 300 ms,
        // while 900 or less makes them vanish without a fade.
        d.fadeFrom = 900;
        d.ring = 1;
    }
}

CPopupEffect* StartPopup(PopupEffectPool& pool, const PopupDescriptor& d, VxPoint at, int32_t priority) {
    return pool.StartEffectFromDescriptor(d, at, priority);
}

// Null means that the middle digit could not start. Any other digit that finds no place is just
// left out, and the sign is not shown.
CPopupEffect* ShowNumber(PopupEffectPool& pool, const DigitStrip& strip, int64_t value, VxPoint at,
                         int32_t priority) {
    // Adding 1 before negating keeps the lowest 64-bit value from overflowing: -5 becomes 4, then
    // 5.
    uint64_t v = value < 0 ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
    std::array<int32_t, 10> digits{};
    int32_t count = 0;
    // The body runs at least once, so 0 shows one digit. Digits are stored lowest first, and
    // beyond ten only the lowest ten are kept.
    do {
        digits[static_cast<size_t>(count++)] = static_cast<int32_t>(v % 10);
        v /= 10;
    } while (v != 0 && count < 10);
    const int32_t middle = count / 2;
    CPopupEffect* anchor = pool.StartEffectFromDescriptor(strip[static_cast<size_t>(digits[middle])], at, priority);
    if (!anchor) return nullptr;
    for (int32_t j = 0; j < count; ++j) {
        if (j == middle) continue;
        // For 345 the list is 5, 4, 3 and the middle is the 4 at x; the 5 lands at x + 8 and the 3
        // at x - 8.
        const VxPoint p{at.x + (j - middle) * -8, at.y};
        CPopupEffect* e = pool.StartEffectFromDescriptor(strip[static_cast<size_t>(digits[j])], p, priority);
        if (e) e->SetAnchor(anchor);
    }
    return anchor;
}

// ---- the queue ------------------------------------------------------------------------

void PopupQueue::Init() {
    // Forgets the pointers without releasing the popups, which is why ReleaseAll releases them
    // first.
    shown_ = nullptr;
    ring_ = {};
    read_ = write_ = count_ = 0;
}

void PopupQueue::ReleaseAll() {
    if (shown_) shown_->Release();
    for (int32_t i = 0; i < count_; ++i)
        if (CPopupEffect* e = ring_[static_cast<size_t>((read_ + i) % kRing)]) e->Release();
    Init();
}

// The queue takes the popup over. When it is full the popup is released here, so the caller must
// not use it after a false.
bool PopupQueue::Push(CPopupEffect* effect) {
    if (!effect) return false;
    if (count_ == kRing) {
        effect->Release();
        return false;
    }
    effect->queued = true;
    effect->SetVisible(false);
    ring_[static_cast<size_t>(write_)] = effect;
    write_ = (write_ + 1) % kRing;
    ++count_;
    return true;
}

void PopupQueue::Update(VxPoint at, uint32_t stepMs, uint8_t opacity) {
    if (!shown_ && count_ > 0) {
        shown_ = ring_[static_cast<size_t>(read_)];
        ring_[static_cast<size_t>(read_)] = nullptr;
        read_ = (read_ + 1) % kRing;
        --count_;
        if (shown_) shown_->SetVisible(true);
    }
    if (!shown_) return;
    // Set anew on each update, so the shown popup follows its unit as the unit or the map moves.
    shown_->SetPosition(at);
    const int32_t step = shown_->Advance(stepMs);
    if (step < 0) {
        shown_->Release();
        // Gives the popup back to the pool. The next one waiting appears at the following update,
        // not in this one.
        shown_->queued = false;
        shown_ = nullptr;
        return;
    }
    shown_->SetOpacity(opacity);
}

// ---- stat popups ----------------------------------------------------------------------

int32_t StatIconsFor(const TacticStatChanges& c, std::array<int32_t, 10>& icons) {
    // Each value is paired with its neutral one: 0 for the plain changes, 10 for the three
    // factors. A speedFactor of 12 gives icon 6, one of 8 gives icon 7.
    const std::array<std::pair<int32_t, int32_t>, 10> pairs = {{{c.attack, 0},
                                                               {c.defence, 0},
                                                               {c.siege, 0},
                                                               {c.speedFactor, 10},
                                                               {c.war, 0},
                                                               {c.intelligence, 0},
                                                               {c.gaugeFactor, 10},
                                                               {c.leadership, 0},
                                                               {c.rateFactor, 10},
                                                               {c.hitPeriod, 0}}};
    int32_t n = 0;
    for (int32_t k = 0; k < 10; ++k) {
        int32_t diff = pairs[static_cast<size_t>(k)].first - pairs[static_cast<size_t>(k)].second;
        // The attack-base bonus decides attack, defence and siege together.
        if (k < 3 && c.attackBase != 0) diff = c.attackBase;
        // No difference adds no icon, and each value adds at most one, so the ten places of the
        // list are enough.
        if (diff > 0) icons[static_cast<size_t>(n++)] = 2 * k;
        if (diff < 0) icons[static_cast<size_t>(n++)] = 2 * k + 1;
    }
    return n;
}

int32_t QueueStatPopups(PopupEffectPool& pool, VxPoint at, const StatIconSet& icons, const TacticStatChanges& c,
                        int32_t tint, PopupQueue& queue, int32_t priority) {
    std::array<int32_t, 10> list{};
    const int32_t n = StatIconsFor(c, list);
    int32_t queued = 0;
    for (int32_t i = 0; i < n; ++i) {
        CPopupEffect* e = StartPopup(pool, icons[static_cast<size_t>(list[static_cast<size_t>(i)])],
                                     {at.x, at.y - 16 * i}, priority);
        // A full pool drops only this icon; the remaining ones are still tried, and the count
        // covers just those the queue accepted.
        if (!e) continue;
        e->SetTint(tint);
        if (queue.Push(e)) ++queued;
    }
    return queued;
}

}  // namespace battle::screen

/*
 * Runs effect animations in a set of reusable slots. Play finds a sheet and a slot that is not
 * running, Start sets the sprite up and puts it on the screen, and Update advances the running
 * effects until Stop frees their slots. Sprites draw from sheets the manager owns, so effects are
 * released before the sheets are deleted. The free functions at the end forward to the global
 * manager and tolerate its absence.
 */
#include "graphics/sprite/EffectAnime.h"

#include "graphics/Surface.h"

namespace {
std::unique_ptr<CEffectAnimeManager> g_effects;
}

// ---- CEffectAnime ------------------------------------------------------------

bool CEffectAnime::Start(int32_t kind, const EffectAnimeTrack& track, CVexorSurface* sheet, VxPoint p,
                         int32_t priority, uint32_t depth, bool loop) {
    // Checked before Release, so a refused start leaves this effect as it was. A valid clip also
    // has a last end time above 0, which the remainder in Advance needs.
    if (!sheet || !CAnimeTable::IsValidClip(track.frames)) return false;
    Release();
    kind_ = kind;
    frames_ = track.frames;
    pos_ = p;
    elapsed_ = 0;
    // Either the caller or the track can ask for looping; passing false does not stop a looping
    // track.
    loop_ = loop || track.loop;
    running_ = true;
    visible_ = true;
    step_ = 0;
    sprite_.Create(sheet, priority, nullptr, track.op);
    // Only the low 24 bits of the depth are used: 0x01000005 becomes 5.
    sprite_.SetDepth(depth & 0x00FFFFFFu, false, false);
    ShowFrame();
    sprite_.AddToCurrentScreen();
    return true;
}

// Moves the effect along with its anchor. When the anchor is no longer running the effect stops
// too, and false tells Advance to go no further.
bool CEffectAnime::FollowAnchor() {
    if (!anchor_) return true;
    if (!anchor_->IsRunning()) {
        Stop();
        return false;
    }
    const VxPoint a = anchor_->Position();
    pos_ = {a.x + anchorOffset_.x, a.y + anchorOffset_.y};
    return true;
}

int32_t CEffectAnime::Advance(uint32_t stepMs) {
    if (!running_ || !FollowAnchor()) return -1;
    elapsed_ += stepMs;
    // Wraps the clock before the lookup: with a last end time of 400, 390 + 30 becomes 20.
    if (loop_ && !frames_.empty()) elapsed_ %= frames_.back().endMs;
    step_ = CAnimeTable::FrameIndexAt(frames_, elapsed_, loop_);
    if (step_ < 0) {
        Stop();
        return -1;
    }
    ShowFrame();
    return step_;
}

void CEffectAnime::ShowFrame() {
    if (step_ < 0 || static_cast<size_t>(step_) >= frames_.size()) return;
    const AnimeFrame& f = frames_[static_cast<size_t>(step_)];
    sprite_.SetSourceRect(f.source);
    sprite_.SetRect({pos_.x - f.hotSpot.x, pos_.y - f.hotSpot.y, f.source.w, f.source.h});
    // Uses the remembered flag, so an effect hidden by SetVisible keeps advancing without
    // reappearing at the next frame.
    sprite_.SetVisible(visible_);
}

void CEffectAnime::SetPosition(VxPoint p) {
    pos_ = p;
    if (running_) ShowFrame();
}

void CEffectAnime::SetVisible(bool on) {
    visible_ = on;
    sprite_.SetVisible(on && running_);
}

// A number outside kTints leaves the colour unchanged.
void CEffectAnime::SetTint(int32_t tint) {
    if (tint < 0 || tint >= static_cast<int32_t>(kTints.size())) return;
    sprite_.SetColour(kTints[static_cast<size_t>(tint)]);
}

void CEffectAnime::SetColour(uint32_t colour) { sprite_.SetColour(colour); }

// Records the present distance to the anchor, so both positions should be set beforehand. An
// effect at (120, 80) with its anchor at (100, 50) keeps an offset of (20, 30); when the anchor
// moves to (110, 50) it follows to (130, 80). Passing the effect itself, or null, removes the
// anchor.
void CEffectAnime::SetAnchor(CEffectAnime* anchor) {
    anchor_ = (anchor == this) ? nullptr : anchor;
    if (anchor_) {
        const VxPoint a = anchor_->Position();
        anchorOffset_ = {pos_.x - a.x, pos_.y - a.y};
    }
}

// Clearing running_ is what makes the slot available to Play again. The kind and frames remain
// until Release.
void CEffectAnime::Stop() {
    running_ = false;
    step_ = -1;
    sprite_.SetVisible(false);
    sprite_.RemoveFromScreen();
    anchor_ = nullptr;
}

void CEffectAnime::Release() {
    Stop();
    sprite_.Reset();
    kind_ = -1;
    frames_ = {};
    elapsed_ = 0;
}

// ---- manager -----------------------------------------------------------------

CEffectAnimeManager::~CEffectAnimeManager() { ReleaseData(); }

bool CEffectAnimeManager::LoadData(int32_t displayMode) {
    // The old data go before the new are requested, so a failed load leaves the manager with none.
    ReleaseData();
    if (!source_) return false;
    EffectAnimeData data;
    if (!source_->LoadEffectAnimes(displayMode, data)) {
        // The source may have made some sheets before failing; data_ never receives them, so they
        // are deleted here.
        for (EffectAnimeSheet& s : data.sheets) DeleteSurface(s.surface);
        return false;
    }
    data_ = std::move(data);
    loaded_ = true;
    return true;
}

// The order matters: the sprites were created on these sheets, so the slots let go of them before
// the surfaces are deleted. Sheet pointers handed out earlier become invalid.
void CEffectAnimeManager::ReleaseData() {
    StopAll();
    for (CEffectAnime& e : slots_) e.Release();
    for (EffectAnimeSheet& s : data_.sheets) DeleteSurface(s.surface);
    data_ = EffectAnimeData{};
    loaded_ = false;
}

const EffectAnimeSheet* CEffectAnimeManager::Sheet(int32_t n) const {
    return (n >= 0 && static_cast<size_t>(n) < data_.sheets.size()) ? &data_.sheets[static_cast<size_t>(n)] : nullptr;
}

CEffectAnime* CEffectAnimeManager::Play(int32_t kind, VxPoint p, uint32_t v, bool loop, uint32_t w) {
    if (quick_ || !loaded_ || kind < 0 || kind >= kEffectKindCount) return nullptr;
    const EffectAnimeTrack& track = data_.tracks[static_cast<size_t>(kind)];
    const EffectAnimeSheet* sheet = Sheet(track.sheet);
    if (!sheet || !sheet->surface) return nullptr;
    for (CEffectAnime& e : slots_) {
        // Running effects are never displaced; when all slots are busy, Play returns null.
        if (e.IsRunning()) continue;
        // The depth is v - w held at 0: v = 5 and w = 8 give 0 instead of wrapping to a very large
        // unsigned value.
        if (!e.Start(kind, track, sheet->surface, p, priority_, v < w ? 0 : v - w, loop)) return nullptr;
        return &e;
    }
    return nullptr;
}

// An unanchored effect that plays out in the first pass is already stopped in the second, so its
// followers end in the same update.
void CEffectAnimeManager::Update(uint32_t elapsedMs) {
    // Effects without an anchor first, so that anchored ones follow where their
    // anchor is in this frame (anchors of anchors are one frame behind).
    for (int pass = 0; pass < 2; ++pass)
        for (CEffectAnime& e : slots_)
            if (e.IsRunning() && e.HasAnchor() == (pass == 1)) e.Advance(elapsedMs);
}

void CEffectAnimeManager::StopAll() {
    for (CEffectAnime& e : slots_)
        if (e.IsRunning()) e.Stop();
}

int CEffectAnimeManager::RunningCount() const {
    int n = 0;
    for (const CEffectAnime& e : slots_) n += e.IsRunning();
    return n;
}

CEffectAnimeManager* GetEffectAnimeManager() { return g_effects.get(); }

bool InitEffectAnimeManager(IEffectAnimeSource& source, int32_t displayMode) {
    auto m = std::make_unique<CEffectAnimeManager>(&source);
    // A failed load destroys only the new manager; an earlier one stays in use.
    if (!m->LoadData(displayMode)) return false;
    g_effects = std::move(m);
    return true;
}

void ShutdownEffectAnimeManager() { g_effects.reset(); }

// Returns null without a manager as well as when Play refuses, so callers must check the result.
CEffectAnime* PlayEffectAnime(int32_t kind, VxPoint p, uint32_t v, bool loop, uint32_t w) {
    return g_effects ? g_effects->Play(kind, p, v, loop, w) : nullptr;
}
void UpdateEffectAnimes(uint32_t elapsedMs) {
    if (g_effects) g_effects->Update(elapsedMs);
}
void SetEffectAnimePriority(int32_t priority) {
    if (g_effects) g_effects->SetPriority(priority);
}
void ReleaseEffectAnime(CEffectAnime* effect) {
    if (effect) effect->Release();
}
bool LoadEffectAnimeData(int32_t displayMode) { return g_effects && g_effects->LoadData(displayMode); }
const EffectAnimeSheet* EffectAnimeSheets(int32_t n) { return g_effects ? g_effects->Sheet(n) : nullptr; }

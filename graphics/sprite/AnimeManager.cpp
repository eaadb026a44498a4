/*
 * Holds the figure sheet with its clip table, and plays clips of a table on a sprite. CVexorAnime
 * needs Setup before Play, which looks its clip up in the table; Advance then moves the clock and
 * ShowFrame passes the chosen frame to the sprite. The clip is a span into the table, so the table
 * must stay alive and unchanged while it plays.
 */
#include "graphics/sprite/AnimeManager.h"

#include "graphics/Surface.h"

namespace {
std::unique_ptr<CVexorAnimeManager> g_anime;
}

bool CVexorAnimeManager::Load(IAnimeSource& source) {
    // The old sheet and table go first, so a failed load leaves the manager empty.
    Release();
    CVexorSurface* sheet = nullptr;
    CAnimeTable table;
    if (!source.LoadFigures(sheet, table) || !sheet || !sheet->pixels) {
        DeleteSurface(sheet);
        return false;
    }
    sheet_ = sheet;
    table_ = std::move(table);
    return true;
}

void CVexorAnimeManager::Release() {
    DeleteSurface(sheet_);
    sheet_ = nullptr;
    table_ = CAnimeTable{};
}

CVexorAnimeManager* GetAnimeManager() { return g_anime.get(); }

bool InitAnimeManager(IAnimeSource& source) {
    auto m = std::make_unique<CVexorAnimeManager>();
    // g_anime is replaced only after a successful load; a failure keeps the earlier manager.
    if (!m->Load(source)) return false;
    g_anime = std::move(m);
    return true;
}

void ShutdownAnimeManager() { g_anime.reset(); }

void CVexorAnime::Setup(const CAnimeTable* table, CVexorSurface* sheet, int32_t priority, int32_t op) {
    table_ = table;
    sprite_.Reset();
    if (sheet) sprite_.Create(sheet, priority, nullptr, op);
    sprite_.SetVisible(false);
    playing_ = false;
    frame_ = -1;
}

bool CVexorAnime::Play(int row, int direction, bool loop) {
    clip_ = table_ ? table_->Clip(row, direction) : std::span<const AnimeFrame>{};
    if (clip_.empty()) return false;
    loop_ = loop;
    time_ = 0;
    playing_ = true;
    frame_ = 0;
    ShowFrame();
    return true;
}

bool CVexorAnime::Advance(uint32_t elapsedMs) {
    if (!playing_) return false;
    time_ += elapsedMs;
    // Keeps the counter small: with a last end time of 300, 290 + 40 becomes 30.
    if (loop_ && !clip_.empty()) time_ %= clip_.back().endMs;
    frame_ = CAnimeTable::FrameIndexAt(clip_, time_, loop_);
    if (frame_ < 0) {
        playing_ = false;
        sprite_.SetVisible(false);
        return false;
    }
    ShowFrame();
    return true;
}

void CVexorAnime::SetPosition(VxPoint p) {
    pos_ = p;
    if (playing_) ShowFrame();
}

void CVexorAnime::ShowFrame() {
    if (frame_ < 0 || static_cast<size_t>(frame_) >= clip_.size()) return;
    const AnimeFrame& f = clip_[static_cast<size_t>(frame_)];
    sprite_.SetSourceRect(f.source);
    // Puts the hot spot on pos_: position (200, 150) with hot spot (16, 30) gives a top left
    // corner of (184, 120).
    sprite_.SetRect({pos_.x - f.hotSpot.x, pos_.y - f.hotSpot.y, f.source.w, f.source.h});
    sprite_.SetVisible(true);
}

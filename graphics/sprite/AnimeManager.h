// The sprite animation manager: the figure sheet (a surface) and its animation
// table, loaded once at start-up through an animation data source; and
// CVexorAnime, a sprite that plays one clip of a table.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/sprite/AnimeTable.h"
#include "graphics/sprite/Sprite.h"

class CVexorSurface;

// Shown when the manager cannot start.
inline constexpr const char kAnimeManagerError[] = "ERROR 4004";

// Where the animation data come from (the resource archives in the program,
// built fixtures in tests). The sheet must come from NewSurface: the manager
// deletes it when it is released.
class IAnimeSource {
public:
    virtual ~IAnimeSource() = default;
    virtual bool LoadFigures(CVexorSurface*& sheet, CAnimeTable& table) = 0;
};

class CVexorAnimeManager {
public:
    CVexorAnimeManager() = default;
    ~CVexorAnimeManager() { Release(); }
    CVexorAnimeManager(const CVexorAnimeManager&) = delete;
    CVexorAnimeManager& operator=(const CVexorAnimeManager&) = delete;

    // False (and nothing kept) when the source fails or gives no sheet.
    bool Load(IAnimeSource& source);
    void Release();
    bool Ready() const { return sheet_ != nullptr; }
    CVexorSurface* Sheet() const { return sheet_; }
    const CAnimeTable& Table() const { return table_; }

private:
    CVexorSurface* sheet_ = nullptr;
    CAnimeTable table_;
};

// The program's animation manager; null before InitAnimeManager.
CVexorAnimeManager* GetAnimeManager();
// Creates and loads it; false on failure (the caller stops with kAnimeManagerError).
bool InitAnimeManager(IAnimeSource& source);
void ShutdownAnimeManager();

// A sprite playing one clip (row, direction) of a table, positioned by the
// frame's hot spot.
class CVexorAnime {
public:
    void Setup(const CAnimeTable* table, CVexorSurface* sheet, int32_t priority, int32_t op);
    // False for an empty clip.
    bool Play(int row, int direction, bool loop);
    // Advances the clip; false once a clip that does not loop has played out
    // (the sprite is then hidden).
    bool Advance(uint32_t elapsedMs);
    void SetPosition(VxPoint p);
    int FrameIndex() const { return frame_; }
    bool IsPlaying() const { return playing_; }
    CVexorSprite& Sprite() { return sprite_; }

private:
    void ShowFrame();
    CVexorSprite sprite_;
    const CAnimeTable* table_ = nullptr;
    std::span<const AnimeFrame> clip_;
    VxPoint pos_{};
    uint32_t time_ = 0;
    int frame_ = -1;
    bool loop_ = false;
    bool playing_ = false;
};

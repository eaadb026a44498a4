// Effect animations: short sprite animations (hits, sparks, smoke, birds...)
// played at a screen point from a pool of slots. Their frames come from the
// effect animation data of the current display mode, loaded through a source
// interface: sheets (a surface and its frame table each) and one track per
// effect kind 0..96.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/sprite/AnimeTable.h"
#include "graphics/sprite/Sprite.h"

class CVexorSurface;

// Shown when the effect animation manager cannot start.
inline constexpr const char kEffectAnimeManagerError[] = "ERROR 4005";

inline constexpr int32_t kEffectKindCount = 97;  // kinds 0..96 can be played
inline constexpr int32_t kEffectKindBird = 97;   // the town birds' own kind

struct EffectAnimeTrack {
    int32_t sheet = -1;  // index into EffectAnimeData::sheets
    std::vector<AnimeFrame> frames;
    bool loop = false;
    int32_t op = kSpriteOpAlphaBlend;
};

struct EffectAnimeSheet {
    CVexorSurface* surface = nullptr;  // from NewSurface; deleted with the data
    CAnimeTable table;                 // figures by action row and facing column
};

struct EffectAnimeData {
    std::vector<EffectAnimeSheet> sheets;
    std::array<EffectAnimeTrack, kEffectKindCount> tracks;
};

// Where the effect data come from (resources in the program, fixtures in tests).
class IEffectAnimeSource {
public:
    virtual ~IEffectAnimeSource() = default;
    virtual bool LoadEffectAnimes(int32_t displayMode, EffectAnimeData& out) = 0;
};

// One running effect: an embedded sprite playing a track at a position.
class CEffectAnime {
public:
    CEffectAnime() = default;
    virtual ~CEffectAnime() = default;
    CEffectAnime(const CEffectAnime&) = delete;
    CEffectAnime& operator=(const CEffectAnime&) = delete;

    // Starts the track at the point; false for an empty track or missing sheet.
    bool Start(int32_t kind, const EffectAnimeTrack& track, CVexorSurface* sheet, VxPoint p, int32_t priority,
               uint32_t depth, bool loop);
    // Advances by stepMs; the frame index, or -1 once the effect has stopped (it
    // played out, was stopped, or its anchor stopped).
    virtual int32_t Advance(uint32_t stepMs);
    void SetPosition(VxPoint p);
    void SetVisible(bool on);
    // Tint 0..4: neutral and four side colours (other values are ignored).
    void SetTint(int32_t tint);
    // Colour multiplier with alpha byte.
    void SetColour(uint32_t colour);
    // The effect follows the anchor's position offset and stops with it.
    void SetAnchor(CEffectAnime* anchor);
    void SetPriority(int32_t priority) { sprite_.SetPriority(priority); }
    bool HasAnchor() const { return anchor_ != nullptr; }
    // Stops and hides the effect.
    void Stop();
    // Clears the state and detaches and resets the sprite.
    void Release();

    bool IsRunning() const { return running_; }
    int32_t Kind() const { return kind_; }
    void SetKind(int32_t kind) { kind_ = kind; }
    int32_t Step() const { return step_; }
    int32_t StepCount() const { return static_cast<int32_t>(frames_.size()); }
    VxPoint Position() const { return pos_; }
    const CVexorSprite& Sprite() const { return sprite_; }
    CVexorSprite& Sprite() { return sprite_; }

    static constexpr std::array<uint32_t, 5> kTints = {0x40404040u, 0x40602828u, 0x40282860u, 0x40286028u,
                                                       0x40585828u};

protected:
    void ShowFrame();
    // Takes the anchor's position (plus the offset); false, with the effect
    // stopped, once the anchor has stopped.
    bool FollowAnchor();

    CVexorSprite sprite_;
    int32_t kind_ = -1;
    int32_t step_ = -1;
    std::span<const AnimeFrame> frames_;
    VxPoint pos_{};
    uint32_t elapsed_ = 0;
    bool running_ = false;
    bool loop_ = false;
    bool visible_ = true;
    CEffectAnime* anchor_ = nullptr;
    VxPoint anchorOffset_{};
};

class CEffectAnimeManager {
public:
    static constexpr int kSlots = 128;

    explicit CEffectAnimeManager(IEffectAnimeSource* source) : source_(source) {}
    ~CEffectAnimeManager();
    CEffectAnimeManager(const CEffectAnimeManager&) = delete;
    CEffectAnimeManager& operator=(const CEffectAnimeManager&) = delete;

    // Loads the data of a display mode, replacing what was loaded (running effects stop).
    bool LoadData(int32_t displayMode);
    void ReleaseData();
    bool HasData() const { return loaded_; }
    const EffectAnimeData& Data() const { return data_; }
    // Sheet n, or null.
    const EffectAnimeSheet* Sheet(int32_t n) const;

    // Starts effect `kind` at the point with depth v - w (0 when v < w); null in
    // quick mode, for a kind above 96, a kind without frames, or when every slot
    // is busy. The effect goes into the display's current sprite screen.
    CEffectAnime* Play(int32_t kind, VxPoint p, uint32_t v, bool loop, uint32_t w);
    void Update(uint32_t elapsedMs);
    void StopAll();
    void SetPriority(int32_t priority) { priority_ = priority; }
    int32_t Priority() const { return priority_; }
    void SetQuickMode(bool quick) { quick_ = quick; }
    int RunningCount() const;

private:
    IEffectAnimeSource* source_;
    EffectAnimeData data_;
    bool loaded_ = false;
    bool quick_ = false;
    int32_t priority_ = 0x20000;
    std::array<CEffectAnime, kSlots> slots_;
};

// The program's effect animation manager; null before InitEffectAnimeManager.
CEffectAnimeManager* GetEffectAnimeManager();
// False on failure (the caller stops with kEffectAnimeManagerError).
bool InitEffectAnimeManager(IEffectAnimeSource& source, int32_t displayMode);
void ShutdownEffectAnimeManager();

// Free forms on the program's manager (nothing / null without one).
CEffectAnime* PlayEffectAnime(int32_t kind, VxPoint p, uint32_t v = 0, bool loop = false, uint32_t w = 0);
void UpdateEffectAnimes(uint32_t elapsedMs);
void SetEffectAnimePriority(int32_t priority);
void ReleaseEffectAnime(CEffectAnime* effect);
bool LoadEffectAnimeData(int32_t displayMode);
const EffectAnimeSheet* EffectAnimeSheets(int32_t n);

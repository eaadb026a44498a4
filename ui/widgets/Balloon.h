// The tooltip balloon: one sprite with a surface of its own that shows a short card about
// what the pointer rests on (kinds 0-26) or a plain text (kind 27), placed on a side of
// the target rectangle and kept on the screen. Refresh redraws only when the kind, the
// subjects, the text or the dirty flag changed; otherwise it only moves the balloon.
//
// The holder creates and frees it; InstallBalloonHooks connects the buttons' balloon seam
// (show: kind 27 with the button's text; hide: the sprite's visibility).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "graphics/sprite/Sprite.h"

class CVexorSurface;
struct BalloonCard;
namespace zngl {
class IMemoryAllocator;
}

inline constexpr int32_t kBalloonKinds = 28;
inline constexpr int32_t kBalloonTextKind = 27;
inline constexpr int32_t kOnlineSkillsKind = 20;  // an online card's skills
inline constexpr int32_t kOnlineTacticKind = 21;  // an online card's tactic
inline constexpr int32_t kBalloonTextBytes = 20;
inline constexpr int32_t kBalloonPriority = 268439552;  // 0x10001000
inline constexpr int32_t kBalloonFrameFirst = 774;      // nine frame parts 774-782 (image set 79)
inline constexpr int32_t kBalloonFrameLast = 782;

// Width and height of a kind; kinds 16, 19 and 27 depend on their subject or text (the
// other arguments); {0, 0} for kinds outside 0-27.
struct BalloonSize {
    int32_t w = 0;
    int32_t h = 0;
};
BalloonSize BalloonKindSize(int32_t kind);
BalloonSize BalloonTextSize(const char* text);  // kind 27: 24 + 10 per visible character, 44 high

class CBalloonInfo : public CVexorSprite {
public:
    CBalloonInfo() = default;
    ~CBalloonInfo() override;

    // Loads the image sets the cards use and makes the content surface of the largest
    // kind's size. False when the surface cannot be made.
    bool Initialise(zngl::IMemoryAllocator* allocator);

    void SetKind(int32_t kind) { kind_ = kind >= -1 && kind < kBalloonKinds ? kind : -1; }
    int32_t Kind() const { return kind_; }
    void SetSubject(const void* object, int32_t index);
    // The object shown in subject slot index 0-2 (null none).
    const void* Subject(int32_t index) const {
        return index >= 0 && index < static_cast<int32_t>(subjects_.size()) ? subjects_[static_cast<std::size_t>(index)] : nullptr;
    }
    void SetTargetRect(int32_t x, int32_t y, int32_t w, int32_t h) { target_ = {x, y, w, h}; }
    void SetGap(int32_t x, int32_t y) { gap_ = {x, y}; }
    // 0 above the target, 1 below, 2 left of it, 3 right of it.
    void SetSide(int32_t side) { side_ = side >= 0 && side <= 3 ? side : 0; }
    // Flipped, a balloon placed above its target hangs down from the target's top instead,
    // its top `offset` pixels below it (for targets too near the screen's top to show one
    // above). Whoever flips it clears the flag when done.
    void SetFlipped(bool flipped, int32_t offset) {
        flipped_ = flipped;
        flipOffset_ = flipped ? offset : 0;
    }
    bool IsFlipped() const { return flipped_; }
    void MarkDirty() { dirty_ = true; }
    // Kind 27 with at most 20 bytes of the text; a lead byte that would lose its trail
    // byte is dropped. Refreshes.
    void ShowText(const char* text);
    // An online card (the card the user owns): its skills (kind 20) or its tactic (kind
    // 21), always above the target. Other kinds are ignored. Refreshes.
    void ShowOnlineCard(int32_t kind, const void* card);
    const char* Text() const { return text_.data(); }

    // Redraws when needed, then places the balloon (see the header comment).
    void Refresh();
    // How often the content was drawn (tests and the benchmark).
    int32_t DrawCount() const { return draws_; }
    BalloonSize CurrentSize() const { return size_; }
    // Where the balloon stands for a size, on a display of width x height.
    VxPoint Place(BalloonSize size, int32_t displayW, int32_t displayH) const;

private:
    void DrawContent();
    void FreeAll();

    zngl::IMemoryAllocator* allocator_ = nullptr;
    CVexorSurface* content_ = nullptr;
    std::array<const void*, 3> subjects_{};
    std::array<char, kBalloonTextBytes + 1> text_{};
    int32_t lastKind_ = -1;
    std::array<const void*, 3> lastSubjects_{};
    std::array<char, kBalloonTextBytes + 1> lastText_{};
    bool dirty_ = true;
    VxRect target_{};
    VxPoint gap_{};
    int32_t kind_ = -1;
    int32_t side_ = 0;
    bool flipped_ = false;
    int32_t flipOffset_ = 0;
    BalloonSize size_{};
    int32_t draws_ = 0;
    bool setsLoaded_ = false;
    std::unique_ptr<BalloonCard> card_;  // the card being shown (kinds 0-26)
    bool cardFilled_ = false;
};

// The holder of the one balloon.
struct BalloonHolder {
    zngl::IMemoryAllocator* allocator = nullptr;
    CBalloonInfo* balloon = nullptr;
};
bool CreateBalloonInfo(BalloonHolder& holder, zngl::IMemoryAllocator* allocator);
void DestroyBalloonInfo(BalloonHolder& holder);
// Connects the buttons' balloon seam to the holder's balloon (null: disconnects).
void InstallBalloonHooks(BalloonHolder* holder);
// The balloon of the holder installed last, null when none (the marker views show it).
CBalloonInfo* InstalledBalloon();

// The short notes beside a unit's focus window: the name of a tactic that has
// just taken hold of the unit, and the notice that the unit has come under a
// support. Each note is a small plate right of the window (a dark band
// between two gold rules, the text centred in white; a tactic taking hold
// again has amber rules and a "+" before its name), the tactic's plate level
// with the window's top and the notice's plate below it. A note stands for
// kNoteMs of frame time, the last kNoteFadeMs fading out, follows its window
// while it stands, and goes at once when the window does. Sprites only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "graphics/sprite/Sprite.h"

class CVexorSpriteScreen;
class CVexorSurface;

namespace zngl {
class IMemoryAllocator;
}

namespace battle::screen {

class FocusNotes {
public:
    static constexpr int32_t kPlateW = 132, kPlateH = 24, kGap = 4;
    static constexpr int32_t kNoteMs = 1500, kNoteFadeMs = 300;
    static constexpr int32_t kSlots = 32;
    static constexpr int32_t kPriority = 0x21000;
    enum Row : int32_t { kTacticRow = 0, kSupportRow = 1, kRows = 2 };
    // The plate colours (ARGB): band, the rules of a first note, of a repeated one, the text.
    static constexpr uint32_t kBand = 0xE0181410u, kRule = 0xFFD8B048u, kRepeatRule = 0xFFF08830u,
                              kText = 0xFFF8F4E8u;

    // The top-right corner of a slot's focus window (none: no window).
    using WindowAt = std::function<std::optional<VxPoint>(int32_t slot)>;

    ~FocusNotes() { ReleaseAll(); }
    void Setup(zngl::IMemoryAllocator* allocator, CVexorSpriteScreen* screen);
    // Shows a note for a unit slot beside the window at `window` (its top-
    // right corner), replacing the row's earlier note. False: no plate could be made.
    bool Show(int32_t slot, Row row, const std::string& text, bool repeated, VxPoint window);
    // Once per frame: the notes age by the frame time, fade, follow their windows and end.
    void Update(int32_t frameDelta, const WindowAt& windowAt);
    void ReleaseAll();
    // Where a note's plate stands beside a window whose top-right corner is `window`.
    static VxPoint PlateAt(VxPoint window, Row row);
    // The alpha of a note that has stood `age` ms.
    static uint8_t AlphaAt(int32_t age);

    const CVexorSprite* Sprite(int32_t slot, Row row) const;
    int32_t SpriteCount() const;

private:
    // A note's sprite owns its plate.
    class NoteSprite final : public CVexorSprite {
    public:
        ~NoteSprite() override;
        bool Make(zngl::IMemoryAllocator* allocator);
        using CVexorSprite::Draw;
        void Draw(const std::string& text, bool repeated);

    private:
        CVexorSurface* plate_ = nullptr;
    };
    struct Note {
        std::unique_ptr<NoteSprite> sprite;
        int32_t age = 0;
    };
    Note* At(int32_t slot, Row row);
    zngl::IMemoryAllocator* allocator_ = nullptr;
    CVexorSpriteScreen* screen_ = nullptr;
    std::array<std::array<Note, kRows>, kSlots> notes_{};
};

}  // namespace battle::screen

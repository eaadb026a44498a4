/*
 * Keeps a table of 32 slots by two rows, in which a cell with a sprite is a standing note and a
 * cell without one is empty. Show makes a fresh sprite, draws its plate once and stores it; Update
 * then ages, moves and fades it frame by frame until its time is up or its window is gone. Setup
 * comes first, because it supplies the allocator and the screen that Show uses.
 */
#include "battle/screen/effects/FocusNotes.h"

#include <algorithm>

#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/text/TextArea.h"

namespace battle::screen {

// ---- a note's sprite -----------------------------------------------------------------

FocusNotes::NoteSprite::~NoteSprite() {
    // The sprite leaves the screen before its plate is deleted, so the screen does not keep a
    // sprite whose surface is gone.
    RemoveFromScreen();
    DeleteSurface(plate_);
}

bool FocusNotes::NoteSprite::Make(zngl::IMemoryAllocator* allocator) {
    plate_ = NewSurface(allocator);
    // When the surface exists but its Create fails, plate_ still points to it and the destructor
    // deletes it.
    if (!plate_ || !plate_->Create(kPlateW, kPlateH, allocator)) return false;
    Create(plate_, kPriority, nullptr, kSpriteOpAlphaBlend);
    return true;
}

void FocusNotes::NoteSprite::Draw(const std::string& text, bool repeated) {
    plate_->Clear();
    const uint32_t rule = repeated ? kRepeatRule : kRule;
    // The band fills pixel rows 1 to 22 of the 24, leaving rows 0 and 23 to the rules. The two
    // pixel bar at the left edge is filled last and covers the band there.
    plate_->FillRect({0, 1, kPlateW, kPlateH - 2}, kBand, 0);
    plate_->FillRect({0, 0, kPlateW, 1}, rule, 0);
    plate_->FillRect({0, kPlateH - 1, kPlateW, 1}, rule, 0);
    plate_->FillRect({0, 0, 2, kPlateH}, rule, 0);
    // An empty text leaves a plate with just its band and rules.
    if (text.empty()) return;
    // One line, centred; a text longer than the plate is cut on a whole character.
    CTextArea area;
    area.InitOnSurface(plate_, 4, 2, 4, 2);
    area.SetFontSize(0);
    area.SetTextColours(kText, kText);
    const std::string line = repeated ? "+" + text : text;
    area.DrawTextCentred(line.c_str());
}

// ---- the notes ------------------------------------------------------------------------

void FocusNotes::Setup(zngl::IMemoryAllocator* allocator, CVexorSpriteScreen* screen) {
    // Notes standing on the former screen go before the new allocator and screen are taken.
    ReleaseAll();
    allocator_ = allocator;
    screen_ = screen;
}

FocusNotes::Note* FocusNotes::At(int32_t slot, Row row) {
    if (slot < 0 || slot >= kSlots || row < 0 || row >= kRows) return nullptr;
    return &notes_[static_cast<size_t>(slot)][static_cast<size_t>(row)];
}

VxPoint FocusNotes::PlateAt(VxPoint window, Row row) {
    // Rows lie 26 pixels apart: a window corner at (100, 50) puts the tactic plate at (104, 50)
    // and the support plate at (104, 76).
    return {window.x + kGap, window.y + row * (kPlateH + 2)};
}

uint8_t FocusNotes::AlphaAt(int32_t age) {
    const int32_t left = kNoteMs - age;
    if (left <= 0) return 0;
    if (left >= kNoteFadeMs) return 255;
    // At age 1350 there are 150 ms left, which gives 150 * 255 / 300 = 127. The two returns above
    // keep the result within 0 to 255.
    return static_cast<uint8_t>(left * 255 / kNoteFadeMs);
}

bool FocusNotes::Show(int32_t slot, Row row, const std::string& text, bool repeated, VxPoint window) {
    Note* n = At(slot, row);
    if (!n) return false;
    // The row's earlier note goes before the new one is made, so a failed Make leaves the row
    // empty.
    n->sprite.reset();
    auto s = std::make_unique<NoteSprite>();
    if (!s->Make(allocator_)) {
        GetErrLog().Writef("battle screen: no room for a note beside a focus window\n");
        return false;
    }
    s->Draw(text, repeated);
    const VxPoint at = PlateAt(window, row);
    s->SetRect({at.x, at.y, kPlateW, kPlateH});
    s->SetAlpha(255);
    s->SetVisible(true);
    if (screen_)
        s->AddToScreen(screen_);
    else
        s->AddToCurrentScreen();
    n->sprite = std::move(s);
    n->age = 0;
    return true;
}

void FocusNotes::Update(int32_t frameDelta, const WindowAt& windowAt) {
    for (int32_t slot = 0; slot < kSlots; ++slot)
        for (int32_t row = 0; row < kRows; ++row) {
            Note& n = notes_[static_cast<size_t>(slot)][static_cast<size_t>(row)];
            if (!n.sprite) continue;
            // A negative frame time counts as zero, so a note cannot grow younger.
            n.age += std::max(frameDelta, 0);
            // An empty callback counts as no window and ends the note.
            const std::optional<VxPoint> window = windowAt ? windowAt(slot) : std::nullopt;
            if (n.age >= kNoteMs || !window) {
                n.sprite.reset();
                continue;
            }
            const VxPoint at = PlateAt(*window, static_cast<Row>(row));
            n.sprite->SetRect({at.x, at.y, kPlateW, kPlateH});
            n.sprite->SetAlpha(AlphaAt(n.age));
        }
}

void FocusNotes::ReleaseAll() {
    // Assigning a fresh Note destroys the sprite, which takes itself off the screen, and sets the
    // age back to 0.
    for (auto& slot : notes_)
        for (Note& n : slot) n = Note{};
}

const CVexorSprite* FocusNotes::Sprite(int32_t slot, Row row) const {
    if (slot < 0 || slot >= kSlots || row < 0 || row >= kRows) return nullptr;
    return notes_[static_cast<size_t>(slot)][static_cast<size_t>(row)].sprite.get();
}

int32_t FocusNotes::SpriteCount() const {
    int32_t c = 0;
    for (const auto& slot : notes_)
        for (const Note& n : slot) c += n.sprite ? 1 : 0;
    return c;
}

}  // namespace battle::screen

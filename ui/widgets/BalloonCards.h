// The tooltip balloon's cards: what a card of kinds 0-26 shows, as the program's card
// source fills it from the game's records (names, captioned values, marked tags such as
// skills and secret plans, a description, icons), and how the balloon lays it out within
// the kind's size. The balloon knows no records: without a source a card shows its frame
// only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CVexorSurface;
namespace zngl {
class IMemoryAllocator;
}

struct BalloonCard {
    // A captioned value: the caption (a column's caption or a label) and its text.
    struct Value {
        std::string label;
        std::string text;
        int32_t style = 0;  // text style: 3 while an officer's condition is not 0
    };
    // A marked tag: the text on the marker frame of the character ('!' to '*').
    struct Tag {
        std::string text;
        char marker = '&';
    };
    std::string title;
    // Whole-width lines under the title, 24 pixels apart (the online card's skills).
    std::vector<std::string> lines;
    std::vector<Value> values;
    std::vector<Tag> tags;
    int32_t tagsPerRow = 6;
    std::string description;
    std::vector<int32_t> icons;  // image ids, drawn 24 x 24 in a row (the player's mark 48 x 24)
    // The player officer's mark (image 1086 of set 85, held only while it is drawn) at the
    // place the card kind gives it; none while its width is 0.
    struct Mark {
        int32_t x = 0, y = 0, w = 0, h = 0;
    };
    Mark playerMark;
    // Link marks (battle units, kind 17; officers, kind 24): rows of marks under a label,
    // each a marked tag placed linkStep pixels apart from x linkFirstX; at y linkTop
    // (below the rest when 0). noLinks is drawn in their place when there is none.
    struct LinkRow {
        std::string label;
        std::vector<Tag> marks;
    };
    std::vector<LinkRow> linkRows;
    std::string noLinks;
    int32_t linkFirstX = 54, linkStep = 40, linkTop = 0;
    // Kind 16: the taller card of city type 5. Kind 19: the small card (no plan in force).
    bool tall = false;
    bool small = false;
};

// The program's card source: fills the card of a kind from its subjects; false when it
// has nothing for them.
class IBalloonCardSource {
public:
    virtual ~IBalloonCardSource() = default;
    virtual bool FillCard(int32_t kind, const std::array<const void*, 3>& subjects, BalloonCard& card) = 0;
};
IBalloonCardSource* SetBalloonCardSource(IBalloonCardSource* source);
IBalloonCardSource* GetBalloonCardSource();

// A data text with a number: only the first "%d" takes the value and "%%" gives '%'; any
// other '%' is drawn as it stands. Data texts are never used as formats.
std::string SubstituteCardNumber(const char* text, int32_t value);

// Draws the card's content into the content surface within (0, 0, width, height): the
// title, the values two to a row, the tags as marked texts, the icons and the description
// in a framed box; everything clipped to the card.
void DrawBalloonCard(CVexorSurface* surface, int32_t width, int32_t height, const BalloonCard& card,
                     zngl::IMemoryAllocator* allocator);

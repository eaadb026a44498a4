// CCitySelectMap: the small picture of the whole land in the city view, with one button
// over each of the 40 cities. Each button is tinted with the colour of the force holding
// the city and carries a small mark at the city's point; the pointer over a city opens
// the shared city balloon; clicking a city other than the current one selects it (the
// city view then shows that city); a marker sprite, animated, points at the current city.
// What it shows is read from the game when it is built; it never writes the game.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/resources/ImageSet.h"
#include "graphics/view/View.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CVexorSurface;

inline constexpr int32_t kCitySelectCities = 40;
inline constexpr int32_t kCitySelectButtonId = 0x8040042;  // + the city id
inline constexpr int32_t kCitySelectViewId = 0x7FFF;
inline constexpr int32_t kCitySelectLand = 3217;
inline constexpr int32_t kCitySelectShapeFirst = 229;  // + the city id
inline constexpr int32_t kCitySelectMark = 156;
inline constexpr int32_t kCitySelectHover = 221;
inline constexpr int32_t kCitySelectMarker = 222;  // and its animation up to 228
inline constexpr int32_t kCitySelectMarkerFrames = 7;
inline constexpr uint32_t kCitySelectFrameMs = 228;
inline constexpr int32_t kCitySelectBalloonKind = 11;
inline constexpr uint32_t kCitySelectNoForceTint = 0x20404040u;
inline constexpr uint32_t kCitySelectPlayerMark = 0x40404040u;
inline constexpr uint32_t kCitySelectNoForceMark = 0x40383838u;

// The layout of the land picture: each city's point and its button rectangle.
struct CitySelectPlace {
    VxPoint point;
    VxRect button;
};
const std::array<CitySelectPlace, kCitySelectCities>& CitySelectLayout();

// Whose the city is, for its button's look.
enum class CitySelectOwner : int32_t { Player = 0, NoForce = 1, OtherForce = 2 };
CitySelectOwner CitySelectOwnerOf(CGameData& db, int32_t city);
// The button's tint: the holding force's colour with each channel divided by 4 and alpha
// 0x20 (0x20RRGGBB); 0x20404040 for a city of no force or a force without a colour.
uint32_t CitySelectTint(CGameData& db, int32_t city);
// The mark's colour multiplier: 0x40404040 for the player's city, 0x40383838 for a city of
// no force, else the tint with alpha 0x40.
uint32_t CitySelectMarkColour(CGameData& db, int32_t city);
// The marker's animation: the image of the frame at a time since the animation began
// (seven frames of 228 ms, a round of 1596 ms).
int32_t AnimateCitySelectMapIcon(uint32_t elapsedMs);

// The nine-word creation record.
struct CitySelectMapRecord {
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t modal = 0;
    int32_t reserved = 0;
    int32_t priorityBase = 0;
    int32_t currentCity = -1;
    CView* parent = nullptr;
};

class CCitySelectMap final : public CView {
public:
    explicit CCitySelectMap(CGameData& db);
    ~CCitySelectMap() override;

    // Builds the contents once: 1 when built; 0 when they exist already, when the record
    // names no parent or when the land picture is missing (logged).
    int32_t Create(const CitySelectMapRecord& record, CView* owner, zngl::IMemoryAllocator* allocator);
    void BuildCityButtonImages(int32_t city);
    // A city outside 0-39 (such as -1) hides the balloon.
    void ShowCityBalloon(int32_t city);
    // Back to the empty state (Create may then run again).
    void ReleaseContents();
    void Release() override;
    void Show(bool on);
    void Enable(bool on);
    void OnEvent(const ViewNotification& n) override;
    // Advances the marker's animation by the time since the last call.
    void Animate(uint32_t elapsedMs);

    bool IsCreated() const { return created_; }
    int32_t SelectedCity() const { return selected_; }
    // The chosen city, handed over once: the choice is cleared, so a city whose view cannot
    // be made is not asked for again until it is clicked again (-1 when none is chosen).
    int32_t TakeSelectedCity() {
        const int32_t city = selected_;
        selected_ = -1;
        return city;
    }
    int32_t CurrentCity() const { return record_.currentCity; }
    CVexorNarButton& CityButton(int32_t city) { return buttons_[static_cast<std::size_t>(city)]; }
    // The picture of a button state (0-5); the plain, disabled and focused looks share one.
    CVexorSurface* StateImage(int32_t city, int32_t state) const;
    const CImageSprite& Marker() const { return marker_; }
    const CImageSprite& Land() const { return land_; }
    int32_t MarkerImage() const { return markerImage_; }
    // The button's rectangle on the display.
    VxRect CityButtonRect(int32_t city) const;

private:
    void DrawMarker(int32_t imageId);

    CGameData& db_;
    CitySelectMapRecord record_{};
    CView* owner_ = nullptr;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    int32_t selected_ = -1;
    bool created_ = false;
    std::array<CVexorNarButton, kCitySelectCities> buttons_{};
    // Four pictures a button: plain (also disabled and focused), hovered, pressed and hovered,
    // pressed.
    std::array<std::array<CVexorSurface*, 4>, kCitySelectCities> states_{};
    CImageSprite land_;
    CImageSprite marker_;
    int32_t markerImage_ = -1;
    uint32_t animationMs_ = 0;
    CImageSetHold sets_;
};

// What the windowed program shows around two rule messages: the city technology
// fanfare's full-screen picture and its watched pause, and the picture beside a message
// shown with a picture number. Installed with the message window (the headless forms,
// which show nothing, stay for window-less runs and the tests of the rules).
#pragma once

#include <cstdint>

#include "frame/Geometry.h"
#include "rules/cities/CityTechChanges.h"

class CVexorSurface;

// The picture numbers of messages are the item pictures' numbers: the treasures show
// their own, and the illustrations of the month's messages sit in numbers no item uses.
inline constexpr int32_t kMessagePictureCount = 220;
// The holder the picture stands in, the message window's portrait place: the picture at
// its own size, centred across and its top 96 lines down, so that it stays clear of the
// window at every display height.
inline constexpr int32_t kMessagePictureWidth = 360;
inline constexpr int32_t kMessagePictureHeight = 512;
inline constexpr int32_t kMessagePictureTop = 96;

// The fanfare over the display: the event picture fades in and stays, the pause runs
// frames (ended early by a quit), and the picture fades out.
CityTechPresentation ProgramCityTechPresentation();

// The message window's picture provider: picture `picture` of the item bank in a 360 x 512
// holder. False for a number outside 0-219, without the face cache, or when
// the bank lacks the picture (the window then logs it and shows the text alone).
bool ProgramMessagePicture(void* user, int32_t picture, CVexorSurface** surface, VxRect* rect);

// Installs both (the previous fanfare presentation is kept) and takes them out again.
void StartProgramPresentations();
void StopProgramPresentations();

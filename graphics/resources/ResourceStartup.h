// Start-up and shut-down of the presentation core's resource services, as the frame's
// start-up sequence runs them (frame/Startup.h):
//   ResourceArchives  StartResourceArchives   the 17 "LINK" archives   ("ERROR 4002")
//   ImageSets         StartImageSets          the image-set directory  ("ERROR 4003")
//   PreloadCache      StartPreloadCache       an empty preload cache
//   MessageStore      StartTextServices       the message files and the bitmap font
// Each returns true on success. StopResourceServices undoes them in reverse order.
#pragma once

class CVexorSurface;
class CVexorDisplayManager;

bool StartResourceArchives();
bool StartImageSets();
bool StartPreloadCache();
// The message store always starts (missing files leave texts empty); a missing or damaged
// font is logged and leaves text undrawn. True unless the store could not be made.
bool StartTextServices();
void StopResourceServices();

// Puts the four functions above into their steps of the frame's start-up sequence.
void InstallResourceStartupSteps();

// A placeholder title screen from the sample data: picture resource 498 stretched over
// the surface, a window frame of images 651-659 (image set 53) and the texts of messages
// 5000 (title), 5001-5004 (menu) and 5006 (greeting). False when the picture is missing
// (the surface is then cleared and the texts still drawn).
bool DrawPlaceholderTitle(CVexorSurface* target);

// Shows the placeholder title on the display (null: the program's display) as a sprite
// of the display's size in its current sprite screen, at the lowest priority; false when
// there is no display or no room. HidePlaceholderTitle takes it away again (also done by
// StopResourceServices).
bool ShowPlaceholderTitle(CVexorDisplayManager* display = nullptr);
void HidePlaceholderTitle();

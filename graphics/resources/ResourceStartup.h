// Start-up and shut-down of the presentation core's resource services, as the frame's
// start-up sequence runs them (frame/Startup.h):
//   ResourceArchives  StartResourceArchives   the 17 "LINK" archives   ("ERROR 4002")
//   ImageSets         StartImageSets          the image-set directory  ("ERROR 4003")
//   PreloadCache      StartPreloadCache       an empty preload cache
//   MessageStore      StartTextServices       the message files and the bitmap font
// Each returns true on success. StopResourceServices undoes them in reverse order.
#pragma once

bool StartResourceArchives();
bool StartImageSets();
bool StartPreloadCache();
// The message store always starts (missing files leave texts empty); a missing or damaged
// font is logged and leaves text undrawn. True unless the store could not be made.
bool StartTextServices();
void StopResourceServices();

// Puts the four functions above into their steps of the frame's start-up sequence.
void InstallResourceStartupSteps();

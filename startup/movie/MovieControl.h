// IMovieControl: the movie control a playback drives — open a file into a rectangle of
// the display, its source rectangle, volume, length and position in milliseconds, play
// from a position, mode, pause, resume, stop and close. Time moves on the program's frame
// clock: Advance is told the milliseconds of each frame, so a virtual clock drives it in
// tests. The program's control decodes through the movie libraries; tests install a
// scripted one through SetMovieControlFactory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/Geometry.h"

namespace movie {

// A source rectangle in picture pixels (right and bottom exclusive).
struct MovieSource {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

enum class MovieMode : uint8_t { NotReady, Stopped, Playing, Paused };

class IMovieControl {
public:
    virtual ~IMovieControl() = default;
    // Opens the file (a program path); false when it cannot be played, with the reason in *error.
    virtual bool Open(const std::string& path, std::string* error) = 0;
    virtual void Move(const VxRect& rect) = 0;
    virtual MovieSource GetSource() const = 0;
    virtual void PutSource(const MovieSource& source) = 0;
    virtual void SetVolume(int32_t volume) = 0;  // 0-1000
    virtual int32_t Volume() const = 0;
    // 0 when playing started.
    virtual int32_t Play() = 0;
    virtual int32_t PlayFrom(int32_t ms) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual void Close() = 0;
    virtual void Show(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    virtual int32_t Length() const = 0;
    virtual int32_t Position() const = 0;
    virtual MovieMode Mode() const = 0;
    // One frame of the clock: a playing movie moves on by elapsedMs and shows its picture;
    // at the end it stops.
    virtual void Advance(uint32_t elapsedMs) = 0;
};

using MovieControlFactory = std::unique_ptr<IMovieControl> (*)();
// Null restores the program's control.
void SetMovieControlFactory(MovieControlFactory factory);
std::unique_ptr<IMovieControl> CreateMovieControl();

}  // namespace movie

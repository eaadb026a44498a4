// The screen tour: every page of the gallery that shows a screen or a dialog of the game,
// written as pictures at the largest and the smallest reference size, with an index page a
// person opens in a browser.
//
//   vexor-gallery --tour DIR [--data DIR] [--sizes WxH,WxH] [--pages NAME,NAME] [--jobs N]
//
// Each picture is its own headless run of this program (a fresh process: no page sees
// another's state) with its regions read back and its own log, so a page whose regions
// stay flat fails and a page that logged a missing picture is marked as drawn with a
// stand-in. DIR gets NAME-WxH.png for each page and size, logs/NAME-WxH.log, and
// index.html. Exit status 0 when every run passed, 1 when one failed, 2 for a bad command
// line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TourPage {
    std::string name;               // the picture's name (the page, or the page and its variant)
    std::string page;               // the gallery page it runs
    std::vector<std::string> args;  // the page's own further arguments
};

struct TourOptions {
    std::string program;  // this program's file, run once per picture
    std::string folder;   // where the pictures, logs and index go
    std::string data;     // the data folder ("" for the build's sample data)
    std::vector<std::pair<int32_t, int32_t>> sizes{{1920, 1200}, {1024, 576}};
    std::vector<std::string> only;  // page names to keep (empty: all)
    uint32_t jobs = 0;              // runs at once (0: one per processor)
};

// Every page of the tour, in the order of the index: the start-up screens, then the
// gallery's named pages, then the variants of pages that show one of several states.
std::vector<TourPage> TourPages();

// Lines of a page's log that tell of a missing picture (a plain stand-in drew instead).
std::vector<std::string> StandInLines(const std::string& logText);

// Runs the tour; prints a line per failed run and a summary. The exit status.
int RunGalleryTour(const TourOptions& options);

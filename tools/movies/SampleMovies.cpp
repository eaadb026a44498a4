/*
 * Turns the player's movie table into a list of designs, one per file to write, each with a path,
 * title, picture size, length and either captioned segments or a drawn scene. Segment times come
 * from the player's own plan and duel tables, so the samples follow them. Nothing is written to
 * disk here.
 */
#include "tools/movies/SampleMovies.h"

#include <algorithm>

#include "startup/movie/DuelMovieCallback.h"
#include "startup/movie/MovieFiles.h"
#include "startup/movie/PlanMovieCallback.h"

namespace movietools {
namespace {

// Must run before BaseName, which looks for '/' only.
std::string Slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The dot is sought after the last slash, so one in a folder name cuts nothing: "a.b/C.D.WMV"
    // gives "C.D".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// A plan compilation: the introduction, then each plan's segment as the player finds it.
std::vector<MovieSegment> PlanSegments(int32_t movieIndex, int32_t firstPlan, int32_t lastPlan, int32_t& lengthMs) {
    std::vector<MovieSegment> out;
    lengthMs = 0;
    for (int32_t p = firstPlan; p <= lastPlan; ++p) {
        movie::PlanSegment seg;
        if (!movie::FindPlanSegment(movieIndex, p, seg)) continue;
        // The introduction goes in with the first plan found, so the list starts at 0 as
        // MovieDesign asks. With no plan found the list stays empty and the length 0.
        if (out.empty()) out.push_back({0, "INTRO"});
        // Plans with the same start share one segment: plans 3 and 4 both starting at 12000 give
        // "PLAN 3/4", and a plan starting at 0 joins the introduction's label.
        auto same = std::find_if(out.begin(), out.end(), [&](const MovieSegment& m) { return m.startMs == seg.start; });
        if (same != out.end()) same->label += "/" + std::to_string(p);
        else out.push_back({seg.start, "PLAN " + std::to_string(p)});
        lengthMs = std::max(lengthMs, seg.end);
    }
    return out;
}

}  // namespace

std::vector<SampleMovie> SampleMovieTable() {
    std::vector<SampleMovie> out;
    for (int32_t entry = 0; entry < movie::kMovieTableEntries; ++entry) {
        const bool duel = entry >= movie::kMovieDuelFirst && entry <= movie::kMovieDuelLast;
        // A duel entry runs the low pass only and yields one file; other entries yield two.
        for (int q = 0; q < (duel ? 1 : 2); ++q) {
            const bool low = q == 0;
            SampleMovie m;
            m.relativePath = Slashes(movie::MovieFileName(entry, low));
            MovieDesign& s = m.design;
            s.title = BaseName(m.relativePath);
            s.width = low || duel ? 320 : 640;
            s.height = low || duel ? 180 : 360;
            switch (entry) {
                case movie::kMovieCompanyLogo:
                case movie::kMovieSeriesLogo: s.lengthMs = 3000; break;
                case movie::kMovieOpening:
                case movie::kMovieEnding: s.lengthMs = 8000; break;
                case movie::kMoviePlans: s.segments = PlanSegments(entry, 0, 39, s.lengthMs); break;
                case movie::kMoviePlansMap:
                case movie::kMoviePlansBattle: s.segments = PlanSegments(entry, 10, 29, s.lengthMs); break;
                // These plans are looked up under kMoviePlansBattle, not under this entry's own
                // index.
                case movie::kMovieFlagEntry: s.segments = PlanSegments(movie::kMoviePlansBattle, 30, 32, s.lengthMs); break;
                case movie::kMovieGateFirst:
                case movie::kMovieGateSecond:
                    // The gate broken through, drawn: at night for the first, at dusk for the second.
                    s.lengthMs = 5000;
                    s.scene = entry == movie::kMovieGateFirst ? MovieScene::Gate : MovieScene::GateDusk;
                    break;
                // Any entry without a case above lands here, so a new one that is no duel needs
                // its own case.
                default:  // the duels: 24 scenes
                    for (int32_t i = 0; i < movie::kDuelScenes; ++i)
                        s.segments.push_back({movie::kDuelSceneStart[static_cast<size_t>(i)], "SCENE " + std::to_string(i)});
                    s.lengthMs = movie::kDuelSceneStart.back();
                    break;
            }
            // The long compilations change their picture five times a second, to stay small.
            if (s.lengthMs > 30000) s.framesPerSecond = 5;
            out.push_back(std::move(m));
        }
    }
    return out;
}

}  // namespace movietools

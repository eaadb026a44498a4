#include "tools/gallery/Tour.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/Process.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/startup/StartupPages.h"

namespace {

// Pages that show one of several states take it from their own arguments; the tour shows
// each state the page's tests check.
struct Variant {
    const char* page;
    // Joined to the page with a hyphen to form the tour name, so "battle-steps" and "tactic" give
    // "battle-steps-tactic". That name also goes into the picture and log file names.
    const char* state;
    std::vector<std::string> args;
};

const std::vector<Variant>& Variants() {
    static const std::vector<Variant> kVariants{
        {"battle-steps", "tactic", {"--step", "2", "--at", "2000"}},
        {"battle-steps", "death", {"--step", "9", "--at", "2000"}},
        {"battle-steps", "opening", {"--step", "0", "--at", "7000"}},
        {"battle-steps", "victory", {"--step", "5", "--at", "4500"}},
        {"battle-windows", "popup", {"--windows-state", "popup"}},
        {"battle-windows", "menu", {"--windows-state", "menu"}},
        {"battle-windows", "delegation", {"--windows-state", "delegation"}},
    };
    return kVariants;
}

struct Run {
    // Borrowed from the page vector in RunGalleryTour, not owned.
    const TourPage* page = nullptr;
    int32_t width = 0, height = 0;
    std::string file;  // the picture's file name inside the folder
    std::string log;   // the log's path
    int status = -1;   // the run's exit status (-1: it could not be started)
    std::vector<std::string> standIns;
};

// The form is shared by the --size argument, the picture names and the log names, for example
// "1024x768".
std::string SizeText(int32_t w, int32_t h) { return std::to_string(w) + "x" + std::to_string(h); }

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Escapes one character at a time, so an ampersand it has just written is not escaped again.
// Single quotes pass through, which is why attributes built from this text are in double quotes.
std::string Html(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Called from several threads at once; it writes only to the Run it was given and reads the shared
// options.
void RunOne(const TourOptions& o, Run& r) {
    const std::string logFolder = o.folder + "/logs";
    std::vector<std::string> argv{o.program, "--headless"};
    if (!o.data.empty()) argv.insert(argv.end(), {"--data", o.data});
    // Folder and log name together must give the same path that RunGalleryTour stored in r.log,
    // because the log is read back from there.
    argv.insert(argv.end(), {"--page", r.page->page, "--size", SizeText(r.width, r.height), "--frames", "10",
                             "--screenshot", o.folder + "/" + r.file, "--check-regions", "--log-folder", logFolder,
                             "--log-name", r.page->name + "-" + SizeText(r.width, r.height) + ".log"});
    argv.insert(argv.end(), r.page->args.begin(), r.page->args.end());
    int status = 0;
    if (platform::RunProgramAndWait(o.program, argv, &status) != 0) {
        r.status = -1;
        return;
    }
    r.status = status;
    r.standIns = StandInLines(ReadText(r.log));
}

// The page is written to a temporary file and renamed at the end, so an existing index is not
// replaced by a half-written one.
bool WriteIndex(const TourOptions& o, const std::vector<Run>& runs) {
    const std::string path = o.folder + "/index.html", temp = path + ".tmp";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>VexorQZ screens</title>\n"
               "<style>body{font-family:sans-serif;background:#202428;color:#e8e8e8;margin:2em}"
               "figure{display:inline-block;margin:0 1em 2em 0;vertical-align:top}"
               "img{border:1px solid #555;max-width:960px;height:auto}"
               "figcaption{margin-top:.4em}.bad{color:#ff8080}.note{color:#f0c060}"
               "a{color:#9cc8ff}</style></head><body>\n<h1>VexorQZ screens</h1>\n<p>";
        out << runs.size() << " pictures of the game's screens and dialogs, drawn headless from the sample data.</p>\n";
        std::string lastPage;
        for (const Run& r : runs) {
            // A new section starts whenever the name changes, so the runs of one page must be
            // adjacent. RunGalleryTour ensures this by looping over sizes inside pages.
            if (r.page->name != lastPage) {
                if (!lastPage.empty()) out << "</section>\n";
                out << "<section id=\"" << Html(r.page->name) << "\"><h2>" << Html(r.page->name) << "</h2>\n";
                lastPage = r.page->name;
            }
            out << "<figure><a href=\"" << Html(r.file) << "\"><img src=\"" << Html(r.file) << "\" alt=\""
                << Html(r.page->name) << "\" loading=\"lazy\"></a><figcaption>" << SizeText(r.width, r.height);
            // A failed run keeps its figure, so the index shows the gap along with its status.
            if (r.status != 0)
                out << " <span class=\"bad\">failed (status " << r.status << ")</span>";
            for (const std::string& s : r.standIns) out << "<br><span class=\"note\">stand-in: " << Html(s) << "</span>";
            out << "</figcaption></figure>\n";
        }
        if (!lastPage.empty()) out << "</section>\n";
        out << "</body></html>\n";
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

}  // namespace

std::vector<TourPage> TourPages() {
    std::vector<TourPage> out;
    for (const std::string& n : StartupPageNames()) out.push_back({n, n, {}});
    for (const std::string& n : NamedGalleryPages()) out.push_back({n, n, {}});
    // The search is repeated for each variant because the insert invalidates iterators. Stepping
    // past entries of the same page keeps the table's order: "tactic" lands after the plain page,
    // "death" after "tactic". A variant whose page is not listed goes at the end.
    for (const Variant& v : Variants()) {
        // Each variant follows its page.
        auto at = std::find_if(out.begin(), out.end(), [&](const TourPage& p) { return p.page == v.page; });
        while (at != out.end() && at->page == v.page) ++at;
        out.insert(at, {std::string(v.page) + "-" + v.state, v.page, v.args});
    }
    return out;
}

// The match is case-sensitive and accepts the words anywhere in a line.
std::vector<std::string> StandInLines(const std::string& logText) {
    std::vector<std::string> out;
    std::istringstream in(logText);
    for (std::string line; std::getline(in, line);) {
        if (line.find("missing") == std::string::npos && line.find("stand-in") == std::string::npos &&
            line.find("stands in") == std::string::npos)
            continue;
        // Entries start with their time ("MM/DD hh:mm:ss\t"); the index shows the text.
        const std::size_t tab = line.find('\t');
        out.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
    }
    return out;
}

int RunGalleryTour(const TourOptions& o) {
    std::vector<TourPage> pages = TourPages();
    if (!o.only.empty()) {
        for (const std::string& n : o.only)
            if (std::none_of(pages.begin(), pages.end(), [&](const TourPage& p) { return p.name == n; })) {
                std::fprintf(stderr, "vexor-gallery: the tour has no page named \"%s\"\n", n.c_str());
                return 2;
            }
        // The order stays that of the tour, whatever order the names were given in. Names are
        // matched whole, so "battle-steps" does not bring in its variants.
        std::erase_if(pages, [&](const TourPage& p) { return std::find(o.only.begin(), o.only.end(), p.name) == o.only.end(); });
    }
    std::error_code ec;
    std::filesystem::create_directories(o.folder + "/logs", ec);
    if (ec) {
        std::fprintf(stderr, "vexor-gallery: could not make %s/logs: %s\n", o.folder.c_str(), ec.message().c_str());
        return 1;
    }
    std::vector<Run> runs;
    for (const TourPage& p : pages)
        for (const auto& [w, h] : o.sizes) {
            Run r;
            r.page = &p;
            r.width = w;
            r.height = h;
            r.file = p.name + "-" + SizeText(w, h) + ".png";
            r.log = o.folder + "/logs/" + p.name + "-" + SizeText(w, h) + ".log";
            runs.push_back(std::move(r));
        }
    // hardware_concurrency may return 0, hence the lower bound of one worker.
    uint32_t jobs = o.jobs != 0 ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    // With 3 runs and 8 jobs, 3 workers start.
    jobs = std::min<uint32_t>(jobs, static_cast<uint32_t>(std::max<std::size_t>(runs.size(), 1)));
    std::atomic<std::size_t> next{0};
    std::mutex printing;
    std::vector<std::thread> workers;
    for (uint32_t j = 0; j < jobs; ++j)
        workers.emplace_back([&] {
            // Each fetch_add hands out a different index, so no two workers share a Run. With 3
            // runs and 2 workers, indexes 0 to 2 are drawn, and 3 and 4 end the loops. The vector
            // must not grow meanwhile.
            for (std::size_t k; (k = next.fetch_add(1)) < runs.size();) {
                RunOne(o, runs[k]);
                if (runs[k].status != 0) {
                    std::lock_guard<std::mutex> lock(printing);
                    std::fprintf(stderr, "vexor-gallery: tour page %s at %s failed (status %d)\n",
                                 runs[k].page->name.c_str(), SizeText(runs[k].width, runs[k].height).c_str(),
                                 runs[k].status);
                }
            }
        });
    // Joining comes before the results are read, since the Run fields have no lock of their own.
    for (std::thread& t : workers) t.join();
    std::size_t failed = 0, withStandIns = 0;
    for (const Run& r : runs) {
        failed += r.status != 0;
        withStandIns += !r.standIns.empty();
    }
    if (!WriteIndex(o, runs)) {
        std::fprintf(stderr, "vexor-gallery: could not write %s/index.html\n", o.folder.c_str());
        return 1;
    }
    std::printf("vexor-gallery: tour of %zu pictures in %s: %zu failed, %zu drawn with a stand-in\n", runs.size(),
                o.folder.c_str(), failed, withStandIns);
    for (const Run& r : runs)
        for (const std::string& s : r.standIns)
            std::printf("  %s %s: %s\n", r.page->name.c_str(), SizeText(r.width, r.height).c_str(), s.c_str());
    return failed == 0 ? 0 : 1;
}

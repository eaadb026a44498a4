/*
 * Turns each presentation call defined here that has something to show into a line of text in
 * calls, and answers queries from plain fields that a test sets beforehand. Cut-in parts live in a
 * map by id: building adds an entry, placing and redrawing update it, and freeing only marks it,
 * so a finished step can still be inspected. Wrong use, such as placing a freed part, becomes a
 * log line instead of a crash. The exact wording of the lines matters, because Of() selects them
 * by prefix.
 */
#include "battle/directions/RecordingDirectionPresentation.h"

namespace battle {

namespace {
std::string Num(int64_t v) { return std::to_string(v); }
}  // namespace

// Matches on the start of the line alone, so "effect" also returns "effect move" and "effect stop"
// lines; end the prefix with a space or more text to narrow it. An empty prefix returns the whole
// log.
std::vector<std::string> RecordingDirectionPresentation::Of(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
}

// Freed parts are found too, so check freed before treating the result as live. The pointer stays
// valid while more parts are built, since map entries do not move.
const RecordingDirectionPresentation::Part* RecordingDirectionPresentation::FindPart(CutInPart part) const {
    auto it = parts.find(part);
    return it == parts.end() ? nullptr : &it->second;
}

int32_t RecordingDirectionPresentation::LiveParts() const {
    int32_t n = 0;
    for (const auto& [id, p] : parts) n += p.freed ? 0 : 1;
    return n;
}

// The flag is cleared by the read, so one scripted click answers a single call, and only a click
// that was really there is logged.
bool RecordingDirectionPresentation::ConsumeClick() {
    const bool c = clickPending;
    clickPending = false;
    if (c) Log("click");
    return c;
}

void RecordingDirectionPresentation::StartCameraGlide(int32_t x, int32_t y, int32_t ms) {
    Log("glide " + Num(x) + " " + Num(y) + " " + Num(ms));
}

void RecordingDirectionPresentation::PlayOfficerVoice(int32_t unit, int32_t kind) {
    Log("voice " + Num(unit) + " " + Num(kind));
}

void RecordingDirectionPresentation::PlayUnitEffect(int32_t unit, int32_t effect, bool tinted) {
    Log("unitEffect " + Num(unit) + " " + Num(effect) + (tinted ? " tinted" : ""));
}

void RecordingDirectionPresentation::PlayUnitSe(int32_t unit, int32_t id) {
    Log("unitSe " + Num(unit) + " " + Num(id));
}

// Only the number of targets is logged, not which units they were.
void RecordingDirectionPresentation::PlayTacticTargetEffects(int32_t unit, std::span<const int32_t> targets) {
    Log("targetEffects " + Num(unit) + " " + Num(static_cast<int64_t>(targets.size())));
}

// On false, x and y keep whatever the caller had in them.
bool RecordingDirectionPresentation::UnitScreenPosition(int32_t unit, int32_t& x, int32_t& y) const {
    auto it = unitPositions.find(unit);
    if (it == unitPositions.end()) return false;
    x = it->second.first;
    y = it->second.second;
    return true;
}

void RecordingDirectionPresentation::PushCutInLayer() {
    ++layers;
    Log("push layer");
}

// The count is not held at zero, so a pop without a push shows up as a negative layers value.
void RecordingDirectionPresentation::PopCutInLayer() {
    --layers;
    Log("pop layer");
}

CutInPart RecordingDirectionPresentation::BuildCutInPart(const CutInPartDesc& desc) {
    // The counter gives the number of builds that still succeed. With 2, two parts are built, the
    // counter reaches 0, and each later build fails until the field is set again. A negative value
    // is never counted down, so no build fails.
    if (failBuildsAfter == 0) {
        Log("build failed " + Num(static_cast<int32_t>(desc.art)) + " " + Num(desc.id));
        return kNoCutInPart;
    }
    if (failBuildsAfter > 0) --failBuildsAfter;
    Part p;
    p.desc = desc;
    switch (desc.art) {
    case CutInArt::SetImage:
        CutInImageSize(desc.set, desc.id, p.w, p.h);
        break;
    case CutInArt::WorkPicture:
        p.w = desc.width > 0 ? desc.width : 1280;
        p.h = desc.height > 0 ? desc.height : 448;
        break;
    case CutInArt::Portrait:
        p.w = 360;
        p.h = 512;
        break;
    case CutInArt::Plate:
        p.w = 330;
        p.h = 80;
        break;
    case CutInArt::TacticPicture:
    case CutInArt::Blank:
        p.w = desc.width;
        p.h = desc.height;
        break;
    // ---- framing and picture steps ----
    case CutInArt::BlankOfImage: {
        // The set sits above the low 16 bits and the id within them: set 1 with id 5 gives 65541.
        // An id of 65536 or more would run into the set's bits.
        auto it = imageSizes.find(desc.set << 16 | desc.id);
        p.w = it == imageSizes.end() ? 256 : it->second.first;
        p.h = it == imageSizes.end() ? 128 : it->second.second;
        break;
    }
    case CutInArt::PosterPicture:
        p.w = desc.width;
        p.h = desc.height;
        break;
    // ---- end of framing and picture steps ----
    }
    // Ids count up from 1 and entries are not erased, so an id is not used again after its part is
    // freed.
    const CutInPart id = next_++;
    parts.emplace(id, p);
    Log("build " + Num(id) + " art " + Num(static_cast<int32_t>(desc.art)) + " " + Num(desc.set) + " " + Num(desc.id));
    return id;
}

// An unknown or freed part measures 0 by 0, and nothing is logged for it.
void RecordingDirectionPresentation::CutInPartSize(CutInPart part, int32_t& w, int32_t& h) const {
    const Part* p = FindPart(part);
    w = p && !p->freed ? p->w : 0;
    h = p && !p->freed ? p->h : 0;
}

void RecordingDirectionPresentation::PlaceCutInPart(CutInPart part, const CutInPose& pose) {
    auto it = parts.find(part);
    if (it == parts.end() || it->second.freed) {
        Log("place on no part " + Num(part));
        return;
    }
    // A successful placement overwrites the last pose and writes no log line; only the latest pose
    // can be read back.
    it->second.pose = pose;
}

void RecordingDirectionPresentation::RedrawCutInPart(CutInPart part, const CutInRedrawArgs& args) {
    auto it = parts.find(part);
    if (it == parts.end() || it->second.freed) {
        Log("redraw on no part " + Num(part));
        return;
    }
    // Unlike poses, redraws pile up in order, so a test can follow a whole sweep or fade.
    it->second.redraws.push_back(args);
}

void RecordingDirectionPresentation::FreeCutInPart(CutInPart part) {
    auto it = parts.find(part);
    if (it == parts.end() || it->second.freed) {
        Log("free of no part " + Num(part));
        return;
    }
    // The entry stays in the map, which is how a second free of the same id is caught and logged.
    it->second.freed = true;
    Log("free " + Num(part));
}

bool RecordingDirectionPresentation::ClaimWorkSurface() {
    // One claim can stand at a time. workSurfaceBusy plays a surface held by someone else, without
    // touching the claim count.
    if (workSurfaceBusy || workSurfaceClaims > 0) {
        Log("work surface busy");
        return false;
    }
    ++workSurfaceClaims;
    Log("claim work surface");
    return true;
}

void RecordingDirectionPresentation::ReleaseWorkSurface() {
    // The count stops at zero, but the line is logged even when no claim stood.
    if (workSurfaceClaims > 0) --workSurfaceClaims;
    Log("release work surface");
}

// ---- fate steps ----
bool RecordingDirectionPresentation::CutInImageSize(int32_t set, int32_t id, int32_t& w, int32_t& h) {
    // Uses the same key as imageSizes and reports success even for an unlisted image, which gets
    // 256 by 128.
    auto it = imageSizes.find(set << 16 | id);
    w = it == imageSizes.end() ? 256 : it->second.first;
    h = it == imageSizes.end() ? 128 : it->second.second;
    return true;
}
// ---- end of fate steps ----

void RecordingDirectionPresentation::StartScreenEffect(const ScreenEffectRequest& r) {
    Log("screen effect " + Num(r.index) + " " + Num(r.durationMs) + " " + Num(r.level) + " " + Num(r.kind));
}

bool RecordingDirectionPresentation::PlayStepMovie(const StepMovieRequest& r) {
    Log("movie " + Num(r.plan) + (r.playerSide ? " player" : " other") + (r.ordinaryBattle ? " ordinary" : ""));
    return movieOpens;
}

void RecordingDirectionPresentation::ShowStepMessage(const char* sjis, int32_t len) {
    // The length decides how much is kept, so the text needs no terminator. A null pointer or a
    // length of zero or less logs an empty message, and the message still counts as open.
    Log("message " + std::string(sjis ? sjis : "", sjis && len > 0 ? static_cast<size_t>(len) : 0));
    messageOpen_ = true;
}

int32_t RecordingDirectionPresentation::PlayEffectAt(int32_t x, int32_t y, int32_t effect, uint32_t colour) {
    Log("effect " + Num(effect) + " at " + Num(x) + " " + Num(y) + " colour " + Num(colour));
    // Effects, tracked sounds and step effects draw from this one counter. It starts at 1, which
    // keeps 0 free as the handle that never reports as playing.
    return nextHandle_++;
}

int32_t RecordingDirectionPresentation::PlayTrackedSe(int32_t id) {
    Log("tracked se " + Num(id));
    return nextHandle_++;
}

// ---- framing and picture steps ----
void RecordingDirectionPresentation::PlayLeaderVoice(int32_t unit, int32_t kind, int32_t portrait) {
    Log("leader voice " + Num(unit) + " " + Num(kind) + " " + Num(portrait));
}

void RecordingDirectionPresentation::UnwindScreenEffect(int32_t index, int32_t fadeMs) {
    Log("unwind effect " + Num(index) + " " + Num(fadeMs));
}

bool RecordingDirectionPresentation::OpenStepNotice(int32_t x, int32_t y, int32_t priority) {
    Log("notice at " + Num(x) + " " + Num(y) + " " + Num(priority) + (noticeOpens ? "" : " failed"));
    // Set from the script on both outcomes, so a failed open also clears a notice that was still
    // marked as shown.
    noticeShown = noticeOpens;
    return noticeOpens;
}

void RecordingDirectionPresentation::CloseStepNotice() {
    Log(noticeShown ? "notice closed" : "close of no notice");
    noticeShown = false;
}
// ---- end of framing and picture steps ----

void RecordingDirectionPresentation::SetCameraPosition(int32_t x, int32_t y) {
    Log("camera at " + Num(x) + " " + Num(y));
}

// ---- mechanical steps ----

bool RecordingDirectionPresentation::BattlePointToScreen(int32_t x, int32_t y, int32_t& sx, int32_t& sy) const {
    if (noView) return false;
    // The low 10 bits are the fraction: x = 5120 with scrollX = 2 gives 5 - 2 = 3. The shift
    // rounds down, so -1 becomes -1 before the scroll is taken off, not 0.
    sx = (x >> 10) - scrollX;
    sy = (y >> 10) - scrollY;
    return true;
}

int32_t RecordingDirectionPresentation::StartStepEffect(int32_t kind, int32_t x, int32_t y, bool loop) {
    // With the default limit of 97, kinds 0 to 96 start and 97 is refused. A refusal returns 0 and
    // uses up no handle.
    if (kind < 0 || kind >= refuseEffectsFrom) {
        Log("effect refused " + std::to_string(kind));
        return 0;
    }
    const int32_t h = nextHandle_++;
    Log("effect " + std::to_string(kind) + " at " + std::to_string(x) + "," + std::to_string(y) +
        (loop ? " loop" : "") + " #" + std::to_string(h));
    return h;
}

void RecordingDirectionPresentation::MoveStepEffect(int32_t handle, int32_t x, int32_t y) {
    Log("effect move " + std::to_string(handle) + " to " + std::to_string(x) + "," + std::to_string(y));
}

void RecordingDirectionPresentation::ShowAdvice(int32_t id, int32_t rule, const char* address) {
    // A null address empties lastAddress, so a name from earlier advice does not linger.
    lastAddress = address ? address : "";
    Log("advice " + std::to_string(id) + " rule " + std::to_string(rule) + (address ? " by name" : " by officers"));
}

// ---- end of mechanical steps ----

}  // namespace battle

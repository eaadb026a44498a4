/*
 * Keeps the talent interface in use behind one global pointer, falling back to a built-in object
 * that declines each choice. Callers fetch it with GetTalentUi and call through the interface, so
 * SetTalentUi can swap the answering side without the callers knowing. The scripted form notes
 * each call as a line of text and takes its choices from the front of queues. Both built-in forms
 * name officers through WriteTalentOfficerName, which draws from the name-part table and so gives
 * them the same default names.
 */
#include "strategy/talent/TalentUi.h"

#include <string_view>

#include "data/GameData.h"
#include "data/records/Person.h"
#include "data/records/UserMade.h"
#include "frame/text/SjisTexts.h"
#include "rules/core/SeededRandom.h"

namespace {

CHeadlessTalentUi g_headless;
// Not owned: nothing here deletes it, so whoever sets an interface must keep it alive until it is
// replaced.
ITalentUi* g_ui = nullptr;

// The parts of the table usable as `use` (family or given) for the sex.
std::vector<uint32_t> NameParts(CGameData& db, int32_t use, int32_t sex) {
    // A sex value other than 1 counts as male.
    const int32_t sexFlag = sex == 1 ? kNamePartFemale : kNamePartMale;
    std::vector<uint32_t> out;
    CMakeNameElement& parts = db.GetMakeNameElement();
    for (uint32_t i = 0; i < CMakeNameElement::kCapacity; ++i) {
        const CMakeName* part = parts.GetMakeName(i);
        const int32_t flags = part->Get(MakeNameField::nameFlags);
        // A part needs the use flag, the sex flag and a text, so blank table entries can't be
        // drawn. The result holds table indices, not positions among the matches.
        if ((flags & use) && (flags & sexFlag) && !part->GetText(MakeNameField::namePart).empty()) out.push_back(i);
    }
    return out;
}

std::string JoinNumbers(std::span<const int32_t> values) {
    std::string s;
    // The comma goes before each number but the first: 3, 0, 1 gives "3,0,1", and no values give
    // an empty text.
    for (int32_t v : values) s += (s.empty() ? "" : ",") + std::to_string(v);
    return s;
}

int32_t Take(std::deque<int32_t>& queue) {
    if (queue.empty()) return -1;
    const int32_t v = queue.front();
    queue.pop_front();
    return v;
}

}  // namespace

void WriteTalentOfficerName(CGameData& db, int32_t officer) {
    if (officer < 0 || officer >= static_cast<int32_t>(CPersonElement::kCapacity)) return;
    CPerson& p = *db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer));
    const int32_t sex = p.Get(PersonField::sex);
    const std::vector<uint32_t> families = NameParts(db, kNamePartFamily, sex);
    const std::vector<uint32_t> givens = NameParts(db, kNamePartGiven, sex);
    std::string_view family = SJ("無名");
    std::string_view given = SJ("才人");
    std::string reading = SJ("ﾑﾒｲｻｲｼﾞﾝ");
    // Both lists must have a part. If either is empty, all three fixed texts stay together, so the
    // reading still belongs to the names.
    if (!families.empty() && !givens.empty()) {
        // The bound is the last index of the list. The argument after the officer id is 0 for the
        // family and 1 for the given name, which keeps the two draws apart.
        const int32_t f = SeededRandom(db, static_cast<int32_t>(families.size()) - 1, officer, 0, 0, 0);
        const int32_t g = SeededRandom(db, static_cast<int32_t>(givens.size()) - 1, officer, 1, 0, 0);
        const CMakeName& fp = *db.GetMakeNameElement().GetMakeName(families[static_cast<std::size_t>(f)]);
        const CMakeName& gp = *db.GetMakeNameElement().GetMakeName(givens[static_cast<std::size_t>(g)]);
        family = fp.GetText(MakeNameField::namePart);
        given = gp.GetText(MakeNameField::namePart);
        reading = std::string(fp.GetText(MakeNameField::namePartReading)) +
                  std::string(gp.GetText(MakeNameField::namePartReading));
    }
    p.SetText(PersonField::familyName, family);
    p.SetText(PersonField::givenName, given);
    // The reading field holds 24 bytes and its terminator; half-width kana are one byte each.
    if (reading.size() > PersonField::nameReading.length - 1u) reading.resize(PersonField::nameReading.length - 1u);
    p.SetText(PersonField::nameReading, reading);
    // Clears courtesy names the record may still hold.
    p.SetText(PersonField::courtesyName, "");
    p.SetText(PersonField::courtesyNameReading, "");
}

// The queued kind is returned as it stands, even when its button is disabled in the choice.
int32_t CScriptedTalentUi::ChooseFacilityKind(CGameData&, const TalentFacilityChoice& choice) {
    std::string line = "facility";
    for (int i = 0; i < 5; ++i)
        line += (i ? "," : " ") + std::to_string(choice.kinds[static_cast<std::size_t>(i)]) + ":" +
                (choice.enabled[static_cast<std::size_t>(i)] ? "1" : "0");
    calls.push_back(line);
    return Take(facilityKinds);
}

int32_t CScriptedTalentUi::ChooseCandidate(CGameData&, std::span<const TalentCandidateCard> cards, bool strong) {
    std::vector<int32_t> slots;
    for (const TalentCandidateCard& c : cards) slots.push_back(c.slot);
    calls.push_back("candidate " + JoinNumbers(slots) + " strong=" + (strong ? "1" : "0"));
    const int32_t answer = Take(candidates);
    // With cards for slots 3, 0, 1 an answer of 101 returns slot 0. An answer of 105 has no card
    // there and is returned unchanged, as is a plain slot number.
    if (answer >= 100 && answer - 100 < static_cast<int32_t>(cards.size()))
        return cards[static_cast<std::size_t>(answer - 100)].slot;
    return answer;
}

void CScriptedTalentUi::NameOfficer(CGameData& db, int32_t officer) {
    calls.push_back("name " + std::to_string(officer));
    WriteTalentOfficerName(db, officer);
}

int32_t CScriptedTalentUi::ChooseTraining(CGameData&, int32_t, std::span<const int32_t> offered) {
    calls.push_back("training " + JoinNumbers(offered));
    const int32_t answer = Take(trainings);
    // 100 + n: the n-th card.
    if (answer >= 100 && answer - 100 < static_cast<int32_t>(offered.size()))
        return offered[static_cast<std::size_t>(answer - 100)];
    return answer;
}

int32_t CScriptedTalentUi::ChooseRegion(CGameData&, int32_t) {
    calls.push_back("region");
    return Take(regions);
}

void CScriptedTalentUi::ShowResult(CGameData&, const TalentResultView& view) {
    // The line holds only the flags and ability gains; tactics, skills and plans have to be read
    // from the copy in results.
    calls.push_back("result m" + std::to_string(view.mode) + " s" + std::to_string(view.slot) + " t" +
                    std::to_string(view.trainingId) + " e" + std::to_string(view.expeditionId) + " f" +
                    JoinNumbers(view.flags) + " g" + JoinNumbers(view.gains.abilities));
    results.push_back(view);
}

void CScriptedTalentUi::ShowBackdrop(int32_t picture) { calls.push_back("backdrop " + std::to_string(picture)); }
void CScriptedTalentUi::HideBackdrop() { calls.push_back("hide"); }
void CScriptedTalentUi::FadeScreen(int32_t level, int32_t milliseconds) {
    calls.push_back("fade " + std::to_string(level) + "/" + std::to_string(milliseconds));
}

ITalentUi& GetTalentUi() { return g_ui ? *g_ui : g_headless; }

// Null restores the headless form. The returned pointer can be passed back later to restore what
// was set before.
ITalentUi* SetTalentUi(ITalentUi* ui) {
    ITalentUi* old = g_ui;
    g_ui = ui;
    return old;
}

/*
 * Lists the player's own officers and the available special officers, and decides which of seven
 * commands can be used. The base dialog drives everything: on opening it calls CollectRows for the
 * rows and the count, CountFiles for the two file totals, and then UpdateMenuButtons, which needs
 * both results. Each listed id later comes back through LineTexts when its line is drawn. The
 * caption array follows the command enum, and both column arrays follow the order of the texts, so
 * a change to one must be made in the others.
 */
#include "editor/screens/menus/NewBushouMenuDialog.h"

#include <cstdio>

#include "data/GameData.h"
#include "data/records/Person.h"
#include "editor/ExchangeFiles.h"
#include "editor/ExchangePersonPool.h"
#include "frame/Game.h"
#include "frame/text/SjisTexts.h"
#include "lists/columns/OfficerColumns.h"

namespace {

// Entry i labels button i, and that index is also the command value, so these stay in the order of
// NewBushouMenuCommand. Their number becomes ButtonCount(), here the maximum of seven.
constexpr const char* kOfficerMenuCaptions[] = {SJ("新武将\n作成"),     SJ("新武将\n変更"),     SJ("新武将\n削除"),
                                     SJ("生年\n一括編集"),   SJ("新武将\nデータ出力"), SJ("新武将\nデータ読込"),
                                     SJ("Tolva\n新武将読込")};
constexpr const char* kOfficerMenuColumnCaptions[] = {SJ("姓名"), SJ("生没年"), SJ("統率"), SJ("武力"), SJ("知力"), SJ("政治")};
// Full name, years, then the four abilities 90 pixels apart.
constexpr UserMenuColumn kOfficerMenuColumns[] = {{200, 0}, {150, 0}, {90, 1}, {90, 1}, {90, 1}, {90, 1}};

constexpr int32_t kFirstNewOfficer = 1000;
constexpr int32_t kFirstSpecialOfficer = 1150;
// This bound is inclusive while kUserOfficerEnd is exclusive: 1298 and 1299 are special officers
// that are listed without an unlock check.
constexpr int32_t kLastLockedSpecialOfficer = 1297;
constexpr int32_t kUserOfficerEnd = 1300;

const UserDataMenuLayout kOfficerMenuLayout{"new-officers", kNewBushouMenuTitle, kNewBushouMenuHelpTopic, kNewBushouNoCommand,
                                 kNewBushouCapacity, kNewBushouMaxRows, kOfficerMenuCaptions, 130, 140, SJ("作成済新武将"), kOfficerMenuColumns};

// Either name alone is enough to make a record count as used; a null record or one with both names
// empty is not.
bool InUse(const CPerson* p) {
    return p && (!p->GetText(PersonField::familyName).empty() || !p->GetText(PersonField::givenName).empty());
}

}  // namespace

const UserDataMenuLayout& NewBushouMenuLayout() { return kOfficerMenuLayout; }

CNewBushouMenuDialog::CNewBushouMenuDialog() : CUserDataMenuDialog(kOfficerMenuLayout) {}

// Only the first loop raises the counter. With 12 new officers and 3 unlocked special ones there
// are 15 rows, but the counter shows 12 of 150.
void CNewBushouMenuDialog::CollectRows(std::vector<int32_t>& rows, int32_t& counted) const {
    CPersonElement& people = GetGameData().GetPersonElement();
    for (int32_t id = kFirstNewOfficer; id < kFirstSpecialOfficer; ++id) {
        if (!InUse(people.GetPerson(static_cast<uint32_t>(id)))) continue;
        rows.push_back(id);
        ++counted;
    }
    for (int32_t id = kFirstSpecialOfficer; id < kUserOfficerEnd; ++id) {
        if (!InUse(people.GetPerson(static_cast<uint32_t>(id)))) continue;
        if (id <= kLastLockedSpecialOfficer && !IsSpecialPersonUnlocked(id)) continue;
        rows.push_back(id);
    }
}

void CNewBushouMenuDialog::CountFiles() {
    CExchangePersonElement unused;
    // The scans need an element to work with, but only the numbers they return are kept here.
    files_ = ScanExchangeFolder(unused, true);
    previous_ = ScanPreviousTitleFolder(GetGameData(), unused, true);
}

void CNewBushouMenuDialog::UpdateMenuButtons() {
    // This counts new officers only, so a list holding nothing but special officers still leaves
    // change, delete, birth years and export disabled.
    const int32_t n = CountedRows();
    SetButtonState(kNewBushouCreate, n < kNewBushouCapacity, kNewBushouFullMessage);
    SetButtonState(kNewBushouChange, n > 0, kNewBushouNoneMessage);
    SetButtonState(kNewBushouDelete, n > 0, kNewBushouNoneMessage);
    SetButtonState(kNewBushouBirthYears, n > 0, kNewBushouNoneMessage);
    // An empty menu is tested first, so its message wins over the file limit. With officers
    // present, 4999 files still allow an export and 5000 do not.
    if (n > 0) SetButtonState(kNewBushouExport, files_ < kOfficerExportFileLimit, kNewBushouExportLimitMessage);
    else SetButtonState(kNewBushouExport, false, kNewBushouNoneMessage);
    // Missing files are reported before a full menu: with 150 officers and no files the hover text
    // is the no-files one.
    if (files_ > 0) SetButtonState(kNewBushouImport, n < kNewBushouCapacity, kNewBushouFullMessage);
    else SetButtonState(kNewBushouImport, false, kNewBushouNoFilesMessage);
    if (previous_ > 0) SetButtonState(kNewBushouImportPrevious, n < kNewBushouCapacity, kNewBushouFullMessage);
    else SetButtonState(kNewBushouImportPrevious, false, kNewBushouNoPreviousMessage);
}

const char* CNewBushouMenuDialog::ColumnCaption(int column) const {
    if (column < 0 || column >= static_cast<int>(std::size(kOfficerMenuColumnCaptions))) return "";
    return kOfficerMenuColumnCaptions[column];
}

std::vector<std::string> CNewBushouMenuDialog::LineTexts(int32_t officerId) const {
    const CPerson* p = GetGameData().GetPersonElement().GetPerson(static_cast<uint32_t>(officerId));
    // An empty result makes the renderer draw the line's plate without texts.
    if (!p) return {};
    char years[32];
    std::snprintf(years, sizeof years, SJ("%d～%d"), static_cast<int>(p->Get(PersonField::birthYear)),
                  static_cast<int>(p->Get(PersonField::deathYear)));
    // One text per entry of kOfficerMenuColumns, in the same order, because the renderer pairs
    // them by index.
    return {GetPersonNameText(p),          years, GetPersonLeadershipText(p), GetPersonWarText(p),
            GetPersonIntelligenceText(p), GetPersonPoliticsText(p)};
}

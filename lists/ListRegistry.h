// The registry of the column sets: one entry per set with its list code, the kind of
// record its rows point at, its descriptors and column getter, its view tables (table 0
// is what a list of the code opens with), the page table of a list reached by drilling
// down, and the letter of the message tags that print its columns. Every screen finds
// a list's columns here by list code; later sets join the same table.
#pragma once

#include <cstdint>
#include <span>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

enum class ColumnSetId : int32_t { Cities, Corps, FacilityTechs, CityTechs, BattleUnits, Selection, Forces, Hisaku, Items, Facilities,
                                   FacilityKinds, KingdomTitles, ForeignTribes, ForeignCorps,
                                   ForeignArmies, ForceArmies, TroopTypes, UserCards, History, Officers,
                                   Petitions, Ranks, Results, Skills, Tactics, Techniques };

// What a set's rows point at.
enum class ListRowKind : int32_t { City, District, CityTech, CityTechEntity, BattleUnit, ListItemWords, Force, Hisaku, Item, House,
                                   HouseDesign, Kingdom, ForeignerForce, ForeignerDistrict,
                                   ForeignerGunzei, Gunzei, Heika, NetUserCard, NetHistory, Person,
                                   Petition, Rank, Result, Skill, Tactics, Technology };

struct ListRegistryEntry {
    ColumnSetId set;
    int32_t listCode;  // -1: the set has no list of its own
    ListRowKind rowKind;
    std::span<const ColumnDescriptor> columns;  // the columns and the end record
    const ColumnDescriptor* (*column)(int32_t column);
    std::span<const ListPageTable> views;  // view tables; table 0 is the default
    ListPageTable drilledPages;            // the pages of a list reached by drilling down
    char messageLetter;                    // the message tag letter, 0 for none
    // Called before a pass over the set's rows (a sort, a page shown, a message's column
    // tag) for the sets whose columns share a table built per pass; null for the others.
    void (*beginPass)() = nullptr;

    int32_t ColumnCount() const { return columns.empty() ? 0 : static_cast<int32_t>(columns.size()) - 1; }
    ListPageTable DefaultPages() const { return views.empty() ? ListPageTable{} : views.front(); }
};

std::span<const ListRegistryEntry> ListRegistryEntries();
// Null when no set has the code, the id or the letter.
const ListRegistryEntry* FindListByCode(int32_t listCode);
const ListRegistryEntry* FindListBySet(ColumnSetId set);
const ListRegistryEntry* FindListByLetter(char letter);

// Whether a row's record is of the kind the set names (null rows count as missing,
// not as foreign). Rows of sets over non-database objects are taken as they are.
bool IsRowOfSet(const ListRegistryEntry& entry, const void* record);

// The bonds between officers that a running battle's combos stand for, as the
// cards that explain a unit or an officer read them: one link per chosen combo,
// with its two officers (or an officer and his side's strategist) and whether
// they are partners on one side or rivals across the field. The battle scene
// installs its list while a battle runs; outside a battle the list is empty.
#pragma once

#include <cstdint>
#include <span>

namespace battle {

// Link kinds: partners fight on one side, rivals face each other.
inline constexpr int32_t kLinkPartner = 1;
inline constexpr int32_t kLinkRival = 2;

struct ComboLink {
    int32_t officerA = -1;
    int32_t officerB = -1;    // -1 for a strategist's combo
    int32_t strategist = -1;  // -1 for a pair of units
    int32_t comboId = -1;
    int32_t kind = kLinkPartner;
    int32_t category = 0;  // the combo's category 0-4
    // Whether the link involves the officer as either end or as its strategist.
    bool Involves(int32_t officer) const {
        return officer >= 0 && (officer == officerA || officer == officerB || officer == strategist);
    }
    // The other officer of the link (the strategist for a strategist's combo); -1 when
    // the officer is not in it.
    int32_t PartnerOf(int32_t officer) const {
        if (officer < 0) return -1;
        const int32_t other = officerB >= 0 ? officerB : strategist;
        if (officer == officerA) return other;
        if (officer == other) return officerA;
        return -1;
    }
};

class IComboLinks {
public:
    virtual ~IComboLinks() = default;
    virtual std::span<const ComboLink> Links() const = 0;
};

// The running battle's links (null: none); returns the previous source.
const IComboLinks* SetBattleComboLinks(const IComboLinks* links);
// The installed links, empty outside a battle.
std::span<const ComboLink> BattleComboLinks();

}  // namespace battle

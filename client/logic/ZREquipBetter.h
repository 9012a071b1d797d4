#pragma once
// Whether an item would be an improvement over what the player (or the hero)
// wears in the slot it goes to, the wearing conditions, and the two lookups of
// the new-item popup: an item's place in the hero bag and the bag item that
// could pass its strengthening on to a worn item. Main thread only.
#include <cstdint>

class CGameItem;
class ZRSettings;

// Gender condition (256): absent, 9 (any) or the player's gender.
bool CheckGenderCondition(const CGameItem& item);
// Job condition (257): absent, or the bit of the player's job (1, 2, 4 for jobs 0..2).
bool CheckJobCondition(const CGameItem& item);

// The comparison with one worn slot (0..86): an empty slot loses to anything.
bool CompareWithWornSlot(const CGameItem& item, int32_t job, int32_t slot);
bool CompareWithHeroWornSlot(const CGameItem& item, int32_t job, int32_t slot);

// The slot is written only when the item's own equip-slot attribute does not name it.
bool IsBetterThanWorn(const CGameItem& item, int32_t& slot);
bool IsBetterThanHeroWorn(const CGameItem& item, int32_t& slot);

// The score an item gets for a job (single precision, as the check adds it up);
// false for a job without a main stat rule.
bool BetterEquipScore(const CGameItem& item, int32_t job, float& score);

// The hero bag cell (0..39) holding the same record or item id; -1 none.
int32_t FindHeroBagIndex(const CGameItem* item);
// The bag item with the highest strengthening level ("强化属性" group) above the
// one worn in the slot; outputs written only when found.
bool FindInheritCandidate(int32_t slot, int64_t& wornId, int64_t& bagId, CGameItem& out);
// The worn slot of the type of an item for the inherit lookup: the player's
// slot by WearSlotOfType with the item service's settings; -1 none.
int32_t InheritWearSlot(const CGameItem& item);
// The worn slot an item type goes to, for the player or the hero (the one
// table of the inherit lookup and the use-item requests): rings, bracelets and
// their second forms take the free slot of their pair, else alternate (the
// player through PlayerPairSlot, the hero through its own flag, first slot
// first); the medal, belt, boots, charm and amulet slots need their Setup.json
// player-info switch (no settings: all on); -1 none or switched off.
int32_t WearSlotOfType(int32_t type, const CGameItem& item, bool hero, const ZRSettings* settings);
// The player's slot of a worn pair (first, second): the first when it holds no
// valid item, else the second when it holds none, else the two in turn through
// one process-wide flag that starts set (the second first). The inherit lookup
// and the player's use-item request share it.
int32_t PlayerPairSlot(int32_t first, int32_t second);
// Both alternation flags back to their start (the player's set, the hero's clear).
void ResetWearPairFlags();

// The settings these checks read (null: the item service's, else the engine's).
void SetBetterEquipSettings(const ZRSettings* settings);

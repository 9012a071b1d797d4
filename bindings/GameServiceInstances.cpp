/*
 * Hands out the addresses of the game service objects held as members of the one global
 * g_pProtection, one accessor per service. Each call looks at the global afresh and gives null
 * while it is unset, so a caller has to test the result. Nothing is created, cached or handed over
 * here: the pointer leads into the holder's own member, must not be deleted, and is good only as
 * long as that holder lives.
 */
#include "bindings/GameServiceInstances.h"

#include "core/ZREngine.h"
#include "play/ZRProtection.h"

// The test comes before the member address is formed because an address taken through a null
// holder would be the member's offset, say 64 rather than 0, and would pass a caller's null check.
ZRBag* ZRBagForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_bag : nullptr; }
ZRAuction* ZRAuctionForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_auction : nullptr; }
ZRDeal* ZRDealForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_deal : nullptr; }
ZRExchangeShop* ZRExchangeShopForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_exchangeShop : nullptr; }
ZRGuild* ZRGuildForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_guild : nullptr; }
ZRPlayer* ZRPlayerForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_player : nullptr; }
ZRHeroBag* ZRHeroBagForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_heroBag : nullptr; }
ZRMall* ZRMallForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_mall : nullptr; }
ZRPetShop* ZRPetShopForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_petShop : nullptr; }
ZRNewItem* ZRNewItemForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_newItem : nullptr; }
ZRRefine* ZRRefineForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_refine : nullptr; }
ZRMail* ZRMailForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_mail : nullptr; }
ZRRank* ZRRankForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_rank : nullptr; }
// The global is read twice, once for the test and once for the address, with no lock, so it must
// not be reset on another thread during the call.
ZRRelation* ZRRelationForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_relation : nullptr; }
ZRMapInfo* ZRMapInfoForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_mapInfo : nullptr; }
ZRSettingsF12* ZRSettingsF12ForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_settingsF12 : nullptr; }
ZRShop* ZRShopForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_shop : nullptr; }
ZRSkillBtnSetting* ZRSkillBtnSettingForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_skillBtnSetting : nullptr; }
ZRSocial* ZRSocialForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_social : nullptr; }
ZRStall* ZRStallForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_stall : nullptr; }
ZRStorage* ZRStorageForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_storage : nullptr; }
ZRTask* ZRTaskForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_task : nullptr; }
ZRZodiac* ZRZodiacForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_zodiac : nullptr; }
ZRTeam* ZRTeamForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_team : nullptr; }
ZRTrade* ZRTradeForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_trade : nullptr; }
ZRUpgradeEquip* ZRUpgradeEquipForScripts() { return g_pProtection != nullptr ? &g_pProtection->m_upgradeEquip : nullptr; }

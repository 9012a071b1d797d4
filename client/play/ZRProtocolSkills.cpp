// The skill lists of the player and the hero as the server's list messages
// build and edit them.
#include <algorithm>

#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "engine/CCLog.h"
#include "logic/ZRSkill.h"
#include "messages/MessageHelpers.h"
#include "messages/MsgSkill.h"
#include "play/ActionHost.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "play/ZRSkillLists.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

// Keeps the skill records of player and hero in three lists each (skills, joint, extra) that hold
// pointers into m_poolMagicInfos, and updates them from the whole-list, add, delete and convert
// messages. The owners differ in who gives a record back. A player record is also registered in
// ZRSkill under kind and id, and goes back to the pool from there; a hero record is held by its
// lists alone, so the handlers release it themselves. A player record must therefore leave the
// lists before its registration is replaced. After a change the handlers refresh the owner's skill
// page.
OwnerSkillLists g_PlayerSkillLists;
OwnerSkillLists g_HeroSkillLists;

namespace {
// The -1 for a missing player is compared with the job of joint records in PlaceRecord, so it must
// not become a number that a real job uses.
int32_t PlayerJob() { return g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nJob : -1; }
int32_t HeroJob() { return g_pHeroInfo != nullptr ? g_pHeroInfo->m_nJob : -1; }

// The sort is stable, so records that compare equal keep their order of arrival and the searches
// from the end still find the newest of them.
void SortById(SkillList& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const MagicInfo* a, const MagicInfo* b) { return SkillOrderBySkillNumber(*a, *b); });
}

// By the first of the definition's sixteen u16 values (the whole value).
void SortByKeyOrder(SkillList& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const MagicInfo* a, const MagicInfo* b) { return SkillOrderByFirstValue(*a, *b); });
}

// Takes the record out of the list (the last occurrence); false when absent.
bool RemoveRecord(SkillList& list, const MagicInfo* record) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it == record) {
            // A reverse iterator's base() points one element further on, hence the std::next. In
            // {A, B, A} the first match is index 2, where it.base() is already the end and
            // std::next(it).base() is index 2. The erase invalidates the iterators, so the loop
            // has to be left at once.
            list.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

// Takes the last record with the id out of the list.
MagicInfo* RemoveById(SkillList& list, int32_t id) {
    // Unlinks the record but does not release it. Hero code hands the result to the pool; player
    // code ignores it, because ZRSkill still has the record registered.
    MagicInfo* found = FindLastSkill(list, id);
    if (found != nullptr) RemoveRecord(list, found);
    return found;
}

// Compares pointers, not ids, so another record with the same id stays. Lists that do not hold the
// record are left alone.
void RemoveEverywhere(OwnerSkillLists& lists, const MagicInfo* record) {
    RemoveRecord(lists.skills, record);
    RemoveRecord(lists.joint, record);
    RemoveRecord(lists.extra, record);
}

// Puts the record into the owner's list its kind and id call for; false when
// a joint record is refused (another job or four already held).
bool PlaceRecord(OwnerSkillLists& lists, MagicInfo* record, int32_t ownerJob, int32_t kind) {
    // Any kind other than 0 goes to the extra list, whatever its id or job; the joint rules apply
    // to kind 0 only.
    if (kind != 0) {
        lists.extra.push_back(record);
        return true;
    }
    if (!IsJointSkillId(SkillIdOf(*record))) {
        lists.skills.push_back(record);
        return true;
    }
    // A refused record is in no list at this point, so the caller still holds it and has to give
    // it back to the pool.
    if (SkillJobOf(*record) != ownerJob || lists.joint.size() >= kJointSkillMax) return false;
    lists.joint.push_back(record);
    // The joint list is put in order on each insert. The skills list is not: callers sort it
    // themselves, once after a whole batch.
    SortByKeyOrder(lists.joint);
    return true;
}

// The id's record leaves the list the message kind names (hero or player).
void RemoveForAdd(OwnerSkillLists& lists, int32_t kind, int32_t id, int32_t ownerJob, const MagicInfo& incoming) {
    // Picks the list by the same rules as PlaceRecord, so the old version goes before the new one
    // is placed. That matters for a full joint list: updating one of four held skills first drops
    // the count to three, and the new record then fits. With another job nothing is taken out,
    // since PlaceRecord would refuse the newcomer.
    if (kind != 0) {
        RemoveById(lists.extra, id);
    } else if (IsJointSkillId(id)) {
        if (SkillJobOf(incoming) == ownerJob) RemoveById(lists.joint, id);
    } else {
        RemoveById(lists.skills, id);
    }
}

// Takes the kind from the record itself. The convert handlers use the longer form instead, because
// there the target kind comes from the message.
bool PlaceRecord(OwnerSkillLists& lists, MagicInfo* record, int32_t ownerJob) {
    return PlaceRecord(lists, record, ownerJob, SkillKindOf(*record));
}

}  // namespace

int32_t SkillIdOf(const MagicInfo& info) { return info.m_config.m_wMagicId; }
int32_t SkillKindOf(const MagicInfo& info) { return info.m_config.m_nType; }
int32_t SkillJobOf(const MagicInfo& info) { return info.m_config.m_btJob; }
int32_t SkillLevelOf(const MagicInfo& info) { return info.m_btLevel; }
// Field name and meaning part ways here: m_btMaxLevel is read as the magic type, while the highest
// level comes from m_wMaxTrainLevel in the definition, see SkillMaxLevelOf.
int32_t SkillMagicTypeOf(const MagicInfo& info) { return info.m_btMaxLevel; }
// Converts from GBK on each call and returns a new string, so keep the result when it is needed
// repeatedly.
std::string SkillNameOf(const MagicInfo& info) { return GbkToUtf8(info.m_config.NameText()); }
int32_t SkillCooldownOf(const MagicInfo& info) { return int32_t(info.m_config.m_dwCoolDown); }
int32_t SkillHasEffectOf(const MagicInfo& info) { return info.m_config.m_wValue6; }
int32_t SkillEffectIdOf(const MagicInfo& info) { return info.m_config.m_nSkillValue; }
int32_t SkillCastDelayOf(const MagicInfo& info) { return int32_t(info.m_config.m_dwValue8); }
int32_t SkillBaseManaOf(const MagicInfo& info) { return info.m_config.m_wBaseMana; }
int32_t SkillManaGrowthOf(const MagicInfo& info) { return info.m_config.m_wManaSpan; }
int32_t SkillMaxLevelOf(const MagicInfo& info) { return info.m_config.m_wMaxTrainLevel; }

// Searches from the end, so the latest of several equal ids wins. Without a kind any kind matches.
// Entries are dereferenced unchecked, which means a null must never be put into a list.
MagicInfo* FindLastSkill(const SkillList& list, int32_t id, std::optional<int32_t> kind) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (SkillIdOf(**it) == id && (!kind || SkillKindOf(**it) == *kind)) return *it;
    }
    return nullptr;
}

// Finds the skill object, first m_pSkill, then the one inside g_pProtection, and makes sure it
// works with this pool before anyone registers a record. Returns null when neither exists, and
// callers have to cope with that.
ZRSkill* ZRProtocol::SkillService() {
    ZRSkill* skill = m_pSkill != nullptr ? m_pSkill : g_pProtection != nullptr ? &g_pProtection->m_skill : nullptr;
    if (skill != nullptr && skill->RecordPool() != &m_poolMagicInfos) {
        // Records of another pool cannot come here: they are forgotten.
        if (skill->RecordPool() == nullptr) skill->ClearAllSkills();
        // Set after the clearing above, so that the clearing does not run against this pool. From
        // then on the pools match and later calls are a plain lookup.
        skill->SetRecordPool(&m_poolMagicInfos);
    }
    return skill;
}

namespace {
// Registers under (kind, id); a record already there leaves the lists first so
// that none of them names it once it is back in the pool.
void RegisterPlayerRecord(ZRSkill& skill, int32_t kind, int32_t id, MagicInfo* record) {
    if (!ZRSkill::IsValidSkillType(kind)) return;
    MagicInfo* old = skill.FindSkillOfType(kind, id);
    // A record that is registered again under its own key keeps its list places; only a different
    // one is unlinked.
    if (old != nullptr && old != record) RemoveEverywhere(g_PlayerSkillLists, old);
    skill.SetSkill(kind, id, record);
}
}  // namespace

void ZRProtocol::ClearSkillLists() {
    // Looks the object up by hand instead of calling SkillService, which would bind it to this
    // pool as a side effect. It is cleared only if its records really come from here.
    ZRSkill* skill = m_pSkill != nullptr ? m_pSkill : g_pProtection != nullptr ? &g_pProtection->m_skill : nullptr;
    if (skill != nullptr && skill->RecordPool() == &m_poolMagicInfos) skill->ClearAllSkills();
    g_PlayerSkillLists = OwnerSkillLists();
    // Resetting the hero lists would merely drop the pointers, so each record is given back first.
    for (SkillList* list : {&g_HeroSkillLists.skills, &g_HeroSkillLists.joint, &g_HeroSkillLists.extra})
        for (MagicInfo* record : *list) m_poolMagicInfos.Release(record);
    g_HeroSkillLists = OwnerSkillLists();
}

void ZRProtocol::OnMyMagics(CBaseMessage& message) {
    ZRSkill* skill = SkillService();
    // The registry is emptied before the lists, with nothing in between that reads them; until the
    // next line the lists still hold pointers to records already given up.
    if (skill != nullptr) skill->ClearAllSkills();
    g_PlayerSkillLists = OwnerSkillLists();
    CMSG_MS_MAGICS magics;
    magics.Read(message);
    cocos2d::log("%s(%d): ZR>>SKILL>> 更新技能列表(共%d个)", kProtocolLogSource, __LINE__, int(magics.m_vecMagics.size()));
    const int32_t job = PlayerJob();
    for (const MagicInfo& element : magics.m_vecMagics) {
        const int32_t kind = SkillKindOf(element);
        // Only kinds 0 to 2 are accepted. A bad entry is skipped and the rest of the message is
        // still used.
        if (kind >= 3 || kind < 0) {
            cocos2d::log("错误的技能设置");
            continue;
        }
        MagicInfo* record = m_poolMagicInfos.Acquire();
        if (record == nullptr) continue;
        *record = element;
        const int32_t id = SkillIdOf(*record);
        if (skill != nullptr) {
            // Handles the same kind and id appearing twice in one message: the earlier record
            // leaves the lists before SetSkill replaces it, so the later one wins. Doing it before
            // PlaceRecord also frees the earlier one's place in the joint list.
            MagicInfo* old = skill->FindSkillOfType(kind, id);
            if (old != nullptr) RemoveEverywhere(g_PlayerSkillLists, old);
        }
        if (!PlaceRecord(g_PlayerSkillLists, record, job)) {
            m_poolMagicInfos.Release(record);
            continue;
        }
        if (skill != nullptr) {
            skill->SetSkill(kind, id, record);
        } else {
            // Nobody owns it: keep no list entry that nothing would return.
            RemoveEverywhere(g_PlayerSkillLists, record);
            m_poolMagicInfos.Release(record);
        }
    }
    // Once after the loop is enough, since nothing above depends on the order of the skills list.
    SortById(g_PlayerSkillLists.skills);
    if (skill != nullptr) skill->RefreshPlayerSkillPage();
}

void ZRProtocol::ClearHeroSkills() {
    for (SkillList* list : {&g_HeroSkillLists.skills, &g_HeroSkillLists.joint, &g_HeroSkillLists.extra})
        for (MagicInfo* record : *list) m_poolMagicInfos.Release(record);
    g_HeroSkillLists = OwnerSkillLists();
}

// Rebuilds the hero's lists from scratch. Nothing is registered under a kind here, so any kind
// other than 0 simply lands in the extra list, and a record that PlaceRecord refuses is released
// at once.
void ZRProtocol::OnHeroMagics(CBaseMessage& message) {
    ClearHeroSkills();
    CMSG_MS_MAGICS magics;
    magics.Read(message);
    const int32_t job = HeroJob();
    for (const MagicInfo& element : magics.m_vecMagics) {
        MagicInfo* record = m_poolMagicInfos.Acquire();
        if (record == nullptr) continue;
        *record = element;
        if (!PlaceRecord(g_HeroSkillLists, record, job)) m_poolMagicInfos.Release(record);
    }
    SortById(g_HeroSkillLists.skills);
    if (ZRSkill* skill = SkillService()) skill->RefreshHeroSkillPage();
}

void ZRProtocol::OnAddMagic(CBaseMessage& message) {
    CMSG_MS_ADDMAGIC add;
    add.Read(message);
    const int32_t kind = SkillKindOf(add.m_magic);
    const int32_t id = SkillIdOf(add.m_magic);
    if (kind > 2 || kind < 0) {
        cocos2d::log("错误的技能设置");
        return;
    }
    const int32_t job = PlayerJob();
    RemoveForAdd(g_PlayerSkillLists, kind, id, job, add.m_magic);
    ZRSkill* skill = SkillService();
    if (skill != nullptr) {
        // The registry is asked as well as the lists, since it knows the record by kind and id
        // even if the search by id above took out a different one.
        MagicInfo* old = skill->FindSkillOfType(kind, id);
        if (old != nullptr) RemoveEverywhere(g_PlayerSkillLists, old);
        // Empties the registration before Acquire, so the old record is back in the pool when the
        // new one is requested.
        skill->SetSkill(kind, id, nullptr);
    }
    MagicInfo* record = m_poolMagicInfos.Acquire();
    if (record == nullptr) return;
    *record = add.m_magic;
    // A refused joint skill ends the handler here, without a page refresh or a call to the Lua
    // side.
    if (!PlaceRecord(g_PlayerSkillLists, record, job)) {
        m_poolMagicInfos.Release(record);
        return;
    }
    // Only the skills list needs sorting: PlaceRecord has already ordered the joint list, and the
    // extra list keeps its order of arrival.
    if (kind == 0 && !IsJointSkillId(id)) SortById(g_PlayerSkillLists.skills);
    if (skill != nullptr) {
        skill->SetSkill(kind, id, record);
        skill->RefreshPlayerSkillPage();
    } else {
        RemoveEverywhere(g_PlayerSkillLists, record);
        m_poolMagicInfos.Release(record);
    }
    // The argument is a small JSON text; for id 1234 it reads {"magicID":1234}.
    GetActionHost().CallLuaFunction("Cb_AddSkill", "{\"magicID\":" + std::to_string(id) + "}");
}

void ZRProtocol::OnHeroAddMagic(CBaseMessage& message) {
    CMSG_MS_ADDMAGIC add;
    add.Read(message);
    const int32_t kind = SkillKindOf(add.m_magic);
    const int32_t id = SkillIdOf(add.m_magic);
    if (kind > 2 || kind < 0) {
        cocos2d::log("错误的技能设置");
        return;
    }
    const int32_t job = HeroJob();
    // The hero's records belong to the lists: a removed one goes back to the pool.
    MagicInfo* old = nullptr;
    // Chooses the list as RemoveForAdd does, but keeps the removed pointer, because no registry
    // stands behind the hero's records to return it.
    if (kind != 0)
        old = RemoveById(g_HeroSkillLists.extra, id);
    else if (IsJointSkillId(id))
        old = SkillJobOf(add.m_magic) == job ? RemoveById(g_HeroSkillLists.joint, id) : nullptr;
    else
        old = RemoveById(g_HeroSkillLists.skills, id);
    // Released before Acquire, so that replacing a skill does not need a spare record in the pool.
    m_poolMagicInfos.Release(old);
    MagicInfo* record = m_poolMagicInfos.Acquire();
    if (record == nullptr) return;
    *record = add.m_magic;
    if (!PlaceRecord(g_HeroSkillLists, record, job)) {
        m_poolMagicInfos.Release(record);
        return;
    }
    if (kind == 0 && !IsJointSkillId(id)) SortById(g_HeroSkillLists.skills);
    if (ZRSkill* skill = SkillService()) skill->RefreshHeroSkillPage();
}

void ZRProtocol::OnDelMagic(CBaseMessage& message) {
    CMSG_MS_DELMAGIC del;
    del.Read(message);
    const int32_t kind = del.m_nList;
    const int32_t id = del.m_wSkillId;
    if (kind >= 3 || kind < 0) {
        cocos2d::log("错误的技能设置");
    } else if (kind != 0) {
        RemoveById(g_PlayerSkillLists.extra, id);
    } else {
        // The message gives kind 0 for both joint and ordinary skills, so the id is taken out of
        // both lists. The results are dropped on purpose: the record is still registered and is
        // given back through SetSkill below.
        RemoveById(g_PlayerSkillLists.joint, id);
        RemoveById(g_PlayerSkillLists.skills, id);
    }
    SortById(g_PlayerSkillLists.skills);
    ZRSkill* skill = SkillService();
    if (skill == nullptr) return;
    if (kind >= 0 && kind < 3) {
        // Unlinks the registered record by pointer before its registration is emptied, so that no
        // list is left pointing at a record that has gone back to the pool.
        MagicInfo* registered = skill->FindSkillOfType(kind, id);
        if (registered != nullptr) RemoveEverywhere(g_PlayerSkillLists, registered);
    }
    skill->SetSkill(kind, id, nullptr);
    skill->RefreshPlayerSkillPage();
}

void ZRProtocol::OnHeroDelMagic(CBaseMessage& message) {
    CMSG_MS_DELMAGIC del;
    del.Read(message);
    const int32_t kind = del.m_nList;
    const int32_t id = del.m_wSkillId;
    // Same choice of lists as for the player, but each removed record is released directly, as the
    // lists were its only holders.
    if (kind != 0) {
        m_poolMagicInfos.Release(RemoveById(g_HeroSkillLists.extra, id));
    } else {
        m_poolMagicInfos.Release(RemoveById(g_HeroSkillLists.joint, id));
        m_poolMagicInfos.Release(RemoveById(g_HeroSkillLists.skills, id));
    }
    SortById(g_HeroSkillLists.skills);
    if (ZRSkill* skill = SkillService()) skill->RefreshHeroSkillPage();
}

namespace {
// The record of (kind, id) searched from the end: the extra list for kind not
// 0, else the joint list, then the skills list.
MagicInfo* FindForConvert(OwnerSkillLists& lists, int32_t kind, int32_t id, SkillList*& where) {
    // The caller's list pointer is set before each search, so on a hit it names the list the
    // record was found in, which MoveConverted needs to unlink it.
    if (kind != 0) {
        where = &lists.extra;
        return FindLastSkill(lists.extra, id);
    }
    where = &lists.joint;
    if (MagicInfo* found = FindLastSkill(lists.joint, id)) return found;
    where = &lists.skills;
    return FindLastSkill(lists.skills, id);
}

// Moves a converted record to the list its new kind and id call for; false
// when the joint list had no room (the record is then in no list).
bool MoveConverted(OwnerSkillLists& lists, SkillList* from, MagicInfo* record, int32_t job, int32_t kind) {
    // The record already carries its new contents here, so PlaceRecord judges it by its new id and
    // job. A joint record of another job is refused just like one that finds the list full.
    RemoveRecord(*from, record);
    const bool placed = PlaceRecord(lists, record, job, kind);
    SortById(lists.skills);
    return placed;
}
}  // namespace

void ZRProtocol::OnConvertMagic(CBaseMessage& message) {
    CMSG_MS_CONVERTMAGIC convert;
    convert.Read(message);
    MagicInfo incoming;
    DecodeMagicImage(convert.m_image, incoming);
    const int32_t oldKind = convert.m_nSourceList, newKind = convert.m_nTargetList;
    // The new id for the registration comes from m_wTargetKey in the message, not from the decoded
    // image.
    const int32_t oldId = convert.m_wSkillId, newId = convert.m_wTargetKey;
    ZRSkill* skill = SkillService();
    SkillList* where = nullptr;
    MagicInfo* record = FindForConvert(g_PlayerSkillLists, oldKind, oldId, where);
    // The record is overwritten in place, so its address stays the same and list entries pointing
    // to it remain valid. An unknown new kind leaves everything unchanged, because the record
    // could not be registered under it.
    if (record != nullptr && skill != nullptr && ZRSkill::IsValidSkillType(newKind)) {
        *record = incoming;
        // Its entries under the old kind and id go first; once placed it is
        // registered afresh under the new ones.
        skill->ForgetRecord(record);
        // With an unchanged kind the record keeps its list and position. From kind 0 to 2 it moves
        // from skills or joint to extra. If the move is refused, it is in no list and no longer
        // registered, so it has to be released here.
        if (newKind == oldKind || MoveConverted(g_PlayerSkillLists, where, record, PlayerJob(), newKind))
            RegisterPlayerRecord(*skill, newKind, newId, record);
        else
            m_poolMagicInfos.Release(record);
    }
    if (skill != nullptr) skill->RefreshPlayerSkillPage();
}

void ZRProtocol::OnHeroConvertMagic(CBaseMessage& message) {
    CMSG_MS_CONVERTMAGIC convert;
    convert.Read(message);
    MagicInfo incoming;
    DecodeMagicImage(convert.m_image, incoming);
    SkillList* where = nullptr;
    MagicInfo* record = FindForConvert(g_HeroSkillLists, convert.m_nSourceList, convert.m_wSkillId, where);
    if (record != nullptr) {
        *record = incoming;
        // The move runs only when the kinds differ, because && stops at the first false. A refused
        // record has already left its old list, and with no registration for hero skills this is
        // the last place that can return it.
        if (convert.m_nTargetList != convert.m_nSourceList &&
            !MoveConverted(g_HeroSkillLists, where, record, HeroJob(), convert.m_nTargetList))
            m_poolMagicInfos.Release(record);
    }
    if (ZRSkill* skill = SkillService()) skill->RefreshHeroSkillPage();
}

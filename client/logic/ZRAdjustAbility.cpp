/*
 * Moves attribute points between the unspent count and the pending counts of the shared ZRBonus
 * record, sends the result to the server and describes it to the window as JSON. Record 0 holds
 * the divisors, record 1 the server's counts and record 2 the pending ones, nine values each in
 * the order AC to Speed. Changing points does not redraw anything: UpdateToUI has to be called
 * afterwards, and it builds the text, stores it and then triggers the window.
 */
#include "logic/ZRAdjustAbility.h"

#include <nlohmann/json.hpp>

#include "core/ZRMessageBox.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRBonus.h"
#include "logic/ZRPlayer.h"
#include "settings/ValueSystem.h"
#include "ui/ZRBlock.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {

constexpr int32_t kIdAdjustBonus = 1602111;

// Remainder with the dividend's sign; the one quotient that does not fit
// (the smallest value over -1) has remainder 0.
int64_t BonusRemainder(int64_t points, int64_t divisor) {
    if (divisor == -1) return 0;
    return points % divisor;
}

std::string AbilityRange(int64_t low, int64_t high) { return std::to_string(low) + "-" + std::to_string(high); }

}  // namespace

ZRAdjustAbility::ZRAdjustAbility() : ZRService(nullptr) {}

ZRAdjustAbility::~ZRAdjustAbility() = default;

// False both when there is no bonus record and when the record turns the change down.
bool ZRAdjustAbility::GetPointInc(int32_t kind, int32_t n) {
    ZRBonus* bonus = ZRBonus::GetInstance();
    return bonus != nullptr && bonus->AllotPoints(kind, n);
}

bool ZRAdjustAbility::GetPointDec(int32_t kind, int32_t n) {
    ZRBonus* bonus = ZRBonus::GetInstance();
    return bonus != nullptr && bonus->TakeBackPoints(kind, n);
}

void ZRAdjustAbility::onBackData() {
    ZRBonus* bonus = ZRBonus::GetInstance();
    if (bonus == nullptr) return;
    uint32_t sum = 0;
    for (int64_t& pending : bonus->m_records[2].m_anValues) {
        // Summed in unsigned 32-bit arithmetic, where overflow wraps instead of being undefined.
        // With 4 unspent and pending counts of 3 and 2, the unspent count becomes 9 and the
        // pending ones 0.
        sum += static_cast<uint32_t>(static_cast<uint64_t>(pending));
        pending = 0;
    }
    bonus->m_nPoints = static_cast<int32_t>(static_cast<uint32_t>(bonus->m_nPoints) + sum);
}

void ZRAdjustAbility::SendAdjustBonus() {
    ZRBonus* bonus = ZRBonus::GetInstance();
    if (bonus == nullptr) return;
    CMSG_CLIENT_ADJUST_BONUS body;
    body.m_nPoints = bonus->m_nPoints;
    body.m_added = bonus->m_records[2];
    SendGameMessage(kIdAdjustBonus, nullptr, &body);
}

std::string ZRAdjustAbility::BuildAbilityJson() {
    const ZRActorObject* player = g_pLocalPlayer;
    ZRBonus* bonus = ZRBonus::GetInstance();
    if (player == nullptr || bonus == nullptr) return std::string();
    const auto& divisors = bonus->m_records[0].m_anValues;
    const auto& server = bonus->m_records[1].m_anValues;
    const auto& pending = bonus->m_records[2].m_anValues;
    bool divisorsOk = true;
    // A single zero divisor switches all nine rows to the fallback, since a remainder by zero is
    // undefined.
    for (int64_t d : divisors) divisorsOk = divisorsOk && d != 0;
    // Without usable divisors the progress shows the pending points alone.
    std::array<int64_t, 9> progress{};
    if (divisorsOk) {
        // The server's count is reduced to its progress within one divisor before the pending
        // points are added: server 23, divisor 10 and pending 2 show as 5/10. The sum is not
        // reduced again, so server 19 with pending 4 shows 13/10.
        for (size_t i = 0; i < 9; ++i)
            progress[i] = static_cast<int64_t>(static_cast<uint64_t>(BonusRemainder(server[i], divisors[i])) +
                                               static_cast<uint64_t>(pending[i]));
    } else {
        ZRMessageBox("加点数据除数错误！", "提示");
        progress = pending;
    }
    const PlayerAbility& a = player->m_Ability;
    nlohmann::json o = nlohmann::json::object();
    o["CurAC"] = AbilityRange(a.m_nValue1, a.m_nValue2);
    o["CurMAC"] = AbilityRange(a.m_nValue3, a.m_nValue4);
    o["CurDC"] = AbilityRange(a.m_nValue5, a.m_nValue6);
    o["CurMC"] = AbilityRange(a.m_nValue7, a.m_nValue8);
    o["CurSC"] = AbilityRange(a.m_nValue9, a.m_nValue10);
    o["CurHP"] = std::to_string(a.m_nMaxHP);
    o["CurMP"] = std::to_string(a.m_nMaxMP);
    o["CurHitPoint"] = std::to_string(g_PlayerSubAbility.m_nHitPoint);
    o["CurSpeedPoint"] = std::to_string(g_PlayerSubAbility.m_nSpeedPoint);
    o["HasPoint"] = std::to_string(bonus->m_nPoints);
    static const char* const kNames[9] = {"AC", "MAC", "DC", "MC", "SC", "HP", "MP", "Hit", "Speed"};
    for (size_t i = 0; i < 9; ++i) o[kNames[i]] = std::to_string(progress[i]) + "/" + std::to_string(divisors[i]);
    return o.dump();
}

void ZRAdjustAbility::UpdateToUI(bool enableConfirm) {
    if (g_pLocalPlayer == nullptr) return;
    const std::string text = BuildAbilityJson();
    // Stored before the window check and the refresh, so the value is current even while the
    // window is closed and is in place when the refresh runs.
    if (ValueSystem* values = ValueSystem::GetInstance()) values->SetString("TEMP-属性加点信息", text, 0);
    ItemHost& host = GetItemHost();
    if (!host.HasBlockWindow("属性加点")) return;
    host.TriggerUpdateCxx("属性加点/属性加点窗口");
    // False leaves the button in its present state; it does not disable it.
    if (enableConfirm) {
        if (ZRBlock* block = ZRBlock::GetInstance()) block->SetBlockAllObjEnabled("属性加点/加点确定", true);
    }
}

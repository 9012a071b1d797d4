// The server's main configuration (1703250): each value to the part of the
// client that obeys it.
#include <cstring>

#include "core/ZRText.h"
#include "engine/CCLog.h"
#include "logic/ZRBag.h"
#include "logic/ZRItem.h"
#include "logic/ZRItemTipStats.h"
#include "messages/CBaseMessage.h"
#include "play/ActionHost.h"
#include "play/ZRProtocol.h"
#include "settings/ZRSettings.h"
#include "world/ZRHeroInfo.h"

namespace {
using Block = std::array<uint8_t, CMSG_MS_SERVERCONFIG1::kBlockSize>;

int32_t BlockI32(const Block& b, size_t offset) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= uint32_t(b[offset + i]) << (8 * i);
    return int32_t(v);
}

// Up to 32 bytes, ended early by a NUL when there is one.
std::string BlockText(const Block& b, size_t offset) {
    const char* start = reinterpret_cast<const char*>(b.data() + offset);
    return std::string(start, strnlen(start, 32));
}

// The defaults in force while no block arrived.
Block DefaultBlock() {
    Block b{};
    auto put = [&](size_t offset, int32_t value) {
        for (size_t i = 0; i < 4; ++i) b[offset + i] = uint8_t(uint32_t(value) >> (8 * i));
    };
    put(32, 10);
    b[64] = 1;
    put(146, -1);
    put(182, -1);
    for (size_t i = 0; i < 5; ++i) put(218 + 4 * i, -1);
    b[239] = 255;
    put(240, -1);
    b[244] = 1;
    return b;
}
}  // namespace

void ZRProtocol::OnServerConfig1(CBaseMessage& message) {
    CMSG_MS_SERVERCONFIG1 config;
    // A block that does not fit is left as it is: the defaults.
    config.m_block.bytes = DefaultBlock();
    // The body travels in varint mode; the stream's own mode comes back after
    // it, also when a string is too long and the read throws.
    const uint8_t mode = message.GetMode();
    message.SetMode(CBTArray::kModeVarint);
    try {
        config.Read(message);
    } catch (const char* error) {
        message.SetMode(mode);
        // A message that simply ends early keeps zeros for what it lacks (and
        // the block's defaults); an oversized text or any other broken field
        // ends it unapplied.
        if (error == kBTErrStringTooBig || message.GetReadPos() < message.GetLength()) throw;
    } catch (...) {
        message.SetMode(mode);
        throw;
    }
    message.SetMode(mode);
    m_ServerConfig1 = config;
    ApplyServerConfig1(config);
}

void ZRProtocol::ApplyServerConfig1(const CMSG_MS_SERVERCONFIG1& config) {
    const Block& b = config.m_block.bytes;
    ActionHost& host = GetActionHost();

    // Bag layout. Bag cells travel as one byte (255 = none), so a layout
    // beyond 255 cells or with a negative count is refused.
    const int32_t quick = config.m_nValue5, page = config.m_nValue6, base = config.m_nValue10;
    if (quick < 0 || page < 0 || base < 0 || int64_t(quick) + base > 255) {
        cocos2d::log("ZR>>ZRProtocol>>服务器背包布局无效(quick=%d page=%d base=%d)，保留原布局", quick, page, base);
    } else if (ZRBag* bag = ZRBag::GetInstance()) {
        bag->m_quickBarCount = quick;
        bag->m_extendPageSize = page;
        bag->m_mainCount = base;
        bag->ResizeCells(base + quick);
        host.ResizeBagView(base + quick);
        host.TriggerUpdateCxx("主界面/快捷栏");
    } else {
        host.ResizeBagView(base + quick);
        host.TriggerUpdateCxx("主界面/快捷栏");
    }

    // Block values to their receivers.
    g_abWalkThrough[0] = b[1];
    g_abWalkThrough[1] = b[2];
    g_abWalkThrough[2] = b[3];
    g_abWalkThrough[3] = b[6];
    g_nSpellBaseInterval = BlockI32(b, 12);
    g_nAttackBaseInterval = BlockI32(b, 20);
    // The speed unit the player's attack and spell speeds are shown and timed in.
    g_nSpeedStep = BlockI32(b, 32);
    g_bRunFirstStep = b[36] != 0;
    g_bFreeRun = b[37] != 0;
    g_bFreeWalk = b[38] != 0;
    g_bFreeAttack = b[39] != 0;
    g_bFreeSpell = b[40] != 0;
    g_byActorDisplay = b[44];
    g_bDropConfirm = b[62] == 0;

    ServerConfigForward forward;
    forward.scriptValue = config.m_nValue1;
    forward.huntOption = config.m_byFlag1;
    forward.speedMode = config.m_byFlag2;
    forward.logicValue1 = config.m_nValue8;
    forward.logicValue2 = config.m_nValue9;
    forward.shopValue51 = b[51];
    forward.shopValue55 = b[55];
    forward.targetSwitch = b[56];
    forward.redPoint1 = b[57];
    forward.redPoint2 = b[58];
    forward.actorDisplay = b[44];
    forward.shopValue4 = config.m_nValue11;
    forward.mailWindows = config.m_byFlag4;
    forward.tradeCharge = config.m_nValue12;
    forward.tradeMinPrice = config.m_nValue13;
    forward.orderLifetime = uint32_t(config.m_nValue14);

    // Currency names replace the item service's table.
    if (ZRItem* items = ZRItem::GetInstance())
        for (int32_t i = 0; i < 11; ++i) items->SetCurrencyName(i, GbkToUtf8(config.m_strTexts[size_t(i)]));

    // Settings.
    m_actionSettings.bCooldownCheck = b[7] != 0;
    m_actionSettings.bySettingsFlag = config.m_byFlag3;
    m_actionSettings.abFlags63_64[0] = b[63];
    m_actionSettings.abFlags63_64[1] = b[64];
    m_actionSettings.abFlags238_239[0] = b[238];
    m_actionSettings.abFlags238_239[1] = b[239];
    if (ZRSettings* settings = Settings()) {
        SetupOldConfig& old = settings->m_setupOld;
        old.flag3 = config.m_byFlag3;
        old.flag4 = b[244];
        // The script dialogs and the boxes: values 20 and 21 are the dialogs'
        // content offset, each text goes with the value(s) that follow it.
        settings->m_nScriptDlgContentX = BlockI32(b, 98);
        settings->m_nScriptDlgContentY = BlockI32(b, 102);
        settings->m_anServerValues22And23[0] = BlockI32(b, 106);
        settings->m_anServerValues22And23[1] = BlockI32(b, 110);
        settings->m_strScriptDlgBgPackage = GbkToUtf8(BlockText(b, 114));
        settings->m_nScriptDlgBgIndex = BlockI32(b, 146);
        settings->m_strDialogSkinLib = GbkToUtf8(BlockText(b, 150));
        settings->m_nDialogSkinIndex = BlockI32(b, 182);
        settings->m_strScriptDlgCloseLib = GbkToUtf8(BlockText(b, 186));
        for (size_t i = 0; i < 3; ++i) settings->m_anScriptDlgCloseImages[i] = BlockI32(b, 218 + 4 * i);
        settings->m_nScriptDlgCloseX = BlockI32(b, 230);
        settings->m_nScriptDlgCloseY = BlockI32(b, 234);
        settings->m_serverFlags[0] = b[63];
        settings->m_serverFlags[1] = b[64];
        settings->m_serverFlags[2] = b[238];
        settings->m_serverFlags[3] = b[239];
        settings->m_nServerValue = BlockI32(b, 240);
    }

    host.ApplyServerConfig(forward);

    m_vecTipTexts.clear();
    for (const std::string& text : config.m_vecNames) m_vecTipTexts.push_back(GbkToUtf8(text));
    // The same names head the item tips' equipment-defined attributes.
    SetExtraAttrNames(config.m_vecNames);
}

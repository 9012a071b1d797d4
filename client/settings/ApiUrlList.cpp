/*
 * Picks the first web-link record whose first address passes the settings' check, and copies its
 * recharge page and the login values into a context.
 */
#include "settings/ApiUrlList.h"

#include "settings/ZRSettings.h"

WebLinkRecord* ApiUrlList::FindUsable(ZRSettings& settings) {
    for (WebLinkRecord& record : m_records) {
        // The check gets a copy, so a refused record keeps its address as it was.
        std::string address = record.links[0];
        if (!settings.CheckUrl(address)) continue;
        record.links[0] = address;
        return &record;
    }
    return nullptr;
}

bool FillRechargeContext(ZRSettings& settings, RechargeContext& ctx) {
    const WebLinkRecord* record = settings.m_apiUrls.FindUsable(settings);
    if (!record) return false;
    const LoginSelection& login = settings.m_loginSelection;
    ctx.pageAddress = record->links[2];
    ctx.account1 = login.account;
    ctx.account2 = login.platformAccount;
    ctx.serverId = login.selectionNumber;
    ctx.playerName = login.roleName;
    return true;
}

#pragma once
// The web-link list of the settings: records of nine page addresses (link 3 is
// the recharge page, link 8 the live broadcast); the first record whose first
// address passes the settings' address check is the one in use. Nothing fills
// the list yet, so the pages stay closed until it is.
#include <string>
#include <vector>

#include "core/ZRBase.h"

class ZRSettings;

struct WebLinkRecord {
    std::string links[9];
};

class ApiUrlList {
public:
    // The first record whose first address ZRSettings::CheckUrl accepts (the
    // accepted address is stored back, as the check may rewrite it), or null.
    WebLinkRecord* FindUsable(ZRSettings& settings);

    std::vector<WebLinkRecord> m_records;
};

// The recharge page's values from the settings: link 3 of the usable web-link
// record, the account texts (the typed account, else the platform account), the
// selected server's number and the chosen role name of the login record. False
// when no record is usable.
bool FillRechargeContext(ZRSettings& settings, RechargeContext& ctx);

// The recharge page's source backed by one settings service.
class SettingsRechargeSource : public RechargeSource {
public:
    explicit SettingsRechargeSource(ZRSettings& settings) : m_settings(settings) {}
    bool GetRechargeContext(RechargeContext& ctx) override { return FillRechargeContext(m_settings, ctx); }

private:
    ZRSettings& m_settings;
};

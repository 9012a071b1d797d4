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

    // Account web-service addresses: 0 registration, 1 verification code,
    // 3 password change. An empty entry (or an index outside the list) shows
    // "url地址未空：" with the index and gives an empty text.
    static constexpr int kServiceUrlCount = 8;
    std::string GetUrl(int index) const;

    std::vector<WebLinkRecord> m_records;
    std::string m_serviceUrls[kServiceUrlCount];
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

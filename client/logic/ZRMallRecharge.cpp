// The mall's recharge over HTTP: recharge information, the platform pay order,
// the QR code image and the QR pay page. Every request is signed with an MD5
// digest; the salt of the two orders is a setting that is never sent or logged.
#include <ctime>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/ZRCompress.h"
#include "core/ZRLog.h"
#include "engine/CCApplication.h"
#include "engine/HttpClient.h"
#include "fairygui/GGraph.h"
#include "logic/ItemHost.h"
#include "logic/ZRItem.h"
#include "logic/ZRJsonText.h"
#include "logic/ZRMall.h"
#include "net/ZRHttp.h"
#include "os/OpenUrl.h"
#include "res/ZRHttpSprite.h"
#include "res/ZRShader.h"
#include "settings/ApiUrl.h"

using cocos2d::network::HttpResponse;

namespace {
// Both links are functions rather than stored values, so each send asks for the HTTP service and
// the player, edition and group as they are at that moment.
std::function<ZRHttp*()> g_mallHttp;
std::function<MallPayContext()> g_mallPayContext;

// Without a provider this gives a default MallPayContext, so callers test its fields and never the
// provider itself.
MallPayContext MallPayValues() { return g_mallPayContext ? g_mallPayContext() : MallPayContext(); }

// Base and parameters of an address cut at its first '?' (leading '?' skipped).
void RechargeSplit(const std::string& address, std::string& base, std::string& params) {
    const size_t start = address.find_first_not_of('?');
    const std::string rest = start == std::string::npos ? std::string() : address.substr(start);
    const size_t q = rest.find('?');
    base = q == std::string::npos ? rest : rest.substr(0, q);
    params = q == std::string::npos ? std::string() : rest.substr(q + 1);
}

// The bytes are copied by their range, not as a C string, so a zero byte does not end the text.
// Null data reads as an empty body, which the handlers test for.
std::string RechargeBody(HttpResponse* response) {
    const std::vector<char>* data = response->getResponseData();
    return data != nullptr ? std::string(data->begin(), data->end()) : std::string();
}

// The null checks come first, so a handler may call this before its other tests, as
// OnPayQRResponse does.
bool RechargeTagIs(HttpResponse* response, const char* tag) {
    return response != nullptr && response->getHttpRequest() != nullptr && response->getHttpRequest()->getTag() == tag;
}

// The client's lenient reader: a reply that is no JSON object, a missing
// member or one of the wrong type read as 0 or the empty text.
nlohmann::json RechargeParse(const std::string& body) {
    // With exceptions off, broken JSON comes back as a discarded value. That is no object either,
    // so it ends as the empty object and later lookups simply find nothing.
    nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    return doc.is_object() ? doc : nlohmann::json::object();
}

// Writes out only on success. A caller can therefore tell a missing or wrongly typed member from a
// real 0, which RechargeIntOr0 cannot.
bool RechargeInt(const nlohmann::json& doc, const char* key, int64_t& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return false;
    if (it->is_number_integer()) {
        out = it->get<int64_t>();
        return true;
    }
    if (it->is_number_unsigned()) {
        out = static_cast<int64_t>(it->get<uint64_t>());
        return true;
    }
    return false;
}

int64_t RechargeIntOr0(const nlohmann::json& doc, const char* key) {
    int64_t v = 0;
    return RechargeInt(doc, key, v) ? v : 0;
}

std::string RechargeText(const nlohmann::json& doc, const char* key) {
    auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Drops the first and the last digit: 12345 becomes "234" and 100 becomes "0". Ids of one or two
// digits stay whole, since nothing would be left of them.
std::string RechargeGuid(uint64_t id) {
    const std::string text = std::to_string(id);
    return text.size() > 2 ? text.substr(1, text.size() - 2) : text;
}

// Seconds since the epoch as text, so the orders carry Timestamp as a JSON string and SignOrder
// strips its quotes.
std::string RechargeNow() { return std::to_string(static_cast<int64_t>(std::time(nullptr))); }

void RechargeOkBox(const std::string& text) { GetItemHost().ShowDialogBox(text, 10, nullptr); }
}  // namespace

// Replaces both links for every mall, as they are not members. Whatever the functions capture must
// stay alive until they are replaced; passing nullptr clears them, after which Http() gives null.
void ZRMall::SetPayLinks(std::function<ZRHttp*()> http, std::function<MallPayContext()> context) {
    g_mallHttp = std::move(http);
    g_mallPayContext = std::move(context);
}

ZRHttp* ZRMall::Http() const { return g_mallHttp ? g_mallHttp() : nullptr; }

// Answers from the pay context alone: both the SDK type and the SDK platform must be non-zero.
bool ZRMall::IsAndroidAndSDK() const {
    const MallPayContext c = MallPayValues();
    return c.sdkType != 0 && c.sdkPlatform != 0;
}

void ZRMall::ShowPayFailure(const std::string& reason) { RechargeOkBox("充值失败：" + reason); }
void ZRMall::ShowQRPayFailure(const std::string& reason) { RechargeOkBox("充值失败（QR）：" + reason); }

// Joins the members as key=value with '&', appends '#' and the salt, and digests the result.
// nlohmann's default object keeps its keys sorted, so the order in which the callers fill in the
// members does not change the signature. Text that is no JSON object signs as '#' and the salt
// only.
std::string ZRMall::SignOrder(const std::string& compactJsonObject, std::string* signedText) {
    const nlohmann::json order = nlohmann::json::parse(compactJsonObject, nullptr, false);
    std::string text;
    if (order.is_object()) {
        for (auto it = order.begin(); it != order.end(); ++it) {
            std::string value = JsonDumpText(it.value());
            // A string loses its surrounding quotes, so "Native" is signed as Native. The empty
            // string is just two quotes, not longer than 2, and keeps them: an empty Account is
            // signed as Account="".
            if (value.size() > 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
            text += it.key() + "=" + value + "&";
        }
    }
    if (!text.empty()) text.pop_back();
    text += "#" + GetHttpServiceSecrets().signingSalt;
    // The text handed back contains the salt, so a caller must keep it out of logs and requests.
    if (signedText != nullptr) *signedText = text;
    return Md5HexString(text, true);
}

// ---- recharge information -------------------------------------------------------

void ZRMall::SendRecharge(const std::string& address) {
    ZRHttp* http = Http();
    if (address.empty() || http == nullptr) return;
    std::string base, params;
    RechargeSplit(address, base, params);
    const int32_t edition = MallPayValues().editionId;
    // ServerID goes in front of the address's own parameters, and the digest covers them in this
    // order. With edition 5 and "a=1" the text is "ServerID=5&a=1"; with no parameters it is
    // "ServerID=5&". Editions below 1 are sent as 0.
    params = fmt::format("ServerID={}&{}", edition >= 1 ? edition : 0, params);
    // A "#…" tail the script appends is its salt: digested, never sent.
    const std::string digest = Md5HexString(params, false);
    // The cut must follow the digest: "ServerID=5&a=1#s" is digested whole, but only
    // "ServerID=5&a=1" goes into the address.
    const size_t hash = params.find('#');
    if (hash != std::string::npos) params.erase(hash);
    // The callback holds this shared cell instead of the mall's own pointer, and drops the reply
    // when the cell holds null. The other requests here do the same.
    std::shared_ptr<ZRMall*> alive = m_pAlive;
    http->SendRequest("GetMallRechargeInfo", base + "?" + params + "&Sign=" + digest, ZRHttp::kTypeGet, std::string(),
                      [alive](cocos2d::network::HttpClient*, HttpResponse* response) {
                          if (*alive != nullptr) (*alive)->OnRechargeInfoResponse(response);
                      });
}

void ZRMall::OnRechargeInfoResponse(HttpResponse* response) {
    if (response == nullptr || !response->isSucceed() || !RechargeTagIs(response, "GetMallRechargeInfo")) return;
    const std::string body = RechargeBody(response);
    if (body.empty()) return;
    const nlohmann::json doc = RechargeParse(body);
    // Success is code 1 here, so a missing code, read as 0, fails. A reply that finds the window
    // closed changes nothing, not even the stored ratio.
    if (RechargeIntOr0(doc, "Code") != 1 || !m_bWndOpen) return;
    // The ratio is kept for OnSdkPayOrderResponse, which works out the amount of currency from it.
    // A missing or wrongly typed ratio is stored as 0.
    m_nConversionRatio = static_cast<int32_t>(RechargeIntOr0(doc, "ConversionRatio"));
    m_strServerName = RechargeText(doc, "ServerName");
    nlohmann::json info = nlohmann::json::object();
    info["ConversionRatio"] = m_nConversionRatio;
    info["ServerName"] = m_strServerName;
    GetItemHost().CallLuaFunctionWithString("UpdateMallRechrg", JsonDumpText(info));
}

// ---- pay order ------------------------------------------------------------------

void ZRMall::SendSdkPay(int32_t price, const std::string& text1, const std::string& text2, const std::string& text3) {
    // One snapshot serves the checks and the order, so both see the same player and edition. The
    // checks run in turn and the first that fails shows its box and ends the call.
    const MallPayContext c = MallPayValues();
    if (c.payAddress.empty()) return ShowPayFailure("支付地址未配置");
    if (price < 1) return ShowPayFailure("充值金额小于1分");
    if (!c.hasPlayer) return ShowPayFailure("玩家Actor不存在");
    if (!c.hasEdition) return ShowPayFailure("ServerObject获取失败");
    if (!c.hasGroup) return ShowPayFailure("ServerArea获取失败");
    nlohmann::json order = nlohmann::json::object();
    order["Account"] = c.account;
    order["AreaID"] = c.groupId;
    order["AreaName"] = c.groupName;
    // An empty text1 marks a plain recharge: it takes the fixed description and MoneyType 1, while
    // any other text is sent as the description with MoneyType 9.
    order["Description"] = text1.empty() ? std::string("Description") : text1;
    order["GameID"] = c.editionId;
    order["GameName"] = c.editionName;
    order["IPAddress"] = "IPAddress";
    order["MoneyType"] = text1.empty() ? 1 : 9;
    order["PayChannel"] = c.sdkType == 3 ? 11 : 9;
    order["PayManner"] = "Native";
    order["Platform"] = c.sdkPlatform;
    order["PlayerGUID"] = RechargeGuid(c.playerId);
    order["PlayerName"] = c.playerName;
    order["Price"] = price;
    order["Timestamp"] = RechargeNow();
    // The signature is taken before Sign becomes a member, so it covers the other members only.
    // Anything added to the order must be set above this line to be signed.
    order["Sign"] = SignOrder(JsonDumpText(order));
    ZRHttp* http = Http();
    if (http == nullptr) return;
    // Price and texts travel with the callback by value, because the reply handler needs them
    // after this call has returned.
    std::shared_ptr<ZRMall*> alive = m_pAlive;
    http->SendRequest("sdk_pay_order", c.payAddress, ZRHttp::kTypePost, JsonDumpText(order),
                      [alive, price, text1, text2, text3](cocos2d::network::HttpClient*, HttpResponse* response) {
                          if (*alive != nullptr) (*alive)->OnSdkPayOrderResponse(response, price, text1, text2, text3);
                      });
}

void ZRMall::OnSdkPayOrderResponse(HttpResponse* response, int32_t price, const std::string& text1,
                                   const std::string& text2, const std::string& text3) {
    // The number at the end of the box text tells which check stopped the reply: -1 no successful
    // reply, -2 another tag, -3 an empty body or, followed by the body, a code other than 0.
    if (response == nullptr || !response->isSucceed()) return RechargeOkBox("充值请求失败！-1");
    if (!RechargeTagIs(response, "sdk_pay_order")) return RechargeOkBox("充值请求失败！-2");
    const std::string body = RechargeBody(response);
    if (body.empty()) return RechargeOkBox("充值请求失败！-3");
    cocos2d::log("%s(%d): ZR>>HTTP>> sdk_pay_order返回结果：%s", "Classes/ZR/Logic/ZRMall", __LINE__, body.c_str());
    const nlohmann::json doc = RechargeParse(body);
    if (RechargeIntOr0(doc, "Code") != 0) return RechargeOkBox("充值请求失败！-3\n" + body);
    auto data = doc.find("Data");
    const std::string orderId = data != doc.end() && data->is_object() ? RechargeText(*data, "OrderId") : std::string();
    // The price is in hundredths, as the check for less than 1分 in SendSdkPay shows. A ratio of 10
    // and a price of 600 give 10 * 600 / 100 = 60. The product is taken in 64 bits so it cannot
    // overflow, and the division drops any remainder.
    const int64_t amount = int64_t(m_nConversionRatio) * price / 100;
    std::string goods = text2, description = text3;
    // A plain recharge builds its own goods name and description; otherwise text2 and text3 are
    // used as they came. An amount of 0, as with an unknown ratio, gives a name without a number.
    if (text1.empty()) {
        description = "元宝可用于购买游戏道具。";
        if (amount != 0) {
            goods = fmt::format("元宝x{}", amount);
        } else {
            goods = "元宝";
            if (ZRItem* items = ZRItem::GetInstance()) items->FillCurrencyTexts(goods);
            ZRLOG("HTTP", "充值比例获取失败！");
        }
    }
    // The platform pay interface takes the order here; this desktop client has none.
    (void)orderId, (void)goods, (void)description;
}

// ---- QR code image --------------------------------------------------------------

void ZRMall::SendQR(const std::string& address, int32_t payType, int32_t price, fairygui::GGraph* holder, int32_t x,
                    int32_t y, float scale, bool raw) {
    ZRHttp* http = Http();
    if (address.empty() || holder == nullptr || http == nullptr) return;
    const MallPayContext c = MallPayValues();
    if (!c.hasPlayer) return;
    std::string base, ignored;
    RechargeSplit(address, base, ignored);
    const int32_t edition = c.editionId > 0 ? c.editionId : 0;
    // The time is read once and used in both texts below. Two readings could fall in different
    // seconds, and the digest would no longer match the address.
    const uint32_t now = static_cast<uint32_t>(std::time(nullptr));
    // The digest covers the plain values; the address carries them percent-encoded
    // so a name with '&', '#', '=' or a space cannot add or cut parameters.
    const std::string plain =
        fmt::format("PayType={}&PlayerName={}&Price={}&ServerID={}&Timestamp={}", payType, c.playerName, price, edition, now);
    const std::string encoded = fmt::format("PayType={}&PlayerName={}&Price={}&ServerID={}&Timestamp={}", payType,
                                            ZRHttp::UrlEncode(c.playerName), price, edition, now);
    const std::string digest = Md5HexString(plain, false);
    // A raw address is requested exactly as given, with its own parameters and no signature;
    // otherwise its old parameters are replaced by the signed ones.
    const std::string url = raw ? address : fmt::format("{}?{}&Sign={}", base, encoded, digest);
    if (scale > 0) holder->setScale(scale, scale);
    // The retain is paired with the release in the deleter, so the holder outlives the request and
    // is let go once the last copy of the callback is gone.
    holder->retain();
    std::shared_ptr<fairygui::GGraph> keep(holder, [](fairygui::GGraph* g) { g->release(); });
    std::shared_ptr<ZRMall*> alive = m_pAlive;
    http->SendRequest("GetMallQRInfo", url, ZRHttp::kTypeGet, std::string(),
                      [alive, keep, x, y](cocos2d::network::HttpClient*, HttpResponse* response) {
                          if (*alive != nullptr) (*alive)->OnQRInfoResponse(response, keep.get(), x, y);
                      });
}

void ZRMall::OnQRInfoResponse(HttpResponse* response, fairygui::GGraph* holder, int32_t x, int32_t y) {
    if (response == nullptr || !response->isSucceed() || !RechargeTagIs(response, "GetMallQRInfo")) return;
    const std::string body = RechargeBody(response);
    // Only an empty body shows a box; the other failures in this handler end without one.
    if (body.empty()) return RechargeOkBox("充值失败：GetMallQRInfo返回空！");
    const nlohmann::json doc = RechargeParse(body);
    if (RechargeIntOr0(doc, "Code") != 1 || !m_bWndOpen || holder == nullptr) return;
    const std::string picture = RechargeText(doc, "CodeUrl");
    // The image comes over http or https only.
    if (!IsOpenableUrl(picture)) {
        ZRLOG("MALL", "QR图片地址无效");
        return;
    }
    auto* sprite = new (std::nothrow) ZRHttpSprite();
    if (sprite == nullptr) return;
    sprite->autorelease();
    // The caller's reference may end with the request callback, so the image load takes one of its
    // own.
    holder->retain();
    std::shared_ptr<fairygui::GGraph> keep(holder, [](fairygui::GGraph* g) { g->release(); });
    std::shared_ptr<ZRMall*> alive = m_pAlive;
    // The holder is kept until the image is placed, then let go: the sprite
    // becomes the holder's child and must not keep its parent alive.
    sprite->InitWithUrl(picture.c_str(), [alive, keep, x, y](ZRHttpSprite* loaded) mutable {
        std::shared_ptr<fairygui::GGraph> graph = std::move(keep);
        if (*alive == nullptr || graph == nullptr || graph->displayObject() == nullptr) return;
        (*alive)->OnQRSpriteLoaded(loaded, graph->displayObject(), x, y, GetItemHost().IsPlayerDead());
    });
}

// Anchor (0, 1) is the sprite's top left corner, so x and y place that corner in the node. For a
// dead player the image is drawn with the gray program, if that is loaded.
void ZRMall::OnQRSpriteLoaded(ZRHttpSprite* sprite, cocos2d::Node* node, int32_t x, int32_t y, bool dead) {
    if (sprite == nullptr || node == nullptr) return;
    sprite->setAnchorPoint(cocos2d::Vec2(0, 1));
    if (dead && g_programGray != nullptr) sprite->setGLProgram(g_programGray);
    sprite->setPosition(cocos2d::Vec2(static_cast<float>(x), static_cast<float>(y)));
    sprite->setAnchorPoint(cocos2d::Vec2(0, 1));
    sprite->setColor(cocos2d::Color3B(255, 255, 255));
    node->addChild(sprite);
}

// ---- QR pay page ----------------------------------------------------------------

void ZRMall::SendPayQR(const std::string& address, int32_t price) {
    if (address.empty()) return RechargeOkBox("充值请求链接为空！");
    if (price < 1) return RechargeOkBox("充值数错误！");
    std::string target, ignored;
    // The order travels in the POST body, so only the part before the parameters is requested.
    RechargeSplit(address, target, ignored);
    const MallPayContext c = MallPayValues();
    if (!c.hasEdition) return ShowQRPayFailure("ServerObject获取失败");
    if (!c.hasGroup) return ShowQRPayFailure("ServerArea获取失败");
    if (!c.hasPlayer) return;
    nlohmann::json order = nlohmann::json::object();
    order["Account"] = c.account;
    order["AreaID"] = c.groupId;
    order["AreaName"] = c.groupName;
    order["GameID"] = c.editionId;
    order["GameName"] = c.editionName;
    order["MoneyType"] = 1;
    // The whole address is searched, parameters included, although they are cut from the target.
    // The match selects the Native/App pair instead of TradeWap/TradeApp, and a non-zero SDK
    // platform the app form of either.
    if (address.find("weixinpay") != std::string::npos)
        order["PayManner"] = c.sdkPlatform != 0 ? "App" : "Native";
    else
        order["PayManner"] = c.sdkPlatform != 0 ? "TradeApp" : "TradeWap";
    order["PlayerGUID"] = RechargeGuid(c.playerId);
    order["PlayerName"] = c.playerName;
    order["Price"] = price;
    order["Timestamp"] = RechargeNow();
    order["Sign"] = SignOrder(JsonDumpText(order));
    ZRHttp* http = Http();
    if (http == nullptr) return;
    std::shared_ptr<ZRMall*> alive = m_pAlive;
    http->SendRequest("get_mall_pay_qr", target, ZRHttp::kTypePost, JsonDumpText(order),
                      [alive](cocos2d::network::HttpClient*, HttpResponse* response) {
                          if (*alive != nullptr) (*alive)->OnPayQRResponse(response);
                      });
}

void ZRMall::OnPayQRResponse(HttpResponse* response) {
    // The tag is tested before success, so a failed reply to another request shows no box here.
    if (response == nullptr || !RechargeTagIs(response, "get_mall_pay_qr")) return;
    if (!response->isSucceed()) return ShowQRPayFailure("请求失败！");
    const std::string body = RechargeBody(response);
    cocos2d::log("%s(%d): ZR>>MALL>>PAY>>RESULT %s", __FILE__, __LINE__, body.c_str());
    // Parsed directly instead of through RechargeParse, which would turn broken JSON into an empty
    // object and hide the difference between the two boxes below.
    const nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded()) return ShowQRPayFailure("解析结果失败！");
    cocos2d::log("%s(%d): ZR>>MALL>>PAY>>JSON %s", __FILE__, __LINE__, JsonDumpText(doc).c_str());
    int64_t code = 0;
    if (!doc.is_object() || !RechargeInt(doc, "Code", code)) return ShowQRPayFailure("Code解析失败！");
    // A reply with code 2 and no Msg shows "2，", as the missing text reads as empty.
    if (code != 1) return ShowQRPayFailure(fmt::format("{}，{}", code, RechargeText(doc, "Msg")));
    auto url = doc.find("CodeUrl");
    if (url == doc.end() || !url->is_string()) return ShowQRPayFailure("CodeUrl解析失败！");
    // The context is read again when the reply arrives. With an SDK platform set the reply is
    // still checked up to here, but no page is opened.
    if (MallPayValues().sdkPlatform != 0) return;
    // Only an http or https page opens, and never through a shell.
    const std::string page = url->get<std::string>();
    if (!IsOpenableUrl(page)) return ShowQRPayFailure("CodeUrl解析失败！");
    cocos2d::Application::openURL(page);
}

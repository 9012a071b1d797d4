// The payment service's replies come from outside: any body handed to the four
// recharge callbacks (recharge information, pay order, QR information, QR pay
// page) is read leniently or refused with a box, never a crash or a leak. The
// first byte picks the callback, the second its transfer result and tag; a page
// that would open goes to the open-URL hook and must be http or https.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <strings.h>

#include "engine/CCAutoreleasePool.h"
#include "engine/HttpClient.h"
#include "logic/ZRMall.h"
#include "os/OpenUrl.h"

namespace {
const char* const kPayReplyTags[] = {"GetMallRechargeInfo", "sdk_pay_order", "GetMallQRInfo", "get_mall_pay_qr"};

// Schemes are matched without regard to case, as the client does.
bool PayReplyOpened(const std::string& url) {
    if (strncasecmp(url.c_str(), "http://", 7) != 0 && strncasecmp(url.c_str(), "https://", 8) != 0) std::abort();
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const bool hooked = [] {
        SetOpenUrlHook(&PayReplyOpened);
        return true;
    }();
    (void)hooked;
    const int which = data[0] % 4;
    const bool succeed = (data[1] & 1) != 0;
    const bool ownTag = (data[1] & 2) == 0;
    const bool open = (data[1] & 4) == 0;
    ZRMall mall;
    mall.SetWindowOpen(open);
    mall.m_nConversionRatio = int32_t(data[1]) - 100;
    auto* request = new cocos2d::network::HttpRequest();
    request->setTag(ownTag ? kPayReplyTags[which] : "other");
    auto* response = new cocos2d::network::HttpResponse(request);
    request->release();
    response->setSucceed(succeed);
    response->setResponseData(std::vector<char>(data + 2, data + size));
    switch (which) {
        case 0: mall.OnRechargeInfoResponse(response); break;
        case 1: mall.OnSdkPayOrderResponse(response, int32_t(data[1]) * 1000 - 7, "", "g", "d"); break;
        case 2: mall.OnQRInfoResponse(response, nullptr, 0, 0); break;
        default: mall.OnPayQRResponse(response); break;
    }
    response->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}

#pragma once
// A sprite whose picture is fetched from an http(s) URL: on a successful
// answer it gains one child sprite "originSprite" showing the image, then the
// completion callback runs. Failures are silent. The pending request keeps a
// reference to the sprite, so a sprite released by its owner before the answer
// lives until then and is never reached after it is gone.
#include <functional>
#include <string>

#include "engine/CCSprite.h"

namespace cocos2d::network {
class HttpClient;
class HttpResponse;
}  // namespace cocos2d::network

class ZRHttpSprite : public cocos2d::Sprite {
public:
    using Callback = std::function<void(ZRHttpSprite*)>;

    ZRHttpSprite();
    ~ZRHttpSprite() override;

    // Stores the callback (replacing any earlier one) and sends a GET for the
    // URL with 60-second time-outs. URLs that are not http(s) are refused
    // (false, nothing sent).
    bool InitWithUrl(const char* url, Callback callback);

    void OnResponse(cocos2d::network::HttpClient* client, cocos2d::network::HttpResponse* response);

private:
    Callback m_callback;
};

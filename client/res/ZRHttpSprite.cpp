#include "res/ZRHttpSprite.h"

#include <memory>

#include "engine/CCTexture2D.h"
#include "engine/HttpClient.h"

using cocos2d::network::HttpClient;
using cocos2d::network::HttpRequest;
using cocos2d::network::HttpResponse;

namespace {
bool IsHttpUrl(const std::string& url) {
    auto startsWith = [&url](const char* prefix) {
        const std::string p(prefix);
        if (url.size() < p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}
}  // namespace

ZRHttpSprite::ZRHttpSprite() = default;

ZRHttpSprite::~ZRHttpSprite() { m_callback = nullptr; }

bool ZRHttpSprite::InitWithUrl(const char* url, Callback callback) {
    m_callback = std::move(callback);
    if (url == nullptr || !IsHttpUrl(url)) return false;
    auto* request = new HttpRequest();
    request->setUrl(url);
    request->setRequestType(HttpRequest::Type::GET);
    // The request owns one reference of the sprite until its answer was handled
    // (or the client dropped it): a released sprite is never reached.
    retain();
    std::shared_ptr<ZRHttpSprite> keep(this, [](ZRHttpSprite* s) { s->release(); });
    request->setResponseCallback(
        [keep](HttpClient* client, HttpResponse* response) { keep->OnResponse(client, response); });
    HttpClient* client = HttpClient::getInstance();
    client->setTimeoutForConnect(60);
    client->setTimeoutForRead(60);
    client->send(request);
    request->release();
    return true;
}

void ZRHttpSprite::OnResponse(HttpClient*, HttpResponse* response) {
    if (response == nullptr || !response->isSucceed()) return;
    std::vector<char>* data = response->getResponseData();
    auto* image = new cocos2d::Image();
    auto* texture = new cocos2d::Texture2D();
    // The engine's decoder refuses images beyond its size limit; the texture
    // then stays empty, as for any body that is not an image.
    if (image->initWithImageData(reinterpret_cast<const unsigned char*>(data->data()),
                                 static_cast<ssize_t>(data->size())))
        texture->initWithImage(image);
    image->release();
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(texture);
    texture->release();
    if (sprite != nullptr) {
        sprite->setName("originSprite");
        addChild(sprite);
    }
    if (m_callback) m_callback(this);
}

// The script dialog's pictures and requests over HTTP: the QR code of a
// player, URL pictures of drawn images and graphs, the script's own request,
// and button icons. Replies find the dialog through a weak view: a dialog
// closed and freed before the answer is never touched.
#include <nlohmann/json.hpp>

#include "core/ZRStringHelper.h"
#include "core/ZRText.h"
#include "core/ZREngine.h"
#include "settings/ZRSettings.h"
#include "engine/CCDrawNode.h"
#include "engine/CCSprite.h"
#include "engine/HttpClient.h"
#include "fairygui/GButton.h"
#include "fairygui/GGraph.h"
#include "gui/UIScriptDlgWnd.h"
#include "net/ZRCloudTcp.h"
#include "net/ZRHttp.h"
#include "res/ZRHttpSprite.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"

namespace {

// Must stay lower case: the reply check lowers the request's tag before comparing it with this.
constexpr char kQrTag[] = "subscribecodeqr";
// GL's ONE_MINUS_DST_COLOR and ONE: the screen blending of URL pictures.
constexpr uint32_t kDlgGlOneMinusDstColor = 0x0307;
constexpr uint32_t kDlgGlOne = 1;

// The dialog behind a weak view, or null when it is gone.
UIScriptDlgWnd* LiveDlg(const std::weak_ptr<UIScriptDlgWnd*>& weak) {
    // What is shared is a holder with a pointer to the dialog in it, not the dialog itself, so an
    // expired view and a holder set to null both give null here. The lock keeps only the holder
    // alive and ends on return, so use the result at once and never store it.
    auto self = weak.lock();
    return self ? *self : nullptr;
}

// Fetches a picture into a new HTTP sprite; done gets the sprite when it
// arrived and the dialog still lives.
void FetchDlgPicture(const std::string& url, const std::weak_ptr<UIScriptDlgWnd*>& weak,
                     std::function<void(UIScriptDlgWnd*, ZRHttpSprite*)> done) {
    auto* sprite = new (std::nothrow) ZRHttpSprite();
    if (sprite == nullptr) return;
    // From here on this function owns nothing, so a done that wants the picture beyond its own
    // call has to retain it, as the store function in SetDrawInfo does.
    sprite->autorelease();
    sprite->InitWithUrl(url.c_str(), [weak, done](ZRHttpSprite* arrived) {
        if (UIScriptDlgWnd* dlg = LiveDlg(weak)) done(dlg, arrived);
    });
}

}  // namespace

// Gives the picture address only if the body is a JSON object whose code is the integer 1 and
// whose qr_url is a string. Anything else gives an empty string, which the caller takes as no
// picture: code 2, "1" or 1.0 all fail.
std::string UIScriptDlgWnd::QrPictureUrl(const std::string& body) {
    // With false as the last argument a malformed body comes back as a discarded value instead of
    // an exception. The type tests before each get keep those from throwing too.
    const nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::string();
    auto code = doc.find("code");
    if (code == doc.end() || !code->is_number_integer() || code->get<int64_t>() != 1) return std::string();
    auto url = doc.find("qr_url");
    if (url == doc.end() || !url->is_string()) return std::string();
    return url->get<std::string>();
}

// Creates or overwrites the draw record of a name and restarts it at frame 0. Kind 3 then sends a
// request whose reply names the picture, kind 4 fetches a picture directly, and other kinds only
// fill the record. A picture already loaded under the name stays until a new one replaces it.
void UIScriptDlgWnd::SetDrawInfo(const std::string& name, int32_t x, int32_t y, uint8_t effect, int32_t kind,
                                 const std::string& second, const std::string& library, int32_t first, int32_t count,
                                 int32_t interval, int32_t loops, float scale) {
    // A library name (every kind but the URL picture) must stay below the library folder.
    if (kind != 4 && !library.empty() && !ZRCloudTcp::IsSafeRelativeName(library)) return;
    auto found = m_mapDrawInfos.find(name);
    if (found == m_mapDrawInfos.end()) {
        DrawInfo fresh;
        fresh.repeat = 1;
        found = m_mapDrawInfos.emplace(name, fresh).first;
    }
    DrawInfo& info = found->second;
    info.x = x;
    info.y = y;
    info.option1 = effect;
    // The record holds GBK text, so the kind 3 request below encodes the GBK bytes of second,
    // while the kind 4 address is used just as it came in.
    info.package = Utf8ToGbk(library);
    info.second = Utf8ToGbk(second);
    info.firstFrame = first;
    info.frameCount = count;
    info.interval = interval;
    info.repeat = loops;
    info.currentFrame = 0;
    info.scale = scale;
    info.lastTime = ZRRes::GetGameTick();
    const std::weak_ptr<UIScriptDlgWnd*> weak = m_self;
    // The picture goes to the record of that name if it is still there.
    auto store = [name](UIScriptDlgWnd* dlg, ZRHttpSprite* sprite) {
        auto it = dlg->m_mapDrawInfos.find(name);
        if (it == dlg->m_mapDrawInfos.end()) return;
        sprite->setAnchorPoint(cocos2d::Vec2(0, 1));
        // Retained before the old picture is released, so the same sprite arriving again could not
        // be freed in between. The record owns this one reference.
        sprite->retain();
        if (it->second.loaded != nullptr) it->second.loaded->release();
        it->second.loaded = sprite;
    };
    if (kind == 3) {
        ZRSettings* settings = ScriptDlgSettings();
        const std::string base = settings != nullptr ? settings->m_server.GetWebBaseUrl() : std::string();
        const std::string url = Utf8ToGbk(base) + "/Subscribe/subscribecodeqr?player=" +
                                ZRHttp::UrlEncode(info.second);
        auto* request = new (std::nothrow) cocos2d::network::HttpRequest();
        if (request == nullptr) return;
        request->setRequestType(cocos2d::network::HttpRequest::Type::GET);
        request->setUrl(url);
        request->setTag(kQrTag);
        request->setResponseCallback(
            [weak, store](cocos2d::network::HttpClient*, cocos2d::network::HttpResponse* response) {
                // This reply only names the picture. A dialog closed by now starts no second
                // download, and FetchDlgPicture checks again when the picture arrives, since the
                // dialog may also close between the two.
                if (LiveDlg(weak) == nullptr || response == nullptr || !response->isSucceed()) return;
                cocos2d::network::HttpRequest* asked = response->getHttpRequest();
                if (asked == nullptr || ToLowerCopy(asked->getTag()) != kQrTag) return;
                const std::vector<char>* data = response->getResponseData();
                const std::string picture = QrPictureUrl(std::string(data->begin(), data->end()));
                if (!picture.empty()) FetchDlgPicture(picture, weak, store);
            });
        cocos2d::network::HttpClient::getInstance()->send(request);
        // The client holds its own reference while the request is queued, so the one from new is
        // given up here.
        request->release();
    } else if (kind == 4) {
        // Here library is the address itself, which is why the relative-name test at the top
        // leaves kind 4 out.
        FetchDlgPicture(library, weak, store);
    }
}

// Keeps one entry per graph: a repeated call reuses the entry and swaps its fetcher, while the
// picture shown so far stays until the new one has arrived. UpdateUrlImages is what puts it on the
// graph.
void UIScriptDlgWnd::SetScriptDlgDrawImageUrl(fairygui::GGraph* graph, const std::string& url, float sx, float sy) {
    if (graph == nullptr) return;
    UrlImage* entry = nullptr;
    for (UrlImage& image : m_vecUrlImages)
        if (image.graph == graph) entry = &image;
    if (entry == nullptr) {
        m_vecUrlImages.push_back(UrlImage{fairygui::WeakPtr(graph), url, nullptr, nullptr});
        // Points into the vector, so it holds only until the next push_back or erase. The callback
        // therefore searches by graph id instead of capturing it.
        entry = &m_vecUrlImages.back();
    }
    entry->url = url;
    auto* sprite = new (std::nothrow) ZRHttpSprite();
    if (sprite == nullptr) return;
    sprite->setScale(sx, sy);
    if (entry->fetcher != nullptr) entry->fetcher->release();
    // The entry takes over the reference from new. It has to be set before InitWithUrl, because
    // the callback accepts only the sprite that is the entry's current fetcher.
    entry->fetcher = sprite;
    const std::weak_ptr<UIScriptDlgWnd*> weak = m_self;
    const uint64_t graphId = entry->graph.getId();
    sprite->InitWithUrl(url.c_str(), [weak, graphId](ZRHttpSprite* arrived) {
        UIScriptDlgWnd* dlg = LiveDlg(weak);
        if (dlg == nullptr) return;
        for (UrlImage& image : dlg->m_vecUrlImages) {
            // Drops late replies: ask for picture A and then for B on one graph, and A no longer
            // matches the fetcher, even if it arrives last.
            if (image.graph.getId() != graphId || image.fetcher != arrived) continue;
            if (cocos2d::Node* origin = arrived->getChildByName("originSprite"))
                origin->setContentSize(cocos2d::Size(50, 50));
            // The entry now holds two references to this sprite, one as fetcher and one as loaded,
            // and each is released on its own.
            arrived->retain();
            if (image.loaded != nullptr) image.loaded->release();
            image.loaded = arrived;
        }
    });
}

// Erases the entries of vanished graphs first, so the second loop can use the graph without a null
// test, then puts each arrived picture on its graph anew at every call.
void UIScriptDlgWnd::UpdateUrlImages() {
    // A graph that is gone takes its picture with it.
    std::erase_if(m_vecUrlImages, [](UrlImage& image) {
        if (image.graph.ptr() != nullptr) return false;
        if (image.loaded != nullptr) image.loaded->release();
        if (image.fetcher != nullptr) image.fetcher->release();
        return true;
    });
    for (UrlImage& image : m_vecUrlImages) {
        fairygui::GObject* graph = image.graph.ptr();
        if (image.loaded == nullptr || graph->displayObject() == nullptr) continue;
        cocos2d::Node* node = graph->displayObject();
        if (auto* draw = dynamic_cast<cocos2d::DrawNode*>(node)) draw->clear();
        // This also takes off the picture added by the last call; cocos2d does not accept a child
        // in addChild that still has a parent. The entry's own reference keeps the picture alive
        // meanwhile.
        node->removeAllChildren();
        // Each channel becomes source * (1 - background) + background: 0.5 over 0.5 gives 0.75,
        // and black parts of the picture leave the background as it is.
        image.loaded->setBlendFunc(cocos2d::BlendFunc{kDlgGlOneMinusDstColor, kDlgGlOne});
        image.loaded->setPosition(cocos2d::Vec2::ZERO);
        image.loaded->setAnchorPoint(cocos2d::Vec2(0, 1));
        image.loaded->setColor(cocos2d::Color3B::WHITE);
        node->addChild(image.loaded);
    }
}

void UIScriptDlgWnd::HttpRequest(const std::string& tag, const std::string& url) {
    auto* request = new (std::nothrow) cocos2d::network::HttpRequest();
    if (request == nullptr) return;
    request->setRequestType(cocos2d::network::HttpRequest::Type::GET);
    request->setUrl(url);
    request->setTag(tag);
    const std::weak_ptr<UIScriptDlgWnd*> weak = m_self;
    // The answer would go to the script only with notifications on.
    request->setResponseCallback([weak](cocos2d::network::HttpClient*, cocos2d::network::HttpResponse*) {
        (void)LiveDlg(weak);
    });
    cocos2d::network::HttpClient* client = cocos2d::network::HttpClient::getInstance();
    // This request's own time-outs; the client's stay for the others.
    const int connect = client->getTimeoutForConnect(), read = client->getTimeoutForRead();
    client->setTimeoutForConnect(30);
    client->setTimeoutForRead(3600);
    client->send(request);
    client->setTimeoutForConnect(connect);
    client->setTimeoutForRead(read);
    request->release();
}

// A name found in several tables goes to the last one, so check buttons win over radio buttons and
// those over plain ones. Kind 1 hands icon to the button as a string, kind 2 takes it as an image
// package with index as the picture in it. The selected flag counts only for kind 1.
void UIScriptDlgWnd::SetBtnIcon(const std::string& name, int32_t kind, const std::string& icon, int32_t index,
                                bool selected) {
    fairygui::GButton* button = nullptr;
    for (auto* table : {&m_mapButtons, &m_mapRadioButtons, &m_mapCheckButtons})
        if (auto it = table->find(name); it != table->end()) button = it->second;
    if (button == nullptr) return;
    if (kind == 1) {
        if (selected)
            button->setSelectedIcon(icon);
        else
            button->setIcon(icon);
        return;
    }
    if (kind != 2 || g_pEngine == nullptr || g_pEngine->getRes() == nullptr || !ZRCloudTcp::IsSafeRelativeName(icon))
        return;
    ZRImagePkg* pkg = g_pEngine->getRes()->GetImagePkg(ToLowerCopy(icon), 1);
    ZRImage* image = pkg != nullptr ? pkg->GetImage(index) : nullptr;
    if (image == nullptr || image->m_texture == nullptr) return;
    // The sprite serves only to get a frame covering the whole texture. It is autoreleased, so
    // there is nothing to free here.
    if (cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture))
        button->setSpriteFrameIcon(sprite->getSpriteFrame());
}

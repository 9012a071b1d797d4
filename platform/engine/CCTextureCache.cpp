#include "engine/CCTextureCache.h"

#include "engine/CCAsyncTaskPool.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCScheduler.h"

namespace cocos2d {

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    *_asyncAlive = false;
    removeAllTextures();
}

std::string TextureCache::keyFor(const std::string& name) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    return full.empty() ? name : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        log("TextureCache: file not found: \"%s\"", path.c_str());
        return nullptr;
    }
    auto it = _textures.find(full);
    if (it != _textures.end()) return it->second;

    Image* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithImageFile(full)) {
        texture = new Texture2D();
        if (texture->initWithImage(image)) {
            texture->setPath(full);
            _textures.emplace(full, texture);  // the cache keeps the one reference
        } else {
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    if (texture == nullptr) log("TextureCache: can't load \"%s\"", path.c_str());
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (image == nullptr || key.empty()) return nullptr;
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    Texture2D* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    texture->setPath(key);
    _textures.emplace(key, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(keyFor(key));
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (texture == nullptr) return;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(keyFor(key));
    if (it == _textures.end()) return;
    it->second->release();
    _textures.erase(it);
}

void TextureCache::removeAllTextures() {
    auto textures = std::move(_textures);
    _textures.clear();
    for (auto& entry : textures) entry.second->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- background loading
void TextureCache::addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback) {
    std::shared_ptr<bool> alive = _asyncAlive;
    const std::string full = path.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(path);
    auto deliver = [this, alive, callback, full](Image* image) {
        Texture2D* texture = nullptr;
        if (*alive) {
            auto it = _textures.find(full);
            if (it != _textures.end())
                texture = it->second;
            else if (image != nullptr)
                texture = addImage(image, full);
            if (texture != nullptr) texture->retain();  // the callback may drop the cache's reference
        }
        if (image != nullptr) image->release();
        if (*alive && callback) callback(texture);
        if (texture != nullptr) texture->release();
    };
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (full.empty() || _textures.count(full) != 0) {
        if (full.empty()) log("TextureCache: file not found: \"%s\"", path.c_str());
        scheduler->performFunctionInCocosThread([deliver] { deliver(nullptr); });
        return;
    }
    // The worker decodes only (no GL); the upload waits for the main thread.
    auto decoded = std::make_shared<Image*>(nullptr);
    AsyncTaskPool::getInstance()->enqueue(
        AsyncTaskPool::TaskType::TASK_IO, [deliver, decoded](void*) { deliver(*decoded); }, nullptr,
        [decoded, full] {
            auto* image = new Image();
            if (image->initWithImageFile(full)) {
                *decoded = image;
            } else {
                log("TextureCache: cannot decode \"%s\"", full.c_str());
                image->release();
            }
        });
}

}  // namespace cocos2d

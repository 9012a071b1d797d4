/*
 * Keeps a map from key to texture in which every entry owns one reference, and returns borrowed
 * pointers from it. A direct load resolves the name, decodes the file and makes the texture in one
 * call. A background load registers its callback first, decodes on a worker and then comes back to
 * the main thread, where the texture enters the same map and the callbacks waiting for that file
 * run. Lookups by name go through keyFor, so different spellings of one file meet in one entry.
 */
#include "engine/CCTextureCache.h"

#include <algorithm>
#include <cstdio>

#include "engine/CCAsyncTaskPool.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCQuietLookups.h"
#include "engine/CCScheduler.h"

namespace cocos2d {

TextureCache::TextureCache() = default;

// The flag is shared with deliveries still queued, and clearing it first makes them leave the
// members of this cache alone when they run later.
TextureCache::~TextureCache() {
    *_asyncAlive = false;
    removeAllTextures();
}

// Gives the full path when the name resolves to a file, else the name itself, so a texture added
// under the key "hero" is still found by "hero". An empty result means that the name may reach
// nothing, and callers must test for it.
std::string TextureCache::keyFor(const std::string& name) const {
    FileUtils* files = FileUtils::getInstance();
    std::string full;
    {
        // A key that names no file is an answer here, not a missing file.
        QuietLookups quiet;
        full = files->fullPathForFilename(name);
    }
    if (!full.empty()) return full;
    // A file's texture is kept under its full path: during a script call an
    // absolute name that resolves to nothing (missing, or refused by the
    // rule) reaches no texture, so a texture read from outside the folders
    // is not handed out by its path.
    if (files->scriptCallRunning() && files->isAbsolutePath(name)) return std::string();
    return name;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        log("TextureCache: file not found: \"%s\"", path.c_str());
        return nullptr;
    }
    // The returned pointer is borrowed: a caller that keeps the texture must retain it, or
    // removeUnusedTextures may free it.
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
    // Reached on success and on both failures, so the creating reference of the image is given up
    // on every path.
    image->release();
    if (texture == nullptr) log("TextureCache: can't load \"%s\"", path.c_str());
    return texture;
}

// The key is stored exactly as given, without keyFor. The caller keeps its own reference to the
// image, and the image is ignored when the key is already taken.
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
    const std::string k = keyFor(key);
    auto it = k.empty() ? _textures.end() : _textures.find(k);
    return it == _textures.end() ? nullptr : it->second;
}

// Goes through the whole map because the same texture could sit under several keys, each entry
// with its own reference. Only addresses are compared, so a texture freed by the release is not
// read again.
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
    const std::string k = keyFor(key);
    auto it = k.empty() ? _textures.end() : _textures.find(k);
    if (it == _textures.end()) return;
    it->second->release();
    _textures.erase(it);
}

void TextureCache::removeAllTextures() {
    // The map is moved out before anything is released, so code run by a texture's destruction
    // sees an empty cache and cannot disturb the loop.
    auto textures = std::move(_textures);
    _textures.clear();
    for (auto& entry : textures) entry.second->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the reference of the map itself, so nobody else holds the texture.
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
    // The lambda below takes a copy of this pointer, so the flag can still be read after the cache
    // is destroyed.
    std::shared_ptr<bool> alive = _asyncAlive;
    const std::string full = path.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(path);
    // The callback waits among the bound ones, so unbinding the file (or
    // quitting) before the image arrives drops it unrun.
    bindImageAsync(path, callback);
    // Takes over the reference to the image, which is null for a cached, missing or undecodable
    // file.
    auto deliver = [this, alive, path, full](Image* image) {
        Texture2D* texture = nullptr;
        if (*alive) {
            // Looked up again because another load may have cached the file while the worker was
            // decoding; its texture is then used and the new image dropped.
            auto it = _textures.find(full);
            if (it != _textures.end())
                texture = it->second;
            else if (image != nullptr)
                texture = addImage(image, full);
            if (texture != nullptr) texture->retain();  // the callback may drop the cache's reference
        }
        if (image != nullptr) image->release();
        if (*alive) runImageAsyncCallbacks(path, texture);
        if (texture != nullptr) texture->release();
    };
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Even a known result goes through the scheduler, so the callback does not run inside this
    // call. No entry can have an empty key, so a missing file ends as a null texture in deliver.
    if (full.empty() || _textures.count(full) != 0) {
        if (full.empty()) log("TextureCache: file not found: \"%s\"", path.c_str());
        scheduler->performFunctionInCocosThread([deliver] { deliver(nullptr); });
        return;
    }
    // The worker decodes only (no GL); the upload waits for the main thread.
    auto decoded = std::make_shared<Image*>(nullptr);
    // The completion function stands before the task in the argument list but runs after it. The
    // shared slot carries the image from the worker to deliver, and stays null when decoding
    // fails.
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

// ---------------------------------------------------------------- script-facing extras

namespace {
std::string s_textureCacheEtc1Suffix = "@alpha";
}  // namespace

std::string TextureCache::getCachedTextureInfo() const {
    std::string out;
    char line[96];
    size_t bytes = 0;
    for (const auto& [key, texture] : _textures) {
        // Counts 4 bytes for each pixel whatever the real format: 512 x 256 gives 524288 bytes,
        // shown as 512 KB.
        const size_t size = static_cast<size_t>(texture->getPixelsWide()) * texture->getPixelsHigh() * 4;
        bytes += size;
        std::snprintf(line, sizeof line, "\" rc=%u name=%u %d x %d @ 32 bpp => %zu KB\n",
                      texture->getReferenceCount(), texture->isUploaded() ? texture->getName() : 0u,
                      texture->getPixelsWide(), texture->getPixelsHigh(), size / 1024);
        // The key is added outside the fixed buffer, so a long path is not cut off.
        out += "\"" + key + line;
    }
    std::snprintf(line, sizeof line, "TextureCache dumpDebugInfo: %zu textures, for %zu KB\n", _textures.size(),
                  bytes / 1024);
    return out + line;
}

std::string TextureCache::getDescription() const {
    return "<TextureCache | Number of textures = " + std::to_string(_textures.size()) + ">";
}

void TextureCache::setETC1AlphaFileSuffix(const std::string& suffix) { s_textureCacheEtc1Suffix = suffix; }

std::string TextureCache::getETC1AlphaFileSuffix() { return s_textureCacheEtc1Suffix; }

std::string TextureCache::getTextureFilePath(Texture2D* texture) const {
    for (const auto& [key, cached] : _textures)
        if (cached == texture) return key;
    return "";
}

bool TextureCache::reloadTexture(const std::string& fileName) {
    const std::string full = keyFor(fileName);
    if (full.empty()) return false;
    auto it = _textures.find(full);
    if (it == _textures.end()) return addImage(fileName) != nullptr;
    Image* image = new Image();
    // The same texture object is filled again, so its holders see the new pixels. A file that
    // fails to decode leaves it untouched.
    const bool ok = image->initWithImageFile(full) && it->second->initWithImage(image);
    image->release();
    return ok;
}

void TextureCache::renameTextureWithKey(const std::string& oldName, const std::string& newName) {
    const std::string oldKey = keyFor(oldName);
    auto it = oldKey.empty() ? _textures.end() : _textures.find(oldKey);
    if (it == _textures.end()) return;
    const std::string newKey = keyFor(newName);
    // Renaming to the same key also stops here, since that key is taken by the texture itself.
    if (newKey.empty() || _textures.count(newKey) != 0) return;
    Texture2D* texture = it->second;
    // Erased without a release: the map's reference travels with the local pointer and returns to
    // the map at the end, even if the new file cannot be decoded.
    _textures.erase(it);
    Image* image = new Image();
    if (image->initWithImageFile(newKey) && texture->initWithImage(image)) texture->setPath(newKey);
    image->release();
    _textures.emplace(newKey, texture);
}

void TextureCache::bindImageAsync(const std::string& fileName, std::function<void(Texture2D*)> callback) {
    std::string key = keyFor(fileName);
    // A refused name is kept as written; running and unbinding fall back in the same way, so all
    // three agree on the key.
    _asyncCallbacks.push_back({key.empty() ? fileName : key, std::move(callback)});
}

void TextureCache::runImageAsyncCallbacks(const std::string& fileName, Texture2D* texture) {
    std::string key = keyFor(fileName);
    if (key.empty()) key = fileName;
    // Matching callbacks are moved out before any runs, because a callback may bind or unbind and
    // so change the list. Two requests for one file are both answered by the first delivery.
    std::vector<AsyncCallback> due;
    for (auto it = _asyncCallbacks.begin(); it != _asyncCallbacks.end();) {
        if (it->key == key) {
            due.push_back(std::move(*it));
            it = _asyncCallbacks.erase(it);
        } else {
            ++it;
        }
    }
    for (AsyncCallback& c : due)
        if (c.callback) c.callback(texture);
}

void TextureCache::unbindImageAsync(const std::string& fileName) {
    std::string key = keyFor(fileName);
    if (key.empty()) key = fileName;
    _asyncCallbacks.erase(std::remove_if(_asyncCallbacks.begin(), _asyncCallbacks.end(),
                                         [&](const AsyncCallback& c) { return c.key == key; }),
                          _asyncCallbacks.end());
}

}  // namespace cocos2d

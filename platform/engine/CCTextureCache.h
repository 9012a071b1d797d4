// Textures by full path, shared by every sprite that uses the same file.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/CCRef.h"
#include "engine/CCTexture2D.h"

namespace cocos2d {

class TextureCache : public Ref {
public:
    TextureCache();
    ~TextureCache() override;

    // Resolves the name through FileUtils (search paths, '\\', letter case) and
    // returns the cached texture or loads it. nullptr (and one log line) when
    // the file is missing or cannot be decoded.
    Texture2D* addImage(const std::string& path);
    // Makes a texture from a decoded image under the given key (returns the
    // existing one when the key is taken).
    Texture2D* addImage(Image* image, const std::string& key);
    // By key: a file name is looked up by the full path it resolves to
    // (during a script call under the scripts' rule), any other by the key
    // given to addImage. The same for removeTextureForKey and
    // renameTextureWithKey.
    Texture2D* getTextureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops every texture nothing else holds.
    void removeUnusedTextures();
    size_t getTextureCount() const { return _textures.size(); }

    // ---- background loading: the file is decoded on the IO worker, the
    // texture made and the callback run on the main thread (null texture when
    // the file is missing or cannot be decoded). A cached file calls back at
    // the next scheduler update. Nothing is called once the cache is gone.
    virtual void addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback);
    // ----- script-facing extras -----
    // One line per texture (key, references, name, size) and a total.
    std::string getCachedTextureInfo() const;
    std::string getDescription() const;
    // The suffix of a file's companion alpha image ("@alpha").
    static void setETC1AlphaFileSuffix(const std::string& suffix);
    static std::string getETC1AlphaFileSuffix();
    // The key a cached texture is kept under ("" when not cached).
    std::string getTextureFilePath(Texture2D* texture) const;
    // Decodes the file again into its cached texture (or caches it).
    bool reloadTexture(const std::string& fileName);
    // The texture of the old key is kept under the new one, its pixels
    // from the new file when that decodes; nothing when the new key is taken.
    void renameTextureWithKey(const std::string& oldName, const std::string& newName);
    // Callbacks of images loaded in the background, by file: the loader
    // runs them (runImageAsyncCallbacks) on the main thread; unbinding drops
    // them unrun; waitForQuit drops all (nothing arrives after quitting).
    void bindImageAsync(const std::string& fileName, std::function<void(Texture2D*)> callback);
    void runImageAsyncCallbacks(const std::string& fileName, Texture2D* texture);
    void unbindImageAsync(const std::string& fileName);
    void unbindAllImageAsync() { _asyncCallbacks.clear(); }
    void waitForQuit() { _asyncCallbacks.clear(); }
    size_t getAsyncCallbackCount() const { return _asyncCallbacks.size(); }

private:
    std::string keyFor(const std::string& name) const;
    std::shared_ptr<bool> _asyncAlive = std::make_shared<bool>(true);

    std::unordered_map<std::string, Texture2D*> _textures;
    struct AsyncCallback {
        std::string key;
        std::function<void(Texture2D*)> callback;
    };
    std::vector<AsyncCallback> _asyncCallbacks;
};

}  // namespace cocos2d

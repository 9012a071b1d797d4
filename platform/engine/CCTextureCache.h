// Textures by full path, shared by every sprite that uses the same file.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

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
    // By key; the key may be the name given to addImage or the full path.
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

private:
    std::string keyFor(const std::string& name) const;
    std::shared_ptr<bool> _asyncAlive = std::make_shared<bool>(true);

    std::unordered_map<std::string, Texture2D*> _textures;
};

}  // namespace cocos2d

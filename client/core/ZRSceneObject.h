#pragma once
// Base of every scene of the client: its UI packages, a fresh UI root, the main
// component built from the scene's package, key listeners, the per-frame update,
// lookup of UI objects by dotted path, the title bar, timing log lines and the
// engine notifications when the scene becomes current or stops being current.
// What it needs of the layers above the core comes through ZRSceneHost.
#include <cstdint>
#include <string>

#include "core/IHttpResultReceiver.h"
#include "engine/CCGeometry.h"
#include "engine/CCScene.h"

namespace fairygui {
class EventContext;
class GComponent;
class GObject;
class GRoot;
}  // namespace fairygui

class ZRSceneObject : public cocos2d::Scene, public IHttpResultReceiver {
public:
    static constexpr int32_t kTypeIntro = 1;
    static constexpr int32_t kTypeSelectEdition = 2;
    static constexpr int32_t kTypeLoading = 3;
    static constexpr int32_t kTypeLogin = 4;
    static constexpr int32_t kTypeSelectPlayer = 5;
    static constexpr int32_t kTypeGame = 100;
    // The UI version whose game and role-selection scenes use "主界面-176".
    static constexpr int32_t kUIVersion176 = 176;
    static constexpr float kUpdateInterval = 0.01666666f;

    explicit ZRSceneObject(int32_t type) : m_nType(type) {}
    ~ZRSceneObject() override;

    int32_t GetType() const { return m_nType; }
    // The scene's debug name (its package name for the client's scenes).
    const std::string& GetSceneName() const { return m_strName; }
    void SetSceneName(const std::string& name) { m_strName = name; }
    const std::string& GetParam() const { return m_strParam; }
    void SetParam(const std::string& param) { m_strParam = param; }
    const std::string& GetLoadedFile() const { return m_strLoadedFile; }
    const std::string& GetPackageFolder() const { return m_strPackageFolder; }
    const std::string& GetPackageName() const { return m_strPackageName; }
    fairygui::GRoot* GetUIRoot() const { return m_pUIRoot; }
    fairygui::GComponent* GetMainComponent() const { return m_pMainComponent; }

    // ---- the scene's own operations, in slot order ----
    // Initialises the engine scene and adds the common and the scene's packages.
    virtual bool onInit(const std::string& packageName, const std::string& folder);
    virtual void onRelease();
    // Claims the scene's UI-block modules; runs inside onEnter before the main
    // component is built.
    virtual void onBlockRegister() = 0;
    virtual void onKeyDown(fairygui::EventContext* context) { (void)context; }
    virtual void onKeyUp(fairygui::EventContext* context) { (void)context; }
    // Configuration loaders report each file before (0) and after (1) it and
    // the end (-1); the base keeps the text.
    virtual void onFileLoad(const std::string& fileName, float progress);
    // Every HTTP answer of the HTTP service reaches the running scene here; each
    // scene decides by the tag what it was for.
    void onHttpResult(const char* tag, bool ok, const char* body, void* responseData) override {
        (void)tag, (void)ok, (void)body, (void)responseData;
    }
    // Confirms a box with Enter and runs the UI blocks' per-frame work.
    virtual void onUpdate(float dt);
    virtual fairygui::GObject* findUIByString(const char* path);
    virtual fairygui::GComponent* findUIComponent(const char* name);
    virtual bool isShowUIComponent(const char* name);
    virtual bool findUIPosition(const char* path, cocos2d::Vec2* out);
    virtual bool findUIRect(const char* path, cocos2d::Rect* out);
    // The frame time of this scene in milliseconds; the game scene keeps its own.
    virtual uint32_t GetFrameTimeMs() const;

    // Act on the main component, not on the engine node.
    void setVisible(bool visible) override;
    bool isVisible() const;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // The title bar inside the main component (the system frame or our own bar).
    void initTitleBar(fairygui::GComponent* mainComponent);
    // "Btn_Close": asks before the client quits.
    void confirmExit();
    // Opens link k (1-based) of the first usable web-link record.
    static void OpenWebLink(int k);

protected:
    // Creates a scene through the five steps every scene uses; null on failure.
    template <class T>
    static T* createScene(T* scene, const std::string& packageName, const std::string& folder) {
        if (!scene) return nullptr;
        scene->SetSceneName(packageName);
        if (!scene->onInit(packageName, folder)) {
            scene->release();
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }

private:
    int32_t m_nType;
    fairygui::GRoot* m_pUIRoot = nullptr;
    fairygui::GComponent* m_pMainComponent = nullptr;
    std::string m_strParam;
    std::string m_strLoadedFile;
    std::string m_strPackageFolder;
    std::string m_strPackageName;
    std::string m_strName;
};

// "Now" for the scenes: the game scene's frame time when one exists, else
// GetElapsedMs. Compared unsigned.
uint32_t ZRSceneTimeMs();

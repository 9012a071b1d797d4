#pragma once
// Base of the client's scenes: a type code (1 splash, 100 in game), a name and a
// parameter text.
#include <cstdint>
#include <string>

#include "core/IHttpResultReceiver.h"
#include "engine/CCScene.h"

class ZRSceneObject : public cocos2d::Scene, public IHttpResultReceiver {
public:
    static constexpr int32_t kTypeIntro = 1;
    static constexpr int32_t kTypeGame = 100;

    explicit ZRSceneObject(int32_t type) : m_nType(type) {}
    ~ZRSceneObject() override = default;

    int32_t GetType() const { return m_nType; }
    const std::string& GetSceneName() const { return m_strName; }
    void SetSceneName(const std::string& name) { m_strName = name; }
    const std::string& GetParam() const { return m_strParam; }
    void SetParam(const std::string& param) { m_strParam = param; }
    // Configuration loaders report each file before (0.0) and after (1.0) it.
    virtual void onFileLoad(const std::string& fileName, float progress) {
        (void)progress;
        m_strLoadedFile = fileName;
    }
    const std::string& GetLoadedFile() const { return m_strLoadedFile; }
    // Every HTTP answer of the HTTP service reaches the running scene here; each
    // scene decides by the tag what it was for.
    void onHttpResult(const char* tag, bool ok, const char* body, void* responseData) override {
        (void)tag, (void)ok, (void)body, (void)responseData;
    }

private:
    int32_t m_nType;
    std::string m_strName;
    std::string m_strParam;
    std::string m_strLoadedFile;
};

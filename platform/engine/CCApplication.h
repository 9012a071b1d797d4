// The application object: one per process. run() asks the subclass to finish
// launching, then runs frames at the director's animation interval until the
// director ends or the window is closed.
#pragma once

#include <functional>
#include <string>

namespace cocos2d {

class Application {
public:
    Application();
    virtual ~Application();

    static Application* getInstance();

    // Before the window exists: set GLView::setGLContextAttrs here.
    virtual void initGLContextAttrs() {}
    // False ends run() with exit code 1.
    virtual bool applicationDidFinishLaunching() = 0;
    // Window minimised / restored.
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Frames: director frame, window events, the frame hook, then sleep for the
    // rest of the animation interval. Returns the exit code (0 normally).
    int run();

    // Hands an http(s) address to the desktop's browser (no shell); false for
    // any other address or when nothing could be started.
    static bool openURL(const std::string& url);

    enum class LanguageType {
        ENGLISH = 0, CHINESE, FRENCH, ITALIAN, GERMAN, SPANISH, DUTCH, RUSSIAN, KOREAN, JAPANESE,
        HUNGARIAN, PORTUGUESE, ARABIC, NORWEGIAN, POLISH, TURKISH, UKRAINIAN, ROMANIAN, BULGARIAN
    };
    enum class Platform { OS_WINDOWS = 0, OS_LINUX, OS_MAC, OS_ANDROID, OS_IPHONE, OS_IPAD };

    // From the process locale (LC_ALL, LC_MESSAGES, LANG, in that order):
    // the language, and its two-letter code ("en" when none is set or known).
    virtual LanguageType getCurrentLanguage();
    virtual const char* getCurrentLanguageCode();
    virtual Platform getTargetPlatform() { return Platform::OS_LINUX; }
    // The program's version text as the client sets it ("" until then).
    virtual std::string getVersion() { return _version; }
    void setVersion(std::string version) { _version = std::move(version); }

    // Seconds per frame; forwarded to the director.
    virtual void setAnimationInterval(double interval);

    // Called once per frame after the window events (the window-drag step).
    void setFrameHook(std::function<void()> hook) { _frameHook = std::move(hook); }
    // Asked when the user closes the window; true lets it close. Without a hook
    // the window closes.
    void setCloseRequestHook(std::function<bool()> hook) { _closeRequestHook = std::move(hook); }

private:
    std::function<void()> _frameHook;
    char _languageCode[3] = {'e', 'n', '\0'};
    std::string _version;
    std::function<bool()> _closeRequestHook;

    static Application* s_sharedApplication;
};

}  // namespace cocos2d

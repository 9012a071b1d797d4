/*
 * Runs the program's main loop and reports the user's language. The constructor registers the
 * object as the shared application, and run() then drives the launch steps, the frames and the
 * shutdown on the calling thread. During the loop the window's callbacks lead back into this
 * object, so they are removed before run() returns. The language queries share one helper that
 * reads the locale variables.
 */
#include "engine/CCApplication.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <thread>

#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCLog.h"
#include "os/OpenUrl.h"

namespace cocos2d {

Application* Application::s_sharedApplication = nullptr;

Application::Application() {
    if (s_sharedApplication != nullptr) log("Application: a second application object replaces the first");
    s_sharedApplication = this;
}

Application::~Application() {
    // Clears the pointer only if it is still this object's, so destroying a replaced application
    // leaves the newer one registered.
    if (s_sharedApplication == this) s_sharedApplication = nullptr;
}

Application* Application::getInstance() { return s_sharedApplication; }

void Application::setAnimationInterval(double interval) { Director::getInstance()->setAnimationInterval(interval); }

int Application::run() {
    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) return 1;

    Director* director = Director::getInstance();
    // Fetched after launching, because the subclass creates the window there. Without a view the
    // loop still runs until the director ends.
    GLView* view = director->getOpenGLView();
    if (view != nullptr) {
        view->retain();  // the director drops its reference when it ends
        // The hook is looked up at the time of the request, so it may be set or changed while the
        // loop runs.
        view->setCloseRequestCallback([this]() { return _closeRequestHook ? _closeRequestHook() : true; });
        view->setMinimizeCallback([this](bool minimized) {
            if (minimized) {
                applicationDidEnterBackground();
            } else {
                applicationWillEnterForeground();
            }
        });
    }

    using Clock = std::chrono::steady_clock;
    while (!director->isEnded()) {
        const Clock::time_point frameStart = Clock::now();
        // Checked at the top of a frame, so the frame in which a close was accepted still runs its
        // hook and sleep.
        if (view != nullptr && view->windowShouldClose()) break;
        director->mainLoop();
        // The director may have ended within this frame; leave before touching window events.
        if (director->isEnded()) break;
        if (view != nullptr) view->pollEvents();
        if (_frameHook) _frameHook();
        const auto interval = std::chrono::duration<double>(director->getAnimationInterval());
        const auto elapsed = Clock::now() - frameStart;
        // With an interval of 20 ms and 5 ms of work this sleeps 15 ms. A frame that overran
        // starts the next at once, with no catching up.
        if (elapsed < interval) std::this_thread::sleep_for(interval - elapsed);
    }

    // Closed by the user: the last scene still leaves in order.
    if (!director->isEnded()) {
        director->end();
        // One more pass lets the director carry out the end, in which the running scene exits.
        director->mainLoop();
    }
    if (view != nullptr) {
        // The callbacks capture this, and the view could outlive the application.
        view->setCloseRequestCallback(nullptr);
        view->setMinimizeCallback(nullptr);
        view->release();
    }
    return 0;
}

}  // namespace cocos2d

namespace cocos2d {
bool Application::openURL(const std::string& url) { return IsOpenableUrl(url) && OpenUrl(url); }

namespace {

// The language part of a locale name ("zh_CN.UTF-8" -> "zh"); "" for C/POSIX.
std::string ApplicationLocaleLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An unset or empty variable falls through to the next one; the first with text decides,
        // even if its language is unknown.
        if (value == nullptr || *value == '\0') continue;
        std::string code;
        // Stops after three characters, enough to tell a longer name from a two-letter code:
        // "toolong" gives "too", "de_DE@euro" gives "de".
        for (const char* c = value; *c != '\0' && *c != '_' && *c != '.' && *c != '@' && code.size() < 3; ++c)
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        if (code == "c" || code == "posix") return "";
        return code;
    }
    return "";
}

}  // namespace

Application::LanguageType Application::getCurrentLanguage() {
    static const std::pair<const char*, LanguageType> kLanguages[] = {
        {"en", LanguageType::ENGLISH},   {"zh", LanguageType::CHINESE},    {"fr", LanguageType::FRENCH},
        {"it", LanguageType::ITALIAN},   {"de", LanguageType::GERMAN},     {"es", LanguageType::SPANISH},
        {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},    {"ko", LanguageType::KOREAN},
        {"ja", LanguageType::JAPANESE},  {"hu", LanguageType::HUNGARIAN},  {"pt", LanguageType::PORTUGUESE},
        {"ar", LanguageType::ARABIC},    {"nb", LanguageType::NORWEGIAN},  {"pl", LanguageType::POLISH},
        {"tr", LanguageType::TURKISH},   {"uk", LanguageType::UKRAINIAN},  {"ro", LanguageType::ROMANIAN},
        {"bg", LanguageType::BULGARIAN},
    };
    const std::string code = ApplicationLocaleLanguage();
    for (const auto& [name, type] : kLanguages)
        if (code == name) return type;
    // No locale, or a language missing from the table, counts as English.
    return LanguageType::ENGLISH;
}

// Any two-letter code is returned, even one the language table lacks: "xx_YY" gives "xx". Other
// lengths give "en". The pointer is to a member buffer, which the next call overwrites.
const char* Application::getCurrentLanguageCode() {
    const std::string code = ApplicationLocaleLanguage();
    if (code.size() == 2) {
        _languageCode[0] = code[0];
        _languageCode[1] = code[1];
    } else {
        _languageCode[0] = 'e';
        _languageCode[1] = 'n';
    }
    _languageCode[2] = '\0';
    return _languageCode;
}

}  // namespace cocos2d

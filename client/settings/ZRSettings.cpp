#include "settings/ZRSettings.h"

#include <cstdlib>

#include "core/ZRMessageBox.h"
#include "core/ZRStringHelper.h"
#include "core/ZRText.h"
#include "engine/CCFileUtils.h"
#include "os/CommandLine.h"
#include "os/ProcessInfo.h"

namespace {
bool NoLiveStreamLink(const std::string&) { return true; }
}  // namespace

bool (*g_pfnConnectLiveStreamIpc)(const std::string&) = NoLiveStreamLink;

void SplitCommandLine(const std::string& text, std::vector<std::string>& out) {
    out = SplitCommandLine(text);
}

ZRSettings::ZRSettings() : ZRService(nullptr) {}
ZRSettings::~ZRSettings() = default;

bool ZRSettings::ParseCommandLine(const std::u16string& commandLine) {
    // The working folder is already UTF-8 on this platform (no code-page step).
    const std::string workingDir = GetWorkingDirectory();

    std::vector<std::string> fields;
    SplitCommandLine(WideToUtf8ViaIconv(commandLine), fields);

    const std::string forLink = WideToUtf8ViaIconv(commandLine);
    if (g_pfnConnectLiveStreamIpc && !g_pfnConnectLiveStreamIpc(forLink)) {
        ZRMessageBox("快手玩法参数不匹配，请关闭游戏重试", "错误");
        return false;
    }
    if (fields.size() < 5) {
        ZRMessageBox("参数数量不正确，请关闭游戏重新进入", "错误");
        return false;
    }
    LaunchParameters& lp = m_launchParams;
    lp.gatewayHost = fields[0];
    lp.gatewayPort = StringToIntOr(fields[1], 0);
    lp.resolutionIndex = StringToIntOr(fields[2], 0);
    ParseLaunchParams(fields[3]);

    const std::string& root = fields[4];
    if (IsIntegerString(root) || (!root.empty() && root[0] == '.'))
        lp.resourceRoot = workingDir + "\\" + root;
    else
        lp.resourceRoot = root;

    if (fields.size() >= 6) lp.launchJson = fields[5];

    StringToLowerInPlace(lp.pkg.data());

    if (!CheckResourceRoot()) return false;
    lp.resourceRootChecked = lp.resourceRoot;
    return true;
}

void ZRSettings::ParseLaunchParams(const std::string& field) {
    std::vector<std::string> items;
    SplitByAnyOf(items, field, "+");
    for (const std::string& item : items) {
        const size_t colon = item.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = item.substr(0, colon);
        const std::string value = item.substr(colon + 1);
        if (key == "pkg")
            m_launchParams.pkg = value;
        else if (key == "plat")
            m_launchParams.plat = value;
        else if (key == "local")
            m_launchParams.local = (value == "1");
    }
}

bool ZRSettings::CheckResourceRoot() {
    LaunchParameters& lp = m_launchParams;
    lp.resourceRoot = ReplaceAll(lp.resourceRoot, "\\", "/", false);
    if (!lp.resourceRoot.empty() && lp.resourceRoot.back() != '/') lp.resourceRoot += '/';
    if (lp.resolutionIndex < 0)
        lp.resolutionIndex = 0;
    else if (lp.resolutionIndex > 17)
        lp.resolutionIndex = 4;
    if (cocos2d::FileUtils::getInstance()->isDirectoryExist(lp.resourceRoot + "Setup/")) return true;
    ZRMessageBox(lp.resourceRoot, "客户端资源路径无效，请检查启动参数");
    return false;
}

void ZRSettings::ApplyLaunchIntent(const std::string& intentText) {
    std::vector<std::string> items;
    SplitByAnyOf(items, intentText, "&");
    LaunchIntent& in = m_launchParams.intent;
    for (const std::string& item : items) {
        std::vector<std::string> kv;
        SplitByAnyOf(kv, item, "=");
        if (kv.size() != 2) continue;
        const std::string& k = kv[0];
        const std::string& v = kv[1];
        if (k == "ip") in.ip = v;
        else if (k == "port") in.port = std::atoi(v.c_str());
        else if (k == "pkg") in.pkg = v;
        else if (k == "local") in.local = std::atoi(v.c_str());
        else if (k == "plat") in.plat = v;
        else if (k == "appid") in.appid = v;
        else if (k == "gameid") in.gameid = std::atoi(v.c_str());
    }
}

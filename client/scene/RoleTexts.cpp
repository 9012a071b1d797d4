/*
 * Turns role-selection codes into display texts and applies plain text rules to a new role's name
 * and to a gateway host. The functions keep no changing state. Only the name check builds on
 * another one: it hands the UTF-16 form of the name to the digit-or-hanzi test.
 */
#include "scene/RoleTexts.h"

#include <cctype>

#include "core/ZRRoleText.h"
#include "core/ZRText.h"

std::string JobShortName(int32_t job) {
    switch (job) {
        case 0: return "战";
        case 1: return "法";
        case 2: return "道";
        case 99: return "无";
        default: return {};
    }
}

std::string SexText(int32_t sex) {
    switch (sex) {
        case 0: return "男";
        case 1: return "女";
        case 9: return "无";
        default: return {};
    }
}

std::string NewPlayerFailText(int32_t code) {
    switch (code) {
        case 0: return "输入的角色名称包含非法字符！ 错误代码 = 0";
        case 2: return "创建角色名称已被其他人使用！ 错误代码 = 2";
        case 3: return "角色数量已达上限！ 错误代码 = 3";
        case 4: return "创建角色时出现错误！ 错误代码 = 4";
        case 5: return "该职业不允许被创建！ 错误代码 = 5";
        case 6: return "已禁止创建角色！ 错误代码 = 6";
        // Code 1 has no case of its own and lands here, giving a text that ends in "= 1".
        default: return "创建角色时出现未知错误！！ 错误代码 = " + std::to_string(code);
    }
}

std::string QueryPlayerFailText(int32_t code) {
    if (code == 0) return "服务器认证失败！";
    if (code == 1) return "数据库错误";
    return "未知错误！";
}

bool IsDigitOrHanziName(const std::u16string& name) {
    // The loop below would accept an empty name, so it is refused first.
    if (name.empty()) return false;
    for (char16_t c : name) {
        const bool digit = c >= u'0' && c <= u'9';
        const bool hanzi = c >= 0x4E00 && c <= 0x9FA5;
        if (!digit && !hanzi) return false;
    }
    return true;
}

std::string CheckNewRoleName(const std::string& nameUtf8, size_t gbkLength, bool allowed, bool limitName) {
    // The first failing test decides the text. Exactly 16 bytes pass, so eight two-byte characters
    // fit and a ninth does not.
    if (gbkLength > 16) return "名字超长！";
    if (!allowed) return "名字不合法！";
    if (limitName) {
        static const char* const kLimited = "名字不合法，请使用数字或中文命名。";
        for (unsigned char c : nameUtf8)
            if (c < 0x80 && std::isalpha(c)) return kLimited;
        // Code points, not bytes: a character outside the BMP is two units and
        // matches neither range, as it should.
        if (!IsDigitOrHanziName(Utf8ToWide(nameUtf8))) return kLimited;
    }
    return {};
}

bool IsIntranetHost(const std::string& host) {
    static const char* const kPrefixes[] = {"127.0.0.1", "192.168.0", "10.168.1", "192.168.201", "192.168.10"};
    // rfind from position 0 can match only at index 0, which makes this a starts-with test.
    for (const char* prefix : kPrefixes)
        if (host.rfind(prefix, 0) == 0) return true;
    return false;
}

// The bag as JSON for scripts: one object per occupied slot in slot order,
// "{}" for a bag without items.
#include <nlohmann/json.hpp>

#include "core/ZRJson.h"
#include "messages/CGameItem.h"
#include "script/ZRScript.h"

namespace {

// The strengthening level lives in the first grouped attribute list.
constexpr int32_t kBagJsonStrengthenCode = 5392;  // EIAT_EXTATTR_LEVEL0

// The keys both forms share, in the order they are set.
nlohmann::json BagJsonCommon(const CGameItem& item) {
    nlohmann::json object = nlohmann::json::object();
    object["type"] = item.GetItemType();
    object["name"] = item.GetTemplateName();
    object["count"] = item.m_nTemplateIndex == -1 ? 0 : item.m_data.m_nCount;
    object["guid"] = std::to_string(item.m_data.m_nGuid);
    return object;
}

int64_t BagJsonFirstValue(const tagItemAttr* attr) { return attr != nullptr ? attr->m_nValue1 : 0; }

// The walk of both forms; extra adds the form's own keys.
template <typename Extra>
std::string BagJsonText(Extra&& extra) {
    ZRScriptHost* host = ZRScript::GetHost();
    const std::vector<CGameItem>* bag = host != nullptr ? host->BagItems() : nullptr;
    nlohmann::json list;
    size_t count = 0;
    if (bag != nullptr) {
        for (const CGameItem& item : *bag) {
            if (!item.IsValid()) continue;
            nlohmann::json object = BagJsonCommon(item);
            extra(item, object);
            list[count++] = std::move(object);
        }
    }
    const std::string text = JsonDumpText(list);
    return text.empty() || text == "null" ? std::string("{}") : text;
}

}  // namespace

std::string ZRScript::GetMyBagItems() {
    return BagJsonText([](const CGameItem& item, nlohmann::json& object) {
        if (item.IsUpgradableType())
            object["qiangHua"] = BagJsonFirstValue(item.FindExtAttr(0, kBagJsonStrengthenCode));
        object["canAuction"] = item.CanAuction();
        object["isOverlap"] = item.IsStackable();
        object["icon"] = item.GetIcon();
    });
}

std::string ZRScript::GetMyBagItemsNew(int32_t code, int32_t group) {
    return BagJsonText([code, group](const CGameItem& item, nlohmann::json& object) {
        if (!item.IsUpgradableType()) return;
        int64_t value = 0;
        if (code >= 0 && group == -1) value = BagJsonFirstValue(item.FindAttr(code));
        else if (code >= 0 && group >= 0 && group <= 3) value = BagJsonFirstValue(item.FindExtAttr(group, code));
        object["data"] = value;
    });
}

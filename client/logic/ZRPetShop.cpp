/*
 * Keeps the pets offered for sale and serves them by position in m_pets. AddMonsterInfo parses a
 * text record and appends it; ChangeFrame then starts the animation of one pet through ItemHost,
 * and only after a successful start do RunFrame and DrawFrame pass work on to the host. A second
 * store, m_mapPets, holds one entry for an avatar and takes the start offsets. Calls with an index
 * outside the list are ignored or answered with an empty string, except in ChangeFrame, which
 * falls back to the first pet.
 */
#include "logic/ZRPetShop.h"

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "core/ZRLog.h"
#include "core/ZRText.h"
#include "fairygui/GGraph.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRItem.h"
#include "messages/MsgUI.h"

namespace {
// A field read as a floating-point number, kept as an integer truncated toward
// zero; what no 32-bit integer holds becomes 0.
int32_t PetFieldInt(const std::string& field) {
    const double v = std::strtod(field.c_str(), nullptr);
    // The open bounds lie one past the 32-bit limits because truncation pulls such values back
    // inside: 2147483647.9 becomes 2147483647 and -2147483648.5 becomes -2147483648. NaN and
    // infinity have no integer form, so they must be refused before the cast.
    if (!std::isfinite(v) || v <= -2147483649.0 || v >= 2147483648.0) return 0;
    return static_cast<int32_t>(v);
}

// Empty fields are kept so that positions stay fixed: "a||b" gives "a", "", "b", and an empty text
// gives one empty field.
std::vector<std::string> SplitPetFields(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t bar = text.find('|', start);
        fields.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return fields;
}
}  // namespace

ZRPetShop::ZRPetShop() : ZRService(nullptr) {}

ZRPetShop::~ZRPetShop() = default;

void ZRPetShop::AddMonsterInfo(const std::string& text) {
    const std::vector<std::string> fields = SplitPetFields(text);
    if (fields.size() < 8) {
        ZRLOG_BARE("UIPetShopWnd ShowInfo data error！！");
        return;
    }
    PetShopEntry entry;
    entry.m_nIndex = PetFieldInt(fields[0]);
    entry.m_strName = fields[1];
    entry.m_nLevel = PetFieldInt(fields[2]);
    entry.m_nPrice = PetFieldInt(fields[3]);
    entry.m_nAvatarId = PetFieldInt(fields[4]);
    const double scale = std::strtod(fields[5].c_str(), nullptr);
    // Text that reads as infinity or NaN would otherwise reach the drawing code as the scale.
    entry.m_fScale = std::isfinite(scale) ? static_cast<float>(scale) : 0.0f;
    entry.m_nX = PetFieldInt(fields[6]);
    entry.m_nY = PetFieldInt(fields[7]);
    // With two pets stored, index 1 is dropped and index 2 is taken. The record goes to the end of
    // m_pets whatever its index says, so the two numbers agree when records arrive as 0, 1, 2.
    if (entry.m_nIndex < GetPetCount()) return;
    m_pets.push_back(entry);
    // A second pet with the same avatar is still listed and sold, but the map keeps the first
    // pet's entry.
    if (m_mapPets.count(entry.m_nAvatarId) != 0) return;
    m_mapPets.emplace(entry.m_nAvatarId, entry);
    // The first pet wakes the shown window ("petShopUpdateFrame" reaches no script).
    if (m_mapPets.size() == 1) GetItemHost().EnsurePetShopWindow();
}

// The entry under avatar 0 is not counted by GetPetCount, and a repeated call changes nothing.
void ZRPetShop::InitFrame() { m_mapPets.try_emplace(0, PetShopEntry{}); }

void ZRPetShop::ChangeFrame(int32_t index) {
    if (m_pets.empty()) return;
    if (index < 0 || index >= GetPetCount()) index = 0;
    const int32_t avatar = m_pets[static_cast<size_t>(index)].m_nAvatarId;
    auto it = m_mapPets.find(avatar);
    if (it == m_mapPets.end()) return;
    ItemHost& host = GetItemHost();
    // The offsets travel through local copies, so a start that fails leaves the stored entry, the
    // flag and the current avatar as they were.
    int32_t ox = it->second.m_nOffsetX, oy = it->second.m_nOffsetY;
    if (!host.StartPetAnimation(avatar, host.GetFrameTime(), ox, oy)) return;
    host.EnsurePetShopWindow();
    it->second.m_nOffsetX = ox;
    it->second.m_nOffsetY = oy;
    m_bActionCurrent = true;
    m_nCurrentAvatar = avatar;
}

void ZRPetShop::RunFrame(uint32_t time, int32_t index) {
    if (index < 0 || index >= GetPetCount() || !m_bActionCurrent) return;
    PetShopEntry& pet = m_pets[static_cast<size_t>(index)];
    GetItemHost().AdvancePetAnimation(time, pet.m_nOffsetX, pet.m_nOffsetY);
}

void ZRPetShop::DrawFrame(uint32_t time, int32_t index, cocos2d::Node* node) {
    if (index < 0 || index >= GetPetCount() || !m_bActionCurrent || node == nullptr) return;
    PetShopEntry& pet = m_pets[static_cast<size_t>(index)];
    GetItemHost().DrawPetAnimation(time, node, pet.m_fScale, pet.m_nX, pet.m_nY, pet.m_nOffsetX, pet.m_nOffsetY);
}

std::string ZRPetShop::GetPetData(int32_t index) const {
    if (index < 0 || index >= GetPetCount()) return std::string();
    const PetShopEntry& pet = m_pets[static_cast<size_t>(index)];
    std::string gold = std::to_string(pet.m_nPrice) + "元宝";
    // The price is first written with the default currency word, which the item service may then
    // replace: with currency 1 named 钻石, "300元宝" becomes "300钻石".
    if (ZRItem* items = ZRItem::GetInstance()) items->FillCurrencyTexts(gold);
    nlohmann::json data;
    data["name"] = GbkToUtf8(pet.m_strName);
    data["level"] = std::to_string(pet.m_nLevel);
    data["needGold"] = gold;
    data["DC"] = std::to_string(pet.m_nDC);
    data["DCMax"] = std::to_string(pet.m_nDCMax);
    data["AC"] = std::to_string(pet.m_nAC);
    data["ACMax"] = std::to_string(pet.m_nACMax);
    data["HP"] = std::to_string(pet.m_nHP);
    // The replace handler turns bytes that are not valid UTF-8 into U+FFFD; the default handler
    // would throw on such a name.
    return data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

cocos2d::Node* ZRPetShop::GetDisplayObject(fairygui::GGraph* graph) {
    return graph != nullptr ? graph->displayObject() : nullptr;
}

void ZRPetShop::OnBuy(int32_t index, int32_t value) {
    if (index < 0 || index >= GetPetCount()) return;
    CMSG_CLIENT_CUSTOMBTN body;
    body.m_nButton = value;
    // The name goes out in the encoding it arrived in, unlike the converted one in GetPetData.
    body.m_vecParams.push_back(m_pets[static_cast<size_t>(index)].m_strName);
    SendGameMessage(1602173, nullptr, &body);
}

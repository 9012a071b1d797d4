/*
 * Turns one shop, trade or actor-click request into ready-made replies. The message id picks a
 * case; for 1602025 the object id in the header then picks the actor. A case fills a typed body
 * and hands it to TradeMake for the wire bytes and the log line, or writes the message field by
 * field. Replies are appended to the caller's list in sending order, and nothing is remembered
 * between requests. A false result leaves the list untouched.
 */
#include "DemoPeerTrade.h"

#include <iterator>

#include "core/ZRText.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgAuction.h"
#include "messages/MsgItem.h"
#include "messages/MsgTrade.h"
#include "messages/MsgUI.h"

namespace demopeer {

namespace {

// Copies the bytes out because the message dies with this call. A null body gives a header alone,
// as for 1703132. dueMs keeps its default 0, so the reply asks for no delay.
SocialMessage TradeMake(int32_t id, uint64_t objectId, const CMsgBody* body) {
    CBaseMessage message(id);
    message.SetObjectId(objectId);
    if (body != nullptr) body->Write(message);
    SocialMessage m;
    m.bytes.assign(message.GetData(), message.GetData() + message.GetLength());
    m.line = "peer " + std::to_string(id);
    return m;
}

// A demo item of the item table (templates 100-111).
CGameItem TradeItem(int32_t templateId, uint64_t id, int32_t count, uint8_t slot) {
    // The template number goes into both the item and its data record, and the two are kept equal.
    // The price is left out; the stall sets it afterwards.
    CGameItem item;
    item.m_nTemplateIndex = templateId;
    item.m_data.m_nTemplateId = templateId;
    item.m_data.m_nGuid = id;
    item.m_data.m_nCount = count;
    item.m_bySlot = slot;
    return item;
}

}  // namespace

// There is no range check: i must be below the size of kDemoPets. Pet 0 gives
// "0|小狼|5|100|20|1.5|60|150"; the scale is held as text, so "1.5" and "1" appear exactly as
// written.
std::string DemoPetText(size_t i) {
    const DemoPet& pet = kDemoPets[i];
    return std::to_string(i) + "|" + Utf8ToGbk(pet.name) + "|" + std::to_string(pet.level) + "|" +
           std::to_string(pet.price) + "|" + std::to_string(pet.avatar) + "|" + pet.scale + "|60|150";
}

bool TradeRequestReplies(CBaseMessage& in, std::vector<SocialMessage>& out) {
    switch (in.GetId()) {
        case 1602178: {  // the merchant's goods: a ring, potions and a skill book
            CMSG_MS_SHOP_INFO info;
            info.m_vecNumbers = {102, 104, 110};
            info.m_goods.m_nValue1 = 1;
            info.m_goods.m_nValue4 = 100;
            info.m_goods.m_nValue5 = 100;
            info.m_nValue = 3;
            out.push_back(TradeMake(1703291, 0, &info));
            return true;
        }
        case 1602180: {  // bought; the storage keeper is next to the merchant
            // The body is not read, so whatever was bought gets the same success result.
            CMSG_MS_SHOP_OPERATOR_RET ret;
            ret.m_byOperation = 1;
            out.push_back(TradeMake(1703293, 0, &ret));
            CMSG_MS_OPEN_STORAGE open;
            open.m_nValue = 1;
            out.push_back(TradeMake(1703258, 0, &open));
            return true;
        }
        case 1602007: {
            CMSG_MS_ITEMS items;
            items.m_vecItems = {TradeItem(102, 3001, 1, 0), TradeItem(104, 3002, 10, 1), TradeItem(107, 3003, 500, 2)};
            out.push_back(TradeMake(1703021, 0, &items));
            return true;
        }
        case 1602072: {  // the own item is in; the partner adds 500 gold
            CMSG_CLIENT_DEALITEM item;
            // Needs the read position on the body. The id read here is echoed in the first reply,
            // ahead of the gold change.
            item.Read(in);
            CMSG_MS_DEALADDITEM_OK ok;
            ok.m_nItemId = item.m_nItemId;
            out.push_back(TradeMake(1703122, 0, &ok));
            CMSG_MS_DEALCHGGOLD gold;
            gold.m_nValue1 = 500;
            gold.m_nValue2 = 500;
            out.push_back(TradeMake(1703131, 0, &gold));
            return true;
        }
        case 1602076:  // both sides confirmed
            out.push_back(TradeMake(1703132, 0, nullptr));
            return true;
        case 1602025: {
            if (in.GetObjectId() == kDemoPetKeeper) {  // the pet shop opens, then its pets come
                // Built by hand because its log line also carries the script's name, which
                // TradeMake's line has no room for.
                CBaseMessage rpc(1705042);
                rpc.WriteString("DemoPetShop");
                rpc.WriteUInt8(255);  // no arguments: the empty table's end byte
                SocialMessage m;
                m.bytes.assign(rpc.GetData(), rpc.GetData() + rpc.GetLength());
                m.line = "peer 1705042 DemoPetShop";
                out.push_back(std::move(m));
                for (size_t i = 0; i < std::size(kDemoPets); ++i) {
                    CMSG_MS_UNIVERSAL pets;
                    pets.m_vecStrings.push_back(DemoPetText(i));
                    out.push_back(TradeMake(1703289, 0, &pets));
                }
                return true;
            }
            if (in.GetObjectId() == kDemoExchangeKeeper) {  // the exchange shop opens
                CMSG_MS_OPENEXCHANGESHOP open;
                open.m_nValue = kDemoExchangeShopId;
                out.push_back(TradeMake(1703255, 0, &open));
                return true;
            }
            // An actor that is none of the three keepers is refused before anything is appended.
            if (in.GetObjectId() != kDemoStallSeller) return false;
            CMSG_MS_USERSTALL stall;
            stall.m_strStallName = Utf8ToGbk(kDemoStallOwner);
            const int32_t templates[] = {100, 103, 104};
            for (uint8_t slot = 0; slot < 3; ++slot) {
                CGameItem goods = TradeItem(templates[slot], 4001 + slot, 1, slot);
                // Slot 0 costs 1000 and slot 2 costs 3000 in price type 0; slot 1 costs 2000 in
                // price type 1.
                goods.SetPrice(slot == 1 ? 1 : 0, 1000 * (slot + 1));
                stall.m_vecItems.push_back(goods);
            }
            out.push_back(TradeMake(1703034, kDemoStallSeller, &stall));
            return true;
        }
        case 1602154: {
            // Written field by field: the peer holds no item table, so the
            // offers' template indices are put down as they are.
            in.SeekToBody();
            // The shop number arrives as 16 bits but goes back as 32, so the widths differ on
            // purpose of the two layouts.
            const int16_t shopId = in.ReadInt16();
            CBaseMessage message(1703256);
            message.WriteInt32(shopId);
            const int32_t templates[] = {103, 106, 111};
            // This count must match the loop below, since the reader takes that many offers from
            // the stream.
            message.WriteInt16(3);
            for (int32_t i = 0; i < 3; ++i) {
                message.WriteUInt8(0);
                message.WriteInt32(0);
                message.WriteInt32(0);
                message.WriteString(Utf8ToGbk("演示兑换"));
                message.WriteUInt8(0);
                message.WriteInt32(templates[i]);
                message.WriteInt32(1);
                message.WriteString(Utf8ToGbk("金币"));
                // The three offers ask 100, 200 and 300.
                message.WriteInt32(100 * (i + 1));
                message.WriteInt32(0);
            }
            SocialMessage m;
            m.bytes.assign(message.GetData(), message.GetData() + message.GetLength());
            m.line = "peer 1703256";
            out.push_back(std::move(m));
            return true;
        }
        default: return false;
    }
}

}  // namespace demopeer

#pragma once
// Compound values carried by many messages: actor looks, skills, team members,
// mails, market orders, exchange-shop offers, guild entries. Each has one
// writer and one reader in the order of its wire form; integers follow the
// stream's mode (varint inside a varint body). Fields the servers do not
// explain keep neutral names (m_nValueN) and are carried unchanged.
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "messages/MessageFields.h"
#include "messages/RawRecord.h"

// One entry of an actor's feature list: i32, string, then nine i32 kept as
// fields 1 to 9 and sent in the order 1, 2, 3, 9, 5, 7, 8, 4, 6.
struct ActorFeatureEntry : TRecord<ActorFeatureEntry> {
    int32_t m_nId = 0;
    std::string m_strText;
    int32_t m_nField1 = 0, m_nField2 = 0, m_nField3 = 0, m_nField4 = 0, m_nField5 = 0;
    int32_t m_nField6 = 0, m_nField7 = 0, m_nField8 = 0, m_nField9 = 0;
    bool operator==(const ActorFeatureEntry&) const = default;

    using T = ActorFeatureEntry;
    static auto Fields() {
        return Plain<F<&T::m_nId>, F<&T::m_strText>, F<&T::m_nField1>, F<&T::m_nField2>, F<&T::m_nField3>,
                     F<&T::m_nField9>, F<&T::m_nField5>, F<&T::m_nField7>, F<&T::m_nField8>,
                     F<&T::m_nField4>, F<&T::m_nField6>>{};
    }
};

// The look and state of an actor; 32-bit presence mask against ActorFeature::Init.
struct ActorFeature : TRecord<ActorFeature> {
    static constexpr int32_t kNameSize = 40;

    int32_t m_nValue0 = 0, m_nValue1 = 0, m_nValue2 = 0, m_nValue3 = 0, m_nValue4 = 0, m_nValue5 = 0,
            m_nValue6 = 0;
    uint16_t m_wValue7 = 0xFFFF;
    int32_t m_nValue8 = 0;
    int16_t m_nValue9 = 0;
    uint8_t m_byValue10 = 9;
    uint16_t m_wValue11 = 0, m_wValue12 = 0;
    uint8_t m_byValue13 = 0, m_byValue14 = 0, m_byValue15 = 0, m_byValue16 = 0, m_byValue17 = 0,
            m_byValue18 = 0;
    uint16_t m_wValue19 = 0, m_wValue20 = 0;
    uint8_t m_byValue21 = 0, m_byValue22 = 0;
    uint32_t m_dwValue23 = 0;
    uint8_t m_byValue24 = 0xFF;
    int32_t m_nValue25 = 0;
    int64_t m_nValue26 = 0;
    int32_t m_nValue27 = 0, m_nValue28 = 0;
    int64_t m_nValue29 = 0;
    std::vector<uint16_t> m_vecValues;
    std::vector<std::pair<int32_t, int32_t>> m_vecPairs;
    std::vector<ActorFeatureEntry> m_vecEntries;
    char m_szText[kNameSize] = {};
    int64_t m_nTail = 0;

    ActorFeature() = default;
    // Field by field, lists included.
    void CopyFrom(const ActorFeature& other) { *this = other; }
    // Puts the defaults of Init back (a shared default instance).
    void ResetToDefault();
    void Init() { ResetToDefault(); }
    bool operator==(const ActorFeature& o) const = default;

    using T = ActorFeature;
    static auto Fields() {
        return Plain<
            Mask<uint32_t, F<&T::m_nValue0>, F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_nValue3>,
                 F<&T::m_nValue4>, F<&T::m_nValue5>, F<&T::m_nValue6>, F<&T::m_wValue7>, F<&T::m_nValue8>,
                 F<&T::m_nValue9>, F<&T::m_byValue10>, F<&T::m_wValue11>, F<&T::m_wValue12>,
                 F<&T::m_byValue13>, F<&T::m_byValue14>, F<&T::m_byValue15>, F<&T::m_byValue16>,
                 F<&T::m_byValue17>, F<&T::m_byValue18>, F<&T::m_wValue19>, F<&T::m_wValue20>,
                 F<&T::m_byValue21>, F<&T::m_byValue22>, F<&T::m_dwValue23>, F<&T::m_byValue24>,
                 F<&T::m_nValue25>, F<&T::m_nValue26>, F<&T::m_nValue27>, F<&T::m_nValue28>,
                 F<&T::m_nValue29>>,
            F<&T::m_vecValues>, F<&T::m_vecPairs>, F<&T::m_vecEntries>, F<&T::m_szText>, F<&T::m_nTail>>{};
    }
};

// One 56-byte entry of UserStateInfo: u16, u16, i32, five i64, u64.
struct UserStateEntry : TRecord<UserStateEntry> {
    uint16_t m_wValue1 = 0, m_wValue2 = 0;
    int32_t m_nValue3 = 0;
    int64_t m_nValue4 = 0, m_nValue5 = 0, m_nValue6 = 0, m_nValue7 = 0, m_nValue8 = 0;
    uint64_t m_nValue9 = 0;
    bool operator==(const UserStateEntry&) const = default;
    using T = UserStateEntry;
    static auto Fields() {
        return Plain<F<&T::m_wValue1>, F<&T::m_wValue2>, F<&T::m_nValue3>, F<&T::m_nValue4>, F<&T::m_nValue5>,
                     F<&T::m_nValue6>, F<&T::m_nValue7>, F<&T::m_nValue8>, F<&T::m_nValue9>>{};
    }
};

// Another player as shown when viewed.
struct UserStateInfo : TRecord<UserStateInfo> {
    ActorFeature m_feature;
    int32_t m_nValue1 = 0;
    std::string m_strText1, m_strText2, m_strText3;
    int32_t m_nValue2 = 0, m_nValue3 = 0;
    std::map<int32_t, CGameItem> m_mapEquips;  // i32 count, then key and item
    uint16_t m_wValue4 = 0;
    RawBlock<180> m_block;
    std::vector<UserStateEntry> m_vecEntries;
    int32_t m_nValue5 = 0, m_nValue6 = 0, m_nValue7 = 0;
    std::vector<std::pair<uint8_t, int64_t>> m_vecPairs;  // i32 count

    using T = UserStateInfo;
    static auto Fields() {
        return Plain<F<&T::m_feature>, F<&T::m_nValue1>, F<&T::m_strText1>, F<&T::m_strText2>, F<&T::m_strText3>,
                     F<&T::m_nValue2>, F<&T::m_nValue3>, F<&T::m_mapEquips, Count::I32>, F<&T::m_wValue4>,
                     F<&T::m_block>, F<&T::m_vecEntries>, F<&T::m_nValue5>, F<&T::m_nValue6>, F<&T::m_nValue7>,
                     F<&T::m_vecPairs, Count::I32>>{};
    }
};

// The body record of the ability message.
struct PlayerAbility : TRecord<PlayerAbility> {
    int16_t m_nLevel = 0;
    int64_t m_nValue1 = 0, m_nValue2 = 0, m_nValue3 = 0, m_nValue4 = 0, m_nValue5 = 0, m_nValue6 = 0,
            m_nValue7 = 0, m_nValue8 = 0, m_nValue9 = 0, m_nValue10 = 0;
    int64_t m_nHP = 0, m_nMaxHP = 0, m_nMP = 0, m_nMaxMP = 0;  // the 11th to 14th i64
    uint64_t m_nValue15 = 0, m_nValue16 = 0;
    uint16_t m_wValue17 = 0, m_wValue18 = 0, m_wValue19 = 0, m_wValue20 = 0, m_wValue21 = 0, m_wValue22 = 0;
    RawBlock<8> m_raw;  // one 64-bit value copied unchanged
    int64_t m_nTail = 0;

    void Clear() { *this = PlayerAbility(); }
    using T = PlayerAbility;
    static auto Fields() {
        return Plain<F<&T::m_nLevel>, F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_nValue3>, F<&T::m_nValue4>,
                     F<&T::m_nValue5>, F<&T::m_nValue6>, F<&T::m_nValue7>, F<&T::m_nValue8>, F<&T::m_nValue9>,
                     F<&T::m_nValue10>, F<&T::m_nHP>, F<&T::m_nMaxHP>, F<&T::m_nMP>, F<&T::m_nMaxMP>,
                     F<&T::m_nValue15>, F<&T::m_nValue16>, F<&T::m_wValue17>, F<&T::m_wValue18>,
                     F<&T::m_wValue19>, F<&T::m_wValue20>, F<&T::m_wValue21>, F<&T::m_wValue22>, F<&T::m_raw>,
                     F<&T::m_nTail>>{};
    }
};

// A skill's definition.
struct MagicConfig : TRecord<MagicConfig> {
    static constexpr int32_t kNameSize = 31;
    static constexpr int32_t kDescSize = 500;

    uint16_t m_wMagicId = 0;
    char m_szName[kNameSize] = {};
    int32_t m_nType = 0;
    uint8_t m_btHeroSkill = 0, m_btJob = 0;
    uint32_t m_dwCoolDown = 0, m_dwRemainCoolDown = 0;
    uint16_t m_wValue6 = 0;
    int32_t m_nSkillValue = 0;
    uint32_t m_dwValue8 = 0;
    uint16_t m_wBaseMana = 0, m_wManaSpan = 0;
    std::array<int64_t, 16> m_anArray1{}, m_anArray2{};
    std::array<int32_t, 16> m_anArray3{}, m_anArray4{};
    int32_t m_nValue11 = 0, m_nEnhanceType = 0;
    uint16_t m_wMaxEnhanceLevel = 0;
    std::vector<std::pair<int32_t, int64_t>> m_vecPairs;  // i32 count
    char m_szDesc[kDescSize] = {};
    uint16_t m_wMaxTrainLevel = 0;
    std::array<uint16_t, 16> m_awNeedLevel{};  // the first is the skill list's sort key
    std::array<uint32_t, 16> m_adwValues{};
    uint32_t m_dwIcon = 0;

    void Clear() { *this = MagicConfig(); }
    // The name and the description (GB18030) up to their first zero byte, never
    // past their fields: a full field without a terminator is read whole.
    std::string NameText() const { return std::string(m_szName, FieldTextLength(m_szName, kNameSize)); }
    std::string DescText() const { return std::string(m_szDesc, FieldTextLength(m_szDesc, kDescSize)); }
    static size_t FieldTextLength(const char* text, int32_t size) {
        size_t n = 0;
        while (n < size_t(size) && text[n] != '\0') ++n;
        return n;
    }
    using T = MagicConfig;
    static auto Fields() {
        return Plain<F<&T::m_wMagicId>, F<&T::m_szName>, F<&T::m_nType>, F<&T::m_btHeroSkill>, F<&T::m_btJob>,
                     F<&T::m_dwCoolDown>, F<&T::m_dwRemainCoolDown>, F<&T::m_wValue6>, F<&T::m_nSkillValue>, F<&T::m_dwValue8>,
                     F<&T::m_wBaseMana>, F<&T::m_wManaSpan>, F<&T::m_anArray1>, F<&T::m_anArray2>,
                     F<&T::m_anArray3>, F<&T::m_anArray4>, F<&T::m_nValue11>, F<&T::m_nEnhanceType>,
                     F<&T::m_wMaxEnhanceLevel>, F<&T::m_vecPairs, Count::I32>, F<&T::m_szDesc>, F<&T::m_wMaxTrainLevel>,
                     F<&T::m_awNeedLevel>, F<&T::m_adwValues>, F<&T::m_dwIcon>>{};
    }
    // The packed image: where the list is kept in memory it carries 12 unusable bytes.
    static auto RawFields() {
        using namespace rawrec;
        return Layout<At<&T::m_wMagicId>, Text<&T::m_szName>, At<&T::m_nType>, At<&T::m_btHeroSkill>,
                      At<&T::m_btJob>, At<&T::m_dwCoolDown>, At<&T::m_dwRemainCoolDown>, At<&T::m_wValue6>,
                      At<&T::m_nSkillValue>, At<&T::m_dwValue8>, At<&T::m_wBaseMana>, At<&T::m_wManaSpan>,
                      At<&T::m_anArray1>, At<&T::m_anArray2>, At<&T::m_anArray3>, At<&T::m_anArray4>,
                      At<&T::m_nValue11>, At<&T::m_nEnhanceType>, At<&T::m_wMaxEnhanceLevel>, Gap<12>, Text<&T::m_szDesc>,
                      At<&T::m_wMaxTrainLevel>, At<&T::m_awNeedLevel>, At<&T::m_adwValues>, At<&T::m_dwIcon>>{};
    }
};

// One skill of the player.
struct MagicInfo : TRecord<MagicInfo> {
    uint8_t m_btLevel = 0, m_btMaxLevel = 0;
    int16_t m_nTrain = 0, m_nTrainNext = 0;
    uint8_t m_btState = 0, m_btAmplified = 0, m_btEnhanceLevel = 0;
    MagicConfig m_config;

    void Init() { *this = MagicInfo(); }
    using T = MagicInfo;
    static auto Fields() {
        return Plain<F<&T::m_btLevel>, F<&T::m_btMaxLevel>, F<&T::m_nTrain>, F<&T::m_nTrainNext>, F<&T::m_btState>,
                     F<&T::m_btAmplified>, F<&T::m_btEnhanceLevel>, F<&T::m_config>>{};
    }
    static auto RawFields() {
        using namespace rawrec;
        return Layout<At<&T::m_btLevel>, At<&T::m_btMaxLevel>, At<&T::m_nTrain>, At<&T::m_nTrainNext>,
                      At<&T::m_btState>, At<&T::m_btAmplified>, At<&T::m_btEnhanceLevel>, At<&T::m_config>>{};
    }
};

// A member of the player's team.
struct TeamMember : TRecord<TeamMember> {
    uint64_t m_nMemberId = 0;
    char m_szName[40] = {};
    char m_szText1[19] = {};
    char m_szText2[19] = {};
    int16_t m_nValue1 = 0, m_nValue2 = 0, m_nValue3 = 0;
    int32_t m_nValue4 = 0, m_nValue5 = 0;
    int64_t m_nValue6 = 0, m_nValue7 = 0, m_nValue8 = 0, m_nValue9 = 0;
    int32_t m_nValue10 = 0;
    char m_szText3[50] = {};

    using T = TeamMember;
    static auto Fields() {
        return Plain<F<&T::m_nMemberId>, F<&T::m_szName>, F<&T::m_szText1>, F<&T::m_szText2>, F<&T::m_nValue1>,
                     F<&T::m_nValue2>, F<&T::m_nValue3>, F<&T::m_nValue4>, F<&T::m_nValue5>, F<&T::m_nValue6>,
                     F<&T::m_nValue7>, F<&T::m_nValue8>, F<&T::m_nValue9>, F<&T::m_nValue10>,
                     F<&T::m_szText3>>{};
    }
};

// A character offered for sale: worn, bag and storage items, skills and the
// raw ability blocks, as the role-trade lists carry them.
struct RoleTradeItem : TRecord<RoleTradeItem> {  // 21 bytes: u8, u64, i32, i32, i32
    uint8_t m_byPlace = 0;  // 0 bag, 1 worn equipment, 2 storage
    uint64_t m_nItemGuid = 0;
    int32_t m_nTemplateIndex = 0, m_nSlot = 0, m_nCount = 0;
    using T = RoleTradeItem;
    static auto Fields() {
        return Plain<F<&T::m_byPlace>, F<&T::m_nItemGuid>, F<&T::m_nTemplateIndex>, F<&T::m_nSlot>,
                     F<&T::m_nCount>>{};
    }
};
struct RoleTradeMagic : TRecord<RoleTradeMagic> {  // 48 bytes: i32, raw 31, i32, i32, u8, i32
    int32_t m_nSkillId = 0;
    RawBlock<31> m_name;  // GB18030, up to the first zero or all 31 bytes
    int32_t m_nType = 0, m_nLevel = 0;
    uint8_t m_byStrengthen = 0;
    int32_t m_nIcon = 0;
    using T = RoleTradeMagic;
    static auto Fields() {
        return Plain<F<&T::m_nSkillId>, F<&T::m_name>, F<&T::m_nType>, F<&T::m_nLevel>, F<&T::m_byStrengthen>,
                     F<&T::m_nIcon>>{};
    }
};
struct RoleTradeInfo : TRecord<RoleTradeInfo> {
    static constexpr size_t kAbilitySize = 254, kSubAbilitySize = 40, kTitleCount = 30;
    uint64_t m_nPlayerGuid = 0;  // 0: no character
    std::string m_strName;       // GB18030
    uint8_t m_byJob = 0;
    int32_t m_nLevel = 0, m_nGender = 0;
    int16_t m_nHair = 0;
    std::vector<RoleTradeItem> m_vecItems;
    uint8_t m_byCurrency = 0;
    uint64_t m_nPrice = 0;
    uint64_t m_nLuckBoyGuid = 0;
    std::string m_strLuckBoyName;  // GB18030
    RawBlock<kAbilitySize> m_ability;        // little-endian, packed
    RawBlock<kSubAbilitySize> m_subAbility;  // ten i32
    std::vector<RoleTradeMagic> m_vecMagics;
    RawBlock<kTitleCount * 4> m_titles;  // 30 i32
    int32_t m_nActiveTitle = 0;

    void Init() { *this = RoleTradeInfo(); }
    using T = RoleTradeInfo;
    static auto Fields() {
        return Plain<F<&T::m_nPlayerGuid>, F<&T::m_strName>, F<&T::m_byJob>, F<&T::m_nLevel>, F<&T::m_nGender>,
                     F<&T::m_nHair>, F<&T::m_vecItems>, F<&T::m_byCurrency>, F<&T::m_nPrice>,
                     F<&T::m_nLuckBoyGuid>, F<&T::m_strLuckBoyName>, F<&T::m_ability>, F<&T::m_subAbility>,
                     F<&T::m_vecMagics>, F<&T::m_titles>, F<&T::m_nActiveTitle>>{};
    }
};

// An order of the consignment market.
struct TradeOrder : TRecord<TradeOrder> {
    uint64_t m_nOrderId = 0;
    std::vector<CGameItem> m_vecItems;
    uint64_t m_nSellerId = 0;
    std::string m_strSellerName;  // GB18030
    int16_t m_nSellerLevel = 0;
    uint64_t m_nBuyerId = 0;
    std::string m_strBuyerName;  // GB18030
    int32_t m_nCurrency = 0;
    uint64_t m_nPrice = 0;
    uint64_t m_nListedTime = 0, m_nDealTime = 0;  // seconds
    uint8_t m_byStatus = 0;

    void Init() { *this = TradeOrder(); }
    using T = TradeOrder;
    static auto Fields() {
        return Plain<F<&T::m_nOrderId>, F<&T::m_vecItems>, F<&T::m_nSellerId>, F<&T::m_strSellerName>,
                     F<&T::m_nSellerLevel>, F<&T::m_nBuyerId>, F<&T::m_strBuyerName>, F<&T::m_nCurrency>,
                     F<&T::m_nPrice>, F<&T::m_nListedTime>, F<&T::m_nDealTime>, F<&T::m_byStatus>>{};
    }
};

// One offer of the exchange shop.
struct ExchangeShopItem {
    uint8_t m_byKind = 0;
    int32_t m_nValue1 = 0, m_nValue2 = 0;
    std::string m_strName;
    uint8_t m_byValue3 = 0;
    CGameItem m_item;
    std::map<std::string, int32_t> m_mapMaterials1;
    std::map<std::string, int32_t> m_mapMaterials2;

    void Write(CBTArray& s) const;
    void Read(CBTArray& s);
};

// The goods block of the shop-information message.
struct ShopGoods : TRecord<ShopGoods> {
    int32_t m_nValue1 = 0;
    std::vector<ExchangeShopItem> m_vecItems;
    std::vector<int32_t> m_vecValues1;
    int32_t m_nValue2 = 0;
    std::vector<std::string> m_vecTexts1;
    std::vector<int32_t> m_vecValues2;
    int32_t m_nValue3 = 0;
    std::vector<std::string> m_vecTexts2;
    std::vector<int32_t> m_vecValues3;
    int32_t m_nValue4 = 0, m_nValue5 = 0, m_nValue6 = 0, m_nValue7 = 0;
    using T = ShopGoods;
    static auto Fields() {
        return Plain<F<&T::m_nValue1>, F<&T::m_vecItems>, F<&T::m_vecValues1>, F<&T::m_nValue2>, F<&T::m_vecTexts1>,
                     F<&T::m_vecValues2>, F<&T::m_nValue3>, F<&T::m_vecTexts2>, F<&T::m_vecValues3>,
                     F<&T::m_nValue4>, F<&T::m_nValue5>, F<&T::m_nValue6>, F<&T::m_nValue7>>{};
    }
};

// Mail header and mail.
struct tagMailBase {
    std::string m_strTitle;
    std::string m_strContent;
    uint64_t m_nValue1 = 0;
    std::string m_strText;
    int32_t m_nKind = 2;
    int32_t m_nCurrencyType = 0;
    uint32_t m_nCurrencyAmount = 0;

    virtual ~tagMailBase() = default;
    virtual void Write(CBTArray& s) const;
    virtual void Read(CBTArray& s);
};

struct tagMail : tagMailBase {
    uint64_t m_nMailGuid = 0;
    uint64_t m_nValue2 = 0;
    std::string m_strSender;
    int32_t m_nStatus = 0;
    int64_t m_nSendTime = 0;
    std::vector<CGameItem> m_vecItems;  // i32 count

    tagMail() { m_nKind = 0; }
    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

struct GuildListEntry : TRecord<GuildListEntry> {
    uint64_t m_nGuildId = 0;
    RawBlock<21> m_block1;  // 16 + 4 + 1 bytes
    RawBlock<40> m_block2;  // 16 + 16 + 8 bytes
    int32_t m_nValue1 = 0, m_nValue2 = 0, m_nValue3 = 0, m_nValue4 = 0, m_nValue5 = 0;
    std::string m_strText;
    uint8_t m_byValue6 = 0;
    int32_t m_nValue7 = 0;
    using T = GuildListEntry;
    static auto Fields() {
        return Plain<F<&T::m_nGuildId>, F<&T::m_block1>, F<&T::m_block2>, F<&T::m_nValue1>, F<&T::m_nValue2>,
                     F<&T::m_nValue3>, F<&T::m_nValue4>, F<&T::m_nValue5>, F<&T::m_strText>, F<&T::m_byValue6>,
                     F<&T::m_nValue7>>{};
    }
};

// The guild home record; strings are written up to their first NUL.
struct GuildHome {
    std::array<std::string, 2> m_strHead;
    std::array<int32_t, 3> m_anValues{};
    std::array<std::string, 8> m_strTexts;
    std::array<std::string, 20> m_strMore;

    void Write(CBTArray& s) const;
    void Read(CBTArray& s);
};

struct GuildRelation : TRecord<GuildRelation> {
    std::string m_strName1, m_strName2;
    int32_t m_nValue1 = 0, m_nValue2 = 0;
    using T = GuildRelation;
    static auto Fields() { return Plain<F<&T::m_strName1>, F<&T::m_strName2>, F<&T::m_nValue1>, F<&T::m_nValue2>>{}; }
};

struct GuildAllianceRequest : TRecord<GuildAllianceRequest> {
    std::string m_strName1, m_strName2;
    int32_t m_nValue1 = 0, m_nValue2 = 0;
    uint64_t m_nValue3 = 0;
    using T = GuildAllianceRequest;
    static auto Fields() {
        return Plain<F<&T::m_strName1>, F<&T::m_strName2>, F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_nValue3>>{};
    }
};

struct QuestListEntry : TRecord<QuestListEntry> {
    int32_t m_nValue1 = 0, m_nValue2 = 0;
    uint8_t m_byValue3 = 0;
    uint32_t m_dwValue4 = 0;
    std::array<int32_t, 10> m_anValues{};  // written with the count 10
    using T = QuestListEntry;
    static auto Fields() {
        return Plain<F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_byValue3>, F<&T::m_dwValue4>, F<&T::m_anValues>>{};
    }
};

// Where an item is and which item it is (built by the item requests).
struct ItemSlotInfo {
    uint8_t m_byKind = 0;
    int32_t m_nContainer = -1;
    int32_t m_nSlot = -1;
    int32_t m_nValue1 = -1;
    int32_t m_nValue2 = -1;
    CGameItem m_item;
    int32_t m_nValue3 = 0;
    int32_t m_nValue4 = 0;
    std::string m_strText;
};

// The eleven strings of the first server-configuration message.
struct ServerConfigStrings : TRecord<ServerConfigStrings> {
    std::array<std::string, 11> m_strValues;  // count 11, the reader keeps the first 11
    using T = ServerConfigStrings;
    static auto Fields() { return Plain<F<&T::m_strValues>>{}; }
};

#pragma once
// Mail: the mailbox as the server lists it (newest first, ten to a page), the
// read and write windows with their six item slots each, the list, read,
// pick, delete and send requests, and the server's results.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "logic/ZRItemCompArr.h"
#include "messages/Records.h"

namespace fairygui {
class GObject;
}

class ZRMail : public ZRService {
public:
    static constexpr int32_t kPerPage = 10;
    static constexpr int32_t kSlots = 6;
    static constexpr int32_t kReadContainer = 26;
    static constexpr int32_t kWriteContainer = 27;

    ZRMail();
    ~ZRMail() override;

    // ---- published to scripts (texts UTF-8) ----
    void RequestMailList();
    std::string GetCurPageMailInfo() const;
    std::string GetPageInfo() const;
    int32_t ChangePage(bool next);
    void ResetPage() { m_nCurPage = m_nCurPage2 = 1; }
    // Leaving the game: the list back to its first state, the mails freed.
    void ResetList();
    int32_t ReadMail(const std::string& id);
    std::string GetReadMailInfo() const;
    void ClearReadData();
    void RefreshReadBoxItem();
    void CreateReadItemBox(fairygui::GObject* button, int32_t index);
    void CreateWriteItemBxo(fairygui::GObject* button, int32_t index);
    int32_t PickUpMail();
    void PickUpAllMail();
    int32_t DeleteMail(const std::string& ids);
    int32_t SendMail(const std::string& receiver, const std::string& title, const std::string& content,
                     int32_t currencyType, int32_t amount);
    void SendQueryPlayerInfo(const std::string& name);
    int32_t OpenWrite();
    std::string GetWriteMoneyCbxValue() const;
    void BackWriteItemToBag();
    void CloseOther() { m_bCloseOther = true; }
    void DropItem(int32_t, int32_t, int32_t) {}

    // ---- for the game scene and the main screen ----
    void OpenMailWindows(bool enabled);
    // The main screen's per-frame call.
    void RefreshMailWindows();
    void FrameUpdate() { RefreshMailWindows(); }
    void OnMailList(std::vector<tagMail> mails);
    void OnMailNew(const tagMail& mail);
    void OnMailResult(uint64_t mailId, int16_t result);

    // ---- the pieces ----
    int32_t GetPickCode(const tagMail& mail) const;
    void SelectAndRead(tagMail& mail);
    void UpdatePages();
    void OnAttachmentTaken(uint64_t mailId);
    void RemoveMail(uint64_t mailId);
    void OnWriteSlotClick(int32_t index);
    void PlaceBesideList(const std::string& window);
    // The JSON object of a mail; null for a status other than 0, 1 and 3.
    static std::string MakeMailJsonText(const tagMail& mail);
    tagMail* FindMail(uint64_t id);

    // The settings the mail reads ("mail" of "Config/Setup.json"): currency k
    // (1-10) may be asked on delivery; sending and taking need a safe zone.
    // Off while there is no settings service.
    static bool IsCurrencyAllowed(int32_t k);
    static bool IsSafeZoneOnly();

    // Fields, in order.
    bool m_bFirstList = true;
    bool m_bCloseOther = false;
    int32_t m_nCurPage = 1;
    int32_t m_nCurPage2 = 1;
    int32_t m_nPageCount = 0;
    uint64_t m_nSelected = 0;
    std::vector<tagMail> m_mails;
    ZRItemCompArr m_readSlots;   // "读邮件格子", 6 slots
    ZRItemCompArr m_writeSlots;  // "写邮件格子", 6 slots
    CGameItem m_items[kSlots];

private:
    bool SafeZoneRefuses() const;
    void RepointReadSlots();
    void CreateSlot(fairygui::GObject* button, int32_t index, bool write);
};

#pragma once
// The UI service (core member 10): holds the avatar and dialog services (both with
// this service as parent), the emoji tag parser and a flag set to true.
#include "core/ZRService.h"
#include "ui/ZRDialog.h"
#include "ui/ZREmoji.h"
#include "world/ZRAvatar.h"

class ZRUI : public ZRService {
public:
    explicit ZRUI(ZRService* parent = nullptr);
    ~ZRUI() override;

    ZRAvatar& GetAvatar() { return m_avatar; }
    ZRDialog& GetDialog() { return m_dialog; }
    ZREmoji& GetEmoji() { return m_emoji; }
    bool GetFlag() const { return m_bFlag; }

private:
    ZRAvatar m_avatar;
    ZRDialog m_dialog;
    ZREmoji m_emoji;
    bool m_bFlag = true;
};

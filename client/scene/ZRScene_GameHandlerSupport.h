#pragma once
// Small lookups and the quit-or-logout box that several of the game scene's
// handler files share.
#include <string>

#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "gui/UIMainModule.h"
#include "logic/ZRGuild.h"
#include "logic/ZRItem.h"
#include "play/ZRProtection.h"

inline ZRProtection* Container() { return g_pProtection; }

inline ZRItem* BagItems() { return g_pProtection != nullptr ? &g_pProtection->m_item : ZRItem::GetInstance(); }

inline ZRGuild* Guild() { return g_pProtection != nullptr ? &g_pProtection->m_guild : nullptr; }

// The box of the scene's quit or logout choices: the current box goes first,
// a new one only while a scene runs.
inline UIMessageBoxWnd* SocialOkBox(const std::string& text) {
    UIMessageBoxWnd::CloseCurrent();
    if (g_pEngine == nullptr || g_pEngine->getCurrentScene() == nullptr) return nullptr;
    UIMessageBoxWnd* box = UIMessageBoxWnd::createByType(text, UIMessageBoxWnd::kTypeOk);
    if (box != nullptr)
        if (UIMainModule* main = UIMainModule::GetInstance()) main->ClearPressedKeys();
    return box;
}

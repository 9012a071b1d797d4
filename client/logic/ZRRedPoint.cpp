#include "logic/ZRRedPoint.h"

#include "logic/ItemHost.h"

std::string ZRRedPoint::s_strCurrentWindow;

ZRRedPoint::ZRRedPoint() : ZRService(nullptr) {}

ZRRedPoint::~ZRRedPoint() = default;

void ZRRedPoint::OnSceneEnter(ZRSceneObject* scene) { ZRService::OnSceneEnter(scene); }

void ZRRedPoint::OnDataChanged() { OnDataChanged(GetItemHost().GetFrameTime()); }

void ZRRedPoint::OnDataChanged(uint32_t now) {
    ItemHost& host = GetItemHost();
    if (now - m_dwLastNotice <= 500u) return;
    host.CallLuaFunctionNoArgs("OnRedPointDataRecv");
    if (!s_strCurrentWindow.empty()) host.CallLuaFunctionWithString("OnRedPointDataRecv", s_strCurrentWindow);
    m_dwLastNotice = now;
}

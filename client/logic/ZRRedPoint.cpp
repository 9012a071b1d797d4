/*
 * Passes change notices on to the scripts through one function, throttled against the time of the
 * last notice that went out.
 */
#include "logic/ZRRedPoint.h"

#include "logic/ItemHost.h"

ZRRedPoint::ZRRedPoint() : ZRService(nullptr) {}

ZRRedPoint::~ZRRedPoint() = default;

void ZRRedPoint::OnSceneEnter(ZRSceneObject* scene) { ZRService::OnSceneEnter(scene); }

void ZRRedPoint::OnDataChanged() { OnDataChanged(GetItemHost().GetFrameTime()); }

void ZRRedPoint::OnDataChanged(uint32_t now) {
    ItemHost& host = GetItemHost();
    // The unsigned difference survives a wrap of the clock; exactly 500 ms apart is still dropped,
    // 501 passes.
    if (m_bNoticed != 0 && now - m_dwLastNotice <= 500u) return;
    host.CallLuaFunctionNoArgs("OnRedPointDataRecv");
    const std::string& window = GetCurrentWindow();
    if (!window.empty()) host.CallLuaFunctionWithString("OnRedPointDataRecv", window);
    m_dwLastNotice = now;
    m_bNoticed = 1;
}

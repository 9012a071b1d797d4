#pragma once
// The box host without a main screen: nothing carried, no chat board, the
// game tick as its clock. Base of the test hosts.
#include "logic/ZRBox.h"
#include "res/ZRRes.h"

class BoxHostFake : public BoxHost {
public:
    const CGameItem* GetCarriedItem(int32_t& container, int32_t& cell) override {
        (void)container, (void)cell;
        return nullptr;
    }
    void RestoreMovingItem() override {}
    void ClearMovingItem() override {}
    void AddChatMessage(const std::string& text, uint32_t fore, uint32_t back) override {
        (void)text, (void)fore, (void)back;
    }
    void PlayEffect(const std::string& name) override { (void)name; }
    void ShowWindow(const std::string& name, bool show) override { (void)name, (void)show; }
    void SetRareBoxVisible(bool visible) override { (void)visible; }
    uint32_t Now() override { return ZRRes::GetGameTick(); }
};

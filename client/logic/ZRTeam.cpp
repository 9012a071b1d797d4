#include "logic/ZRTeam.h"

#include "ui/ZRBlock.h"

ZRTeam::ZRTeam() : ZRService(nullptr) {}

ZRTeam::~ZRTeam() = default;

void ZRTeam::RefreshTeamButton() {
    ZRBlock* block = ZRBlock::GetInstance();
    if (block == nullptr) return;
    block->TriggerUpdateCxx("组队");
    block->TriggerUpdateCxx("主界面/组队按钮");
}

/*
 * Passes the parent service to ZRService and adds nothing else.
 */
#include "gui/ZRBlock.h"

ZRBlock::ZRBlock(ZRService* parent) : ZRService(parent) {}
ZRBlock::~ZRBlock() = default;

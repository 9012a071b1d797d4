#include "res/ZRRes.h"

ZRRes::ZRRes(ZRService* parent) : ZRService(parent) {}
ZRRes::~ZRRes() = default;

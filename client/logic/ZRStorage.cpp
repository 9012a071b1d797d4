#include "logic/ZRStorage.h"

ZRStorage::ZRStorage() : ZRService(nullptr), m_pages{{50, "仓库格子"}, {50, "仓库格子"}, {50, "仓库格子"}} {}

ZRStorage::~ZRStorage() = default;

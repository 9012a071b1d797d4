#include "logic/ZRPlayer.h"

ZRPlayer::ZRPlayer() : ZRService(nullptr), m_strInfo("{}"), m_strExtra("{}") {}

ZRPlayer::~ZRPlayer() = default;

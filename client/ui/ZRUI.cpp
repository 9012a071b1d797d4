/*
 * Constructs the UI service; its members receive this once the ZRService base is built.
 */
#include "ui/ZRUI.h"

ZRUI::ZRUI(ZRService* parent) : ZRService(parent), m_avatar(this), m_dialog(this) {}
ZRUI::~ZRUI() = default;

#include "play/ZRProtocol.h"

ZRProtocol::ZRProtocol(ZRService* parent) : ZRService(parent) { ZRMagicRecords::SetActive(&m_MagicRecords); }

ZRProtocol::~ZRProtocol() {
    if (ZRMagicRecords::GetActive() == &m_MagicRecords) ZRMagicRecords::SetActive(nullptr);
}

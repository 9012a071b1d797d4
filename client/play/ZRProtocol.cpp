#include "play/ZRProtocol.h"

ZRProtocol::ZRProtocol(ZRService* parent) : ZRService(parent) {}
ZRProtocol::~ZRProtocol() = default;

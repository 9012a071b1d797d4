#include "script/ZRScript.h"

ZRScript::ZRScript(ZRService* parent) : ZRService(parent) {}
ZRScript::~ZRScript() = default;

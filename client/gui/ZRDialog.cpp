/*
 * Hands the parent service to ZRService and adds nothing else.
 */
#include "gui/ZRDialog.h"

ZRDialog::ZRDialog(ZRService* parent) : ZRService(parent) {}
ZRDialog::~ZRDialog() = default;

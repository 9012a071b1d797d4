#include "bindings/BindingServices.h"

#include "core/ZRService.h"

void KeepScriptMadeService(ZRService* service) {
    if (service == nullptr) return;
    if (service->getParent() != nullptr || !service->getChildren().empty()) service->retain();
}

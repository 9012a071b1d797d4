#pragma once
// The dialog service, a child of the UI service.
#include "core/ZRService.h"

class ZRDialog : public ZRService {
public:
    explicit ZRDialog(ZRService* parent = nullptr);
    ~ZRDialog() override;
};

#pragma once
// The player actors' services of tools and tests that draw dressed players:
// the worn looks from an equipment service's look table, every other answer
// the fake's. Built only into tests and tools, like every fake.
#include "play/ZRHumanLooks.h"
#include "world/HumanServicesFake.h"

class LookTableServicesFake : public WornLookServices<HumanServicesFake> {
public:
    explicit LookTableServicesFake(ZREquip* equip) : WornLookServices(equip) {}
};

#pragma once
// The game tables the logic hub asks of services outside the gameplay
// container: the resource service's package-number table (the effect image
// list) at table step 8 and when the server pushes a new copy, then the actor
// configuration's actions and looks (steps 9 and 10). Without an actor
// configuration those two steps fail and are logged as unbound.
#include "app/ZRLogic.h"

class ZRRes;
class ZRActorConfig;

class ZRResGameTables : public GameTableProvider {
public:
    explicit ZRResGameTables(ZRRes& res, ZRActorConfig* actors = nullptr) : m_res(res), m_actors(actors) {}

    StagedTable ReadPackageNumberTable() override;
    StagedTable ReadActionTable() override;
    StagedTable ReadAvatarTable() override;

private:
    ZRRes& m_res;
    ZRActorConfig* m_actors;
};

#pragma once
// The game tables the logic hub asks of services outside the gameplay
// container: the resource service's package-number table (the effect image
// list) at table step 8 and when the server pushes a new copy. The action and
// avatar tables belong to the actor configuration, which answers them once it
// has its loaders; until then those steps fail and are logged as unbound.
#include "ZRLogic.h"

class ZRRes;

class ZRResGameTables : public GameTableProvider {
public:
    explicit ZRResGameTables(ZRRes& res) : m_res(res) {}

    bool LoadPackageNumberTable() override;
    bool LoadActionTable() override;
    bool LoadAvatarTable() override;

private:
    ZRRes& m_res;
};

#include "client/game/TableEnv.h"

TableEnv& TheTableEnv()
{
    static TableEnv env;
    return env;
}

int TableMaxSlots()
{
    const int slots = TheTableEnv().maxSlots;
    if (slots < 2)
        return 2;
    return slots > 32 ? 32 : slots;
}

CTableLock& TheTableLock()
{
    static CTableLock lock;
    return lock;
}

#include "backends.h"

#include <QtGlobal>

// The backends module's entry point (loadBackendsModule): the backends it carries.
extern "C" Q_DECL_EXPORT const Backends *dreamloomBackends()
{
    return &linkedBackends();
}

/*
 * Loads the backends library from a directory by resolving its single C entry point, and returns
 * the Backends object that entry point gives.
 */
#include "backendsmodule.h"

#include <QLibrary>

const Backends *loadBackendsModule(const QString &directory, QString *error)
{
    // Its entry point, extern "C" (src/app/backendsentry.cpp).
    using Entry = const Backends *(*)();
    QLibrary module(directory + QStringLiteral("/dreamloom_backends"));
    // A null result covers both a library that cannot be loaded and a missing symbol; errorString
    // tells which.
    const auto entry = reinterpret_cast<Entry>(module.resolve("dreamloomBackends"));
    if (!entry) {
        *error = QStringLiteral("The generation service and the HTTP client cannot be loaded: ") +
                 module.errorString();
        return nullptr;
    }
    return entry();
}

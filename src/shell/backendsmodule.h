#pragma once

#include <QString>

class Backends;

// The backends of the module in directory (the executable's), loaded for good; on failure
// returns null and sets error. Safe on any thread.
const Backends *loadBackendsModule(const QString &directory, QString *error);

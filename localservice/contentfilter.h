#pragma once

#include <QString>

// The service's content filter: whether a prompt names something it withholds when the
// request asks to hide unsafe pictures. Whole words, any case.
namespace ContentFilter {
bool blocks(const QString &prompt);
}

#pragma once

#include <QString>
#include <gtest/gtest.h>
#include <string>

// Whether a test that lacks root or mount rights must fail rather than skip: CI runs as root with
// those rights, so there a skip would hide a test that never ran.
inline bool rightsRequired()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

// Leaves the current test (or fixture set-up) for want of root or mount rights: skipped with the
// reason, or failed under CI=true.
#define DREAMLOOM_SKIP_WITHOUT_RIGHTS(why)                                                        \
    do {                                                                                           \
        const std::string reason = (why);                                                          \
        if (rightsRequired())                                                                      \
            GTEST_FAIL() << reason << " (CI=true: this run must have those rights)";               \
        else                                                                                       \
            GTEST_SKIP() << reason;                                                                \
    } while (false)

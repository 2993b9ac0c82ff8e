#pragma once

#include "model.h"

// A screen controller whose prompt views edit the screen's own model instead of the shared
// current one (the advanced settings screen).
class ScreenModel {
public:
    virtual ~ScreenModel() = default;
    virtual ModelPtr screenModel() const = 0;
};

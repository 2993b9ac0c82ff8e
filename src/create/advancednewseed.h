#pragma once

#include "advancedcontrol.h"

#include <QtQml/qqmlregistration.h>

// The new-seed button of the advanced screen: draws a fresh seed and posts "home.seed.changed".
class AdvancedNewSeed : public AdvancedControl {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit AdvancedNewSeed(QObject *parent = nullptr);
    explicit AdvancedNewSeed(ModelManager &manager, QObject *parent = nullptr);

    Q_INVOKABLE void tap();

protected:
    void loaded() override {}
};

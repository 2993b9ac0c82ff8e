#pragma once

#include "model.h"

#include <QObject>

class ModelManager;

// The base of the advanced screen's controls: each starts on the shared current model and, on
// its first layout pass, switches to the model of the screen that contains it.
class AdvancedControl : public QObject {
    Q_OBJECT
public:
    explicit AdvancedControl(ModelManager &manager, QObject *parent = nullptr);

    // The model edited: the screen's own once loaded inside one, else the shared current model.
    ModelPtr model() const;
    bool isLoaded() const { return m_didLoad; }

    // First layout pass (once): adopt the model of screen when it has one of its own, then
    // wire the control (loaded()).
    Q_INVOKABLE void load(QObject *screen = nullptr);

protected:
    virtual void loaded() = 0;
    ModelManager &manager() const { return *m_manager; }
    // Observes name for as long as this control lives.
    void observe(const QString &name, std::function<void()> handler);

private:
    ModelManager *m_manager;
    ModelPtr m_screenModel;
    bool m_didLoad = false;
};

/*
 * A control edits the shared manager's model until load hands it a screen that implements
 * ScreenModel, then keeps that screen's model. load acts at most once and ends by calling the
 * subclass's loaded to wire its observers.
 */
#include "advancedcontrol.h"

#include "modelmanager.h"
#include "screenmodel.h"

AdvancedControl::AdvancedControl(ModelManager &manager, QObject *parent)
    : QObject(parent), m_manager(&manager)
{
}

ModelPtr AdvancedControl::model() const
{
    // The shared model is looked up at each use: it is replaced when onboarding finishes.
    return m_screenModel ? m_screenModel : m_manager->_model;
}

void AdvancedControl::load(QObject *screen)
{
    if (m_didLoad)
        return;
    m_didLoad = true;
    if (const auto *owner = dynamic_cast<const ScreenModel *>(screen))
        m_screenModel = owner->screenModel();
    loaded();
}

void AdvancedControl::observe(const QString &name, std::function<void()> handler)
{
    m_manager->notifications().addObserver(
        name, this, [handler = std::move(handler)](const Notification &) { handler(); });
}

/*
 * The didOnboard flag links two pieces: the container sets and syncs it when it is about to
 * disappear, and OnboardingCheck reads it each time the home screen appears. While the flag is
 * unset and the check is enabled, the check opens the onboarding. The check is one process-wide
 * instance, handed to QML with C++ ownership so the engine never deletes it.
 */
#include "onboardingnavigationviewcontroller.h"

#include "navigator.h"
#include "preferencekeys.h"
#include "preferencesstore.h"

#include <QJSEngine>
#include <QQmlEngine>

OnboardingNavigationViewController::OnboardingNavigationViewController(QObject *parent)
    : OnboardingNavigationViewController(PreferencesStore::shared(), parent)
{
}

OnboardingNavigationViewController::OnboardingNavigationViewController(
    std::shared_ptr<PreferencesStore> preferences, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences))
{
}

void OnboardingNavigationViewController::willDisappear()
{
    m_preferences->setValue(PreferenceKeys::didOnboard, true);
    m_preferences->sync();
}

OnboardingCheck::OnboardingCheck(std::shared_ptr<PreferencesStore> preferences,
                                 Navigator &navigator, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences)), m_navigator(navigator)
{
}

OnboardingCheck &OnboardingCheck::shared()
{
    // Created on first use and never deleted; C++ and QML get the same object.
    static OnboardingCheck *check =
        new OnboardingCheck(PreferencesStore::shared(), Navigator::shared());
    return *check;
}

OnboardingCheck *OnboardingCheck::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&shared(), QJSEngine::CppOwnership);
    return &shared();
}

void OnboardingCheck::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

OnboardingCheck::Outcome OnboardingCheck::homeAppeared()
{
    if (!m_enabled || m_preferences->flag(PreferenceKeys::didOnboard))
        return Nothing;
    m_navigator.openOnboarding();
    return OnboardingShown;
}

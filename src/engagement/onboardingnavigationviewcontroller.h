#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

class PreferencesStore;
class Navigator;

// The onboarding container (its pages, then the result screen in the onboarding mode) and
// the first-launch rule: the home screen shows the onboarding until "didOnboard" is set, which
// happens as soon as the container goes away, however that happens.
class OnboardingNavigationViewController : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit OnboardingNavigationViewController(QObject *parent = nullptr);
    OnboardingNavigationViewController(std::shared_ptr<PreferencesStore> preferences,
                                       QObject *parent = nullptr);

    // The container is about to disappear: onboarding is done for good.
    Q_INVOKABLE void willDisappear();

private:
    std::shared_ptr<PreferencesStore> m_preferences;
};

// What the home screen does each time it has appeared: the onboarding while it is not done.
// (The rating card comes only after a new picture, from the result screen.)
class OnboardingCheck : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
public:
    enum Outcome { Nothing, OnboardingShown };
    Q_ENUM(Outcome)

    OnboardingCheck(std::shared_ptr<PreferencesStore> preferences, Navigator &navigator,
                    QObject *parent = nullptr);
    static OnboardingCheck &shared();
    static OnboardingCheck *create(class QQmlEngine *, class QJSEngine *);

    // Off, the home screen shows neither (a screenshot of a named page wants that page alone).
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    Q_INVOKABLE Outcome homeAppeared();

signals:
    void enabledChanged();

private:
    std::shared_ptr<PreferencesStore> m_preferences;
    Navigator &m_navigator;
    bool m_enabled = true;
};

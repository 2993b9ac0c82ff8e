#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

class PreferencesStore;

// Whether pictures the user saves or shares carry their prompt and settings (on unless
// turned off).
class PicturesSetting : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool carryPrompt READ carryPrompt WRITE setCarryPrompt NOTIFY carryPromptChanged)
public:
    explicit PicturesSetting(QObject *parent = nullptr);
    PicturesSetting(std::shared_ptr<PreferencesStore> preferences, QObject *parent = nullptr);

    bool carryPrompt() const;
    void setCarryPrompt(bool carry);

signals:
    void carryPromptChanged();

private:
    std::shared_ptr<PreferencesStore> m_preferences;
};

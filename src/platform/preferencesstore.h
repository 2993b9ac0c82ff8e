#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>
#include <mutex>

// The user-preferences store: small typed values under text keys, kept across launches.
// Values may be booleans, numbers, texts and lists of objects (QVariantList of QVariantMap).
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    // The stored value, or an invalid QVariant when the key is absent.
    virtual QVariant value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void remove(const QString &key) = 0;
    // Writes pending changes to permanent storage.
    virtual void sync() = 0;

    // A boolean flag; absent or not a boolean reads as fallback.
    bool flag(const QString &key, bool fallback = false) const;

    // The process-wide store (QSettings in the user's configuration folder unless replaced).
    static std::shared_ptr<PreferencesStore> shared();
    static void setShared(std::shared_ptr<PreferencesStore> store);
};

// Preferences kept by QSettings in a JSON file; types survive the round trip.
class SettingsPreferencesStore : public PreferencesStore {
public:
    // The user's own preferences file of this application.
    SettingsPreferencesStore();
    // Preferences kept in the given file.
    explicit SettingsPreferencesStore(const QString &filePath);

    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;
    void sync() override;

private:
    mutable std::mutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};

/*
 * Backs the preferences store with QSettings writing a JSON file. It also keeps one replaceable
 * process-wide store behind a mutex. Each SettingsPreferencesStore serializes its own calls on its
 * single QSettings object with its own mutex.
 */
#include "preferencesstore.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// QSettings keeps the preferences as one JSON object, so booleans, numbers, texts and lists of
// objects read back with their types (an INI file would read every plain value back as text).
bool readJson(QIODevice &device, QSettings::SettingsMap &map)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(device.readAll(), &error);
    // A file that is not valid JSON, or whose top level is not an object, is reported to QSettings
    // as a format error instead of being read as empty.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    map = document.object().toVariantMap();
    return true;
}

bool writeJson(QIODevice &device, const QSettings::SettingsMap &map)
{
    return device.write(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson()) >= 0;
}

QSettings::Format jsonFormat()
{
    // The function-local static registers the format once, on first use, even when several threads
    // call at the same time.
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}

std::mutex sharedMutex;
std::shared_ptr<PreferencesStore> &sharedStore()
{
    static std::shared_ptr<PreferencesStore> store;
    return store;
}
} // namespace

bool PreferencesStore::flag(const QString &key, bool fallback) const
{
    const QVariant stored = value(key);
    // Only a stored boolean counts. For example, a stored text "true" or the number 1 reads as
    // fallback.
    return stored.typeId() == QMetaType::Bool ? stored.toBool() : fallback;
}

std::shared_ptr<PreferencesStore> PreferencesStore::shared()
{
    std::lock_guard lock(sharedMutex);
    // The store is made lazily on the first call. After setShared(nullptr), the next call makes a
    // new default store.
    if (!sharedStore())
        sharedStore() = std::make_shared<SettingsPreferencesStore>();
    return sharedStore();
}

void PreferencesStore::setShared(std::shared_ptr<PreferencesStore> store)
{
    std::lock_guard lock(sharedMutex);
    sharedStore() = std::move(store);
}

SettingsPreferencesStore::SettingsPreferencesStore()
    : m_settings(std::make_unique<QSettings>(jsonFormat(), QSettings::UserScope,
                                             QStringLiteral("Dreamloom"),
                                             QStringLiteral("Dreamloom")))
{
}

SettingsPreferencesStore::SettingsPreferencesStore(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, jsonFormat()))
{
}

QVariant SettingsPreferencesStore::value(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    return m_settings->value(key);
}

void SettingsPreferencesStore::setValue(const QString &key, const QVariant &value)
{
    std::lock_guard lock(m_mutex);
    m_settings->setValue(key, value);
}

void SettingsPreferencesStore::remove(const QString &key)
{
    std::lock_guard lock(m_mutex);
    m_settings->remove(key);
}

void SettingsPreferencesStore::sync()
{
    std::lock_guard lock(m_mutex);
    m_settings->sync();
}

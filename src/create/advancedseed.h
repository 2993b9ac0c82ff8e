#pragma once

#include "advancedcontrol.h"

#include <QtQml/qqmlregistration.h>
#include <optional>

// The seed label of the advanced screen; shows the model's seed on every "home.seed.changed".
class AdvancedSeed : public AdvancedControl {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
public:
    explicit AdvancedSeed(QObject *parent = nullptr);
    explicit AdvancedSeed(ModelManager &manager, QObject *parent = nullptr);

    QString text() const { return m_text; }

    // The decimal form of a seed: an optional minus sign and digits, without grouping.
    static QString seedText(qint64 seed);
    // The seed typed text gives: the number read as a decimal floating-point number by the C
    // library's rules in the "C" locale (whatever the user's locale), truncated toward zero.
    // The whole text must be read; an empty text, one starting with white space, or one whose
    // value is not finite or lies outside the 64-bit range gives none. A text of only a sign
    // and digits is read exactly, also beyond the 53 bits a double holds.
    static std::optional<qint64> parseSeed(const QString &text);

signals:
    void textChanged();

protected:
    void loaded() override;

private:
    QString m_text;
};

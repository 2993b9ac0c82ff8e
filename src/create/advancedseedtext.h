#pragma once

#include "advancedcontrol.h"

#include <QtQml/qqmlregistration.h>

// The seed text field of the advanced screen. Each edit sets the model's seed (0 for a text
// that is not a number) and posts "home.seed.changed", after which the field shows the seed
// again, so the text is normalised on every keystroke. Read-only while the model draws a fresh
// seed for every request.
class AdvancedSeedText : public AdvancedControl {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool editAble READ editAble NOTIFY editAbleChanged)
public:
    explicit AdvancedSeedText(QObject *parent = nullptr);
    explicit AdvancedSeedText(ModelManager &manager, QObject *parent = nullptr);

    QString text() const { return m_text; }
    bool editAble() const { return m_editAble; }

    // The user changed the field's text (typing or pasting).
    Q_INVOKABLE void edit(const QString &text);

signals:
    void textChanged();
    void editAbleChanged();
    // The field should take the keyboard ("home.seed.forcus").
    void focusRequested();

protected:
    void loaded() override;

private:
    void seedChange();
    void setText(const QString &text);

    QString m_text;
    bool m_editAble = true;
    QString m_constantText;
};

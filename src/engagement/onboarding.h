#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "carousel.h"
class Pasteboard;

// The onboarding's first page: the sample carousel with the centred sample's prompt under it,
// a copy button for that prompt and the way on to the second page.
class Onboarding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Carousel *carousel READ carousel CONSTANT)
    Q_PROPERTY(QString prompt READ prompt NOTIFY promptChanged)
public:
    // The catalogue's samples and the general pasteboard.
    explicit Onboarding(QObject *parent = nullptr);
    Onboarding(Carousel *carousel, std::shared_ptr<Pasteboard> pasteboard,
               QObject *parent = nullptr);

    Carousel *carousel() const { return m_carousel; }
    QString prompt() const { return m_prompt; }

    // Copies the prompt shown.
    Q_INVOKABLE void copy();
    // On to the second page.
    Q_INVOKABLE void continueOnboarding() { emit continueRequested(); }

signals:
    void promptChanged();
    void continueRequested();

private:
    void setPrompt(const QString &prompt);

    Carousel *m_carousel;
    std::shared_ptr<Pasteboard> m_pasteboard;
    QString m_prompt;
};

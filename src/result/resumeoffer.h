#pragma once

#include "resultalertstack.h"
#include "restoredwork.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

class ModelManager;
class Navigator;
class QQmlEngine;
class QJSEngine;

// At start, the work a run that ended (a crash, a kill, a power loss) left unsaved, as the
// journal kept it: offered on a card, to continue on the result screen as it was or to discard.
// Work that another running process is busy with is left to it.
class ResumeOffer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ResultAlertStack *alerts READ alerts CONSTANT)
public:
    static const QString title;
    static const QString message;
    static const QString discardText;
    static const QString continueText;

    ResumeOffer(ModelManager &manager, Navigator &navigator, std::shared_ptr<Journal> journal,
                QString imageDirectory, QObject *parent = nullptr);
    static ResumeOffer *create(QQmlEngine *, QJSEngine *);

    ResultAlertStack *alerts() const { return m_alerts; }
    // Takes the kept work over and offers the newest project's, once per process.
    Q_INVOKABLE void check();

private:
    void offer();

    ModelManager &m_manager;
    Navigator &m_navigator;
    std::shared_ptr<Journal> m_journal;
    QString m_imageDirectory;
    bool m_checked = false;
    std::vector<RestoredWork> m_work; // newest first
    ResultAlertStack *m_alerts;
};

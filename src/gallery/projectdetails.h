#pragma once

#include "historybin.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The details of one project of the your-arts page: the whole prompt and negative prompt, the
// theme and model, steps, prompt strength, seed, sizes and dates of its current generation,
// and a line for each generation with what was done to it. From here the prompt is copied,
// the settings are taken into the advanced screen, and a project in the bin is restored or,
// after a question, deleted for good.
class ProjectDetails : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the your-arts page's details")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString prompt READ prompt NOTIFY changed)
    Q_PROPERTY(QString negativePrompt READ negativePrompt NOTIFY changed)
    Q_PROPERTY(QStringList facts READ facts NOTIFY changed)
    Q_PROPERTY(QStringList generations READ generations NOTIFY changed)
    Q_PROPERTY(bool favourite READ favourite NOTIFY changed)
    Q_PROPERTY(bool inBin READ inBin NOTIFY changed)
    Q_PROPERTY(bool purgeQuestion READ purgeQuestion NOTIFY changed)
public:
    explicit ProjectDetails(ModelManager &manager, QObject *parent = nullptr);

    void show(const ProjectPtr &project);
    // The project changed or left the history: shows it as it is now, or closes.
    void refresh();

    bool shown() const { return m_project != nullptr; }
    QString prompt() const;
    QString negativePrompt() const;
    // Label and value, one after the other: "Theme", "Anime", "Steps", "20", ...
    QStringList facts() const;
    QStringList generations() const;
    bool favourite() const { return m_project && m_project->favourite; }
    bool inBin() const { return m_project && m_project->deletedAt; }
    bool purgeQuestion() const { return m_purgeQuestion; }

    Q_INVOKABLE void close();
    Q_INVOKABLE void copyPrompt();
    // Opens the advanced screen on a copy of the current generation's settings, as "Adjust"
    // does on a result; it then generates a new project.
    Q_INVOKABLE void useSettings();
    Q_INVOKABLE void toggleFavourite();
    Q_INVOKABLE void restore();
    // "Delete for good" asks first; the answer comes back to purge() or cancelPurge().
    Q_INVOKABLE void askPurge();
    Q_INVOKABLE void purge();
    Q_INVOKABLE void cancelPurge();

signals:
    void changed();
    // A short confirmation for the transient message ("Copied to clipboard!").
    void toastRequested(const QString &text);

private:
    ModelManager &m_manager;
    HistoryBin m_bin;
    ProjectPtr m_project;
    bool m_purgeQuestion = false;
};

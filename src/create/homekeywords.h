#pragma once

#include "prompttarget.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class Catalogue;

// The keyword picker: the catalogue's keywords in rows of `columns` (three on a phone); a
// tapped keyword is appended to the prompt, or to the negative prompt, of the model it edits.
// The same picker serves the home screen and the advanced screen's prompt and negative prompt.
class HomeKeywords : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // The keywords extend the negative prompt instead of the prompt.
    Q_PROPERTY(bool negativePrompt READ negativePrompt WRITE setNegativePrompt NOTIFY
                   negativePromptChanged)
    // A screen with a model of its own (a ScreenModel) whose model the picker edits; none: the
    // shared current model.
    Q_PROPERTY(QObject *screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
public:
    enum Role { KeywordsRole = Qt::UserRole + 1 }; // the row's keywords, at most `columns`

    explicit HomeKeywords(QObject *parent = nullptr);
    // Keywords from catalogue (null: the bundled one).
    HomeKeywords(ModelManager &manager, const Catalogue *catalogue = nullptr,
                 QObject *parent = nullptr);

    bool negativePrompt() const { return m_target.field() == PromptTarget::Field::negativePrompt; }
    void setNegativePrompt(bool negative);
    QObject *screen() const { return m_screen; }
    void setScreen(QObject *screen);
    // Edits this model from now on (null: the shared current model).
    void setModel(ModelPtr model) { m_target.setModel(std::move(model)); }
    ModelPtr model() const { return m_target.model(); }
    int columns() const { return m_columns; }
    void setColumns(int columns);

    // The number of rows: ceil(keywords / columns).
    int keyNum() const;
    // The keywords of row i (the ones that exist of its `columns` places).
    QStringList row(int i) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A tap on keyword: appended with the prompt rules; false when the text would grow too long.
    Q_INVOKABLE bool pick(const QString &keyword);

signals:
    void negativePromptChanged();
    void screenChanged();
    void columnsChanged();

private:
    PromptTarget m_target;
    QStringList m_keywords;
    QObject *m_screen = nullptr;
    int m_columns = 3;
};

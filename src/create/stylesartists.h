#pragma once

#include "prompttarget.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class Catalogue;
struct NamedPicture;

// The styles and artists panel: the catalogue's styles, or its artists, as pictures with
// names; a tap appends the name to the prompt of the model it edits. The tool bars' styles and
// artists buttons ("home.promptSearch.styles", "home.promptSearch.artists") choose the list.
class StylesArtists : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool artists READ artists NOTIFY artistsChanged)
    // A screen with a model of its own (a ScreenModel) whose model the panel edits; none: the
    // shared current model.
    Q_PROPERTY(QObject *screen READ screen WRITE setScreen NOTIFY screenChanged)
public:
    enum Role { NameRole = Qt::UserRole + 1, PictureRole }; // picture: an image address

    explicit StylesArtists(QObject *parent = nullptr);
    // Lists from catalogue (null: the bundled one).
    StylesArtists(ModelManager &manager, const Catalogue *catalogue = nullptr,
                  QObject *parent = nullptr);

    // Whether the artists are shown (else the styles).
    bool artists() const { return m_artists; }
    QObject *screen() const { return m_screen; }
    void setScreen(QObject *screen);
    // Edits this model from now on (null: the shared current model).
    void setModel(ModelPtr model) { m_target.setModel(std::move(model)); }
    ModelPtr model() const { return m_target.model(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void stylesModel() { show(false); }
    void artistsModel() { show(true); }
    // A tap on item i: its name appended with the prompt rules; false when nothing changed.
    Q_INVOKABLE bool pick(int i);

signals:
    void artistsChanged();
    void screenChanged();

private:
    const QList<NamedPicture> &items() const;
    void show(bool artists);

    PromptTarget m_target;
    const Catalogue *m_catalogue;
    QObject *m_screen = nullptr;
    bool m_artists = false;
};

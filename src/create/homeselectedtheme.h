#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class Catalogue;
class ModelManager;

// The card of the chosen theme: its picture and "<name> Theme", and the deselect button.
class HomeSelectedTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString themeName READ themeName NOTIFY themeChanged)
    Q_PROPERTY(QString picture READ picture NOTIFY themeChanged)
public:
    explicit HomeSelectedTheme(QObject *parent = nullptr);
    // Pictures named after catalogue's themes (null: the bundled one).
    HomeSelectedTheme(ModelManager &manager, const Catalogue *catalogue = nullptr,
                      QObject *parent = nullptr);

    // "<name> Theme"; empty without a theme.
    QString themeName() const { return m_themeName; }
    // The address of the theme's picture; empty without a theme.
    QString picture() const { return m_picture; }

    // The shared current model goes back to no theme and the default model name, and
    // "home.theme.deselect" is posted.
    Q_INVOKABLE void deselect();

signals:
    void themeChanged();

private:
    void refresh();

    ModelManager *m_manager;
    const Catalogue *m_catalogue;
    QString m_themeName;
    QString m_picture;
};

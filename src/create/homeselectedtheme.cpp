/*
 * Keeps the home card's title and picture in step with the theme of the shared current model, and
 * clears that theme on request. The constructor subscribes to theme select and deselect changes
 * and reads the model once straight away. Each refresh rebuilds the title, looks up the theme's
 * catalogue position for the picture address, and signals only when either string differs.
 */
#include "homeselectedtheme.h"

#include "catalogue.h"
#include "catalogueimageprovider.h"
#include "modelmanager.h"

HomeSelectedTheme::HomeSelectedTheme(QObject *parent)
    : HomeSelectedTheme(ModelManager::shared(), nullptr, parent)
{
}

HomeSelectedTheme::HomeSelectedTheme(ModelManager &manager, const Catalogue *catalogue,
                                     QObject *parent)
    : QObject(parent), m_manager(&manager),
      m_catalogue(catalogue ? catalogue : &Catalogue::shared())
{
    // Both kinds are observed, so a theme chosen or cleared anywhere, not only through this card,
    // updates it.
    for (ChangeKind kind : {ChangeKind::themeSelect, ChangeKind::themeDeselect})
        manager.notifications().addObserver(changeName(kind), this,
                                            [this](const Notification &) { refresh(); });
    refresh();
}

void HomeSelectedTheme::deselect()
{
    const ModelPtr model = m_manager->_model;
    model->setTheme(nullptr);
    model->modelName = Defaults::ModelName::_default;
    m_manager->postChange(ChangeKind::themeDeselect);
}

void HomeSelectedTheme::refresh()
{
    const Constants::ThemePtr theme = m_manager->_model->theme();
    QString name, picture;
    if (theme) {
        name = theme->name + QStringLiteral(" Theme");
        const QList<Constants::ThemePtr> &themes = m_catalogue->themes();
        // There is no break, so when several catalogue entries match, the last one's position
        // gives the picture; with no match the name is set but the picture stays empty.
        for (qsizetype i = 0; i < themes.size(); ++i)
            if (Constants::sameTheme(themes.at(i), theme))
                picture = CatalogueImageProvider::themeUrl(int(i));
    }
    // Comparing both strings keeps themeChanged quiet when a notification leaves the card as it
    // was.
    if (name == m_themeName && picture == m_picture)
        return;
    m_themeName = name;
    m_picture = picture;
    emit themeChanged();
}

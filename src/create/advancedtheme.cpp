/*
 * Offers the catalogue's themes to QML as a list model with a "No Theme" row first, and applies a
 * chosen row to the model. Theme select and deselect changes are followed so the header picture
 * stays current. Rows are offset by one from the theme list in ThemeRows, select and rowNamed
 * alike.
 */
#include "advancedtheme.h"

#include "catalogue.h"
#include "modelmanager.h"

namespace {
// Row 0 "No Theme", then the themes: name and picture.
class ThemeRows : public QAbstractListModel {
public:
    enum Role { NameRole = Qt::UserRole + 1, ImageRole, EmptyRole };

    // The rows hold a function rather than a copy, so every call reads the theme list as it is at
    // that moment.
    ThemeRows(std::function<const QList<Constants::ThemePtr> &()> themes, QObject *parent)
        : QAbstractListModel(parent), m_themes(std::move(themes))
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Any valid parent has no children, which keeps the model a flat list. With three themes
        // there are four rows.
        return parent.isValid() ? 0 : int(m_themes().size()) + 1;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const int row = index.row();
        if (row < 0 || row >= rowCount())
            return {};
        if (role == EmptyRole)
            return row == 0;
        if (row == 0)
            return role == NameRole ? QVariant(QStringLiteral("No Theme")) : QVariant(QImage());
        const Constants::ThemePtr &theme = m_themes().at(row - 1);
        if (role == NameRole)
            return theme->name;
        // A theme whose picture gives no image shows an empty one.
        if (role == ImageRole)
            return theme->image.image().value_or(QImage());
        return {};
    }

    QHash<int, QByteArray> roleNames() const override
    {
        return {{NameRole, "name"}, {ImageRole, "image"}, {EmptyRole, "empty"}};
    }

private:
    std::function<const QList<Constants::ThemePtr> &()> m_themes;
};
} // namespace

AdvancedTheme::AdvancedTheme(QObject *parent) : AdvancedTheme(ModelManager::shared(), nullptr, parent)
{
}

AdvancedTheme::AdvancedTheme(ModelManager &manager, const Catalogue *catalogue, QObject *parent)
    : AdvancedControl(manager, parent), m_catalogue(catalogue),
      m_items(new ThemeRows([this]() -> const QList<Constants::ThemePtr> & { return themes(); },
                            this))
{
}

const QList<Constants::ThemePtr> &AdvancedTheme::themes() const
{
    return (m_catalogue ? *m_catalogue : Catalogue::shared()).themes();
}

QImage AdvancedTheme::headerImage() const
{
    const Constants::ThemePtr &theme = model()->theme();
    return theme ? theme->image.image().value_or(QImage()) : QImage();
}

void AdvancedTheme::loaded()
{
    for (ChangeKind kind : {ChangeKind::themeSelect, ChangeKind::themeDeselect})
        observe(changeName(kind), [this] { emit headerChanged(); });
    // Emitted once on load so the header shows the theme the model already has.
    emit headerChanged();
}

void AdvancedTheme::select(int row)
{
    // Rows run from 0 to themes().size(), both ends included, because of the extra first row.
    if (row < 0 || row > themes().size())
        return;
    // The box is told to close before the model changes and the change is posted.
    emit closeBox();
    if (row == 0) {
        model()->setTheme(nullptr);
        // Dropping the theme also puts the model name back to its default.
        model()->modelName = Defaults::ModelName::_default;
        manager().postChange(ChangeKind::themeDeselect);
    } else {
        // Row r takes theme r - 1: with three themes, row 2 takes themes().at(1).
        model()->setTheme(themes().at(row - 1));
        manager().postChange(ChangeKind::themeSelect);
    }
}

std::optional<int> AdvancedTheme::rowNamed(const QString &name) const
{
    for (qsizetype i = 0; i < themes().size(); ++i)
        if (themes().at(i)->name == name)
            return int(i) + 1;
    return std::nullopt;
}

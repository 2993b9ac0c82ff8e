#pragma once

#include "discover.h"
#include "lazyimage.h"
#include "theme.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <mutex>
#include <optional>

// A question with its answer (FAQ and guide pages).
struct QuestionAnswer {
    QString question;
    QString answer;
};

// A style or an artist: its name and its picture.
struct NamedPicture {
    LazyImage picture;
    QString name;
};

// A sample shown by the onboarding carousel.
struct OnboardingSample {
    LazyImage picture;
    QString prompt;
};

// The shipped content: texts and sample pictures read from "datas.json", an object of arrays of
// texts, with the pictures it names. Each list is built once, on first use, from any thread.
class Catalogue {
public:
    // Reads the catalogue from its JSON text; picture "<name>" is the file "<name>.jpg" in
    // pictureDirectory. Text that is not an object of arrays of texts gives an empty catalogue.
    Catalogue(const QByteArray &json, QString pictureDirectory);
    Catalogue(const Catalogue &) = delete;
    Catalogue &operator=(const Catalogue &) = delete;

    // The catalogue bundled with the application (":/datas.json"). A bundled catalogue that
    // breaks its rules stops the program with a message naming what is wrong.
    static const Catalogue &shared();
    // Where the application's pictures are bundled.
    static QString bundledPicturePath(const QString &name);

    // What breaks the catalogue's rules (missing partner entries, theme rows or pictures),
    // one message per fault naming the array; empty for a sound catalogue.
    const QStringList &problems() const { return m_problems; }

    // The path of the picture of that name.
    QString picturePath(const QString &name) const;

    const QList<QuestionAnswer> &faqs() const;
    const QList<QuestionAnswer> &guides() const;
    const QStringList &inspires() const;
    const QStringList &miniInspires() const;
    const QStringList &keywords() const;
    const QList<NamedPicture> &styles() const;
    const QList<NamedPicture> &artists() const;
    // The sixteen themes in display order.
    const QList<Constants::ThemePtr> &themes() const;
    // Plain samples, then bonus samples.
    const QList<DiscoverSample> &discoverSamples() const;
    const QList<OnboardingSample> &onboardingSamples() const;

    // The theme made from row (0-based) of the theme arrays, with the picture "Theme <row+1>";
    // null when the row is missing.
    Constants::ThemePtr themeFromRow(qsizetype row) const;

    // The display order of the themes, as theme numbers (theme N is row N - 1).
    static constexpr int themeOrder[16] = {2, 9, 8, 10, 1, 11, 3, 12, 4, 13, 5, 14, 6, 15, 7, 16};
    // A base-10 integer with an optional sign and nothing else; none otherwise.
    static std::optional<qint64> parseInteger(const QString &text);

private:
    template <typename T>
    struct Lazy {
        mutable std::once_flag once;
        mutable T value;
    };
    template <typename T, typename Make>
    static const T &get(const Lazy<T> &lazy, Make make)
    {
        std::call_once(lazy.once, [&] { lazy.value = make(); });
        return lazy.value;
    }

    QStringList array(const QString &key) const;
    QList<QuestionAnswer> pairs(const QString &questions, const QString &answers) const;
    QList<NamedPicture> namedPictures(const QString &key) const;
    void checkRules();
    void checkPartner(const QString &leader, const QString &partner);
    void checkPictures(const QString &key);
    void checkPicture(const QString &name, const QString &usedBy);

    QJsonObject m_object;
    QString m_pictureDirectory;
    QStringList m_problems;
    Lazy<QList<QuestionAnswer>> m_faqs, m_guides;
    Lazy<QStringList> m_inspires, m_miniInspires, m_keywords;
    Lazy<QList<NamedPicture>> m_styles, m_artists;
    Lazy<QList<Constants::ThemePtr>> m_rowThemes; // by row, null where a row is missing
    Lazy<QList<Constants::ThemePtr>> m_themes;
    Lazy<QList<DiscoverSample>> m_discover;
    Lazy<QList<OnboardingSample>> m_onboarding;
};

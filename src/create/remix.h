#pragma once

#include <QImage>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>

class ModelManager;
class Navigator;
class Pasteboard;
class PhotoPicker;
struct Recipe;

// Remixing: a picture file dropped on the home screen, chosen with "Open picture..." or
// pasted is read (off the main thread) for the recipe it carries. A recipe takes the place of
// the prompt and settings, and the advanced screen opens saying what was found and offering
// the picture as the input image; a picture without one opens as the input image only. What
// cannot be read, or is no picture, changes nothing and is reported through message().
class Remix : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // What the advanced screen says about the settings read (empty: nothing was read).
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    // The picture read can still become the input image.
    Q_PROPERTY(bool offersInput READ offersInput NOTIFY noticeChanged)
    Q_PROPERTY(bool reading READ reading NOTIFY readingChanged)
public:
    Remix(ModelManager &manager, Navigator &navigator, std::shared_ptr<PhotoPicker> picker,
          std::shared_ptr<Pasteboard> pasteboard, QObject *parent = nullptr);
    ~Remix() override;
    static Remix &shared();
    static Remix *create(class QQmlEngine *, class QJSEngine *);

    QString notice() const { return m_notice; }
    bool offersInput() const { return !m_picture.isNull(); }
    bool reading() const { return m_reading; }

    // "Open picture...": the photo picker, then open() with the chosen file.
    Q_INVOKABLE void choose();
    Q_INVOKABLE void open(const QUrl &file);
    void open(const QString &path);
    // The pasteboard's picture (a copied file or picture); false when it holds none.
    Q_INVOKABLE bool paste();

    // Puts recipe in place of the prompt and settings of screen's model (an advanced screen;
    // null: the shared current model, and the advanced screen opens) and says what was found.
    void apply(const Recipe &recipe, QStringList notes, QObject *screen = nullptr);
    // The picture read becomes the input image of screen's model (null: the shared current one).
    Q_INVOKABLE void useAsInput(QObject *screen = nullptr);
    // The advanced screen that showed the notice has gone.
    Q_INVOKABLE void clearNotice();

signals:
    void noticeChanged();
    void readingChanged();
    void message(const QString &text);

private:
    struct Read;
    void readFinished(quint64 ticket, const Read &read);
    // Applies the recipe; the notice saying what was found.
    QString applied(const Recipe &recipe, QStringList notes, QObject *screen);
    void setNotice(const QString &notice, QImage picture, double inputStrength);
    void setReading(bool reading);

    ModelManager &m_manager;
    Navigator &m_navigator;
    std::shared_ptr<PhotoPicker> m_picker;
    std::shared_ptr<Pasteboard> m_pasteboard;
    QString m_notice;
    QImage m_picture; // offered as the input image
    double m_inputStrength = 0.5;
    bool m_reading = false;
    quint64 m_ticket = 0; // the latest read; an older one that ends later is dropped
    std::unique_ptr<QTemporaryDir> m_pasted; // pasted picture bytes, kept as files
    int m_pastedCount = 0;
};

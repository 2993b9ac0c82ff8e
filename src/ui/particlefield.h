#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointF>
#include <QRandomGenerator>
#include <QSizeF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The particles of a decorative glowing-dots view: a first batch on the first layout, then a
// batch after every random pause, for the life of the view; each particle drifts along its
// path while it fades in and out, and leaves after its lifetime. Two kinds:
//   HomeEffect: 16, then 3 every 0.4-1.0 s; radius 0-4, blur 2-5; drifts 8 s from one random
//     point to another (horizontal shift up to 125 either way).
//   Dots: 6 anywhere down to 1.2 heights, then 2 every 0.4-1.4 s from 1.2 heights (below the
//     bottom); radius 5-12, blur 10-20; rises through eleven points over 15 s (sideways up to
//     25), gone after 14 s.
// A view narrower than 40 points has no room and shows none. While not running (the view is
// hidden or the app at rest) no batch comes.
class ParticleField : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QSizeF size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(int duration READ duration NOTIFY kindChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
public:
    enum Kind { HomeEffect, Dots };
    Q_ENUM(Kind)
    enum Role { PathRole = Qt::UserRole + 1, RadiusRole, BlurRole };

    struct Ranges {
        double sizeMin, sizeMax;
        double blurMin, blurMax;
        double pauseMin, pauseMax; // seconds between batches
        double delta;
        int firstBatch, batch;
        int durationMs, lifetimeMs;
    };
    struct Particle {
        QList<QPointF> path; // key points, evenly spaced in time
        double radius = 0;
        double blur = 0;
    };
    static constexpr double margin = 20; // no particle within this of the left or right edge

    explicit ParticleField(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    QSizeF size() const { return m_size; }
    // The first non-empty size is the first layout pass: the first batch comes and the
    // spawner starts.
    void setSize(QSizeF size);
    int duration() const { return ranges(m_kind).durationMs; }
    bool running() const { return m_running; }
    void setRunning(bool running);

    static Ranges ranges(Kind kind);
    // A new particle for a view of size: the first batch (initial) or a later one.
    static Particle makeParticle(Kind kind, QSizeF size, bool initial, QRandomGenerator &random);
    // The pause before the next batch, in milliseconds.
    static int nextPause(Kind kind, QRandomGenerator &random);

    // For tests: draws from this generator instead of the global one.
    void setRandom(QRandomGenerator *random) { m_random = random; }
    const QList<Particle> &particles() const { return m_particles; }
    // One spawner run: a batch now, the next after a pause.
    void spawnBatch();

signals:
    void kindChanged();
    void sizeChanged();
    void runningChanged();

private:
    void spawn(int count, bool initial);

    Kind m_kind = HomeEffect;
    QSizeF m_size;
    bool m_didLoad = false;
    bool m_running = true;
    QList<Particle> m_particles;
    QList<quint64> m_ids; // m_ids[i] names m_particles[i] for its removal
    quint64 m_nextId = 0;
    QTimer m_spawner;
    QRandomGenerator *m_random = QRandomGenerator::global();
};

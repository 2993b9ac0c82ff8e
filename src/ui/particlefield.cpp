/*
 * A list model of decorative particles that QML reads by path, radius and blur. The first
 * non-empty size starts it: a first batch, then the single-shot spawner, which spawnBatch rearms
 * after each batch while running. Each particle gets its own removal timer keyed by a running id.
 */
#include "particlefield.h"

namespace {
double between(QRandomGenerator &random, double low, double high)
{
    return low + random.generateDouble() * (high - low);
}
} // namespace

ParticleField::ParticleField(QObject *parent) : QAbstractListModel(parent)
{
    // Single shot so each pause is drawn anew when spawnBatch restarts it.
    m_spawner.setSingleShot(true);
    connect(&m_spawner, &QTimer::timeout, this, &ParticleField::spawnBatch);
}

ParticleField::Ranges ParticleField::ranges(Kind kind)
{
    if (kind == Dots)
        return {5, 12, 10, 20, 0.4, 1.4, 25, 6, 2, 15000, 14000};
    return {0, 4, 2, 5, 0.4, 1.0, 125, 16, 3, 8000, 8000};
}

int ParticleField::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_particles.size());
}

QVariant ParticleField::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_particles.size())
        return {};
    const Particle &particle = m_particles.at(index.row());
    switch (role) {
    case PathRole: {
        QVariantList points;
        for (const QPointF &point : particle.path)
            points.append(point);
        return points;
    }
    case RadiusRole:
        return particle.radius;
    case BlurRole:
        return particle.blur;
    default:
        return {};
    }
}

QHash<int, QByteArray> ParticleField::roleNames() const
{
    return {{PathRole, "path"}, {RadiusRole, "particleRadius"}, {BlurRole, "blur"}};
}

void ParticleField::setKind(Kind kind)
{
    // The kind is fixed once the first batch has come, since existing particles were made from the
    // old ranges.
    if (kind == m_kind || m_didLoad)
        return;
    m_kind = kind;
    emit kindChanged();
}

void ParticleField::setSize(QSizeF size)
{
    if (size == m_size)
        return;
    m_size = size;
    emit sizeChanged();
    // An empty size never starts spawning; later resizes only affect particles made afterwards.
    if (m_didLoad || size.isEmpty())
        return;
    m_didLoad = true;
    spawn(ranges(m_kind).firstBatch, true);
    // With running already false, the first batch still comes, but the spawner waits for
    // setRunning(true).
    if (m_running)
        m_spawner.start(nextPause(m_kind, *m_random));
}

void ParticleField::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    if (!running)
        m_spawner.stop();
    else if (m_didLoad)
        m_spawner.start(nextPause(m_kind, *m_random));
    emit runningChanged();
}

ParticleField::Particle ParticleField::makeParticle(Kind kind, QSizeF size, bool initial,
                                                   QRandomGenerator &random)
{
    const Ranges r = ranges(kind);
    const double w = size.width();
    const double h = size.height();
    Particle particle;
    particle.radius = between(random, r.sizeMin, r.sizeMax);
    particle.blur = between(random, r.blurMin, r.blurMax);
    const double x = between(random, margin, w - margin);
    if (kind == HomeEffect) {
        particle.path = {QPointF(x - between(random, -r.delta, r.delta), between(random, 0, h)),
                         QPointF(x - between(random, -r.delta, r.delta), between(random, 0, h))};
        return particle;
    }
    // Rising from its start to above the top, swaying sideways.
    const double start = initial ? between(random, 0, 1.2 * h) : 1.2 * h;
    const double end = -0.2 * h;
    constexpr int points = 11;
    for (int i = 0; i < points; ++i) {
        // t runs 0, 0.1, ..., 1, so for a height of 100 a later particle's y goes 120, 106, ...,
        // -20.
        const double t = double(i) / (points - 1);
        particle.path.append(
            QPointF(x + between(random, -r.delta, r.delta), start + (end - start) * t));
    }
    return particle;
}

int ParticleField::nextPause(Kind kind, QRandomGenerator &random)
{
    const Ranges r = ranges(kind);
    return int(between(random, r.pauseMin, r.pauseMax) * 1000);
}

void ParticleField::spawnBatch()
{
    spawn(ranges(m_kind).batch, false);
    m_spawner.start(nextPause(m_kind, *m_random));
}

void ParticleField::spawn(int count, bool initial)
{
    // Below 2 * margin (40) no x range is left, so nothing is added.
    if (m_size.width() < 2 * margin)
        return;
    const int first = int(m_particles.size());
    beginInsertRows({}, first, first + count - 1);
    for (int i = 0; i < count; ++i) {
        const quint64 id = m_nextId++;
        m_particles.append(makeParticle(m_kind, m_size, initial, *m_random));
        m_ids.append(id);
        // The timer finds its particle by id because earlier removals shift rows; if the id is
        // gone (index -1), it does nothing.
        QTimer::singleShot(ranges(m_kind).lifetimeMs, this, [this, id] {
            const int row = int(m_ids.indexOf(id));
            if (row < 0)
                return;
            beginRemoveRows({}, row, row);
            m_particles.removeAt(row);
            m_ids.removeAt(row);
            endRemoveRows();
        });
    }
    endInsertRows();
}

#pragma once

#include "model.h"

#include <QList>
#include <functional>
#include <optional>

// One sample of the discover feed as the content catalogue describes it.
struct DiscoverSample {
    QImage picture;
    QString prompt;
    Constants::ThemePtr theme;
    std::optional<qint64> seed;
    std::optional<qint64> scale;
};

// The discover feed: sample generations built from the catalogue's samples.
class Discover {
public:
    using SampleSource = std::function<QList<DiscoverSample>()>;

    // Where loadSamples reads the catalogue's samples from (set once at start-up).
    static void setSampleSource(SampleSource source);

    QList<ModelPtr> imageDatas;

    // Rebuilds imageDatas from the catalogue, then calls completion with the new list.
    void loadSamples(const std::function<void(const QList<ModelPtr> &)> &completion = {});

    static ModelPtr modelFromSample(const DiscoverSample &sample);
};

/*
 * Builds discover models from whatever function setSampleSource installs; loadSamples calls that
 * function each time and replaces the whole list.
 */
#include "discover.h"

namespace {
Discover::SampleSource &sampleSource()
{
    // A function-local static, so it starts empty before any setSampleSource call.
    static Discover::SampleSource source;
    return source;
}
} // namespace

void Discover::setSampleSource(SampleSource source)
{
    sampleSource() = std::move(source);
}

ModelPtr Discover::modelFromSample(const DiscoverSample &sample)
{
    auto model = Model::create();
    model->prompt = sample.prompt;
    // The size is the picture's pixel size, for example 512 by 768.
    model->size = QSizeF(sample.picture.size());
    model->setImageOutput(sample.picture);
    model->setTheme(sample.theme);
    if (sample.seed)
        model->seed = *sample.seed;
    // A sample without a scale gets 7.
    model->scale = sample.scale.value_or(7);
    return model;
}

void Discover::loadSamples(const std::function<void(const QList<ModelPtr> &)> &completion)
{
    QList<ModelPtr> models;
    // With no source set, imageDatas becomes empty.
    if (const auto &source = sampleSource()) {
        for (const DiscoverSample &sample : source())
            models.append(modelFromSample(sample));
    }
    imageDatas = models;
    // The completion runs synchronously, before loadSamples returns.
    if (completion)
        completion(imageDatas);
}

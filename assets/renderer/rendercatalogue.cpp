// Renders every picture the content catalogue names with the local service's own picture
// generator, from that entry's own prompt and settings composed exactly as a request would be:
//   dreamloom-render-catalogue <datas.json> <output folder>
// Writes "<name>.jpg" for the theme pictures, styles, artists, discover, bonus and onboarding
// samples, and the loading animation frames. Fails on a catalogue that breaks its rules.
#include "catalogue.h"
#include "composition.h"
#include "picturegenerator.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>

namespace {
struct Job {
    QString name;
    PictureRequest request;
};

// A seed that stays the same for a name on every build.
qint64 stableSeed(const QString &name)
{
    return qChecksum(name.toUtf8()) * 13 % 1'000'001;
}

// The request a generation of this record sends, as the service receives it.
PictureRequest requestFor(const Model &model)
{
    const QJsonObject parameters = composeParameters(model);
    PictureRequest request;
    request.prompt = parameters["prompt"].toString();
    request.negativePrompt = parameters["negative_prompt"].toString();
    request.modelName = parameters["model_name"].toString();
    request.width = parameters["width"].toInt();
    request.height = parameters["height"].toInt();
    request.seed = parameters["seed"].toInteger();
    request.steps = parameters["num_inference_steps"].toInt();
    request.scale = parameters["scale"].toDouble();
    return request;
}

Job job(const QString &name, const QString &prompt, QSize size, qint64 seed,
        Constants::ThemePtr theme = {}, std::optional<qint64> scale = {})
{
    Model model;
    model.setTheme(std::move(theme));
    model.prompt = prompt;
    model.size = QSizeF(size);
    model.seed = seed;
    if (scale)
        model.scale = *scale;
    return {name, requestFor(model)};
}

QList<Job> jobs(const Catalogue &catalogue, const QJsonObject &object)
{
    auto array = [&](const char *key) {
        QStringList texts;
        for (const QJsonValue &v : object.value(QLatin1String(key)).toArray())
            texts.append(v.toString());
        return texts;
    };
    // Pictures of the same kind share a size; discover samples vary so the grid has rhythm.
    const QSize square(384, 384), portrait(384, 512), landscape(512, 384);
    const QSize discoverSizes[] = {square, portrait, landscape, portrait, square, landscape};
    QList<Job> list;

    const QStringList subjects = catalogue.miniInspires();
    for (qsizetype row = 0; row < 16; ++row) {
        const QString name = QStringLiteral("Theme %1").arg(row + 1);
        const QString subject = subjects.isEmpty() ? QString() : subjects.at(row % subjects.size());
        list.append(job(name, subject, square, stableSeed(name), catalogue.themeFromRow(row)));
    }
    list.append(job(QStringLiteral("Theme"), QStringLiteral("an open sketchbook with colour swatches"),
                    square, stableSeed(QStringLiteral("Theme"))));
    // A chip appends its name to the prompt: show each on a subject of the short ideas.
    const QList<NamedPicture> chips = catalogue.styles() + catalogue.artists();
    for (qsizetype i = 0; i < chips.size(); ++i) {
        const QString subject = subjects.isEmpty() ? QString() : subjects.at((i + 7) % subjects.size());
        list.append(job(chips.at(i).name, subject + QStringLiteral(", ") + chips.at(i).name,
                        square, stableSeed(chips.at(i).name)));
    }

    const QStringList discover = array("discoverImages");
    const QStringList bonus = array("bonusDiscoverImages");
    const QList<DiscoverSample> &samples = catalogue.discoverSamples();
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const DiscoverSample &sample = samples.at(i);
        const QString name = i < discover.size() ? discover.at(i) : bonus.at(i - discover.size());
        list.append(job(name, sample.prompt, discoverSizes[i % std::size(discoverSizes)],
                        sample.seed.value_or(stableSeed(name)), sample.theme, sample.scale));
    }
    const QStringList onboarding = array("onBoardingImages");
    for (qsizetype i = 0; i < catalogue.onboardingSamples().size(); ++i)
        list.append(job(onboarding.at(i), catalogue.onboardingSamples().at(i).prompt, portrait,
                        stableSeed(onboarding.at(i))));

    // The loading animation: soft fields of light behind and in front of the blurred picture.
    for (int n = 1; n <= 15; ++n) {
        list.append(job(QStringLiteral("BlurBG%1").arg(n),
                        QStringLiteral("soft glowing colour field, luminous haze, calm gradient"),
                        QSize(256, 256), 100 + n));
        list.append(job(QStringLiteral("BlurIM%1").arg(n),
                        QStringLiteral("swirling light particles, dreamy bokeh, pastel glow"),
                        QSize(256, 256), 200 + n));
    }
    return list;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: dreamloom-render-catalogue <datas.json> <output folder>\n");
        return 2;
    }
    QFile file(args.at(1));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    const QByteArray json = file.readAll();
    const Catalogue catalogue(json, args.at(2));
    bool broken = false;
    for (const QString &problem : catalogue.problems()) {
        if (!problem.endsWith(QLatin1String("which is missing"))) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(args.at(1)), qPrintable(problem));
            broken = true;
        }
    }
    if (broken)
        return 1;

    QDir().mkpath(args.at(2));
    const QList<Job> list = jobs(catalogue, QJsonDocument::fromJson(json).object());
    bool failed = false;
    for (const Job &j : list) {
        const QString path = QStringLiteral("%1/%2.jpg").arg(args.at(2), j.name);
        if (!generatePicture(j.request).save(path, "JPEG", 90)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            failed = true;
        }
    }
    std::printf("rendered %lld catalogue pictures\n", static_cast<long long>(list.size()));
    return failed ? 1 : 0;
}

/*
 * Ties each service request for one project to a journal entry: request, upscale and edit write
 * the entry, hold its claim in m_kept and send with a completion that keeps the answer or ends the
 * entry. Kept entries are found again by generation, so a failed request can be resent from its
 * entry instead of being composed anew, and stored ends them all. The static attach and resume
 * rebuild a project from a claimed entry: an answered entry gives its picture at once, and an
 * unanswered one is sent again. Completions check a weak pointer to m_alive before touching
 * m_kept. handToEditor and takeForEditor pass one instance on through a single process-wide slot.
 */
#include "journaledgeneration.h"

#include "composition.h"
#include "historycodec.h"
#include "jpeg.h"

#include <QDebug>
#include <QFile>
#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QPointer>
#include <QtGlobal>

#include <algorithm>

JournaledGeneration::JournaledGeneration(std::shared_ptr<Journal> journal, ProjectPtr project,
                                         QList<Constants::ThemePtr> themes, StableDiffusion &service)
    : m_journal(std::move(journal)), m_project(std::move(project)), m_themes(std::move(themes)),
      m_service(service)
{
}

// Only these statuses leave the entry kept for sending again; keeping ends the entry on any other
// failed status, such as 400.
bool JournaledGeneration::mendable(const ServiceStatus &status)
{
    // 200 without a picture: no answer at all (unreachable, dropped, timed out).
    return status.code == 200 || status.code == 502 || status.code == 503 || status.code == 504;
}

QByteArray JournaledGeneration::jpegOf(const QImage &picture, const QByteArray &received)
{
    // Bytes that start with the JPEG start marker are kept as the service sent them; anything
    // else, another format or nothing, is encoded from the decoded picture.
    return received.startsWith("\xFF\xD8\xFF") ? received : encodeJpeg(picture);
}

namespace
{
void send(StableDiffusion &service, const ModelPtr &model, QJsonObject parameters,
          ServiceCompletion completion, QObject *context)
{
    // A generation with an input picture goes image to image, with the picture the model holds at
    // that moment; resume may first point it at the journal's input file.
    if (model->imageInput)
        service.imageToImage(model->imageInput->image(), std::move(parameters),
                             std::move(completion), context);
    else
        service.textToImage(std::move(parameters), std::move(completion), context);
}

// Sends a kept request as it was kept.
void sendKept(StableDiffusion &service, Journal &journal, const Journal::Claim &claim, const ModelPtr &model,
              ServiceCompletion completion, QObject *context)
{
    // Upscales and edits read the picture they act on from the entry's input file; a generation
    // sends the parameters kept in the entry.
    const QImage input = claim.entry().kind == Journal::Kind::generation ? QImage() : QImage(journal.inputPath(claim));
    switch (claim.entry().kind) {
    case Journal::Kind::generation:
        send(service, model, claim.entry().parameters, std::move(completion), context);
        return;
    case Journal::Kind::upscale:
        service.enhanceImage(input, std::move(completion), context);
        return;
    case Journal::Kind::removal:
        service.removeObject(input, QImage(journal.maskPath(claim)), std::move(completion), context);
        return;
    case Journal::Kind::restoration:
        service.restoreFace(input, std::move(completion), context);
        return;
    }
}

// Notes on the generation the later step an upscale or edit entry stands for: the steps before
// it, and its own once its answer (of size answered) is the picture.
void noteLaterStep(Journal &journal, const Journal::Claim &claim, Model &model, std::optional<QSize> answered)
{
    const Journal::Entry &entry = claim.entry();
    if (entry.kind == Journal::Kind::generation)
        return;
    // An upscale adds its step only once answered, measured from the input file's size to the
    // answer's.
    if (entry.kind == Journal::Kind::upscale) {
        if (answered)
            JournaledGeneration::noteUpscale(model, QImageReader(journal.inputPath(claim)).size(), *answered);
        return;
    }
    // The steps before the edit are rebuilt from the entry, replacing whatever laterSteps held,
    // each against the generated size kept with the request.
    const QJsonObject generated = entry.parameters.value("generated").toObject();
    const QSize before(generated.value("width").toInt(), generated.value("height").toInt());
    model.laterSteps.clear();
    for (const QJsonValue &step : entry.parameters.value("steps").toArray())
        model.addLaterStep(step.toString(), before);
    if (answered)
        model.addLaterStep(JournaledGeneration::editStep(entry.kind, entry.parameters.value("scaled").toBool(), *answered),
                           before);
    // With no step at all, the generated size is dropped as well.
    if (model.laterSteps.isEmpty())
        model.generatedSize.reset();
}

QByteArray pngOf(const QImage &picture)
{
    // Empty when encoding fails; add then keeps no mask file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return picture.save(&buffer, "PNG") ? bytes : QByteArray();
}

std::pair<const Model *, std::weak_ptr<JournaledGeneration>> &handedToEditor()
{
    // One slot for the whole process: a second handToEditor replaces the first, and the weak
    // pointer makes a destroyed instance come back as null.
    static std::pair<const Model *, std::weak_ptr<JournaledGeneration>> handed;
    return handed;
}

// The input picture as the history would keep it: its file as it is, or encoded.
QByteArray inputJpeg(const ModelImageInput &input)
{
    // The stored file's bytes are reused when they are JPEG, so the entry holds the picture the
    // history holds; otherwise the picture in memory is encoded.
    const QString path = input.storedImage().filePath();
    if (QFile file(path); !path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (bytes.startsWith("\xFF\xD8\xFF"))
            return bytes;
    }
    return encodeJpeg(input.image());
}
} // namespace

void JournaledGeneration::request(const ModelPtr &model, ServiceCompletion completion,
                                  QObject *context)
{
    // Ends every entry the model already has, of any kind, before the new one is kept.
    discard(model);
    QJsonObject parameters = composeRequest(*model);
    const QJsonObject record = HistoryCodec::encodeProject(*m_project, m_themes);
    QString failure;
    // The model's index in re_generate becomes the entry's generation, which read later requires
    // to lie within "models".
    Journal::ClaimPtr claim =
        m_journal->add(record, m_project->re_generate.indexOf(model), parameters,
                       model->imageInput ? inputJpeg(*model->imageInput) : QByteArray(), &failure);
    const Journal::Claim *entry = hold(model, std::move(claim), failure);
    // Sent even when it could not be kept: entry is then null, and the completion leaves the
    // journal alone.
    send(m_service, model, std::move(parameters), keeping(entry, std::move(completion)), context);
}

void JournaledGeneration::upscale(const ModelPtr &model, const QImage &source, ServiceCompletion completion,
                                  QObject *context)
{
    // Only the model's earlier upscale entries are ended; its other entries stay.
    discard(model, Journal::Kind::upscale);
    QString failure;
    Journal::ClaimPtr claim =
        m_journal->add(HistoryCodec::encodeProject(*m_project, m_themes), m_project->re_generate.indexOf(model), {},
                       encodeJpeg(source), &failure, Journal::Kind::upscale);
    const Journal::Claim *entry = hold(model, std::move(claim), failure);
    m_service.enhanceImage(source, keeping(entry, std::move(completion)), context);
}

QString JournaledGeneration::edit(const ModelPtr &model, const EditRequest &request,
                                  const std::function<void(ServiceCompletion)> &send, ServiceCompletion completion)
{
    const qsizetype generation = m_project->re_generate.indexOf(model);
    // The entry records what noteLaterStep needs to rebuild the later steps: the steps before, the
    // generated size and whether the picture was scaled.
    const QJsonObject parameters{
        {"steps", QJsonArray::fromStringList(request.stepsBefore)},
        {"generated", QJsonObject{{"width", request.generatedSize.width()}, {"height", request.generatedSize.height()}}},
        {"scaled", request.scaled}};
    // The reason when the model is not in the project; add replaces it with its own reason when it
    // fails.
    QString failure = QStringLiteral("the generation is not in its project");
    Journal::ClaimPtr claim =
        generation < 0 ? nullptr
                       : m_journal->add(HistoryCodec::encodeProject(*m_project, m_themes), generation, parameters,
                                        encodeJpeg(request.picture), &failure, request.kind,
                                        request.kind == Journal::Kind::removal ? pngOf(request.mask) : QByteArray());
    const Journal::Claim *entry = hold(model, std::move(claim), failure);
    // Unlike request and upscale, no earlier entry of the model is ended; the caller gets the id
    // to hand to end later, or an empty id when nothing was kept.
    send(keeping(entry, std::move(completion)));
    return entry ? entry->entry().id : QString();
}

void JournaledGeneration::end(const QString &entryId)
{
    // An unknown id, such as the empty id of an edit that was not kept, does nothing.
    const auto kept = std::find_if(m_kept.begin(), m_kept.end(),
                                   [&](const Kept &k) { return k.claim->entry().id == entryId; });
    if (kept == m_kept.end())
        return;
    if (auto failed = end(kept))
        qWarning().noquote() << "a kept request could not be ended:" << *failed;
}

const Journal::Claim *JournaledGeneration::hold(const ModelPtr &model, Journal::ClaimPtr claim, const QString &failure)
{
    if (!claim) {
        qWarning().noquote() << "the request could not be kept:" << failure;
        return nullptr;
    }
    // The Claim lives on the heap, so the returned pointer stays valid while m_kept grows;
    // completions use it as the key to check that the entry is still kept.
    m_kept.push_back({model.get(), std::move(claim)});
    return m_kept.back().claim.get();
}

ServiceCompletion JournaledGeneration::keeping(const Journal::Claim *entry, ServiceCompletion completion)
{
    // alive expires with this instance; until then m_kept is searched by the claim's address, so a
    // reply whose entry was ended meanwhile changes nothing in the journal.
    return [this, alive = std::weak_ptr(m_alive), entry, completion = std::move(completion)](
               std::optional<QImage> image, ServiceStatus status) {
        const auto kept = alive.expired() || !entry
                              ? m_kept.end()
                              : std::find_if(m_kept.begin(), m_kept.end(),
                                             [entry](const Kept &k) { return k.claim.get() == entry; });
        if (!alive.expired() && kept != m_kept.end()) {
            // A picture keeps its answer (a failure is only logged and leaves the entry
            // unanswered); a failure that is not mendable ends the entry; a mendable one leaves it
            // for sendAgain.
            if (image) {
                if (auto failed = m_journal->keepAnswer(*entry, jpegOf(*image, status.picture)))
                    qWarning().noquote() << "the picture could not be kept:" << *failed;
            } else if (!mendable(status)) {
                end(kept);
            }
        }
        // The caller's completion runs in every case, after the journal is updated.
        completion(std::move(image), std::move(status));
    };
}

bool JournaledGeneration::keeps(const ModelPtr &model, std::optional<Journal::Kind> kind) const
{
    return std::any_of(m_kept.begin(), m_kept.end(), [&](const Kept &k) {
        return k.generation == model.get() && (!kind || k.claim->entry().kind == *kind);
    });
}

std::vector<JournaledGeneration::Kept>::iterator JournaledGeneration::find(const ModelPtr &model, bool unanswered)
{
    return std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept &k) {
        // With unanswered set, entries whose answer is already kept are passed over, so an
        // answered entry is never sent again from here.
        return k.generation == model.get() && !(unanswered && m_journal->answerPath(*k.claim));
    });
}

void JournaledGeneration::adopt(const ModelPtr &model, Journal::ClaimPtr claim)
{
    // Takes over a claim, such as one from claimAll, for the model; nothing is written.
    m_kept.push_back({model.get(), std::move(claim)});
}

void JournaledGeneration::sendAgain(const ModelPtr &model, ServiceCompletion completion,
                                    QObject *context)
{
    const auto kept = find(model, true);
    // No unanswered entry: a fresh request, which also ends the model's answered entries.
    if (kept == m_kept.end()) {
        request(model, std::move(completion), context);
        return;
    }
    const Journal::Claim *entry = kept->claim.get();
    sendKept(m_service, *m_journal, *entry, model, keeping(entry, std::move(completion)), context);
}

void JournaledGeneration::sendLaterStepAgain(const ModelPtr &model, ServiceCompletion completion, QObject *context)
{
    // The entry is found before sending, so the reply is matched to the entry sendAgain resends;
    // with none, sendAgain makes a new request and the reply is passed on untouched.
    const auto kept = find(model, true);
    const Journal::Claim *entry = kept == m_kept.end() ? nullptr : kept->claim.get();
    sendAgain(model,
              [this, alive = std::weak_ptr(m_alive), entry, model,
               completion = std::move(completion)](std::optional<QImage> image, ServiceStatus status) {
                  // keeping has already kept the answer by now without ending the entry, so this
                  // is false only when the entry was ended meanwhile or the instance is gone.
                  const bool stillKept =
                      entry && !alive.expired() &&
                      std::any_of(m_kept.begin(), m_kept.end(), [entry](const Kept &k) { return k.claim.get() == entry; });
                  if (image && stillKept) {
                      noteLaterStep(*m_journal, *entry, *model, image->size());
                      model->setImageOutput(image);
                  }
                  completion(std::move(image), std::move(status));
              },
              context);
}

std::optional<QString> JournaledGeneration::end(std::vector<Kept>::iterator kept)
{
    // The claim is moved out before erasing, so its lock is held until the journal has removed the
    // files; the entry leaves m_kept even when removal fails.
    Journal::ClaimPtr claim = std::move(kept->claim);
    m_kept.erase(kept);
    return m_journal->remove(std::move(claim));
}

std::optional<QString> JournaledGeneration::stored(const QString &imageDirectory)
{
    // Pictures read from the journal are read from the history's files from now on.
    for (const ModelPtr &model : std::as_const(m_project->re_generate)) {
        // Only outputs read from the journal folder are re-pointed, to the history file of the
        // same name; with an empty image directory none are.
        if (imageDirectory.isEmpty() || !model->imageOutputName ||
            !model->storedImageOutput().filePath().startsWith(m_journal->folder() + QLatin1Char('/')))
            continue;
        model->setStoredOutput(LazyImage::fromFile(imageDirectory + QLatin1Char('/') + *model->imageOutputName));
        // A named input is re-pointed too, keeping its strength.
        if (model->imageInput && model->imageInput->imageName)
            model->imageInput = std::make_shared<ModelImageInput>(
                LazyImage::fromFile(imageDirectory + QLatin1Char('/') + *model->imageInput->imageName),
                model->imageInput->strength);
    }
    std::optional<QString> failure;
    // Ends every kept entry and returns the first failure.
    while (!m_kept.empty())
        if (auto failed = end(m_kept.begin()); failed && !failure)
            failure = failed;
    return failure;
}

void JournaledGeneration::discard(const ModelPtr &model, std::optional<Journal::Kind> kind)
{
    std::optional<QString> failed;
    // With no model, every kept entry is ended through stored.
    if (!model)
        failed = stored();
    for (auto kept = m_kept.begin(); model && kept != m_kept.end();) {
        if (kept->generation != model.get() || (kind && kept->claim->entry().kind != *kind)) {
            ++kept;
            continue;
        }
        // erase invalidates iterators, so the position is kept and the iterator rebuilt there,
        // where the next element now stands.
        const qsizetype at = kept - m_kept.begin();
        if (auto ended = end(kept); ended && !failed)
            failed = ended;
        kept = m_kept.begin() + at;
    }
    if (failed)
        qWarning().noquote() << "a kept request could not be ended:" << *failed;
}

void JournaledGeneration::noteUpscale(Model &model, QSize source, QSize upscaled)
{
    // The factor is the width ratio, rounded: 512 to 2048 wide gives "upscaled x4 to 2048x2048"; a
    // source width below 1 divides by 1.
    model.addLaterStep(QStringLiteral("upscaled x%1 to %2x%3")
                           .arg(qRound(double(upscaled.width()) / std::max(1, source.width())))
                           .arg(upscaled.width())
                           .arg(upscaled.height()),
                       source);
}

QString JournaledGeneration::editStep(Journal::Kind kind, bool scaled, QSize answered)
{
    if (kind == Journal::Kind::removal)
        return QStringLiteral("object removed");
    // Restoring a scaled-down picture names the answer's size, as in "scaled down to 1024x768,
    // faces restored".
    return scaled ? QStringLiteral("scaled down to %1x%2, faces restored").arg(answered.width()).arg(answered.height())
                  : QStringLiteral("faces restored");
}

void JournaledGeneration::handToEditor(const ModelPtr &model, std::shared_ptr<JournaledGeneration> journaled)
{
    handedToEditor() = {model.get(), journaled};
}

std::shared_ptr<JournaledGeneration> JournaledGeneration::takeForEditor(const ModelPtr &model)
{
    // Taking empties the slot even when the model differs, so a hand-off is used at most once; a
    // destroyed instance gives null.
    auto [handedModel, journaled] = std::exchange(handedToEditor(), {});
    return model && handedModel == model.get() ? journaled.lock() : nullptr;
}

bool JournaledGeneration::attach(Journal &journal, const Journal::Claim &claim, const ModelPtr &model,
                                 bool picture)
{
    const std::optional<QString> answer = journal.answerPath(claim);
    if (claim.entry().kind != Journal::Kind::generation) {
        // With picture false, an upscale or edit entry only reports whether it was answered.
        if (!picture)
            return answer.has_value();
        // Unanswered, the output shows the input file, the picture before the step; answered, it
        // shows the answer, and the step is noted with the answer's size.
        model->setStoredOutput(LazyImage::fromFile(answer ? *answer : journal.inputPath(claim)));
        noteLaterStep(journal, claim, *model,
                      answer ? std::optional(QImageReader(*answer).size()) : std::nullopt);
        return answer.has_value();
    }
    if (claim.entry().hasInput) {
        // The input comes from the journal file, with the strength and name of the model's own
        // input when it has one, else the strength from the kept parameters.
        const double strength = model->imageInput ? model->imageInput->strength
                                                  : claim.entry().parameters.value("strength").toDouble();
        auto input = std::make_shared<ModelImageInput>(LazyImage::fromFile(journal.inputPath(claim)), strength);
        input->imageName = model->imageInput ? model->imageInput->imageName : std::nullopt;
        model->imageInput = std::move(input);
    }
    if (answer && picture)
        model->setStoredOutput(LazyImage::fromFile(*answer));
    return answer.has_value();
}

void JournaledGeneration::resume(Journal &journal, const Journal::Claim &claim,
                                 const QString &imageDirectory,
                                 const QList<Constants::ThemePtr> &themes, Resumed resumed,
                                 QObject *context, StableDiffusion &service)
{
    const Journal::Entry &entry = claim.entry();
    // The project is decoded from the entry as the history would decode it; a failed decode or a
    // generation outside it reports status 0, and nothing is sent.
    const ProjectPtr project = HistoryCodec::decodeProject(entry.project, imageDirectory, themes);
    const ModelPtr model = project ? project->re_generate.value(entry.generation) : nullptr;
    if (!model) {
        resumed(project, model, {0, QStringLiteral("the kept project cannot be read")});
        return;
    }
    // An answered entry is not sent again: its kept answer is attached and reported as 200.
    if (journal.answerPath(claim)) {
        attach(journal, claim, model);
        resumed(project, model, 200);
        return;
    }
    if (claim.entry().kind == Journal::Kind::generation)
        attach(journal, claim, model); // its input picture
    // journal and claim are captured by reference, so both must outlive the reply.
    sendKept(service, journal, claim, model,
             [&journal, &claim, project, model, resumed = std::move(resumed)](std::optional<QImage> image,
                                                                              ServiceStatus status) {
                 // No picture: the output is cleared and the status passed on; the entry stays in
                 // the journal.
                 if (!image) {
                     model->setImageOutput(std::nullopt);
                     resumed(project, model, std::move(status));
                     return;
                 }
                 // When the answer cannot be kept, the picture is used from memory with its step
                 // noted; otherwise attach reads it back from the answer file, which also notes an
                 // edit's step.
                 if (auto failed = journal.keepAnswer(claim, jpegOf(*image, status.picture))) {
                     qWarning().noquote() << "the picture could not be kept:" << *failed;
                     noteLaterStep(journal, claim, *model, image->size());
                     model->setImageOutput(std::move(image));
                 } else {
                     attach(journal, claim, model);
                 }
                 resumed(project, model, 200);
             },
             context);
}

/*
 * Runs the edit tools without a window. It reads the picture and an optional mask, then builds the
 * state the result screen has when that picture is open. It drives Edit through object removal and
 * face fixing, and optionally the result screen's upscale. Each step is started, and the event
 * loop runs until a busy or state signal shows it has ended; an alert left on a stack counts as
 * failure and is printed. The final picture is written with its recipe, or without it when the
 * preference is off.
 */
#include "headlessedit.h"

#include "edit.h"
#include "headlesssupport.h"
#include "historystore.h"
#include "modelmanager.h"
#include "picturebounds.h"
#include "picturetext.h"
#include "preferencekeys.h"
#include "preferencesstore.h"
#include "recipe.h"
#include "result.h"
#include "resultalert.h"
#include "resultalertstack.h"
#include "stablediffusion.h"

#include <QEventLoop>

namespace {
// Runs the event loop until done() holds, checking whenever sender emits signal.
template<typename Sender, typename Signal>
void runUntil(Sender *sender, Signal signal, const std::function<bool()> &done)
{
    // Checked first because the condition may already hold, and then no further signal would come
    // to end exec.
    if (done())
        return;
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, [&] {
        if (done())
            loop.quit();
    });
    loop.exec();
}
} // namespace

HeadlessEdit::HeadlessEdit(ModelManager &manager, QTextStream &out, QTextStream &err)
    : m_manager(manager), m_out(out), m_err(err)
{
}

HeadlessEdit::Status HeadlessEdit::run(const Request &request)
{
    QString error;
    const QImage picture = PictureBounds::readFile(request.picture, &error);
    const QImage mask =
        request.mask.isEmpty() || picture.isNull() ? QImage() : PictureBounds::readFile(request.mask, &error);
    // Either read can set error; the mask is read only when a picture was read.
    if (!error.isEmpty()) {
        m_err << error << '\n';
        return failed;
    }

    // The picture's recipe, if it carries one, goes on with this job's steps added.
    QString unread;
    // The read error in unread is not reported: a picture without readable text just starts a
    // fresh recipe, as does text that does not parse.
    const std::optional<QString> carried = PictureText::readFile(request.picture, &unread).text;
    Recipe recipe = carried ? Recipe::read(*carried).value_or(Recipe()) : Recipe();
    // For example, a 1024×768 picture with no recipe size gets 1024×768.
    if (!recipe.size)
        recipe.size = picture.size();

    // The result screen has the picture open; "Edit" makes its generation the edit model.
    const ModelPtr model = Model::create();
    model->setImageOutput(picture);
    model->laterSteps = recipe.laterSteps;
    model->generatedSize = recipe.size;
    const ProjectPtr project = Project::create();
    project->re_generate.append(model);
    m_manager._openProject = project;
    // The result screen's rating prompt and onboarding mark are replaced with no-ops, so the run
    // asks nothing and records nothing.
    Result::Dependencies dependencies{ResultServices::standard(), nullptr, nullptr,
                                      HistoryStore::standardDataDirectory()};
    dependencies.ratingCheck = [](QObject *) {};
    dependencies.markOnboarded = [] {};
    Result result(m_manager, std::move(dependencies));
    result.setMode(Result::Mode::Art);
    result.appear();
    m_manager._editModel = model;

    // Both: a failed upscale asks whether the generation host moved.
    Headless::waitForHost(StableDiffusion::shared(), 0);
    Headless::waitForHost(StableDiffusion::shared(), 1);
    Edit edit(m_manager, EditServices::standard());
    edit.load();
    // Runs one tool to its end; false with the alert's message when it failed.
    auto runTool = [&](const std::function<void()> &start) {
        start();
        // The "Scaling down" question is answered "Continue", so a large picture is processed
        // without waiting for a user.
        if (ResultAlert *question = edit.alerts()->top(); question && question->title() == "Scaling down")
            question->choose(int(question->choiceTexts().indexOf(QStringLiteral("Continue"))));
        runUntil(&edit, &Edit::busyChanged, [&] { return !edit.busy(); });
        // Any alert still on top once the tool is idle is taken as that tool's failure.
        if (ResultAlert *alert = edit.alerts()->top()) {
            m_err << Headless::alertText(*alert) << '\n';
            return false;
        }
        return true;
    };
    // Removal runs before face fixing; edit.done() then leaves the edit screen before the upscale,
    // which runs on the result screen.
    if (!mask.isNull() && !runTool([&] { edit.removeObject(mask); }))
        return failed;
    if (request.fixFace && !runTool([&] { edit.fixFace(); }))
        return failed;
    edit.done();

    if (request.upscale) {
        if (!result.canUpscale()) {
            m_err << "The picture is too large to upscale: neither side may exceed 1200 pixels.\n";
            return failed;
        }
        result.upscale();
        // A failure shows its alert after the state has changed.
        const auto upscaled = [&] { return result.state() == Result::State::Showing || result.alerts()->top(); };
        QEventLoop loop;
        const auto check = [&] {
            if (upscaled())
                loop.quit();
        };
        QObject::connect(&result, &Result::stateChanged, &loop, check);
        QObject::connect(result.alerts(), &ResultAlertStack::topChanged, &loop, check);
        // Checked before exec, so an upscale that has already ended does not leave the loop
        // waiting.
        if (!upscaled())
            loop.exec();
        if (ResultAlert *alert = result.alerts()->top()) {
            m_err << Headless::alertText(*alert) << '\n';
            return failed;
        }
    }

    // The recipe takes the model's later steps, which now include this run's edits.
    recipe.laterSteps = model->laterSteps;
    // This is the same preference PicturesSetting controls, on by default; when it is off, the
    // picture is written without its recipe text.
    const bool carry = PreferencesStore::shared()->flag(PreferenceKeys::picturesCarryPrompt, true);
    return Headless::writeOut(model->imageOutput().value_or(QImage()), request.outFile,
                              carry ? recipe.text() : QString(), m_out, m_err)
               ? written
               : failed;
}

/*
 * Chooses once which model the advanced screen's controls edit, and relays tool bar presses as
 * notifications that the prompt fields observe. It ends in one of two ways: generating from the
 * shared model, or writing its edited copy into the open project and having the result screen
 * regenerate. The keyboard layout follows focus requests and the two discard notifications it
 * observes from construction.
 */
#include "advanced.h"

#include "home.h"
#include "modelmanager.h"
#include "navigator.h"
#include "palette.h"
#include "promptrules.h"
#include "result.h"

Advanced::Advanced(QObject *parent) : Advanced(ModelManager::shared(), Navigator::shared(), parent)
{
}

Advanced::Advanced(ModelManager &manager, Navigator &navigator, QObject *parent)
    : QObject(parent), m_manager(&manager), m_navigator(&navigator)
{
    // Either discard notification, whichever layout posted it, ends editing and returns the tool
    // bar to the prompt layout.
    NotificationCenter &center = manager.notifications();
    for (const char *name : {"home.promptSearch.discard", "home.negaPromptSearch.discard"})
        center.addObserver(QLatin1String(name), this,
                           [this](const Notification &) { discardTool(); });
}

QObject *Advanced::resultScreenObject() const
{
    return m_resultScreen;
}

void Advanced::setResultScreen(QObject *screen)
{
    auto *result = qobject_cast<Result *>(screen);
    // Setting the same screen again emits nothing. A null or non-Result object counts as none and
    // puts the screen back in home mode.
    if (result == m_resultScreen && m_fromResult == (result != nullptr))
        return;
    m_resultScreen = result;
    m_fromResult = result != nullptr;
    emit resultScreenChanged();
}

QString Advanced::genButtonText() const
{
    return m_fromResult ? QStringLiteral("Apply") : QStringLiteral("Generate");
}

ModelPtr Advanced::screenModel() const
{
    if (!m_model) {
        const ProjectPtr &open = m_manager->_openProject;
        if (m_fromResult && open) {
            m_model = open->currentModel()->duplicate(true);
            // The copy gets an input record of its own: a strength set here must not reach
            // the shown generation unless the copy is applied.
            if (m_model->imageInput)
                m_model->imageInput = std::make_shared<ModelImageInput>(*m_model->imageInput);
        } else {
            m_model = m_manager->_model;
        }
    }
    return m_model;
}

bool Advanced::generate()
{
    // Closing may release this screen: take what the rest needs first.
    ModelManager &manager = *m_manager;
    Navigator &navigator = *m_navigator;
    if (m_fromResult) {
        const QPointer<Result> resultScreen = m_resultScreen;
        const ModelPtr edited = model();
        emit closeRequested();
        if (const ProjectPtr &open = manager._openProject)
            open->setCurrentModel(edited);
        // resultScreen is a QPointer, so a result screen destroyed in the meantime is skipped.
        if (resultScreen)
            resultScreen->regenerate(false, true);
        return true;
    }
    // A blank prompt is refused before closing, so the screen stays open with a message and
    // generate returns false.
    if (PromptRules::isBlank(manager._model->prompt)) {
        emit message(Home::emptyPromptMessage);
        return false;
    }
    emit closeRequested();
    // A temporary Home over the same manager and navigator does the generating once this screen
    // has asked to close.
    Home(manager, navigator).generate();
    return true;
}

void Advanced::discard()
{
    emit closeRequested();
}

void Advanced::negativePrompt()
{
    setKeyType(NegaPrompt);
    m_manager->notifications().post(QStringLiteral("home.negaPromptSearch.forcus"));
}

void Advanced::seed()
{
    setKeyType(Seed);
    m_manager->notifications().post(QStringLiteral("home.seed.forcus"));
}

void Advanced::promptGuides()
{
    m_navigator->openGuides(Palette::color(QStringLiteral("Black")));
}

// The seed layout shares the negative stem: with keyType Seed, suffix ".clear" posts
// "home.negaPromptSearch.clear".
void Advanced::toolPress(const QString &suffix)
{
    const QString stem = m_keyType == Prompt ? QStringLiteral("promptSearch")
                                             : QStringLiteral("negaPromptSearch");
    m_manager->notifications().post(QStringLiteral("home.") + stem + suffix);
}

void Advanced::discardTool()
{
    emit editingEnded();
    keyboardHidden();
}

void Advanced::keyboardHidden()
{
    setKeyType(Prompt);
}

void Advanced::setKeyType(KeyType type)
{
    if (type == m_keyType)
        return;
    m_keyType = type;
    emit keyTypeChanged();
}

#include "home.h"

#include "modelmanager.h"
#include "navigator.h"

Home::Home(QObject *parent) : Home(ModelManager::shared(), Navigator::shared(), parent) {}

Home::Home(ModelManager &manager, Navigator &navigator, QObject *parent)
    : QObject(parent), m_manager(&manager), m_navigator(&navigator)
{
    manager.notifications().addObserver(QStringLiteral("home.promptSearch.discard"), this,
                                        [this](const Notification &) { discardTool(); });
}

bool Home::generate()
{
    const ModelPtr model = m_manager->_model;
    if (model->prompt.isEmpty()) {
        emit message(emptyPromptMessage);
        return false;
    }
    auto project = Project::create();
    project->preindex = 0;
    project->index = 0;
    project->re_generate = {model->duplicate(false)};
    m_manager->_openProject = project;
    m_navigator->openResult(Navigator::Generate);
    return true;
}

void Home::discardTool()
{
    emit editingEnded();
}

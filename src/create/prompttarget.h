#pragma once

#include "model.h"

class ModelManager;
class QObject;

// The text a picker extends: the prompt or the negative prompt of the model it was given, or of
// the shared current model when it was given none (looked up at each use: onboarding replaces
// the shared model).
class PromptTarget {
public:
    enum class Field { prompt, negativePrompt };

    PromptTarget(ModelManager &manager, Field field = Field::prompt)
        : m_manager(&manager), m_field(field)
    {
    }

    ModelPtr model() const;
    // The model to edit; null for the shared current model.
    void setModel(ModelPtr model) { m_model = std::move(model); }
    // Edits the model of screen when it is a screen with a model of its own (ScreenModel), else
    // the shared current model.
    void setScreen(const QObject *screen);

    Field field() const { return m_field; }
    void setField(Field field) { m_field = field; }

    // Appends item after a separator (the prompt rules) and posts the field's change
    // notification; returns false and changes nothing when the result would be too long.
    bool append(const QString &item);

private:
    ModelManager *m_manager;
    ModelPtr m_model;
    Field m_field;
};

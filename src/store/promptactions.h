#pragma once

#include "catalogue.h"
#include "model.h"
#include "modelmanager.h"

// The "random" buttons: a prompt idea drawn uniformly from the catalogue.
namespace PromptActions {
// A uniformly drawn entry; empty text for an empty list.
QString pick(const QStringList &list);
// The record's prompt becomes a short idea when it has a theme, else a full one; posts
// "home.promptSearch.textChanged".
void randomPrompt(Model &model, ModelManager &manager = ModelManager::shared(),
                  const Catalogue &catalogue = Catalogue::shared());
// The record's negative prompt becomes an idea; posts "home.negaPromptSearch.textChanged".
void randomNegativePrompt(Model &model, ModelManager &manager = ModelManager::shared(),
                          const Catalogue &catalogue = Catalogue::shared());
// An idea for the onboarding search page.
QString randomIdea(const Catalogue &catalogue = Catalogue::shared());
} // namespace PromptActions

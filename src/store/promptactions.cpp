/*
 * Fills the prompt fields with entries drawn from catalogue lists through pick, then posts the
 * matching change kind through the manager.
 */
#include "promptactions.h"

#include "identifiers.h"

namespace PromptActions {
QString pick(const QStringList &list)
{
    // The empty check comes first, so no index is ever drawn for a size of zero.
    return list.isEmpty() ? QString() : list.at(RandomDraw::index(list.size()));
}

void randomPrompt(Model &model, ModelManager &manager, const Catalogue &catalogue)
{
    model.prompt = pick(model.theme() ? catalogue.miniInspires() : catalogue.inspires());
    manager.postChange(ChangeKind::promptTextChanged);
}

void randomNegativePrompt(Model &model, ModelManager &manager, const Catalogue &catalogue)
{
    model.negative_prompt = pick(catalogue.inspires());
    manager.postChange(ChangeKind::negativePromptTextChanged);
}

QString randomIdea(const Catalogue &catalogue)
{
    return pick(catalogue.inspires());
}
} // namespace PromptActions

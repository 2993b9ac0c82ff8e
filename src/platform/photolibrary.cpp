/*
 * Holds the process-wide photo library, made on first request from the current user's Pictures
 * folder unless setStandard replaced it first.
 */
#include "photolibrary.h"

#include "picturesfolderlibrary.h"
#include "standardservice.h"

namespace {
StandardService<PhotoLibrary> standardLibrary;
} // namespace

std::shared_ptr<PhotoLibrary> PhotoLibrary::standard()
{
    return standardLibrary.get([] { return PicturesFolderLibrary::forCurrentUser(); });
}

void PhotoLibrary::setStandard(std::shared_ptr<PhotoLibrary> library)
{
    standardLibrary.set(std::move(library));
}

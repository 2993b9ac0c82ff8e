#include "photolibrary.h"

#include "picturesfolderlibrary.h"

#include <mutex>

namespace {
std::mutex standardMutex;
std::shared_ptr<PhotoLibrary> &standardLibrary()
{
    static std::shared_ptr<PhotoLibrary> library;
    return library;
}
} // namespace

std::shared_ptr<PhotoLibrary> PhotoLibrary::standard()
{
    std::lock_guard lock(standardMutex);
    if (!standardLibrary())
        standardLibrary() = PicturesFolderLibrary::forCurrentUser();
    return standardLibrary();
}

void PhotoLibrary::setStandard(std::shared_ptr<PhotoLibrary> library)
{
    std::lock_guard lock(standardMutex);
    standardLibrary() = std::move(library);
}

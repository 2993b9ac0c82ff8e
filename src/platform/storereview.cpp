#include "storereview.h"

#include <mutex>

namespace {
std::mutex standardMutex;
std::shared_ptr<StoreReview> &standardSlot()
{
    static std::shared_ptr<StoreReview> slot;
    return slot;
}
} // namespace

std::shared_ptr<StoreReview> StoreReview::standard()
{
    std::lock_guard lock(standardMutex);
    return standardSlot();
}

void StoreReview::setStandard(std::shared_ptr<StoreReview> review)
{
    std::lock_guard lock(standardMutex);
    standardSlot() = std::move(review);
}

StorePageReview::StorePageReview(QUrl storePage, std::shared_ptr<UrlOpener> opener)
    : m_storePage(std::move(storePage)), m_opener(std::move(opener))
{
}

void StorePageReview::requestReview()
{
    ++m_requests;
    if (m_opener && m_storePage.isValid())
        m_opener->open(m_storePage);
}

/*
 * Keeps the review service, which stays null unless something sets it, so callers of standard()
 * must check for null.
 */
#include "storereview.h"

#include "standardservice.h"

namespace {
StandardService<StoreReview> standardReview;
} // namespace

std::shared_ptr<StoreReview> StoreReview::standard()
{
    return standardReview.get([] { return std::shared_ptr<StoreReview>(); });
}

void StoreReview::setStandard(std::shared_ptr<StoreReview> review)
{
    standardReview.set(std::move(review));
}

StorePageReview::StorePageReview(QUrl storePage, std::shared_ptr<UrlOpener> opener)
    : m_storePage(std::move(storePage)), m_opener(std::move(opener))
{
}

void StorePageReview::requestReview()
{
    // The request is counted even when nothing is opened because there is no opener or no valid
    // page.
    ++m_requests;
    if (m_opener && m_storePage.isValid())
        m_opener->open(m_storePage);
}

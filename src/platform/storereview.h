#pragma once

#include "urlopener.h"

#include <QUrl>
#include <atomic>
#include <memory>

// The platform's review request: the platform decides whether the user is asked to rate.
class StoreReview {
public:
    virtual ~StoreReview() = default;
    virtual void requestReview() = 0;

    // The review service the app uses (none until set: there is no store on the desktop).
    static std::shared_ptr<StoreReview> standard();
    static void setStandard(std::shared_ptr<StoreReview> review);
};

// The desktop stand-in: counts the requests and opens the application's store page, where
// a rating is given.
class StorePageReview : public StoreReview {
public:
    StorePageReview(QUrl storePage, std::shared_ptr<UrlOpener> opener);

    void requestReview() override;
    int requests() const { return m_requests; }

private:
    QUrl m_storePage;
    std::shared_ptr<UrlOpener> m_opener;
    std::atomic<int> m_requests = 0;
};

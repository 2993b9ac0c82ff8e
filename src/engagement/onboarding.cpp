/*
 * Owns a carousel and mirrors the prompt it reports centred, signalling only when the text
 * differs; copy() puts that prompt on the pasteboard.
 */
#include "onboarding.h"

#include "carousel.h"
#include "defaults.h"
#include "pasteboard.h"
#include "thumbnailcache.h"

Onboarding::Onboarding(QObject *parent)
    : Onboarding(new Carousel(Defaults::onboardingSamples(), ThumbnailCache::shared()),
                 Pasteboard::general(), parent)
{
}

Onboarding::Onboarding(Carousel *carousel, std::shared_ptr<Pasteboard> pasteboard,
                       QObject *parent)
    : QObject(parent), m_carousel(carousel), m_pasteboard(std::move(pasteboard))
{
    // The carousel the default constructor creates has no parent; reparenting makes this object
    // its owner.
    m_carousel->setParent(this);
    connect(m_carousel, &Carousel::promptCentred, this, &Onboarding::setPrompt);
}

void Onboarding::copy()
{
    m_pasteboard->setText(m_prompt);
}

void Onboarding::setPrompt(const QString &prompt)
{
    if (prompt == m_prompt)
        return;
    m_prompt = prompt;
    emit promptChanged();
}

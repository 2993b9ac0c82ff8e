#pragma once

#include "highlightstack.h"

// The home screen's three tabs (create, discover, your arts): a highlight stack whose tap
// announces "home.tabSegment.switch" with the tab's position. It also follows a switch
// announced by anyone else, so the highlighted tab is always the page on screen.
class HomeTabSegment : public HighlightStack {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit HomeTabSegment(QObject *parent = nullptr);
    explicit HomeTabSegment(NotificationCenter &center, QObject *parent = nullptr);

    static inline const QString switchName = QStringLiteral("home.tabSegment.switch");

protected:
    void announce(int k) override;

private:
    bool m_following = false;
};

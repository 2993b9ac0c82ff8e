#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class NotificationCenter;

// The selection of a highlight stack (a row of items of which one is highlighted). A tap on
// item k posts "stackview.hightlight." + restorationIdentifier with k and selects it; the view
// draws the selected item with the click colours and scaleX100 percent.
class HighlightStack : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString restorationIdentifier READ restorationIdentifier WRITE
                   setRestorationIdentifier NOTIFY restorationIdentifierChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(qreal scaleX100 READ scaleX100 WRITE setScaleX100 NOTIFY scaleX100Changed)
public:
    explicit HighlightStack(QObject *parent = nullptr);
    HighlightStack(NotificationCenter &center, QObject *parent = nullptr);

    QString restorationIdentifier() const { return m_identifier; }
    void setRestorationIdentifier(const QString &identifier);
    int index() const { return m_index; }
    qreal scaleX100() const { return m_scaleX100; }
    void setScaleX100(qreal scale);

    // First layout pass (once): item 0 starts selected, as if it had been tapped.
    Q_INVOKABLE void load();
    // A tap on item k.
    Q_INVOKABLE void tap(int k);
    // The scale of item i: scaleX100 / 100 for the selected item, 1 for the others.
    Q_INVOKABLE qreal itemScale(int i) const;

signals:
    void restorationIdentifierChanged();
    void indexChanged();
    void scaleX100Changed();

protected:
    // What a tap announces; a subclass may post something else instead.
    virtual void announce(int k);
    NotificationCenter &center() const { return *m_center; }

private:
    NotificationCenter *m_center;
    QString m_identifier;
    int m_index = 0;
    qreal m_scaleX100 = 100;
    bool m_didLoad = false;
};

#pragma once

#include "imagecollectiondelegate.h"
#include "imagecollectionlayout.h"
#include "notificationcenter.h"
#include "thumbnailloader.h"

#include <QAbstractListModel>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

// A gallery of pictures with caption lines, in the masonry columns of ImageCollectionLayout.
// Only the cells near the visible part are placed: the model's rows are cell slots that the view
// recycles, each showing one item (row) or none (-1) at a time. Thumbnails are made off the main
// thread in the order the screen needs them; a cell scrolled away drops its request.
// Delete mode: a long press on a cell (with enableDelete) shows every badge; a tap on the
// gallery hides them; a badge asks "Delete Art ?", and "Delete" posts "imageCollection.delete".
class ImageCollection : public QAbstractListModel, private ImageCollectionLayoutDelegate {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the your-arts and discover galleries")
    Q_PROPERTY(int numberOfColumn READ numberOfColumn WRITE setNumberOfColumn NOTIFY layoutChanged)
    Q_PROPERTY(int numberOfItems READ numberOfItems NOTIFY numberOfItemsChanged)
    Q_PROPERTY(qreal viewWidth READ viewWidth WRITE setViewWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY layoutChanged)
    Q_PROPERTY(qreal pixelRatio READ pixelRatio WRITE setPixelRatio NOTIFY layoutChanged)
    Q_PROPERTY(qreal topInset READ topInset WRITE setTopInset NOTIFY layoutChanged)
    Q_PROPERTY(QPointF contentPadding MEMBER m_contentPadding NOTIFY settingsChanged)
    Q_PROPERTY(QPointF cellsPadding MEMBER m_cellsPadding NOTIFY settingsChanged)
    Q_PROPERTY(qreal labelHeight MEMBER m_labelHeight NOTIFY settingsChanged)
    Q_PROPERTY(QPointF imageHozInset MEMBER m_imageHozInset NOTIFY settingsChanged)
    Q_PROPERTY(QPointF imageVezInset MEMBER m_imageVezInset NOTIFY settingsChanged)
    Q_PROPERTY(qreal labelLineSpacing MEMBER m_labelLineSpacing NOTIFY styleChanged)
    Q_PROPERTY(int numberOfLabelLines MEMBER m_numberOfLabelLines NOTIFY styleChanged)
    Q_PROPERTY(int textAlignment MEMBER m_textAlignment NOTIFY styleChanged)
    Q_PROPERTY(QFont fontCell MEMBER m_fontCell NOTIFY styleChanged)
    Q_PROPERTY(bool enableDelete MEMBER m_enableDelete NOTIFY styleChanged)
    Q_PROPERTY(QString restorationIdentifier MEMBER m_restorationIdentifier NOTIFY styleChanged)
    Q_PROPERTY(bool onDeleteting READ onDeleteting NOTIFY onDeletetingChanged)
    Q_PROPERTY(int deleteQuestionRow READ deleteQuestionRow NOTIFY deleteQuestionChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle CONSTANT)
    Q_PROPERTY(QString deleteMessage READ deleteMessage CONSTANT)
public:
    enum Role {
        RowRole = Qt::UserRole + 1,
        FrameRole, // the cell, in content coordinates
        PictureFrameRole, // the picture, in the cell's coordinates
        TextsRole,
        PictureRole,
        HasPictureRole,
        StarredRole // -1: cannot be starred, 0: not starred, 1: starred
    };
    Q_ENUM(Role)

    static inline const QString deleteNotification = QStringLiteral("imageCollection.delete");

    explicit ImageCollection(QObject *parent = nullptr);
    ImageCollection(NotificationCenter &center, ThumbnailLoader &loader, QObject *parent = nullptr);
    ~ImageCollection() override;

    // Absent: the gallery shows square cells without content.
    ImageCollectionDelegate *colDelegate = nullptr;

    int numberOfColumn() const { return m_numberOfColumn; }
    void setNumberOfColumn(int columns);
    int numberOfItems() const { return m_numberOfItems; }
    qreal viewWidth() const { return m_viewWidth; }
    void setViewWidth(qreal width);
    qreal contentHeight() const;
    qreal pixelRatio() const { return m_pixelRatio; }
    void setPixelRatio(qreal ratio);
    qreal topInset() const { return m_topInset; }
    void setTopInset(qreal inset);
    bool onDeleteting() const { return m_onDeleteting; }
    int deleteQuestionRow() const { return m_deleteQuestionRow; }
    static QString deleteTitle() { return QStringLiteral("Delete Art ?"); }
    static QString deleteMessage() { return QStringLiteral("Are you sure want to delete this art"); }
    const ImageCollectionLayout &layout() const { return m_layout; }

    // The visible part of the content, in content coordinates.
    Q_INVOKABLE void setViewport(qreal y, qreal height);
    // A tap on a cell: leaves delete mode when it is on, else selects the item.
    Q_INVOKABLE void tapCell(int row, QRectF pictureRect);
    // A long press that began on a cell: delete mode on, for cells with enableDelete.
    Q_INVOKABLE void longPress(int row);
    // A tap on the gallery outside the badges: delete mode off.
    Q_INVOKABLE void hide();
    // A tap on a cell's badge asks whether to delete its item; the answer comes back here and
    // deletes that item wherever it stands by then.
    Q_INVOKABLE void askDelete(int row);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();

    // The rows placed in cells now, and how many of their pictures are still being made.
    QList<qsizetype> placedRows() const;
    qsizetype picturesPending() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void layoutChanged();
    void settingsChanged(); // design-time geometry: lays the cells out again
    void styleChanged();
    void numberOfItemsChanged();
    void onDeletetingChanged();
    void deleteQuestionChanged();

protected:
    void setNumberOfItems(int count);
    void setOnDeleteting(bool on);
    // Lays every item out again and refreshes every placed cell whose item changed.
    void reloadData();
    // Refreshes the cell of one row, if it is placed, whatever it showed.
    void reloadItem(qsizetype row);
    // The placed cells read their items' stars again.
    void reloadStars();
    NotificationCenter &notifications() const { return *m_center; }

private:
    struct Slot {
        qsizetype row = -1;
        QString key;
        QRectF frame;
        QStringList texts;
        QImage picture;
        ThumbnailLoader::Ticket ticket = 0;
        bool loading = false;
    };
    QSizeF notionalSize(IndexPath indexPath) const override;
    void relayout();
    void placeCells();
    void configure(qsizetype slot, qsizetype row);
    void release(Slot &slot);
    QRectF frameOf(qsizetype row) const;
    QRectF pictureFrame(const QRectF &frame) const;
    double needOf(const QRectF &frame) const;
    void slotChanged(qsizetype slot);

    NotificationCenter *m_center;
    ThumbnailLoader *m_loader;
    ImageCollectionLayout m_layout;
    QList<Slot> m_slots;
    int m_numberOfColumn = 2;
    int m_numberOfItems = 0;
    qreal m_viewWidth = 0;
    qreal m_pixelRatio = 1;
    qreal m_topInset = 0;
    qreal m_viewportY = 0;
    qreal m_viewportHeight = 0;
    QPointF m_contentPadding;
    QPointF m_cellsPadding;
    qreal m_labelHeight = 28;
    QPointF m_imageHozInset{-8, -8};
    QPointF m_imageVezInset{-8, -34};
    qreal m_labelLineSpacing = 0;
    int m_numberOfLabelLines = 2;
    int m_textAlignment = Qt::AlignLeft;
    QFont m_fontCell;
    bool m_enableDelete = false;
    QString m_restorationIdentifier;
    bool m_onDeleteting = false;
    int m_deleteQuestionRow = -1;
    QString m_deleteQuestionId; // the item the delete question is about
};

pragma ComponentBehavior: Bound
import QtQuick
import Dreamloom.Result
import Dreamloom.Engagement

// The endless strip of sample pictures: cells fade with their distance from the centre, and a
// released drag or fling always comes to rest with one cell centred (the strip says where).
ListView {
    id: root

    required property Carousel carousel

    objectName: "carousel"
    orientation: ListView.Horizontal
    spacing: 14
    model: carousel
    cacheBuffer: width
    boundsBehavior: Flickable.StopAtBounds
    interactive: count > 0

    QtObject {
        id: d
        property bool touched: false // the user has moved the strip
        function place() {
            root.carousel.viewSize = Qt.size(root.width, root.height)
            root.carousel.spacing = root.spacing
            if (!touched && root.width > 0 && root.height > 0) {
                // The cells have their size now: lay them out before moving among them.
                root.forceLayout()
                root.contentX = root.originX + root.carousel.initialOffset()
            }
            root.carousel.scrolled(d.offset)
        }
        function settle() {
            const velocity = root.flicking ? root.horizontalVelocity : 0
            root.cancelFlick()
            snap.to = root.originX + root.carousel.restingOffset(d.offset, velocity)
            snap.restart()
        }
        // The strip's offset from its first cell.
        readonly property real offset: root.contentX - root.originX
    }
    onWidthChanged: d.place()
    onHeightChanged: d.place()
    Component.onCompleted: d.place()
    onContentXChanged: carousel.scrolled(d.offset)

    // A released drag: the fling's speed is known once the fling has started, just after.
    onDraggingChanged: {
        if (dragging) {
            d.touched = true
            snap.stop()
        }
        else
            Qt.callLater(d.settle)
    }
    NumberAnimation {
        id: snap
        target: root
        property: "contentX"
        duration: 450
        easing.type: Easing.OutCubic
    }

    delegate: Item {
        id: cell
        required property int index
        required property var picture

        objectName: "carouselCell" + index
        width: root.carousel.cellWidth
        height: root.height
        opacity: root.carousel.alphaAt(index, d.offset)

        PictureView {
            anchors.fill: parent
            image: cell.picture
            crop: true
        }
    }
}

import QtQuick

// The floating picture that flies a theme between its picker cell and the card: it starts over
// one picture, follows the other while the screen rearranges itself, then fades away.
Image {
    id: root

    property Item from
    property Item to
    property real progress: 0
    property rect start

    // Flies source from item `from` onto item `to` (0.5 s), then fades out (0.25 s).
    function fly(source, fromItem, toItem) {
        if (!fromItem || !toItem)
            return
        flight.stop()
        root.source = source
        from = fromItem
        to = toItem
        start = fromItem.mapToItem(parent, 0, 0, fromItem.width, fromItem.height)
        progress = 0
        follow()
        opacity = 1
        flight.start()
    }
    function follow() {
        if (!to)
            return
        const end = to.mapToItem(parent, 0, 0, to.width, to.height)
        x = start.x + (end.x - start.x) * progress
        y = start.y + (end.y - start.y) * progress
        width = start.width + (end.width - start.width) * progress
        height = start.height + (end.height - start.height) * progress
    }

    objectName: "themePreview"
    opacity: 0
    visible: opacity > 0
    asynchronous: true
    fillMode: Image.PreserveAspectCrop
    sourceSize.width: 256
    sourceSize.height: 256
    onProgressChanged: follow()

    SequentialAnimation {
        id: flight
        PauseAnimation { duration: 10 }
        NumberAnimation {
            target: root
            property: "progress"
            to: 1
            duration: 500
            easing.type: Easing.OutCubic
        }
        NumberAnimation { target: root; property: "opacity"; to: 0; duration: 250 }
    }
}

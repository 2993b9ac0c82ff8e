pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Dreamloom.Ui
import Dreamloom.Result
import Dreamloom.Editing

// The edit screen: the picture (zoom with the wheel or a pinch, pan by dragging with the move
// tool, the middle or right button, or two fingers), the brush over it, the tool strip, undo
// and redo, the brush size slider and the alerts. Every decision is the controller's (Edit).
Rectangle {
    id: root

    readonly property Edit controller: edit

    // The screen has left (the navigation stack pops it).
    signal closed()

    // Escape: the size slider or the alert on top goes, else the screen closes (asking first
    // when edits would be lost).
    function back() {
        if (sizeSlider.open)
            sizeSlider.dismiss()
        else if (!edit.dismissAlert())
            edit.close()
    }

    objectName: "editPage"
    color: Colors.color("Black")
    focus: true

    QtObject {
        id: d
        readonly property real maxZoom: 5
        readonly property bool active: root.StackView.status === StackView.Active
                                       || root.StackView.status === StackView.Inactive && root.visible
        // The picture fitted into the gallery's insets at zoom 1.
        readonly property size fit: {
            const w = Math.max(1, gallery.width - 80), h = Math.max(1, gallery.height - 152)
            const iw = Math.max(1, edit.imageSize.width), ih = Math.max(1, edit.imageSize.height)
            const s = Math.min(w / iw, h / ih)
            return Qt.size(iw * s, ih * s)
        }
        property real zoom: 1
        property real panX: 0
        property real panY: 0

        // Zooms to z keeping the gallery point (px, py) where it is.
        function zoomAt(px, py, z) {
            z = Math.max(1, Math.min(maxZoom, z))
            const cx = gallery.width / 2 + panX, cy = gallery.height / 2 + panY
            const k = z / zoom
            zoom = z
            panTo(px - gallery.width / 2 - (px - cx) * k, py - gallery.height / 2 - (py - cy) * k)
        }
        function panTo(x, y) {
            const mx = fit.width * zoom / 2, my = fit.height * zoom / 2
            panX = Math.max(-mx, Math.min(mx, x))
            panY = Math.max(-my, Math.min(my, y))
        }
    }

    Edit {
        id: edit
        brushFlow: brush
        onCloseRequested: root.closed()
    }

    Component.onCompleted: edit.load()

    // Top bar: close, the picture's size and data size, done.
    Item {
        id: topBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56

        Text {
            objectName: "editCloseButton"
            anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
            text: "✕"
            color: Colors.color("White")
            font: Fonts.font("Gelion-Medium", 22)
            ButtonArea {
                anchors.margins: -8
                name: qsTr("Close")
                onTapped: edit.close()
            }
        }
        Column {
            anchors.centerIn: parent
            Text {
                objectName: "imageSizeText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: edit.imageSizeText
                color: Colors.color("White")
                font: Fonts.font("Gelion-SemiBold", 15)
            }
            Text {
                objectName: "dataText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: edit.dataText
                color: Colors.color("Gray50")
                font: Fonts.font("Gelion-Regular", 13)
            }
        }
        ResultButton {
            objectName: "editDoneButton"
            anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            text: qsTr("Done")
            primary: true
            onTapped: edit.done()
        }
    }

    // The picture, zoomed and panned, with the brush over it.
    Item {
        id: gallery
        anchors { left: parent.left; right: parent.right; top: topBar.bottom; bottom: bottomBar.top }
        clip: true

        Item {
            id: imageHandle
            objectName: "imageHandle"
            width: d.fit.width
            height: d.fit.height
            x: (gallery.width - width * d.zoom) / 2 + d.panX
            y: (gallery.height - height * d.zoom) / 2 + d.panY
            transformOrigin: Item.TopLeft
            scale: d.zoom

            // The transparency backdrop.
            Grid {
                anchors.fill: parent
                clip: true
                columns: Math.ceil(width / 16)
                Repeater {
                    model: Math.ceil(imageHandle.width / 16) * Math.ceil(imageHandle.height / 16)
                    delegate: Rectangle {
                        required property int index
                        readonly property int columns: Math.ceil(imageHandle.width / 16)
                        width: 16; height: 16
                        color: (index % columns + Math.floor(index / columns)) % 2 ? "#3a3a3a" : "#2a2a2a"
                    }
                }
            }
            PictureView {
                objectName: "editPicture"
                anchors.fill: parent
                image: edit.image
            }
        }

        BrushFlow {
            id: brush
            objectName: "brushFlow"
            anchors.fill: parent
            crop: Qt.rect(imageHandle.x, imageHandle.y, imageHandle.width * d.zoom,
                          imageHandle.height * d.zoom)
        }

        WheelHandler {
            target: null
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: event => {
                const delta = event.angleDelta.y !== 0 ? event.angleDelta.y : event.pixelDelta.y
                d.zoomAt(point.position.x, point.position.y, d.zoom * Math.pow(1.0015, delta))
            }
        }
        // Two fingers (or a touchpad pinch) zoom and pan, with any tool.
        PinchHandler {
            id: pinch
            target: null
            property real startZoom: 1
            property point last
            readonly property real pinchScale: activeScale
            readonly property point centre: centroid.position
            onActiveChanged: if (active) { startZoom = d.zoom; last = centre }
            onPinchScaleChanged: if (active) d.zoomAt(centre.x, centre.y, startZoom * pinchScale)
            onCentreChanged: {
                if (!active)
                    return
                d.panTo(d.panX + centre.x - last.x, d.panY + centre.y - last.y)
                last = centre
            }
        }
        // One-finger or left-button pan with the move tool; the middle and right buttons always.
        DragHandler {
            target: null
            enabled: edit.tool !== Edit.Brush
            acceptedButtons: Qt.LeftButton
            property point start
            readonly property vector2d moved: translation
            onActiveChanged: if (active) start = Qt.point(d.panX, d.panY)
            onMovedChanged: if (active) d.panTo(start.x + moved.x, start.y + moved.y)
        }
        DragHandler {
            target: null
            acceptedButtons: Qt.MiddleButton | Qt.RightButton
            acceptedDevices: PointerDevice.Mouse
            property point start
            readonly property vector2d moved: translation
            onActiveChanged: if (active) start = Qt.point(d.panX, d.panY)
            onMovedChanged: if (active) d.panTo(start.x + moved.x, start.y + moved.y)
        }
    }

    // Bottom bar: brush size, undo and redo, the tools.
    Item {
        id: bottomBar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 132

        Row {
            anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 8 }
            spacing: 16

            Rectangle {
                id: sizeButton
                objectName: "sizeButton"
                width: 110; height: 40; radius: 20
                color: Colors.color("Block")
                opacity: edit.tool === Edit.Brush ? 1 : 0
                enabled: opacity > 0.5
                Behavior on opacity { NumberAnimation { duration: 250 } }
                Text {
                    objectName: "sizeCaption"
                    anchors.centerIn: parent
                    text: edit.sizeCaption
                    color: Colors.color("White")
                    font: Fonts.font("Gelion-Medium", 14)
                }
                ButtonArea {
                    name: qsTr("Brush size")
                    description: edit.sizeCaption
                    ringRadius: sizeButton.radius
                    onTapped: sizeSlider.show(sizeButton, false, true, 10, 150, edit.brushSize)
                }
            }
            Repeater {
                model: [{ name: "undoButton", glyph: "↶" }, { name: "redoButton", glyph: "↷" }]
                delegate: Rectangle {
                    id: historyButton
                    required property var modelData
                    readonly property bool available: modelData.name === "undoButton" ? edit.canUndo : edit.canRedo
                    objectName: modelData.name
                    width: 48; height: 40; radius: 20
                    color: Colors.color("Block")
                    enabled: available
                    Text {
                        anchors.centerIn: parent
                        text: historyButton.modelData.glyph
                        color: historyButton.available ? Colors.color("White") : Colors.color("Gray30")
                        font: Fonts.font("Gelion-SemiBold", 22)
                    }
                    ButtonArea {
                        name: historyButton.modelData.name === "undoButton" ? qsTr("Undo") : qsTr("Redo")
                        ringRadius: historyButton.radius
                        onTapped: historyButton.modelData.name === "undoButton" ? edit.undo() : edit.redo()
                    }
                }
            }
        }
        EditToolStrip {
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 24 }
        }
    }

    // The brush diameter while the size changes.
    Rectangle {
        readonly property real diameter: edit.previewDiameter
        // Where the size button stands, taken again each time the preview shows.
        readonly property point anchor: edit.previewShown, sizeButton.mapToItem(root, sizeButton.width, 0)
        x: anchor.x + 60 - diameter / 2
        y: anchor.y - 100 - diameter / 2
        width: diameter
        height: diameter
        radius: diameter / 2
        color: Colors.color("White")
        opacity: edit.previewShown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 250 } }
    }

    SliderView {
        id: sizeSlider
        onBegan: edit.sizeBegan()
        onChanged: fraction => edit.sizeChanged(fraction)
        onEnded: edit.sizeEnded()
    }

    // The edit waits for a connection: the loading look, said, with the way out.
    LoadingOverlay {
        anchors.fill: parent
        opacity: edit.waiting ? 1 : 0
        shown: edit.waiting
        onDismissRequested: edit.cancelWaiting()

        // Under the ring, clear of the tool strip beneath.
        Text {
            id: waitingText
            objectName: "waitingText"
            anchors { horizontalCenter: parent.horizontalCenter; top: parent.verticalCenter; topMargin: 64 }
            text: qsTr("Waiting for a connection…")
            color: Colors.color("White")
            style: Text.Outline
            styleColor: Qt.rgba(0, 0, 0, 0.5)
            font: Fonts.font("Gelion-Medium", 17)
        }
        ResultButton {
            objectName: "cancelWaitingButton"
            anchors { horizontalCenter: parent.horizontalCenter; top: waitingText.bottom; topMargin: 16 }
            text: qsTr("Cancel")
            onTapped: edit.cancelWaiting()
        }
    }

    Repeater {
        model: edit.alerts
        delegate: ResultAlertCard { z: 1000 }
    }

    // Desktop habits.
    Shortcut { sequences: ["Ctrl+Z"]; enabled: d.active; onActivated: edit.undo() }
    Shortcut { sequences: ["Ctrl+Shift+Z", "Ctrl+Y"]; enabled: d.active; onActivated: edit.redo() }
}

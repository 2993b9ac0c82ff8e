pragma ComponentBehavior: Bound
import QtQuick
import Dreamloom.Ui
import Dreamloom.Result

// The result screen: the picture (pinch zoom up to 5x), its labels, the regeneration strip,
// the tool bars, the loading animation with its blur reveal, and the alerts. Every decision
// is the controller's (Result); this view lays out, animates and forwards touches.
Rectangle {
    id: root

    property int mode: Result.Mode.Generate
    property rect rect: Qt.rect(0, 0, 0, 0)
    readonly property Result controller: result

    // The screen has left (the navigation stack pops it).
    signal closed()

    // Escape: the alert on top goes its way out; else "Done" (which asks before unsaved work
    // goes), or "Cancel" while a picture is on its way.
    function back() {
        if (result.alerts.top)
            result.alerts.top.dismiss()
        else if (d.showing)
            result.doneHistory()
        else
            result.cancel()
    }

    objectName: "resultPage"
    color: Colors.color("Black")

    QtObject {
        id: d
        readonly property real maxZoom: 5
        readonly property int maxBlur: 30 // the controller's BLUR, where every reveal starts
        readonly property bool showing: result.state === Result.State.Showing
        readonly property bool discoverTools: result.zoomType === Result.ZoomOpenType.Discover
        // Rows under the picture keep a readable width on a tablet.
        readonly property real contentWidth: Math.min(root.width - 32, 640)
        // The frame the picture stands in, in this item's coordinates.
        readonly property rect pictureFrame: {
            const p = pictureArea.mapToItem(root, 0, 0)
            return Qt.rect(p.x, p.y, pictureArea.width, pictureArea.height)
        }
        // The height of the tool bar with every tool of this mode shown: tools that come and
        // go (upscale, delete) then never move the picture or its labels.
        readonly property real toolsHeight: {
            const tools = d.discoverTools ? [tryPromptButton]
                                          : [againButton, upscaleButton, editButton, adjustButton,
                                             deleteButton, saveButton, shareButton]
            let rows = 1
            let x = 0
            for (const tool of tools) {
                if (x > 0 && x + tool.implicitWidth > toolBar.width) {
                    ++rows
                    x = 0
                }
                x += tool.implicitWidth + toolBar.spacing
            }
            return rows * againButton.implicitHeight + (rows - 1) * toolBar.spacing
        }
    }

    Result {
        id: result
        mode: root.mode
        rect: root.rect
        onCloseRequested: (style, animated) => {
            if (style === Result.CloseStyle.ShrinkIntoRect && root.rect.width > 0)
                flyer.fly(d.pictureFrame, root.rect, true)
            else
                root.closed()
        }
        onToastRequested: text => toast.show(text)
        onAdvancedRequested: Navigator.openAdvanced(result)
    }

    Component.onCompleted: {
        result.appear()
        result.strip.start()
        if (root.mode >= Result.Mode.Art && root.rect.width > 0)
            Qt.callLater(() => flyer.fly(root.rect, d.pictureFrame, false))
    }

    // Top bar.
    Item {
        id: topBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56
        opacity: d.showing ? 1 : 0
        enabled: d.showing
        Behavior on opacity { NumberAnimation { duration: 1000 } }

        Text {
            objectName: "closeButton"
            anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
            text: "✕"
            color: Colors.color("White")
            font: Fonts.font("Gelion-Medium", 22)
            ButtonArea {
                anchors.margins: -8
                name: qsTr("Close")
                onTapped: result.close()
            }
        }
        // The strip's companion row: the same thumbnails, small, in a plain row.
        Item {
            anchors.centerIn: parent
            width: Math.min(stackRow.implicitWidth, parent.width - 220)
            height: 32
            clip: true
            visible: !d.discoverTools && stackThumbs.count > 1
            Row {
                id: stackRow
                objectName: "regenerationStack"
                spacing: 6
                Repeater {
                    id: stackThumbs
                    model: result.strip
                    delegate: Item {
                        id: stackThumb
                        required property int index
                        required property var picture
                        readonly property bool marked: index === result.strip.stackSelectedRow
                        objectName: "stackThumb_" + index
                        width: 32
                        height: 32
                        opacity: marked ? 1 : 0.6
                        Behavior on opacity { NumberAnimation { duration: 250 } }
                        PictureView { anchors.fill: parent; image: stackThumb.picture; crop: true }
                        Rectangle {
                            objectName: "stackThumbBorder"
                            anchors.fill: parent
                            color: "transparent"
                            border.width: stackThumb.marked ? 3 : 0
                            border.color: Colors.color("White")
                            Behavior on border.width { NumberAnimation { duration: 250 } }
                        }
                        ButtonArea {
                            role: Accessible.RadioButton
                            name: qsTr("Generation %1").arg(stackThumb.index + 1)
                            checked: stackThumb.marked
                            ringRadius: 0
                            onTapped: result.strip.selectInStack(stackThumb.index)
                        }
                    }
                }
            }
        }
        ResultButton {
            readonly property bool onboarding: root.mode === Result.Mode.Onboarding
            objectName: onboarding ? "finishButton" : "doneButton"
            anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            text: onboarding ? qsTr("Finish") : qsTr("Done")
            primary: true
            onTapped: onboarding ? result.finishOnboarding() : result.doneHistory()
        }
    }

    // The picture, with pinch zoom.
    Item {
        id: pictureArea
        anchors { left: parent.left; right: parent.right; top: topBar.bottom; bottom: labels.top
                  margins: 12 }
        clip: true

        Flickable {
            id: zoomer
            property real zoom: 1
            anchors.fill: parent
            contentWidth: width * zoom
            contentHeight: height * zoom
            interactive: zoom > 1
            boundsBehavior: Flickable.StopAtBounds

            PinchArea {
                width: zoomer.contentWidth
                height: zoomer.contentHeight
                pinch.target: null
                property real startZoom: 1
                onPinchStarted: startZoom = zoomer.zoom
                onPinchUpdated: pinch => {
                    const zoom = Math.max(1, Math.min(d.maxZoom, startZoom * pinch.scale))
                    zoomer.resizeContent(zoomer.width * zoom, zoomer.height * zoom, pinch.center)
                    zoomer.zoom = zoom
                }
                onPinchFinished: zoomer.returnToBounds()

                PictureView {
                    id: picture
                    objectName: "picture"
                    anchors.fill: parent
                    image: result.picture
                    visible: !flyer.visible
                    // Dragged out, the picture goes to the other application as a file with
                    // its recipe.
                    Drag.dragType: Drag.Automatic
                    Drag.supportedActions: Qt.CopyAction
                    Drag.mimeData: ({ "text/uri-list": result.pictureFile.url.toString() })
                    Drag.active: dragOut.active
                    DragHandler {
                        id: dragOut
                        objectName: "pictureDrag"
                        target: null
                        enabled: d.showing && zoomer.zoom === 1 && result.pictureFile.url.toString() !== ""
                    }
                }
            }
        }

        // The reveal: the new picture comes out of a Gaussian blur. The picture still renders
        // into the blur's source while the blur stands in for it. The blur builds its shaders
        // when it is made, so it is made after the screen's first frame; until then a picture
        // shows without it.
        ShaderEffectSource {
            id: pictureSource
            sourceItem: picture
            hideSource: blur.item ? blur.item.visible : false
            visible: false
        }
        Loader {
            id: blur
            anchors.fill: parent
            asynchronous: true
            active: GraphicsInfo.api !== GraphicsInfo.Software
            source: "RevealBlur.qml"
            onLoaded: {
                item.maxRadius = d.maxBlur
                item.source = pictureSource
                item.radius = Qt.binding(() => result.blurRadius)
            }
        }

        // The loading animation: front frames over back frames, until the service sends a
        // picture so far, which takes their place.
        Item {
            objectName: "loadingAnimation"
            anchors.fill: parent
            visible: result.isFlicker
            PictureView {
                anchors.fill: parent; image: result.flickerBack; crop: true
                visible: !result.progress.hasPreview
            }
            PictureView {
                anchors.fill: parent; image: result.flickerFront; crop: true
                visible: !result.progress.hasPreview
            }
            PictureView {
                objectName: "progressPreview"
                anchors.fill: parent
                image: result.progress.preview
                visible: result.progress.hasPreview
            }
        }

        // How far the service has come, while it reports it.
        Column {
            objectName: "progressPanel"
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 88 }
            width: Math.min(parent.width - 48, 360)
            spacing: 8
            visible: result.isFlicker && result.progress.active

            Rectangle {
                width: parent.width
                height: 6
                radius: 3
                color: Qt.rgba(1, 1, 1, 0.25)
                Rectangle {
                    objectName: "progressBar"
                    width: parent.width * result.progress.fraction
                    height: parent.height
                    radius: parent.radius
                    color: Colors.color("White")
                    Behavior on width { NumberAnimation { duration: 300 } }
                }
            }
            Text {
                objectName: "progressStatus"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: result.progress.statusText
                color: Colors.color("White")
                style: Text.Outline
                styleColor: Qt.rgba(0, 0, 0, 0.5)
                font: Fonts.font("Gelion-Medium", 15)
            }
        }

        // The request waits for a connection: said over the loading look.
        Text {
            objectName: "waitingText"
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 88 }
            visible: result.waiting
            text: qsTr("Waiting for a connection…")
            color: Colors.color("White")
            style: Text.Outline
            styleColor: Qt.rgba(0, 0, 0, 0.5)
            font: Fonts.font("Gelion-Medium", 17)
        }

        Row {
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 24 }
            spacing: 12
            ResultButton {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                opacity: result.cancelVisible ? 1 : 0
                enabled: result.cancelVisible
                Behavior on opacity { NumberAnimation { duration: result.cancelVisible ? 500 : 250 } }
                onTapped: result.cancel()
            }
            ResultButton {
                objectName: "keepWaitingButton"
                text: qsTr("Wait at Home")
                visible: result.waiting
                onTapped: result.keepWaiting()
            }
        }
    }

    // Size, file size and prompt.
    Column {
        id: labels
        anchors { horizontalCenter: parent.horizontalCenter; bottom: strip.top; bottomMargin: 16 }
        width: d.contentWidth
        spacing: 6
        opacity: d.showing ? 1 : 0
        enabled: d.showing
        Behavior on opacity { NumberAnimation { duration: 1000 } }

        Row {
            spacing: 12
            Text {
                objectName: "sizeLabel"
                text: result.sizeText || " " // a line tall while a picture is on its way
                color: Colors.color("Gray50")
                font: Fonts.font("Gelion-Medium", 13)
            }
            Text {
                objectName: "fileSizeLabel"
                text: result.fileSizeText || " "
                color: Colors.color("Gray50")
                font: Fonts.font("Gelion-Medium", 13)
            }
            Text {
                objectName: "resultStar"
                visible: !d.discoverTools
                text: result.favourite ? "★" : "☆"
                color: result.favourite ? "#FFC83D" : Colors.color("Gray50")
                font: Fonts.font("Gelion-Medium", 15)
                ButtonArea {
                    anchors.margins: -8
                    name: qsTr("Favourite")
                    role: Accessible.CheckBox
                    checked: result.favourite
                    onTapped: result.toggleFavourite()
                }
            }
        }
        Row {
            width: parent.width
            spacing: 8
            Text {
                objectName: "promptLabel"
                // As wide as the prompt needs, so "Copy" stands right after it.
                width: Math.min(implicitWidth, parent.width - copy.width - copyRecipe.width - 16)
                text: result.promptText
                color: Colors.color("White")
                font: Fonts.font("Gelion-Regular", 15)
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            Text {
                id: copy
                objectName: "copyButton"
                text: qsTr("Copy")
                color: Colors.color("Primary")
                font: Fonts.font("Gelion-SemiBold", 14)
                ButtonArea {
                    anchors.margins: -6
                    name: qsTr("Copy the prompt")
                    onTapped: d.discoverTools ? result.copyProm2() : result.copyProm()
                }
            }
            Text {
                id: copyRecipe
                objectName: "copyRecipeButton"
                text: qsTr("Copy recipe")
                color: Colors.color("Primary")
                font: Fonts.font("Gelion-SemiBold", 14)
                ButtonArea {
                    anchors.margins: -6
                    name: qsTr("Copy the prompt and its settings")
                    onTapped: result.copyRecipe()
                }
            }
        }
    }

    // The regeneration strip: one thumbnail per generation, the current one marked.
    ListView {
        id: strip
        objectName: "regenerationStrip"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: toolSlot.top; bottomMargin: 16 }
        width: d.contentWidth
        height: visible ? 64 : 0
        visible: !d.discoverTools
        opacity: d.showing ? 1 : 0
        enabled: d.showing
        Behavior on opacity { NumberAnimation { duration: 1000 } }
        orientation: ListView.Horizontal
        spacing: 10
        model: result.strip
        delegate: Item {
            id: thumb
            required property int index
            required property var picture
            required property bool selected
            width: strip.height
            height: strip.height
            opacity: selected ? 1 : 0.6
            Behavior on opacity { NumberAnimation { duration: 250 } }
            PictureView { anchors.fill: parent; image: thumb.picture; crop: true }
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                border.width: thumb.selected ? 3 : 0
                border.color: Colors.color("White")
                Behavior on border.width { NumberAnimation { duration: 250 } }
            }
            ButtonArea {
                role: Accessible.RadioButton
                name: qsTr("Generation %1").arg(thumb.index + 1)
                checked: thumb.selected
                ringRadius: 0
                onTapped: result.strip.select(thumb.index)
            }
        }
    }

    // Tool bars: the your-arts tools, or the discover tools while a sample is shown, at the
    // bottom of a place as tall as all of them need.
    Item {
        id: toolSlot
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 16 }
        width: d.contentWidth
        height: d.toolsHeight
    }
    Flow {
        id: toolBar
        anchors { horizontalCenter: parent.horizontalCenter; bottom: toolSlot.bottom }
        width: d.contentWidth
        spacing: 8
        opacity: d.showing ? 1 : 0
        enabled: d.showing
        transform: Translate { y: d.showing ? 0 : 120; Behavior on y { NumberAnimation { duration: 1000 } } }
        Behavior on opacity { NumberAnimation { duration: 1000 } }

        ResultButton { id: againButton; objectName: "againButton"; text: qsTr("Again"); visible: !d.discoverTools; onTapped: result.again() }
        ResultButton { id: upscaleButton; objectName: "upscaleButton"; text: qsTr("Upscale"); visible: !d.discoverTools && result.canUpscale; onTapped: result.upscale() }
        ResultButton { id: editButton; objectName: "editButton"; text: qsTr("Edit"); visible: !d.discoverTools; onTapped: result.editImage() }
        ResultButton { id: adjustButton; objectName: "adjustButton"; text: qsTr("Adjust"); visible: !d.discoverTools; onTapped: result.adjust() }
        ResultButton { id: deleteButton; objectName: "deleteButton"; text: qsTr("Delete"); visible: !d.discoverTools && result.canDelete; onTapped: result.deleteModel() }
        ResultButton {
            id: saveButton
            objectName: "saveButton"
            text: qsTr("Save")
            visible: !d.discoverTools
            onTapped: {
                const p = saveButton.mapToItem(root, 0, 0)
                result.save(Qt.rect(p.x, p.y, saveButton.width, saveButton.height))
            }
        }
        ResultButton {
            id: shareButton
            objectName: "shareButton"
            text: qsTr("Share")
            visible: !d.discoverTools
            onTapped: {
                const p = shareButton.mapToItem(root, 0, 0)
                result.share(Qt.rect(p.x, p.y, shareButton.width, shareButton.height))
            }
        }
        ResultButton { id: tryPromptButton; objectName: "tryPromptButton"; text: qsTr("Try this prompt"); primary: true; visible: d.discoverTools; onTapped: result.tryPrompt() }
    }

    // The tapped gallery cell grows into place when the screen opens, and back when it closes.
    PictureView {
        id: flyer
        property bool closing: false
        function fly(from, to, closing) {
            flyer.closing = closing
            flyer.image = result.picture
            flyer.x = from.x; flyer.y = from.y; flyer.width = from.width; flyer.height = from.height
            flyer.visible = true
            flight.to = to
            flight.restart()
        }
        visible: false
        ParallelAnimation {
            id: flight
            property rect to
            NumberAnimation { target: flyer; property: "x"; to: flight.to.x; duration: 300; easing.type: Easing.OutCubic }
            NumberAnimation { target: flyer; property: "y"; to: flight.to.y; duration: 300; easing.type: Easing.OutCubic }
            NumberAnimation { target: flyer; property: "width"; to: flight.to.width; duration: 300; easing.type: Easing.OutCubic }
            NumberAnimation { target: flyer; property: "height"; to: flight.to.height; duration: 300; easing.type: Easing.OutCubic }
            onFinished: {
                flyer.visible = false
                if (flyer.closing)
                    root.closed()
            }
        }
    }

    Repeater {
        model: result.alerts
        delegate: ResultAlertCard {}
    }

    AlertView { id: toast }
}

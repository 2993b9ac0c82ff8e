import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Dreamloom.Ui
import Dreamloom.Gallery

// A gallery's grid. The collection places only the cells near the visible part and recycles
// them; this view draws them, scrolls, and passes taps, long presses and the delete question
// back to it.
Flickable {
    id: root

    required property ImageCollection collection
    property color cellColor: Colors.color("Block")
    // Cells of a gallery that has details carry a control that opens them.
    property bool hasDetails: false

    // A tap on a cell's details control.
    signal detailsRequested(int row)
    // A tap on a cell's star.
    signal starTapped(int row)

    function updateViewport() { collection.setViewport(contentY, height) }

    // A small round control on a cell's picture.
    component CellButton: Button {
        property string glyph
        property color glyphColor: Colors.color("White")
        property string name

        width: 28
        height: 28
        padding: 0
        focusPolicy: Qt.StrongFocus
        Accessible.name: name
        contentItem: Text {
            text: parent.glyph
            color: parent.glyphColor
            font: Fonts.font("Gelion-SemiBold", 15)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 14
            color: "#99000000"
            border.width: parent.activeFocus ? 2 : 0
            border.color: Colors.color("Primary")
        }
    }

    objectName: "imageCollection"
    contentWidth: width
    contentHeight: collection.contentHeight
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    onWidthChanged: collection.viewWidth = width
    onHeightChanged: updateViewport()
    onContentYChanged: updateViewport()
    Component.onCompleted: {
        collection.pixelRatio = Screen.devicePixelRatio
        collection.viewWidth = width
        updateViewport()
    }

    // "hider": a tap on the gallery outside the badges leaves delete mode.
    MouseArea {
        width: root.width
        height: Math.max(root.height, root.contentHeight)
        enabled: root.collection.onDeleteting
        onClicked: root.collection.hide()
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Done deleting")
        Accessible.onPressAction: root.collection.hide()
    }

    Repeater {
        model: root.collection

        delegate: Item {
            id: cell

            required property int row
            required property rect frame
            required property rect pictureFrame
            required property var texts
            required property var picture
            required property bool hasPicture
            required property int starred

            objectName: row >= 0 ? "cell" + row : ""
            visible: row >= 0
            x: frame.x
            y: frame.y
            width: frame.width
            height: frame.height

            Rectangle {
                id: container
                anchors.fill: parent
                radius: 8
                color: root.cellColor

                ThumbnailView {
                    id: picture
                    objectName: "cellPicture"
                    x: cell.pictureFrame.x
                    y: cell.pictureFrame.y
                    width: cell.pictureFrame.width
                    height: cell.pictureFrame.height
                    image: cell.picture
                    opacity: cell.hasPicture ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 250 } }
                }

                Column {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.leftMargin: 11
                    anchors.rightMargin: 11
                    anchors.bottomMargin: 15
                    spacing: root.collection.labelLineSpacing

                    Repeater {
                        model: cell.texts
                        Text {
                            required property string modelData
                            width: parent.width
                            text: modelData
                            color: Colors.color("Gray70")
                            font: root.collection.fontCell
                            horizontalAlignment: root.collection.textAlignment & Qt.AlignHorizontal_Mask
                            wrapMode: Text.Wrap
                            maximumLineCount: root.collection.numberOfLabelLines
                            elide: Text.ElideRight
                        }
                    }
                }
            }

            MouseArea {
                id: cellArea
                function open() {
                    const p = picture.mapToItem(null, 0, 0)
                    root.collection.tapCell(cell.row, Qt.rect(p.x, p.y, picture.width, picture.height))
                }
                anchors.fill: parent
                pressAndHoldInterval: 500
                onClicked: cellArea.open()
                onPressAndHold: root.collection.longPress(cell.row)
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: cell.texts.length > 0 && cell.texts[0] ? cell.texts[0] : qsTr("Picture %1").arg(cell.row + 1)
                Accessible.onPressAction: cellArea.open()
                Keys.onReturnPressed: cellArea.open()
                Keys.onEnterPressed: cellArea.open()
                Keys.onSpacePressed: cellArea.open()
                Rectangle {
                    anchors.fill: parent
                    visible: cellArea.activeFocus
                    color: "transparent"
                    border.width: 2
                    border.color: Colors.color("Primary")
                }
            }

            // The star, and the control that opens the details: visible controls for a pointer,
            // out of the way of the delete badge.
            Row {
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 10
                spacing: 6
                visible: !root.collection.onDeleteting

                CellButton {
                    objectName: "detailsButton"
                    visible: root.hasDetails
                    glyph: "i"
                    name: qsTr("Details")
                    onClicked: root.detailsRequested(cell.row)
                }
                CellButton {
                    objectName: "starButton"
                    visible: cell.starred >= 0
                    glyph: cell.starred === 1 ? "★" : "☆"
                    glyphColor: cell.starred === 1 ? "#FFC83D" : Colors.color("White")
                    Accessible.checkable: true
                    Accessible.checked: cell.starred === 1
                    name: qsTr("Favourite")
                    onClicked: root.starTapped(cell.row)
                }
            }

            // The delete badge: a red circle with a white bar, its corner 3 points outside the cell's.
            Rectangle {
                objectName: "deleteBadge"
                x: -3
                y: -3
                width: 20
                height: 20
                radius: 10
                color: Colors.color("Sub_Red")
                opacity: root.collection.onDeleteting ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 250 } }

                Rectangle {
                    anchors.centerIn: parent
                    width: 12
                    height: 2
                    radius: 1
                    color: Colors.color("White")
                }
                ButtonArea {
                    anchors.margins: -10
                    enabled: root.collection.onDeleteting
                    name: qsTr("Delete")
                    ringRadius: 14
                    onTapped: root.collection.askDelete(cell.row)
                }
            }
        }
    }

    Connections {
        target: root.collection
        function onDeleteQuestionChanged() {
            if (root.collection.deleteQuestionRow >= 0)
                question.open()
            else
                question.close()
        }
    }

    // "Delete Art ?"
    Popup {
        id: question

        objectName: "deleteQuestion"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(300, (parent ? parent.width : 300) - 40)
        modal: true
        focus: true // takes the keyboard while open; Tab goes round its own controls
        onClosed: root.collection.cancelDelete()
        background: Rectangle { radius: 14; color: Colors.color("Block") }

        contentItem: Column {
            spacing: 12
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.collection.deleteTitle
                color: Colors.color("White")
                font: Fonts.font("Gelion-SemiBold", 17)
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.collection.deleteMessage
                color: Colors.color("Gray70")
                font: Fonts.font("Gelion-Regular", 14)
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                Button {
                    objectName: "deleteCancel"
                    text: qsTr("Cancel")
                    onClicked: root.collection.cancelDelete()
                }
                Button {
                    objectName: "deleteConfirm"
                    text: qsTr("Delete")
                    palette.buttonText: Colors.color("Sub_Red")
                    onClicked: root.collection.confirmDelete()
                }
            }
        }
    }
}

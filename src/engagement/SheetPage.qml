import QtQuick
import Dreamloom.Ui
import Dreamloom.Engagement

// A bottom sheet over the window, a modal layer: it slides in, and closes on done(), on a tap
// outside its body, or when its top bar is dragged (or flicked) far enough down. The controller
// (SettingsPopPage) decides; this view places the body at the controller's offset.
Layer {
    id: root

    property string title
    // The page's background while the sheet is shown.
    property color backColor: Qt.rgba(0, 0, 0, 0.6)
    property real bodyHeight: Math.min(height - 80, 520)
    default property alias content: contentArea.data
    readonly property SettingsPopPage sheet: behaviour

    signal closed()

    function done() { behaviour.done() }

    modal: true
    body: body
    onTappedOutside: (point) => behaviour.tapOut(mapToItem(body, point.x, point.y),
                                                 Qt.size(body.width, body.height))
    onDismissRequested: behaviour.done()

    SettingsPopPage {
        id: behaviour
        onClosed: root.closed()
    }
    Component.onCompleted: {
        behaviour.willAppear()
        Qt.callLater(() => behaviour.didAppear(Device.tablet))
    }

    Rectangle {
        anchors.fill: parent
        color: root.backColor
        opacity: behaviour.backgroundShown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: behaviour.duration } }
    }

    BoxGradient {
        id: body
        objectName: "sheetBody"
        width: Device.tablet ? Math.min(root.width - 80, 640) : root.width
        height: root.bodyHeight + (Device.tablet ? 0 : 40) // a phone's sheet runs under the edge
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height - root.bodyHeight - behaviour.offset
        firstColor: Colors.color("Block")
        secondColor: Colors.color("Gray5")
        cornerR: 24
        Behavior on y {
            enabled: !behaviour.tracking
            NumberAnimation { duration: behaviour.duration; easing.type: Easing.OutCubic }
        }

        // The top bar: the grabber, the title and "Done"; dragging it moves the sheet.
        Item {
            id: topBar
            objectName: "sheetTopBar"
            width: parent.width
            height: 64
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: 40; height: 5; radius: 2.5
                color: Colors.color("Gray30")
            }
            Text {
                anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter; verticalCenterOffset: 6 }
                text: root.title
                color: Colors.color("White")
                font: Fonts.font("Gelion-SemiBold", 20)
            }
            Text {
                objectName: "sheetDone"
                anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter; verticalCenterOffset: 6 }
                text: qsTr("Done")
                color: Colors.color("Primary")
                font: Fonts.font("Gelion-SemiBold", 16)
                ButtonArea {
                    anchors.margins: -8
                    name: qsTr("Done")
                    onTapped: behaviour.done()
                }
            }
            DragHandler {
                id: drag
                property real velocity: 0
                target: null
                xAxis.enabled: false
                onActiveChanged: active ? behaviour.panBegan() : behaviour.panEnded(velocity)
                onTranslationChanged: {
                    velocity = centroid.velocity.y
                    behaviour.panChanged(translation.y)
                }
            }
        }
        Item {
            id: contentArea
            anchors { left: parent.left; right: parent.right; top: topBar.bottom }
            height: root.bodyHeight - topBar.height
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Dreamloom.Ui
import Dreamloom.Engagement

// The rating card over a blurred screen: how was it (sad, normal, happy); any problem
// (e-mail, dismiss); please rate (rate, dismiss). The controller decides; this view animates
// the card in (0.3 s) and out (0.05 s) and leaves when asked. A modal layer.
Layer {
    id: root

    // The screen the card was presented from (a screen controller), and what to blur.
    property QtObject presenter
    property Item backdrop

    signal closed()

    // Escape: the card leaves without an answer ("didRate" stays unset).
    function back() { leave.start() }

    objectName: "ratingCard"
    modal: true
    body: popupView
    onDismissRequested: leave.start()

    RatingViewController {
        id: rating
        presenter: root.presenter
        onCloseRequested: (animated) => animated ? leave.start() : root.closed()
    }
    Component.onCompleted: rating.appear()

    NumberAnimation {
        id: leave
        target: root; property: "opacity"; to: 0; duration: 250
        onFinished: root.closed()
    }

    // The screen beneath, blurred where there is a GPU (a file of its own: a loader cannot
    // make an inline component of this file); the software renderer draws only the dimming.
    Loader {
        id: blur
        anchors.fill: parent
        active: root.GraphicsInfo.api !== GraphicsInfo.Software
        Component.onCompleted: setSource("BackdropBlur.qml", { backdrop: root.backdrop })
    }
    Rectangle {
        anchors.fill: parent
        visible: !blur.active
        color: Qt.rgba(0, 0, 0, 0.55)
    }
    Rectangle {
        id: popupShadow
        anchors.fill: popupView
        anchors.topMargin: 12
        anchors.bottomMargin: -12
        radius: popupView.radius
        color: Qt.rgba(0, 0, 0, 0.5)
        opacity: popupView.opacity * 0.8
    }
    Rectangle {
        id: popupView
        objectName: "ratingPopup"
        width: Math.min(root.width - 40, 360)
        height: cardColumn.implicitHeight + 48
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Device.tablet ? (root.height - height) / 2 : 40
        radius: 24
        color: Colors.color("Block")
        border.width: 1
        border.color: Colors.color("Gray30")
        opacity: rating.cardShown ? 1 : 0
        transform: Translate {
            y: rating.cardShown ? 0 : rating.hiddenOffset
            Behavior on y { NumberAnimation { duration: rating.cardShown ? rating.showDuration : rating.hideDuration; easing.type: Easing.OutCubic } }
        }
        Behavior on opacity { NumberAnimation { duration: rating.cardShown ? rating.showDuration : rating.hideDuration; easing.type: Easing.OutCubic } }

        Column {
            id: cardColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
            spacing: 8

            Text {
                objectName: "ratingQuestion"
                width: parent.width
                text: rating.question
                color: Colors.color("White")
                font: Fonts.font("Gelion-SemiBold", 22)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "ratingSubtitle"
                width: parent.width
                text: rating.subtitle
                color: Colors.color("Gray70")
                font: Fonts.font("Gelion-Regular", 15)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "ratingNote"
                visible: text.length > 0
                width: parent.width
                text: rating.note
                color: Colors.color("Gray50")
                font: Fonts.font("Gelion-Regular", 13)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 12 }

            // buttons1: how was it.
            Row {
                visible: rating.page === 0
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                Repeater {
                    model: [
                        { name: "sadButton", face: ":(", text: qsTr("Bad") },
                        { name: "normalButton", face: ":|", text: qsTr("Okay") },
                        { name: "happyButton", face: ":)", text: qsTr("Great") },
                    ]
                    delegate: CustomButton {
                        id: face
                        required property var modelData
                        objectName: modelData.name
                        width: 90
                        height: 76
                        cornerRadius: 18
                        backgroundColor: Colors.color("Dropdown")
                        highLightColor: Colors.color("Gray30")
                        text: modelData.face + "\n" + modelData.text
                        name: modelData.text
                        font: Fonts.font("Gelion-Medium", 15)
                        onTapped: {
                            if (face.modelData.name === "sadButton") rating.sadTouched()
                            else if (face.modelData.name === "normalButton") rating.normalTouched()
                            else rating.happyTouched()
                        }
                    }
                }
            }
            // buttons2: any problem.
            Column {
                visible: rating.page === 1
                width: parent.width
                spacing: 10
                CustomButton {
                    objectName: "emailButton"
                    visible: rating.actionOffered
                    width: parent.width
                    cornerRadius: 24
                    gradientStart: Colors.color("Gradient_1")
                    gradientEnd: Colors.color("Gradient_2")
                    highLightColor: Colors.color("Primary")
                    text: qsTr("Write to us")
                    font: Fonts.font("Gelion-SemiBold", 17)
                    onTapped: rating.emailTouched()
                }
                CustomButton {
                    objectName: "dismissButton"
                    width: parent.width
                    text: qsTr("Not now")
                    textColor: Colors.color("Gray70")
                    font: Fonts.font("Gelion-Medium", 16)
                    onTapped: rating.dismissTouched()
                }
            }
            // buttons3: please rate.
            Column {
                visible: rating.page === 2
                width: parent.width
                spacing: 10
                CustomButton {
                    objectName: "rateButton"
                    visible: rating.actionOffered
                    width: parent.width
                    cornerRadius: 24
                    gradientStart: Colors.color("Gradient_1")
                    gradientEnd: Colors.color("Gradient_2")
                    highLightColor: Colors.color("Primary")
                    text: qsTr("Rate Dreamloom")
                    font: Fonts.font("Gelion-SemiBold", 17)
                    onTapped: rating.rateTouched()
                }
                CustomButton {
                    objectName: "dismissButton"
                    width: parent.width
                    text: qsTr("Not now")
                    textColor: Colors.color("Gray70")
                    font: Fonts.font("Gelion-Medium", 16)
                    onTapped: rating.dismissTouched()
                }
            }
        }
    }
}

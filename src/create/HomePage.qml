import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Dreamloom.Ui
import Dreamloom.Create

// The home screen's create page: the prompt, its tool bar and Generate.
Item {
    id: root

    readonly property QtObject screenController: home
    readonly property real contentWidth: Device.tablet ? Math.min(width - 80, 680) : width - 40

    objectName: "homePage"
    StackView.onActivating: home.discardTool()

    Home {
        id: home
        onMessage: (text) => alert.show(text)
        onEditingEnded: prompt.focus = false
    }
    PointDetect {
        target: root
        viewToDetect: [promptCard, toolBar]
        onDetected: (inside) => { if (!inside) home.discardTool() }
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Colors.color("Gray5") }
            GradientStop { position: 1; color: Colors.color("Black") }
        }
    }

    ColumnLayout {
        width: root.contentWidth
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: generateButton.top
        anchors.topMargin: Device.tablet ? 48 : 24
        anchors.bottomMargin: 20
        spacing: 16

        Text {
            text: "Dreamloom"
            color: Colors.color("White")
            font: Fonts.font("Gelion-SemiBold", Device.tablet ? 34 : 28)
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("Write what you imagine, and get a picture of it.")
            color: Colors.color("Gray70")
            font: Fonts.font("Gelion-Regular", 15)
            wrapMode: Text.Wrap
        }

        Rectangle {
            id: promptCard
            Layout.fillWidth: true
            Layout.preferredHeight: Device.tablet ? 240 : 180
            radius: 16
            color: Colors.color("Block")
            border.width: prompt.activeFocus ? 1 : 0
            border.color: Colors.color("Primary")

            // A tap on the card's caption or margins goes to the prompt.
            TapHandler { onTapped: prompt.forceActiveFocus() }

            Text {
                id: promptTitle
                x: 16
                y: 12
                text: qsTr("Prompt")
                color: Colors.color("Gray50")
                font: Fonts.font("Gelion-Medium", 13)
            }
            PromptView {
                id: prompt
                anchors.fill: parent
                anchors.topMargin: promptTitle.y + promptTitle.height + 2
                anchors.margins: 6
                onActiveFocusChanged: if (activeFocus) toolBar.keyboardOpened()
            }
        }

        KeyboardToolBar {
            id: toolBar
            Layout.fillWidth: true
        }

        Item { Layout.fillHeight: true }
    }

    Rectangle {
        id: generateButton

        objectName: "generateButton"
        width: root.contentWidth
        height: 56
        radius: 28
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Device.tablet ? 40 : 28
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Colors.color("Gradient_1") }
            GradientStop { position: 1; color: Colors.color("Gradient_2") }
        }

        Text {
            anchors.centerIn: parent
            text: qsTr("Generate")
            color: Colors.color("White")
            font: Fonts.font("Gelion-SemiBold", 18)
        }
        TapHandler { onTapped: home.generate() }
    }

    AlertView { id: alert }
}

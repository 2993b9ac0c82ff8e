import QtQuick
import Dreamloom.Ui
import Dreamloom.Engagement

// The onboarding's first page: sample pictures with the prompts that made them.
Item {
    id: root

    readonly property QtObject screenController: onboarding

    signal continueRequested()

    objectName: "onboardingPage"

    Onboarding {
        id: onboarding
        onContinueRequested: root.continueRequested()
    }

    DotsTheAnimation {
        anchors.fill: parent
        firstColor: Colors.color("Gradient_1")
        secondColor: Colors.color("Gradient_2")
        opacity: 0.6
    }

    Column {
        id: heading
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24
                  topMargin: Device.tablet ? 56 : 40 }
        spacing: 8
        Text {
            width: parent.width
            text: qsTr("Welcome to Dreamloom")
            color: Colors.color("White")
            font: Fonts.font("Gelion-SemiBold", Device.tablet ? 36 : 30)
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: qsTr("Every picture here began as a few words. Swipe through them.")
            color: Colors.color("Gray70")
            font: Fonts.font("Gelion-Regular", 16)
            wrapMode: Text.Wrap
        }
    }

    CarouselView {
        id: carousel
        visible: onboarding.carousel.entries > 0
        anchors { left: parent.left; right: parent.right; top: heading.bottom; topMargin: 28 }
        height: Math.min(root.height * 0.45, 420)
        carousel: onboarding.carousel
    }

    Rectangle {
        id: promptBox
        anchors { left: parent.left; right: parent.right; top: carousel.bottom; margins: 24
                  topMargin: 24 }
        height: promptColumn.implicitHeight + 28
        radius: 16
        color: Colors.color("Block")
        visible: carousel.visible

        Column {
            id: promptColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
            spacing: 6
            Item {
                width: parent.width
                height: promptTitle.implicitHeight
                Text {
                    id: promptTitle
                    text: qsTr("Prompt")
                    color: Colors.color("Gray50")
                    font: Fonts.font("Gelion-Medium", 13)
                }
                Text {
                    objectName: "copyPromptButton"
                    anchors.right: parent.right
                    text: qsTr("Copy")
                    color: Colors.color("Primary")
                    font: Fonts.font("Gelion-SemiBold", 14)
                    ButtonArea {
                        anchors.margins: -6
                        name: qsTr("Copy the prompt")
                        onTapped: onboarding.copy()
                    }
                }
            }
            Text {
                objectName: "onboardingPrompt"
                width: parent.width
                text: onboarding.prompt
                color: Colors.color("White")
                font: Fonts.font("Gelion-Regular", 16)
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
        }
    }

    CustomButton {
        objectName: "continueButton"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 24
                  bottomMargin: Device.tablet ? 40 : 28 }
        height: 56
        cornerRadius: 28
        gradientStart: Colors.color("Gradient_1")
        gradientEnd: Colors.color("Gradient_2")
        highLightColor: Colors.color("Primary")
        text: qsTr("Continue")
        font: Fonts.font("Gelion-SemiBold", 18)
        onTapped: onboarding.continueOnboarding()
    }
}

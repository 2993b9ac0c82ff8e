pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Dreamloom.Ui
import Dreamloom.Result
import Dreamloom.Engagement

// The onboarding's second page: write (or draw) a first prompt and generate it.
Item {
    id: root

    readonly property QtObject screenController: page

    objectName: "onboardingPromptPage"

    Onboarding_2 {
        id: page
        onTextReset: {
            input.text = page.text
            input.cursorPosition = input.length // typing continues after the text
        }
        onFocusRequested: if (!input.activeFocus) input.forceActiveFocus()
    }

    // A tap outside the text view and the random button ends editing.
    TapHandler { onTapped: input.focus = false }
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Your first prompt")

    Column {
        id: heading
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24
                  topMargin: Device.tablet ? 56 : 40 }
        spacing: 8
        Text {
            width: parent.width
            text: qsTr("Your first picture")
            color: Colors.color("White")
            font: Fonts.font("Gelion-SemiBold", Device.tablet ? 36 : 30)
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: qsTr("Describe what you imagine, or let us suggest something.")
            color: Colors.color("Gray70")
            font: Fonts.font("Gelion-Regular", 16)
            wrapMode: Text.Wrap
        }
    }

    Item {
        id: inputArea
        anchors { left: parent.left; right: parent.right; margins: 24
                  bottom: generateButton.top; bottomMargin: 24 + page.bottomInset }
        height: Device.tablet ? 240 : 200
        Behavior on anchors.bottomMargin { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }

        OnBoardingSearch {
            anchors.fill: parent
            isAnimationEnable: page.highlightEnabled
        }
        Rectangle {
            anchors.fill: parent
            radius: 18
            color: Colors.color("Block")
            border.width: input.activeFocus ? 1 : 0
            border.color: Colors.color("Primary")
        }
        ScrollView {
            anchors { fill: parent; margins: 8; bottomMargin: randomButton.height + 12 }
            TextArea {
                id: input
                objectName: "onboardingPromptInput"
                placeholderText: qsTr("A castle above the clouds at sunrise…")
                placeholderTextColor: Colors.color("Gray50")
                color: Colors.color("White")
                font: Fonts.font("Gelion-Regular", 17)
                wrapMode: TextEdit.Wrap
                background: null
                activeFocusOnTab: true
                Accessible.name: qsTr("Prompt")
                Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                onTextChanged: page.textChanged(text)
                onActiveFocusChanged: activeFocus
                    ? page.keyboardWillShow(Qt.inputMethod.keyboardRectangle.height)
                    : page.keyboardWillHide()
            }
        }
        Text {
            id: randomButton
            objectName: "randomButton"
            anchors { right: parent.right; bottom: parent.bottom; margins: 14 }
            text: qsTr("Random")
            color: Colors.color("Primary")
            font: Fonts.font("Gelion-SemiBold", 15)
            ButtonArea {
                anchors.margins: -6
                name: qsTr("Random prompt")
                onTapped: page.randomInspire()
            }
        }
    }

    CustomButton {
        id: generateButton
        objectName: "onboardingGenerate"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 24
                  bottomMargin: Device.tablet ? 40 : 28 }
        height: 56
        cornerRadius: 28
        gradientStart: Colors.color("Gradient_1")
        gradientEnd: Colors.color("Gradient_2")
        highLightColor: Colors.color("Primary")
        text: qsTr("Generate")
        font: Fonts.font("Gelion-SemiBold", 18)
        onTapped: page.generate()
    }

    Repeater {
        model: page.alerts
        delegate: ResultAlertCard {}
    }
}

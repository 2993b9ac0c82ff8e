import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Dreamloom.Ui
import Dreamloom.Create
import Dreamloom.Result

// The advanced settings screen: the prompt and the negative prompt, a drop-down box for each
// setting (ratio, steps, prompt strength, theme, input image), the seed, and Generate (or
// Apply when a result screen opened it). Every decision is a controller's; this view lays out
// and forwards touches.
Rectangle {
    id: root

    // The result screen that opened this one; none when the home screen did.
    property QtObject resultScreen: null
    readonly property QtObject screenController: advanced
    readonly property real contentWidth: Device.tablet ? Math.min(width - 80, 680) : width - 32

    // The screen has left (the navigation stack pops it).
    signal closed()

    // Escape: the question a pasted recipe raised goes unanswered, an open box closes, editing
    // ends, else the screen leaves as "Discard" does.
    function back() {
        const question = prompt.controller.question
        if (question && question.shown) {
            question.dismiss()
            return
        }
        for (const box of [ratioBox, stepsBox, strengthBox, themeBox, imageBox]) {
            if (box.open) {
                box.disappear()
                return
            }
        }
        if (toolBar.visible)
            advanced.discardTool()
        else
            advanced.discard()
    }

    // Opens the box of that name ("ratio", "steps", "strength", "theme", "image").
    function openBox(name) {
        const boxes = { ratio: ratioBox, steps: stepsBox, strength: strengthBox,
                        theme: themeBox, image: imageBox }
        boxes[name].appear()
    }

    objectName: "advancedPage"
    color: Colors.color("Black")

    Advanced {
        id: advanced
        resultScreen: root.resultScreen
        onCloseRequested: root.closed()
        onMessage: (text) => alert.show(text)
        onEditingEnded: root.forceActiveFocus()
    }
    // The controls, wired to this screen's model once the page is complete.
    AdvancedNegativePromptSearch { id: negativeSearch; onMessage: (text) => alert.show(text) }
    AdvancedRatio { id: ratio; onCloseBox: ratioBox.disappear() }
    AdvancedStep { id: steps }
    AdvancedPromptStrength { id: strength }
    AdvancedTheme { id: theme; onCloseBox: themeBox.disappear() }
    AdvancedImage { id: inputImage; onMessage: (text) => alert.show(text) }
    AdvancedSeed { id: seedLabelControl }
    AdvancedSeedText { id: seedTextControl }
    AdvancedNewSeed { id: newSeedControl }
    Component.onCompleted: {
        for (const control of [negativeSearch, ratio, steps, strength, theme, inputImage,
                               seedLabelControl, seedTextControl, newSeedControl])
            control.load(advanced)
    }

    // Ctrl+Enter (Cmd+Enter on a Mac) generates, or applies.
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: root.visible
        onActivated: advanced.generate()
    }

    PointDetect {
        target: root
        viewToDetect: [promptCard, negativeCard, seedRow, toolBar]
        onDetected: (inside) => { if (!inside) advanced.discardTool() }
    }

    // Top bar.
    Item {
        id: topBar
        width: root.contentWidth
        height: 52
        anchors.horizontalCenter: parent.horizontalCenter
        Text {
            objectName: "discardButton"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Discard")
            color: Colors.color("Gray70")
            font: Fonts.font("Gelion-Medium", 16)
            ButtonArea {
                anchors.margins: -8
                name: qsTr("Discard")
                onTapped: advanced.discard()
            }
        }
        Text {
            anchors.centerIn: parent
            text: qsTr("Advanced")
            color: Colors.color("White")
            font: Fonts.font("Gelion-SemiBold", 18)
        }
        Text {
            objectName: "guidesButton"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            text: qsTr("Guides")
            color: Colors.color("Primary")
            font: Fonts.font("Gelion-Medium", 16)
            ButtonArea {
                anchors.margins: -8
                name: qsTr("Prompt guides")
                onTapped: advanced.promptGuides()
            }
        }
    }

    Flickable {
        id: flick
        anchors.top: topBar.bottom
        anchors.bottom: toolBar.visible ? toolBar.top : generateButton.top
        anchors.bottomMargin: 12
        width: parent.width
        contentHeight: column.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: !d.anyBoxOpen

        ColumnLayout {
            id: column
            width: root.contentWidth
            x: (root.width - width) / 2
            y: 4
            spacing: 14

            // What a remixed picture or a pasted recipe brought.
            Rectangle {
                objectName: "remixNotice"
                Layout.fillWidth: true
                Layout.preferredHeight: noticeColumn.implicitHeight + 24
                visible: Remix.notice.length > 0
                radius: 16
                color: Colors.color("Block")
                border.width: 1
                border.color: Colors.color("Primary")
                Column {
                    id: noticeColumn
                    x: 16
                    y: 12
                    width: parent.width - 32
                    spacing: 8
                    Text {
                        objectName: "remixNoticeText"
                        width: parent.width
                        text: Remix.notice
                        color: Colors.color("White")
                        font: Fonts.font("Gelion-Regular", 14)
                        wrapMode: Text.Wrap
                    }
                    Text {
                        objectName: "useAsInputButton"
                        visible: Remix.offersInput
                        text: qsTr("Use the picture as the input image")
                        color: Colors.color("Primary")
                        font: Fonts.font("Gelion-SemiBold", 14)
                        ButtonArea {
                            anchors.margins: -8
                            name: parent.text
                            onTapped: Remix.useAsInput(advanced)
                        }
                    }
                }
            }

            Rectangle {
                id: promptCard
                Layout.fillWidth: true
                Layout.preferredHeight: Device.tablet ? 180 : 140
                radius: 16
                color: Colors.color("Block")
                border.width: prompt.activeFocus ? 1 : 0
                border.color: Colors.color("Primary")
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
                    name: qsTr("Prompt")
                    anchors.fill: parent
                    anchors.topMargin: promptTitle.y + promptTitle.height + 2
                    anchors.margins: 6
                    onActiveFocusChanged: if (activeFocus) advanced.keyboardHidden()
                    onMessage: (text) => alert.show(text)
                }
            }

            Rectangle {
                id: negativeCard
                Layout.fillWidth: true
                Layout.preferredHeight: negative.activeFocus || negative.text.length > 0 ? 110 : 64
                radius: 16
                color: Colors.color("Block")
                border.width: negative.activeFocus ? 1 : 0
                border.color: Colors.color("Primary")
                Text {
                    id: negativeTitle
                    x: 16
                    y: 12
                    text: qsTr("Negative prompt")
                    color: Colors.color("Gray50")
                    font: Fonts.font("Gelion-Medium", 13)
                }
                NegativePromptView {
                    id: negative
                    name: qsTr("Negative prompt")
                    controller: negativeSearch
                    anchors.fill: parent
                    anchors.topMargin: negativeTitle.y + negativeTitle.height
                    anchors.margins: 6
                    onActiveFocusChanged: if (activeFocus && advanced.keyType !== Advanced.NegaPrompt)
                                              advanced.negativePrompt()
                }
            }

            Text {
                text: qsTr("Settings")
                color: Colors.color("Gray50")
                font: Fonts.font("Gelion-Medium", 13)
            }
            GridLayout {
                id: boxes
                Layout.fillWidth: true
                columns: 5
                columnSpacing: 8
                rowSpacing: 8

                DropDownBox {
                    id: ratioBox
                    objectName: "ratio"
                    Layout.fillWidth: true
                    screen: root
                    name: qsTr("Ratio")
                    valueText: ratio.headerText
                    RatioPicker { controller: ratio; width: parent.width }
                }
                DropDownBox {
                    id: stepsBox
                    objectName: "steps"
                    Layout.fillWidth: true
                    screen: root
                    name: qsTr("Steps")
                    valueText: steps.headerText
                    SliderBox { setting: steps; name: qsTr("Steps"); width: parent.width }
                }
                DropDownBox {
                    id: strengthBox
                    objectName: "strength"
                    Layout.fillWidth: true
                    screen: root
                    name: qsTr("Strength")
                    valueText: strength.headerText
                    SliderBox { setting: strength; name: qsTr("Prompt strength"); width: parent.width }
                }
                DropDownBox {
                    id: themeBox
                    objectName: "theme"
                    Layout.fillWidth: true
                    screen: root
                    name: qsTr("Theme")
                    valueDelegate: Component {
                        Item {
                            PictureView {
                                anchors.fill: parent
                                crop: true
                                image: theme.headerImage
                                visible: theme.hasTheme
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: width / 2
                                color: "transparent"
                                border.width: 2
                                border.color: theme.hasTheme ? Colors.color("Primary") : Colors.color("Gray50")
                                Text {
                                    anchors.centerIn: parent
                                    visible: !theme.hasTheme
                                    text: "T"
                                    color: Colors.color("Gray50")
                                    font: Fonts.font("Gelion-SemiBold", 14)
                                }
                            }
                        }
                    }
                    ThemePicker { controller: theme; width: parent.width }
                }
                DropDownBox {
                    id: imageBox
                    objectName: "image"
                    Layout.fillWidth: true
                    screen: root
                    name: qsTr("Image")
                    onAppeared: inputImage.appear()
                    onDisappeared: root.forceActiveFocus()
                    valueDelegate: Component {
                        // The input picture, or "NoImage", each fading into the other.
                        Item {
                            PictureView {
                                objectName: "imageHeaderPicture"
                                anchors.fill: parent
                                image: inputImage.image
                                crop: true
                                opacity: inputImage.hasInput ? 1 : 0
                                visible: opacity > 0
                                Behavior on opacity { NumberAnimation { duration: 250 } }
                            }
                            Glyph {
                                objectName: "imageHeaderNoImage"
                                anchors.fill: parent
                                kind: "noImage"
                                color: Colors.color("Gray50")
                                opacity: inputImage.hasInput ? 0 : 1
                                visible: opacity > 0
                                Behavior on opacity { NumberAnimation { duration: 250 } }
                            }
                        }
                    }
                    InputImageBox { controller: inputImage; width: parent.width }
                }
            }

            Rectangle {
                id: seedRow
                Layout.fillWidth: true
                Layout.preferredHeight: 56
                radius: 16
                color: Colors.color("Block")
                border.width: seedField.fieldFocus ? 1 : 0
                border.color: Colors.color("Primary")
                SeedEntry {
                    id: seedField
                    label: seedLabelControl
                    field: seedTextControl
                    newSeed: newSeedControl
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 8
                    onFieldFocusChanged: if (fieldFocus && advanced.keyType !== Advanced.Seed)
                                             advanced.seed()
                }
            }
        }
    }

    AdvancedToolBar {
        id: toolBar
        controller: advanced
        width: root.contentWidth
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: generateButton.top
        anchors.bottomMargin: 10
        visible: prompt.activeFocus || negative.activeFocus || seedField.fieldFocus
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
            text: advanced.genButtonText
            color: Colors.color("White")
            font: Fonts.font("Gelion-SemiBold", 18)
        }
        ButtonArea {
            name: advanced.genButtonText
            ringRadius: generateButton.radius
            onTapped: advanced.generate()
        }
    }

    QtObject {
        id: d
        readonly property bool anyBoxOpen: ratioBox.open || stepsBox.open || strengthBox.open
                                           || themeBox.open || imageBox.open
    }

    // The question a pasted recipe raises.
    Loader {
        anchors.fill: parent
        active: prompt.controller.question !== null && prompt.controller.question.shown
        sourceComponent: ResultAlertCard { alert: prompt.controller.question }
    }
    StackView.onRemoved: Remix.clearNotice()

    AlertView { id: alert }
}

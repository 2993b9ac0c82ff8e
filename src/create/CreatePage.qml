import QtQuick
import QtQuick.Layouts
import Dreamloom.Ui
import Dreamloom.Create

// The create page: the prompt, the theme picker (or the chosen theme's card, or the keywords
// while typing), room for the keyboard's tool bar, and the advanced and Generate buttons.
Item {
    id: root

    required property Home home

    readonly property alias promptArea: promptCard
    // The keywords and the chosen theme's card are made when first shown, or after the first
    // frame; null until then.
    readonly property Item keywordArea: keywords.item
    readonly property alias themePicker: themes
    readonly property Item selectedTheme: card.item
    readonly property alias prompt: prompt
    // Where the content column lies, and the bottom of the tool bar's place, in page coordinates.
    readonly property real contentX: column.x
    readonly property real contentWidth: column.width
    readonly property real toolSlotBottom: column.y + toolSlot.y + toolSlot.height

    // The keyboard came up for the prompt.
    signal keyboardOpened()

    // Loads what the first frame does not show in the background.
    function prepare() {
        themes.picturesShown = true
        card.prepare()
        keywords.prepare()
    }
    function endEditing() { prompt.focus = false }
    function keyboardChanged() {
        const keyboard = Qt.inputMethod.keyboardRectangle
        root.home.keyboardWillShow(keyboard.height, keyboard.width, root.Window.width)
    }

    // Ctrl+Enter (Cmd+Enter on a Mac) generates from the prompt.
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: root.visible
        onActivated: root.home.generate()
    }

    Connections {
        target: Qt.inputMethod
        function onKeyboardRectangleChanged() { if (prompt.activeFocus) root.keyboardChanged() }
    }

    // Sizes that the layout fits into the page; the prompt takes what is left.
    QtObject {
        id: metrics
        readonly property bool compact: root.height < 560
        readonly property real spacing: metrics.compact ? 10 : 14
        readonly property real header: metrics.compact ? 40 : 48
        readonly property real toolSlot: 48
        readonly property real buttons: metrics.compact ? 52 : 56
        readonly property real promptMin: metrics.compact ? 96 : 140
        // Room left for the picker after everything else at its minimum.
        readonly property real free: column.height - metrics.header - metrics.toolSlot
                                     - metrics.buttons - metrics.promptMin - 4 * metrics.spacing
        // Theme cells: as large as fits (all sixteen side by side in two rows when the width
        // allows), within bounds.
        readonly property real fitWidth: (root.width - 2 * column.x - 7 * 16) / 8
        readonly property real side: Math.max(44, Math.min(Device.tablet ? 132 : 104, (metrics.free - 16) / 2,
                                                            metrics.fitWidth >= 80 ? metrics.fitWidth : Infinity))
        readonly property real picker: 2 * metrics.side + 16
    }

    ColumnLayout {
        id: column
        width: Device.tablet ? Math.min(root.width - 64, 760) : root.width - 32
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: metrics.compact ? 8 : 16
        anchors.bottomMargin: metrics.compact ? 10 : 16
        spacing: metrics.spacing

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.preferredHeight: metrics.header
            Text {
                Layout.fillWidth: true
                text: "Dreamloom"
                color: Colors.color("White")
                font: Fonts.font("Gelion-SemiBold", metrics.compact ? 24 : (Device.tablet ? 32 : 28))
            }
            Rectangle {
                id: openPictureButton
                objectName: "openPictureButton"
                Layout.preferredWidth: openPictureLabel.implicitWidth + 28
                Layout.preferredHeight: 40
                radius: 20
                color: Colors.color("Block")
                Text {
                    id: openPictureLabel
                    anchors.centerIn: parent
                    text: qsTr("Open picture…")
                    color: Colors.color("Gray70")
                    font: Fonts.font("Gelion-Medium", 14)
                }
                ButtonArea {
                    name: qsTr("Open picture…")
                    ringRadius: openPictureButton.radius
                    onTapped: {
                        Toolkit.flashPress(openPictureButton, Colors.color("Gray30"))
                        Remix.choose()
                    }
                }
            }
            Rectangle {
                id: settingsButton
                objectName: "settingsButton"
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 20
                color: Colors.color("Block")
                containmentMask: HitArea { item: settingsButton; rule: HitArea.BiggerPoint }
                Glyph {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    kind: "settings"
                    color: Colors.color("Gray70")
                }
                ButtonArea {
                    name: qsTr("Settings")
                    ringRadius: settingsButton.radius
                    onTapped: {
                        Toolkit.flashPress(settingsButton, Colors.color("Gray30"))
                        root.home.settings()
                    }
                }
            }
        }

        Rectangle {
            id: promptCard
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: metrics.promptMin
            radius: 16
            color: Colors.color("Block")
            border.width: prompt.activeFocus ? 1 : 0
            border.color: Colors.color("Primary")

            // A tap on the card's caption or margins goes to the prompt.
            TapHandler { onTapped: prompt.forceActiveFocus() }
            Accessible.role: Accessible.Pane
            Accessible.name: qsTr("Prompt")

            Text {
                id: promptTitle
                x: 16
                y: 12
                text: qsTr("Prompt")
                color: Colors.color("Gray50")
                font: Fonts.font("Gelion-Medium", 13)
            }
            Text {
                objectName: "remainingCharacters"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.baseline: promptTitle.baseline
                visible: prompt.controller.remaining <= 50
                text: prompt.controller.remaining === 1 ? qsTr("1 character left")
                                                        : qsTr("%1 characters left").arg(prompt.controller.remaining)
                color: prompt.controller.remaining <= 10 ? Colors.color("Sub_Red") : Colors.color("Gray70")
                font: Fonts.font("Gelion-Medium", 13)
            }
            Flickable {
                id: promptScroll
                anchors.fill: parent
                anchors.topMargin: promptTitle.y + promptTitle.height + 2
                anchors.margins: 6
                clip: true
                contentWidth: width
                contentHeight: prompt.height
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds

                // Scrolls just enough to show the caret's rectangle r.
                function follow(r) {
                    if (contentY > r.y)
                        contentY = r.y
                    else if (contentY + height < r.y + r.height)
                        contentY = r.y + r.height - height
                }

                PromptView {
                    id: prompt
                    // The whole card below the text takes taps too.
                    width: promptScroll.width
                    height: Math.max(promptScroll.height, implicitHeight)
                    name: qsTr("Prompt")
                    onCursorRectangleChanged: promptScroll.follow(cursorRectangle)
                    onActiveFocusChanged: {
                        if (activeFocus) {
                            root.keyboardChanged()
                            root.keyboardOpened()
                        } else {
                            root.home.keyboardWillHide()
                        }
                    }
                }
            }
            // Where a long prompt is scrolled to, while it moves.
            Rectangle {
                anchors.right: promptScroll.right
                y: promptScroll.y + promptScroll.visibleArea.yPosition * promptScroll.height
                width: 4
                height: promptScroll.visibleArea.heightRatio * promptScroll.height
                radius: 2
                color: Colors.color("Gray50")
                visible: opacity > 0
                opacity: promptScroll.moving && promptScroll.contentHeight > promptScroll.height ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 250 } }
            }
        }

        // The theme picker, or the chosen theme's card, or the keywords while typing.
        Item {
            id: flexible
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.preferredHeight: root.home.cardShown ? card.implicitHeight : metrics.picker
            Layout.minimumHeight: Layout.preferredHeight
            Behavior on Layout.preferredHeight { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }

            ThemeStrip {
                id: themes
                // The strip runs to the page's edges; its cells line up with the content.
                x: -column.x
                width: root.width
                height: metrics.picker
                sideInset: column.x
                opacity: root.home.themePickerShown ? 1 : 0
                visible: opacity > 0.01
                Behavior on opacity { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
            }
            DeferredItem {
                id: card
                width: parent.width
                shown: root.home.cardShown
                opacity: root.home.cardShown ? 1 : 0
                visible: opacity > 0.01
                Behavior on opacity { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
                sourceComponent: SelectedThemeCard {}
            }
            DeferredItem {
                id: keywords
                anchors.fill: parent
                shown: root.home.keywordsShown
                opacity: root.home.keywordsShown ? 1 : 0
                visible: opacity > 0.01
                Behavior on opacity { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
                sourceComponent: KeywordPicker {}
            }
        }

        // The keyboard's tool bar rests here while the keyboard is down.
        Item {
            id: toolSlot
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.preferredHeight: metrics.toolSlot
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.preferredHeight: metrics.buttons
            spacing: 12

            Rectangle {
                id: advancedButton
                objectName: "advancedButton"
                Layout.preferredWidth: metrics.buttons
                Layout.fillHeight: true
                radius: 16
                color: Colors.color("Block")
                Glyph {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    kind: "advanced"
                    color: Colors.color("White")
                }
                ButtonArea {
                    name: qsTr("Advanced settings")
                    ringRadius: advancedButton.radius
                    onTapped: {
                        Toolkit.flashPress(advancedButton, Colors.color("Gray30"))
                        root.home.advanced()
                    }
                }
            }
            Rectangle {
                id: generateButton
                objectName: "generateButton"
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: height / 2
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
                ButtonArea {
                    name: qsTr("Generate")
                    ringRadius: generateButton.radius
                    onTapped: root.home.generate()
                }
            }
        }
    }
}

import QtQuick
import Dreamloom.Ui
import Dreamloom.Create
import Dreamloom.Result

// The home screen: the create, discover and your-arts pages behind the three tabs, with the
// keyboard's tool bar riding over them. The styles and artists panel rises above the tabs and
// the pages make room for it, so "Generate" and the tabs stay in reach while it is up.
Item {
    id: root

    readonly property QtObject screenController: home

    // Escape: the question a pasted recipe raised goes away unanswered.
    function back() {
        const question = createPage.prompt.controller.question
        if (question && question.shown)
            question.dismiss()
    }

    // Compiles the other tabs' pages and makes what the first frame does not show in the
    // background, so that each is ready when first shown.
    function prepare() {
        discoverPage.prepare()
        yourArtsPage.prepare()
        createPage.prepare()
        panel.prepare()
        toolBar.prepare()
        alert.prepare()
    }

    // The screen is on top of the navigation again.
    function activating() { home.discardTool() }

    objectName: "homePage"

    DeferredComponent {
        id: discoverPage
        source: "qrc:/Dreamloom/Discover/DiscoverPage.qml"
    }
    DeferredComponent {
        id: yourArtsPage
        source: "qrc:/Dreamloom/Gallery/YourArtsPage.qml"
    }

    Home {
        id: home
        onMessage: (text) => alert.need().show(text)
        onEditingEnded: createPage.endEditing()
    }
    Connections {
        target: createPage.prompt
        function onMessage(text) { alert.need().show(text) }
    }
    PointDetect {
        target: root
        viewToDetect: [createPage.promptArea, toolBar.item, panel.item, createPage.keywordArea]
        onDetected: (inside) => { if (!inside) home.discardTool() }
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Colors.color("Gray5") }
            GradientStop { position: 1; color: Colors.color("Black") }
        }
    }

    // The three pages side by side; the tabs page between them. They end where the tabs or the
    // panel begin.
    Item {
        id: pages
        objectName: "tabPages"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: Math.min(waitingCount.visible ? waitingCount.y - 6 : tabBar.y, panel.y)
        clip: true

        Row {
            x: -home.currentTab * pages.width
            Behavior on x { NumberAnimation { duration: 350; easing.type: Easing.OutCubic } }

            CreatePage {
                id: createPage
                width: pages.width
                height: pages.height
                home: home
                onKeyboardOpened: toolBar.need().keyboardOpened()
            }
            // A page is built when its tab is first shown (compiled after the first frame).
            Loader {
                width: pages.width
                height: pages.height
                active: home.currentTab === 1 || item !== null
                source: discoverPage.source
            }
            Loader {
                width: pages.width
                height: pages.height
                active: home.currentTab === 2 || item !== null
                source: yourArtsPage.source
                onLoaded: item.createRequested.connect(() => Notifications.post("home.tabSegment.switch", 0))
            }
        }
    }

    DeferredItem {
        id: panel
        readonly property real radius: item ? item.radius : 0
        width: parent.width
        // Its lower corners stay behind the tabs.
        height: Math.min(Device.tablet ? 300 : 280, Math.max(180, root.height * 0.36)) + radius
        y: home.panelShown ? tabBar.y - height + radius : root.height
        visible: y < root.height
        Behavior on y { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
        shown: home.panelShown
        sourceComponent: StylesArtistsPanel {}
    }

    HomeTabBar {
        id: tabBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    // Requests kept until a connection comes, in a row of their own above the tabs.
    Rectangle {
        id: waitingCount
        objectName: "waitingCount"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: tabBar.top; bottomMargin: 6 }
        width: waitingLabel.implicitWidth + 28
        height: 30
        radius: height / 2
        color: Colors.color("Block")
        visible: home.waitingText !== ""
        Text {
            id: waitingLabel
            objectName: "waitingCountText"
            anchors.centerIn: parent
            text: home.waitingText
            color: Colors.color("White")
            font: Fonts.font("Gelion-Medium", 14)
        }
    }

    DeferredItem {
        id: toolBar
        x: createPage.contentX
        width: createPage.contentWidth
        // Above the keyboard, or in its place above the buttons (which stay above the panel); it
        // moves with whichever it rides on.
        y: Math.min(root.height - home.keyToolBottom - 8, pages.y + createPage.toolSlotBottom) - height
        opacity: home.toolsShown && home.currentTab === 0 ? 1 : 0
        visible: opacity > 0.01
        Behavior on opacity { NumberAnimation { duration: 250 } }
        shown: home.toolsShown
        sourceComponent: KeyboardToolBar {}
    }

    ThemePreview {
        id: preview
    }
    Connections {
        target: createPage.themePicker.controller
        function onPreviewFrom(row) {
            const cell = createPage.themePicker.cell(row)
            if (cell)
                preview.fly(cell.picture, cell.image, createPage.selectedTheme.image)
        }
    }
    Connections {
        target: createPage.selectedTheme
        function onDeselecting() {
            const cell = createPage.themePicker.cell(createPage.themePicker.controller.selectedRow)
            preview.fly(createPage.selectedTheme.controller.picture, createPage.selectedTheme.image,
                        cell ? cell.image : null)
        }
    }

    // A picture dropped anywhere on the home screen is remixed.
    DropArea {
        id: pictureDrop
        objectName: "pictureDrop"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: (drop) => {
            drop.accept(Qt.CopyAction)
            Remix.open(drop.urls[0])
        }
        Rectangle {
            anchors.fill: parent
            visible: pictureDrop.containsDrag
            color: Qt.rgba(0, 0, 0, 0.6)
            border.width: 2
            border.color: Colors.color("Primary")
            Text {
                anchors.centerIn: parent
                text: qsTr("Drop a picture to remix it")
                color: Colors.color("White")
                font: Fonts.font("Gelion-SemiBold", 18)
            }
        }
    }
    // A copied picture (or picture file) is remixed; in the prompt the prompt's own paste decides.
    Shortcut {
        sequences: [StandardKey.Paste]
        enabled: root.visible && !createPage.prompt.activeFocus
        onActivated: Remix.paste()
    }
    Connections {
        target: Remix
        function onMessage(text) { alert.need().show(text) }
    }

    // The question a pasted recipe raises.
    Loader {
        anchors.fill: parent
        active: createPage.prompt.controller.question !== null && createPage.prompt.controller.question.shown
        sourceComponent: ResultAlertCard { alert: createPage.prompt.controller.question }
    }

    DeferredItem {
        id: alert
        anchors.fill: parent
        z: 1000
        sourceComponent: AlertView {}
    }
}

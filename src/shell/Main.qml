import QtQuick
import Dreamloom.Ui
import Dreamloom.Create
import Dreamloom.Result
import Dreamloom.Engagement

// The window: a navigation stack that starts on the home screen, the one loading overlay and
// the loading screen shown while the first frame comes up. The first frame shows the home screen
// alone: the stack (and the controls library it needs) comes right after.
Window {
    id: window

    // The navigation stack; null until navigation() builds it.
    property Item stack: null

    // The navigation stack, built at once when it is not there yet.
    function navigation() {
        if (!window.stack)
            // Made at its size, so that the home screen it takes keeps its layout.
            window.stack = navigationScreen.get().createObject(navigationSlot, {
                home: homePage, width: navigationSlot.width, height: navigationSlot.height })
        return window.stack
    }

    // Pushes the result screen for the shared open project. One result screen at a time: a
    // second request while one is on top (a double click on "Generate") is dropped.
    function openResult(mode, rect) {
        if (mode === Navigator.Onboarding && layers.pushOnboardingResult(rect))
            return
        const stack = window.navigation()
        if (stack.currentItem && stack.currentItem.objectName === "resultPage")
            return
        window.pushOn(stack, resultPage, { mode: mode, rect: rect })
    }
    // Pushes a screen onto the stack on top: the onboarding's while it is up (the screen comes
    // back to it), else the window's.
    function pushScreen(screen, properties) {
        window.pushOn(layers.screenStack() || window.navigation(), screen, properties)
    }
    // Pushes the screen (a DeferredComponent) onto view; its closed() pops it off again.
    function pushOn(view, screen, properties) {
        const page = view.push(screen.get(), properties || {})
        if (page)
            page.closed.connect(() => view.pop())
    }

    // Escape: the layer on top goes its way out, else the screen on top goes back one step
    // (each screen asks first where work would be lost).
    function back() {
        if (layers.back())
            return
        const page = window.stack ? window.stack.currentItem : homePage
        if (page && page.back)
            page.back()
    }

    // Compiles the screens and layers the first frame does not show in the background, so that
    // each is ready when first asked for.
    function prepareScreens() {
        for (const screen of [resultPage, advancedPage, editPage, photoDialog])
            screen.prepare()
        layers.prepare()
        homePage.prepare()
        saveAlert.prepare()
        loadingOverlay.prepare()
    }

    // A phone's size where the screen has room for it, otherwise as tall as the screen allows.
    width: Math.min(390, Screen.desktopAvailableWidth)
    height: Math.max(minimumHeight, Math.min(844, Screen.desktopAvailableHeight - 48))
    minimumWidth: 320
    minimumHeight: 520
    visible: true
    title: "Dreamloom"
    color: Colors.color("Black")
    palette.window: Colors.color("Black")
    palette.windowText: Colors.color("White")
    palette.base: Colors.color("Block")
    palette.text: Colors.color("White")
    palette.button: Colors.color("Block")
    palette.buttonText: Colors.color("White")
    palette.highlight: Colors.color("Primary")
    // The shades the file dialog draws its title, path bar and rows with.
    palette.light: Colors.color("Dropdown")
    palette.midlight: Colors.color("Gray30")
    palette.mid: Colors.color("Gray30")
    palette.dark: Colors.color("Gray5")
    palette.shadow: Colors.color("Black")
    palette.highlightedText: Colors.color("White")
    palette.placeholderText: Colors.color("Gray50")

    onWidthChanged: Device.updateWindowSize(width, height)
    onHeightChanged: Device.updateWindowSize(width, height)

    Item {
        id: navigationSlot
        anchors.fill: parent
        HomePage {
            id: homePage
            // The window's size from the start (its animated parts do not move in from a zero
            // size), until the stack takes it, which sizes it from then on.
            width: window.width
            height: window.height
        }
    }
    DeferredComponent {
        id: navigationScreen
        source: "qrc:/Dreamloom/Shell/Navigation.qml"
    }
    Shortcut {
        sequence: StandardKey.Cancel
        onActivated: window.back()
    }

    // The screens beyond the home screen; they are compiled after the first frame.
    DeferredComponent {
        id: resultPage
        source: "qrc:/Dreamloom/Result/ResultPage.qml"
    }
    DeferredComponent {
        id: advancedPage
        source: "qrc:/Dreamloom/Create/AdvancedPage.qml"
    }
    DeferredComponent {
        id: editPage
        source: "qrc:/Dreamloom/Editing/EditPage.qml"
    }

    Connections {
        target: Navigator
        function onResultRequested(mode, rect) { window.openResult(mode, rect) }
        function onAdvancedRequested(resultScreen) {
            window.pushScreen(advancedPage, { resultScreen: resultScreen })
        }
    }

    // A save that did not reach the disk; the work stays in the app for the next save.
    DeferredItem {
        id: saveAlert
        anchors.fill: parent
        z: 1000
        sourceComponent: AlertView {}
    }
    Connections {
        target: SaveAlert
        function onFailed(message) { saveAlert.need().show(message) }
    }

    // The edit screen, for the shared edit model.
    Connections {
        target: Navigator
        function onEditRequested() { window.pushScreen(editPage) }
    }

    // The desktop's photo library picker, for every screen that asks for a picture; made at the
    // first request.
    DeferredComponent {
        id: photoDialog
        source: "qrc:/Dreamloom/Shell/PhotoDialog.qml"
        property QtObject dialog: null
    }
    Connections {
        target: PhotoPickerDialog
        function onPresentRequested() {
            if (!photoDialog.dialog)
                photoDialog.dialog = photoDialog.get().createObject(window, { overlayOf: window.navigation() })
            photoDialog.dialog.currentFolder = PhotoPickerDialog.startFolder()
            photoDialog.dialog.open()
        }
    }

    // Unsaved work of a run that ended: continue it or discard it.
    Repeater {
        model: ResumeOffer.alerts
        delegate: ResultAlertCard {}
    }
    Component.onCompleted: ResumeOffer.check()

    // Sheets, pages, the onboarding and the rating card over the stack.
    ModalLayers {
        id: layers
        objectName: "modalLayers"
        anchors.fill: parent
        stack: window.stack
    }

    DeferredItem {
        id: loadingOverlay
        anchors.fill: parent
        shown: Toolkit.loaderShown
        sourceComponent: LoadingOverlay {
            opacity: Toolkit.loaderShown ? 1 : 0
            shown: Toolkit.loaderShown // while it fades out, the screen beneath is back
        }
    }

    LoadingScreen {
        id: loadingScreen
        anchors.fill: parent
    }
    Connections {
        target: window
        function onFrameSwapped() {
            loadingScreen.finish()
            target = null
            window.navigation()
            Qt.callLater(window.prepareScreens)
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Templates as T
import Dreamloom.Ui
import Dreamloom.Create
import Dreamloom.Result
import Dreamloom.Editing
import Dreamloom.Engagement

// The window: a navigation stack that starts on the home screen, the one loading overlay and
// the loading screen shown while the first frame comes up.
ApplicationWindow {
    id: window

    // Pushes the result screen for the shared open project. One result screen at a time: a
    // second request while one is on top (a double click on "Generate") is dropped.
    function openResult(mode, rect) {
        if (mode === Navigator.Onboarding && layers.pushOnboardingResult(rect))
            return
        if (stack.currentItem && stack.currentItem.objectName === "resultPage")
            return
        stack.push(resultPage, { mode: mode, rect: rect })
    }
    // Pushes a screen onto the stack on top: the onboarding's while it is up (the screen comes
    // back to it), else the window's. Each screen pops itself off the stack it is on.
    function pushScreen(component, properties) {
        layers.screenStack().push(component, properties || {})
    }

    // Escape: the layer on top goes its way out, else the screen on top goes back one step
    // (each screen asks first where work would be lost).
    function back() {
        if (layers.back())
            return
        const page = stack.currentItem
        if (page && page.back)
            page.back()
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

    StackView {
        id: stack
        objectName: "navigation"
        anchors.fill: parent
        initialItem: HomePage {}
    }
    Shortcut {
        sequence: StandardKey.Cancel
        onActivated: window.back()
    }

    // The result screen.
    Component {
        id: resultPage
        ResultPage { onClosed: StackView.view.pop() }
    }
    // The advanced settings.
    Component {
        id: advancedPage
        AdvancedPage { onClosed: StackView.view.pop() }
    }

    Connections {
        target: Navigator
        function onResultRequested(mode, rect) { window.openResult(mode, rect) }
        function onAdvancedRequested(resultScreen) {
            window.pushScreen(advancedPage, { resultScreen: resultScreen })
        }
    }

    // A save that did not reach the disk; the work stays in the app for the next save.
    AlertView { id: saveAlert }
    Connections {
        target: SaveAlert
        function onFailed(message) { saveAlert.show(message) }
    }

    // The edit screen, for the shared edit model.
    Component {
        id: editPage
        EditPage { onClosed: StackView.view.pop() }
    }
    Connections {
        target: Navigator
        function onEditRequested() { window.pushScreen(editPage) }
    }

    // The desktop's photo library picker, for every screen that asks for a picture.
    FileDialog {
        id: fileDialog
        objectName: "photoDialog"
        title: qsTr("Choose a picture")
        nameFilters: PhotoPickerDialog.nameFilters()
        onAccepted: PhotoPickerDialog.finish(selectedFile)
        onRejected: PhotoPickerDialog.cancel()
        // The window's palette colours the dialog, except its path bar, which the style leaves
        // white under the palette's white folder names.
        onVisibleChanged: if (visible) Qt.callLater(() => dialogLook.darkenPathBar(stack.T.Overlay.overlay))
    }
    QtObject {
        id: dialogLook
        function darkenPathBar(item) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.upButton !== undefined && child.background) {
                    child.background.color = Colors.color("Dropdown")
                    return true
                }
                if (dialogLook.darkenPathBar(child))
                    return true
            }
            return false
        }
    }
    Connections {
        target: PhotoPickerDialog
        function onPresentRequested() {
            fileDialog.currentFolder = PhotoPickerDialog.startFolder()
            fileDialog.open()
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
        stack: stack
    }

    LoadingOverlay {
        anchors.fill: parent
        opacity: Toolkit.loaderShown ? 1 : 0
        shown: Toolkit.loaderShown // while it fades out, the screen beneath is back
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
        }
    }
}

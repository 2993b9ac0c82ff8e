import QtQuick
import QtQuick.Dialogs
import QtQuick.Templates as T
import Dreamloom.Ui

// The desktop's photo library picker: a file dialog that hands the chosen picture to the screen
// that asked for it.
FileDialog {
    id: root

    // An item of the window, whose overlay the dialog opens in.
    required property Item overlayOf

    // The window's palette colours the dialog, except its path bar, which the style leaves
    // white under the palette's white folder names.
    function darkenPathBar(item) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.upButton !== undefined && child.background) {
                child.background.color = Colors.color("Dropdown")
                return true
            }
            if (root.darkenPathBar(child))
                return true
        }
        return false
    }

    objectName: "photoDialog"
    title: qsTr("Choose a picture")
    nameFilters: PhotoPickerDialog.nameFilters()
    onAccepted: PhotoPickerDialog.finish(selectedFile)
    onRejected: PhotoPickerDialog.cancel()
    onVisibleChanged: if (visible) Qt.callLater(() => root.darkenPathBar(root.overlayOf.T.Overlay.overlay))
}

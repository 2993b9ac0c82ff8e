import QtQuick

// An item that the window's first frame does not show, kept out of start-up: made at once when
// `shown` (or need()) first asks for it, otherwise made in the background after prepare(); once
// made it stays. The item fills the loader: geometry and visibility belong on the loader.
Loader {
    id: root

    // The item shows now.
    property bool shown: false
    property bool prepared: false
    property bool needed: shown

    // Makes the item in the background, so that it is ready when first shown.
    function prepare() { prepared = true }
    // The item, made at once if it is not there yet.
    function need() {
        needed = true
        return item
    }

    onShownChanged: if (shown) needed = true
    active: needed || prepared
    asynchronous: !needed
}

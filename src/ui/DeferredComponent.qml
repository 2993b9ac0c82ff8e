import QtQml

// The component of a screen or layer that the window's first frame does not show, kept out of
// start-up: prepare() compiles it in the background; get() returns it ready, compiling it at
// once when it is asked for before that has finished (or without prepare()).
QtObject {
    id: root

    // The QML file, such as "qrc:/Dreamloom/Result/ResultPage.qml".
    required property url source
    property Component component: null

    function prepare() {
        if (!component)
            component = Qt.createComponent(source, Component.Asynchronous, root)
    }
    function get() {
        if (!component || component.status !== Component.Ready)
            component = Qt.createComponent(source, Component.PreferSynchronous, root)
        return component
    }
}

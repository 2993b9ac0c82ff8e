import QtQuick
import Dreamloom.Ui
import Dreamloom.Gallery
import Dreamloom.Discover

// The home screen's discover page: sample pictures with the prompts and settings that made them.
Item {
    id: root

    readonly property HomeDiscoverCollection collection: discover

    objectName: "discoverPage"

    HomeDiscoverCollection {
        id: discover
        topInset: 12
        contentPadding: Qt.point(12, 20)
        cellsPadding: Qt.point(8, 8)
        labelHeight: 0
        imageHozInset: Qt.point(-4, -4)
        imageVezInset: Qt.point(-4, -8)
        Component.onCompleted: appear()
    }

    ImageCollectionView {
        anchors.fill: parent
        collection: discover
        visible: discover.numberOfItems > 0
    }

    Text {
        objectName: "discoverEmpty"
        visible: discover.numberOfItems === 0
        width: Math.min(root.width - 48, 420)
        anchors.centerIn: parent
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("No samples to discover yet.")
        color: Colors.color("Gray70")
        font: Fonts.font("Gelion-Regular", 15)
    }
}

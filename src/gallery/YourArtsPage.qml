import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Dreamloom.Ui
import Dreamloom.Gallery

// The home screen's your-arts page: the user's saved projects, newest first, with a search,
// the order, the favourites filter and the bin ("Recently deleted").
Item {
    id: root

    readonly property HomeYourArtsCollection collection: yourArts

    // The user asked to create a first picture (the home screen switches to its create page).
    signal createRequested()

    objectName: "yourArtsPage"

    // A rounded choice of the filter bar: on (filled) or off.
    component Chip: Button {
        id: chip
        property bool active: false
        height: 32
        leftPadding: 12
        rightPadding: 12
        // What screen readers and automation call it: its text.
        Accessible.name: text
        Accessible.checkable: true
        Accessible.checked: active
        contentItem: Text {
            text: chip.text
            color: chip.active ? Colors.color("White") : Colors.color("Gray70")
            font: Fonts.font("Gelion-Medium", 13)
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 16
            color: chip.active ? Colors.color("Primary") : Colors.color("Block")
            border.width: chip.activeFocus ? 2 : 0
            border.color: Colors.color("White")
        }
    }

    HomeYourArtsCollection {
        id: yourArts
        topInset: 12
        contentPadding: Qt.point(15, 20)
        cellsPadding: Qt.point(10, 10)
        Component.onCompleted: appear()
    }

    Column {
        id: bar
        objectName: "yourArtsBar"
        visible: !yourArts.historyEmpty
        anchors { left: parent.left; right: parent.right; top: parent.top }
        anchors.margins: 15
        spacing: 8

        TextField {
            id: search
            objectName: "searchField"
            width: parent.width
            height: 38
            placeholderText: qsTr("Search prompts, themes, seeds")
            placeholderTextColor: Colors.color("Gray50")
            color: Colors.color("White")
            font: Fonts.font("Gelion-Regular", 15)
            selectByMouse: true
            leftPadding: 14
            Accessible.name: qsTr("Search")
            background: Rectangle { radius: 19; color: Colors.color("Block") }
            onTextEdited: yourArts.searchText = text
        }
        Flow {
            width: parent.width
            spacing: 8
            Chip {
                objectName: "sortChip"
                text: yourArts.oldestFirst ? qsTr("Oldest first") : qsTr("Newest first")
                Accessible.checkable: false
                onClicked: yourArts.oldestFirst = !yourArts.oldestFirst
            }
            Chip {
                objectName: "favouritesChip"
                text: qsTr("Favourites")
                active: yourArts.favouritesOnly
                onClicked: yourArts.favouritesOnly = !yourArts.favouritesOnly
            }
            Chip {
                objectName: "binChip"
                text: qsTr("Recently deleted")
                active: yourArts.showingBin
                onClicked: yourArts.showingBin = !yourArts.showingBin
            }
        }
    }

    ImageCollectionView {
        id: grid
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        anchors.top: bar.visible ? bar.bottom : parent.top
        collection: yourArts
        hasDetails: !yourArts.showingBin
        visible: yourArts.numberOfItems > 0
        onStarTapped: row => yourArts.toggleFavourite(row)
        onDetailsRequested: row => yourArts.openDetails(row)
    }

    Text {
        objectName: "yourArtsNoMatch"
        visible: yourArts.numberOfItems === 0 && bar.visible
        anchors.centerIn: grid
        width: Math.min(root.width - 48, 420)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: yourArts.searchText !== "" ? qsTr("No arts match.")
            : yourArts.showingBin ? qsTr("Nothing was deleted in the last 30 days.")
            : yourArts.favouritesOnly ? qsTr("No favourites yet. Tap a star to add one.")
            : qsTr("Every art is in Recently deleted.")
        color: Colors.color("Gray70")
        font: Fonts.font("Gelion-Regular", 15)
    }

    Column {
        objectName: "yourArtsEmpty"
        visible: !bar.visible
        width: Math.min(root.width - 48, 420)
        anchors.centerIn: parent
        spacing: 12

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("No arts yet")
            color: Colors.color("White")
            font: Fonts.font("Gelion-SemiBold", 20)
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Pictures you save appear here. Write a prompt and create your first one.")
            color: Colors.color("Gray70")
            font: Fonts.font("Gelion-Regular", 15)
        }
        Rectangle {
            objectName: "yourArtsCreate"
            width: 160
            height: 44
            radius: 22
            anchors.horizontalCenter: parent.horizontalCenter
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Colors.color("Gradient_1") }
                GradientStop { position: 1; color: Colors.color("Gradient_2") }
            }
            Text {
                anchors.centerIn: parent
                text: qsTr("Create")
                color: Colors.color("White")
                font: Fonts.font("Gelion-SemiBold", 16)
            }
            ButtonArea {
                name: qsTr("Create")
                ringRadius: parent.radius
                onTapped: root.createRequested()
            }
        }
    }

    // The transient message after a delete, with its undo, for as long as the undo lasts: a
    // layer over the gallery, so a tap on it reaches no cell beneath.
    Layer {
        objectName: "undoMessage"
        visible: yourArts.undoMessage !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(root.width - 40, undoRow.implicitWidth + 32)
        height: 48
        onDismissRequested: yourArts.closeUndo()

        Rectangle {
            anchors.fill: parent
            radius: 14
            color: Colors.color("White")
        }
        Row {
            id: undoRow
            anchors.centerIn: parent
            spacing: 16
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: yourArts.undoMessage
                color: Colors.color("Black")
                font: Fonts.font("Gelion-Medium", 15)
            }
            Button {
                objectName: "undoButton"
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                text: qsTr("Undo")
                // A flat button draws its text in windowText, unpressed.
                palette.windowText: Colors.color("Primary")
                palette.buttonText: Colors.color("Primary")
                font: Fonts.font("Gelion-SemiBold", 15)
                onClicked: yourArts.undoDelete()
            }
        }
    }

    ProjectDetailsView {
        details: yourArts.details
    }
}

import QtQuick
import Dreamloom.Ui
import Dreamloom.Engagement

// The setting whether saved and shared pictures carry their prompt and settings.
Rectangle {
    id: root

    objectName: "metadataSwitch"
    height: 64
    radius: 14
    color: Colors.color("Dropdown")

    PicturesSetting { id: setting }

    Column {
        anchors { left: parent.left; leftMargin: 16; right: knob.left; rightMargin: 12
                  verticalCenter: parent.verticalCenter }
        spacing: 2
        Text {
            width: parent.width
            text: qsTr("Prompt in saved pictures")
            color: Colors.color("White")
            font: Fonts.font("Gelion-Medium", 16)
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            text: qsTr("Saved and shared pictures carry their prompt and settings")
            color: Colors.color("Gray50")
            font: Fonts.font("Gelion-Regular", 13)
            wrapMode: Text.Wrap
        }
    }
    Rectangle {
        id: knob
        objectName: "metadataToggle"
        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        width: 50; height: 30; radius: 15
        color: setting.carryPrompt ? Colors.color("Primary") : Colors.color("Gray30")
        Behavior on color { ColorAnimation { duration: 200 } }
        Rectangle {
            width: 26; height: 26; radius: 13
            y: 2
            x: setting.carryPrompt ? parent.width - width - 2 : 2
            color: Colors.color("White")
            Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }
    }
    TapHandler { onTapped: setting.carryPrompt = !setting.carryPrompt }
}

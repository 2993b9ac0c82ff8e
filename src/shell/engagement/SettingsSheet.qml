pragma ComponentBehavior: Bound
import QtQuick
import Dreamloom.Ui
import Dreamloom.Result
import Dreamloom.Engagement

// The settings sheet: share the app, send feedback, follow us, the FAQ, and whether saved
// pictures carry their prompt and settings.
SheetPage {
    id: root

    objectName: "settingsSheet"
    title: qsTr("Settings")
    bodyHeight: Math.min(height - 80, 430)

    SettingsPopPageSettings { id: settings }

    Column {
        anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
        spacing: 10

        Repeater {
            model: [
                { name: "shareEntry", text: qsTr("Share Dreamloom"), detail: qsTr("Tell a friend about the app") },
                { name: "feedbackEntry", text: qsTr("Send Feedback"), detail: qsTr("Tell us what to make better") },
                { name: "followEntry", text: qsTr("Follow Us"), detail: qsTr("News and pictures from the team") },
                { name: "faqEntry", text: qsTr("FAQ"), detail: qsTr("Questions and answers") },
            ]
            delegate: Rectangle {
                id: entry
                required property var modelData
                objectName: modelData.name
                width: parent.width
                height: 56
                radius: 14
                color: Colors.color("Dropdown")
                Column {
                    anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                    spacing: 2
                    Text { text: entry.modelData.text; color: Colors.color("White"); font: Fonts.font("Gelion-Medium", 16) }
                    Text { text: entry.modelData.detail; color: Colors.color("Gray50"); font: Fonts.font("Gelion-Regular", 13) }
                }
                Text {
                    anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                    text: "›"
                    color: Colors.color("Gray50")
                    font: Fonts.font("Gelion-Medium", 22)
                }
                TapHandler {
                    onTapped: {
                        Toolkit.flashPress(entry, Colors.color("Gray30"))
                        switch (entry.modelData.name) {
                        case "shareEntry": {
                            const p = entry.mapToItem(null, 0, 0)
                            settings.share(Qt.rect(p.x, p.y, entry.width, entry.height))
                            break
                        }
                        case "feedbackEntry": settings.feedBack(); break
                        case "followEntry": settings.follow(); break
                        case "faqEntry": settings.faqs(); break
                        }
                    }
                }
            }
        }

        MetadataSwitch { width: parent.width }
    }

    Repeater {
        model: settings.alerts
        delegate: ResultAlertCard { parent: root }
    }
}

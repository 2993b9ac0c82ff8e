pragma ComponentBehavior: Bound
import QtQuick
import Dreamloom.Ui
import Dreamloom.Result
import Dreamloom.Engagement

// The settings sheet: share the app, send feedback, follow us, the FAQ, whether saved
// pictures carry their prompt and settings, and (on the desktop) whether "Save to Library" may
// copy them into the Pictures folder.
SheetPage {
    id: root

    objectName: "settingsSheet"
    title: qsTr("Settings")
    bodyHeight: Math.min(height - 80, entries.implicitHeight + 104)

    SettingsPopPageSettings { id: settings }
    PicturesSetting { id: pictures }

    Flickable {
        anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
        contentHeight: entries.implicitHeight + 16
        clip: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: entries
            width: parent.width
            spacing: 10

            Repeater {
                // An entry that cannot work here (no such address on this deployment) says so.
                model: [
                    { name: "shareEntry", text: qsTr("Share Dreamloom"), offered: UX.canShare,
                      detail: UX.canShare ? qsTr("Tell a friend about the app")
                                          : qsTr("Not set up: this copy has no store page") },
                    { name: "feedbackEntry", text: qsTr("Send Feedback"), offered: UX.canSendFeedback,
                      detail: UX.canSendFeedback ? qsTr("Tell us what to make better")
                                                 : qsTr("Not set up: this copy has no support address") },
                    { name: "followEntry", text: qsTr("Follow Us"), offered: UX.canFollow,
                      detail: UX.canFollow ? qsTr("News and pictures from the team")
                                           : qsTr("Not set up: this copy has no social page") },
                    { name: "faqEntry", text: qsTr("FAQ"), offered: true, detail: qsTr("Questions and answers") },
                ]
                delegate: Rectangle {
                    id: entry
                    required property var modelData
                    objectName: modelData.name
                    width: parent.width
                    height: 56
                    radius: 14
                    color: Colors.color("Dropdown")
                    opacity: entry.modelData.offered ? 1 : 0.55
                    Column {
                        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                        spacing: 2
                        Text { text: entry.modelData.text; color: Colors.color("White"); font: Fonts.font("Gelion-Medium", 16) }
                        Text { text: entry.modelData.detail; color: Colors.color("Gray50"); font: Fonts.font("Gelion-Regular", 13) }
                    }
                    Text {
                        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                        visible: entry.modelData.offered
                        text: "›"
                        color: Colors.color("Gray50")
                        font: Fonts.font("Gelion-Medium", 22)
                    }
                    ButtonArea {
                        name: entry.modelData.text
                        description: entry.modelData.detail
                        enabled: entry.modelData.offered
                        ringRadius: entry.radius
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

            SwitchRow {
                objectName: "metadataSwitch"
                toggleName: "metadataToggle"
                width: parent.width
                title: qsTr("Prompt in saved pictures")
                detail: qsTr("Saved and shared pictures carry their prompt and settings")
                checked: pictures.carryPrompt
                onToggled: pictures.carryPrompt = !pictures.carryPrompt
            }
            SwitchRow {
                objectName: "librarySwitch"
                toggleName: "libraryToggle"
                visible: pictures.libraryFolder.length > 0
                width: parent.width
                title: qsTr("Copy to Pictures")
                detail: qsTr("“Save to Library” copies pictures into %1").arg(pictures.libraryFolder)
                checked: pictures.copyToLibrary
                onToggled: pictures.copyToLibrary = !pictures.copyToLibrary
            }
        }
    }

    Repeater {
        model: settings.alerts
        delegate: ResultAlertCard { parent: root }
    }
}

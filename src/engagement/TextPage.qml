pragma ComponentBehavior: Bound
import QtQuick
import Dreamloom.Ui
import Dreamloom.Engagement

// The FAQ page or the prompt guides: an accordion of question rows; tapping a question opens
// its answer, tapping again closes it.
SheetPage {
    id: root

    property bool guides: false

    objectName: guides ? "guidesPage" : "faqPage"
    title: guides ? qsTr("Prompt Guides") : qsTr("FAQ")
    bodyHeight: height - (Device.tablet ? 160 : 60)

    SettingsFAQs { id: faqs }
    SettingsGuides { id: guideRows }

    Flickable {
        anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 12; bottomMargin: 28 }
        contentHeight: rows.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: rows
            width: parent.width

            Repeater {
                model: root.guides ? guideRows : faqs
                delegate: Column {
                    id: row
                    required property int index
                    required property string question
                    required property string answer
                    required property real rowHeight
                    required property string icon
                    width: rows.width

                    Item {
                        objectName: "faqRow" + row.index
                        width: parent.width
                        // Open, the whole answer; closed, at least the whole question.
                        height: row.icon === "Hide"
                                ? Math.max(row.rowHeight, content.implicitHeight)
                                : Math.max(row.rowHeight, content.topPadding + header.height + 11)
                        clip: true
                        Behavior on height { NumberAnimation { duration: 350; easing.type: Easing.OutCubic } }

                        Column {
                            id: content
                            width: parent.width
                            topPadding: 11
                            bottomPadding: 14
                            spacing: 8
                            Item {
                                id: header
                                objectName: "faqHeader" + row.index
                                width: parent.width
                                height: Math.max(questionText.implicitHeight, 20)
                                Text {
                                    id: questionText
                                    width: parent.width - arrow.width - 6
                                    text: row.question
                                    color: Colors.color("White")
                                    font: Fonts.font("Gelion-Medium", 16)
                                    wrapMode: Text.Wrap
                                }
                                Text {
                                    id: arrow
                                    objectName: "faqIcon" + row.index
                                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                    text: "⌄"
                                    rotation: row.icon === "Hide" ? 180 : 0
                                    color: Colors.color("Gray70")
                                    font: Fonts.font("Gelion-Medium", 18)
                                    Behavior on rotation { NumberAnimation { duration: 350 } }
                                }
                                ButtonArea {
                                    role: Accessible.Button
                                    name: row.question
                                    description: row.icon === "Hide" ? qsTr("Hide the answer") : qsTr("Show the answer")
                                    onTapped: (root.guides ? guideRows : faqs).toggle(row.index, content.implicitHeight)
                                }
                            }
                            Text {
                                width: parent.width
                                text: row.answer
                                color: Colors.color("Gray70")
                                font: Fonts.font("Gelion-Regular", 13)
                                wrapMode: Text.Wrap
                                // A closed row shows no sliver of its answer.
                                opacity: row.icon === "Hide" ? 1 : 0
                                Behavior on opacity { NumberAnimation { duration: 200 } }
                            }
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: 0.5
                        color: Colors.color("Gray30")
                    }
                }
            }
        }
    }
}

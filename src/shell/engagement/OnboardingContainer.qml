import QtQuick
import QtQuick.Controls.Basic
import Dreamloom.Ui
import Dreamloom.Result
import Dreamloom.Engagement

// The onboarding over the home screen: the sample page, the prompt page, then the result
// screen in its onboarding mode. It slides up when shown and down when it leaves; leaving in
// any way (finishing, the result screen closing, a swipe down on its top edge) ends the
// onboarding for good.
Rectangle {
    id: root

    signal closed()

    // Pushes the result screen for the shared open project, in the onboarding mode (once: a
    // double click on "Generate" asks twice).
    function pushResult(rect) {
        if (stack.currentItem.objectName === "resultPage")
            return
        stack.push(resultPage, { mode: Result.Mode.Onboarding, rect: rect })
    }
    // Escape: the onboarding's screen on top goes back one step where it can; the first pages
    // stay (the onboarding leaves through its own controls).
    function back() {
        const page = stack.currentItem
        if (page && page.back)
            page.back()
    }
    function close() {
        if (d.leaving)
            return
        d.leaving = true
        container.willDisappear()
        slide.to = root.height
        slide.restart()
    }

    objectName: "onboarding"
    color: Colors.color("Black")
    transform: Translate { id: offset }

    QtObject {
        id: d
        property bool leaving: false
    }
    OnboardingNavigationViewController { id: container }

    Component.onCompleted: {
        offset.y = root.height
        slide.to = 0
        slide.restart()
    }
    NumberAnimation {
        id: slide
        target: offset
        property: "y"
        duration: 350
        easing.type: Easing.OutCubic
        onFinished: if (d.leaving) root.closed()
    }

    MouseArea { anchors.fill: parent } // touches stay off the home screen beneath

    StackView {
        id: stack
        objectName: "onboardingStack"
        anchors.fill: parent
        initialItem: OnboardingPage { onContinueRequested: stack.push(promptPage) }
    }
    Component {
        id: promptPage
        OnboardingPromptPage {}
    }
    Component {
        id: resultPage
        ResultPage { onClosed: root.close() }
    }

    // The handle at the top edge: a swipe down dismisses the onboarding.
    Item {
        objectName: "onboardingGrabber"
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top }
        width: 120
        height: 24
        Rectangle {
            anchors.centerIn: parent
            width: 40; height: 5; radius: 2.5
            color: Colors.color("Gray30")
        }
        DragHandler {
            target: null
            xAxis.enabled: false
            onActiveChanged: if (!active && translation.y > 120) root.close()
        }
    }
}

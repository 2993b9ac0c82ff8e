import QtQuick
import QtQuick.Controls.Basic
import Dreamloom.Ui
import Dreamloom.Result
import Dreamloom.Engagement

// The onboarding over the home screen: the sample page, the prompt page, then the result
// screen in its onboarding mode. It slides up when shown and down when it leaves; leaving
// (finishing on the result screen, a swipe down on its top edge) ends the onboarding for good.
// A modal layer: nothing beneath takes a touch or a key.
Layer {
    id: root

    // The onboarding's own stack: screens opened from it go here and come back to it.
    readonly property StackView screens: stack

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
    modal: true
    onDismissRequested: root.close()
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

    Rectangle {
        anchors.fill: parent
        color: Colors.color("Black")
    }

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
    // Finishing ends the onboarding; any other way out of the result screen (its close control,
    // "Edit Prompt" after a withheld prompt) goes back to the prompt page, its text kept.
    Component {
        id: resultPage
        ResultPage { onClosed: controller.onboardingFinished ? root.close() : stack.pop() }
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

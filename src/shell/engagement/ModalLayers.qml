import QtQuick
import Dreamloom.Ui

// The modal layers over the window's navigation stack: the settings sheet, the FAQ and guides
// pages, the onboarding, the rating card and the feedback alert, each shown on its Navigator
// request and taken away when it closes. Later layers stand above earlier ones.
Item {
    id: root

    // Shows component as a new layer with the given properties; it leaves on its closed().
    function present(component, properties) {
        const layer = component.createObject(root, properties || {})
        layer.closed.connect(() => layer.destroy())
        return layer
    }

    Component {
        id: placeholder
        PlaceholderLayer { anchors.fill: parent }
    }

    Connections {
        target: Navigator
        function onSettingsRequested() { root.present(placeholder, { title: "Settings" }) }
        function onFaqsRequested(backColor) { root.present(placeholder, { title: "FAQ" }) }
        function onGuidesRequested(backColor) { root.present(placeholder, { title: "Guides" }) }
        function onOnboardingRequested() { root.present(placeholder, { title: "Onboarding" }) }
        function onRatingRequested(presenter) { root.present(placeholder, { title: "Rating" }) }
        function onFeedbackRequested() { root.present(placeholder, { title: "Write a Feedback" }) }
    }
}

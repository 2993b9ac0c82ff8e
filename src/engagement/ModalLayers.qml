import QtQuick
import Dreamloom.Ui
import Dreamloom.Engagement

// The modal layers over the window's navigation stack: the settings sheet, the FAQ and guides
// pages, the onboarding, the rating card and the feedback alert, each shown on its Navigator
// request and taken away when it closes; later layers stand above earlier ones. Each is a
// modal Layer: nothing beneath takes a touch or a key while it shows. Each time the home screen
// appears (the window's first frame, a return to it) it runs the onboarding check. Screens
// asked for while the onboarding is up open on the onboarding's own stack, and come back to it.
Item {
    id: root

    // The window's navigation stack, its first item the home screen; null until the window has
    // built it (the home screen is all there is until then).
    property Item stack: null

    // Shows a layer (a DeferredComponent) filling this item, with the given properties; it
    // leaves on its closed().
    function present(component, properties) {
        const layer = component.get().createObject(root, Object.assign({ "anchors.fill": root },
                                                                       properties || {}))
        layer.closed.connect(() => layer.destroy())
        return layer
    }
    // Compiles the layers in the background, so that each is ready when first asked for.
    function prepare() {
        for (const layer of [settingsSheet, textPage, onboarding, ratingCard, feedbackAlert])
            layer.prepare()
    }
    // The result screen in the onboarding mode goes onto the onboarding; false without one.
    function pushOnboardingResult(rect) {
        if (!d.onboarding)
            return false
        d.onboarding.pushResult(rect)
        return true
    }
    // The stack a new screen goes onto: the onboarding's while it is up, else the window's (null
    // while the window has not built it).
    function screenStack() {
        return d.onboarding ? d.onboarding.screens : root.stack
    }
    // Escape: the top layer leaves as its own way out does; false when none is up.
    function back() {
        const shown = root.children
        for (let i = shown.length - 1; i >= 0; --i) {
            const layer = shown[i]
            if (!layer.visible || !layer.closed)
                continue
            if (layer.back)
                layer.back()
            else if (layer.done)
                layer.done()
            else
                layer.closed()
            return true
        }
        return false
    }
    function homeAppeared() {
        if (d.onboarding || Toolkit.modalLayerShown() || (root.stack && root.stack.depth !== 1))
            return
        OnboardingCheck.homeAppeared()
    }

    QtObject {
        id: d
        property Item onboarding: null
        property Item rating: null
        property int depth: 1
    }

    Component.onCompleted: Qt.callLater(root.homeAppeared)
    Connections {
        target: root.stack
        function onDepthChanged() {
            if (root.stack.depth === 1 && d.depth > 1)
                Qt.callLater(root.homeAppeared)
            d.depth = root.stack.depth
        }
    }

    DeferredComponent {
        id: settingsSheet
        source: "qrc:/Dreamloom/Engagement/SettingsSheet.qml"
    }
    DeferredComponent {
        id: textPage
        source: "qrc:/Dreamloom/Engagement/TextPage.qml"
    }
    DeferredComponent {
        id: onboarding
        source: "qrc:/Dreamloom/Engagement/OnboardingContainer.qml"
    }
    DeferredComponent {
        id: ratingCard
        source: "qrc:/Dreamloom/Engagement/RatingCard.qml"
    }
    DeferredComponent {
        id: feedbackAlert
        source: "qrc:/Dreamloom/Engagement/FeedbackAlert.qml"
    }

    Connections {
        target: Navigator
        function onSettingsRequested() { root.present(settingsSheet) }
        function onFaqsRequested(backColor) {
            root.present(textPage, backColor.a > 0 ? { backColor: backColor } : {})
        }
        function onGuidesRequested(backColor) {
            root.present(textPage, backColor.a > 0 ? { guides: true, backColor: backColor }
                                                   : { guides: true })
        }
        function onOnboardingRequested() {
            if (d.onboarding)
                return
            d.onboarding = root.present(onboarding)
            d.onboarding.closed.connect(() => { d.onboarding = null })
        }
        // Never over another modal layer (an alert, a sheet, the onboarding, the loading overlay).
        function onRatingRequested(presenter) {
            if (d.rating || Toolkit.modalLayerShown())
                return
            d.rating = root.present(ratingCard, { presenter: presenter, backdrop: root.stack })
            d.rating.closed.connect(() => { d.rating = null })
        }
        function onRatingCheckRequested(presenter) { UX.checkRating(presenter) }
        function onFeedbackRequested() { root.present(feedbackAlert) }
    }
}

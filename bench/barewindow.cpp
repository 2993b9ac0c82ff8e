// The reference of the start-up benchmark: a bare Qt Quick window of a phone's size with the
// app's fonts and one line of text. Like `dreamloom --quit-at-first-frame`, it writes
// "first frame at T" to standard output at its first frame and quits.
#include "firstframe.h"
#include "fonts.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    Fonts::registerBundled();
    QQmlApplicationEngine engine;
    engine.setInitialProperties(
        {{QStringLiteral("textFont"), Fonts::font(QStringLiteral("Gelion-SemiBold"), 20)}});
    engine.loadData(R"(
        import QtQuick
        Window {
            required property font textFont
            width: 390; height: 844; visible: true; color: "black"
            Text { anchors.centerIn: parent; text: "Dreamloom"; color: "white"; font: textFont }
        })");
    auto *window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    FirstFrame::quitAtIt(window);
    return QCoreApplication::exec();
}

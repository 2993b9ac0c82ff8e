import QtQuick
import Dreamloom.Ui
import Dreamloom.Create

// The content of the steps and prompt strength boxes: the title over the slider.
Column {
    id: root

    required property AdvancedSliderSetting setting
    property alias name: slider.name

    topPadding: 14
    bottomPadding: 6
    spacing: 4

    Text {
        width: root.width - 40
        x: 20
        text: root.setting.title
        color: Colors.color("Gray70")
        font: Fonts.font("Gelion-Medium", 12)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    SliderGradientView {
        id: slider
        x: 20
        width: root.width - 40
        slider: root.setting.slider
    }
}

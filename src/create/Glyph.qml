import QtQuick

// A small line icon drawn in one colour: "create", "discover", "arts", "settings", "advanced",
// "close" or "noImage" (the place of a missing picture).
Canvas {
    id: root

    property string kind
    property color color: "white"

    implicitWidth: 24
    implicitHeight: 24
    onColorChanged: requestPaint()
    onKindChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        const s = Math.min(width, height) / 24
        ctx.reset()
        ctx.save()
        ctx.translate((width - 24 * s) / 2, (height - 24 * s) / 2)
        ctx.scale(s, s)
        ctx.strokeStyle = root.color
        ctx.fillStyle = root.color
        ctx.lineWidth = 2
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        ctx.beginPath()
        switch (root.kind) {
        case "create": // a four-pointed spark and a small one
            ctx.moveTo(10, 3); ctx.quadraticCurveTo(11, 10, 17, 11)
            ctx.quadraticCurveTo(11, 12, 10, 19); ctx.quadraticCurveTo(9, 12, 3, 11)
            ctx.quadraticCurveTo(9, 10, 10, 3)
            ctx.moveTo(18, 15); ctx.lineTo(18, 21); ctx.moveTo(15, 18); ctx.lineTo(21, 18)
            break
        case "discover": // a compass
            ctx.arc(12, 12, 9, 0, 2 * Math.PI)
            ctx.moveTo(15.5, 8.5); ctx.lineTo(13.5, 13.5); ctx.lineTo(8.5, 15.5)
            ctx.lineTo(10.5, 10.5); ctx.closePath()
            break
        case "arts": // a grid of four tiles
            for (const [x, y] of [[4, 4], [13, 4], [4, 13], [13, 13]]) {
                ctx.moveTo(x + 1.5, y); ctx.lineTo(x + 5.5, y)
                ctx.arcTo(x + 7, y, x + 7, y + 1.5, 1.5); ctx.lineTo(x + 7, y + 5.5)
                ctx.arcTo(x + 7, y + 7, x + 5.5, y + 7, 1.5); ctx.lineTo(x + 1.5, y + 7)
                ctx.arcTo(x, y + 7, x, y + 5.5, 1.5); ctx.lineTo(x, y + 1.5)
                ctx.arcTo(x, y, x + 1.5, y, 1.5)
            }
            break
        case "settings": // a cog
            for (let i = 0; i < 8; ++i) {
                const a = i * Math.PI / 4
                ctx.moveTo(12 + 7 * Math.cos(a), 12 + 7 * Math.sin(a))
                ctx.lineTo(12 + 10 * Math.cos(a), 12 + 10 * Math.sin(a))
            }
            ctx.moveTo(19, 12); ctx.arc(12, 12, 7, 0, 2 * Math.PI)
            ctx.moveTo(15, 12); ctx.arc(12, 12, 3, 0, 2 * Math.PI)
            break
        case "advanced": // three sliders
            for (const [y, knob] of [[6, 15], [12, 8], [18, 13]]) {
                ctx.moveTo(3, y); ctx.lineTo(21, y)
                ctx.moveTo(knob + 2.5, y); ctx.arc(knob, y, 2.5, 0, 2 * Math.PI)
            }
            break
        case "close":
            ctx.moveTo(7, 7); ctx.lineTo(17, 17); ctx.moveTo(17, 7); ctx.lineTo(7, 17)
            break
        case "noImage": // a picture frame with hills and a sun, struck through
            ctx.moveTo(5, 4); ctx.lineTo(19, 4); ctx.arcTo(21, 4, 21, 6, 2); ctx.lineTo(21, 18)
            ctx.arcTo(21, 20, 19, 20, 2); ctx.lineTo(5, 20); ctx.arcTo(3, 20, 3, 18, 2)
            ctx.lineTo(3, 6); ctx.arcTo(3, 4, 5, 4, 2)
            ctx.moveTo(3, 17); ctx.lineTo(9, 11); ctx.lineTo(13, 15); ctx.lineTo(16, 12); ctx.lineTo(21, 17)
            ctx.moveTo(17.5, 8); ctx.arc(16, 8, 1.5, 0, 2 * Math.PI)
            ctx.moveTo(2, 2); ctx.lineTo(22, 22)
            break
        }
        ctx.stroke()
        ctx.restore()
    }
}

#pragma once

#include "highlightstack.h"

// The edit screen's tool strip ("editTool"): move, brush, fix face. Fix face is an action, not
// a mode: tapping it announces the tap but leaves the highlight where it was.
class EditToolStack : public HighlightStack {
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr int fixFaceTool = 2;

    explicit EditToolStack(QObject *parent = nullptr) : HighlightStack(parent) {}

    Q_INVOKABLE void tapTool(int k);
};

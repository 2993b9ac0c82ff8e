#pragma once

#include "brushflow.h"
#include "editservices.h"
#include "imagehistory.h"
#include "journaledgeneration.h"
#include "modelmanager.h"
#include "resultalertstack.h"

#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The edit screen: retouches the edit model's picture. Each brush stroke goes at once, with its
// mask, to object removal; fix face sends the whole picture to face restoration; each result
// becomes a new undo step. "Done" writes the shown picture into the generation and tells the
// result screen; close leaves without writing (face fixes are written when they arrive), asking
// first when the shown picture holds edits that would be lost. When the result screen keeps its
// work in the journal, each request is kept there before it is sent; on leaving, only the entry
// of the picture the generation holds stays (until the project is saved or discarded). A kept
// request that cannot reach the service waits for a connection (sent again, as kept, when a path
// comes) until it comes or the user cancels it.
class Edit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY historyChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY historyChanged)
    Q_PROPERTY(int tool READ tool NOTIFY toolChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)
    Q_PROPERTY(QString imageSizeText READ imageSizeText NOTIFY labelsChanged)
    Q_PROPERTY(QString dataText READ dataText NOTIFY labelsChanged)
    Q_PROPERTY(QString sizeCaption READ sizeCaption NOTIFY brushSizeChanged)
    Q_PROPERTY(double brushSize READ brushSize NOTIFY brushSizeChanged)
    Q_PROPERTY(double previewDiameter READ previewDiameter NOTIFY brushSizeChanged)
    Q_PROPERTY(bool previewShown READ previewShown NOTIFY previewShownChanged)
    Q_PROPERTY(BrushFlow *brushFlow READ brushFlow WRITE setBrushFlow NOTIFY brushFlowChanged)
    Q_PROPERTY(ResultAlertStack *alerts READ alerts CONSTANT)
public:
    // Positions in the tool strip.
    enum Tool { Move = 0, Brush = 1, FixFace = 2 };
    Q_ENUM(Tool)
    static inline const QString toolNotification = QStringLiteral("stackview.hightlight.editTool");

    // The app's screen: the shared state and the real service.
    explicit Edit(QObject *parent = nullptr);
    Edit(ModelManager &manager, EditServices services, QObject *parent = nullptr);
    ~Edit() override;

    QImage image() const { return m_image; }
    QSize imageSize() const { return m_image.size(); }
    bool canUndo() const { return m_editor.canUndo(); }
    bool canRedo() const { return m_editor.canRedo(); }
    // -1 until the tool strip reports; then the move or brush tool.
    int tool() const { return m_tool; }
    bool busy() const { return m_busy; }
    bool waiting() const { return m_waits; }
    QString imageSizeText() const { return m_imageSizeText; }
    QString dataText() const { return m_dataText; }
    QString sizeCaption() const;
    double brushSize() const { return m_manager.brushValue.size; }
    double previewDiameter() const;
    bool previewShown() const { return m_previewShown; }
    BrushFlow *brushFlow() const { return m_brushFlow; }
    void setBrushFlow(BrushFlow *flow);
    ResultAlertStack *alerts() const { return m_alerts; }
    const ModelPtr &model() const { return m_model; }
    const ImageHistory &editor() const { return m_editor; }

    // The view is loaded: listens to the tool strip and fills the labels.
    Q_INVOKABLE void load();
    // A tap on the tool strip (also reached through the strip's notification).
    Q_INVOKABLE void changeTool(int tool);
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    Q_INVOKABLE void done();
    Q_INVOKABLE void close();
    // Gives up the request that waits for a connection: its entry ends, the picture stays.
    Q_INVOKABLE void cancelWaiting();
    // Escape on an alert: its way out (ResultAlert::dismiss). False when none is shown.
    Q_INVOKABLE bool dismissAlert();
    // The pop-up brush size slider: began, changed to a fraction, ended.
    Q_INVOKABLE void sizeBegan();
    Q_INVOKABLE void sizeChanged(double fraction);
    Q_INVOKABLE void sizeEnded();

    // A stroke ended with its outline over an image area of areaSize; nothing happens for an
    // empty outline or one that misses the picture.
    void brushFlowEnded(const QPainterPath &outline, QSizeF areaSize);
    // Sends the shown picture with a mask (black where the object is, on white) to removal.
    void removeObject(const QImage &mask);
    void fixFace();

signals:
    void imageChanged();
    void historyChanged();
    void toolChanged();
    void busyChanged();
    void waitingChanged();
    void labelsChanged();
    void brushSizeChanged();
    void previewShownChanged();
    void brushFlowChanged();
    // The view leaves the screen.
    void closeRequested(bool animated);

private:
    // The shown picture differs from the generation's and came from an edit.
    bool hasUnsavedEdits() const;
    void sendRestoreFace(const QImage &picture, bool scaled);
    // reason: the service's, shown under the message when it gave one.
    void showFailure(const QString &message, const QString &reason);
    void refreshLabels();
    void setImage(const QImage &image);
    // Pushes an edited picture into the history, named by the step that made it.
    void pushEdit(const QImage &image, const QString &step);
    // The generation's later steps become those up to the history's cursor.
    void recordSteps();
    void setBusy(bool busy);
    void dismiss(bool animated);
    // Sends an edit of the shown picture, kept in the journal when there is one; the
    // completion's picture becomes a new step.
    void sendEdit(JournaledGeneration::EditRequest request, std::function<void(ServiceCompletion)> send,
                  std::function<void(const QImage &)> arrived, QString failure);
    // The outcome of the request on its way: a kept request that could not reach the service
    // waits, and the outcome of its next sending comes here again.
    ServiceCompletion editOutcome(std::function<void(const QImage &)> arrived, QString failure);
    void setWaiting(bool waiting);

    ModelManager &m_manager;
    EditServices m_services;
    ModelPtr m_model;
    ImageHistory m_editor;
    QStringList m_stepNames; // the step that made each picture of m_editor
    QStringList m_baseSteps; // the generation's later steps before this screen
    std::shared_ptr<JournaledGeneration> m_journaled;
    QStringList m_stepEntries; // the journal entry of the request that made each picture, if kept
    QStringList m_sentEntries; // every entry this screen kept
    QString m_pendingEntry;    // the entry of the request on its way
    qsizetype m_written = 0;   // the picture of m_editor that the generation holds
    QSize m_generatedSize;
    QImage m_image;
    int m_tool = -1;
    bool m_busy = false;
    bool m_waits = false;  // the request on its way waits for a connection
    quint64 m_ticket = 0;  // the outcomes the screen still takes: those of requests sent since
    bool m_didLoad = false;
    bool m_closed = false;
    bool m_previewShown = false;
    QString m_imageSizeText;
    QString m_dataText;
    QPointer<BrushFlow> m_brushFlow;
    ResultAlertStack *m_alerts;
};

#pragma once

#include "foundation/itfobject.h"

#include <QList>
#include <QWidget>

class QAction;
class TClearLogButton;
class TKnot;
class TLogRoot;
class TScheme;
class TSheet;
class TSheetForm;
class TSheetFormSettings;

// The part of the edit window that shows one document: the sheet window of the
// document's sheet above, and below it the log window (a sheet window on the log
// scheme) under an 8 pixel splitter with the clear-log button in its middle.
// The log window, the splitter and the button appear together when the log
// gets its first message and disappear when it is emptied; dragging the
// splitter changes the log's height. The area receives the log root's three
// hooks: a changed log updates the area, an element link selects its elements
// in the document's sheet, a file link opens the file. None of the schemes and
// sheets is owned.
class TLogArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSplitterHeight = 8;
    static constexpr int kInitialLogHeight = 130;
    static constexpr int kMinLogHeight = 10;

    explicit TLogArea(QWidget* parent = nullptr, TSheetFormSettings* settings = nullptr);
    ~TLogArea() override;

    TSheetForm& SheetForm() const { return *m_sheetForm; }
    TSheetForm& LogForm() const { return *m_logForm; }
    QWidget& Splitter() const { return *m_splitter; }
    TClearLogButton& ClearButton() const { return *m_clearButton; }
    // ToolsClearLog (Ctrl+F5): enabled while the log holds a message.
    QAction& ClearLog() const { return *m_clearLog; }

    // Stops serving the old log, shows the new document (any of the four may be
    // nullptr) and takes the new log root's hooks.
    void ShowDocument(TScheme* documentScheme, TSheet* documentSheet, TScheme* logScheme,
                      TSheet* logSheet);
    TLogRoot* Log() const;

    bool IsLogShown() const { return m_logShown; }
    // The height the log window has while it is shown.
    int LogHeight() const { return m_logHeight; }
    // Kept between kMinLogHeight and half of the area's height (while it has one).
    void SetLogHeight(int height);

    // The log's part of the window layout, in the main window's knot of the
    // session: knot "Log" with "Height" (default the current height).
    void SaveLayout(TKnot& windowKnot) const;
    void RestoreLayout(TKnot& windowKnot);

    // The document sheet's selection becomes the visual elements of these ids, in
    // order; the first is brought into view and focused. An id that is not found,
    // or whose element is not visual, is told in an information box.
    void ShowElements(const QList<qint32>& ids);

    // Shows or hides the log window, the splitter and the button by the log's
    // messages, and gives the button the log's level.
    void UpdateLogArea();
    void Retranslate();

Q_SIGNALS:
    // The log window appeared or disappeared, or the log's level changed.
    void LogAreaChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class TSplitter;
    void RunClearLog();
    void ArrangeChildren();
    void OnLanguageNotify(TItfObject*, TNotifyCode, TNotifyParam, TNotifyParam);

    TSheetForm* m_sheetForm;
    TSheetForm* m_logForm;
    QWidget* m_splitter;
    TClearLogButton* m_clearButton;
    QAction* m_clearLog;
    TScheme* m_documentScheme = nullptr;
    TSheet* m_documentSheet = nullptr;
    TScheme* m_logScheme = nullptr;
    int m_logHeight = kInitialLogHeight;
    bool m_logShown = false;
};

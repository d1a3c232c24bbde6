/*
 * Stacks a document's sheet window over its log window and keeps the lower part in step with the
 * log. A changed log calls UpdateLogArea through a hook, which compares the message count with
 * m_logShown and, on a switch, shows or hides the log's widgets and has ArrangeChildren lay them
 * out anew. Splitter drags and restored layouts come in through SetLogHeight and end in
 * ArrangeChildren too. The hooks capture this area, so they are cleared before another log is
 * shown and on destruction.
 */
#include "app/logarea.h"

#include "app/clearlogbutton.h"
#include "app/sheetform.h"
#include "elements/elementmessages.h"
#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/visualelement.h"
#include "foundation/localization.h"
#include "markup/knot.h"
#include "platform/messagebox.h"
#include "platform/shell.h"
#include "processing/logroot.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

// The bar above the log window: dragging it moves the border between the
// document's sheet and the log.
class TLogArea::TSplitter : public QWidget
{
public:
    explicit TSplitter(TLogArea& area) : QWidget(&area), m_area(area)
    {
        setCursor(Qt::SplitVCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // Global coordinates are needed because the splitter itself moves during the drag, which
        // would shift local ones.
        m_dragFrom = event->globalPosition().toPoint().y();
        m_heightFrom = m_area.LogHeight();
        m_dragging = true;
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Measured from the press rather than from the last move, so limiting the height adds up
        // no error. Pressed at y 500 with height 130 and moved up to 470, this asks for 130 + 500
        // - 470 = 160.
        if (m_dragging)
            m_area.SetLogHeight(m_heightFrom + m_dragFrom - event->globalPosition().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_dragging = false; }

private:
    TLogArea& m_area;
    int m_dragFrom = 0;
    int m_heightFrom = 0;
    bool m_dragging = false;
};

TLogArea::TLogArea(QWidget* parent, TSheetFormSettings* settings)
    : QWidget(parent), m_sheetForm(new TSheetForm(this, settings)),
      m_logForm(new TSheetForm(this, settings)), m_splitter(new TSplitter(*this)),
      m_clearButton(new TClearLogButton(this)), m_clearLog(new QAction(this))
{
    m_sheetForm->setFrameShape(QFrame::NoFrame);
    m_logForm->setFrameShape(QFrame::NoFrame);
    m_logForm->hide();
    m_splitter->hide();
    m_clearButton->hide();
    m_clearLog->setObjectName(QStringLiteral("ToolsClearLog"));
    m_clearLog->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    m_clearLog->setEnabled(false);
    connect(m_clearLog, &QAction::triggered, this, &TLogArea::RunClearLog);
    // The button only triggers the action, so button and shortcut share one path, and a disabled
    // action ignores both.
    connect(m_clearButton, &QAbstractButton::clicked, m_clearLog, &QAction::trigger);
    addAction(m_clearLog);
    m_sheetForm->addAction(m_clearLog);
    m_logForm->addAction(m_clearLog);
    Localization().AddNotify(TItfNotifyEvent::Bind<&TLogArea::OnLanguageNotify>(this));
    Retranslate();
}

TLogArea::~TLogArea()
{
    Localization().RemoveNotify(TItfNotifyEvent::Bind<&TLogArea::OnLanguageNotify>(this));
    // The log may live longer than this area, and its hooks would then call a destroyed object.
    // The log scheme must still exist here, as Log() looks through it.
    if (TLogRoot* log = Log())
        log->ClearHooks();
    m_sheetForm->SetSheet(nullptr, nullptr);
    m_logForm->SetSheet(nullptr, nullptr);
}

void TLogArea::OnLanguageNotify(TItfObject*, TNotifyCode, TNotifyParam, TNotifyParam)
{
    Retranslate();
}

void TLogArea::Retranslate()
{
    m_clearButton->setToolTip(
        QStringLiteral("%1 (%2)").arg(LoadString(2949),
                                      m_clearLog->shortcut().toString(QKeySequence::NativeText)));
}

TLogRoot* TLogArea::Log() const
{
    // Looked up on each call instead of being cached, so the answer follows m_logScheme; callers
    // check it for nullptr.
    return LogRootOf(m_logScheme);
}

void TLogArea::ShowDocument(TScheme* documentScheme, TSheet* documentSheet, TScheme* logScheme,
                            TSheet* logSheet)
{
    // Must come before m_logScheme is replaced, since Log() would then answer the new log and the
    // old one would keep its hooks.
    if (TLogRoot* old = Log())
        old->ClearHooks();
    m_documentScheme = documentScheme;
    m_documentSheet = documentSheet;
    m_logScheme = logScheme;
    m_sheetForm->SetSheet(documentScheme, documentSheet);
    m_logForm->SetSheet(logScheme, logSheet);
    if (TLogRoot* log = Log()) {
        log->SetOnMessagesChanged([this](TLogRoot&) { UpdateLogArea(); });
        log->SetOnShowElements([this](const QList<qint32>& ids) { ShowElements(ids); });
        log->SetOnOpenFile([](const QString& fileName) { ShellOpen(fileName); });
    }
    // The new log may already hold messages, or there may be none, so the area is brought up to
    // date without waiting for a hook.
    UpdateLogArea();
}

void TLogArea::UpdateLogArea()
{
    const TLogRoot* log = Log();
    // A missing log counts as an empty one and hides the log's widgets.
    const bool any = log && log->Messages().Count() > 0;
    m_clearLog->setEnabled(any);
    if (log)
        m_clearButton->SetLevel(log->Messages().Severity());
    if (any != m_logShown) {
        m_logShown = any;
        m_logForm->setVisible(any);
        m_splitter->setVisible(any);
        m_clearButton->setVisible(any);
        ArrangeChildren();
        update();
    }
    // Sent on every call, even when nothing was shown or hidden, because the level may have
    // changed alone.
    Q_EMIT LogAreaChanged();
}

void TLogArea::RunClearLog()
{
    // Editing ends in both windows before the messages go, so none is still open while the log
    // changes.
    m_sheetForm->FinishEditing();
    m_logForm->FinishEditing();
    if (TLogRoot* log = Log())
        log->Messages().Clear();
    UpdateLogArea();
}

void TLogArea::SetLogHeight(int height)
{
    // In an area 600 high, 400 becomes 300 and 5 becomes 10. In one only 15 high, half would be 7,
    // so the minimum wins. Without a height yet, only the lower limit applies.
    int limited = std::max(height, kMinLogHeight);
    if (this->height() > 0)
        limited = std::min(limited, std::max(kMinLogHeight, this->height() / 2));
    if (limited == m_logHeight)
        return;
    m_logHeight = limited;
    ArrangeChildren();
}

void TLogArea::SaveLayout(TKnot& windowKnot) const
{
    // Stores the chosen height, not the smaller one ArrangeChildren may use in a low window.
    windowKnot.GetKnot(QStringLiteral("Log"))->WriteInteger(QStringLiteral("Height"), m_logHeight);
}

void TLogArea::RestoreLayout(TKnot& windowKnot)
{
    if (TKnot* knot = windowKnot.FindKnot(u"Log")) {
        const int upper = std::max(kMinLogHeight, height() > 0 ? height() / 2 : m_logHeight);
        SetLogHeight(knot->ReadInteger(u"Height", m_logHeight, kMinLogHeight, upper));
    }
}

void TLogArea::ShowElements(const QList<qint32>& ids)
{
    if (!m_documentScheme || !m_documentSheet)
        return;
    m_sheetForm->FinishEditing();
    m_documentSheet->ClearSelection();
    TVisualElement* first = nullptr;
    for (const qint32 id : ids) {
        TElement* element = m_documentScheme->FindElementByID(id);
        auto* visual = dynamic_cast<TVisualElement*>(element);
        // An element on another sheet cannot be selected here and is reported like one that is not
        // visual.
        if (visual && visual->Sheet() == m_documentSheet) {
            m_documentSheet->Select(visual);
            if (!first)
                first = visual;
            continue;
        }
        // 2950 is for an id that finds no element, 2951 for an element that cannot be selected
        // here. The loop then goes on with the next id.
        const int text = element ? 2951 : 2950;
        ShowMessageBox(LoadString(text).replace(QStringLiteral("%1"), QString::number(id)), QString(),
                       TMessageBoxFlags{TMessageButtons::Ok, TMessageIcon::Information});
    }
    // Done after the loop, so that any message boxes are closed before the sheet window takes the
    // keyboard focus.
    if (first) {
        first->RevealInAncestors();
        m_documentSheet->SetFocused(first);
        m_sheetForm->setFocus();
    }
}

void TLogArea::resizeEvent(QResizeEvent*)
{
    ArrangeChildren();
}

void TLogArea::ArrangeChildren()
{
    const int w = width();
    const int h = height();
    if (!m_logShown) {
        m_sheetForm->setGeometry(0, 0, w, h);
        return;
    }
    // Limited again without changing m_logHeight: at h = 200 a log of 130 gets 100, and once the
    // area grows to 400 it is back at 130. There logTop is 270 and splitterTop 262, which is also
    // the sheet window's height.
    const int logHeight = std::clamp(m_logHeight, kMinLogHeight,
                                     std::max(kMinLogHeight, h / 2));
    const int logTop = h - logHeight;
    const int splitterTop = logTop - kSplitterHeight;
    // In a very low area splitterTop goes negative: h = 12 gives a log of 10 and a splitterTop of
    // -6. The sheet window then gets height 0.
    m_sheetForm->setGeometry(0, 0, w, std::max(0, splitterTop));
    m_splitter->setGeometry(0, splitterTop, w, kSplitterHeight);
    m_logForm->setGeometry(0, logTop, w, logHeight);
    const QSize button = m_clearButton->sizeHint();
    // Centred on the splitter, the button may be taller than it: at 20 pixels the offset is (8 -
    // 20) / 2 = -6, so it overlaps both windows. It is therefore a child of the area, not of the
    // splitter, which would clip it, and has to be raised above its siblings.
    m_clearButton->setGeometry((w - button.width()) / 2,
                               splitterTop + (kSplitterHeight - button.height()) / 2,
                               button.width(), button.height());
    m_clearButton->raise();
}

void TLogArea::paintEvent(QPaintEvent*)
{
    if (!m_logShown)
        return;
    // Edges between the sheet window, the splitter and the log window.
    QPainter painter(this);
    // TSplitter paints nothing itself, so what is drawn here in its rectangle shows through it.
    const QRect bar = m_splitter->geometry();
    painter.fillRect(bar, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(bar.left(), bar.top(), bar.right(), bar.top());
    painter.drawLine(bar.left(), bar.bottom(), bar.right(), bar.bottom());
}

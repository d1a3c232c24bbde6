/*
 * Puts the edit window together from a palette on the left and a log area on the right, and passes
 * most requests on to these panes and to the command object. The commands work on the sheet window
 * inside the log area, so they are made after both panes. State changes reported by the sheet
 * window or the log area leave through CommandStatesChanged. The palette's width is remembered
 * here, fed by an event filter, and goes into the same session knot as the palette's visibility.
 */
#include "app/editform.h"

#include "app/editcommands.h"
#include "app/logarea.h"
#include "app/palettewindow.h"
#include "app/sheeteditactions.h"
#include "app/sheetform.h"
#include "elements/paletteitems.h"
#include "markup/knot.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QSplitter>

#include <algorithm>

namespace {

// Serves both as the widget's minimum and as the lower bound when a saved width is read, so the
// two cannot disagree.
constexpr int kMinPaletteWidth = 60;

// Stable names, so that scripts and tests find the commands.
void NameActions(TEditCommands& commands, TSheetEditActions& edit, QAction& clearLog)
{
    const std::pair<QAction*, const char*> names[] = {
        {&commands.Find(), "EditFind"},
        {&commands.FindNext(), "EditFindNext"},
        {&commands.Replace(), "EditReplace"},
        {&commands.Code(), "EditCode"},
        {&commands.CollapseAll(), "ToolsCollapseAll"},
        {&commands.ExpandNotEmpty(), "ToolsExpandedNotEmpty"},
        {&commands.ExpandAll(), "ToolsExpandAll"},
        {&commands.Refresh(), "ToolsRefresh"},
        {&commands.Check(), "ToolsCheck"},
        {&commands.Palette(), "ViewPalette"},
        {&edit.Undo(), "EditUndo"},
        {&edit.Redo(), "EditRedo"},
        {&edit.Cut(), "EditCut"},
        {&edit.Copy(), "EditCopy"},
        {&edit.CopyAsText(), "EditCopyAsText"},
        {&edit.Paste(), "EditPaste"},
        {&edit.Delete(), "EditDelete"},
        {&edit.SelectAll(), "EditSelectAll"},
        {&edit.ReadOnly(), "EditReadOnly"},
        {&edit.NonPrintingCharacters(), "ViewNonPrintingCharacters"},
        {&clearLog, "ToolsClearLog"},
    };
    for (const auto& [action, name] : names)
        action->setObjectName(QLatin1String(name));
}

} // namespace

// The header declares the splitter before the two panes, so it exists when they are created in it.
// The palette is created first and so takes splitter index 0, the log area index 1; the stretch
// factors and sizes below rely on that order.
TEditForm::TEditForm(QWidget* parent, TPalette* palette, TPaletteFormSettings* paletteSettings,
                     TSheetFormSettings* sheetSettings)
    : QWidget(parent), m_splitter(new QSplitter(Qt::Horizontal, this)),
      m_palette(new TPaletteWindow(m_splitter, palette ? palette : &ProgramPalette().palette,
                                   paletteSettings)),
      m_logArea(new TLogArea(m_splitter, sheetSettings))
{
    setObjectName(QStringLiteral("TEditForm"));
    m_splitter->setObjectName(QStringLiteral("EditFormSplitter"));
    m_palette->setObjectName(QStringLiteral("TPaletteWindow"));
    m_logArea->setObjectName(QStringLiteral("TLogArea"));
    m_logArea->SheetForm().setObjectName(QStringLiteral("SheetForm"));
    m_logArea->LogForm().setObjectName(QStringLiteral("LogForm"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(4);
    m_palette->setMinimumWidth(kMinPaletteWidth);
    // When the window grows, the log area takes the extra width and the palette keeps its own.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // The window may still be narrower than the palette's width: at 100 against 230 the difference
    // is -130, and 1 is passed instead.
    m_splitter->setSizes({m_paletteWidth, std::max(1, width() - m_paletteWidth)});

    m_commands = new TEditCommands(m_logArea->SheetForm(), m_palette, this);
    NameActions(*m_commands, EditActions(), m_logArea->ClearLog());
    // The commands act wherever the focus is in the window, also in the palette
    // and the log (the sheet window's own keys stay with the sheet).
    addActions(m_commands->Actions());

    connect(&m_logArea->SheetForm(), &TSheetForm::CommandStatesChanged, this,
            &TEditForm::CommandStatesChanged);
    connect(m_logArea, &TLogArea::LogAreaChanged, this, &TEditForm::CommandStatesChanged);
    // After an item ran, typing goes on in the sheet.
    connect(m_palette, &TPaletteWindow::ItemRan, this,
            [this] { m_logArea->SheetForm().setFocus(Qt::OtherFocusReason); });
    // The width the user gave the palette is kept while it is hidden.
    m_palette->installEventFilter(this);
    // Focus given to the edit window as a whole lands in the sheet.
    setFocusProxy(&m_logArea->SheetForm());
    UpdateCommandStates();
}

// This body runs before QWidget's destructor deletes the child widgets, so the palette can still
// be called.
TEditForm::~TEditForm()
{
    // The commands go with the sheet window; the palette must not outlive the
    // sheet it shows.
    m_palette->SetSheet(nullptr);
}

bool TEditForm::eventFilter(QObject* watched, QEvent* event)
{
    // A resize of the hidden palette is ignored, as it says nothing about the width to come back
    // to. The event is only watched and still reaches the palette.
    if (watched == m_palette && event->type() == QEvent::Resize && m_palette->isVisible())
        m_paletteWidth = m_palette->width();
    return QWidget::eventFilter(watched, event);
}

TSheetForm& TEditForm::SheetForm() const
{
    return m_logArea->SheetForm();
}

TSheetEditActions& TEditForm::EditActions() const
{
    return m_logArea->SheetForm().EditActions();
}

void TEditForm::ShowDocument(TScheme* documentScheme, TSheet* documentSheet, TScheme* logScheme,
                             TSheet* logSheet)
{
    // Both pointers are set before the log area switches, so a slot that runs during the switch
    // already reads the new document from this window.
    m_documentScheme = documentScheme;
    m_documentSheet = documentSheet;
    // The palette follows the sheet window (TEditCommands hears SheetChanged).
    m_logArea->ShowDocument(documentScheme, documentSheet, logScheme, logSheet);
    UpdateCommandStates();
}

void TEditForm::UpdateCommandStates()
{
    m_commands->UpdateStates();
    EditActions().Update();
    m_logArea->UpdateLogArea();
    // Emitted last, so listeners read states that are up to date. A directly connected slot must
    // not call UpdateCommandStates, or the two would call each other without end.
    Q_EMIT CommandStatesChanged();
}

void TEditForm::Retranslate()
{
    m_commands->Retranslate();
    EditActions().Retranslate();
    m_logArea->Retranslate();
}

void TEditForm::SaveLayout(TKnot& windowKnot) const
{
    m_commands->SaveLayout(windowKnot);
    // This is the knot in which the commands keep "Visible". The remembered width is written
    // rather than the widget's current one, so a hidden palette keeps its width across sessions.
    windowKnot.GetKnot(QStringLiteral("Palette"))
        ->WriteInteger(QStringLiteral("Width"), m_paletteWidth);
    m_logArea->SaveLayout(windowKnot);
}

void TEditForm::RestoreLayout(TKnot& windowKnot)
{
    m_commands->RestoreLayout(windowKnot);
    // Without a saved knot the current width stays, which is 230 in a new window.
    if (TKnot* palette = windowKnot.FindKnot(u"Palette")) {
        // Never so wide that the sheet has no room left.
        const int upper = std::max(kMinPaletteWidth, width() > 0 ? width() / 2 : 800);
        m_paletteWidth =
            palette->ReadInteger(u"Width", kInitialPaletteWidth, kMinPaletteWidth, upper);
        m_splitter->setSizes({m_paletteWidth, std::max(1, width() - m_paletteWidth)});
    }
    m_logArea->RestoreLayout(windowKnot);
}

#pragma once

#include <QWidget>

class QSplitter;
class TEditCommands;
class TKnot;
class TLogArea;
class TPalette;
class TPaletteFormSettings;
class TPaletteWindow;
class TScheme;
class TSheet;
class TSheetEditActions;
class TSheetForm;
class TSheetFormSettings;

// The edit window: the palette window at the left and, beside it, the log area
// with the document's sheet window above and the log window below. It owns the
// document commands that are not sheet commands (find and replace, code mode,
// collapse and expand, refresh, Check All, the palette, clearing the log) and
// keeps them enabled as the shown document allows; in code mode the palette
// goes away. The schemes and sheets it shows are not owned: whoever frees them
// shows another document (or none) first. Palette, palette settings and sheet
// settings are not owned either; without a palette the program's palette is
// offered.
class TEditForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kInitialPaletteWidth = 230;

    explicit TEditForm(QWidget* parent = nullptr, TPalette* palette = nullptr,
                       TPaletteFormSettings* paletteSettings = nullptr,
                       TSheetFormSettings* sheetSettings = nullptr);
    ~TEditForm() override;

    TPaletteWindow& PaletteWindow() const { return *m_palette; }
    TLogArea& LogArea() const { return *m_logArea; }
    // The window of the document's sheet and its editing commands.
    TSheetForm& SheetForm() const;
    TSheetEditActions& EditActions() const;
    TEditCommands& Commands() const { return *m_commands; }
    QSplitter& Splitter() const { return *m_splitter; }

    // Stops serving the old document and shows the new one; any of the four
    // may be nullptr (no document).
    void ShowDocument(TScheme* documentScheme, TSheet* documentSheet, TScheme* logScheme,
                      TSheet* logSheet);
    TScheme* DocumentScheme() const { return m_documentScheme; }
    TSheet* DocumentSheet() const { return m_documentSheet; }

    // Re-reads the enabled and checked states of every command.
    void UpdateCommandStates();
    void Retranslate();

    // The layout in the main window's knot of the session: "Palette" with
    // "Visible" (and the width the user gave it), "Log" with "Height".
    void SaveLayout(TKnot& windowKnot) const;
    void RestoreLayout(TKnot& windowKnot);

Q_SIGNALS:
    // A command's state may have changed (focus, selection, code mode, log).
    void CommandStatesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSplitter* m_splitter;
    TPaletteWindow* m_palette;
    TLogArea* m_logArea;
    TEditCommands* m_commands;
    TScheme* m_documentScheme = nullptr;
    TSheet* m_documentSheet = nullptr;
    int m_paletteWidth = kInitialPaletteWidth;
};

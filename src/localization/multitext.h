#pragma once

#include "naming/childrenbynamespace.h"
#include "naming/reference.h"
#include "processing/textelement.h"
#include "textor/textorelement.h"

#include <QSize>
#include <QString>

#include <vector>

class TCustomMultitextCell;
class TCustomMultitextCells;
class TElement_Language;

// The link of a cell to its Language element's name; a language that cells
// refer to counts as used.
class TMultitextCellReference final : public TReference
{
public:
    explicit TMultitextCellReference(TCustomMultitextCell& cell);

protected:
    void TargetChanged() override;

private:
    TCustomMultitextCell& m_cell;
};

// One cell of a multitext: the text in one language. It shows while its
// language is expanded and counts as disabled when it, its row or its
// language is.
class TCustomMultitextCell : public TTextorElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCustomMultitextCell(TScheme* scheme);

    TMultitextCellReference& Reference() { return m_reference; }
    TElement_Language* LanguageElement() const;
    // Its language's name; the name it kept when its language went.
    QString LanguageName() const;
    const QString& DeletedLanguageName() const { return m_deletedLanguageName; }
    void SetDeletedLanguageName(const QString& name) { m_deletedLanguageName = name; }
    TCustomMultitextCells* Row() const;
    bool IsCellDisabled() const;
    // The size its text asks for, whatever height the row gives it.
    QSize NaturalSize() const { return m_naturalSize; }
    // Its language was renamed, disabled, collapsed or expanded.
    void LanguageChanged();

    void GetHint(QString& text) const override;
    bool ComputeVisible() const override;
    void CollectInsertableClasses(TElementClasses& classes) override;
    void UpdateBounds() override;
    void FocusEntered() override;
    // The clear actions of its row and column.
    void CollectPaletteItems(std::vector<TPaletteItem*>& items) override;

private:
    TMultitextCellReference m_reference{*this};
    QString m_deletedLanguageName;
    QSize m_naturalSize;
};

// The cell of a multitext element.
class TMultitextCell final : public TCustomMultitextCell
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TMultitextCell(TScheme* scheme);
};

// The row of cells of a multitext: one cell per Language element of the
// document (those of connected files do not count), in the order of the
// names, side by side.
class TCustomMultitextCells : public TChildrenByNamespaceElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCustomMultitextCells(TScheme* scheme);

    std::vector<TCustomMultitextCell*> Cells() const;
    // The first cell whose language's name is language exactly; nullptr for none.
    TCustomMultitextCell* CellFor(const QString& language) const;
    TCustomMultitextCell* CellFor(const TElement_Language* language) const;

    // The room between two cells side by side.
    virtual int CellSpacing() const;
    // The size of a row without cells.
    virtual QSize EmptySize() const { return QSize(); }

    TReference* ReferenceOf(TVisualElement* child) const override;
    bool AcceptsItem(TNamespaceItem* item) const override;
    void Arrange() override;
    void ItemNameChanged(TVisualElement* child, TNamespaceItem* item) override;
    bool DeletedTargetName(TVisualElement* child, QString& text) const override;
    void SetDeletedTargetName(TVisualElement* child, const QString& text) override;
    // Files keep one "Value" per cell that holds text, with its "Language";
    // read once the whole document is, when every language is known. A value
    // for a language the document does not declare is reported as not read
    // and dropped.
    bool HasValue() const override;
    void SaveTo(TSchemeSaver& saver, TKnot& knot) override;

protected:
    void WholeRecordLoaded(TSchemeLoader& loader, TKnot& knot) override;
};

// The cells of a multitext element (the part "Cells"), apart by the room the
// theme gives fields.
class TMultitextCells final : public TCustomMultitextCells
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TMultitextCells(TScheme* scheme);

    const TElementClass& ChildClass() const override;
    TVisualElement* CreateChildFor(TNamespaceItem* item) override;
};

// A named text with one cell per language of the document ("Multitext").
class TElement_Multitext final : public TTextElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_Multitext(TScheme* scheme);

    TMultitextCells& Cells() const { return *m_cells; }

    bool HasValue() const override { return true; }
    void BuildTitle(TTitleWriter& writer) override;
    void PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name) override;
    void CollectReferences(TTitledNameField& field, std::vector<TReference*>& list) const override;
    // Cells that come later take the text type too.
    void ApplyTypeToCell(TCustomMultitextCell& cell) const;

protected:
    void CheckValue() override;
    void TextTypeChanged() override;

private:
    TMultitextCells* m_cells;
};

// Text inside a cell that translation keeps as it is ("Untranslatable").
class TElement_Untranslatable final : public TTextorElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TElement_Untranslatable(TScheme* scheme);

    void GetHint(QString& text) const override;
    bool FrameThemeElement(TSheetThemeElement& element) const override;
    void CollectInsertableClasses(TElementClasses& classes) override;
};

// What the row and column actions of a cell work on.
enum class TCellAction : quint8 {
    Translate,       // the cell alone
    TranslateColumn, // the empty cells of its column
    TranslateRow,    // the empty cells of its row but the source language's
    TranslateAll,    // the empty cells of the columns of its row's cells but the source's
    ClearColumn,     // its column
    ClearRow,        // its row but itself
    ClearAll,        // the columns of its row's cells but its own
};

// The cells an action on cell works on, in order; disabled cells never, but
// for Translate. sourceLanguage is the language translation starts from.
std::vector<TCustomMultitextCell*> CellsOfAction(TCustomMultitextCell& cell, TCellAction action,
                                                 const QString& sourceLanguage = QString());
// Empties cells as one grouped undoable step, under the wait cursor; nothing
// for no cells.
void ClearCells(const std::vector<TCustomMultitextCell*>& cells);

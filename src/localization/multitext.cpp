/*
 * Keeps one text per language in a row of cells, each cell tied to its language through a
 * reference to the language's name item. When that item changes, the reference or the row calls
 * LanguageChanged, which updates visibility, lays out the row again and has the owner validated.
 * Size travels both ways: a cell records what its text needs, and the row then stretches its
 * visible cells to one height. Files match texts to cells by language name, after the whole record
 * is loaded. The functions at the end choose the cells of a row or column action and empty them as
 * one grouped operation.
 */
#include "localization/multitext.h"

#include "elements/elementmessages.h"
#include "elements/scheme.h"
#include "elements/schemefiler.h"
#include "elements/sheet.h"
#include "foundation/localization.h"
#include "library/titlewriter.h"
#include "localization/inplacedmultitext.h"
#include "localization/languageelement.h"
#include "localization/localizationpalette.h"
#include "markup/knot.h"
#include "naming/namespace.h"
#include "naming/namespaceitem.h"
#include "platform/waitcursor.h"
#include "processing/processingclasses.h"
#include "processing/substitution.h"
#include "render/sheetcanvas.h"

#include <algorithm>

namespace {

enum : int {
    kUntranslatableHint = 4366,
    kLanguageRequired = 4369,
    kClearCaption = 4382,
};

// Both names are part of the file format: SaveTo writes them and WholeRecordLoaded looks for them,
// so a change here must keep existing files readable.
const QString kValueName = QStringLiteral("Value");
const QString kLanguageAttribute = QStringLiteral("Language");

// Text of any kind on many lines, with link words, in the art font.
constexpr TTextorBehaviour kCellBehaviour =
    tbContent | tbLinkWords | tbContainerFrame | tbArtFont | tbMaxWidth480 | tbWideWhenEmpty;
// The behaviour bits that follow the text type, as in text elements.
constexpr TTextorBehaviour kTypeBits = tbArtFont | tbIdentifierWords | tbLinkWords;
// Both sets must stay within kTypeBits. ApplyTypeToCell clears exactly those bits before it adds
// one set, so a bit outside them would stay on after the text type changes.
constexpr TTextorBehaviour kProseBits = tbArtFont | tbLinkWords;
constexpr TTextorBehaviour kCodeBits = tbIdentifierWords;

bool HasText(const TCustomMultitextCell& cell)
{
    return cell.HasValue();
}

// What text content takes inline, but for multitexts: none stands inside the
// cells of another.
void AddCellInlineClasses(TElementClasses& classes)
{
    for (const TElementClass* elementClass : TextContentInlineClasses())
        if (elementClass != &TElement_InplacedMultitext::Class())
            classes.push_back(elementClass);
}

} // namespace

// --- TMultitextCellReference -----------------------------------------------------------------

TMultitextCellReference::TMultitextCellReference(TCustomMultitextCell& cell) : m_cell(cell)
{
}

void TMultitextCellReference::TargetChanged()
{
    m_cell.LanguageChanged();
}

// --- TCustomMultitextCell --------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomMultitextCell, TTextorElement)

TCustomMultitextCell::TCustomMultitextCell(TScheme* scheme) : TTextorElement(scheme)
{
    SetBehaviour(Behaviour() | tbWideWhenEmpty);
}

// Gives nullptr in two cases: the reference has no target, or the name item it points to belongs
// to an element that is not a language.
TElement_Language* TCustomMultitextCell::LanguageElement() const
{
    TNamespaceItem* item = m_reference.Target();
    return item ? dynamic_cast<TElement_Language*>(item->Target()) : nullptr;
}

// While the reference has a target the name is read live, so a rename needs no copying. The kept
// name answers afterwards, which means that a name alone does not prove the cell still has a
// language.
QString TCustomMultitextCell::LanguageName() const
{
    TNamespaceItem* item = m_reference.Target();
    return item ? item->Name() : m_deletedLanguageName;
}

TCustomMultitextCells* TCustomMultitextCell::Row() const
{
    // Gives nullptr when the parent is not a row of cells, so callers test the result before use.
    return dynamic_cast<TCustomMultitextCells*>(Parent());
}

bool TCustomMultitextCell::IsCellDisabled() const
{
    if (IsDisabled())
        return true;
    if (const TCustomMultitextCells* row = Row(); row && row->IsDisabled())
        return true;
    // A cell without a language is judged by its own state and its row's alone.
    const TElement_Language* language = LanguageElement();
    return language && language->IsDisabled();
}

void TCustomMultitextCell::LanguageChanged()
{
    // A cell being destroyed must not start a new layout of its row or a check of its owner.
    if (IsDestroying())
        return;
    // Visibility comes first because the row's Arrange leaves hidden cells out. In the other order
    // a column just collapsed would still take up room.
    UpdateVisible();
    Invalidate();
    if (TCustomMultitextCells* row = Row()) {
        row->Rearrange();
        if (TElement* owner = row->ParentElement())
            owner->Validate();
    }
}

void TCustomMultitextCell::GetHint(QString& text) const
{
    text = LanguageName();
}

bool TCustomMultitextCell::ComputeVisible() const
{
    if (!TTextorElement::ComputeVisible())
        return false;
    const TElement_Language* language = LanguageElement();
    // A cell whose language is gone stays hidden, even if it has kept the language's name.
    return language && language->IsExpanded();
}

void TCustomMultitextCell::CollectInsertableClasses(TElementClasses& classes)
{
    classes.push_back(&TElement_Untranslatable::Class());
    AddCellInlineClasses(classes);
}

void TCustomMultitextCell::UpdateBounds()
{
    TTextorElement::UpdateBounds();
    // The size the base class has just set is compared with the size last recorded, not with the
    // height the row gave the cell. For example, a text that needs 100 by 20 may stand in a row 50
    // high; measured again at 100 by 20 it equals the record, and the row is left alone.
    const QSize size(Width(), Height());
    if (size == m_naturalSize)
        return;
    // Recorded before the row is laid out, because Arrange reads it through NaturalSize.
    m_naturalSize = size;
    if (TCustomMultitextCells* row = Row())
        row->Rearrange();
}

void TCustomMultitextCell::FocusEntered()
{
    // A cell brought into view shows its column again.
    if (TElement_Language* language = LanguageElement(); language && !language->IsExpanded())
        language->SetExpanded(true);
    // Comes after the language is expanded, since a cell in a collapsed column counts as not
    // visible.
    TTextorElement::FocusEntered();
}

void TCustomMultitextCell::CollectPaletteItems(std::vector<TPaletteItem*>& items)
{
    TTextorElement::CollectPaletteItems(items);
    const TLocalizationPaletteItems& own = LocalizationPaletteItems();
    items.push_back(own.clearColumn);
    items.push_back(own.clearRow);
    items.push_back(own.clearAll);
}

TESSEL_CONCRETE_ELEMENT_CLASS(TMultitextCell, TCustomMultitextCell)

TMultitextCell::TMultitextCell(TScheme* scheme) : TCustomMultitextCell(scheme)
{
    // Added to the bits the base constructors have set, not put in their place. The type bits
    // among them are a starting point that ApplyTypeToCell may replace.
    SetBehaviour(Behaviour() | kCellBehaviour);
    SetCharOptions(tcoAnyText);
}

// --- TCustomMultitextCells -------------------------------------------------------------------

TESSEL_ABSTRACT_ELEMENT_CLASS(TCustomMultitextCells, TChildrenByNamespaceElement)

TCustomMultitextCells::TCustomMultitextCells(TScheme* scheme) : TChildrenByNamespaceElement(scheme)
{
}

// Builds a new list in child order at each call, hidden cells and cells without a language
// included. The pointers do not own the cells. Code that needs the list more than once should keep
// it, as Arrange does.
std::vector<TCustomMultitextCell*> TCustomMultitextCells::Cells() const
{
    std::vector<TCustomMultitextCell*> cells;
    for (TVisualElement* child : Children())
        if (auto* cell = dynamic_cast<TCustomMultitextCell*>(child))
            cells.push_back(cell);
    return cells;
}

TCustomMultitextCell* TCustomMultitextCells::CellFor(const QString& language) const
{
    // The target is tested as well as the name, because LanguageName also answers with the kept
    // name of a deleted language, and such a cell must not be found here.
    for (TCustomMultitextCell* cell : Cells())
        if (cell->Reference().Target() && cell->LanguageName() == language)
            return cell;
    return nullptr;
}

TCustomMultitextCell* TCustomMultitextCells::CellFor(const TElement_Language* language) const
{
    // Without the test for null, a null language would equal the null LanguageElement of a cell
    // that has lost its language, and that cell would be returned.
    for (TCustomMultitextCell* cell : Cells())
        if (language && cell->LanguageElement() == language)
            return cell;
    return nullptr;
}

TReference* TCustomMultitextCells::ReferenceOf(TVisualElement* child) const
{
    // The cast is unchecked, here and in the other methods that are handed a child, so ChildClass
    // of a derived row must name a class derived from TCustomMultitextCell.
    return &static_cast<TCustomMultitextCell*>(child)->Reference();
}

bool TCustomMultitextCells::AcceptsItem(TNamespaceItem* item) const
{
    // A null item and an item that belongs to another kind of element both end up as a null
    // language and are refused.
    const auto* language = item ? dynamic_cast<const TElement_Language*>(item->Target()) : nullptr;
    return language && language->Scheme() == Scheme();
}

int TCustomMultitextCells::CellSpacing() const
{
    // Without a sheet and its canvas there are no theme margins to ask for, so the cells stand
    // edge to edge.
    if (!Sheet() || !Sheet()->Canvas())
        return 0;
    const QMargins margins = Sheet()->Canvas()->ElementMargins(steField);
    // The right margin of one cell meets the left margin of the next, so the two are combined into
    // one gap.
    return CombineMargins(margins.right(), margins.left());
}

// Works in two passes, since no cell can get its final height before the tallest visible one is
// known. With a gap of 4 and natural sizes of 100 by 20 and 60 by 30, the first pass finds height
// 30. The second puts the cells at 0 and 104, both 30 high, and the row becomes 164 wide.
void TCustomMultitextCells::Arrange()
{
    const int gap = CellSpacing();
    const std::vector<TCustomMultitextCell*> cells = Cells();
    int height = 0;
    int descent = 0;
    for (TCustomMultitextCell* cell : cells)
        if (cell->IsVisible()) {
            height = std::max(height, cell->NaturalSize().height());
            descent = std::max(descent, cell->Descent());
        }
    int left = 0;
    bool first = true;
    for (TCustomMultitextCell* cell : cells) {
        if (!cell->IsVisible())
            continue;
        // The gap goes in front of each visible cell but the first, so hidden cells leave no
        // double gap and the row has none at its ends.
        if (!first)
            left += gap;
        first = false;
        const QSize natural = cell->NaturalSize();
        // The width is the natural one and only the height is stretched. NaturalSize is not
        // touched by this, so the next layout can make the row lower again.
        cell->SetBounds(left, 0, cell->Descent(), height > 0 ? height : natural.height(),
                        natural.width());
        left += natural.width();
    }
    // The flag is still set when no cell was visible, which covers a row without cells as well as
    // one whose languages are all collapsed. If EmptySize is empty too, the row shrinks to zero
    // width and height below.
    if (first && !EmptySize().isEmpty()) {
        SetBounds(Left(), Top(), 0, EmptySize().height(), EmptySize().width());
        return;
    }
    SetBounds(Left(), Top(), descent, height, left);
}

void TCustomMultitextCells::ItemNameChanged(TVisualElement* child, TNamespaceItem*)
{
    // The cell reads the new name from its reference by itself; what is left to do is to refresh
    // its visibility and the layout.
    static_cast<TCustomMultitextCell*>(child)->LanguageChanged();
}

bool TCustomMultitextCells::DeletedTargetName(TVisualElement* child, QString& text) const
{
    text = static_cast<TCustomMultitextCell*>(child)->DeletedLanguageName();
    // An empty kept name counts as no name.
    return !text.isEmpty();
}

void TCustomMultitextCells::SetDeletedTargetName(TVisualElement* child, const QString& text)
{
    static_cast<TCustomMultitextCell*>(child)->SetDeletedLanguageName(text);
}

// --- TMultitextCells -------------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TMultitextCells, TCustomMultitextCells)

TMultitextCells::TMultitextCells(TScheme* scheme) : TCustomMultitextCells(scheme)
{
}

const TElementClass& TMultitextCells::ChildClass() const
{
    return TMultitextCell::Class();
}

TVisualElement* TMultitextCells::CreateChildFor(TNamespaceItem* item)
{
    // The base class makes the cell, whose constructor gives it link words and the art font. In a
    // multitext of code type these have to give way to identifier words at once, since
    // TextTypeChanged reaches just the cells that exist when the type changes.
    TVisualElement* child = TCustomMultitextCells::CreateChildFor(item);
    const auto* multitext = dynamic_cast<const TElement_Multitext*>(ParentElement());
    if (auto* cell = dynamic_cast<TCustomMultitextCell*>(child); cell && multitext)
        multitext->ApplyTypeToCell(*cell);
    return child;
}

bool TCustomMultitextCells::HasValue() const
{
    const std::vector<TCustomMultitextCell*> cells = Cells();
    return std::any_of(cells.begin(), cells.end(),
                       [](const TCustomMultitextCell* cell) { return HasText(*cell); });
}

void TCustomMultitextCells::SaveTo(TSchemeSaver& saver, TKnot& knot)
{
    TChildrenByNamespaceElement::SaveTo(saver, knot);
    // A snapshot ends with what the base class has written. WholeRecordLoaded makes the same test,
    // and the two must stay in step.
    if (saver.Mode() == TFilerMode::Snapshot)
        return;
    knot.MarkList();
    for (TCustomMultitextCell* cell : Cells()) {
        // Left out are cells without a living language, whose entry could not be tied to a
        // declared one, and cells without text. A row with an English text and an empty German
        // cell thus writes a single entry, for English.
        if (!cell->Reference().Target() || !HasText(*cell))
            continue;
        TKnot* value = knot.AddKnot(kValueName);
        value->WriteString(kLanguageAttribute, cell->LanguageName());
        cell->WriteContent(saver, *value);
    }
}

void TCustomMultitextCells::WholeRecordLoaded(TSchemeLoader& loader, TKnot& knot)
{
    if (loader.Mode() == TFilerMode::Snapshot)
        return;
    // Entries are gathered first and crossed off as cells take them, so that what remains at the
    // end is what nobody wanted. With entries for English, English and French and cells for
    // English and German, the first English entry is read, the German cell is left as it is, and
    // the other two entries are reported.
    std::vector<TKnot*> values;
    for (TKnot* child = knot.FirstChildKnot(); child; child = child->NextKnot())
        if (child->Name() == kValueName)
            values.push_back(child);
    for (TCustomMultitextCell* cell : Cells()) {
        const QString language = cell->LanguageName();
        const auto it = std::find_if(values.begin(), values.end(), [&](TKnot* value) {
            // The names must match exactly, upper and lower case included.
            return value->ReadString(kLanguageAttribute) == language;
        });
        if (it == values.end())
            continue;
        (*it)->SetRead(true);
        cell->ReadContent(loader, **it);
        // The iterator is no longer valid after this, so the content has to be read before.
        // Removing the entry also keeps a later cell from reading it a second time.
        values.erase(it);
    }
    // What no cell took is reported by the loader as not read.
    for (TKnot* value : values)
        value->SetReadAll(false);
}

// --- TElement_Multitext ----------------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_Multitext, TTextElement)

TElement_Multitext::TElement_Multitext(TScheme* scheme)
    : TTextElement(scheme), m_cells(CreatePart<TMultitextCells>(this))
{
    SetOptions(Options() | eoTracked);
    CreateDescription();
    m_cells->SetVisualParent(this);
}

void TElement_Multitext::BuildTitle(TTitleWriter& writer)
{
    TTextElement::BuildTitle(writer);
    writer.AddElement(m_cells);
}

void TElement_Multitext::PartKnotName(TElement* part, const TSchemeFiler& filer, QString& name)
{
    // This name ties the cells to their knot in files, so it has to stay the same for existing
    // files to load.
    if (part == m_cells)
        name = QStringLiteral("Cells");
    else
        TTextElement::PartKnotName(part, filer, name);
}

void TElement_Multitext::CollectReferences(TTitledNameField&, std::vector<TReference*>& list) const
{
    // Lists the references of the substitutions found in the cells. The links from the cells to
    // their languages are not among them.
    std::vector<TElement_Substitution*> substitutions;
    m_cells->CollectAll(substitutions);
    for (TElement_Substitution* substitution : substitutions)
        list.push_back(&substitution->Reference());
}

void TElement_Multitext::ApplyTypeToCell(TCustomMultitextCell& cell) const
{
    const TTextorBehaviour bits = TextType() == TTextType::Code ? kCodeBits : kProseBits;
    // Clears both sets of type bits, then adds one, and leaves the other bits alone. Going from
    // prose to code drops the art font and link words and adds identifier words, while the width
    // limit stays. Applying the same type twice changes nothing.
    cell.SetBehaviour((cell.Behaviour() & ~kTypeBits) | bits);
}

void TElement_Multitext::CheckValue()
{
    TTextElement::CheckValue();
    // The row has one cell per language, so an empty row means there is no language to write in.
    // Cells that merely lack text add no message here.
    if (m_cells->Cells().empty())
        Messages().AddElementLink(TMessageLevel::Missing, LoadString(kLanguageRequired),
                                  QString::number(ID()));
}

void TElement_Multitext::TextTypeChanged()
{
    for (TCustomMultitextCell* cell : m_cells->Cells())
        ApplyTypeToCell(*cell);
}

// --- TElement_Untranslatable -----------------------------------------------------------------

TESSEL_CONCRETE_ELEMENT_CLASS(TElement_Untranslatable, TTextorElement)

TElement_Untranslatable::TElement_Untranslatable(TScheme* scheme) : TTextorElement(scheme)
{
    SetOptions(Options() | eoRequired);
    SetVisualOptions(VisualOptions() | voCanDisable);
    SetBehaviour(Behaviour() | tbContent | tbDelegateToContainer);
    SetCharOptions(tcoAnyText);
}

void TElement_Untranslatable::GetHint(QString& text) const
{
    text = LoadString(kUntranslatableHint);
}

bool TElement_Untranslatable::FrameThemeElement(TSheetThemeElement& element) const
{
    element = steSubstitution;
    return true;
}

void TElement_Untranslatable::CollectInsertableClasses(TElementClasses& classes)
{
    // What the cell it stands in takes, but never itself.
    AddCellInlineClasses(classes);
}

// --- the actions of a cell -------------------------------------------------------------------

namespace {

// Every cells row of the scheme, in document order.
std::vector<TCustomMultitextCells*> AllRows(const TCustomMultitextCell& cell)
{
    std::vector<TCustomMultitextCells*> rows;
    // The search starts at the root of the scheme, so it finds the rows of other multitexts too.
    // Without a scheme or a root the list stays empty.
    if (cell.Scheme() && cell.Scheme()->Root())
        cell.Scheme()->Root()->CollectAll(rows);
    return rows;
}

// Adds the cells that share the language of cell across all rows of the scheme, cell itself
// included if it passes the tests. The result is appended to what cells already holds, and the
// search before each addition keeps a cell from being listed twice when several columns are
// gathered. A cell without a language adds nothing.
void AddColumn(const TCustomMultitextCell& cell, bool emptyOnly,
               std::vector<TCustomMultitextCell*>& cells)
{
    const TElement_Language* language = cell.LanguageElement();
    if (!language)
        return;
    for (TCustomMultitextCells* row : AllRows(cell))
        if (TCustomMultitextCell* other = row->CellFor(language))
            if (!other->IsCellDisabled() && (!emptyOnly || !HasText(*other)) &&
                std::find(cells.begin(), cells.end(), other) == cells.end())
                cells.push_back(other);
}

} // namespace

// Take a row with English as the source and with text, and German and French empty, none disabled.
// Started from German, TranslateRow gives German and French, ClearRow gives English and French,
// and ClearAll gives the whole English and French columns while the German one is kept.
std::vector<TCustomMultitextCell*> CellsOfAction(TCustomMultitextCell& cell, TCellAction action,
                                                 const QString& sourceLanguage)
{
    std::vector<TCustomMultitextCell*> cells;
    if (action == TCellAction::Translate) {
        // No test for text or for being disabled is made here: the caller gets the cell it asked
        // for.
        cells.push_back(&cell);
        return cells;
    }
    TCustomMultitextCells* row = cell.Row();
    // A cell outside any row is treated as a row of one, so the actions below need no special
    // case.
    const std::vector<TCustomMultitextCell*> rowCells =
        row ? row->Cells() : std::vector<TCustomMultitextCell*>{&cell};
    const auto isSource = [&](const TCustomMultitextCell* other) {
        // With an empty source language no cell counts as the source, so nothing is held back.
        return !sourceLanguage.isEmpty() && other->LanguageName() == sourceLanguage;
    };
    switch (action) {
    case TCellAction::TranslateColumn:
        AddColumn(cell, true, cells);
        break;
    case TCellAction::ClearColumn:
        AddColumn(cell, false, cells);
        break;
    case TCellAction::TranslateRow:
        for (TCustomMultitextCell* other : rowCells)
            if (!other->IsCellDisabled() && !HasText(*other) && !isSource(other))
                cells.push_back(other);
        break;
    case TCellAction::ClearRow:
        for (TCustomMultitextCell* other : rowCells)
            if (other != &cell && !other->IsCellDisabled())
                cells.push_back(other);
        break;
    case TCellAction::TranslateAll:
        // A disabled cell in this row does not rule out its column, because AddColumn tests each
        // cell it meets. The source is left out as a whole column, so its empty cells in other
        // rows are not listed either.
        for (TCustomMultitextCell* other : rowCells)
            if (!isSource(other))
                AddColumn(*other, true, cells);
        break;
    case TCellAction::ClearAll:
        for (TCustomMultitextCell* other : rowCells)
            if (other != &cell)
                AddColumn(*other, false, cells);
        break;
    // Answered at the top already; the case stands here so that the switch names each action.
    case TCellAction::Translate:
        break;
    }
    return cells;
}

void ClearCells(const std::vector<TCustomMultitextCell*>& cells)
{
    if (cells.empty())
        return;
    // The group is opened on the scheme of the first cell, so all cells passed in must belong to
    // that scheme.
    TScheme* scheme = cells.front()->Scheme();
    const TWaitCursor wait;
    {
        // The group lives until the inner block ends, so all edits fall into it and it is closed
        // before the caret is updated.
        const TSchemeOperationGroup group(scheme, 0, LoadString(kClearCaption));
        for (TCustomMultitextCell* cell : cells)
            if (HasText(*cell))
                cell->EditValue(QString());
    }
    if (TSheet* sheet = cells.front()->Sheet())
        sheet->UpdateCaret();
}

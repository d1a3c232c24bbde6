/*
 * Carries out, undoes and redoes one edit of an element's text: an optional removal followed by an
 * optional insertion. Places are kept as paragraph and offset indexes and content as knots,
 * because pointers into the text go stale with each edit. The first ApplyEdit captures the removed
 * content, notes where the insertion landed and turns the inserted content into a snapshot.
 * RevertEdit and TryMerge work from those records, so they need an edit that has already run. The
 * reference variant wraps the same steps and also puts back the element's target on undo.
 */
#include "textor/textoreditoperation.h"

#include "elements/schemefiler.h"
#include "elements/sheet.h"
#include "markup/knot.h"
#include "textor/contentformat.h"
#include "textor/paragraph.h"
#include "textor/textorelement.h"
#include "textor/textorinteractive.h"

#include <typeinfo>

namespace {

// The brackets every run of an edit holds: the scheme's checks wait, and the
// textor reports one change and lays out once.
class TEditBrackets
{
public:
    explicit TEditBrackets(TTextorElement& element)
        : m_element(element), m_schemeUpdate(element.Scheme()), m_textorUpdate(element.Textor())
    {
    }
    ~TEditBrackets()
    {
        // The caret is placed once both brackets have closed, and the window
        // follows it there: the caret moves of the edit itself were not
        // followed, since they came while the text was laid out anew.
        m_textorUpdate.Close();
        // Closed by hand, innermost first: members are destroyed only after the destructor's body,
        // so without these calls the caret would be updated while both brackets were still open.
        m_schemeUpdate.Close();
        if (m_element.IsFocused() && m_element.Sheet()) {
            m_element.Sheet()->UpdateCaret();
            m_element.Sheet()->RequestBringIntoView();
        }
    }
    TEditBrackets(const TEditBrackets&) = delete;
    TEditBrackets& operator=(const TEditBrackets&) = delete;

private:
    TTextorElement& m_element;
    // Declaration order matters: the scheme's bracket opens before the textor's, and the
    // destructor closes them in reverse.
    TSchemeUpdate m_schemeUpdate;
    TTextorUpdate m_textorUpdate;
};

// Answers fallback when the index names no existing paragraph or lies beyond its paragraph's end.
TTextPosition PositionOr(const TTextor& textor, const TTextIndex& index, TTextPosition fallback)
{
    return textor.IndexToPosition(index).value_or(fallback);
}

// Source of the edit times TryMerge compares; while null, ApplyEdit takes the current UTC time.
TTextorEditOperation::TClock g_clock = nullptr;

} // namespace

void TTextorEditOperation::SetClock(TClock clock)
{
    g_clock = clock;
}

// New text continues the run before it. Between portions A and B the position is B at offset 0,
// and the answer is A's attributes.
TTextAttributesRef AttributesForInsertionAt(const TTextPosition& position)
{
    if (!position.paragraph)
        return nullptr;
    if (position.portion) {
        // At the very start of a paragraph there is no portion before, so the first portion's own
        // attributes serve.
        if (position.offset > 0 || !position.portion->Prev())
            return position.portion->Attributes();
        return position.portion->Prev()->Attributes();
    }
    // No portion means the paragraph's end: the last portion counts as the run before, and an
    // empty paragraph has only its mark to ask.
    if (TPortion* last = position.paragraph->LastPortion())
        return last->Attributes();
    return position.paragraph->MarkAttributes();
}

TTextorEditOperation::TTextorEditOperation(TTextorElement& element)
    : TElementOperation(element, TBracketMessages::No)
{
}

TTextorEditOperation::~TTextorEditOperation() = default;

// Keeps its own copy of content, since ApplyEdit later replaces it. insertPoint counts in the text
// as it stands before the removal; ApplyEdit shifts it.
void TTextorEditOperation::SetInsertion(const TTextIndex& insertPoint,
                                        const TTextAttributesRef& attributes, const TKnot& content,
                                        TFilerMode loaderMode, TFilerOptions loaderOptions,
                                        bool selectInserted)
{
    m_insertPoint = insertPoint;
    m_attributes = attributes;
    m_insertedContent = std::make_unique<TKnot>();
    m_insertedContent->Assign(content);
    m_loaderMode = loaderMode;
    m_loaderOptions = loaderOptions;
    m_selectInserted = selectInserted;
}

QString TTextorEditOperation::Caption() const
{
    return QString();
}

namespace {

const QString kCharsName = QStringLiteral("Chars");
const QString kValueName = QStringLiteral("Value");

bool SameAttributes(const TTextAttributesRef& a, const TTextAttributesRef& b)
{
    // Two missing references count as equal; a missing one never equals a present one.
    if (!a || !b)
        return !a && !b;
    return a == b || a->Equals(*b);
}

QString ValueOf(const TKnot& knot)
{
    const TKnotParam* value = knot.FindAttribute(kValueName);
    return value ? value->Text() : QString();
}

void SetValueOf(TKnot& knot, const QString& value)
{
    knot.AddOwnOptions(koUniqueAttributes);
    knot.WriteString(kValueName, value);
}

// Appends the children of source to target; a run that follows a run joins it.
void AppendContent(TKnot& target, TKnot& source)
{
    // Each pass deletes the first child or moves it away, so source ends up empty. A run "c"
    // appended after a run "ab" leaves the single run "abc".
    while (TKnot* child = source.FirstChildKnot()) {
        TKnot* last = target.LastChildKnot();
        if (child->Name() == kCharsName && last && last->Name() == kCharsName) {
            SetValueOf(*last, ValueOf(*last) + ValueOf(*child));
            delete child;
        } else {
            child->MoveTo(&target, nullptr);
        }
    }
}

// Puts the children of source in front of target's, last child first; a run
// that precedes a run joins it.
void PrependContent(TKnot& target, TKnot& source)
{
    while (TKnot* child = source.LastChildKnot()) {
        // Looked up anew in each pass, since the child moved last is now the front one. When
        // target is empty it is null, and the child becomes the only one.
        TKnot* first = target.FirstChildKnot();
        if (child->Name() == kCharsName && first && first->Name() == kCharsName) {
            SetValueOf(*first, ValueOf(*child) + ValueOf(*first));
            delete child;
        } else {
            child->MoveTo(&target, first);
        }
    }
}

} // namespace

// On success previous covers both edits and this one has handed over its content. Nothing is
// changed before a case has matched, so a refusal leaves both operations as they were.
bool TTextorEditOperation::TryMerge(TOperation* previousOperation)
{
    auto* previous = dynamic_cast<TTextorEditOperation*>(previousOperation);
    if (!previous || typeid(*previous) != typeid(*this) || previous->ElementId() != ElementId())
        return false;
    if (m_source != TEditSource::Keyboard || previous->m_source != TEditSource::Keyboard)
        return false;
    // An edit that has not run has no valid time. Since previous takes over the later time on a
    // merge, the limit applies to the pause between two edits, not to the whole series.
    if (!previous->m_time.isValid() || !m_time.isValid() ||
        previous->m_time.msecsTo(m_time) >= kMergeIntervalMs)
        return false;
    const auto removes = [](const TTextorEditOperation& operation) {
        return operation.m_removedRange.start != operation.m_removedRange.finish;
    };
    // Both must be pure insertions, this one starting where the other ended: (0,3)-(0,4) followed
    // by an insertion at (0,4) ending at (0,5) becomes (0,3)-(0,5).
    if (!removes(*this) && !removes(*previous) && m_insertedContent &&
        previous->m_insertedContent && m_insertPoint == previous->m_insertedRange.finish &&
        SameAttributes(m_attributes, previous->m_attributes)) {
        // Typing on.
        AppendContent(*previous->m_insertedContent, *m_insertedContent);
        previous->m_insertedRange.finish = m_insertedRange.finish;
    } else if (removes(*this) && removes(*previous) && !m_insertedContent &&
               !previous->m_insertedContent && m_removedContent && previous->m_removedContent &&
               m_removedRange.finish == previous->m_removedRange.start) {
        // Backspacing on.
        PrependContent(*previous->m_removedContent, *m_removedContent);
        // Removing (0,4)-(0,5) and then (0,3)-(0,4) becomes one removal of (0,3)-(0,5). Deleting
        // forward takes (0,4)-(0,5) twice, so finish and start do not meet and the edits stay
        // separate.
        previous->m_removedRange.start = m_removedRange.start;
        previous->m_insertedRange = TTextIndexRange{m_removedRange.start, m_removedRange.start};
    } else {
        return false;
    }
    previous->m_time = m_time;
    MoveDependentsTo(*previous);
    return true;
}

namespace {

// Undo and redo change a text that nobody is editing: a value change it
// defers until the edit is accepted is accepted at once, or the element's
// value would lag behind its text until it next loses the focus.
void FinishUnedited(TTextorElement& text, TOperation::TState state)
{
    if (state != TOperation::TState::Doing && (text.VisualState() & vsValuePending) &&
        !text.IsFocused())
        text.FinishEdit();
}

} // namespace

void TTextorEditOperation::Apply(TElement& element)
{
    TElementOperation::Apply(element);
    if (auto* text = AsTextorElement(&element)) {
        ApplyEdit(*text);
        // ApplyEdit has returned by now, so the edit's own brackets are closed before the value is
        // accepted.
        FinishUnedited(*text, State());
    }
}

void TTextorEditOperation::Unapply(TElement& element)
{
    TElementOperation::Unapply(element);
    if (auto* text = AsTextorElement(&element)) {
        RevertEdit(*text);
        FinishUnedited(*text, State());
    }
}

// Serves the first run and redo alike: remove, shift the insertion point, insert, then hand over
// the selection.
void TTextorEditOperation::ApplyEdit(TTextorElement& element)
{
    TSchemeTextor& textor = element.Textor();
    TEditBrackets brackets(element);
    m_time = g_clock ? g_clock() : QDateTime::currentDateTimeUtc();
    TTextIndex insertPoint = m_insertPoint;
    if (m_removedRange.start != m_removedRange.finish) {
        if (const std::optional<TTextRange> range = textor.IndexRangeToRange(m_removedRange)) {
            if (!m_removedContent) {
                // Captured once: redo removes the same text again.
                m_removedContent = std::make_unique<TKnot>(kContentName);
                m_removedContent->MarkList();
                TSchemeSaver saver(*m_removedContent, TFilerMode::Snapshot, 0);
                element.WriteContent(saver, *m_removedContent, &*range);
            }
            // Must follow the capture above: the deletion destroys the content and leaves the
            // range's pointers stale.
            textor.DeleteRange(*range);
        }
        const TTextIndex& start = m_removedRange.start;
        const TTextIndex& finish = m_removedRange.finish;
        // Moves the insertion point to where it lies after the removal. With (1,4)-(3,2) removed,
        // (3,5) becomes (1,7) and (5,0) becomes (3,0); a point at or before the start stays put.
        if (insertPoint.paragraph == finish.paragraph && insertPoint.offset >= finish.offset) {
            insertPoint.paragraph = start.paragraph;
            insertPoint.offset = start.offset + (insertPoint.offset - finish.offset);
        } else if (insertPoint.paragraph > finish.paragraph) {
            insertPoint.paragraph -= finish.paragraph - start.paragraph;
        }
    } else if (!m_insertedContent) {
        return;
    }
    if (!m_insertedContent) {
        // For a pure removal the inserted range is empty at the removal's start, so RevertEdit
        // finds nothing to delete.
        const TTextIndex at = m_removedRange.start;
        m_insertedRange = TTextIndexRange{at, at};
        HandOverSelection(element, m_insertedRange, false);
        return;
    }
    const TTextPosition at = PositionOr(textor, insertPoint, textor.TextEnd());
    TTextRange inserted;
    // Kept knots carry the read marks of the last run.
    m_insertedContent->SetReadAll(false);
    {
        // The loader holds a plain pointer to the kept knot, so this block ends its life before
        // that knot is replaced below.
        TSchemeLoader loader(element.Scheme(),
                             element.Scheme() ? element.Scheme()->MessageSink() : nullptr,
                             m_insertedContent.get(), m_loaderOptions, m_loaderMode);
        inserted = element.ReadContent(loader, *m_insertedContent, &at, m_attributes);
        loader.Finish();
    }
    m_insertedRange = textor.RangeToIndexRange(inserted);
    if (m_loaderMode != TFilerMode::Snapshot) {
        // Redo must insert exactly what this first run inserted: pasted markup
        // becomes the elements it made, with their IDs.
        m_insertedContent = std::make_unique<TKnot>(kContentName);
        m_insertedContent->MarkList();
        if (const std::optional<TTextRange> range = textor.IndexRangeToRange(m_insertedRange)) {
            TSchemeSaver saver(*m_insertedContent, TFilerMode::Snapshot, 0);
            element.WriteContent(saver, *m_insertedContent, &*range);
        }
        // Later runs therefore read the snapshot without the first run's options and skip this
        // capture.
        m_loaderMode = TFilerMode::Snapshot;
        m_loaderOptions = 0;
    }
    HandOverSelection(element, m_insertedRange, m_selectInserted);
}

// Works in the reverse order of ApplyEdit. If "cd" at (0,2)-(0,4) was replaced by "xyz", it
// deletes (0,2)-(0,5), reads "cd" back at (0,2) and selects (0,2)-(0,4).
void TTextorEditOperation::RevertEdit(TTextorElement& element)
{
    TSchemeTextor& textor = element.Textor();
    TEditBrackets brackets(element);
    if (m_insertedRange.start != m_insertedRange.finish)
        if (const std::optional<TTextRange> range = textor.IndexRangeToRange(m_insertedRange))
            textor.DeleteRange(*range);
    // Undoing a pure insertion leaves the caret where the insertion began.
    const TTextIndex back = m_removedContent ? m_removedRange.start : m_insertedRange.start;
    TTextIndexRange restored{back, back};
    if (m_removedContent) {
        // The removed range's indexes date from before the edit, so they fit again only now that
        // the insertion is gone.
        const TTextPosition at = PositionOr(textor, m_removedRange.start, textor.TextEnd());
        m_removedContent->SetReadAll(false);
        TSchemeLoader loader(element.Scheme(),
                             element.Scheme() ? element.Scheme()->MessageSink() : nullptr,
                             m_removedContent.get(), 0, TFilerMode::Snapshot);
        restored = textor.RangeToIndexRange(element.ReadContent(loader, *m_removedContent, &at));
        loader.Finish();
    }
    HandOverSelection(element, restored, true);
}

// The editor places the caret after the next layout, from indexes: the text's
// objects change with the edit.
void TTextorEditOperation::HandOverSelection(TTextorElement& element, const TTextIndexRange& range,
                                             bool selectRange)
{
    TSchemeTextorInteractive* editor = element.Editor();
    if (!editor)
        return;
    // Without a selection the range shrinks to its finish, which puts the caret behind the
    // inserted text.
    const TTextIndexRange selection =
        selectRange ? range : TTextIndexRange{range.finish, range.finish};
    editor->SetPendingSelection(selection, TCaretEdge::End, TSelectionTrust::Trusted);
}

// --- TReferenceElementTextorEditOperation ------------------------------------------------------

void TReferenceElementTextorEditOperation::ApplyEdit(TTextorElement& element)
{
    // Read before the text changes, so that it is the target that went with the old text; redo
    // reads it anew.
    if (auto* reference = dynamic_cast<ITextReference*>(&element))
        m_targetKey = reference->TargetKey();
    TTextorEditOperation::ApplyEdit(element);
}

void TReferenceElementTextorEditOperation::RevertEdit(TTextorElement& element)
{
    auto* reference = dynamic_cast<ITextReference*>(&element);
    if (!reference) {
        TTextorEditOperation::RevertEdit(element);
        return;
    }
    {
        // The base class closes its edit brackets inside this scope, so the change they report
        // also falls while resolution is suspended.
        const TBracket<&ITextReference::SuspendResolution, &ITextReference::ResumeResolution>
            suspended(reference);
        TTextorEditOperation::RevertEdit(element);
    }
    // Set only after resolution has resumed and the old text is back, so the target comes from the
    // remembered key.
    reference->SetTargetByKey(m_targetKey);
}

#pragma once

#include "textor/runsums.h"
#include "textor/textattributes.h"
#include "textor/textposition.h"

#include <QMargins>
#include <QPoint>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TParagraph;
struct TParagraphBlock;
class TPositionOrder;
class TRow;
class TTextor;
class TVisualElement;

enum class TPortionKind : quint8 { Text, Tabs, Element };

// One piece of a walk (ForEachPiece): count positions of portion from offset;
// portion nullptr with count 0 is the paragraph break after paragraph.
struct TTextPiece
{
    TParagraph* paragraph = nullptr;
    TPortion* portion = nullptr;
    int offset = 0;
    int count = 0;
};
// Answer false to stop the walk.
using TPieceVisitor = std::function<bool(const TTextPiece&)>;

enum class TParagraphBreak { Exclude, Include };

// A run of positions in a paragraph sharing one attribute set: characters, tabs
// or one embedded element. The paragraph owns its portions; a portion links
// itself into its paragraph when made and unlinks when destroyed. It holds a
// reference to its attributes (nullptr: the textor's default text attributes).
class TPortion
{
public:
    TPortion(const TPortion&) = delete;
    TPortion& operator=(const TPortion&) = delete;
    virtual ~TPortion();

    TParagraph* Paragraph() const { return m_paragraph; }
    TPortion* Next() const { return m_next; }
    TPortion* Prev() const { return m_prev; }
    int Length() const { return m_length; }
    const TTextAttributesRef& Attributes() const { return m_attributes; }
    // Returns whether the stored reference changed.
    bool SetAttributes(const TTextAttributesRef& attributes);
    // Fixed when the portion is made.
    TPortionKind Kind() const { return m_kind; }

    // Identity of the shared attributes; element portions never match, so that
    // every element keeps a portion of its own.
    virtual bool HasAttributes(const TTextAttributesRef& attributes) const;
    virtual void DeleteChars(int index, int count);
    // Moves [index, length) to the end of tail, a portion of the same kind.
    virtual void SplitInto(TPortion& tail, int index);
    // Appends the content of other, a portion of the same kind, leaving other as it is.
    virtual void AppendFrom(const TPortion& other);
    // The code unit at index, or -1 where there is no character.
    virtual int CharAt(int index) const;
    // Writes the characters of [index, index + count) to dest; returns how many.
    virtual int CopyChars(int index, int count, QChar* dest) const;

protected:
    // Links the portion in front of before (nullptr: at the paragraph's end);
    // an element portion starts with its length of 1, the others empty.
    TPortion(TParagraph& paragraph, TPortion* before, const TTextAttributesRef& attributes,
             TPortionKind kind);
    void SetLength(int length);
    // SetLength for an edit of the portion's own characters: removed units at
    // index gave way to inserted ones.
    void SetLengthAfterEdit(int length, int index, int removed, int inserted);

private:
    friend class TParagraph;
    friend class TTextor;
    friend struct TPortionLinks;
    void LinkInto(TParagraph& paragraph, TPortion* before);
    void Unlink();

    TParagraph* m_paragraph = nullptr;
    TPortion* m_next = nullptr;
    TPortion* m_prev = nullptr;
    TTextAttributesRef m_attributes;
    int m_length = 0;
    TPortionKind m_kind;
};

class TTextPortion final : public TPortion
{
public:
    TTextPortion(TParagraph& paragraph, TPortion* before, const TTextAttributesRef& attributes);

    const QString& Text() const { return m_text; }
    void InsertChars(int index, QStringView chars);
    // The run's segment sums in attributes (its effective ones), for the line
    // layout; kept with the run and updated as it is edited. nullptr when the
    // attributes do not measure by segments.
    const TRunSums* Sums(const TTextAttributesRef& attributes) const;

    void DeleteChars(int index, int count) override;
    void SplitInto(TPortion& tail, int index) override;
    void AppendFrom(const TPortion& other) override;
    int CharAt(int index) const override;
    int CopyChars(int index, int count, QChar* dest) const override;

private:
    QString m_text;
    mutable std::unique_ptr<TRunSums> m_sums;
};

// A run of tab characters; only its length is stored.
class TTabStopsPortion final : public TPortion
{
public:
    TTabStopsPortion(TParagraph& paragraph, TPortion* before, const TTextAttributesRef& attributes);

    void InsertTabs(int count);

    void DeleteChars(int index, int count) override;
    void SplitInto(TPortion& tail, int index) override;
    void AppendFrom(const TPortion& other) override;
    int CharAt(int) const override { return 9; }
    int CopyChars(int index, int count, QChar* dest) const override;
};

// Exactly one embedded element, which the portion owns: destroying the portion
// detaches the element from its parent and destroys it. Whoever removes the
// element some other way takes it out with ReleaseElement first.
class TElementPortion final : public TPortion
{
public:
    TElementPortion(TParagraph& paragraph, TPortion* before, const TTextAttributesRef& attributes,
                    TVisualElement* element);
    ~TElementPortion() override;

    TVisualElement* Element() const { return m_element; }
    // Gives up ownership; the portion then holds no element.
    TVisualElement* ReleaseElement();

    bool HasAttributes(const TTextAttributesRef&) const override { return false; }
    int CharAt(int) const override { return -1; }

private:
    TVisualElement* m_element = nullptr;
};

// A paragraph of a textor: an ordered list of portions (none when empty), its
// paragraph attributes and the attributes of its paragraph mark (each nullptr
// for the textor's default), and the layout state. The textor owns its
// paragraphs; a paragraph links itself into the textor when made.
class TParagraph
{
public:
    // Links the paragraph in front of before (nullptr: at the end).
    TParagraph(TTextor& textor, TParagraph* before);
    TParagraph(const TParagraph&) = delete;
    TParagraph& operator=(const TParagraph&) = delete;
    ~TParagraph();

    TTextor* Textor() const { return m_textor; }
    TParagraph* Next() const { return m_next; }
    TParagraph* Prev() const { return m_prev; }
    TPortion* FirstPortion() const { return m_firstPortion; }
    TPortion* LastPortion() const { return m_lastPortion; }
    bool IsEmpty() const { return m_firstPortion == nullptr; }
    // How many of the portions are element portions.
    int ElementCount() const { return m_elementCount; }
    // The number of positions: every portion's length added up.
    int Length() const;

    TTextPosition StartPosition() const;
    TTextPosition EndPosition() const;
    TTextRange WholeRange() const;
    // The position offset positions from the start (clamped to the end), normalized.
    TTextPosition PositionAtOffset(int offset) const;
    // The number of positions before position, which lies in this paragraph.
    int OffsetOf(const TTextPosition& position) const;

    const TParagraphAttributesRef& ParagraphAttributes() const { return m_paragraphAttributes; }
    const TTextAttributesRef& MarkAttributes() const { return m_markAttributes; }
    // Each returns whether the reference changed; a change invalidates the layout.
    bool SetParagraphAttributes(const TParagraphAttributesRef& attributes);
    bool SetMarkAttributes(const TTextAttributesRef& attributes);
    // With the textor's defaults for what is not set.
    TParagraphAttributesRef EffectiveParagraphAttributes() const;
    TTextAttributesRef EffectiveMarkAttributes() const;

    // Calls visit for every non-empty piece from from to to (both in this
    // paragraph), then for the break when asked. False when visit stopped it.
    bool ForEachPiece(const TTextPosition& from, const TTextPosition& to,
                      TParagraphBreak includeBreak, const TPieceVisitor& visit);

    // Layout state. Rows are built by the line layout; until then there are none.
    TRow* FirstRow() const { return m_firstRow; }
    TRow* LastRow() const { return m_lastRow; }
    bool IsLayoutValid() const { return m_layoutValid; }
    // The widest row with its indents, as of the last layout of the rows.
    int ContentWidth() const { return m_firstRow ? m_contentWidth : 0; }
    bool AreRowPositionsValid() const { return m_rowPositionsValid; }
    // The layout pass has more to do than move the rows: there are none yet,
    // or their layout or their place is stale.
    bool NeedsLayout() const { return !m_layoutValid || !m_rowPositionsValid || !m_firstRow; }
    // A neighbour moved: only the vertical place of the rows may be stale.
    // Both invalidations tell the textor, which keeps track of the paragraphs
    // its next layout pass has to visit.
    void InvalidateRowPositions();
    void InvalidateLayout();

    // Whether the paragraph comes before other, a paragraph of the same textor.
    bool IsBefore(const TParagraph& other) const;

    // Where the rows stand: the top is the sum of the heights of the
    // paragraphs before, kept by the textor; the height is the rows' own.
    int Top() const;
    int Height() const;
    int Bottom() const { return Top() + Height(); }

    // The line layout (paragraphlayout.cpp): builds the rows for the textor's width.
    void LayoutRows(int width, QPoint origin, const QMargins& margins);
    // Keeps the rows when they are valid; when only their place is stale,
    // moves the embedded elements to where the paragraph stands now.
    void Relayout(int width, QPoint origin, const QMargins& margins);
    // Moves every embedded element down by dy.
    void ShiftElements(int dy);

private:
    friend class TPortion;
    friend class TTextor;
    friend class TParagraphHeights;
    friend struct TParagraphLinks;
    void FreeRows();
    // The row layout keeps the rows around a single edit of one run.
    void NoteRunEdit(const TPortion& portion, int index, int removed, int inserted);
    bool CanKeepRowsAround(int width) const;
    struct TRunEdit;
    // Joins the old rows after the one that ended at end, the end of the row
    // just made, when there is such a row; oldRows keeps the rows to free.
    // The old rows are searched from meet on, which moves with the new rows.
    bool JoinOldRows(const TRunEdit& edit, const TPositionOrder& order, std::vector<TRow*>& oldRows,
                     size_t& meet, const TTextPosition& end);
    void CountElements(int delta);
    int MeasureContentWidth() const;
    // Stores the width of the rows just laid out and tells the textor.
    void SetContentWidth(int width);
    // Clears layout valid, telling the textor when the paragraph was laid out
    // and placed until now.
    void MarkLayoutStale();
    // The content or attributes changed: the paragraph lays out again and the
    // textor hears of it.
    void ContentChanged();

    TTextor* m_textor;
    TParagraph* m_next = nullptr;
    TParagraph* m_prev = nullptr;
    TPortion* m_firstPortion = nullptr;
    TPortion* m_lastPortion = nullptr;
    TParagraphAttributesRef m_paragraphAttributes;
    TTextAttributesRef m_markAttributes;
    TRow* m_firstRow = nullptr;
    TRow* m_lastRow = nullptr;
    TParagraphBlock* m_heightsBlock = nullptr;
    int m_heightsEntry = 0;
    int m_elementCount = 0;
    // The top the embedded elements were placed for.
    int m_elementsTop = 0;
    // Since the rows were made at m_rowsWidth, at most one run of the
    // paragraph changed, by m_runEdit, and nothing else did.
    struct TRunEdit
    {
        const TPortion* portion;
        int index;
        int removed;
        int inserted;
    };
    std::optional<TRunEdit> m_runEdit;
    int m_rowsWidth = 0;
    bool m_rowsReusable = false;
    bool m_notingRunEdit = false;
    int m_contentWidth = 0;
    bool m_layoutValid = false;
    bool m_rowPositionsValid = false;
    // What the last Relayout changed, from the paragraph's top: the rows made
    // anew or moved within it, top inclusive, bottom exclusive (the textor's
    // kChangedToEnd when the paragraph moved as a whole). Empty when nothing did.
    int m_changedTop = 0;
    int m_changedBottom = 0;
};

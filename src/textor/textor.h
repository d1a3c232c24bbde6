#pragma once

#include "foundation/bracket.h"
#include "textor/paragraph.h"
#include "textor/paragraphheights.h"
#include "textor/rows.h"
#include "textor/textattributes.h"
#include "textor/textposition.h"

#include <QMargins>
#include <QString>
#include <QStringView>

#include <limits>
#include <map>
#include <optional>
#include <utility>

enum class TParagraphCrossing { Stay, Cross };
enum class TRunDirection { Backward, Forward };

// The text engine: an ordered list of paragraphs (never fewer than one), each
// an ordered list of portions. It owns its paragraphs and, through them, every
// portion and embedded element. Structural operations keep the model's rules
// (line breaks and tabs become paragraphs and tab portions when allowed) and
// report changes through the two lock counts: while the update lock is held,
// Changed is called once when it ends; while the layout lock is held, the
// layout runs once when it ends. Positions and ranges handed out are plain
// pointers and may go stale with the next edit; indexes survive it.
class TTextor
{
public:
    TTextor();
    TTextor(const TTextor&) = delete;
    TTextor& operator=(const TTextor&) = delete;
    virtual ~TTextor();

    TParagraph* FirstParagraph() const { return m_firstParagraph; }
    TParagraph* LastParagraph() const { return m_lastParagraph; }
    int ParagraphCount() const;

    // --- the virtual protocol ------------------------------------------------
    // ch and next are code units or -1 where there is none.
    virtual bool CanBreakBetween(int ch, int next) const;
    // The content changed (once per outermost update).
    virtual void Changed() {}
    // The layout pass; changed says whether content changed since the last one.
    // Paragraphs whose layout is invalid are wrapped again, the others only
    // moved by the running vertical shift. The pass starts at the first
    // paragraph that needs layout and stops after the last one once nothing
    // is left to move.
    virtual void Layout(bool changed);
    // Relayout of one paragraph; a textor may prepare the paragraph first.
    virtual void LayoutParagraph(TParagraph& paragraph, int width, const QMargins& margins,
                                 QPoint origin);
    // Where the text's (0, 0) lies in sheet coordinates, for embedded elements.
    virtual QPoint ContentOrigin() const { return QPoint(); }
    virtual TParagraphAttributesRef DefaultParagraphAttributes() const { return nullptr; }
    virtual TTextAttributesRef DefaultTextAttributes() const { return nullptr; }
    virtual QMargins ElementMargins() const { return QMargins(); }
    virtual int AvailableWidth() const { return 0; }
    virtual const TAttributesClass& ParagraphAttributesClass() const;
    virtual bool LineBreaksAllowed() const { return false; }
    virtual bool TabsAllowed() const { return false; }
    virtual const TAttributesClass& TextAttributesClass() const;
    virtual bool IsWordContinuation(int ch, int next) const;

    // --- locks ----------------------------------------------------------------
    // Nests both counts.
    void BeginUpdate();
    void EndUpdate();
    void BeginLayoutLock();
    void EndLayoutLock();
    int UpdateLockCount() const { return m_updateLockCount; }
    int LayoutLockCount() const { return m_layoutLockCount; }
    bool IsLayingOut() const { return m_layingOut; }
    // Runs the layout now, or once the layout lock ends; ignored during a pass.
    void RequestLayout(bool changed);

    // --- content ----------------------------------------------------------------
    // Leaves one empty paragraph (the first, with its attributes).
    void Clear();
    bool IsEmpty() const;
    QString GetText() const;
    // The runs take the default text attributes, looked up whenever they are used.
    void SetText(const QString& text);
    // Paragraph breaks give CR LF, tab portions tabs, elements nothing.
    QString RangeText(const TTextRange& range) const;

    // Each returns the range the new content covers.
    TTextRange InsertText(const TTextPosition& position, QStringView text,
                          const TTextAttributesRef& attributes);
    // The textor takes ownership of element.
    TTextRange InsertElement(const TTextPosition& position, TVisualElement* element,
                             const TTextAttributesRef& attributes);
    // From the old paragraph's end to the new paragraph's start.
    TTextRange SplitParagraph(const TTextPosition& position, const TTextAttributesRef& attributes);
    // Answers where the range was.
    TTextPosition DeleteRange(const TTextRange& range);
    // Gives every piece of the range the attributes and every paragraph mark it
    // crosses (and the last one too when asked) the same as mark attributes.
    // Answers the range again, now on portion boundaries.
    TTextRange ApplyAttributes(const TTextRange& range, TParagraphBreak includeLastMark,
                               const TTextAttributesRef& attributes);
    // Takes every run of content between elements out as plain text and inserts
    // it again, so that the line-break and tab rules apply anew.
    void ReinsertAllText();

    // Walks the range piece by piece (TParagraph::ForEachPiece), with a break
    // between paragraphs and after the last when asked. False when stopped.
    bool ForEachPiece(const TTextRange& range, TParagraphBreak includeLastBreak,
                      const TPieceVisitor& visit) const;

    // --- rows (textorlayout.cpp) ------------------------------------------------------------
    // Geometry answers need a finished layout; rows are nullptr before it.
    // Clears every paragraph's layout and lays out once.
    void InvalidateLayout();
    int ContentHeight() const;
    int ContentWidth() const;
    // What the last layout pass changed on screen, in text coordinates: the
    // band from top (inclusive) to bottom (exclusive) holds every row the pass
    // made anew or moved; bottom is kChangedToEnd when everything from top
    // down moved. Empty (top >= bottom) when the pass changed nothing.
    struct TChangedBand
    {
        int top = 0;
        int bottom = 0;
        bool IsEmpty() const { return top >= bottom; }
    };
    static constexpr int kChangedToEnd = std::numeric_limits<int>::max();
    TChangedBand LastPassChanges() const { return m_passChanges; }
    // When the last pass changed the height of one paragraph only and
    // everything after it only moved: the rows from changedTop to
    // changedBottom (text coordinates after the pass) are new or changed, and
    // every row that stood at or below from before the pass now stands dy
    // lower (dy < 0: higher), unchanged. Empty (dy 0) otherwise.
    struct TPassMove
    {
        int changedTop = 0;
        int changedBottom = 0;
        int from = 0;
        int dy = 0;
        bool IsEmpty() const { return dy == 0; }
    };
    TPassMove LastPassMove() const { return m_passMove; }
    int RowLeft(const TRow& row) const;
    QRect RowRect(const TRow& row) const;
    TRow* RowAt(int y, TRowClamp clamp) const;
    // hint, when a row of the position's paragraph, is where the search starts.
    TRow* RowOfPosition(const TTextPosition& position, TRowPreference preference,
                        const TRow* hint = nullptr) const;
    std::pair<TRow*, TRow*> RowsOfRange(const TTextRange& range) const;
    // From the row's left edge.
    int XOfPosition(const TRow& row, const TTextPosition& position) const;
    TRowHit PositionInRow(const TRow& row, int x, TRounding rounding,
                          const TDragPoints& drag = {}) const;
    std::optional<TPointHit> PositionAt(QPoint point, TRowClamp clamp, TRounding rounding,
                                        const TDragPoints& drag = {}) const;
    QRect CaretRect(const TRow& row, const TTextPosition& position, int caretWidth) const;
    // The part of range inside the clip's rows; nothing when it is all outside.
    std::optional<TVisibleRows> VisibleRows(const QRect& clip, const TTextRange& range) const;
    // Painting in the textor's coordinates, limited to the canvas's clip.
    void PaintParagraphBackgrounds(TSheetCanvas& canvas, TPaintFlags state) const;
    // markSelectable: a paragraph break inside the range is highlighted as
    // selected when flags carry the selection.
    void PaintRange(TSheetCanvas& canvas, TPaintFlags state, TMarkSelectable markSelectable,
                    TTextPaintFlags flags, const TTextRange& range) const;

    // --- positions ----------------------------------------------------------------
    TTextPosition TextStart() const;
    TTextPosition TextEnd() const;
    TTextRange WholeRange() const;
    TTextIndex PositionToIndex(const TTextPosition& position) const;
    TTextIndexRange RangeToIndexRange(const TTextRange& range) const;
    // Fails when the paragraph does not exist or the offset lies beyond its end.
    std::optional<TTextPosition> IndexToPosition(const TTextIndex& index) const;
    std::optional<TTextRange> IndexRangeToRange(const TTextIndexRange& range) const;

    // Each steps position and answers whether it moved.
    bool NextPosition(TTextPosition& position, TParagraphCrossing crossing) const;
    bool PreviousPosition(TTextPosition& position, TParagraphCrossing crossing) const;
    // To the end of the portion at the position (the start of the next one).
    bool NextPortionStart(TTextPosition& position, TParagraphCrossing crossing) const;
    // To the nearest portion boundary before the position.
    bool PreviousPortionEnd(TTextPosition& position, TParagraphCrossing crossing) const;
    // The element portion right after or right before the position, if any.
    TElementPortion* PortionAfter(const TTextPosition& position) const;
    TElementPortion* PortionBefore(const TTextPosition& position) const;
    // The code unit after or before the position; -1 for none (paragraph edge,
    // element).
    int CharAfter(const TTextPosition& position) const;
    int CharBefore(const TTextPosition& position) const;
    // From position, past any elements next to it in direction, up to the next
    // element or the edge of the text (of the paragraph when not crossing).
    TTextRange PlainRunAround(const TTextPosition& position, TRunDirection direction,
                              TParagraphCrossing crossing) const;
    TTextPosition WordStart(const TTextPosition& position) const;
    TTextPosition WordEnd(const TTextPosition& position) const;

protected:
    // For textors whose layout waits for their owner (held until EndLayoutLock).
    enum class TInitialLayoutLock { Free, Held };
    explicit TTextor(TInitialLayoutLock lock);

private:
    friend class TParagraph;
    friend struct TParagraphLinks;
    // A paragraph's content or attributes changed.
    void ContentChanged();
    // A paragraph that needed nothing from the layout now needs it (textorlayout.cpp).
    void NoteStale(TParagraph& paragraph);
    // A paragraph is about to be unlinked and destroyed (textorlayout.cpp).
    void ForgetStale(TParagraph& paragraph);
    void RunLayout(bool changed);
    void EndLayoutLockWith(bool changed);
    TTextRange InsertRun(const TTextPosition& position, TPortionKind kind, QStringView text,
                         int tabCount, TVisualElement* element,
                         const TTextAttributesRef& attributes);
    TPortion* CreatePortion(TPortionKind kind, TParagraph& paragraph, TPortion* before,
                            const TTextAttributesRef& attributes);
    // Splits the portion under position so that a portion starts there;
    // answers that portion (nullptr at the paragraph end).
    TPortion* SplitAt(const TTextPosition& position);
    int ParagraphIndexOf(const TParagraph* paragraph) const;
    TParagraph* ParagraphAt(int index) const;
    // A paragraph's widest row changed from oldWidth to newWidth.
    void ParagraphWidthChanged(int oldWidth, int newWidth);
    void DeleteInParagraph(TParagraph& paragraph, const TTextPosition& from,
                           const TTextPosition& to);

    TParagraph* m_firstParagraph = nullptr;
    TParagraph* m_lastParagraph = nullptr;
    int m_updateLockCount = 0;
    int m_layoutLockCount = 0;
    bool m_changePending = false;
    bool m_layoutPending = false;
    bool m_layoutChangePending = false;
    bool m_layingOut = false;
    // The paragraphs' heights and their sums: where each paragraph stands.
    TParagraphHeights m_heights;
    // The content height the embedded elements were last placed for.
    int m_placedHeight = 0;
    TChangedBand m_passChanges;
    TPassMove m_passMove;
    // How many paragraphs are how wide (zero widths left out), followed as
    // paragraphs are laid out and destroyed: the widest is the last key.
    std::map<int, int> m_paragraphWidths;
    // Every paragraph that needs layout lies in the stretch from the first to
    // the last of these (nullptr: none does). The stretch may be wider than
    // needed, never narrower.
    TParagraph* m_staleFirst = nullptr;
    TParagraph* m_staleLast = nullptr;
    // During a pass: the last paragraph of the stretch it started with;
    // nullptr when that one went during the pass.
    TParagraph* m_passStop = nullptr;
};

// The textor's update bracket (one change notification, one layout) and its
// layout lock alone, each for one scope.
using TTextorUpdate = TBracket<&TTextor::BeginUpdate, &TTextor::EndUpdate>;
using TTextorLayoutLock = TBracket<&TTextor::BeginLayoutLock, &TTextor::EndLayoutLock>;

// The word rules: the base rule also lets a word run on into following white
// space; the identifier rule continues exactly within one character class.
bool IsWordCharacter(int ch);
bool BaseWordContinuation(int ch, int next);
bool IdentifierWordContinuation(int ch, int next);

#pragma once

#include "elements/schemeoperations.h"
#include "textor/textattributes.h"
#include "textor/textoroptions.h"
#include "textor/textposition.h"

#include <QDateTime>

#include <memory>

class TKnot;
class TTextorElement;

// The attributes new text gets at position: those of the portion it lies in,
// at a portion's start those of the portion before (else of that portion), at a
// paragraph end the last portion's, in an empty paragraph its mark attributes.
TTextAttributesRef AttributesForInsertionAt(const TTextPosition& position);

// One undoable change of a text element's text: a removal, an insertion of
// content, or both. Positions are kept as indexes and the content as knots, so
// that undo and redo work after the text's objects have been made anew.
class TTextorEditOperation : public TElementOperation
{
public:
    explicit TTextorEditOperation(TTextorElement& element);
    ~TTextorEditOperation() override;

    // What the edit removes (empty for a pure insertion).
    void SetRemovedRange(const TTextIndexRange& range) { m_removedRange = range; }
    // The content to insert at insertPoint (as seen before the removal); the
    // operation keeps a copy of content.
    void SetInsertion(const TTextIndex& insertPoint, const TTextAttributesRef& attributes,
                      const TKnot& content, TFilerMode loaderMode, TFilerOptions loaderOptions,
                      bool selectInserted);

    const TTextIndexRange& RemovedRange() const { return m_removedRange; }
    const TTextIndex& InsertPoint() const { return m_insertPoint; }
    const TTextIndexRange& InsertedRange() const { return m_insertedRange; }
    const TKnot* InsertedContent() const { return m_insertedContent.get(); }
    const TKnot* RemovedContent() const { return m_removedContent.get(); }
    const QDateTime& Time() const { return m_time; }
    bool SelectsInserted() const { return m_selectInserted; }
    TEditSource Source() const { return m_source; }
    void SetSource(TEditSource source) { m_source = source; }

    QString Caption() const override;
    // Folds this edit into previous when both are keystroke edits of the same
    // kind on the same element less than kMergeInterval apart, and this one
    // types on where previous stopped typing or backspaces on where previous
    // stopped. Edits made by commands never merge, either way.
    bool TryMerge(TOperation* previous) override;

    static constexpr qint64 kMergeIntervalMs = 800;
    // What "now" is for the merge rule; tests set a clock of their own, nullptr
    // restores the system's.
    using TClock = QDateTime (*)();
    static void SetClock(TClock clock);

protected:
    void Apply(TElement& element) override;
    void Unapply(TElement& element) override;
    virtual void ApplyEdit(TTextorElement& element);
    virtual void RevertEdit(TTextorElement& element);

private:
    void HandOverSelection(TTextorElement& element, const TTextIndexRange& range, bool selectRange);

    QDateTime m_time;
    TTextIndexRange m_removedRange;
    TTextIndex m_insertPoint;
    TTextAttributesRef m_attributes;
    std::unique_ptr<TKnot> m_insertedContent;
    TFilerMode m_loaderMode = TFilerMode::Snapshot;
    TFilerOptions m_loaderOptions = 0;
    bool m_selectInserted = false;
    TEditSource m_source = TEditSource::Command;
    std::unique_ptr<TKnot> m_removedContent;
    TTextIndexRange m_insertedRange;
};

// What an edit needs of a text element that refers to a named item: the key of
// its target, and the target set again by key without resolving the text.
class ITextReference
{
public:
    virtual ~ITextReference() = default;
    // Empty when the reference has no target.
    virtual QString TargetKey() const = 0;
    // While suspended, changes of the text do not look for a new target.
    virtual void SetResolutionSuspended(bool suspended) = 0;
    void SuspendResolution() { SetResolutionSuspended(true); }
    void ResumeResolution() { SetResolutionSuspended(false); }
    // The item with key, or no target when there is none.
    virtual void SetTargetByKey(const QString& key) = 0;
};

// The text edit of a reference: undoing it gives the reference back the target
// it had before, instead of whatever the restored text would resolve to.
class TReferenceElementTextorEditOperation : public TTextorEditOperation
{
public:
    using TTextorEditOperation::TTextorEditOperation;

    const QString& TargetKey() const { return m_targetKey; }

protected:
    void ApplyEdit(TTextorElement& element) override;
    void RevertEdit(TTextorElement& element) override;

private:
    QString m_targetKey;
};

#include "textor/textorsearch.h"

#include "textor/textor.h"

TTextPosition TextSearchStart(const TTextor& textor, TFindStart mode, const TFindData& data,
                              const std::optional<TTextRange>& selection, bool forward)
{
    if (!selection || mode == TFindStart::FromEdge)
        return forward ? textor.TextStart() : textor.TextEnd();
    bool after = mode == TFindStart::AfterSelection;
    // A selection that is itself a match was found by the previous step, so an
    // automatic start goes past it.
    if (mode == TFindStart::Auto)
        after = data.Matches(textor.RangeText(*selection));
    return after == forward ? selection->finish : selection->start;
}

namespace {

// The range of length positions from offset positions after the run's start;
// the run lies within one paragraph and holds no element, so indexes count
// its characters one by one.
TTextRange RangeInRun(const TTextor& textor, const TTextRange& run, int offset, int length)
{
    const TTextIndex start = textor.PositionToIndex(run.start);
    return TTextRange{*textor.IndexToPosition({start.paragraph, start.offset + offset}),
                      *textor.IndexToPosition({start.paragraph, start.offset + offset + length})};
}

} // namespace

TTextSearchResult SearchText(const TTextor& textor, const TFindData& data, TTextPosition start,
                             bool forward, const TFocusableIn& focusableIn)
{
    const int length = int(data.Text().size());
    if (length == 0)
        return {};
    const TTextPosition edge = forward ? textor.TextEnd() : textor.TextStart();
    const TRunDirection direction = forward ? TRunDirection::Forward : TRunDirection::Backward;
    TTextPosition at = start.Normalized();
    for (;;) {
        if (at == edge)
            return {};
        if (TElementPortion* portion =
                forward ? textor.PortionAfter(at) : textor.PortionBefore(at)) {
            if (portion->Element() && focusableIn)
                if (TVisualElement* inside = focusableIn(*portion->Element(), forward))
                    return {TTextSearchResult::TKind::EnterElement, {}, inside};
            if (forward)
                textor.NextPosition(at, TParagraphCrossing::Stay);
            else
                textor.PreviousPosition(at, TParagraphCrossing::Stay);
            continue;
        }
        const TTextRange run = textor.PlainRunAround(at, direction, TParagraphCrossing::Stay);
        if (run.start.Normalized() == run.finish.Normalized()) {
            // At the paragraph edge (the run is empty only there now that no
            // element is next): on into the neighbouring paragraph.
            at = forward ? at.paragraph->Next()->StartPosition()
                         : at.paragraph->Prev()->EndPosition();
            continue;
        }
        const QString text = textor.RangeText(run);
        const int last = int(text.size()) - length;
        if (forward) {
            for (int offset = 0; offset <= last; ++offset)
                if (data.Matches(text.mid(offset, length)))
                    return {TTextSearchResult::TKind::Found,
                            RangeInRun(textor, run, offset, length), nullptr};
            at = run.finish.Normalized();
        } else {
            for (int offset = last; offset >= 0; --offset)
                if (data.Matches(text.mid(offset, length)))
                    return {TTextSearchResult::TKind::Found,
                            RangeInRun(textor, run, offset, length), nullptr};
            at = run.start.Normalized();
        }
    }
}

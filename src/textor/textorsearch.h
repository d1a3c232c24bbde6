#pragma once

#include "elements/finddata.h"
#include "textor/textposition.h"

#include <functional>
#include <optional>

class TTextor;
class TVisualElement;

// What one search through a text came to.
struct TTextSearchResult
{
    enum class TKind : quint8 {
        Found,        // match holds the range found
        EnterElement, // element, inside an embedded element, is to be searched next
        End,          // the text's end (start) was reached
    };
    TKind kind = TKind::End;
    TTextRange match;
    TVisualElement* element = nullptr;
};

// Answers an element inside embedded that a search in the direction should
// enter, or nullptr to step over embedded.
using TFocusableIn = std::function<TVisualElement*(TVisualElement& embedded, bool forward)>;

// Where a search step starts in a text. selection is the editor's selection in
// text order, or nothing without an editor (the search then starts at the text
// start forward, at its end backward, as it does from the edge). Forward,
// "after" is the selection's end and "at" its start; backward the reverse.
TTextPosition TextSearchStart(const TTextor& textor, TFindStart mode, const TFindData& data,
                              const std::optional<TTextRange>& selection, bool forward);

// Searches the text from start in the direction for a stretch of the search
// text's length that data.Matches, paragraph by paragraph and run by run
// between embedded elements, so that a match never spans an element or a
// paragraph break. An embedded element met on the way is entered when
// focusableIn answers an element for it, and stepped over otherwise. Neither
// the textor nor the selection is changed.
TTextSearchResult SearchText(const TTextor& textor, const TFindData& data, TTextPosition start,
                             bool forward, const TFocusableIn& focusableIn);

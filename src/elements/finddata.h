#pragma once

#include <QString>
#include <QtGlobal>

class TSheet;
class TVisualElement;

// What a search for a focusable element looks for: it walks the visual tree
// horizontally (Left and Right, Tab, Find) or vertically (Up and Down), forward
// or backward, and may pass over dimmed or hidden elements.
enum class TFocusAxis : quint8 { Horizontal, Vertical };
struct TFocusSearch
{
    TFocusAxis axis = TFocusAxis::Horizontal;
    bool forward = true;
    bool skipDimmed = false;
    bool visibleOnly = false;
};

// Where one search step starts inside the element it searches.
enum class TFindStart : quint8 {
    // After the selection when the selected text itself matches, else at it.
    Auto = 0,
    AfterSelection = 1,
    AtSelection = 2,
    // At the element's content start (forward) or end (backward), whatever is
    // selected: the search has just entered the element.
    FromEdge = 3,
};

// One request of the Find and Replace commands. The scope is not owned; the
// search never leaves it.
class TFindData
{
public:
    TFindData(TVisualElement* scope, QString text, bool matchCase);
    virtual ~TFindData() = default;

    TVisualElement* Scope() const { return m_scope; }
    const QString& Text() const { return m_text; }
    bool MatchCase() const { return m_matchCase; }
    // Passed on when the search looks for the next focusable element.
    bool skipDimmed = false;
    bool visibleOnly = false;
    // The horizontal search for the next focusable element in the direction.
    TFocusSearch FocusSearch(bool forward) const
    {
        return {.forward = forward, .skipDimmed = skipDimmed, .visibleOnly = visibleOnly};
    }

    // Whether text equals the searched text: locale-aware, ignoring case unless
    // case matters.
    virtual bool Matches(const QString& text) const;
    // Tells the user that nothing (more) was found.
    virtual void NotFound() const;

    // Whether element is the scope or lies inside it.
    bool InScope(const TVisualElement* element) const;

private:
    TVisualElement* m_scope;
    QString m_text;
    bool m_matchCase;
};

// The selected text of a focused element that can replace it: text elements
// offer it to the replace command.
class ITextSelection
{
public:
    virtual ~ITextSelection() = default;
    virtual QString SelectedText() const = 0;
    // The replacement stays selected, so that a search after the selection
    // continues behind it.
    virtual void ReplaceSelection(const QString& text) = 0;
};

// The Find command: searches from the sheet's focused element in the direction
// until an element reports a match (it then holds the focus and selects the
// match). The first element starts at mode, every further one from its edge.
// When nothing is focused, or the focus lies outside the scope, the search
// starts from the edge of the scope's first focusable element in the
// direction. The search stops at the scope's end (it does not wrap around) and
// at an element it met before in the same run; then data.NotFound() is called
// once and the answer is false.
bool FindInSheet(TSheet& sheet, const TFindData& data, bool forward,
                 TFindStart mode = TFindStart::Auto);

// The Replace command: when the focused element's selection matches, it is
// replaced and the search goes on after the replacement; otherwise this is a
// search that starts at the selection. The answer is whether a match is
// selected afterwards.
bool ReplaceInSheet(TSheet& sheet, const TFindData& data, const QString& replacement, bool forward);

// The Replace All command: replaces every match from the focused element's
// selection (a matching selection included) to the scope's end in the
// direction, at most maxReplacements of them, and answers the count. Only
// when nothing was replaced is data.NotFound() called; reporting the count is
// the caller's business.
int ReplaceAllInSheet(TSheet& sheet, const TFindData& data, const QString& replacement,
                      bool forward, int maxReplacements = 100000);

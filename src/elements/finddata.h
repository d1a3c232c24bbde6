#pragma once

#include <QString>

class TVisualElement;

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

    // Whether text equals the searched text: locale-aware, ignoring case unless
    // case matters.
    virtual bool Matches(const QString& text) const;
    // Tells the user that nothing (more) was found.
    virtual void NotFound() const;

private:
    TVisualElement* m_scope;
    QString m_text;
    bool m_matchCase;
};

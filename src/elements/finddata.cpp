#include "elements/finddata.h"

#include "elements/sheet.h"
#include "elements/visualelement.h"
#include "foundation/localization.h"
#include "platform/messagebox.h"

#include <QLocale>

#include <unordered_set>

TFindData::TFindData(TVisualElement* scope, QString text, bool matchCase)
    : m_scope(scope), m_text(std::move(text)), m_matchCase(matchCase)
{
}

bool TFindData::Matches(const QString& text) const
{
    if (m_matchCase)
        return QString::localeAwareCompare(text, m_text) == 0;
    const QLocale locale;
    return QString::localeAwareCompare(locale.toLower(text), locale.toLower(m_text)) == 0;
}

void TFindData::NotFound() const
{
    TMessageBoxFlags flags;
    flags.icon = TMessageIcon::Information;
    ShowMessageBox(FormatString(2334, {m_text}), QString(), flags);
}

bool TFindData::InScope(const TVisualElement* element) const
{
    return element && m_scope && (element == m_scope || m_scope->IsVisualAncestorOf(element));
}

namespace {

// The steps of one search run, without telling the user anything; answers the
// element that reported the match.
TVisualElement* SearchSteps(TSheet& sheet, const TFindData& data, bool forward, TFindStart mode)
{
    if (data.Text().isEmpty() || !data.Scope())
        return nullptr;
    TVisualElement* element = sheet.Focused();
    if (!data.InScope(element)) {
        element = data.Scope()->FindFocusable(data.FocusSearch(forward));
        mode = TFindStart::FromEdge;
    }
    // An element entered a second time would start from its edge again and
    // hand on the same way, so meeting one again ends the run.
    std::unordered_set<const TVisualElement*> visited;
    while (element && visited.insert(element).second) {
        TVisualElement* next = nullptr;
        if (element->FindNext(mode, data, next, forward))
            return element;
        element = data.InScope(next) ? next : nullptr;
        mode = TFindStart::FromEdge;
    }
    return nullptr;
}

bool ReplaceMatchingSelection(TVisualElement& element, const TFindData& data,
                              const QString& replacement)
{
    auto* selection = dynamic_cast<ITextSelection*>(&element);
    if (!selection || !data.Matches(selection->SelectedText()))
        return false;
    selection->ReplaceSelection(replacement);
    return true;
}

} // namespace

bool FindInSheet(TSheet& sheet, const TFindData& data, bool forward, TFindStart mode)
{
    if (SearchSteps(sheet, data, forward, mode))
        return true;
    data.NotFound();
    return false;
}

bool ReplaceInSheet(TSheet& sheet, const TFindData& data, const QString& replacement, bool forward)
{
    TVisualElement* focused = sheet.Focused();
    if (data.InScope(focused) && !data.Text().isEmpty() &&
        ReplaceMatchingSelection(*focused, data, replacement))
        return FindInSheet(sheet, data, forward, TFindStart::AfterSelection);
    return FindInSheet(sheet, data, forward, TFindStart::AtSelection);
}

int ReplaceAllInSheet(TSheet& sheet, const TFindData& data, const QString& replacement,
                      bool forward, int maxReplacements)
{
    int count = 0;
    TFindStart mode = TFindStart::AtSelection;
    // Counting steps rather than replacements also ends a run whose matches
    // cannot be replaced.
    for (int step = 0; step < maxReplacements; ++step) {
        TVisualElement* found = SearchSteps(sheet, data, forward, mode);
        // The next run starts at the focus: a match that could not take it
        // would be found again and again.
        if (!found || sheet.Focused() != found)
            break;
        if (ReplaceMatchingSelection(*found, data, replacement))
            ++count;
        mode = TFindStart::AfterSelection;
    }
    if (count == 0)
        data.NotFound();
    return count;
}

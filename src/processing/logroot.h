#pragma once

#include "elements/elementmessages.h"
#include "textor/textorelement.h"

#include <QList>
#include <QString>

#include <functional>

class TLogSettings;

// The root of a document's log: a read-only text with one line per message of
// the document. It owns the message list the document scheme reports into (its
// sink); each message added there that the "Log" settings let through becomes a
// new line of a level sign, a space and the message's parts, its links kept as
// link runs. Following a link hands it to the window that shows the log through
// three hooks, or opens a settings page through the application's opener.
class TLogRoot : public TTextorElement
{
    TESSEL_ELEMENT_CLASS
public:
    // The colour of a followed link (blue-green-red order: dark red).
    static constexpr TColor kVisitedColor = 0x000080;
    // A link run's target starts with its kind: elements, a file or a settings page.
    static constexpr QChar kElementsTarget = u'E';
    static constexpr QChar kFileTarget = u'F';
    static constexpr QChar kSettingsTarget = u'S';

    using TMessagesChangedHook = std::function<void(TLogRoot& log)>;
    using TShowElementsHook = std::function<void(const QList<qint32>& ids)>;
    using TOpenFileHook = std::function<void(const QString& fileName)>;
    using TSettingsPageOpener = std::function<void(const QString& pageKey)>;

    explicit TLogRoot(TScheme* scheme);
    ~TLogRoot() override;

    TElementMessages& Messages() { return m_messages; }
    const TElementMessages& Messages() const { return m_messages; }

    // The filter of the log; nullptr (the default) reads LogSettings().
    void SetSettings(const TLogSettings* settings) { m_settings = settings; }
    const TLogSettings& Settings() const;

    // The window that shows the log sets them; empty hooks do nothing.
    void SetOnMessagesChanged(TMessagesChangedHook hook) { m_onMessagesChanged = std::move(hook); }
    void SetOnShowElements(TShowElementsHook hook) { m_onShowElements = std::move(hook); }
    void SetOnOpenFile(TOpenFileHook hook) { m_onOpenFile = std::move(hook); }
    void ClearHooks();

    // Opens the settings dialog on a page; set by the main window while it exists.
    static void SetSettingsPageOpener(TSettingsPageOpener opener);
    static bool HasSettingsPageOpener();

    // The ids of an element link's parameter, split at commas; parts that are
    // not decimal integers are left out.
    static QList<qint32> ParseElementIds(const QString& text);

    // Runs the link of a log link target as a click on it does.
    void OpenTarget(const QString& target);

    void CollectInsertableClasses(TElementClasses& classes) override;
    TTextAttributesRef RunAttributes(TKnot& charsKnot) override;
    TTextAttributesRef TextAttributes() const override;
    bool FrameThemeElement(TSheetThemeElement& element) const override;
    // A little room between the lines and the window's edges.
    void GetInsets(QMargins& insets) const override;
    void ValueChanged() override;
    void FollowLink(const TTextPiece& piece) override;

private:
    bool OnAdding(const TElementMessage& message) const;
    void OnAdded(const TElementMessage& message);
    void OnCleared();
    void MessagesChanged();
    // Gives the run of piece the visited colour.
    void MarkVisited(const TTextPiece& piece);

    TElementMessages m_messages;
    const TLogSettings* m_settings = nullptr;
    TMessagesChangedHook m_onMessagesChanged;
    TShowElementsHook m_onShowElements;
    TOpenFileHook m_onOpenFile;
    // Set when the text changes; a link click clears it first and looks at it
    // after following the link.
    bool m_changedSinceLink = false;
};

// The log root of scheme, or nullptr.
TLogRoot* LogRootOf(TScheme* scheme);

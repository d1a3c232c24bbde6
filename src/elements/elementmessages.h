#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

class QThread;

// What elements, the loader and the processors report: a message has a level and
// a text made of parts, and a part can be a link that leads to elements, a file or
// a settings page.

// Levels are stored as 8-bit numbers; the named ones are those the program
// produces. HasLevel masks cover levels 0 to 7.
enum class TMessageLevel : quint8 {
    Information = 0,
    Hint = 1,
    Warning = 2,
    Error = 3,
    Missing = 4, // a required value is missing
    Invalid = 5, // an unsupported element, or a value that fails its element's check
};

// The bit of a level in a HasLevel mask; levels above 7 have none.
constexpr quint8 LevelBit(TMessageLevel level)
{
    return quint8(level) < 8 ? quint8(1u << quint8(level)) : 0;
}

enum class TMessagePartKind : quint8 {
    Text = 0,
    ElementLink = 1,  // parameter: element IDs in decimal, separated by commas
    FileLink = 2,     // parameter: the file name
    SettingsLink = 3, // parameter: the settings page key
};

struct TElementMessagePart
{
    TMessagePartKind kind = TMessagePartKind::Text;
    QString text;
    QString parameter; // empty for plain text

    bool operator==(const TElementMessagePart&) const = default;
};

// One message; its parts are in display order.
struct TElementMessage
{
    TMessageLevel level = TMessageLevel::Information;
    QList<TElementMessagePart> parts;

    // The parts' texts, concatenated.
    QString PlainText() const;

    bool operator==(const TElementMessage&) const = default;
};

// An owned list of messages with events around adding and clearing. The list owns
// its messages; pointers and references to them stay valid until Clear.
//
// While a thread is attached, a call from any other thread than the main one
// appends or clears on the main thread, with OnAdded / OnCleared, and waits for
// it: the main thread must keep running its event loop meanwhile. Calls from the
// main thread itself always run directly. OnAdding and OnPartCreated run on the
// calling thread.
class TElementMessages
{
public:
    using AddingHandler =
        std::function<bool(TElementMessages& sender, const TElementMessage& message)>;
    using AddedHandler =
        std::function<void(TElementMessages& sender, const TElementMessage& message)>;
    using ClearedHandler = std::function<void(TElementMessages& sender)>;
    // Called for each part this list creates, before the part is stored; the
    // handler may change the part's text and parameter.
    using PartCreatedHandler =
        std::function<void(TElementMessages& sender, const TElementMessage& message,
                           TMessagePartKind kind, QString& parameter, QString& text)>;

    TElementMessages();
    TElementMessages(const TElementMessages&) = delete;
    TElementMessages& operator=(const TElementMessages&) = delete;
    // Frees the messages without any event.
    ~TElementMessages();

    int Count() const { return int(m_messages.size()); }
    const TElementMessage& GetItems(int index) const { return *m_messages[size_t(index)]; }
    TElementMessage& GetItems(int index) { return *m_messages[size_t(index)]; }

    // One plain part holding text unchanged, brackets included.
    TElementMessage* AddText(TMessageLevel level, const QString& text);
    // text is split at its first "[" and the first "]" after it: the text before
    // and after become plain parts when not empty, the text between becomes the
    // link part, which is always made. Without "[" the whole text is the link.
    TElementMessage* AddElementLink(TMessageLevel level, const QString& text,
                                    const QString& idText);
    TElementMessage* AddFileLink(TMessageLevel level, const QString& text, const QString& fileName);
    TElementMessage* AddSettingsLink(TMessageLevel level, const QString& text,
                                     const QString& pageKey);
    // Takes the message; OnAdding may refuse it, and then it is freed. Answers the
    // message in the list, or nullptr when refused.
    TElementMessage* Add(std::unique_ptr<TElementMessage> message);
    // Adds a copy of every message of other, in order, its parts passing through
    // this list's OnPartCreated.
    void CopyFrom(const TElementMessages& other);
    // Frees every message, then OnCleared.
    void Clear();

    // The outermost BeginBatch clears the list first.
    void BeginBatch();
    void EndBatch();

    bool HasLevel(quint8 mask) const;
    // Error when there is an error; else Warning for levels 2, 4 or 5; else Hint
    // when there is a hint; else Information.
    TMessageLevel Severity() const;

    // Link parts to elements whose parameter is exactly oldId now lead to newId.
    void RenameElementLinks(qint32 oldId, qint32 newId);

    QThread* AttachedThread() const { return m_events ? m_events->thread : nullptr; }
    // nullptr detaches.
    void AttachThread(QThread* thread);

    void SetOnAdding(AddingHandler handler) { Events().onAdding = std::move(handler); }
    void SetOnAdded(AddedHandler handler) { Events().onAdded = std::move(handler); }
    void SetOnCleared(ClearedHandler handler) { Events().onCleared = std::move(handler); }
    void SetOnPartCreated(PartCreatedHandler handler)
    {
        Events().onPartCreated = std::move(handler);
    }

private:
    // What only a few lists have (the document's log, a sink a worker writes
    // into): most lists belong to one element and have none of it, so it is
    // made on first use.
    struct TEvents
    {
        QThread* thread = nullptr;
        AddingHandler onAdding;
        AddedHandler onAdded;
        ClearedHandler onCleared;
        PartCreatedHandler onPartCreated;
    };
    TEvents& Events();

    TElementMessage* AddLink(TMessageLevel level, QStringView text, TMessagePartKind kind,
                             const QString& parameter);
    void AppendPart(TElementMessage& message, TMessagePartKind kind, QString text,
                    QString parameter);
    // Runs call on the main thread when a thread is attached and the caller is
    // another thread, directly otherwise.
    template<class Call> void Announce(const Call& call);

    std::vector<std::unique_ptr<TElementMessage>> m_messages;
    int m_batchCount = 0;
    std::unique_ptr<TEvents> m_events;
};

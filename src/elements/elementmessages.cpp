#include "elements/elementmessages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <mutex>

namespace {

// Runs call on the main thread and waits for it. Model objects are not QObjects,
// so the application object carries the call. An exception thrown there would
// unwind through the main event loop; it is caught and rethrown to the caller.
// The wait is on a standard mutex, so that what the call did is ordered before
// what the caller does next for every tool that checks threads.
void RunOnMainThreadAndWait(QCoreApplication* application, const std::function<void()>& call)
{
    std::exception_ptr failure;
    std::mutex lock;
    std::condition_variable doneChanged;
    bool done = false;
    QMetaObject::invokeMethod(
        application,
        [&] {
            try {
                call();
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard guard(lock);
            done = true;
            doneChanged.notify_one();
        },
        Qt::QueuedConnection);
    std::unique_lock guard(lock);
    doneChanged.wait(guard, [&done] { return done; });
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

QString TElementMessage::PlainText() const
{
    QString text;
    for (const TElementMessagePart& part : parts)
        text += part.text;
    return text;
}

TElementMessages::TElementMessages() = default;

TElementMessages::~TElementMessages() = default;

TElementMessages::TEvents& TElementMessages::Events()
{
    if (!m_events)
        m_events = std::make_unique<TEvents>();
    return *m_events;
}

void TElementMessages::AttachThread(QThread* thread)
{
    if (thread || m_events)
        Events().thread = thread;
}

template<class Call> void TElementMessages::Announce(const Call& call)
{
    if (m_events && m_events->thread) {
        QCoreApplication* application = QCoreApplication::instance();
        if (application && QThread::currentThread() != application->thread()) {
            RunOnMainThreadAndWait(application, call);
            return;
        }
    }
    call();
}

TElementMessage* TElementMessages::AddText(TMessageLevel level, const QString& text)
{
    auto message = std::make_unique<TElementMessage>();
    message->level = level;
    AppendPart(*message, TMessagePartKind::Text, text, QString());
    return Add(std::move(message));
}

TElementMessage* TElementMessages::AddElementLink(TMessageLevel level, const QString& text,
                                                  const QString& idText)
{
    return AddLink(level, text, TMessagePartKind::ElementLink, idText);
}

TElementMessage* TElementMessages::AddFileLink(TMessageLevel level, const QString& text,
                                               const QString& fileName)
{
    return AddLink(level, text, TMessagePartKind::FileLink, fileName);
}

TElementMessage* TElementMessages::AddSettingsLink(TMessageLevel level, const QString& text,
                                                   const QString& pageKey)
{
    return AddLink(level, text, TMessagePartKind::SettingsLink, pageKey);
}

TElementMessage* TElementMessages::AddLink(TMessageLevel level, QStringView text,
                                           TMessagePartKind kind, const QString& parameter)
{
    auto message = std::make_unique<TElementMessage>();
    message->level = level;
    const qsizetype open = text.indexOf(u'[');
    if (open < 0) {
        AppendPart(*message, kind, text.toString(), parameter);
    } else {
        // The closing bracket is looked for after the opening one: a stray "]"
        // in front would otherwise give an empty link and repeat the text.
        // Without a closing bracket the link runs to the end.
        qsizetype close = text.indexOf(u']', open + 1);
        if (close < 0)
            close = text.size();
        const QStringView before = text.first(open);
        const QStringView link = text.sliced(open + 1, close - open - 1);
        const QStringView after = close < text.size() ? text.sliced(close + 1) : QStringView();
        message->parts.reserve(1 + !before.isEmpty() + !after.isEmpty());
        if (!before.isEmpty())
            AppendPart(*message, TMessagePartKind::Text, before.toString(), QString());
        AppendPart(*message, kind, link.toString(), parameter);
        if (!after.isEmpty())
            AppendPart(*message, TMessagePartKind::Text, after.toString(), QString());
    }
    return Add(std::move(message));
}

void TElementMessages::AppendPart(TElementMessage& message, TMessagePartKind kind, QString text,
                                  QString parameter)
{
    if (m_events && m_events->onPartCreated)
        m_events->onPartCreated(*this, message, kind, parameter, text);
    message.parts.append({kind, std::move(text), std::move(parameter)});
}

TElementMessage* TElementMessages::Add(std::unique_ptr<TElementMessage> message)
{
    if (!message)
        return nullptr;
    if (m_events && m_events->onAdding && !m_events->onAdding(*this, *message))
        return nullptr;
    TElementMessage* added = message.get();
    // The append happens where OnAdded runs, so the main thread never reads the
    // list while a worker changes it.
    Announce([this, &message, added] {
        m_messages.push_back(std::move(message));
        if (m_events && m_events->onAdded)
            m_events->onAdded(*this, *added);
    });
    return added;
}

void TElementMessages::CopyFrom(const TElementMessages& other)
{
    // Counted first, so that copying a list into itself ends.
    const int count = other.Count();
    for (int index = 0; index < count; ++index) {
        const TElementMessage& source = other.GetItems(index);
        auto copy = std::make_unique<TElementMessage>();
        copy->level = source.level;
        copy->parts.reserve(source.parts.size());
        for (const TElementMessagePart& part : source.parts)
            AppendPart(*copy, part.kind, part.text, part.parameter);
        Add(std::move(copy));
    }
}

void TElementMessages::Clear()
{
    Announce([this] {
        // Swapping with an empty vector frees the storage too, not only the messages.
        std::vector<std::unique_ptr<TElementMessage>>().swap(m_messages);
        if (m_events && m_events->onCleared)
            m_events->onCleared(*this);
    });
}

void TElementMessages::BeginBatch()
{
    if (m_batchCount == 0)
        Clear();
    ++m_batchCount;
}

void TElementMessages::EndBatch()
{
    Q_ASSERT(m_batchCount > 0);
    --m_batchCount;
}

bool TElementMessages::HasLevel(quint8 mask) const
{
    for (const auto& message : m_messages)
        if (mask & LevelBit(message->level))
            return true;
    return false;
}

TMessageLevel TElementMessages::Severity() const
{
    if (HasLevel(LevelBit(TMessageLevel::Error)))
        return TMessageLevel::Error;
    if (HasLevel(LevelBit(TMessageLevel::Warning) | LevelBit(TMessageLevel::Missing) |
                 LevelBit(TMessageLevel::Invalid)))
        return TMessageLevel::Warning;
    if (HasLevel(LevelBit(TMessageLevel::Hint)))
        return TMessageLevel::Hint;
    return TMessageLevel::Information;
}

void TElementMessages::RenameElementLinks(qint32 oldId, qint32 newId)
{
    const QString oldText = QString::number(oldId);
    const QString newText = QString::number(newId);
    for (const auto& message : m_messages)
        for (TElementMessagePart& part : message->parts)
            if (part.kind == TMessagePartKind::ElementLink && part.parameter == oldText)
                part.parameter = newText;
}

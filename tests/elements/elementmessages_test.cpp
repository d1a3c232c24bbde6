/*
 * Checks a list of messages for the user: how a text is split into plain parts and one link, which
 * events the list raises and when, and how batches, copies and levels work. Most tests build a
 * list, set handlers on it, add messages and compare the parts or the recorded events with
 * expected values. The thread tests attach a worker to the list and run an event loop on the main
 * thread, because the calls that the worker hands over are delivered by that loop.
 */
#include "elements/elementmessages.h"

#include "elements/messagetext.h"
#include "testsupport/qtprinters.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// Lets gtest print a part when a comparison fails. It stands outside the unnamed namespace because
// gtest finds PrintTo by argument-dependent lookup, which looks in the namespace of the part type.
void PrintTo(const TElementMessagePart& part, std::ostream* os)
{
    *os << '{' << int(part.kind) << ", ";
    PrintTo(part.text, os);
    *os << ", ";
    PrintTo(part.parameter, os);
    *os << '}';
}

namespace {

using Parts = QList<TElementMessagePart>;
using Kind = TMessagePartKind;

// A text part has a null parameter. QString treats null and empty as equal, so a part that stores
// an empty parameter compares equal as well.
TElementMessagePart Plain(const QString& text)
{
    return {Kind::Text, text, QString()};
}

// The default parameter "7" is the one that the bracket table passes to AddElementLink, so its
// rows need to give only the link text.
TElementMessagePart Link(const QString& text, Kind kind = Kind::ElementLink,
                         const QString& parameter = QStringLiteral("7"))
{
    return {kind, text, parameter};
}

// The English texts of the program's two most common link messages.
const QString kValueMustBeSet = QStringLiteral("The value must\u00A0be [set]");
// A constant, so tests copy it first and fill in %1 on the copy; QString::replace changes the
// string it is called on.
const QString kUnsupported = QStringLiteral("[Unsupported] element \"%1\" in\u00A0this editor");

// All rows go into one list, so the count at the end also shows that each call added exactly one
// message.
TEST(ElementMessages, ElementLinkSplitsAtTheBrackets)
{
    struct Case
    {
        const char* name;
        QString text;
        Parts expected;
    };
    // Text parts appear only where there is text: "[all]" gives one part, not a link between two
    // empty texts. A link, in contrast, is made even when it is empty, so "a [] b" gives three
    // parts.
    const Case cases[] = {
        {"link at the end",
         kValueMustBeSet,
         {Plain(QStringLiteral("The value must\u00A0be ")), Link("set")}},
        {"link at the start",
         QString(kUnsupported).replace("%1", "Gadget"),
         {Link("Unsupported"), Plain(QStringLiteral(" element \"Gadget\" in\u00A0this editor"))}},
        {"no brackets: all of it is the link", "Show me", {Link("Show me")}},
        {"empty text is an empty link", "", {Link("")}},
        {"only the bracketed text", "[all]", {Link("all")}},
        {"empty brackets still give a link", "a [] b", {Plain("a "), Link(""), Plain(" b")}},
        {"only the first pair is a link",
         "a [b] c [d] e",
         {Plain("a "), Link("b"), Plain(" c [d] e")}},
        {"no closing bracket: link to the end", "see [here", {Plain("see "), Link("here")}},
        {"a closing bracket before the opening one is text",
         "x] y [z] w",
         {Plain("x] y "), Link("z"), Plain(" w")}},
    };
    TElementMessages messages;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TElementMessage* message =
            messages.AddElementLink(TMessageLevel::Warning, c.text, QStringLiteral("7"));
        // ASSERT, not EXPECT, because the next lines read through the pointer.
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->level, TMessageLevel::Warning);
        EXPECT_EQ(message->parts, c.expected);
    }
    EXPECT_EQ(messages.Count(), int(std::size(cases)));
}

// The same text goes through each adder, so the results differ only in link kind and parameter,
// and AddText is seen not to split at all.
TEST(ElementMessages, EachAdderMakesItsLinkKind)
{
    TElementMessages messages;
    messages.AddElementLink(TMessageLevel::Error, "a [b] c", "1,2");
    messages.AddFileLink(TMessageLevel::Error, "a [b] c", "/tmp/out.html");
    messages.AddSettingsLink(TMessageLevel::Error, "a [b] c", "Log");
    messages.AddText(TMessageLevel::Error, "a [b] c");

    EXPECT_EQ(messages.GetItems(0).parts,
              (Parts{Plain("a "), Link("b", Kind::ElementLink, "1,2"), Plain(" c")}));
    EXPECT_EQ(messages.GetItems(1).parts,
              (Parts{Plain("a "), Link("b", Kind::FileLink, "/tmp/out.html"), Plain(" c")}));
    EXPECT_EQ(messages.GetItems(2).parts,
              (Parts{Plain("a "), Link("b", Kind::SettingsLink, "Log"), Plain(" c")}));
    // Plain text keeps its brackets.
    EXPECT_EQ(messages.GetItems(3).parts, (Parts{Plain("a [b] c")}));
}

// The template's own brackets come first and only a first pair becomes a link, so the number of
// parts would be two even with raw brackets in the name. The last check is therefore the one that
// shows the quoting: each bracket of "[evil] name]" has become U+FFFD.
TEST(ElementMessages, QuotedUserTextNeverFormsALink)
{
    TElementMessages messages;
    const QString name = QuoteForMessage(u"[evil] name]");
    // The name is quoted before it goes into the template. Quoting the finished text instead would
    // also replace the brackets around Unsupported, and the link would be lost.
    const TElementMessage* message = messages.AddElementLink(
        TMessageLevel::Invalid, QString(kUnsupported).replace("%1", name), QStringLiteral("12"));
    ASSERT_EQ(message->parts.size(), 2);
    EXPECT_EQ(message->parts[0], Link("Unsupported", Kind::ElementLink, "12"));
    EXPECT_EQ(message->parts[1].kind, Kind::Text);
    EXPECT_TRUE(message->parts[1].text.contains(u"\uFFFDevil\uFFFD name\uFFFD"));
}

// Records the events of one list in the order they come.
struct EventLog
{
    // The handlers capture this, so the log must stay where it was built and outlive every call
    // that raises an event. It also takes over all four handlers; a test that sets one of them
    // afterwards stops that part of the record.
    explicit EventLog(TElementMessages& messages)
    {
        // Written as kind, text, then parameter, though the handler receives the parameter before
        // the text. A file link "a.html" to a.html gives "part 2 a.html|a.html".
        messages.SetOnPartCreated([this](TElementMessages&, const TElementMessage&, Kind kind,
                                         QString& parameter, QString& text) {
            events.push_back("part " + std::to_string(int(kind)) + " " + text.toStdString() + "|" +
                             parameter.toStdString());
        });
        // The count is recorded to show that the message is not in the list yet. The returned
        // value decides whether it gets in: false drops it.
        messages.SetOnAdding([this](TElementMessages& sender, const TElementMessage& message) {
            events.push_back("adding " + message.PlainText().toStdString() + " at " +
                             std::to_string(sender.Count()));
            return !refuse;
        });
        messages.SetOnAdded([this](TElementMessages& sender, const TElementMessage& message) {
            events.push_back("added " + message.PlainText().toStdString() + " at " +
                             std::to_string(sender.Count()));
        });
        messages.SetOnCleared([this](TElementMessages& sender) {
            events.push_back("cleared " + std::to_string(sender.Count()));
        });
    }

    std::vector<std::string> events;
    // Read anew at each OnAdding call, so a test can switch it between two messages.
    bool refuse = false;
};

// "File [a.html] created" has three parts, so OnPartCreated runs three times before OnAdding sees
// the whole message. The count goes from 0 in OnAdding to 1 in OnAdded, and is 0 again by the time
// OnCleared runs. The numbers 0 and 2 are enum values, so reordering the kinds changes these
// strings.
TEST(ElementMessages, EventsComeInOrder)
{
    TElementMessages messages;
    EventLog log(messages);
    messages.AddFileLink(TMessageLevel::Information, "File [a.html] created", "a.html");
    messages.Clear();

    EXPECT_EQ(log.events, (std::vector<std::string>{
                              "part 0 File |",
                              "part 2 a.html|a.html",
                              "part 0  created|",
                              "adding File a.html created at 0",
                              "added File a.html created at 1",
                              "cleared 0",
                          }));
    EXPECT_EQ(messages.Count(), 0);
}

TEST(ElementMessages, RefusedMessageIsNeitherCountedNorAnnounced)
{
    TElementMessages messages;
    EventLog log(messages);
    log.refuse = true;
    // A refused message comes back as nullptr, so callers that use the result must be ready for
    // that.
    EXPECT_EQ(messages.AddText(TMessageLevel::Hint, "no"), nullptr);
    // A ready-made message, even one without parts, has to pass OnAdding like the ones that the
    // list builds itself.
    EXPECT_EQ(messages.Add(std::make_unique<TElementMessage>()), nullptr);
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_FALSE(messages.HasLevel(0xFF));
    // "adding" events are expected here, since the handler was asked; they do not start with
    // "added" and so are not counted.
    EXPECT_EQ(std::count_if(log.events.begin(), log.events.end(),
                            [](const std::string& e) { return e.starts_with("added"); }),
              0);

    // A refusal leaves nothing behind: the same list takes the next message, and "at 1" shows that
    // the two refused ones left no gap in the count.
    log.refuse = false;
    ASSERT_NE(messages.AddText(TMessageLevel::Hint, "yes"), nullptr);
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_EQ(log.events.back(), "added yes at 1");
}

TEST(ElementMessages, PartCreatedMayRewriteTextAndParameter)
{
    TElementMessages messages;
    // Parameter and text come by reference, and what the handler leaves in them is what the list
    // stores. The kind check keeps the plain text part as it was.
    messages.SetOnPartCreated([](TElementMessages&, const TElementMessage&, Kind kind,
                                 QString& parameter, QString& text) {
        if (kind == Kind::ElementLink) {
            parameter = "99";
            text = text.toUpper();
        }
    });
    const TElementMessage* message =
        messages.AddElementLink(TMessageLevel::Missing, kValueMustBeSet, "4");
    EXPECT_EQ(message->parts, (Parts{Plain(QStringLiteral("The value must\u00A0be ")),
                                     Link("SET", Kind::ElementLink, "99")}));
}

// Batches nest. The outer BeginBatch clears "old" at once, not at EndBatch; the inner one must
// leave "first" alone, so both new messages are there at the end.
TEST(ElementMessages, OnlyTheOutermostBatchClears)
{
    TElementMessages messages;
    EventLog log(messages);
    messages.AddText(TMessageLevel::Error, "old");

    messages.BeginBatch();
    EXPECT_EQ(messages.Count(), 0);
    messages.AddText(TMessageLevel::Error, "first");
    messages.BeginBatch();
    messages.AddText(TMessageLevel::Error, "second");
    messages.EndBatch();
    messages.EndBatch();
    EXPECT_EQ(messages.Count(), 2);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "cleared 0"), 1);

    // Both batches have ended, so this one is outermost again and clears. If an EndBatch were not
    // counted, the two messages would still be here.
    messages.BeginBatch();
    EXPECT_EQ(messages.Count(), 0);
    messages.EndBatch();
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "cleared 0"), 2);
}

TEST(ElementMessages, HasLevelAndSeverity)
{
    struct Case
    {
        const char* name;
        std::vector<quint8> levels;
        TMessageLevel severity;
    };
    // Severity does not follow the numeric order of the levels: 4 and 5 rank as warnings, below 3,
    // the error. So {5, 3, 4, 1} gives Error, where taking the largest number would not.
    const Case cases[] = {
        {"empty", {}, TMessageLevel::Information},
        {"information only", {0}, TMessageLevel::Information},
        {"hint", {0, 1}, TMessageLevel::Hint},
        {"warning over hint", {1, 2}, TMessageLevel::Warning},
        {"missing value is a warning", {1, 4}, TMessageLevel::Warning},
        {"invalid value is a warning", {5, 0}, TMessageLevel::Warning},
        {"error over everything", {5, 3, 4, 1}, TMessageLevel::Error},
        {"unnamed levels count for nothing", {6, 7, 200}, TMessageLevel::Information},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each row, since levels add up over the messages of a list.
        TElementMessages messages;
        quint8 mask = 0;
        for (quint8 level : c.levels) {
            messages.AddText(TMessageLevel(level), "m");
            // Collects the expected answer from LevelBit, so the loop below checks that HasLevel
            // agrees with it for each of the eight bits, set or not.
            mask |= LevelBit(TMessageLevel(level));
        }
        EXPECT_EQ(messages.Severity(), c.severity);
        for (int level = 0; level < 8; ++level) {
            SCOPED_TRACE(level);
            const quint8 bit = quint8(1u << level);
            EXPECT_EQ(messages.HasLevel(bit), (mask & bit) != 0);
        }
        // With all bits asked for, HasLevel answers whether there is a message of any level that
        // has a bit; for the empty list that is false.
        EXPECT_EQ(messages.HasLevel(0xFF), mask != 0);
    }
}

TEST(ElementMessages, CopyFromPassesPartsThroughTheTargetsHandler)
{
    TElementMessages source;
    source.AddElementLink(TMessageLevel::Missing, kValueMustBeSet, "4");
    source.AddText(TMessageLevel::Hint, "hint");
    source.AddFileLink(TMessageLevel::Information, "[out.html]", "/o/out.html");

    TElementMessages target;
    // Added before the handlers are set, so it is not in partsSeen. It must also survive, because
    // CopyFrom appends and does not replace.
    target.AddText(TMessageLevel::Error, "kept");
    int partsSeen = 0;
    target.SetOnPartCreated([&partsSeen](TElementMessages&, const TElementMessage&, Kind kind,
                                         QString& parameter, QString&) {
        ++partsSeen;
        if (kind == Kind::ElementLink)
            parameter = "40";
    });
    // Refuses the hint, so only two of the three source messages arrive.
    target.SetOnAdding([](TElementMessages&, const TElementMessage& message) {
        return message.level != TMessageLevel::Hint;
    });
    target.CopyFrom(source);

    // Two parts from the first message and one from each of the others. The hint counts too: its
    // part is shown to the handler before OnAdding refuses the message.
    EXPECT_EQ(partsSeen, 4);
    ASSERT_EQ(target.Count(), 3);
    EXPECT_EQ(target.GetItems(0).PlainText(), "kept");
    EXPECT_EQ(target.GetItems(1).level, TMessageLevel::Missing);
    EXPECT_EQ(target.GetItems(1).parts[1], Link("set", Kind::ElementLink, "40"));
    EXPECT_EQ(target.GetItems(2), source.GetItems(2));
    // The source is untouched.
    EXPECT_EQ(source.GetItems(0).parts[1].parameter, "4");

    // Copying a list into itself doubles it once.
    source.CopyFrom(source);
    // Three messages become six: the copying stops at the messages that were there at the start
    // and does not run on into its own copies.
    ASSERT_EQ(source.Count(), 6);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(source.GetItems(index + 3), source.GetItems(index));
}

// Only an element link whose whole parameter is "5" may change. "15" and "5,6" guard against
// replacing inside a longer parameter, and the file link guards against ignoring the kind.
TEST(ElementMessages, RenameElementLinksTouchesExactElementIdsOnly)
{
    TElementMessages messages;
    messages.AddElementLink(TMessageLevel::Missing, kValueMustBeSet, "5");
    messages.AddElementLink(TMessageLevel::Missing, "[other]", "15");
    messages.AddElementLink(TMessageLevel::Missing, "[two]", "5,6");
    messages.AddFileLink(TMessageLevel::Missing, "[file]", "5");
    messages.RenameElementLinks(5, 9);

    EXPECT_EQ(messages.GetItems(0).parts[1].parameter, "9");
    EXPECT_EQ(messages.GetItems(1).parts[0].parameter, "15");
    EXPECT_EQ(messages.GetItems(2).parts[0].parameter, "5,6");
    EXPECT_EQ(messages.GetItems(3).parts[0].parameter, "5");
}

// A worker adds messages while the main thread runs its event loop: OnAdded and
// OnCleared must run on the main thread, in order, each while the worker waits.
TEST(ElementMessages, WorkerThreadAnnouncesOnTheMainThread)
{
    QThread* const mainThread = QCoreApplication::instance()->thread();
    TElementMessages messages;
    // Both threads write to events, the main one from the handlers and the worker between its
    // calls.
    QMutex mutex;
    std::vector<std::string> events;
    const auto record = [&](std::string event) {
        QMutexLocker lock(&mutex);
        events.push_back(std::move(event));
    };
    // Starts true and can only fall, so one call on the wrong thread is enough to fail the test.
    bool handlersOnMainThread = true;
    messages.SetOnAdded([&](TElementMessages&, const TElementMessage& message) {
        handlersOnMainThread = handlersOnMainThread && QThread::currentThread() == mainThread;
        record("added " + message.PlainText().toStdString());
    });
    messages.SetOnCleared([&](TElementMessages&) {
        handlersOnMainThread = handlersOnMainThread && QThread::currentThread() == mainThread;
        record("cleared");
    });
    bool addingOnWorker = true;
    // Unlike the other two handlers, OnAdding is expected on the thread that adds the message.
    messages.SetOnAdding([&](TElementMessages&, const TElementMessage&) {
        addingOnWorker = addingOnWorker && QThread::currentThread() != mainThread;
        return true;
    });
    messages.AddText(TMessageLevel::Error, "before");

    // The lambda refers to locals of this test, so the test must wait for the worker before they
    // go away.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        messages.BeginBatch();
        // Recorded after BeginBatch returns. It can be sure to follow "cleared" only if BeginBatch
        // waited for the handler on the main thread; the same holds for each "worker added" line.
        record("worker cleared");
        for (const char* text : {"one", "two", "three"}) {
            messages.AddText(TMessageLevel::Warning, text);
            record(std::string("worker added ") + text);
        }
        messages.EndBatch();
    }));
    messages.AttachThread(worker.get());
    // Adding "before" ran OnAdding on the main thread and set the flag to false. It is reset here,
    // while the worker is not yet running.
    addingOnWorker = true;

    QEventLoop loop;
    // Connected before the start, so that a worker that ends quickly cannot finish unnoticed and
    // leave the loop running until the timer.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // Only a guard against a hang: the test fails, it does not measure time.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // The finished signal comes from the worker while it is ending, so wait is still needed to
    // join it. After that, events and the flags can be read without the lock.
    ASSERT_TRUE(worker->wait(1000)) << "the worker never finished";
    // Detached while the thread object still exists; the worker is declared after the list and so
    // is destroyed before it.
    messages.AttachThread(nullptr);

    EXPECT_TRUE(handlersOnMainThread);
    EXPECT_TRUE(addingOnWorker);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "added before",
                          "cleared",
                          "worker cleared",
                          "added one",
                          "worker added one",
                          "added two",
                          "worker added two",
                          "added three",
                          "worker added three",
                      }));
    // "before" went when the worker's batch began, which leaves the worker's three messages.
    ASSERT_EQ(messages.Count(), 3);
    EXPECT_EQ(messages.GetItems(2).PlainText(), "three");
}

TEST(ElementMessages, MainThreadCallsRunDirectlyWhileAThreadIsAttached)
{
    // Not started on purpose: it only has to be attached. The calling thread decides how OnAdded
    // is run, not the mere fact that a thread is attached.
    QThread idle;
    TElementMessages messages;
    messages.AttachThread(&idle);
    int added = 0;
    messages.SetOnAdded([&added](TElementMessages&, const TElementMessage&) { ++added; });
    // No event loop runs here: a queued call would never return.
    messages.AddText(TMessageLevel::Hint, "direct");
    EXPECT_EQ(added, 1);
}

// The exception is thrown in a handler on the main thread but must come out of AddText on the
// worker, where the caller can deal with it.
TEST(ElementMessages, HandlerFailureOnTheMainThreadReachesTheWorker)
{
    TElementMessages messages;
    messages.SetOnAdded(
        [](TElementMessages&, const TElementMessage&) { throw std::runtime_error("log is gone"); });
    std::string caught;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // Caught inside the lambda, because an exception that leaves the thread's function would
        // end the program.
        try {
            messages.AddText(TMessageLevel::Error, "boom");
        } catch (const std::runtime_error& error) {
            caught = error.what();
        }
    }));
    messages.AttachThread(worker.get());

    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    ASSERT_TRUE(worker->wait(1000)) << "the worker never finished";

    EXPECT_EQ(caught, "log is gone");
    // OnAdded runs after the message has gone in, so its failure does not take the message out
    // again.
    EXPECT_EQ(messages.Count(), 1);
}

} // namespace

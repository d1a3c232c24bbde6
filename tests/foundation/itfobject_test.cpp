/*
 * Checks how an object calls its registered handlers and what happens when a handler changes the
 * list during a call. Handlers are called from the last index down to 0, and the tests pin down
 * how removing or adding one affects the rest of that walk. The listeners write into one shared
 * log, so the order of calls across objects can be read from a single string.
 */
#include "foundation/itfobject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A handler object that records its calls and may run an action while called.
struct Listener
{
    std::string name;
    std::string* log;
    std::function<void()> action;

    void OnNotify(TItfObject*, TNotifyCode code, TNotifyParam, TNotifyParam)
    {
        *log += name + std::to_string(code) + " ";
        if (action)
            action();
    }
    // Two events made from the same object and member compare equal, so a fresh one can be used to
    // find or remove an earlier registration.
    TItfNotifyEvent Event() { return TItfNotifyEvent::Bind<&Listener::OnNotify>(this); }
};

struct NotifyTest : ::testing::Test
{
    TItfObject subject;
    std::string log;
    Listener a{"a", &log, {}};
    Listener b{"b", &log, {}};
    Listener c{"c", &log, {}};

    void RegisterAll()
    {
        subject.AddNotify(a.Event());
        subject.AddNotify(b.Event());
        subject.AddNotify(c.Event());
    }
};

TEST_F(NotifyTest, CallsHandlersFromLastToFirstWithCodeAndParameters)
{
    RegisterAll();
    TItfObject* sender = nullptr;
    TNotifyParam seen1 = 0, seen2 = 0;
    struct Spy
    {
        TItfObject** sender;
        TNotifyParam* p1;
        TNotifyParam* p2;
        void On(TItfObject* s, TNotifyCode, TNotifyParam x, TNotifyParam y)
        {
            *sender = s;
            *p1 = x;
            *p2 = y;
        }
    } spy{&sender, &seen1, &seen2};
    subject.AddNotify(TItfNotifyEvent::Bind<&Spy::On>(&spy));
    subject.Notify(7, 11, 13);
    EXPECT_EQ(log, "c7 b7 a7 ");
    EXPECT_EQ(sender, &subject);
    EXPECT_EQ(seen1, 11);
    EXPECT_EQ(seen2, 13);
}

TEST_F(NotifyTest, HandlerRemovingItselfDoesNotStopEarlierOnes)
{
    RegisterAll();
    // The walk is at index 1 when b goes; a stays at index 0 and is still reached.
    b.action = [&] { subject.RemoveNotify(b.Event()); };
    subject.Notify(1);
    EXPECT_EQ(log, "c1 b1 a1 ");
    log.clear();
    subject.Notify(2);
    EXPECT_EQ(log, "c2 a2 ");
}

TEST_F(NotifyTest, LastHandlerRemovingItselfGoesOnWithTheRest)
{
    RegisterAll();
    c.action = [&] { subject.RemoveNotify(c.Event()); };
    subject.Notify(1);
    EXPECT_EQ(log, "c1 b1 a1 ");
}

TEST_F(NotifyTest, HandlerRemovingAnEarlierOneSkipsIt)
{
    RegisterAll();
    c.action = [&] { subject.RemoveNotify(b.Event()); };
    subject.Notify(1);
    // c moved down to index 1; the walk goes on below it with a.
    EXPECT_EQ(log, "c1 a1 ");
}

TEST_F(NotifyTest, HandlerAddedDuringNotifyIsNotCalledInThatRound)
{
    subject.AddNotify(a.Event());
    subject.AddNotify(b.Event());
    b.action = [&] {
        subject.AddNotify(c.Event());
        b.action = nullptr;
    };
    subject.Notify(1);
    // b stays at its index; the walk continues downwards.
    EXPECT_EQ(log, "b1 a1 ");
    log.clear();
    // The new round starts at the new end, so c at index 2 is called first.
    subject.Notify(2);
    EXPECT_EQ(log, "c2 b2 a2 ");
}

TEST_F(NotifyTest, RemoveNotifyOfDuplicateRemovesLaterRegistration)
{
    subject.AddNotify(a.Event());
    subject.AddNotify(b.Event());
    subject.AddNotify(a.Event());
    EXPECT_EQ(subject.IndexOfNotify(a.Event()), 2);
    // The search runs from the end: with a, b, a registered, index 2 goes first and the a at index
    // 0 remains.
    subject.RemoveNotify(a.Event());
    EXPECT_EQ(subject.IndexOfNotify(a.Event()), 0);
    subject.Notify(3);
    EXPECT_EQ(log, "b3 a3 ");
    subject.RemoveNotify(c.Event()); // not registered: nothing happens
    EXPECT_EQ(subject.NotifyCount(), 2);
}

TEST(ItfNotifyEvent, EqualOnlyForSameObjectAndMember)
{
    std::string log;
    Listener x{"x", &log, {}};
    Listener y{"y", &log, {}};
    struct Other
    {
        void On(TItfObject*, TNotifyCode, TNotifyParam, TNotifyParam) {}
        void Off(TItfObject*, TNotifyCode, TNotifyParam, TNotifyParam) {}
    } other;
    EXPECT_EQ(x.Event(), x.Event());
    EXPECT_NE(x.Event(), y.Event());
    // The same object with two different members makes two different events, although both members
    // have the same signature.
    EXPECT_NE(TItfNotifyEvent::Bind<&Other::On>(&other), TItfNotifyEvent::Bind<&Other::Off>(&other));
}

} // namespace

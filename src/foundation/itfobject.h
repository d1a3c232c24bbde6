#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// TItfObject is the base of model objects: it carries a list of change handlers
// that Notify calls with a numeric code and two parameters. Lifetime is always
// explicit ownership; nothing is reference counted.

class TItfObject;

using TNotifyCode = std::intptr_t;
using TNotifyParam = std::intptr_t;

// A bound method: an object and one of its member functions with the signature
// void (TItfObject* sender, TNotifyCode, TNotifyParam, TNotifyParam).
// Two events are equal when both the object and the member function are equal.
class TItfNotifyEvent
{
public:
    using Thunk = void (*)(void* object, TItfObject* sender, TNotifyCode code, TNotifyParam p1,
                           TNotifyParam p2);

    TItfNotifyEvent() = default;

    template<auto Method, class Object> static TItfNotifyEvent Bind(Object* object)
    {
        return TItfNotifyEvent(object, &CallMember<Object, Method>);
    }

    void operator()(TItfObject* sender, TNotifyCode code, TNotifyParam p1, TNotifyParam p2) const
    {
        m_thunk(m_object, sender, code, p1, p2);
    }

    bool operator==(const TItfNotifyEvent& other) const = default;
    explicit operator bool() const { return m_thunk != nullptr; }

private:
    TItfNotifyEvent(void* object, Thunk thunk) : m_object(object), m_thunk(thunk) {}

    // One instantiation per (class, member) pair, so the thunk address identifies the member.
    template<class Object, auto Method>
    static void CallMember(void* object, TItfObject* sender, TNotifyCode code, TNotifyParam p1,
                           TNotifyParam p2)
    {
        (static_cast<Object*>(object)->*Method)(sender, code, p1, p2);
    }

    void* m_object = nullptr;
    Thunk m_thunk = nullptr;
};

using TItfNotifyEvents = std::vector<TItfNotifyEvent>;

class TItfObject
{
public:
    TItfObject() = default;
    TItfObject(const TItfObject&) = delete;
    TItfObject& operator=(const TItfObject&) = delete;
    virtual ~TItfObject() = default;

    // Interface queries go through the language: an object supports an interface
    // when it derives from it.
    template<class Interface> Interface* Supports() { return dynamic_cast<Interface*>(this); }

    void AddNotify(const TItfNotifyEvent& handler);
    // Removes the last registered occurrence; nothing happens when it is not registered.
    void RemoveNotify(const TItfNotifyEvent& handler);
    int IndexOfNotify(const TItfNotifyEvent& handler) const;
    int NotifyCount() const { return m_notifies ? int(m_notifies->size()) : 0; }

    // Calls the handlers from the last registered to the first. A handler may add or
    // remove handlers, itself included, while it runs.
    virtual void Notify(TNotifyCode code, TNotifyParam param1 = 0, TNotifyParam param2 = 0);

private:
    // Most objects never get a handler, so the list is made for the first one
    // (and then kept, as Notify may be walking it when the last one goes).
    std::unique_ptr<TItfNotifyEvents> m_notifies;
};

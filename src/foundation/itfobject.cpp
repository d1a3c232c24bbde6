#include "foundation/itfobject.h"

void TItfObject::AddNotify(const TItfNotifyEvent& handler)
{
    if (!m_notifies)
        m_notifies = std::make_unique<TItfNotifyEvents>();
    m_notifies->push_back(handler);
}

void TItfObject::RemoveNotify(const TItfNotifyEvent& handler)
{
    const int index = IndexOfNotify(handler);
    if (index >= 0)
        m_notifies->erase(m_notifies->begin() + index);
}

int TItfObject::IndexOfNotify(const TItfNotifyEvent& handler) const
{
    for (int i = NotifyCount() - 1; i >= 0; --i)
        if ((*m_notifies)[size_t(i)] == handler)
            return i;
    return -1;
}

void TItfObject::Notify(TNotifyCode code, TNotifyParam param1, TNotifyParam param2)
{
    if (!m_notifies)
        return;
    TItfNotifyEvents& notifies = *m_notifies;
    // Walk by index and re-find our place after each call, because a handler may
    // change the list. The handler is copied first: the list may reallocate.
    int i = int(notifies.size()) - 1;
    TItfNotifyEvent previous;
    while (i >= 0) {
        const TItfNotifyEvent handler = notifies[size_t(i)];
        handler(this, code, param1, param2);
        if (i < int(notifies.size()) && notifies[size_t(i)] == handler) {
            previous = handler;
            --i;
        } else if (const int moved = IndexOfNotify(handler); moved >= 0) {
            // The handler moved (others were added or removed): call whatever now sits
            // at i. When i fell off the shortened list, go on below the handler instead.
            if (i >= int(notifies.size()))
                i = moved - 1;
        } else if (!previous) {
            i = int(notifies.size()) - 1;
        } else {
            i = IndexOfNotify(previous) - 1;
        }
    }
}

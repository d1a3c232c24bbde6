#pragma once

// Stateless operations over intrusive chains. Each list type is given the chain's
// link accessors as a traits class:
//   static T* Next(T*), static void SetNext(T*, T*)                 (every chain)
//   static T* Prev(T*), static void SetPrev(T*, T*)                 (two-way chains)
// Nothing here allocates; the caller owns the items.

template<class T, class Links>
struct TDirectionalList
{
    // Follows N next links from start; nullptr when the chain ends first.
    static T* Skip(T* start, int count)
    {
        while (start && count-- > 0)
            start = Links::Next(start);
        return start;
    }

    // Number of next links from first to item, -1 when the chain ends before item.
    static int IndexOf(T* first, const T* item)
    {
        int index = 0;
        for (T* at = first; at; at = Links::Next(at), ++index)
            if (at == item)
                return index;
        return -1;
    }

    // Whether other lies behind item on the chain (true for nullptr, false for item itself).
    static bool IsAfter(const T* item, const T* other)
    {
        if (!other)
            return true;
        if (item == other)
            return false;
        for (T* at = Links::Next(const_cast<T*>(item)); at; at = Links::Next(at))
            if (at == other)
                return true;
        return false;
    }

    static T* Last(T* head)
    {
        if (!head)
            return nullptr;
        while (T* next = Links::Next(head))
            head = next;
        return head;
    }
};

template<class T, class Links>
struct TUnidirectionalList
{
    static void InsertFirst(T*& head, T* item)
    {
        Links::SetNext(item, head);
        head = item;
    }

    static void Append(T*& head, T* item)
    {
        Links::SetNext(item, nullptr);
        if (T* last = TDirectionalList<T, Links>::Last(head))
            Links::SetNext(last, item);
        else
            head = item;
    }

    static void Remove(T*& head, T* item)
    {
        if (head == item) {
            head = Links::Next(item);
        } else {
            for (T* at = head; at; at = Links::Next(at)) {
                if (Links::Next(at) == item) {
                    Links::SetNext(at, Links::Next(item));
                    break;
                }
            }
        }
        Links::SetNext(item, nullptr);
    }
};

template<class T, class Links>
struct TBidirectionalList
{
    // Links item in front of before, or at the tail when before is nullptr.
    static void Insert(T*& head, T*& tail, T* item, T* before)
    {
        if (!before) {
            Links::SetPrev(item, tail);
            Links::SetNext(item, nullptr);
            if (tail)
                Links::SetNext(tail, item);
            else
                head = item;
            tail = item;
            return;
        }
        T* prev = Links::Prev(before);
        Links::SetPrev(item, prev);
        Links::SetNext(item, before);
        Links::SetPrev(before, item);
        if (prev)
            Links::SetNext(prev, item);
        else
            head = item;
    }

    static void Remove(T*& head, T*& tail, T* item)
    {
        if (head == tail) {
            head = tail = nullptr;
        } else {
            T* prev = Links::Prev(item);
            T* next = Links::Next(item);
            if (prev)
                Links::SetNext(prev, next);
            else
                head = next;
            if (next)
                Links::SetPrev(next, prev);
            else
                tail = prev;
        }
        Links::SetNext(item, nullptr);
        Links::SetPrev(item, nullptr);
    }

    static void Move(T*& head, T*& tail, T* item, T* before)
    {
        Remove(head, tail, item);
        Insert(head, tail, item, before);
    }

    // Frees the head item until the chain is empty.
    template<class Free>
    static void Clear(T*& head, T*& tail, Free&& free)
    {
        while (T* item = head) {
            Remove(head, tail, item);
            free(item);
        }
    }
};

#pragma once

#include <QString>

#include <memory>
#include <type_traits>

// The decimal text of value with "0" put in front up to width characters; the
// zeros go after a minus sign ("-007").
QString PadNumber(qint64 value, int width);

// Frees the objects a list owns, the last first, and leaves the list empty. Works
// on containers of owning raw pointers and of std::unique_ptr. Each entry leaves
// the list before it is freed, so a destructor never sees a dangling entry.
template<class List> void FreeObjects(List& list)
{
    while (!list.empty()) {
        if constexpr (std::is_pointer_v<typename List::value_type>) {
            auto* object = list.back();
            list.pop_back();
            delete object;
        } else {
            auto object = std::move(list.back());
            list.pop_back();
        }
    }
}

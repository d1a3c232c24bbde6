#pragma once

#include <exception>
#include <type_traits>

namespace bracket_detail {
// The class whose member a bracket calls; void for a free function.
template<class> struct TOwner
{
    using type = void;
};
template<class R, class C, class... A> struct TOwner<R (C::*)(A...)>
{
    using type = C;
};
} // namespace bracket_detail

// Keeps one Begin/End bracket open for the guard's lifetime: the constructor
// calls Begin (with the arguments given after the object), the destructor or
// an earlier Close calls End, also when the bracketed code returns early or
// throws. Begin and End are members of the bracketed object, which may be
// nullptr (then nothing is bracketed), or free functions. An End that throws
// while another exception is already leaving the scope is dropped, so the
// first failure is the one reported; otherwise its exception passes on.
template<auto Begin, auto End> class TBracket
{
    using TObject = typename bracket_detail::TOwner<decltype(Begin)>::type;
    static constexpr bool kFree = std::is_void_v<TObject>;

public:
    // O stands for the bracketed class (or one derived from it); it is a
    // parameter of its own so that free-function brackets never name it.
    template<class O, class... Args>
    requires(!kFree && std::is_convertible_v<O*, TObject*>) explicit TBracket(O* object,
                                                                              Args&&... args)
    {
        if (object)
            (object->*Begin)(static_cast<Args&&>(args)...);
        m_object = object;
    }
    template<class O, class... Args>
    requires(!kFree && std::is_convertible_v<O*, TObject*>) explicit TBracket(O& object,
                                                                              Args&&... args)
        : TBracket(&object, static_cast<Args&&>(args)...)
    {
    }
    TBracket() requires kFree
    {
        Begin();
        m_object = this;
    }
    ~TBracket() noexcept(false)
    {
        if (!m_object)
            return;
        if (std::uncaught_exceptions() > m_uncaught) {
            try {
                Close();
            } catch (...) {
            }
        } else {
            Close();
        }
    }
    TBracket(const TBracket&) = delete;
    TBracket& operator=(const TBracket&) = delete;

    // Ends the bracket now; the destructor then does nothing.
    void Close()
    {
        if (!m_object)
            return;
        auto* object = m_object;
        m_object = nullptr;
        if constexpr (kFree)
            End();
        else
            (object->*End)();
    }

private:
    // Non-null while the bracket is open; for free functions any address.
    std::conditional_t<kFree, void, TObject>* m_object = nullptr;
    int m_uncaught = std::uncaught_exceptions();
};

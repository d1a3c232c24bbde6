#pragma once

#include <QString>

#include <vector>

class TElement;
class TScheme;

// The class object of an element class: its name, the name it is stored under,
// how to make one, and where it may stand. Every element class has exactly one,
// reached through the class's static Class() and the element's ElementClass().
class TElementClass
{
public:
    using Factory = TElement* (*)(TScheme* scheme);
    using PlacementRule = bool (*)(const TElement* parent);

    TElementClass(QString className, const TElementClass* base, Factory factory,
                  PlacementRule canBePlacedIn = nullptr);
    // A class stored under the name of another: where it stands decides which
    // of the two a stored element becomes.
    TElementClass(QString className, QString storageName, const TElementClass* base,
                  Factory factory);

    const QString& ClassName() const { return m_className; }
    // The class name without the "TElement_" prefix: TElement_If is stored as "If".
    const QString& StorageName() const { return m_storageName; }
    const TElementClass* Base() const { return m_base; }
    bool InheritsFrom(const TElementClass& other) const;

    // nullptr for abstract classes.
    TElement* Create(TScheme* scheme) const;
    bool CanBePlacedIn(const TElement* parent) const;

private:
    QString m_className;
    QString m_storageName;
    const TElementClass* m_base;
    Factory m_factory;
    PlacementRule m_canBePlacedIn;
};

using TElementClasses = std::vector<const TElementClass*>;

// The factory of a concrete class whose constructor takes the scheme.
template<class T>
TElement* CreateElementOf(TScheme* scheme)
{
    return new T(scheme);
}

// Declares the class object of an element class inside its class body.
#define TESSEL_ELEMENT_CLASS                                                                       \
public:                                                                                            \
    static const TElementClass& Class();                                                           \
    const TElementClass& ElementClass() const override { return Class(); }                         \
                                                                                                   \
private:

// Defines Type::Class() in a source file: the class object named after Type and
// derived from Base, made by CreateElementOf<Type> (a concrete class) or by
// nothing (an abstract one).
#define TESSEL_CONCRETE_ELEMENT_CLASS(Type, Base)                                                  \
    TESSEL_DEFINE_ELEMENT_CLASS_(Type, Base, &CreateElementOf<Type>)
#define TESSEL_ABSTRACT_ELEMENT_CLASS(Type, Base) TESSEL_DEFINE_ELEMENT_CLASS_(Type, Base, nullptr)
#define TESSEL_DEFINE_ELEMENT_CLASS_(Type, Base, factory)                                          \
    const TElementClass& Type::Class()                                                             \
    {                                                                                              \
        static const TElementClass elementClass(QStringLiteral(#Type), &Base::Class(), factory);   \
        return elementClass;                                                                       \
    }

#pragma once

#include "properties/property.h"

#include <QString>
#include <QStringList>

#include <utility>

// A property holding one value with a default, stored as the attribute "Value" of
// its own knot. A value equal to its default is not written at all, so a file
// holds only what the user changed. Reading never fails: a missing or bad value
// gives the default.
class TOneValueProperty : public TProperty
{
public:
    using TProperty::TProperty;

    virtual bool IsDefault() const { return false; }
    // Stores the value read from knot without notifying anyone.
    virtual void ReadValue(TKnot& knot, QStringView attribute) = 0;
    virtual void WriteValue(TKnot& knot, const QString& attribute) const = 0;

    void LoadFromKnot(TKnot& knot) override;
    void SaveToKnot(TKnot& knot) const override;
    void SaveTo(TKnot& parentKnot) const override;
    void Assign(const TProperty& source) override;

protected:
    // Sets the value from source as SetValue would; a source of another kind is ignored.
    virtual void AssignValue(const TProperty& source) = 0;
};

// The common shape of the value kinds: a current and a default value, a change
// test and the normalization each kind applies when its value is set.
template<class Derived, class T> class TValueProperty : public TOneValueProperty
{
public:
    const T& Value() const { return m_value; }
    const T& DefaultValue() const { return m_defaultValue; }

    // Stores the normalized value and tells the tree, when it differs from the current one.
    void SetValue(const T& value)
    {
        T normalized = Normalized(value);
        if (normalized == m_value)
            return;
        m_value = std::move(normalized);
        Changed();
    }

    bool IsDefault() const override { return m_value == m_defaultValue; }

    void ResetToDefault() override
    {
        TOneValueProperty::ResetToDefault();
        m_value = m_defaultValue;
    }

protected:
    TValueProperty(TProperty* parent, QString name, T defaultValue, T startValue)
        : TOneValueProperty(parent, std::move(name)), m_defaultValue(std::move(defaultValue)),
          m_value(std::move(startValue))
    {
    }

    virtual T Normalized(const T& value) const { return value; }
    // For ReadValue: stores without notification.
    void StoreValue(T value) { m_value = std::move(value); }

    void AssignValue(const TProperty& source) override
    {
        if (auto* typed = dynamic_cast<const Derived*>(&source))
            SetValue(typed->Value());
    }

private:
    T m_defaultValue;
    T m_value;
};

class TBooleanProperty : public TValueProperty<TBooleanProperty, bool>
{
public:
    TBooleanProperty(TProperty* parent, QString name, bool defaultValue);

    void ReadValue(TKnot& knot, QStringView attribute) override;
    void WriteValue(TKnot& knot, const QString& attribute) const override;
};

// What reading does with a stored integer outside the range: most keys fall back
// to their default, a few are held at the nearest bound, as setting them would.
enum class TOutOfRangeRead : quint8 { GivesDefault, Clamps };

// A 32-bit integer kept inside Minimum..Maximum when set; equal bounds mean no range.
// A stored value outside the range reads as the default, or as the nearest bound
// with TOutOfRangeRead::Clamps. A stored text that is no integer gives the default.
class TIntegerProperty : public TValueProperty<TIntegerProperty, int>
{
public:
    TIntegerProperty(TProperty* parent, QString name, int defaultValue, int minimum = 0,
                     int maximum = 0, TOutOfRangeRead outOfRange = TOutOfRangeRead::GivesDefault);

    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }
    TOutOfRangeRead OutOfRangeRead() const { return m_outOfRange; }

    void ReadValue(TKnot& knot, QStringView attribute) override;
    void WriteValue(TKnot& knot, const QString& attribute) const override;

protected:
    int Normalized(const int& value) const override;

private:
    int m_minimum;
    int m_maximum;
    TOutOfRangeRead m_outOfRange;
};

class TStringProperty : public TValueProperty<TStringProperty, QString>
{
public:
    TStringProperty(TProperty* parent, QString name, QString defaultValue);

    void ReadValue(TKnot& knot, QStringView attribute) override;
    void WriteValue(TKnot& knot, const QString& attribute) const override;
};

// A list of texts, stored as one text of lines. The default is always the empty
// list: the list given at creation is only the starting value, so a missing knot
// reads as empty.
class TStringListProperty : public TValueProperty<TStringListProperty, QStringList>
{
public:
    TStringListProperty(TProperty* parent, QString name, QStringList startValue = {});

    void ReadValue(TKnot& knot, QStringView attribute) override;
    void WriteValue(TKnot& knot, const QString& attribute) const override;
};

// An index into a fixed list of choice texts, stored as the chosen text and read
// back ignoring letter case. The default is the first empty choice; a value whose
// text is empty counts as default.
class TEnumProperty : public TValueProperty<TEnumProperty, int>
{
public:
    TEnumProperty(TProperty* parent, QString name, QStringList choices);

    const QStringList& Choices() const { return m_choices; }
    // The text of the current choice.
    QString Text() const { return m_choices.value(Value()); }

    bool IsDefault() const override;
    void ReadValue(TKnot& knot, QStringView attribute) override;
    void WriteValue(TKnot& knot, const QString& attribute) const override;

protected:
    int Normalized(const int& value) const override;

private:
    QStringList m_choices;
};

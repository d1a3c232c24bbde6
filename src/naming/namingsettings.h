#pragma once

#include "properties/onevalueproperty.h"
#include "properties/property.h"

#include <QString>

#include <functional>

// The settings group "Naming": how elements are named when they are created.
// It also composes those names, so every caller names elements the same way.
class TNamingSettings : public TProperty
{
public:
    // The "FillMode" choices, in the order of their texts.
    enum TFillMode { fmDefault = 0, fmUpper = 1, fmLower = 2, fmExtra = 3 };

    explicit TNamingSettings(TProperty* parent, QString name = QStringLiteral("Naming"));

    TBooleanProperty& FillEnabled() const { return *m_fillEnabled; }
    TEnumProperty& FillMode() const { return *m_fillMode; }
    TBooleanProperty& FillNumberFirst() const { return *m_fillNumberFirst; }
    TBooleanProperty& FillUnderscore() const { return *m_fillUnderscore; }
    TIntegerProperty& FillDigits() const { return *m_fillDigits; }

    // base with underscores between its words and in the style chosen.
    QString StyledBase(const QString& base) const;
    // The first candidate made from base that isTaken refuses: the styled base
    // alone (unless a number comes first), then with the numbers 1, 2, 3 and so
    // on padded to "FillDigits"; numberFirst is the caller's wish, which
    // "FillNumberFirst" can turn down. Empty when every number is taken.
    QString ProposeName(const QString& base, bool numberFirst,
                        const std::function<bool(const QString& name)>& isTaken) const;

private:
    TBooleanProperty* m_fillEnabled;
    TEnumProperty* m_fillMode;
    TBooleanProperty* m_fillNumberFirst;
    TBooleanProperty* m_fillUnderscore;
    TIntegerProperty* m_fillDigits;
};

// The one instance the program names elements with; the settings tree takes its
// values in and out like those of any other group.
TNamingSettings& NamingSettings();

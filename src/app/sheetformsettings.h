#pragma once

#include "properties/onevalueproperty.h"
#include "properties/property.h"

// The settings group "SheetForm": what the sheet window does besides showing
// the sheet. "ShowHints" (default on) shows the hint of the element under the
// pointer.
class TSheetFormSettings : public TProperty
{
public:
    explicit TSheetFormSettings(TProperty* parent, QString name = QStringLiteral("SheetForm"));

    TBooleanProperty& ShowHints() const { return *m_showHints; }

private:
    TBooleanProperty* m_showHints;
};

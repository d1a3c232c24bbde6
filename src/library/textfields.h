#pragma once

#include "textor/textorelement.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

// The one-line value fields that other elements embed: a number, a font name,
// an encoding and a date-time mask. Each is a text element with fixed options;
// the first three are parts stored in their owner's knot, and none is written
// while it holds its default.

// A number; the owner reads it with AsInteger or AsFloat.
class TNumberField : public TTextorElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TNumberField(TScheme* scheme);
};

// The font families the system offers, without "Default", plus the generic
// "serif" and "sans-serif", sorted ignoring case. Read once per process.
const QStringList& SystemFontList();
// Whether name is in SystemFontList, ignoring case.
bool IsSystemFontName(QStringView name);

// One font family or a comma-separated list of fallbacks; the list proposes the
// installed families, and every item that is not one of them is an error.
class TFontNameField : public TTextorElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TFontNameField(TScheme* scheme);

    TDropDownItem* FillDropDown(TDropDownItem& root) override;

protected:
    void CheckValue() override;
};

// The encodings a generated text file may have, in the order of their names.
enum class TFieldEncoding { Ansi, Utf16BE, Utf16LE, Utf7, Utf8 };

// "ASCII", "BigEndianUnicode", "Unicode", "UTF7", "UTF8".
const QStringList& EncodingNames();
// The encoding a name stands for, ignoring case; UTF-8 for any other text.
TFieldEncoding EncodingFromName(QStringView name);

// The name of an encoding; "UTF8" by default. Only the five names are valid.
class TEncodingField : public TTextorElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TEncodingField(TScheme* scheme);

    TDropDownItem* FillDropDown(TDropDownItem& root) override;

protected:
    void CheckValue() override;
};

// The text encoding the field's value stands for.
TFieldEncoding EncodingOf(const TEncodingField& field);

// A mask for formatting dates and times (FormatDateTimeMask); the list proposes
// the usual masks, and a new one starts with "yyyy.mm.dd hh:nn:ss".
class TCustomDateTimeMaskElement : public TTextorElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TCustomDateTimeMaskElement(TScheme* scheme);

    // The masks the list proposes, in their order.
    static const QStringList& Masks();
    // The moment formatted by the element's text with the system's settings.
    QString FormatDateTime(const QDateTime& moment) const;

    TDropDownItem* FillDropDown(TDropDownItem& root) override;
    void InitNew(TNotifyParam param) override;
};

#pragma once

#include "naming/nameelement.h"

#include <QString>

// Item flags of inside values: they block elements of their names (reserved),
// are listed only while Shift is held (hidden), and the named values of the
// application and of the document's file come after every other name in lists.
constexpr TNamespaceItemFlags kInsideValueFlags = 5;
constexpr TNamespaceItemFlags kListedLastFlag = 2;

// A name whose value is computed rather than typed: a substitution of the name
// produces InsideValue. It has no visual presence. Under an element that gives
// the elements below it their namespace (a document root) it registers there.
class TInsideValueElement : public TNameElement
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TInsideValueElement(TScheme* scheme) : TNameElement(scheme) {}

    virtual QString ValueName() const = 0;
    // A sentence saying what the value is.
    virtual QString Hint() const = 0;
    virtual QString InsideValue() const = 0;

    TNamespace* FindNamespace() const override;
    int ItemImageIndex() const override;
    QString ItemName() const override { return ValueName(); }
    // The hint, shown with the name in lists.
    QString ItemCaption() const override { return Hint(); }
    TNamespaceItemFlags ItemFlags() const override { return kInsideValueFlags; }
};

// The values every document may use: the program's name and version.
class TApplicationValueElement : public TInsideValueElement
{
    TESSEL_ELEMENT_CLASS
public:
    using TInsideValueElement::TInsideValueElement;
    TNamespaceItemFlags ItemFlags() const override { return kInsideValueFlags | kListedLastFlag; }
};

// "ApplicationName": the product name in the interface language.
class TApplicationNameValueElement final : public TApplicationValueElement
{
    TESSEL_ELEMENT_CLASS
public:
    using TApplicationValueElement::TApplicationValueElement;
    QString ValueName() const override { return QStringLiteral("ApplicationName"); }
    QString Hint() const override;
    QString InsideValue() const override;
};

// "ApplicationVersion": the version the program announced at start-up.
class TApplicationVersionValueElement final : public TApplicationValueElement
{
    TESSEL_ELEMENT_CLASS
public:
    using TApplicationValueElement::TApplicationValueElement;
    QString ValueName() const override { return QStringLiteral("ApplicationVersion"); }
    QString Hint() const override;
    QString InsideValue() const override;
};

// "SourcePath": the folder of the document's file with a trailing separator,
// computed on each request; the temporary folder for a document never saved.
class TSchemeSourcePathValueElement final : public TInsideValueElement
{
    TESSEL_ELEMENT_CLASS
public:
    using TInsideValueElement::TInsideValueElement;
    QString ValueName() const override { return QStringLiteral("SourcePath"); }
    QString Hint() const override;
    QString InsideValue() const override;
    TNamespaceItemFlags ItemFlags() const override { return kInsideValueFlags | kListedLastFlag; }
};

// "SourceName": the document's file name without folder and extension,
// computed on each request; "Unsaved" for a document never saved.
class TSchemeSourceNameValueElement final : public TInsideValueElement
{
    TESSEL_ELEMENT_CLASS
public:
    using TInsideValueElement::TInsideValueElement;
    QString ValueName() const override { return QStringLiteral("SourceName"); }
    QString Hint() const override;
    QString InsideValue() const override;
    TNamespaceItemFlags ItemFlags() const override { return kInsideValueFlags | kListedLastFlag; }
};

// The folder part of a document's file name, ending with a separator: "\" when
// the name has a drive or server root, else the platform's.
QString SourceFolderOf(const QString& fileName);

// The namespace of the application's values, made on first use in a private
// scheme of its own that lives as long as the program. Documents import it
// through a connection. For the main thread.
TNamespace& ApplicationNamespace();

#pragma once

#include "elements/elementmessages.h"
#include "elements/genericroot.h"
#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "library/commentelements.h"
#include "library/libraryclasses.h"
#include "markup/knot.h"
#include "render/sheetsettings.h"

#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

// Sets the generic root's known classes for one test and puts the previous ones
// back, so that no test depends on the order the others ran in.
class TKnownClassesScope
{
public:
    explicit TKnownClassesScope(TElementClasses classes) : m_previous(TGenericRoot::KnownClasses())
    {
        TGenericRoot::SetKnownClasses(std::move(classes));
    }
    ~TKnownClassesScope() { TGenericRoot::SetKnownClasses(std::move(m_previous)); }
    TKnownClassesScope(const TKnownClassesScope&) = delete;
    TKnownClassesScope& operator=(const TKnownClassesScope&) = delete;

private:
    TElementClasses m_previous;
};

// The whole sheet painted as the render tool paints it.
inline QImage PaintWholeSheet(TSheet& sheet)
{
    const int width = sheet.SheetElement().Width();
    const int height = sheet.SheetElement().Height();
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    sheet.Paint(painter, QRect(0, 0, width, height),
                pfInactive | pfNoSelection | pfNoCaret | pfNoOverlay);
    return picture;
}

inline QString FixturePath(const char* name)
{
    return QStringLiteral(TESSEL_LIBRARY_FIXTURES "/") + QLatin1String(name);
}

// A document read from one of the fixture files with the document classes
// known, the way the program reads it, and shown on a sheet.
struct TFixtureDocument
{
    TKnownClassesScope known{DocumentElementClasses()};
    TKnot read;
    TElementMessages messages;
    std::unique_ptr<TScheme> scheme;
    TSheetSettings settings{nullptr};
    std::unique_ptr<TSheet> sheet;

    explicit TFixtureDocument(const char* name)
    {
        read.LoadFromFile(FixturePath(name));
        scheme = std::make_unique<TScheme>(&TGenericRoot::Class(), read.Name());
        scheme->SetMessageSink(&messages);
        // As opening the file does: names relative to the document resolve.
        scheme->SetFileName(FixturePath(name));
        scheme->LoadRoot(Root(), TFilerMode::Document, read);
    }
    ~TFixtureDocument()
    {
        if (sheet)
            Root().SetVisualParent(nullptr);
    }

    TVisualElement& Root() const { return *static_cast<TVisualElement*>(scheme->Root()); }

    // Lays the document out on a sheet of the given width (again when shown).
    void Show(int width)
    {
        if (sheet)
            Root().SetVisualParent(nullptr);
        sheet = std::make_unique<TSheet>(scheme.get(), &settings);
        sheet->SetMaxSize(QSize(width, TSheet::kUnlimited));
        Root().SetVisualParent(&sheet->SheetElement());
        sheet->Rearrange(true);
    }

    std::vector<TElement_Comment*> Comments() const
    {
        std::vector<TElement_Comment*> found;
        for (TVisualElement* child = Root().FirstVisualChild(); child;
             child = child->NextVisualSibling())
            if (auto* comment = dynamic_cast<TElement_Comment*>(child))
                found.push_back(comment);
        return found;
    }

    // The whole sheet painted as the render tool paints it.
    QImage Paint() const { return PaintWholeSheet(*sheet); }
};

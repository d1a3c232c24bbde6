/*
 * Loads short markup documents below a TGenericRoot, shows them on a sheet of limited width and
 * checks the arranged geometry, hit testing and painted pixels. PlaceholderSheet does all the
 * preparation in its constructor, in the order parse, load, limit the width, attach, arrange; the
 * tests then only read positions or paint. The scheme holds the element tree and the sheet shows
 * it, linked by the root's visual parent.
 */
#include "elements/genericroot.h"

#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "elements/unaccepted.h"
#include "markup/knot.h"
#include "render/sheetcanvas.h"
#include "render/sheetsettings.h"
#include "testsupport/qtprinters.h"

#include <QImage>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// A document of unknown elements on a sheet of limited width.
struct PlaceholderSheet
{
    // The sheet takes the addresses of the scheme and the settings, so it is declared after both
    // and destroyed before them.
    TScheme scheme{&TGenericRoot::Class(), QStringLiteral("Doc")};
    TSheetSettings settings{nullptr};
    TSheet sheet{&scheme, &settings};

    explicit PlaceholderSheet(const char* markup, int width)
    {
        TKnot knot;
        knot.ParseText(QString::fromUtf8(markup));
        scheme.LoadRoot(*scheme.Root(), TFilerMode::Document, knot);
        // The limit is set before Rearrange so that the arrangement works with it.
        sheet.SetMaxSize(QSize(width, TSheet::kUnlimited));
        Root().SetVisualParent(&sheet.SheetElement());
        sheet.Rearrange(true);
    }
    // The sheet goes before the scheme that holds the root, so the root is detached while both
    // still exist.
    ~PlaceholderSheet() { Root().SetVisualParent(nullptr); }

    TVisualElement& Root() { return *static_cast<TVisualElement*>(scheme.Root()); }
    std::vector<TElement_Unaccepted*> Placeholders()
    {
        std::vector<TElement_Unaccepted*> found;
        for (TVisualElement* child = Root().FirstVisualChild(); child; child = child->NextVisualSibling())
            if (auto* placeholder = dynamic_cast<TElement_Unaccepted*>(child))
                found.push_back(placeholder);
        return found;
    }
};

TEST(GenericRootOnASheet, PlaceholdersStackAndKeepWithinTheSheetWidth)
{
    PlaceholderSheet s("<Doc><A/><B x=\"1\"><C/><D/></B><Long text=\"" 
                       "a very long line of text that goes on and on, far beyond the width of the "
                       "narrow sheet it is shown on\"/></Doc>",
                       300);
    const std::vector<TElement_Unaccepted*> placeholders = s.Placeholders();
    // Fatal on purpose: the code below indexes three entries.
    ASSERT_EQ(placeholders.size(), 3u);
    TSheetCanvas& canvas = *s.sheet.Canvas();
    const QMargins padding = canvas.ElementPadding(steUnaccepted);

    // One line, four lines, one line: each as tall as its lines in the fixed font.
    const int lineHeight = canvas.FixedLineHeight();
    // B needs four lines because it has children: its opening tag, C, D and its closing tag.
    const int lines[] = {1, 4, 1};
    for (size_t i = 0; i < placeholders.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(placeholders[i]->Height(), padding.top() + lines[i] * lineHeight + padding.bottom());
        EXPECT_LE(placeholders[i]->Left() + placeholders[i]->Width(), s.Root().Width());
        if (i > 0) {
            EXPECT_EQ(placeholders[i]->Top(),
                      placeholders[i - 1]->Top() + placeholders[i - 1]->Height() + TGenericRoot::kGap);
        }
    }
    // A short placeholder is as wide as its text and padding, not stretched to the sheet.
    EXPECT_EQ(placeholders[0]->Width(),
              padding.left() + canvas.FixedTextWidth(QStringLiteral("<A/>")) + padding.right());
    EXPECT_LE(s.Root().Width(), 300);
    EXPECT_EQ(s.sheet.SheetElement().Width(), 300);
    EXPECT_EQ(s.sheet.SheetElement().Height(), s.Root().Top() + s.Root().Height());

    // Hit testing finds the placeholder under a point of its own.
    const QPoint inSecond = placeholders[1]->LocalToSheet(QPoint(2, placeholders[1]->Height() / 2));
    EXPECT_EQ(s.sheet.HitTest(inSecond), placeholders[1]);
}

TEST(GenericRootOnASheet, PaintsFramesAndTextInsideTheSheet)
{
    PlaceholderSheet s("<Doc><Para text=\"Hello\"/></Doc>", 200);
    const int height = s.sheet.SheetElement().Height();
    QImage picture(200, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&picture);
        s.sheet.Paint(painter, QRect(0, 0, 200, height), pfInactive | pfNoCaret | pfNoOverlay);
    }
    // The frame's inside and the text differ from the page around them.
    TElement_Unaccepted* para = s.Placeholders().front();
    const QRect frame(para->LocalToSheet(QPoint(0, 0)), para->BoundsRect().size());
    QSet<QRgb> colours;
    // QRect's bottom() and right() are the last row and column inside, hence <=.
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        for (int x = frame.left(); x <= frame.right(); ++x)
            colours.insert(picture.pixel(x, y));
    // The set keeps one entry per distinct colour, so a picture left white would give 1.
    EXPECT_GT(colours.size(), 4);
}

} // namespace

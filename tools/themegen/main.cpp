// Draws the picture of the built-in theme: every piece at the place the theme
// info cuts it from, and the colour swatches its pixel references read. Run by
// hand; the build embeds the picture it writes. With "--preview file" it also
// draws a few frames of the finished theme at several sizes, and the picture six
// times enlarged beside it ("file-picture.png"), to look at.

#include "markup/knot.h"
#include "render/sheettheme.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// The picture's size in pixels, which the pieces use up exactly: the last button, Cut(129, 108,
// 149, 128), ends in the last column and the last row.
constexpr int kWidth = 150;
constexpr int kHeight = 129;

// The palette: quiet neutrals, one blue accent, amber for substitutions and
// violet for logic frames.
const QColor kAccent(52, 120, 226);
const QColor kAccentDark(36, 96, 196);
const QColor kBorder(166, 174, 188);
const QColor kBorderStrong(128, 137, 152);
const QColor kInk(78, 86, 102);
const QColor kAmber(214, 168, 82);
const QColor kViolet(132, 112, 196);

// The colour is a copy, so the palette constant it came from keeps its own alpha.
QColor WithAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// Inclusive pixel coordinates, as the theme info writes them.
QRect Cut(int left, int top, int right, int bottom)
{
    // A QRect made from two points includes both, so Cut(0, 0, 22, 22) is 23 by 23 pixels.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Fills and outlines a box with a border one pixel wide. The inset of half a pixel puts the pen on
// pixel centres, so straight edges fill one row or column sharply in spite of antialiasing: a box
// from 0 to 23 is stroked from 0.5 to 22.5. The pen and brush stay set afterwards, so callers
// choose their own for what they draw next.
void RoundedBox(QPainter& painter, const QRectF& box, qreal radius, const QBrush& fill,
                const QColor& border)
{
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// The gradient is fixed in painter coordinates from the top to the bottom edge of box, so it has
// to be given the box that is then filled.
QLinearGradient Vertical(const QRectF& box, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// The element block: a dark, neutral stone that each element kind tints, so the
// light captions keep their contrast on every kind.
void DrawElement(QPainter& painter, QRect cut)
{
    // As a QRectF the right edge is left plus width, while QRect::right() is the last column: for
    // a cut from 0 to 22 they are 23 and 22. This is why the two kinds are not interchangeable in
    // the sums below.
    const QRectF box = cut;
    RoundedBox(painter, box, 5, Vertical(box, QColor(76, 80, 93), QColor(56, 60, 72)),
               QColor(40, 43, 52));
    painter.setPen(QPen(QColor(255, 255, 255, 46), 1));
    // A highlight in the row just below the border. It keeps 4 pixels from either side, clear of
    // the rounded corners: in a piece 23 wide it runs from 4 to 19.
    painter.drawLine(QPointF(cut.left() + 4, cut.top() + 1.5),
                     QPointF(cut.right() - 3, cut.top() + 1.5));
}

// Fields and containers share one piece: the container cuts away the outer
// columns, which give a field a faint halo against its neighbours.
void DrawField(QPainter& painter, QRect cut)
{
    // The halo in the two outer columns stops short of the corners: for Cut(0, 29, 14, 43) it
    // takes rows 31 to 40.
    painter.fillRect(QRect(cut.left(), cut.top() + 2, 1, cut.height() - 5), QColor(0, 0, 0, 14));
    painter.fillRect(QRect(cut.right(), cut.top() + 2, 1, cut.height() - 5), QColor(0, 0, 0, 14));
    // Leaves the outer columns to the halo and the last row to the shadow. For Cut(0, 29, 14, 43)
    // the frame ends at 43, so the shadow at bottom plus 0.5 lies in the middle of row 43.
    const QRectF frame(cut.left() + 1, cut.top(), cut.width() - 2, cut.height() - 1);
    // A soft shadow line under the frame.
    painter.setPen(QPen(QColor(0, 0, 0, 22), 1));
    painter.drawLine(QPointF(frame.left() + 2, frame.bottom() + 0.5),
                     QPointF(frame.right() - 2, frame.bottom() + 0.5));
    RoundedBox(painter, frame, 3, Vertical(frame, QColor(255, 255, 255), QColor(246, 248, 251)),
               kBorder);
    // The inner shadow must follow RoundedBox, whose fill would cover it.
    painter.setPen(QPen(QColor(0, 0, 0, 10), 1));
    painter.drawLine(QPointF(frame.left() + 2, frame.top() + 1.5),
                     QPointF(frame.right() - 2, frame.top() + 1.5));
}

void DrawComment(QPainter& painter, QRect cut)
{
    // The box already lies on pixel centres, so the paths below are stroked along it without
    // another inset.
    const QRectF box = QRectF(cut).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal fold = 6;
    QPainterPath note;
    note.moveTo(box.left(), box.top());
    note.lineTo(box.right() - fold, box.top());
    note.lineTo(box.right(), box.top() + fold);
    note.lineTo(box.right(), box.bottom());
    note.lineTo(box.left(), box.bottom());
    note.closeSubpath();
    painter.setPen(QPen(QColor(206, 182, 104), 1));
    painter.setBrush(QColor(255, 249, 222));
    painter.drawPath(note);
    // The folded paper: a triangle on the inner side of the diagonal cut that the outline makes in
    // the top right corner. It keeps the outline's pen and is drawn later, so that it lies over
    // the note.
    QPainterPath corner;
    corner.moveTo(box.right() - fold, box.top());
    corner.lineTo(box.right() - fold, box.top() + fold);
    corner.lineTo(box.right(), box.top() + fold);
    corner.closeSubpath();
    painter.setBrush(QColor(238, 222, 164));
    painter.drawPath(corner);
}

// A description hangs under the element it describes: a pale bubble whose tail
// points up into the element, with a quiet bar along its left edge.
void DrawDescription(QPainter& painter, QRect cut)
{
    // Leaves eight empty columns on the left and four rows above for the tail. For Cut(80, 0, 108,
    // 15) the body spans 88 to 109 across and 4 to 16 down.
    const QRectF body(cut.left() + 8, cut.top() + 4, cut.width() - 8, cut.height() - 4);
    const QColor border(194, 202, 216);
    const QColor fill(243, 246, 251);
    RoundedBox(painter, body, 3, fill, border);
    // The path is left open: the brush fills it as if it were closed, but the pen draws no line
    // along its base.
    QPainterPath tail;
    tail.moveTo(cut.left() + 10.5, cut.top() + 4.5);
    tail.lineTo(cut.left() + 11.5, cut.top() + 0.5);
    tail.lineTo(cut.left() + 15.5, cut.top() + 4.5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawPath(tail);
    // Paints the fill colour over the seam between tail and body so that they read as one shape;
    // it has to come after both.
    painter.fillRect(QRectF(cut.left() + 10.5, cut.top() + 4.6, 4.5, 1.2), fill);
    painter.fillRect(QRect(cut.left() + 10, cut.top() + 7, 2, cut.height() - 10),
                     QColor(150, 170, 210));
}

// Two nested rings one pixel wide, the inner one fainter. In a piece of 7 by 7 pixels they leave
// the middle 3 by 3 transparent.
void DrawMark(QPainter& painter, QRect cut)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(WithAlpha(kAccent, 230), 1));
    painter.drawRoundedRect(QRectF(cut).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter.setPen(QPen(WithAlpha(kAccent, 80), 1));
    painter.drawRect(QRectF(cut).adjusted(1.5, 1.5, -1.5, -1.5));
}

// Diagonal stripes two pixels wide that repeat every 8 pixels: in row 0 columns 0 and 1 are set,
// in row 1 columns 0 and 7. The period equals the side of the 8 by 8 piece, so the stripes
// continue without a break when copies are laid side by side.
void DrawHatch(QImage& image, QRect cut)
{
    for (int y = 0; y < cut.height(); ++y) {
        for (int x = 0; x < cut.width(); ++x) {
            if ((x + y) % 8 < 2)
                image.setPixelColor(cut.left() + x, cut.top() + y, WithAlpha(kAccent, 64));
        }
    }
}

void DrawChess(QPainter& painter, QRect cut)
{
    painter.fillRect(cut, QColor(255, 255, 255));
    const QColor dark(224, 228, 234);
    // The squares have a fixed side of 6, so the pattern fits a cut of 12 by 12 pixels. The two
    // dark ones lie on a diagonal, which lets the pattern continue from copy to copy.
    painter.fillRect(QRect(cut.left(), cut.top(), 6, 6), dark);
    painter.fillRect(QRect(cut.left() + 6, cut.top() + 6, 6, 6), dark);
}

void DrawUnaccepted(QPainter& painter, QRect cut)
{
    RoundedBox(painter, cut, 2, QColor(255, 243, 242), QColor(204, 92, 88));
}

void DrawSubstitution(QPainter& painter, QRect cut)
{
    const QRectF box = cut;
    RoundedBox(painter, box, 4, Vertical(box, QColor(255, 251, 238), QColor(253, 245, 222)),
               kAmber);
}

void DrawCheckBox(QPainter& painter, QRect cut, bool checked)
{
    // The box is 13 pixels wide in a cut of 14, so the last column and row stay transparent.
    // DrawSign does the same.
    const QRectF box(cut.left(), cut.top(), 13, 13);
    if (checked) {
        RoundedBox(painter, box, 2.5, Vertical(box, QColor(70, 138, 236), kAccent), kAccentDark);
        QPen tick(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(tick);
        painter.setBrush(Qt::NoBrush);
        // The points of the tick are measured from the corner of the 13 pixel box and do not scale
        // with the cut.
        const QPointF points[] = {box.topLeft() + QPointF(3.4, 6.6),
                                  box.topLeft() + QPointF(5.6, 8.8),
                                  box.topLeft() + QPointF(9.8, 4.2)};
        painter.drawPolyline(points, 3);
    } else {
        RoundedBox(painter, box, 2.5, Vertical(box, QColor(255, 255, 255), QColor(240, 243, 247)),
                   kBorderStrong);
    }
}

// Draws a white cross on a disc, or an exclamation mark when cross is false. The rim is a darker
// shade of the disc's own colour, so a new sign needs only one colour.
void DrawSign(QPainter& painter, QRect cut, const QColor& colour, bool cross)
{
    const QRectF disc(cut.left(), cut.top(), 13, 13);
    painter.setPen(QPen(colour.darker(118), 1));
    painter.setBrush(colour);
    painter.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    const QPointF origin = disc.topLeft();
    if (cross) {
        painter.setPen(QPen(Qt::white, 1.7, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(origin + QPointF(4.3, 4.3), origin + QPointF(8.7, 8.7));
        painter.drawLine(origin + QPointF(8.7, 4.3), origin + QPointF(4.3, 8.7));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // The bar and the dot are both 2.5 wide and start at 5.25, which centres them on 6.5, the
        // middle of the 13 pixel disc.
        painter.drawRoundedRect(QRectF(origin.x() + 5.25, origin.y() + 2.6, 2.5, 5.4), 1, 1);
        painter.drawEllipse(QRectF(origin.x() + 5.25, origin.y() + 8.9, 2.5, 2.5));
    }
}

void DrawReference(QPainter& painter, QRect cut)
{
    painter.setPen(QPen(kAccentDark, 1));
    painter.setBrush(kAccent);
    painter.drawEllipse(QRectF(cut).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The dot runs from 2.5 to 4.5, so its centre 3.5 is the middle of a piece of 7 pixels; a cut
    // of another size would need other offsets.
    painter.drawEllipse(QRectF(cut.left() + 2.5, cut.top() + 2.5, 2, 2));
}

void DrawDottedFrame(QImage& image, QRect cut)
{
    const QColor dot(96, 106, 124);
    for (int x = 0; x < cut.width(); ++x) {
        for (int y = 0; y < cut.height(); ++y) {
            // Set pixels alternate all the way round the edge. In the 6 by 6 piece the top row has
            // 0, 2 and 4, the corner at 5 is skipped, and the right column goes on with row 1.
            const bool edge = x == 0 || y == 0 || x == cut.width() - 1 || y == cut.height() - 1;
            if (edge && (x + y) % 2 == 0)
                image.setPixelColor(cut.left() + x, cut.top() + y, dot);
        }
    }
}

void DrawSingleFrame(QPainter& painter, QRect cut)
{
    painter.setPen(QPen(QColor(120, 130, 148), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(cut).adjusted(0.5, 0.5, -0.5, -0.5));
}

void DrawLogicFrame(QPainter& painter, QRect cut)
{
    // Only the border is drawn (the middle is left empty), so the frame is one
    // clean violet line with a faint inner echo that reads as depth.
    const QRectF box = QRectF(cut).adjusted(0, 0, 0, -1);
    // The shadow goes into the last row, which box leaves free, and stops 4 pixels short of the
    // sides because of the rounded corners.
    painter.setPen(QPen(QColor(0, 0, 0, 16), 1));
    painter.drawLine(QPointF(box.left() + 4, box.bottom() + 0.5),
                     QPointF(box.right() - 4, box.bottom() + 0.5));
    // Without a brush the inside stays transparent, so the fainter line drawn next is the only
    // thing within the border.
    RoundedBox(painter, box, 5, Qt::NoBrush, WithAlpha(kViolet, 210));
    painter.setPen(QPen(WithAlpha(kViolet, 48), 1));
    painter.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
}

enum class TButtonKind { Plain, Data, Logic, LogicData };

// The expand and collapse buttons of titled elements and logic frames: a small
// raised square with a chevron; "data" variants show that something is inside.
void DrawToggle(QPainter& painter, QRect cut, bool expanded, TButtonKind kind)
{
    // The kind is split into two independent choices: logic selects the hue, and data decides
    // whether that hue also tints the face and the border or the face stays neutral.
    const bool logic = kind == TButtonKind::Logic || kind == TButtonKind::LogicData;
    const bool data = kind == TButtonKind::Data || kind == TButtonKind::LogicData;
    const QColor tone = logic ? kViolet : kAccent;
    // A button of 15 pixels in the middle of a cut of 21, with 3 transparent pixels on each side.
    const QRectF box(cut.left() + 3, cut.top() + 3, 15, 15);
    const QColor top = data ? tone.lighter(185) : QColor(255, 255, 255);
    const QColor bottom = data ? tone.lighter(170) : QColor(236, 239, 244);
    RoundedBox(painter, box, 3.5, Vertical(box, top, bottom),
               data ? tone : (logic ? WithAlpha(kViolet, 170) : kBorderStrong));
    const QColor ink = data ? tone.darker(130) : (logic ? kViolet.darker(125) : kInk);
    QPen pen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    // The offsets are from the button's centre and y grows downwards, so the chevron points down
    // when expanded and right when collapsed.
    if (expanded) {
        const QPointF points[] = {c + QPointF(-3.5, -1.6), c + QPointF(0, 1.9),
                                  c + QPointF(3.5, -1.6)};
        painter.drawPolyline(points, 3);
    } else {
        const QPointF points[] = {c + QPointF(-1.6, -3.5), c + QPointF(1.9, 0),
                                  c + QPointF(-1.6, 3.5)};
        painter.drawPolyline(points, 3);
    }
}

// Draws the pieces that may be antialiased. The cuts have to agree with those in the theme info,
// so a piece that is moved or resized here must be changed there as well. The painter ends on
// return, which leaves the image free for direct pixel access in DrawTheme.
void DrawPieces(QImage& image)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    DrawElement(painter, Cut(0, 0, 22, 22));
    DrawComment(painter, Cut(59, 0, 77, 13));
    DrawDescription(painter, Cut(80, 0, 108, 15));
    DrawMark(painter, Cut(41, 0, 47, 6));
    DrawChess(painter, Cut(30, 16, 41, 27));
    DrawUnaccepted(painter, Cut(43, 16, 54, 26));
    // A cut whose top and bottom are equal is one row high: this line is 15 pixels by 1.
    painter.fillRect(Cut(64, 15, 78, 15), QColor(204, 209, 218));

    DrawField(painter, Cut(0, 29, 14, 43));
    DrawSubstitution(painter, Cut(26, 29, 40, 49));
    painter.fillRect(QRect(52, 28, 8, 1), WithAlpha(kAmber, 190));
    // Covers rows 29 to 49, the same rows as the substitution piece to its left.
    painter.fillRect(QRect(61, 29, 1, 21), WithAlpha(kAmber, 190));

    DrawCheckBox(painter, Cut(26, 51, 39, 64), true);
    DrawCheckBox(painter, Cut(41, 51, 54, 64), false);
    DrawSign(painter, Cut(56, 51, 69, 64), QColor(232, 158, 36), false);
    DrawSign(painter, Cut(71, 51, 84, 64), QColor(214, 62, 58), true);

    DrawSingleFrame(painter, Cut(29, 87, 33, 91));
    DrawReference(painter, Cut(46, 89, 52, 95));
    DrawLogicFrame(painter, Cut(33, 97, 52, 117));

    // The buttons are 25 columns apart, which leaves four empty columns between cuts of 21. The
    // row at 108 has the plain ones and the row at 86 those of logic frames; in both, collapsed
    // comes before expanded and the data pair comes last.
    DrawToggle(painter, Cut(54, 108, 74, 128), false, TButtonKind::Plain);
    DrawToggle(painter, Cut(79, 108, 99, 128), true, TButtonKind::Plain);
    DrawToggle(painter, Cut(104, 108, 124, 128), false, TButtonKind::Data);
    DrawToggle(painter, Cut(129, 108, 149, 128), true, TButtonKind::Data);
    DrawToggle(painter, Cut(54, 86, 74, 106), false, TButtonKind::Logic);
    DrawToggle(painter, Cut(79, 86, 99, 106), true, TButtonKind::Logic);
    DrawToggle(painter, Cut(104, 86, 124, 106), false, TButtonKind::LogicData);
    DrawToggle(painter, Cut(129, 86, 149, 106), true, TButtonKind::LogicData);
}

// One pixel of the picture and the unpremultiplied colour it must hold. The swatches are set last
// and replace what is there, so a new one needs a place that no piece covers.
struct TSwatch
{
    int x, y;
    QRgb colour;
};

// The colours the theme info reads by pixel: element tints, field tints and font colours.
const TSwatch kSwatches[] = {
    {24, 0, qRgba(103, 130, 254, 133)},  {24, 1, qRgba(166, 200, 235, 133)},
    {24, 2, qRgba(13, 98, 195, 133)},    {24, 3, qRgba(182, 166, 195, 133)},
    {26, 0, qRgba(239, 242, 255, 255)},  {27, 0, qRgba(42, 55, 104, 255)},
    {28, 0, qRgba(0, 0, 0, 255)},        {29, 0, qRgba(0, 0, 0, 255)},
    {30, 0, qRgba(0, 0, 0, 255)},        {31, 0, qRgba(142, 137, 104, 255)},
    {16, 29, qRgba(228, 236, 251, 133)}, {16, 30, qRgba(231, 214, 250, 133)},
    {16, 31, qRgba(243, 215, 204, 133)}, {16, 32, qRgba(207, 243, 226, 133)},
};

// Builds the picture in two steps that cannot be swapped: first the painted pieces in
// premultiplied form, then the exact pixels after the conversion.
QImage DrawTheme()
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    DrawPieces(image);
    {
        // In premultiplied form a channel of 200 with alpha 133 is stored as 104 and comes back as
        // 199; in this format setPixel keeps the 200.
        QImage straight = image.convertToFormat(QImage::Format_ARGB32);
        image = straight;
    }
    // Pixel-exact patterns and swatches are set directly in the unpremultiplied
    // picture: painting a half-transparent colour would round it through
    // premultiplication and change the values the theme info reads.
    DrawHatch(image, Cut(33, 0, 40, 7));
    DrawDottedFrame(image, Cut(34, 87, 39, 92));
    for (const TSwatch& swatch : kSwatches)
        image.setPixel(swatch.x, swatch.y, swatch.colour);
    return image;
}

// A board of frames drawn through the theme at several sizes.
QImage Preview(const QImage& picture, const QString& infoFile)
{
    QFile file(infoFile);
    // The null image makes the save in main fail, so the tool ends with exit code 1.
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    TUniversalImage universal;
    universal.AddFrame(picture);
    TSheetTheme theme;
    theme.Load(file.readAll(), universal);
    // Problems in the theme info are only printed; the board is still drawn, so their effect can
    // be seen.
    for (const TThemeProblem& problem : theme.Problems())
        std::fprintf(stderr, "%s\n", qPrintable(problem.Text()));

    QImage board(520, 470, QImage::Format_ARGB32_Premultiplied);
    board.fill(QColor(250, 251, 252));
    QPainter painter(&board);
    const TSheetThemeElement frames[] = {
        steElement,           steElementCommand, steElementTechnical,
        steElementExpression, steField,          steNamePrivate,
        steContainer,         steSubstitution,   steComment,
        steDescription,       steUnaccepted,     steLogicFrame,
        steFrameDot,          steFrameSingle,    steMark,
        steImageChess};
    const QSize sizes[] = {{1, 1}, {10, 10}, {24, 18}, {60, 24}, {110, 40}};
    int y = 6;
    int row = 0;
    for (TSheetThemeElement element : frames) {
        // Even rows go into the left column at 6, odd ones into the right at 266. The five sizes
        // bring x from 6 to 241, inside the 260 pixels of a column.
        int x = 6 + (row % 2) * 260;
        for (QSize size : sizes) {
            theme.Element(element).DrawFrame(painter, QRect(QPoint(x, y), size));
            x += size.width() + 6;
            if (x > (row % 2) * 260 + 250)
                break;
        }
        // Moves down only after the right column is filled. The step of 46 leaves 6 pixels below
        // the tallest frame, which is 40 high.
        if (row % 2 == 1)
            y += 46;
        ++row;
    }
    int x = 6;
    for (TSheetThemeElement element :
         {steCheckBoxChecked, steCheckBoxUnchecked, steNeedValueSign, steErrorSign,
          steReferenceSign, steCollapsed, steExpanded, steCollapsedData, steExpandedData,
          steLogicFrameCollapsed, steLogicFrameExpanded, steLogicFrameCollapsedData,
          steLogicFrameExpandedData}) {
        // Images are drawn at their own size, so the step to the next one comes from the piece's
        // width.
        theme.Element(element).DrawImage(painter, QPoint(x, y));
        x += theme.Element(element).PieceSize().width() + 6;
    }
    // Caption and value text in the theme's fonts over an element and a field.
    y += 30;
    // The 16 frames fill 8 rows, so y is 6 + 8 * 46 = 374 before the step of 30, and the block
    // ends at 448 on a board 470 high. More frames would need a higher board.
    const QRect block(6, y, 240, 44);
    theme.Element(steElement).DrawFrame(painter, block);
    QFont caption = theme.Font(stfStone).Font();
    painter.setFont(caption);
    const TColor captionColor = theme.Font(stfStone).color;
    // TColor is read with red in the lowest byte, then green, then blue. The shift binds tighter
    // than the mask, so each term is one byte.
    painter.setPen(QColor(int(captionColor & 0xFF), int(captionColor >> 8 & 0xFF),
                          int(captionColor >> 16 & 0xFF)));
    painter.drawText(QRect(block.left() + 8, block.top() + 2, 80, 20), Qt::AlignVCenter, "Title");
    const QRect field(block.left() + 70, block.top() + 8, 160, 24);
    theme.Element(steField).DrawFrame(painter, field);
    painter.setFont(theme.Font(stfValue).Font());
    painter.setPen(Qt::black);
    painter.drawText(field.adjusted(9, 1, -9, -1), Qt::AlignVCenter, "Value text");
    return board;
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object exists, because its constructor loads the platform
    // plugin. With this plugin the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    QString previewFile;
    const qsizetype previewAt = arguments.indexOf(QStringLiteral("--preview"));
    if (previewAt >= 0 && previewAt + 1 < arguments.size()) {
        previewFile = arguments.at(previewAt + 1);
        // Removes the option together with its value, so that the first argument left is the
        // output file wherever --preview stood.
        arguments.remove(previewAt, 2);
    }
    const QString output =
        arguments.isEmpty() ? QStringLiteral(TESSEL_THEME_PICTURE) : arguments.first();

    const QImage picture = DrawTheme();
    if (!picture.save(output, "PNG")) {
        std::fprintf(stderr, "themegen: cannot write %s\n", qPrintable(output));
        return 1;
    }
    // The theme picture is already saved at this point, so a failure in the preview leaves it in
    // place and only changes the exit code.
    if (!previewFile.isEmpty()) {
        const QString info = QStringLiteral(TESSEL_THEME_INFO);
        const QImage board = Preview(picture, info);
        // The picture itself six times enlarged, over a mid grey so the
        // transparent parts show, pixel by pixel.
        QImage enlarged(picture.size() * 6, QImage::Format_ARGB32_Premultiplied);
        enlarged.fill(QColor(200, 204, 210));
        {
            QPainter painter(&enlarged);
            // Without the smooth transform hint each pixel becomes a plain block of 6 by 6, so 150
            // by 129 turns into 900 by 774.
            painter.drawImage(enlarged.rect(), picture);
        }
        QString enlargedFile = previewFile;
        // Inserted before the last dot: "board.png" gives "board-picture.png".
        enlargedFile.insert(enlargedFile.lastIndexOf(u'.'), u"-picture");
        // Both files are written as PNG whatever their extension. If the board cannot be saved,
        // the enlarged picture is not attempted.
        if (!board.save(previewFile, "PNG") || !enlarged.save(enlargedFile, "PNG")) {
            std::fprintf(stderr, "themegen: cannot write %s\n", qPrintable(previewFile));
            return 1;
        }
    }
    return 0;
}

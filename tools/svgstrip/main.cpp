// Assembles a horizontal strip of square pictures from SVG files: each file is
// rendered into one tile of the given size, left to right, on a transparent
// background, and the strip is written as a 32-bit PNG with alpha. The build runs
// it for every strip it embeds.
//
//   svgstrip <size> <output.png> <picture.svg>...
//   svgstrip --scaled <size> <output.png> <picture.svg>...
//   svgstrip --preview <scale> <output.png> <strip.png>...
//
// --scaled draws pictures of any size scaled to the tile, for pictures such as
// the program's icon that are made in one drawing for several sizes.
// The preview draws strips enlarged, pixel for pixel, over a light checkerboard
// and at their real size beside a light and a dark background, to look at.

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

int Fail(const QString& text)
{
    std::fprintf(stderr, "svgstrip: %s\n", qPrintable(text));
    return 1;
}

enum class TPictureSize { Exact, Scaled };

int MakeStrip(int size, const QString& output, const QStringList& pictures, TPictureSize fit)
{
    QImage strip(size * int(pictures.size()), size, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    for (int index = 0; index < pictures.size(); ++index) {
        QSvgRenderer renderer(pictures[index]);
        if (!renderer.isValid())
            return Fail(QStringLiteral("cannot read %1").arg(pictures[index]));
        // Pictures are drawn on a grid of their own size; another size would
        // blur the strokes that were placed on whole pixels.
        const QSize drawn = renderer.defaultSize();
        if (fit == TPictureSize::Exact && drawn != QSize(size, size))
            return Fail(QStringLiteral("%1 is %2x%3, the strip needs %4x%4")
                            .arg(pictures[index])
                            .arg(drawn.width())
                            .arg(drawn.height())
                            .arg(size));
        renderer.render(&painter, QRectF(index * size, 0, size, size));
    }
    painter.end();
    // Non-premultiplied on disk, as image readers expect of PNG.
    if (!strip.convertToFormat(QImage::Format_ARGB32).save(output, "PNG"))
        return Fail(QStringLiteral("cannot write %1").arg(output));
    return 0;
}

int MakePreview(int scale, const QString& output, const QStringList& strips)
{
    QList<QImage> images;
    int width = 0;
    int height = 8;
    for (const QString& name : strips) {
        QImage image(name);
        if (image.isNull())
            return Fail(QStringLiteral("cannot read %1").arg(name));
        images.append(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        width = std::max(width, image.width() * scale + 16 + 2 * image.width() + 24);
        height += image.height() * scale + 8;
    }
    QImage board(width + 16, height, QImage::Format_ARGB32_Premultiplied);
    board.fill(QColor(255, 255, 255));
    QPainter painter(&board);
    int top = 8;
    for (const QImage& image : images) {
        const QRect enlarged(8, top, image.width() * scale, image.height() * scale);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRect cell(enlarged.left() + x * scale, top + y * scale, scale, scale);
                painter.fillRect(cell,
                                 ((x + y) % 2) ? QColor(236, 238, 242) : QColor(248, 249, 251));
            }
        painter.drawImage(enlarged, image);
        // Tile borders, so that a stroke running into the next tile shows.
        painter.setPen(QColor(255, 0, 160, 90));
        for (int x = image.height(); x < image.width(); x += image.height())
            painter.drawLine(enlarged.left() + x * scale, top, enlarged.left() + x * scale,
                             enlarged.bottom());
        const int left = enlarged.right() + 16;
        painter.fillRect(QRect(left, top, image.width() + 8, image.height() + 8),
                         QColor(255, 255, 255));
        painter.drawImage(left + 4, top + 4, image);
        painter.fillRect(
            QRect(left, top + image.height() + 12, image.width() + 8, image.height() + 8),
            QColor(60, 64, 74));
        painter.drawImage(left + 4, top + image.height() + 16, image);
        top += image.height() * scale + 8;
    }
    painter.end();
    if (!board.save(output, "PNG"))
        return Fail(QStringLiteral("cannot write %1").arg(output));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString mode = arguments.isEmpty() ? QString() : arguments.first();
    const bool preview = mode == QLatin1String("--preview");
    const bool scaled = mode == QLatin1String("--scaled");
    if (preview || scaled)
        arguments.removeFirst();
    bool ok = false;
    const int number = arguments.isEmpty() ? 0 : arguments.first().toInt(&ok);
    if (arguments.size() < 3 || !ok || number <= 0 || number > 256)
        return Fail(
            QStringLiteral("usage: svgstrip <size> <output.png> <picture.svg>...\n"
                           "       svgstrip --scaled <size> <output.png> <picture.svg>...\n"
                           "       svgstrip --preview <scale> <output.png> <strip.png>..."));
    const QString output = arguments[1];
    const QStringList inputs = arguments.mid(2);
    if (preview)
        return MakePreview(number, output, inputs);
    return MakeStrip(number, output, inputs, scaled ? TPictureSize::Scaled : TPictureSize::Exact);
}

/*
 * Finds the index, in the small class image list, of a picture for a folder or a file name. Both
 * lookups first try to copy the desktop theme's icon into that list, and fall back to the
 * program's own generic picture. The results stay in function-local statics, so a later change of
 * theme is not noticed.
 */
#include "library/fileicons.h"

#include "library/pathpalette.h"
#include "markup/pathutils.h"
#include "render/classimages.h"

#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>

namespace {

// The theme's picture named iconName at the small list's size, appended to the
// list; -1 when the theme has none.
int AddThemeIcon(const QString& iconName)
{
    if (iconName.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return -1;
    const QIcon icon = QIcon::fromTheme(iconName);
    if (icon.isNull())
        return -1;
    TImageList& list = ClassSmallImages();
    QImage picture = icon.pixmap(list.Size()).toImage().convertToFormat(QImage::Format_ARGB32);
    if (picture.size() != list.Size())
        picture = picture.scaled(list.Size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // For a 16 by 16 list, a 32 by 24 picture was scaled to 16 by 12 and is now centred on a
    // transparent square, 2 pixels down.
    if (picture.size() != list.Size()) {
        QImage framed(list.Size(), QImage::Format_ARGB32);
        framed.fill(Qt::transparent);
        QPainter painter(&framed);
        painter.drawImage((list.Width() - picture.width()) / 2,
                          (list.Height() - picture.height()) / 2, picture);
        painter.end();
        picture = framed;
    }
    return list.AddImageStrip(picture);
}

} // namespace

int FolderIconIndex()
{
    static const int index = [] {
        const int themed = AddThemeIcon(QStringLiteral("folder"));
        return themed >= 0 ? themed : PathImageIndex(TPathSmallImage::Folder);
    }();
    return index;
}

int FileTypeIconIndex(const QString& fileName)
{
    static QHash<QString, int> byExtension;
    const QString extension = ExtractExtNoDot(fileName).toLower();
    if (const auto found = byExtension.constFind(extension); found != byExtension.cend())
        return *found;

    int index = -1;
    if (!extension.isEmpty()) {
        const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + extension,
                                                               QMimeDatabase::MatchExtension);
        // The exact icon comes first ("image-png"), then the broader one ("image-x-generic"),
        // which more themes have.
        index = AddThemeIcon(type.iconName());
        if (index < 0)
            index = AddThemeIcon(type.genericIconName());
    }
    if (index < 0)
        index = PathImageIndex(TPathSmallImage::File);
    // A fallback index is cached too, so a theme without the picture is not searched again.
    byExtension.insert(extension, index);
    return index;
}

#include "render/classimages.h"

#include <QImage>

namespace {

const QString kCharStrip = QStringLiteral("diClassesCharImages");
const QString kSmallStrip = QStringLiteral("diClassesSmallImages");
const QString kLargeStrip = QStringLiteral("diClassesLargeImages");

// One list with the index where its element-library strip starts. The strip is
// added when the list is made, so it usually starts at 0, but nothing relies on it.
struct TClassList
{
    TClassList(int size, const QString& strip) : list(size, size)
    {
        first = AddImageStripResource(list, strip);
    }
    TImageList list;
    int first = -1;
};

TClassList& CharList()
{
    static TClassList list(12, kCharStrip);
    return list;
}

TClassList& SmallList()
{
    static TClassList list(16, kSmallStrip);
    return list;
}

TClassList& LargeList()
{
    static TClassList list(32, kLargeStrip);
    return list;
}

int IndexIn(const TClassList& list, int place)
{
    return list.first < 0 ? -1 : list.first + place;
}

} // namespace

TImageList& ClassCharImages()
{
    return CharList().list;
}

TImageList& ClassSmallImages()
{
    return SmallList().list;
}

TImageList& ClassLargeImages()
{
    return LargeList().list;
}

int AddImageStripResource(TImageList& list, const QString& stripName)
{
    const QImage strip(QStringLiteral(":/images/") + stripName + QStringLiteral(".png"));
    return list.AddImageStrip(strip);
}

int ClassImageIndex(TClassCharImage image)
{
    return IndexIn(CharList(), int(image));
}

int ClassImageIndex(TClassSmallImage image)
{
    return IndexIn(SmallList(), int(image));
}

int ClassImageIndex(TClassLargeImage image)
{
    return IndexIn(LargeList(), int(image));
}

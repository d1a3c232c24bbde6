#pragma once

#include "render/ninepatch.h"

#include <QImage>
#include <QList>
#include <QMargins>
#include <QRgb>
#include <QString>

#include <functional>
#include <optional>

class TKnot;

// Something in a theme that could not be used as written. Reading goes on with
// the documented default or a clamped value; place names the knot and attribute
// ("Field.Zone") or the file.
struct TThemeProblem
{
    QString place;
    QString reason;

    QString Text() const { return place.isEmpty() ? reason : place + u": " + reason; }
    friend bool operator==(const TThemeProblem&, const TThemeProblem&) = default;
};

// Reads the value forms of theme-info attributes. Nothing here throws: a bad value
// gives the default and a problem.
class TThemeInfoReader
{
public:
    // The picture is the one pixel references point into; both must outlive the reader.
    TThemeInfoReader(const QImage& picture, QList<TThemeProblem>& problems);

    // "x,y": the colour (0xAARRGGBB) of that pixel, with x and y clamped into the
    // picture. Nothing when the attribute is missing, is not two integers or the
    // picture is empty.
    std::optional<QRgb> ReadPixel(TKnot& knot, QStringView name);
    // Up to four integers "left,top,right,bottom"; a missing item is 0, as is one
    // that is no integer (reported); each is clamped into min..max (reported).
    QMargins ReadFourNumbers(TKnot& knot, QStringView name, int min, int max);
    // 0 stretch, 1 tile, 2 empty; anything else gives stretch (reported).
    TFillMode ReadFillMode(TKnot& knot, QStringView name);
    int ReadInteger(TKnot& knot, QStringView name, int defaultValue);
    bool ReadBool(TKnot& knot, QStringView name, bool defaultValue);

    void Report(const TKnot& knot, QStringView name, const QString& reason);

private:
    const QImage& m_picture;
    QList<TThemeProblem>& m_problems;
};

// Answers the installed family that stands for a requested family name, or an
// empty text when there is none.
using TFontFamilyLookup = std::function<QString(const QString& requested)>;

// The families of the font database: a name installed as it is (ignoring case),
// or one the system's font configuration maps to a real substitute (a name merely
// replaced by the generic default font does not count). Needs a QGuiApplication;
// without one every name is unknown.
TFontFamilyLookup SystemFontFamilies();

// The first of the ","-separated names (not trimmed) that lookup knows, as the
// installed family; empty when there is none.
QString ChooseFontFamily(const QString& names, const TFontFamilyLookup& lookup);

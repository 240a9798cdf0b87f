// Dialog base units measured from a font, and the conversion to pixels.
#include "ui/qt/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace korvel {
namespace {

int AverageCharWidth(const QFontMetrics& metrics)
{
    const int alphabetWidth =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return (alphabetWidth / 26 + 1) / 2;  // 52 letters, rounded
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font)
    : DialogUnits(AverageCharWidth(QFontMetrics(font)), QFontMetrics(font).height())
{}

DialogUnits::DialogUnits(int averageCharWidth, int fontHeight)
    : averageCharWidth_(averageCharWidth), fontHeight_(fontHeight)
{}

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const
{
    return {ToPixelsX(x), ToPixelsY(y), ToPixelsX(width), ToPixelsY(height)};
}

}  // namespace korvel

// Dialog units to pixels for one dialog font: a horizontal unit is a quarter of
// the font's average character width, a vertical unit an eighth of its height.
#pragma once

#include <QRect>

class QFont;

namespace korvel {

class DialogUnits {
public:
    // The average width is measured over the 52 Latin letters, the text the
    // templates were sized for, so that a control fits its text in any font.
    explicit DialogUnits(const QFont& font);
    DialogUnits(int averageCharWidth, int fontHeight);

    int ToPixelsX(int units) const { return units * averageCharWidth_ / 4; }
    int ToPixelsY(int units) const { return units * fontHeight_ / 8; }
    QRect ToPixels(int x, int y, int width, int height) const;

    int averageCharWidth() const { return averageCharWidth_; }
    int fontHeight() const { return fontHeight_; }

private:
    int averageCharWidth_;
    int fontHeight_;
};

}  // namespace korvel

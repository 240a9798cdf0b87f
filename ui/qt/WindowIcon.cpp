// Loads the printer icon from the Qt resources.
#include "ui/qt/WindowIcon.h"

#include <QString>

#ifdef KORVEL_HAVE_QT_SVG
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#endif

#include <array>

namespace korvel {
namespace {

constexpr const char* kIconPath = ":/korvel/printer.svg";

}  // namespace

QIcon LoadWindowIcon()
{
#ifdef KORVEL_HAVE_QT_SVG
    // Rendered once per size, so the icon does not depend on a plugin being found
    // at run time.
    QSvgRenderer renderer(QString::fromLatin1(kIconPath));
    if (!renderer.isValid()) {
        return {};
    }
    QIcon icon;
    for (const int size : std::array{16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
#else
    return QIcon(QString::fromLatin1(kIconPath));
#endif
}

}  // namespace korvel

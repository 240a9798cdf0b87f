// Turns a dialog template into widgets: the dialog's font, caption and fixed
// size, and one child widget per control, placed in pixels converted from
// dialog units of that font.
#pragma once

#include "ui/DialogTemplates.h"
#include "ui/qt/DialogControls.h"
#include "ui/qt/DialogUnits.h"

#include <QFont>
#include <QIcon>
#include <QRect>

class QDialog;

namespace korvel {

class DialogBuilder {
public:
    explicit DialogBuilder(const DialogTemplate& dialogTemplate);

    // icon is shown by the template's icon controls.
    DialogControls Build(QDialog& dialog, const QIcon& icon) const;

    // Where a control goes, in pixels of the dialog's client area.
    QRect ControlRect(const DialogControl& control) const;
    QSize DialogSize() const;

    const QFont& font() const { return font_; }
    const DialogUnits& units() const { return units_; }

    // The size of an icon control, which ignores the template's size.
    static constexpr int kIconPixels = 32;

private:
    const DialogTemplate& template_;
    QFont font_;
    DialogUnits units_;
};

}  // namespace korvel

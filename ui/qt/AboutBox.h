// The About box (template 100): the tool's name and version, a detail text,
// and OK.
#pragma once

#include "ui/qt/DialogControls.h"

#include <QDialog>

#include <string>

class QIcon;

namespace korvel {

class AboutBox final : public QDialog {
public:
    AboutBox(QWidget* owner, const QIcon& icon, const std::string& detail);

    const DialogControls& controls() const { return controls_; }

private:
    DialogControls controls_;
};

}  // namespace korvel

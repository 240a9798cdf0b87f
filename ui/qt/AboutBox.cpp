// The About box built from its template.
#include "ui/qt/AboutBox.h"

#include "ui/DialogTemplates.h"
#include "ui/qt/DialogBuilder.h"

#include <QAbstractButton>
#include <QIcon>

namespace korvel {

AboutBox::AboutBox(QWidget* owner, const QIcon& icon, const std::string& detail) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowIcon(icon);
    controls_ = DialogBuilder(AboutTemplate()).Build(*this, icon);
    controls_.SetText(dlg::kAboutDetail, detail);
    if (auto* ok = qobject_cast<QAbstractButton*>(controls_.Find(dlg::kAboutOk))) {
        connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    }
}

}  // namespace korvel

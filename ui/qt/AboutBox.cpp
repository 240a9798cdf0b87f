// The About box built from its template.
#include "ui/qt/AboutBox.h"

#include "translations/ShownText.h"
#include "ui/DialogTemplates.h"
#include "ui/qt/DialogBuilder.h"

#include <QAbstractButton>
#include <QIcon>

#include <string_view>

namespace korvel {
namespace {

// The workflow writes the detail in English, for the log's sake: its first
// line is ours to translate, the rest are the printer's names and versions.
std::string ShownDetail(const std::string& detail)
{
    constexpr std::string_view kHeading = QT_TRANSLATE_NOOP("AboutBox", "This package installs:");
    if (!detail.starts_with(kHeading)) {
        return detail;
    }
    return ShownText(trctx::kAboutBox, std::string(kHeading)) + detail.substr(kHeading.size());
}

}  // namespace

AboutBox::AboutBox(QWidget* owner, const QIcon& icon, const std::string& detail) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowIcon(icon);
    controls_ = DialogBuilder(AboutTemplate()).Build(*this, icon);
    controls_.SetText(dlg::kAboutDetail, ShownDetail(detail));
    if (auto* ok = qobject_cast<QAbstractButton*>(controls_.Find(dlg::kAboutOk))) {
        connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    }
}

}  // namespace korvel

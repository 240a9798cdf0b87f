// One widget per template control, placed in pixels of the dialog font.
#include "ui/qt/DialogBuilder.h"

#include "translations/ShownText.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QString>

#include <memory>
#include <string_view>

namespace korvel {
namespace {

// A template's text in the reader's language.
QString Shown(int templateId, std::string_view text)
{
    return QString::fromStdString(ShownText(TemplateContext(templateId), std::string(text)));
}

QFont TemplateFont(const DialogTemplate& dialogTemplate)
{
    // A font the desktop lacks falls back to its standard sans-serif face.
    QFont font(QString::fromStdString(ShownText(trctx::kDialogFont, std::string(dialogTemplate.fontName))),
               dialogTemplate.fontPointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// The dialog owns every child from here on.
template <typename Widget>
Widget* MakeChild(QDialog& dialog)
{
    return std::make_unique<Widget>(&dialog).release();
}

Qt::Alignment ToQtAlignment(TextAlignment alignment)
{
    // Static texts start at the top of their box.
    return (alignment == TextAlignment::Centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop;
}

QWidget* MakeStaticText(QDialog& dialog, int templateId, const DialogControl& control)
{
    auto* label = MakeChild<QLabel>(dialog);
    // Printer replies end up in these fields: never interpret them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(ToQtAlignment(control.style.alignment));
    if (control.style.sunkenBorder) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
        // A framed label indents its text on every aligned edge; at the top
        // that pushes the line out of a field only one line high, so the
        // text is centred vertically and indented on its side only.
        label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        label->setIndent(2);
    }
    label->setText(Shown(templateId, control.text));
    return label;
}

QWidget* MakeIcon(QDialog& dialog, const QIcon& icon)
{
    auto* label = MakeChild<QLabel>(dialog);
    label->setPixmap(icon.pixmap(DialogBuilder::kIconPixels, DialogBuilder::kIconPixels));
    return label;
}

QWidget* MakePushButton(QDialog& dialog, int templateId, const DialogControl& control)
{
    auto* button = MakeChild<QPushButton>(dialog);
    button->setText(Shown(templateId, control.text));
    button->setDefault(control.style.defaultButton);
    return button;
}

QWidget* MakeProgressBar(QDialog& dialog)
{
    auto* bar = MakeChild<QProgressBar>(dialog);
    bar->setTextVisible(false);  // the dialog shows the percentage itself
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

}  // namespace

DialogBuilder::DialogBuilder(const DialogTemplate& dialogTemplate)
    : template_(dialogTemplate), font_(TemplateFont(dialogTemplate)), units_(font_)
{}

QRect DialogBuilder::ControlRect(const DialogControl& control) const
{
    const QRect rect = units_.ToPixels(control.x, control.y, control.width, control.height);
    if (control.kind == ControlKind::Icon) {
        return {rect.topLeft(), QSize(kIconPixels, kIconPixels)};
    }
    return rect;
}

QSize DialogBuilder::DialogSize() const
{
    return {units_.ToPixelsX(template_.width), units_.ToPixelsY(template_.height)};
}

DialogControls DialogBuilder::Build(QDialog& dialog, const QIcon& icon) const
{
    dialog.setFont(font_);
    dialog.setWindowTitle(Shown(template_.id, template_.caption));
    dialog.setFixedSize(DialogSize());

    DialogControls controls;
    for (const DialogControl& control : template_.controls) {
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ControlKind::StaticText:
            widget = MakeStaticText(dialog, template_.id, control);
            break;
        case ControlKind::Icon:
            widget = MakeIcon(dialog, icon);
            break;
        case ControlKind::PushButton:
            widget = MakePushButton(dialog, template_.id, control);
            break;
        case ControlKind::ProgressBar:
            widget = MakeProgressBar(dialog);
            break;
        }
        widget->setGeometry(ControlRect(control));
        if (control.style.hidden) {
            widget->hide();
        }
        controls.Add(control, widget);
    }
    return controls;
}

}  // namespace korvel

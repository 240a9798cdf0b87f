// The Qt dialogs built from their templates: every control's widget kind, text,
// alignment and place in pixels of the dialog font's units.
#include "tests/support/IdleEvents.h"
#include "ui/DialogTemplates.h"
#include "ui/qt/AboutBox.h"
#include "ui/qt/DialogBuilder.h"
#include "ui/qt/DialogUnits.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/ProgressWindow.h"
#include "ui/qt/WindowIcon.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

namespace korvel {
namespace {

using testing::IdleEvents;

TEST(DialogUnits, ScaleByAQuarterCharacterAndAnEighthLine)
{
    // With DialogUnits(6, 13), x and width scale by 6/4 and y and height by 13/8, each truncated
    // on its own. For example, 276 gives 448.5, shown as 448, and a width of 3 gives 4.5, shown as
    // 4.
    const DialogUnits units(6, 13);
    struct Case {
        int x, y, width, height;
        QRect pixels;
    };
    for (const Case& c : {Case{0, 0, 0, 0, QRect(0, 0, 0, 0)}, Case{4, 8, 4, 8, QRect(6, 13, 6, 13)},
                          Case{258, 276, 52, 23, QRect(387, 448, 78, 37)}, Case{1, 1, 3, 7, QRect(1, 1, 4, 11)}}) {
        EXPECT_EQ(units.ToPixels(c.x, c.y, c.width, c.height), c.pixels) << c.x << "," << c.y;
    }
}

// The metrics come from whatever font the system supplies, so only the point size is exact and the
// rest are lower bounds.
TEST(DialogUnits, MeasuredFromTheDialogFont)
{
    const DialogBuilder builder(MainWindowTemplate());
    EXPECT_EQ(builder.font().pointSize(), 8);
    EXPECT_GT(builder.units().averageCharWidth(), 2);
    EXPECT_GT(builder.units().fontHeight(), 6);
}

// Returns the text of a label or push button; any other widget gives an empty string.
std::string TextOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text().toStdString();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        return button->text().toStdString();
    }
    return {};
}

// Every control of the template has its widget, in template order, where the
// dialog font's units put it.
void ExpectBuiltFrom(const DialogTemplate& dialogTemplate, const QDialog& dialog, const DialogControls& controls)
{
    // Expected pixels use units measured from the dialog's own font.
    const DialogUnits units(dialog.font());
    EXPECT_EQ(dialog.windowTitle().toStdString(), std::string(dialogTemplate.caption));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "fixed size";
    EXPECT_EQ(dialog.size(), QSize(units.ToPixelsX(dialogTemplate.width), units.ToPixelsY(dialogTemplate.height)));

    // ASSERT is used here because the loop indexes both lists in step.
    ASSERT_EQ(controls.entries().size(), dialogTemplate.controls.size());
    for (std::size_t i = 0; i < dialogTemplate.controls.size(); ++i) {
        const DialogControl& control = dialogTemplate.controls[i];
        const QWidget* widget = controls.entries()[i].widget;
        SCOPED_TRACE("template " + std::to_string(dialogTemplate.id) + " control #" + std::to_string(i) + " id "
                     + std::to_string(control.id) + " \"" + std::string(control.text) + "\"");
        ASSERT_NE(widget, nullptr);
        // The entry must point at the template's own control object, not at a copy.
        EXPECT_EQ(controls.entries()[i].control, &control);
        EXPECT_EQ(widget->parentWidget(), &dialog);
        // Id-less controls are skipped, since Find has no id to key them by.
        if (control.id != kNoControlId) {
            EXPECT_EQ(controls.Find(control.id), widget);
        }
        EXPECT_EQ(widget->isHidden(), control.style.hidden);

        const QRect expected = units.ToPixels(control.x, control.y, control.width, control.height);
        switch (control.kind) {
        case ControlKind::StaticText: {
            const auto* label = qobject_cast<const QLabel*>(widget);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
            // Only the horizontal bits are compared, so vertical alignment may be anything.
            EXPECT_EQ(horizontal, control.style.alignment == TextAlignment::Centre ? Qt::AlignHCenter : Qt::AlignLeft);
            // A sunken border means a sunken panel frame; a label without one must not have both.
            EXPECT_EQ(label->frameShadow() == QFrame::Sunken && label->frameShape() == QFrame::Panel,
                      control.style.sunkenBorder);
            EXPECT_EQ(widget->geometry(), expected);
            break;
        }
        case ControlKind::Icon: {
            const auto* label = qobject_cast<const QLabel*>(widget);
            ASSERT_NE(label, nullptr);
            EXPECT_FALSE(label->pixmap().isNull());
            // Icons keep the template's corner but take the fixed kIconPixels size instead of the
            // template's size.
            EXPECT_EQ(widget->geometry(),
                      QRect(expected.topLeft(), QSize(DialogBuilder::kIconPixels, DialogBuilder::kIconPixels)));
            break;
        }
        case ControlKind::PushButton: {
            const auto* button = qobject_cast<const QPushButton*>(widget);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->isDefault(), control.style.defaultButton);
            EXPECT_EQ(widget->geometry(), expected);
            break;
        }
        case ControlKind::ProgressBar:
            ASSERT_NE(qobject_cast<const QProgressBar*>(widget), nullptr);
            EXPECT_EQ(widget->geometry(), expected);
            break;
        }
        // Icons and progress bars carry no text to compare.
        if (control.kind != ControlKind::Icon && control.kind != ControlKind::ProgressBar) {
            EXPECT_EQ(TextOf(widget), std::string(control.text));
        }
    }
}

TEST(QtDialogLayout, MainWindowFollowsTemplate102)
{
    IdleEvents events;
    MainWindow window(events, LoadWindowIcon());
    ExpectBuiltFrom(MainWindowTemplate(), window, window.controls());
    EXPECT_FALSE(window.windowIcon().isNull());
    // Neither the minimise nor the maximise button may appear.
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST(QtDialogLayout, ProgressWindowFollowsTemplate103)
{
    ProgressWindow window(nullptr, LoadWindowIcon());
    ExpectBuiltFrom(ProgressTemplate(), window, window.controls());
}

TEST(QtDialogLayout, AboutBoxFollowsTemplate100)
{
    AboutBox box(nullptr, LoadWindowIcon(), "");
    ExpectBuiltFrom(AboutTemplate(), box, box.controls());
}

TEST(QtDialogLayout, AboutBoxShowsItsDetailTextAsGiven)
{
    AboutBox box(nullptr, LoadWindowIcon(), "Built <b>today</b>\nfor testing");
    // Markup and a newline come back unchanged, matching the plain-text format checked for labels
    // above.
    EXPECT_EQ(box.controls().Text(dlg::kAboutDetail), "Built <b>today</b>\nfor testing");
}

TEST(WindowIcon, IsDrawnFromTheResource)
{
    const QIcon icon = LoadWindowIcon();
    ASSERT_FALSE(icon.isNull());
    // A non-null icon could still have no image at this size, so a 32x32 pixmap is drawn as well.
    EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}

}  // namespace
}  // namespace korvel

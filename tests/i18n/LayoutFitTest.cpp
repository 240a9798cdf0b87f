// Every dialog in every language: each text fits its control, measured with the
// dialog font's metrics, at the scale the environment sets (QT_SCALE_FACTOR).
// A picture of each dialog per language goes to the folder given as the first
// argument, for a person to look at.
#include "tests/support/IdleEvents.h"
#include "translations/Translations.h"
#include "ui/ControlIds.h"
#include "ui/StringTable.h"
#include "ui/qt/AboutBox.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/ProgressWindow.h"
#include "ui/qt/WindowIcon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QStyle>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvel {
namespace {

QString gPictureFolder;

using testing::IdleEvents;

// Where a label's text does not fit: wider than its box (a word that cannot
// wrap) or taller (more lines than the box holds).
std::string LabelMisfit(const QLabel& label)
{
    if (label.text().isEmpty()) {
        return {};
    }
    const QRect box = label.contentsRect().adjusted(label.indent() > 0 ? label.indent() : 0, 0, 0, 0);
    const QFontMetrics metrics(label.font());
    QRect needed = metrics.boundingRect(QRect(0, 0, box.width(), 10000),
                                        static_cast<int>(label.alignment()) | Qt::TextWordWrap, label.text());
    if (label.frameShape() != QFrame::NoFrame) {
        // A value field is one line of a printer's capitals and digits, centred:
        // it is cut only where its ink leaves the box, not its line's descent.
        needed.setHeight(metrics.tightBoundingRect(label.text()).height());
    }
    if (needed.width() > box.width() || needed.height() > box.height()) {
        return "needs " + std::to_string(needed.width()) + "x" + std::to_string(needed.height()) + ", has "
               + std::to_string(box.width()) + "x" + std::to_string(box.height());
    }
    return {};
}

std::string ButtonMisfit(const QAbstractButton& button)
{
    const QFontMetrics metrics(button.font());
    const int margin = 2 * button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
    const QSize needed = metrics.size(Qt::TextShowMnemonic, button.text()) + QSize(margin, 0);
    if (needed.width() > button.width() || needed.height() > button.height()) {
        return "needs " + std::to_string(needed.width()) + "x" + std::to_string(needed.height()) + ", has "
               + std::to_string(button.width()) + "x" + std::to_string(button.height());
    }
    return {};
}

// Every visible label and button of dialog fits its text.
void ExpectEveryTextFits(const QWidget& dialog, const std::string& where)
{
    for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (widget->isHidden()) {
            continue;
        }
        std::string misfit;
        std::string text;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            misfit = LabelMisfit(*label);
            text = label->text().toStdString();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            misfit = ButtonMisfit(*button);
            text = button->text().toStdString();
        }
        EXPECT_EQ(misfit, "") << where << ": \"" << text << "\"";
    }
}

void SavePicture(QWidget& dialog, const std::string& language, const std::string& name)
{
    dialog.show();
    const qreal scale = dialog.devicePixelRatioF();
    const QString file = QStringLiteral("%1/%2-%3-x%4.png")
                             .arg(gPictureFolder, QString::fromStdString(language.empty() ? "en" : language),
                                  QString::fromStdString(name), QString::number(scale));
    EXPECT_TRUE(dialog.grab().save(file)) << file.toStdString();
    dialog.hide();
}

const std::vector<std::string> kLanguages{"", "de", "ja"};

TEST(LayoutFit, MainWindowInEveryLanguage)
{
    const QIcon icon = LoadWindowIcon();
    for (const std::string& language : kLanguages) {
        const Translations translations(language);
        IdleEvents events;
        MainWindow window(events, icon);
        // The widest a printer's values get: six characters, four hexadecimal digits.
        for (int kind = 0; kind < 4; ++kind) {
            for (const auto& ids : {ctl::kPackageVersion, ctl::kBeforeVersion, ctl::kAfterVersion}) {
                window.controls().SetText(ids[static_cast<std::size_t>(kind)], "WWWWWW");
            }
            for (const auto& ids : {ctl::kBeforeChecksum, ctl::kAfterChecksum}) {
                window.controls().SetText(ids[static_cast<std::size_t>(kind)], "DDDD");
            }
        }
        ExpectEveryTextFits(window, "main window, language '" + language + "'");
        SavePicture(window, language, "main");
    }
}

TEST(LayoutFit, AboutBoxInEveryLanguage)
{
    const QIcon icon = LoadWindowIcon();
    for (const std::string& language : kLanguages) {
        const Translations translations(language);
        AboutBox box(nullptr, icon, "This package installs:\nDATA1(M) 450F12\nDATA2(T) 452C11\nDATA4(M) 454F11");
        ExpectEveryTextFits(box, "About box, language '" + language + "'");
        SavePicture(box, language, "about");
    }
}

TEST(LayoutFit, ProgressWindowWithEveryCaptionAndMessage)
{
    const QIcon icon = LoadWindowIcon();
    for (const std::string& language : kLanguages) {
        const Translations translations(language);
        ProgressWindow window(nullptr, icon);
        window.SetControlText(ctl::kProgressPercent, "100%");
        for (const int caption : {str::kInitializing, str::kVersionCheck, str::kUpgrade}) {
            window.SetCaption(LoadString(caption));
            for (const int message :
                 {str::kPleaseWait, str::kLoadingData1, str::kLoadingData2, str::kLoadingData3, str::kLoadingData4}) {
                window.SetControlText(ctl::kProgressMessage, LoadString(message));
                ExpectEveryTextFits(window,
                                    "progress window, language '" + language + "', message " + std::to_string(message));
            }
        }
        window.SetBarPos(42);
        window.SetControlText(ctl::kProgressPercent, "42%");
        SavePicture(window, language, "progress");
    }
}

}  // namespace
}  // namespace korvel

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    QApplication application(argc, argv);
    korvel::gPictureFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(korvel::gPictureFolder);
    return RUN_ALL_TESTS();
}

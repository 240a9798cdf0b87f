// What a language changes: the texts of the windows, message boxes and
// progress windows in de and ja; English and the log lines stay as they are.
#include "platform/LogOutput.h"
#include "tests/support/IdleEvents.h"
#include "translations/ShownText.h"
#include "translations/Translations.h"
#include "ui/ControlIds.h"
#include "ui/StringTable.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/ProgressWindow.h"
#include "ui/qt/QtToolkit.h"
#include "ui/qt/WindowIcon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {
namespace {

using testing::IdleEvents;

// Two table texts joined into one message: ShownMessage is expected to translate each part, so the
// de and ja rows hold the joined translations.
const std::string kNotConnectedRestart = LoadString(str::kNotConnected) + LoadString(str::kAdviceRestart);
// The printer's values in the middle, including the escaped bytes written out as text, are
// expected unchanged in every language; only the sentences around them change.
const std::string kNotApplicable =
    "This program is not applicable on this printer.\nDATA1(M) : 450C12 / 6CA8\nDATA2(T) : 45\\x0A / 12 / BEB3"
    + LoadString(str::kAdviceRestart);
// A failure text and an advice text joined, like kNotConnectedRestart, to check another pairing of
// table parts.
const std::string kTurnOffOnDownloadAgain = LoadString(str::kFailedTurnOffOn) + LoadString(str::kAdviceDownloadAgain);

// One row of expected shown texts per language, compared against what ShownMessage, ShownText and
// the windows produce.
struct Language {
    std::string code;  // empty: English
    std::string notConnectedRestart;
    std::string notApplicable;
    std::string turnOffOnDownloadAgain;
    std::string errorCaption;
    std::string libraryNotFound;
    std::string downloadButton;
    std::string beforeData2Name;
    std::string upgradeCaption;
    std::string loadingData2;
};

// Built once on first call and shared by the tests below; the English row holds the source texts
// themselves, since with no language loaded a text is shown as written.
const std::vector<Language>& Languages()
{
    static const std::vector<Language> languages{
        {"", kNotConnectedRestart, kNotApplicable, kTurnOffOnDownloadAgain, "Error", "PrnChan.dll Not Found",
         "Download", "DATA2(T) version in the printer before the update", "Upgrade",
         "Loading DATA2(T)...\nDo not power off the printer."},
        {"de",
         "Kein Drucker angeschlossen.\nBitte Kabel prüfen und den Drucker AUS- und wieder EINschalten.\n"
         "Bitte das Programm neu starten.",
         "Dieses Programm ist für diesen Drucker nicht geeignet.\nDATA1(M) : 450C12 / 6CA8\n"
         "DATA2(T) : 45\\x0A / 12 / BEB3\nBitte das Programm neu starten.",
         "Fehler!\nBitte den Drucker AUS- und wieder EINschalten.\nBitte erneut übertragen.", "Fehler",
         "PrnChan.dll nicht gefunden", "Übertragen", "DATA2(T): Version im Drucker vor dem Update", "Aktualisierung",
         "DATA2(T) wird übertragen...\nDrucker nicht ausschalten."},
        {"ja",
         "プリンターが接続されていません。\nケーブルを確認し、プリンターの電源を入れ直してください。\n"
         "アプリケーションを再起動してください。",
         "このプログラムはこのプリンターには使用できません。\nDATA1(M) : 450C12 / 6CA8\n"
         "DATA2(T) : 45\\x0A / 12 / BEB3\nアプリケーションを再起動してください。",
         "失敗しました。\nプリンターの電源を入れ直してください。\n再度ダウンロードしてください。", "エラー",
         "PrnChan.dll が見つかりません", "ダウンロード", "更新前のプリンターの DATA2(T) バージョン", "アップデート",
         "DATA2(T) 書き込み中...\nプリンターの電源を切らないでください。"},
    };
    return languages;
}

TEST(Translations, ChangeTheShownMessagesAndKeepPrinterValues)
{
    for (const Language& language : Languages()) {
        const Translations translations(language.code);
        // Loaded() is expected to be false only for the empty code, which stands for English, and
        // true for de and ja.
        EXPECT_EQ(translations.Loaded(), !language.code.empty()) << language.code;
        EXPECT_EQ(ShownMessage(kNotConnectedRestart), language.notConnectedRestart) << language.code;
        EXPECT_EQ(ShownMessage(kNotApplicable), language.notApplicable) << language.code;
        EXPECT_EQ(ShownMessage(kTurnOffOnDownloadAgain), language.turnOffOnDownloadAgain) << language.code;
        // Captions go through ShownText with the message box context, while whole messages go
        // through ShownMessage.
        EXPECT_EQ(ShownText(trctx::kMessageBox, caption::kError), language.errorCaption) << language.code;
        // The library file name stays as it is in each language; only the words around it are
        // translated.
        EXPECT_EQ(ShownMessage(kLibraryNotFoundText), language.libraryNotFound) << language.code;
        // Anything not made of the table stays English as a whole.
        for (const std::string& english : {std::string("Not a table text."), LoadString(str::kNotConnected) + " and"}) {
            // The second sample is a table text followed by " and", so a known part with an
            // unknown tail must not be translated even in part.
            EXPECT_EQ(ShownMessage(english), english) << language.code;
        }
    }
}

TEST(Translations, ChangeTheWindowsTexts)
{
    const QIcon icon = LoadWindowIcon();
    for (const Language& language : Languages()) {
        const Translations translations(language.code);
        IdleEvents events;
        MainWindow main(events, icon);
        // ASSERT stops the pass before the button is read if no control has this id.
        const QWidget* download = main.controls().Find(ctl::kDownloadButton);
        ASSERT_NE(download, nullptr);
        EXPECT_EQ(qobject_cast<const QAbstractButton*>(download)->text().toStdString(), language.downloadButton);
        // Index 1 of kBeforeVersion is the DATA2(T) field, as the expected accessible name shows;
        // screen readers get the translated name too.
        EXPECT_EQ(main.controls().Find(ctl::kBeforeVersion[1])->accessibleName().toStdString(),
                  language.beforeData2Name);

        ProgressWindow progress(nullptr, icon);
        // Both the caption and the message come from the string table, so both are expected in the
        // row's language.
        progress.SetCaption(LoadString(str::kUpgrade));
        progress.SetControlText(ctl::kProgressMessage, LoadString(str::kLoadingData2));
        EXPECT_EQ(progress.windowTitle().toStdString(), language.upgradeCaption);
        EXPECT_EQ(progress.ControlText(ctl::kProgressMessage), language.loadingData2);
    }
}

TEST(Translations, LogLinesStayEnglish)
{
    for (const Language& language : Languages()) {
        const Translations translations(language.code);
        QtToolkit toolkit;
        std::vector<std::string> log;
        // Collects every log line written during this pass so the test can check that exactly one
        // was written.
        const ScopedLogSink sink([&log](const std::string& line) { log.push_back(line); });
        std::string shownCaption;
        std::string shownText;
        // Answers the box as soon as it is up: no time passes.
        QTimer responder;
        // A zero interval fires on each pass of the event loop that runs while the box is shown;
        // ticks before a QMessageBox is the active modal widget do nothing.
        responder.setInterval(0);
        QObject::connect(&responder, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Stopped first so the box is read and answered once.
                responder.stop();
                shownCaption = box->windowTitle().toStdString();
                shownText = box->text().toStdString();
                // Accepting closes the box and lets ShowMessage return, so the expectations below
                // run after the answer.
                box->accept();
            }
        });
        responder.start();
        toolkit.ShowMessage(str::kNotConnected, MessageOwner::None, caption::kError, kNotConnectedRestart,
                            MessageIcon::Warning);
        EXPECT_EQ(shownCaption, language.errorCaption);
        EXPECT_EQ(shownText, language.notConnectedRestart);
        // The box showed the translated caption and text, yet the single log line is built from
        // the English caption id and source text.
        EXPECT_EQ(log, std::vector<std::string>{MessageLogLine(caption::kError, kNotConnectedRestart)});
    }
}

TEST(Translations, LoadQtsOwnTextsForStandardButtons)
{
    const Translations translations("de");
    // Qt's own texts, looked up in the context Qt uses for standard buttons, are expected
    // translated once de is loaded, so a message box's Cancel button matches the language.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Abbrechen");
}

// Every table text translated, with the source's placeholders in order and the
// printer's own terms as they are.
TEST(Translations, TranslateEveryTableTextKeepingPlaceholdersAndTerms)
{
    // The pieces that must survive translation: the printf placeholders %s and %04X, the data
    // names DATA1 to DATA4 with M, T or F, and F/W.
    const std::regex kept(R"(%s|%04X|DATA[1-4]\([MTF]\)|F/W)");
    // Returns the matches in the order they occur, e.g. "DATA2(T) %s" gives {"DATA2(T)", "%s"};
    // comparing these lists fails a translation that drops, adds or reorders a placeholder or
    // term.
    const auto keptTerms = [&kept](const std::string& text) {
        std::vector<std::string> terms;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), kept); it != std::sregex_iterator(); ++it) {
            terms.push_back(it->str());
        }
        return terms;
    };
    for (const std::string_view code : Translations::kLanguages) {
        const std::string language(code);
        const Translations translations(language);
        for (const StringTableEntry& entry : StringTableEntries()) {
            const std::string shown = ShownText(trctx::kStringTable, entry.text);
            // A text shown identical to its English source counts as untranslated, so every table
            // entry must differ in every shipped language.
            EXPECT_NE(shown, entry.text) << language << " " << entry.id;
            EXPECT_EQ(keptTerms(shown), keptTerms(entry.text)) << language << " " << entry.id;
        }
    }
}

TEST(Translations, SourcesHaveNoUnfinishedOrVanishedText)
{
    for (const std::string_view code : Translations::kLanguages) {
        const std::string language(code);
        // Reads the Qt Linguist source for the language, e.g. korvel_de.ts, from the directory the
        // KORVEL_TRANSLATIONS_DIR macro names.
        std::ifstream file(std::string(KORVEL_TRANSLATIONS_DIR) + "/korvel_" + language + ".ts");
        ASSERT_TRUE(file) << language;
        std::stringstream text;
        text << file.rdbuf();
        // Qt Linguist marks unfinished, vanished and obsolete entries with a type attribute, so
        // any occurrence of type=" in the file fails the language.
        EXPECT_EQ(text.str().find("type=\""), std::string::npos) << language;
    }
}

}  // namespace
}  // namespace korvel

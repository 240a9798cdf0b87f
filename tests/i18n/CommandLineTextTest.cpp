// The command line's human output in every language: messages, progress lines,
// columns, help, listings and the bench translated and aligned by the columns
// they take; English as it was; what programs and supporters read stays English.
#include "cli/bench/BenchJson.h"
#include "cli/bench/BenchText.h"
#include "cli/console/ConsoleToolkit.h"
#include "cli/history/HistoryListing.h"
#include "cli/printers/PrinterLine.h"
#include "cli/run/CliOptions.h"
#include "cli/views/JsonView.h"
#include "cli/views/ProgressText.h"
#include "cli/views/SafeText.h"
#include "cli/views/TextView.h"
#include "platform/LogOutput.h"
#include "platform/VirtualClock.h"
#include "tests/support/TextMatch.h"
#include "translations/Translations.h"
#include "ui/ControlIds.h"
#include "ui/StringTable.h"

#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace korvel::cli {
namespace {

using korvel::testing::Lines;

// What one language must produce: the progress line, the message as written to standard error, and
// the column table.
struct Case {
    std::string language;
    std::string plainLine;
    std::string messageLines;
    std::string columns;  // heading and one row
};

TEST(CommandLineText, FollowsTheLanguage)
{
    // The message body is two strings joined, so the expected output shows them as separate
    // indented lines.
    const std::string notConnected = LoadString(str::kNotConnected) + LoadString(str::kAdviceRestart);
    const std::vector<Case> cases{
        {"", "Upgrade 42% (0:40 elapsed, 0:56 left)",
         "Error\n  Printer is not connected.\n  Please check a cable connection, and turn the printer OFF and then "
         "ON.\n"
         "  And please restart this application.\n",
         "Data      Package  Before   Checksum  After    Checksum\n"
         "DATA2(T)  452C11   452B11   9C41      -        -"},
        {"de", "Aktualisierung 42% (0:40 vergangen, noch 0:56)",
         "Fehler\n  Kein Drucker angeschlossen.\n  Bitte Kabel prüfen und den Drucker AUS- und wieder EINschalten.\n"
         "  Bitte das Programm neu starten.\n",
         "Daten     Paket    Vorher   Prüfsumme Nachher  Prüfsumme\n"
         "DATA2(T)  452C11   452B11   9C41      -        -"},
        {"ja", "アップデート 42% (経過 0:40, 残り 0:56)",
         "エラー\n  プリンターが接続されていません。\n  ケーブルを確認し、プリンターの電源を入れ直してください。\n"
         "  アプリケーションを再起動してください。\n",
         "データ    パッケージ 更新前   チェックサム 更新後   チェックサム\n"
         "DATA2(T)  452C11     452B11   9C41         -        -"},
    };
    for (const Case& c : cases) {
        // Selects the case's language for this pass of the loop. The empty name expects English
        // output.
        const Translations translations(c.language);
        // 40000 and 56000 milliseconds show as 0:40 elapsed and 0:56 left.
        const ProgressSnapshot progress{"Upgrade", "", 42, 40000, 56000};
        EXPECT_EQ(ProgressPlainLine(progress), c.plainLine) << c.language;
        // Whatever the language, the progress bar never takes more columns than the width it is
        // given.
        for (const int width : {30, 60, 80}) {
            EXPECT_LE(DisplayWidth(ProgressBarLine(progress, width)), static_cast<std::size_t>(width)) << c.language;
        }

        std::ostringstream out;
        std::ostringstream err;
        // Messages go to the second stream and tables to the first, so each one can be compared on
        // its own.
        TextView view(out, err, std::nullopt);
        view.Message(str::kNotConnected, caption::kError, notConnected);
        EXPECT_EQ(err.str(), c.messageLines) << c.language;
        // Empty cells are shown as "-". Cells are padded by display width: in Japanese, "データ"
        // takes 6 columns and 4 spaces, matching the 10 of "DATA2(T)  ", and "パッケージ" takes 10
        // columns and 1 space, matching the 11 of "452C11     ".
        view.Columns({{"DATA2(T)", "452C11", "452B11", "9C41", "", ""}});
        EXPECT_EQ(out.str(), c.columns + "\n") << c.language;
    }
}

// "ü" is one character of two bytes and counts as one column; each kanji counts as two. The fit
// takes "更新" (4 columns) because a third kanji would need 6, which is more than 5.
TEST(CommandLineText, DisplayWidthCountsWideCharactersTwice)
{
    EXPECT_EQ(DisplayWidth("Upgrade"), 7U);
    EXPECT_EQ(DisplayWidth("Prüfsumme"), 9U);
    EXPECT_EQ(DisplayWidth("更新前"), 6U);
    EXPECT_EQ(FitDisplayWidth("更新前です", 5), "更新");
    EXPECT_EQ(FitDisplayWidth("Upgrade", 3), "Upg");
}

// The display columns where the cells of a table line begin: its first text,
// and each text after two spaces or more.
std::vector<std::size_t> CellColumns(const std::string& line)
{
    // Each entry is the display width of the text before a cell. For "DATA2(T)  452C11" the result
    // is 0 and 10.
    std::vector<std::size_t> columns;
    bool seenText = false;
    for (std::size_t pos = 0; pos < line.size(); ++pos) {
        const auto byte = static_cast<unsigned char>(line[pos]);
        // Spaces and UTF-8 continuation bytes (10xxxxxx) are skipped, so a multibyte character
        // counts once, at its lead byte.
        if (line[pos] == ' ' || (byte & 0xC0) == 0x80) {
            continue;
        }
        // A single space, as in "Success! This", stays inside the cell. Only two spaces or more
        // start a new one.
        if (!seenText || (pos >= 2 && line[pos - 1] == ' ' && line[pos - 2] == ' ')) {
            columns.push_back(DisplayWidth(std::string_view(line).substr(0, pos)));
        }
        seenText = true;
    }
    return columns;
}

struct Listing {
    std::string language;
    std::vector<std::string> help;  // the first two lines and the --download line
    std::string listLine;
    // A history record's printer line and the heading of its columns.
    std::string historyPrinter;
    std::string historyHeading;
    std::string benchHeading;
};

const std::vector<Listing>& Listings()
{
    // The listings are built once and shared by both tests below.
    static const std::vector<Listing> listings{
        {"",
         {"Usage: korvel-update-cli [-frcdlm] [--download] [--printer LOCATION] [--json] [--verbose]",
          "       korvel-update-cli [-frcdlm] --all [--download] [--json] [--verbose]",
          "  --download     after the check, update the printer when it needs it"},
         "usb:1-3.2  1F0C:52A7  interface 0 setting 0  endpoints out 01/512 in 82/512  held by usblp, detached while "
         "updating  can be opened",
         "  printer   unit 601001, type A, at sim:0, package set 1",
         "            package      before       after",
         "location  unit    kind      before  after   result"},
        {"de",
         {"Aufruf: korvel-update-cli [-frcdlm] [--download] [--printer LOCATION] [--json] [--verbose]",
          "        korvel-update-cli [-frcdlm] --all [--download] [--json] [--verbose]",
          "  --download     nach der Prüfung den Drucker aktualisieren, wenn nötig"},
         "usb:1-3.2  1F0C:52A7  Schnittstelle 0 Einstellung 0  Endpunkte out 01/512 in 82/512  von usblp belegt, beim "
         "Update gelöst  kann geöffnet werden",
         "  Drucker   Gerät 601001, Typ A, an sim:0, Paketsatz 1",
         "            Paket        Vorher       Nachher",
         "Anschluss  Gerät   Daten     Vorher  Nachher  Ergebnis"},
        {"ja",
         {"使い方: korvel-update-cli [-frcdlm] [--download] [--printer LOCATION] [--json] [--verbose]",
          "        korvel-update-cli [-frcdlm] --all [--download] [--json] [--verbose]",
          "  --download     確認後、必要ならプリンターを更新します"},
         "usb:1-3.2  1F0C:52A7  インターフェース 0 設定 0  エンドポイント out 01/512 in 82/512  "
         "usblp が使用中、更新中は切り離します  オープン可",
         "  プリンター 機番 601001, タイプ A, 接続先 sim:0, パッケージセット 1",
         "             パッケージ   更新前       更新後",
         "接続先  機番    データ    更新前  更新後  結果"},
    };
    return listings;
}

TEST(CommandLineText, HelpFollowsTheLanguageInTheSameColumns)
{
    for (const Listing& c : Listings()) {
        const Translations translations(c.language);
        const std::vector<std::string> lines = Lines(UsageText("korvel-update-cli"));
        ASSERT_GT(lines.size(), 10U);
        EXPECT_EQ(lines[0], c.help[0]) << c.language;
        EXPECT_EQ(lines[1], c.help[1]) << c.language;
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.help[2]), lines.end()) << c.language;
        // Below the synopsis every line fits a terminal, and each switch's
        // description begins, and goes on, in the column after the switches.
        const auto options = std::find(lines.begin(), lines.end(), "");
        for (auto line = options + 1; line != lines.end() && !line->empty(); ++line) {
            // A line with no run of three spaces after its start has no description to align. For
            // any other line, the description starts in column 17, as in "  --download     after":
            // 12 characters and then 5 spaces.
            const bool switchAlone = line->find("   ", 2) == std::string::npos;
            EXPECT_TRUE(switchAlone || CellColumns(*line).back() == 17) << c.language << ": " << *line;
        }
        // Lines past the first four, which include the synopsis, must fit an 80-column terminal.
        for (auto line = lines.begin() + 4; line != lines.end(); ++line) {
            EXPECT_LE(DisplayWidth(*line), 80U) << c.language << ": " << *line;
        }
    }
}

TEST(CommandLineText, ListHistoryAndBenchFollowTheLanguageInAlignedColumns)
{
    const nlohmann::ordered_json description = nlohmann::ordered_json::parse(
        R"({"location":"usb:1-3.2","vid":"1F0C","pid":"52A7","can_open":true,"problem":null,"interface":0,"setting":0,
            "endpoints":{"out":{"address":"01","max_packet_size":512},"in":{"address":"82","max_packet_size":512}},
            "driver":"usblp"})");
    const nlohmann::ordered_json record = nlohmann::ordered_json::parse(
        R"j({"time":"2025-03-04T05:06:07Z","run":"download","front_end":"korvel-update-cli","version":"1.30",
            "printer":{"unit":"601001","type":"A","location":"sim:0"},"set":1,
            "messages":[{"id":2025,"caption":"Success!","text":"Success!\nThis DATA was downloaded properly."}],
            "kinds":[{"kind":"DATA1(M)","package":{"version":"450F12","checksum":"6CA8"},
                      "before":{"version":"450C12","checksum":"2F3A"},"after":{"version":"450F12","checksum":"6CA8"}}]})j");
    // The bench printer is fed the events in the order a run writes them, then ended, so that its
    // table has one finished row.
    BenchPrinter printer{.location = "sim:0"};
    for (const char* event : {R"j({"event":"check","ready":true,"unit":"601001"})j",
                              R"j({"event":"columns","kinds":[{"kind":"DATA1(M)","package":{"version":"450F12"},
                                  "before":{"version":"450C12"},"after":{"version":"450F12"}}]})j",
                              R"j({"event":"outcome","result":"updated","status":0})j"}) {
        printer.Take(nlohmann::json::parse(event));
    }
    printer.End(0, 0);

    for (const Listing& c : Listings()) {
        const Translations translations(c.language);
        EXPECT_EQ(PrinterLineText(description), c.listLine) << c.language;

        const std::vector<std::string> history = Lines(HistoryRecordText(record));
        // The lines are, in order: the header, the printer, the messages, the column heading and
        // the one kind row.
        ASSERT_EQ(history.size(), 5U) << c.language;
        // The header is the record's own text and stays the same in every language.
        EXPECT_EQ(history[0], "2025-03-04T05:06:07Z  download  korvel-update-cli 1.30") << "as stored";
        EXPECT_EQ(history[1], c.historyPrinter) << c.language;
        EXPECT_EQ(history[3], c.historyHeading) << c.language;
        // The messages line's second cell starts in the same column as the kind row's second cell.
        EXPECT_EQ(CellColumns(history[2])[1], CellColumns(history[4])[1]) << c.language;
        EXPECT_NE(history[2].find("2025 Success!: Success! This DATA was downloaded properly."), std::string::npos)
            << "as stored";
        const std::vector<std::size_t> kindRow = CellColumns(history[4]);
        // The heading has nothing above the kind names, so its cells line up with the kind row's
        // cells from the second one on.
        EXPECT_EQ(CellColumns(history[3]), std::vector<std::size_t>(kindRow.begin() + 1, kindRow.end())) << c.language;

        const std::vector<std::string> bench = Lines(BenchTable({printer}));
        ASSERT_EQ(bench.size(), 2U) << c.language;
        EXPECT_EQ(bench[0], c.benchHeading) << c.language;
        // The bench heading and its row start their cells in the same columns, whatever width the
        // translated words take.
        EXPECT_EQ(CellColumns(bench[0]), CellColumns(bench[1])) << c.language << "\n" << bench[1];
    }
}

TEST(CommandLineText, WhatProgramsAndSupportReadStaysEnglish)
{
    // German is selected, yet the log and the JSON events must stay in English.
    const Translations translations("de");
    std::vector<std::string> log;
    const ScopedLogSink sink([&log](const std::string& line) { log.push_back(line); });
    std::ostringstream out;
    std::ostringstream err;
    // The text view writes both of its streams to `err`, which leaves `out` holding only JSON
    // lines.
    TextView text(err, err, std::nullopt);
    JsonView json(out, text);
    VirtualClock clock;
    ConsoleToolkit toolkit(json, clock);
    const std::string notConnected = LoadString(str::kNotConnected) + LoadString(str::kAdviceRestart);
    toolkit.ShowMessage(str::kNotConnected, MessageOwner::None, caption::kError, notConnected, MessageIcon::Warning);
    {
        // The progress window lives only inside this block, before the outcome and the summary are
        // written.
        const auto progress = toolkit.CreateProgressWindow();
        progress->SetCaption(LoadString(str::kUpgrade));
        progress->SetControlText(ctl::kProgressMessage, LoadString(str::kLoadingData2));
    }
    json.Outcome(RunResult::Updated);
    BenchJson(out, err, false)
        .Summary({BenchPrinter{.location = "sim:0", .result = RunResult::UpToDate, .ended = true}}, true);

    // The log line is built from the English caption and text, not from the German ones shown to
    // the user.
    EXPECT_EQ(log, std::vector<std::string>{MessageLogLine(caption::kError, notConnected)});
    std::map<std::string, nlohmann::json> last;  // each kind of event as last written
    for (const std::string& line : Lines(out.str())) {
        const nlohmann::json event = nlohmann::json::parse(line);
        last[event["event"]] = event;
    }
    EXPECT_EQ(last["message"]["caption"], caption::kError);
    EXPECT_EQ(last["message"]["text"], notConnected);
    EXPECT_EQ(last["progress"]["stage"], "Upgrade");
    EXPECT_EQ(last["progress"]["message"], LoadString(str::kLoadingData2));
    EXPECT_EQ(last["outcome"]["result"], "updated");
    EXPECT_EQ(last["summary"]["printers"][0]["result"], "up-to-date");
    // The person beside them reads German.
    EXPECT_EQ(err.str().rfind("Fehler\n  Kein Drucker angeschlossen.\n", 0), 0U) << err.str();
}

TEST(CommandLineText, ARunsOwnLinesKeepTheirLettersButNoTerminalControls)
{
    const struct {
        std::string line;  // as a printer's run wrote it on its standard error
        std::string shown;
    } cases[] = {
        {"Fehler: Prüfsumme \x1B[2J", "Fehler: Prüfsumme \\x1B[2J"},
        {"更新前 \xC2\x9Bm", "更新前 \\xC2\\x9Bm"},  // U+009B starts a sequence as ESC [ does
        {"\xE3\x1B[2J", "\\xE3\\x1B[2J"},            // a cut character hides no control
    };
    for (const auto& c : cases) {
        // Letters are kept, but each byte that could begin a terminal control, or a character cut
        // short before one, is written as \xHH.
        EXPECT_EQ(TerminalSafeUtf8(c.line), c.shown);
    }
}

// What a translator may not change: the placeholders, in any order, and the
// switches a text names.
TEST(CommandLineText, TranslationsKeepPlaceholdersAndSwitches)
{
    // Group 1 matches a placeholder %1 to %9. Group 2 matches a switch such as -f or --printer,
    // but only at the start or after a character that is not a letter, digit or hyphen, so the
    // "-update" inside "korvel-update-cli" is not taken.
    const std::regex kept(R"((%[1-9])|(?:^|[^A-Za-z0-9-])(--?[a-z]+(?:-[a-z]+)*))");
    const auto keptTerms = [&kept](const QString& text) {
        const std::string utf8 = text.toStdString();
        std::vector<std::string> terms;
        for (auto it = std::sregex_iterator(utf8.begin(), utf8.end(), kept); it != std::sregex_iterator(); ++it) {
            terms.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
        }
        // Sorting lets a translation reorder its placeholders and switches, as long as it keeps
        // all of them.
        std::sort(terms.begin(), terms.end());
        return terms;
    };
    for (const std::string_view language : Translations::kLanguages) {
        // The test reads the translation source file for each language directly as XML.
        QFile file(QStringLiteral(KORVEL_TRANSLATIONS_DIR "/korvel_%1.ts").arg(QString::fromUtf8(language)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << language;
        QXmlStreamReader ts(&file);
        QString context;
        QString source;
        int checked = 0;
        while (!ts.atEnd()) {
            if (ts.readNext() != QXmlStreamReader::StartElement) {
                continue;
            }
            // A context's name comes before its messages, and each source comes before its
            // translation, so both are current when a translation is read.
            if (ts.name() == u"name") {
                context = ts.readElementText();
            } else if (ts.name() == u"source") {
                source = ts.readElementText();
            } else if (ts.name() == u"translation" && context == u"CommandLine") {
                EXPECT_EQ(keptTerms(ts.readElementText()), keptTerms(source))
                    << language << ": " << source.toStdString();
                ++checked;
            }
        }
        EXPECT_FALSE(ts.hasError()) << language << ": " << ts.errorString().toStdString();
        // At least one CommandLine translation must be checked, so a file whose context no longer
        // matches cannot pass without checking anything.
        EXPECT_GT(checked, 0) << language;
    }
}

}  // namespace
}  // namespace korvel::cli

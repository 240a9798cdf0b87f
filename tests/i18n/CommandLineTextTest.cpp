// The command line's human output in every language: messages, progress lines
// and columns translated and aligned by the columns they take; English as it was.
#include "cli/views/ProgressText.h"
#include "cli/views/SafeText.h"
#include "cli/views/TextView.h"
#include "translations/Translations.h"
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace korvel::cli {
namespace {

struct Case {
    std::string language;
    std::string plainLine;
    std::string messageLines;
    std::string columns;  // heading and one row
};

TEST(CommandLineText, FollowsTheLanguage)
{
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
        const Translations translations(c.language);
        const ProgressSnapshot progress{"Upgrade", "", 42, 40000, 56000};
        EXPECT_EQ(ProgressPlainLine(progress), c.plainLine) << c.language;
        for (const int width : {30, 60, 80}) {
            EXPECT_LE(DisplayWidth(ProgressBarLine(progress, width)), static_cast<std::size_t>(width)) << c.language;
        }

        std::ostringstream out;
        std::ostringstream err;
        TextView view(out, err, std::nullopt);
        view.Message(str::kNotConnected, caption::kError, notConnected);
        EXPECT_EQ(err.str(), c.messageLines) << c.language;
        view.Columns({{"DATA2(T)", "452C11", "452B11", "9C41", "", ""}});
        EXPECT_EQ(out.str(), c.columns + "\n") << c.language;
    }
}

TEST(CommandLineText, DisplayWidthCountsWideCharactersTwice)
{
    EXPECT_EQ(DisplayWidth("Upgrade"), 7U);
    EXPECT_EQ(DisplayWidth("Prüfsumme"), 9U);
    EXPECT_EQ(DisplayWidth("更新前"), 6U);
    EXPECT_EQ(FitDisplayWidth("更新前です", 5), "更新");
    EXPECT_EQ(FitDisplayWidth("Upgrade", 3), "Upg");
}

}  // namespace
}  // namespace korvel::cli

// The window layouts as data: what each template holds, checked against the
// published layout tables.
#include "ui/DialogTemplates.h"

#include "ui/ControlIds.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <type_traits>

namespace korvel {
namespace {

// One value per data kind, DATA1..DATA4.
using KindIds = std::remove_const_t<decltype(ctl::kPackageVersion)>;

// The id-less control whose top-left corner is at x, y.
const DialogControl* ControlAt(const DialogTemplate& dialog, int x, int y)
{
    // Only the top-left corner is compared, not the id, so the first control in template order
    // that starts at that point is returned.
    for (const DialogControl& control : dialog.controls) {
        if (control.x == x && control.y == y) {
            return &control;
        }
    }
    // Returns null when nothing starts there; callers assert on the result before reading the
    // control.
    return nullptr;
}

// Each case is looked up by its template id and must carry the shared 8-point MS Sans Serif font.
TEST(DialogTemplates, FoundByIdWithTheirCaptionFontAndSize)
{
    struct Case {
        int id;
        std::string caption;
        int width;
        int height;
    };
    // Template 103 has an empty caption, and the check compares it as empty rather than skipping
    // it.
    for (const Case& c :
         {Case{100, "About", 251, 71}, Case{102, "KORVEL QL-7 Update Tool", 258, 276}, Case{103, "", 176, 80}}) {
        const DialogTemplate* dialog = FindDialogTemplate(c.id);
        ASSERT_NE(dialog, nullptr) << c.id;
        EXPECT_EQ(dialog->id, c.id);
        EXPECT_EQ(dialog->caption, c.caption);
        EXPECT_EQ(dialog->fontName, "MS Sans Serif");
        EXPECT_EQ(dialog->fontPointSize, 8);
        EXPECT_EQ(dialog->width, c.width);
        EXPECT_EQ(dialog->height, c.height);
    }
    // Ids between the known ones have no template: 101 lies between About (100) and the main
    // window (102).
    EXPECT_EQ(FindDialogTemplate(101), nullptr);
}

// The one place that writes the control ids' numbers out again, on purpose: the
// layout tables publish them, and the code and the other tests use the names.
TEST(ControlIds, KeepTheNumbersOfTheLayoutTables)
{
    // Each row pairs a column's named id array with the four numbers the layout tables give, DATA1
    // to DATA4 in order.
    const struct {
        const char* name;
        const KindIds& ids;
        KindIds numbers;
    } columns[] = {
        {"package versions", ctl::kPackageVersion, {1005, 1006, 1007, 1020}},
        {"package checksums", ctl::kPackageChecksum, {1003, 1008, 1011, 1021}},
        {"before versions", ctl::kBeforeVersion, {1014, 1016, 1018, 1022}},
        {"before checksums", ctl::kBeforeChecksum, {1015, 1017, 1019, 1023}},
        {"after versions", ctl::kAfterVersion, {1004, 1010, 1012, 1024}},
        {"after checksums", ctl::kAfterChecksum, {1002, 1009, 1013, 1025}},
    };
    // Whole arrays are compared, so a swap between two kinds within one column fails as well.
    for (const auto& column : columns) {
        EXPECT_EQ(column.ids, column.numbers) << column.name;
    }
    // These are single ids outside the per-kind columns. The progress message (1005), percentage
    // (1004) and bar (1003) reuse numbers that the main window's DATA1 package version, after
    // version and package checksum also use.
    const struct {
        const char* name;
        int id;
        int number;
    } controls[] = {
        {"Download", ctl::kDownloadButton, 1000},    {"progress message", ctl::kProgressMessage, 1005},
        {"percentage", ctl::kProgressPercent, 1004}, {"progress bar", ctl::kProgressBar, 1003},
        {"Cancel", ctl::kProgressCancel, 2},         {"About OK", dlg::kAboutOk, 1},
        {"About detail", dlg::kAboutDetail, 1001},
    };
    for (const auto& control : controls) {
        EXPECT_EQ(control.id, control.number) << control.name;
    }
}

// Uniqueness is checked per template only, because the progress window reuses numbers from the
// main window.
TEST(DialogTemplates, ControlIdsAreUniqueWithinEachTemplate)
{
    for (const DialogTemplate* dialog : {&AboutTemplate(), &MainWindowTemplate(), &ProgressTemplate()}) {
        std::set<int> seen;
        for (const DialogControl& control : dialog->controls) {
            // kNoControlId marks labels and other unnamed controls, which may repeat freely.
            if (control.id != kNoControlId) {
                // set::insert gives false in .second when the id was already seen.
                EXPECT_TRUE(seen.insert(control.id).second) << "template " << dialog->id << " id " << control.id;
            }
        }
    }
    // Asking for the no-id value must not return one of the unnamed controls.
    EXPECT_EQ(FindControl(MainWindowTemplate(), kNoControlId), nullptr);
}

TEST(MainWindowTemplate, EveryRowHasItsLabelColonAndTwoSunkenEmptyFields)
{
    const DialogTemplate& main = MainWindowTemplate();
    // The row labels are in kind order, matching indexes 0..3 of every KindIds array.
    const char* const labels[] = {"DATA1(M)", "DATA2(T)", "DATA3(F)", "DATA4(M)"};
    // rowY gives each kind's line, and versionIds and checksumIds name the two fields on that
    // line. lastColonX is the only colon that may sit away from the shared x of 95.
    struct Area {
        const char* name;
        KindIds rowY;
        const KindIds& versionIds;
        const KindIds& checksumIds;
        int lastColonX;
    };
    // The package area's DATA4 colon sits one unit to the right, at 96, while the before and after
    // areas keep 95.
    const Area areas[] = {
        {"package", {29, 43, 57, 71}, ctl::kPackageVersion, ctl::kPackageChecksum, 96},
        {"before", {114, 128, 142, 156}, ctl::kBeforeVersion, ctl::kBeforeChecksum, 95},
        {"after", {186, 200, 214, 228}, ctl::kAfterVersion, ctl::kAfterChecksum, 95},
    };
    for (const Area& area : areas) {
        for (int kind = 0; kind < 4; ++kind) {
            // For example, for the before area and DATA3, y is 142, so the label is expected at
            // (25, 142) and the fields at (104, 142) and (175, 142).
            const int y = area.rowY[kind];
            // SCOPED_TRACE tags each failure with its area and row, since the nested loops share
            // one set of checks.
            SCOPED_TRACE(std::string(area.name) + " " + labels[kind]);

            // Labels and colons have no id, so they are found by position.
            const DialogControl* label = ControlAt(main, 25, y);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text, labels[kind]);
            EXPECT_EQ(label->id, kNoControlId);
            EXPECT_EQ(label->width, 68);
            EXPECT_EQ(label->height, 8);

            // Only the last row may use the area's own colon x.
            const int colonX = kind == 3 ? area.lastColonX : 95;
            const DialogControl* colon = ControlAt(main, colonX, y);
            ASSERT_NE(colon, nullptr);
            EXPECT_EQ(colon->text, ":");
            EXPECT_EQ(colon->width, 8);
            EXPECT_EQ(colon->height, 8);

            // The version field sits at x 104 and the checksum field at 175, the same columns as
            // the Version and Check sum headings below.
            for (const auto& [id, x] :
                 {std::pair{area.versionIds[kind], 104}, std::pair{area.checksumIds[kind], 175}}) {
                const DialogControl* field = FindControl(main, id);
                ASSERT_NE(field, nullptr) << id;
                EXPECT_EQ(field->kind, ControlKind::StaticText);
                EXPECT_EQ(field->text, "");
                EXPECT_EQ(field->x, x);
                EXPECT_EQ(field->y, y);
                EXPECT_EQ(field->width, 50);
                EXPECT_EQ(field->height, 9);
                EXPECT_EQ(field->style.alignment, TextAlignment::Left);
                EXPECT_TRUE(field->style.sunkenBorder);
            }
        }
    }
}

TEST(MainWindowTemplate, HeadingsAndDownloadButton)
{
    const DialogTemplate& main = MainWindowTemplate();
    struct Heading {
        std::string text;
        int x, y, width;
        TextAlignment alignment;
    };
    // Headings have no ids and are found by their corner. Only the two column headings are
    // centred.
    for (const Heading& h :
         {Heading{"Download Ver.1.30", 14, 11, 129, TextAlignment::Left},
          Heading{"Version", 104, 17, 50, TextAlignment::Centre},
          Heading{"Check sum", 175, 17, 50, TextAlignment::Centre},
          Heading{"Data in Printer", 14, 88, 129, TextAlignment::Left},
          Heading{"Before", 21, 100, 72, TextAlignment::Left}, Heading{"After", 21, 172, 72, TextAlignment::Left}}) {
        const DialogControl* control = ControlAt(main, h.x, h.y);
        ASSERT_NE(control, nullptr) << h.text;
        EXPECT_EQ(control->text, h.text);
        EXPECT_EQ(control->width, h.width);
        EXPECT_EQ(control->height, 8);
        EXPECT_EQ(control->style.alignment, h.alignment) << h.text;
    }

    const DialogControl* button = FindControl(main, ctl::kDownloadButton);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->kind, ControlKind::PushButton);
    EXPECT_EQ(button->text, "Download");
    // Position and size are compared as one array, so a failure prints all four values together.
    EXPECT_EQ((std::array{button->x, button->y, button->width, button->height}), (std::array{101, 246, 52, 23}));
    EXPECT_TRUE(button->style.defaultButton);
    EXPECT_TRUE(button->style.multiLine);
    // Addresses are compared, so the button must be the template's final control itself, not an
    // equal one.
    EXPECT_EQ(&main.controls.back(), button) << "last in template order";
}

struct ControlCase {
    int templateId;
    int id;
    ControlKind kind;
    std::string text;
    int x, y, width, height;
    ControlStyle style;
};

TEST(DialogTemplates, ProgressAndAboutControls)
{
    // Designated initialisers leave every other style flag at its default, so each case names only
    // what differs.
    const ControlCase cases[] = {
        {103, ctl::kProgressMessage, ControlKind::StaticText, "", 6, 7, 164, 16, {.alignment = TextAlignment::Centre}},
        {103,
         ctl::kProgressPercent,
         ControlKind::StaticText,
         " 0 %",
         79,
         31,
         18,
         8,
         {.alignment = TextAlignment::Centre}},
        {103, ctl::kProgressBar, ControlKind::ProgressBar, "", 11, 42, 154, 10, {.border = true}},
        {103,
         ctl::kProgressCancel,
         ControlKind::PushButton,
         "Cancel",
         63,
         59,
         50,
         14,
         {.defaultButton = true, .hidden = true}},
        {100, dlg::kAboutDetail, ControlKind::StaticText, "", 37, 32, 151, 32, {.alignment = TextAlignment::Centre}},
        {100, dlg::kAboutOk, ControlKind::PushButton, "OK", 194, 7, 50, 14, {.defaultButton = true}},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE("template " + std::to_string(c.templateId) + " control " + std::to_string(c.id));
        // This relies on templates 100 and 103 existing, which the first test checks.
        const DialogControl* control = FindControl(*FindDialogTemplate(c.templateId), c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->kind, c.kind);
        EXPECT_EQ(control->text, c.text);
        EXPECT_EQ((std::array{control->x, control->y, control->width, control->height}),
                  (std::array{c.x, c.y, c.width, c.height}));
        // Only alignment, border, defaultButton and hidden are compared, so other style flags may
        // differ.
        EXPECT_EQ(control->style.alignment, c.style.alignment);
        EXPECT_EQ(control->style.border, c.style.border);
        EXPECT_EQ(control->style.defaultButton, c.style.defaultButton);
        EXPECT_EQ(control->style.hidden, c.style.hidden);
    }
    // With the four template-103 cases above, this means every control of the progress window was
    // checked.
    EXPECT_EQ(ProgressTemplate().controls.size(), 4U);
}

TEST(AboutTemplate, IconAndTitleText)
{
    const DialogTemplate& about = AboutTemplate();
    // ASSERT is used because the icon is read by index next.
    ASSERT_EQ(about.controls.size(), 4U);
    // The icon is taken by index, as the first control, rather than by its corner.
    const DialogControl& icon = about.controls[0];
    EXPECT_EQ(icon.kind, ControlKind::Icon);
    EXPECT_EQ(icon.x, 11);
    EXPECT_EQ(icon.y, 17);

    const DialogControl* title = ControlAt(about, 40, 10);
    ASSERT_NE(title, nullptr);
    // The title is two lines in one control, split by the embedded newline.
    EXPECT_EQ(title->text, "KORVEL QL-7 Update Tool\nVersion 1.30");
    EXPECT_EQ(title->width, 151);
    EXPECT_EQ(title->height, 16);
    EXPECT_EQ(title->style.alignment, TextAlignment::Centre);
    EXPECT_TRUE(title->style.noPrefix);
}

}  // namespace
}  // namespace korvel

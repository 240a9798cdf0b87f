// The three dialog templates of the tool, control by control.
#include "ui/DialogTemplates.h"

#include "ui/ControlIds.h"
#include "ui/StringTable.h"
#include "ui/TranslateNoop.h"

#include <array>

namespace korvel {
namespace {

// Translated like a text: a language whose glyphs the face lacks names one that
// has them, and the dialog units, measured from it, grow to fit its lines.
constexpr std::string_view kDialogFont = KORVEL_TRANSLATE_NOOP("DialogFont", "MS Sans Serif");
// Point size for all three templates.
constexpr int kDialogFontPoints = 8;

// A static text with no id, so FindControl cannot return it.
constexpr DialogControl Label(std::string_view text, int x, int y, int width, int height)
{
    return {kNoControlId, ControlKind::StaticText, text, x, y, width, height};
}

constexpr DialogControl CentredLabel(std::string_view text, int x, int y, int width, int height)
{
    // Like Label, but the text is centred in its box.
    return {kNoControlId, ControlKind::StaticText, text, x, y, width, height, {.alignment = TextAlignment::Centre}};
}

// A left-aligned, sunken static text that the workflow fills.
constexpr DialogControl ValueField(int id, int x, int y)
{
    // Every value field is 50 by 9 dialog units and starts empty.
    return {id, ControlKind::StaticText, "", x, y, 50, 9, {.sunkenBorder = true}};
}

// ---- Template 100: the About box -------------------------------------------

constexpr std::array kAboutControls{
    // Icon 128; like any icon control it takes the size of the icon itself.
    DialogControl{kNoControlId, ControlKind::Icon, "", 11, 17, 0, 0},
    DialogControl{kNoControlId,
                  ControlKind::StaticText,
                  KORVEL_TRANSLATE_NOOP("AboutBox", "KORVEL QL-7 Update Tool\nVersion 1.30"),
                  40,
                  10,
                  151,
                  16,
                  {.alignment = TextAlignment::Centre, .noPrefix = true}},
    DialogControl{
        dlg::kAboutDetail, ControlKind::StaticText, "", 37, 32, 151, 32, {.alignment = TextAlignment::Centre}},
    DialogControl{dlg::kAboutOk,
                  ControlKind::PushButton,
                  KORVEL_TRANSLATE_NOOP("AboutBox", "OK"),
                  194,
                  7,
                  50,
                  14,
                  {.defaultButton = true}},
};

// ---- Template 102: the main window -----------------------------------------

constexpr int kLabelX = 25;
// Column positions in dialog units: labels run from 25 to 93, before the colons at 95, and each
// 50-unit value field starts at 104 or 175.
constexpr int kColonX = 95;
constexpr int kVersionX = 104;
constexpr int kChecksumX = 175;

// Rows are 14 units apart: package values at 29 to 71, before values at 114 to 156, after values
// at 186 to 228. Each row's field ids come from the ctl arrays at the same slot. The "DATA1(M)"
// style labels have no translation marker and stay as written.
constexpr std::array kMainControls{
    Label(KORVEL_TRANSLATE_NOOP("MainWindow", "Download Ver.1.30"), 14, 11, 129, 8),
    CentredLabel(KORVEL_TRANSLATE_NOOP("MainWindow", "Version"), kVersionX, 17, 50, 8),
    CentredLabel(KORVEL_TRANSLATE_NOOP("MainWindow", "Check sum"), kChecksumX, 17, 50, 8),

    // What the package installs.
    Label("DATA1(M)", kLabelX, 29, 68, 8),
    Label(":", kColonX, 29, 8, 8),
    ValueField(ctl::kPackageVersion[0], kVersionX, 29),
    ValueField(ctl::kPackageChecksum[0], kChecksumX, 29),
    Label("DATA2(T)", kLabelX, 43, 68, 8),
    Label(":", kColonX, 43, 8, 8),
    ValueField(ctl::kPackageVersion[1], kVersionX, 43),
    ValueField(ctl::kPackageChecksum[1], kChecksumX, 43),
    Label("DATA3(F)", kLabelX, 57, 68, 8),
    Label(":", kColonX, 57, 8, 8),
    ValueField(ctl::kPackageVersion[2], kVersionX, 57),
    ValueField(ctl::kPackageChecksum[2], kChecksumX, 57),
    Label("DATA4(M)", kLabelX, 71, 68, 8),
    Label(":", 96, 71, 8, 8),  // one unit right of the other colons on purpose: templates are kept unit for unit
    ValueField(ctl::kPackageVersion[3], kVersionX, 71),
    ValueField(ctl::kPackageChecksum[3], kChecksumX, 71),

    // What the printer holds.
    Label(KORVEL_TRANSLATE_NOOP("MainWindow", "Data in Printer"), 14, 88, 129, 8),
    Label(KORVEL_TRANSLATE_NOOP("MainWindow", "Before"), 21, 100, 72, 8),
    Label("DATA1(M)", kLabelX, 114, 68, 8),
    Label(":", kColonX, 114, 8, 8),
    ValueField(ctl::kBeforeVersion[0], kVersionX, 114),
    ValueField(ctl::kBeforeChecksum[0], kChecksumX, 114),
    Label("DATA2(T)", kLabelX, 128, 68, 8),
    Label(":", kColonX, 128, 8, 8),
    ValueField(ctl::kBeforeVersion[1], kVersionX, 128),
    ValueField(ctl::kBeforeChecksum[1], kChecksumX, 128),
    Label("DATA3(F)", kLabelX, 142, 68, 8),
    Label(":", kColonX, 142, 8, 8),
    ValueField(ctl::kBeforeVersion[2], kVersionX, 142),
    ValueField(ctl::kBeforeChecksum[2], kChecksumX, 142),
    Label("DATA4(M)", kLabelX, 156, 68, 8),
    Label(":", kColonX, 156, 8, 8),
    ValueField(ctl::kBeforeVersion[3], kVersionX, 156),
    ValueField(ctl::kBeforeChecksum[3], kChecksumX, 156),

    Label(KORVEL_TRANSLATE_NOOP("MainWindow", "After"), 21, 172, 72, 8),
    Label("DATA1(M)", kLabelX, 186, 68, 8),
    Label(":", kColonX, 186, 8, 8),
    ValueField(ctl::kAfterVersion[0], kVersionX, 186),
    ValueField(ctl::kAfterChecksum[0], kChecksumX, 186),
    Label("DATA2(T)", kLabelX, 200, 68, 8),
    Label(":", kColonX, 200, 8, 8),
    ValueField(ctl::kAfterVersion[1], kVersionX, 200),
    ValueField(ctl::kAfterChecksum[1], kChecksumX, 200),
    Label("DATA3(F)", kLabelX, 214, 68, 8),
    Label(":", kColonX, 214, 8, 8),
    ValueField(ctl::kAfterVersion[2], kVersionX, 214),
    ValueField(ctl::kAfterChecksum[2], kChecksumX, 214),
    Label("DATA4(M)", kLabelX, 228, 68, 8),
    Label(":", kColonX, 228, 8, 8),
    ValueField(ctl::kAfterVersion[3], kVersionX, 228),
    ValueField(ctl::kAfterChecksum[3], kChecksumX, 228),

    DialogControl{ctl::kDownloadButton,
                  ControlKind::PushButton,
                  KORVEL_TRANSLATE_NOOP("MainWindow", "Download"),
                  101,
                  246,
                  52,
                  23,
                  {.defaultButton = true, .multiLine = true}},
};

// ---- Template 103: the progress window -------------------------------------

constexpr std::array kProgressControls{
    DialogControl{
        ctl::kProgressMessage, ControlKind::StaticText, "", 6, 7, 164, 16, {.alignment = TextAlignment::Centre}},
    DialogControl{
        ctl::kProgressPercent, ControlKind::StaticText, " 0 %", 79, 31, 18, 8, {.alignment = TextAlignment::Centre}},
    DialogControl{ctl::kProgressBar, ControlKind::ProgressBar, "", 11, 42, 154, 10, {.border = true}},
    // Present but hidden: the user cannot cancel the work.
    DialogControl{ctl::kProgressCancel,
                  ControlKind::PushButton,
                  KORVEL_TRANSLATE_NOOP("ProgressWindow", "Cancel"),
                  63,
                  59,
                  50,
                  14,
                  {.defaultButton = true, .hidden = true}},
};

// 251 by 71 dialog units.
constexpr DialogTemplate kAbout{
    dlg::kAboutTemplate, KORVEL_TRANSLATE_NOOP("AboutBox", "About"), kDialogFont, kDialogFontPoints, 251, 71,
    kAboutControls};
// The caption is the string table's main window caption.
constexpr DialogTemplate kMain{dlg::kMainTemplate, kMainWindowCaption, kDialogFont, kDialogFontPoints, 258, 276,
                               kMainControls};
// The caption comes from the string table when the window opens.
constexpr DialogTemplate kProgress{dlg::kProgressTemplate, "", kDialogFont, kDialogFontPoints, 176, 80,
                                   kProgressControls};

}  // namespace

const DialogTemplate& AboutTemplate()
{
    return kAbout;
}

const DialogTemplate& MainWindowTemplate()
{
    return kMain;
}

const DialogTemplate& ProgressTemplate()
{
    return kProgress;
}

const DialogTemplate* FindDialogTemplate(int id)
{
    // A linear search over the three templates; an unknown id gives null.
    for (const DialogTemplate* dialog : {&kAbout, &kMain, &kProgress}) {
        if (dialog->id == id) {
            return dialog;
        }
    }
    return nullptr;
}

const DialogControl* FindControl(const DialogTemplate& dialog, int id)
{
    // Every unnamed label shares kNoControlId, so a lookup for it would return whichever came
    // first; it is refused instead.
    if (id == kNoControlId) {
        return nullptr;
    }
    // The first control with the id wins.
    for (const DialogControl& control : dialog.controls) {
        if (control.id == id) {
            return &control;
        }
    }
    return nullptr;
}

}  // namespace korvel

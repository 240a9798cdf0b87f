// The window layouts as data: each dialog's size, caption and font, and its
// controls in template order with positions in dialog units. Qt-free, so that
// the layouts can be checked without a screen; ui/qt builds widgets from them.
#pragma once

#include <span>
#include <string_view>

namespace korvel {

enum class ControlKind { StaticText, Icon, PushButton, ProgressBar };
enum class TextAlignment { Left, Centre };

struct ControlStyle {
    TextAlignment alignment = TextAlignment::Left;
    bool sunkenBorder = false;
    bool border = false;
    bool defaultButton = false;
    bool hidden = false;
    bool multiLine = false;
    bool noPrefix = false;
};

struct DialogControl {
    int id;  // kNoControlId for controls nobody addresses
    ControlKind kind;
    std::string_view text;
    int x;
    int y;
    int width;
    int height;
    ControlStyle style = {};
};

struct DialogTemplate {
    int id;
    std::string_view caption;
    std::string_view fontName;
    int fontPointSize;
    int width;
    int height;
    std::span<const DialogControl> controls;
};

inline constexpr int kNoControlId = -1;

namespace dlg {
inline constexpr int kAboutTemplate = 100;
inline constexpr int kMainTemplate = 102;
inline constexpr int kProgressTemplate = 103;
inline constexpr int kIconResource = 128;

inline constexpr int kAboutOk = 1;
// The About box's second text block, filled when the box is shown.
inline constexpr int kAboutDetail = 1001;
}  // namespace dlg

const DialogTemplate& AboutTemplate();
const DialogTemplate& MainWindowTemplate();
const DialogTemplate& ProgressTemplate();

// Null for an id that names no template.
const DialogTemplate* FindDialogTemplate(int id);

// The control with this id, or null; kNoControlId finds nothing.
const DialogControl* FindControl(const DialogTemplate& dialog, int id);

}  // namespace korvel

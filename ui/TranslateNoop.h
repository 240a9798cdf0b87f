// Marks a text for lupdate in code that does not include Qt; the text itself
// stays the English source, translated only where it is shown
// (translations/ShownText.h), so that logs keep the English.
#pragma once

#define KORVEL_TRANSLATE_NOOP(context, text) text

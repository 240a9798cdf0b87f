// Icon resource 128: the tool's own printer drawing, for every window it shows.
#pragma once

#include <QIcon>

namespace korvel {

QIcon LoadWindowIcon();

}  // namespace korvel

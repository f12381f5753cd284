#pragma once
// Where the tool's own windows open and what they show as their icon.
#include <QIcon>

class QWidget;

namespace z3u70 {

// The tool's icon (the one the desktop entry shows), built into the program
// so that a run from the build tree has it too.
QIcon toolIcon();

// Moves a window that is about to be shown beside another: to its right,
// else to its left, below or above, whichever lies wholly on the anchor's
// screen; if none does, as far right as the screen allows. A window larger
// than the screen is made to fit it.
void placeBeside(QWidget& window, const QWidget& anchor);

}  // namespace z3u70

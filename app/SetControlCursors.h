#pragma once
// The program's pointing-hand cursor on a window's clickable controls.

class QCursor;
class QWidget;

// The pointing-hand cursor of the program's resources (":/images/hand.png", hot spot at the
// tip of the raised index finger, 11, 1).
QCursor HandCursor();

// Gives every check box, combo box, option button and push button inside `window` the hand
// cursor; labels, pictures, frames and other controls keep theirs.
void SetControlCursors(QWidget* window);

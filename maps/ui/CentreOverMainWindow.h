#pragma once
// Places a window of the maps over the centre of the program's main window (its
// parent's window), kept inside the screen's free area so that its title bar
// and controls stay reachable on a small screen.
class QWidget;

void CentreOverMainWindow(QWidget* window);

#pragma once
// The toolkit's own texts (the buttons of message boxes, the open and save
// dialogs) in Traditional Chinese, as the rest of the program speaks, whatever
// the system's locale.
class QCoreApplication;

// Installs the toolkit's Traditional Chinese (Taiwan) translations into the
// application. False when they are not installed on this system (the texts
// then stay in English).
bool InstallToolkitTranslations(QCoreApplication& app);

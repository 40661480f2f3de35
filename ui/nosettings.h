#pragma once

// Qt's own file dialog keeps its folder history, sidebar and view in
// QSettings ("QtProject" in the user's configuration folder) and reads them
// back at the next start. The program keeps nothing between runs and reads
// no configuration, so QSettings is given a folder that cannot exist.

namespace ui {

// Points QSettings, user and system scope, native and INI format, below
// /dev/null, where no folder can ever be created: no settings file is read,
// and every attempt to write one fails without a word. Call it before
// anything uses QSettings.
void KeepNoSettings();

}  // namespace ui

#pragma once

class QTranslator;

// Loads Qt's own texts (dialog buttons, file dialog) for the system's
// language into `translator` and installs it; false when there are none.
bool InstallQtTranslations(QTranslator& translator);

#pragma once

// The toolkit's own texts (the file dialog's labels and buttons, the standard buttons, the
// text fields' context menu) in the language the run shows: Qt's translations of qtbase for
// the table the texts come from, read from Qt's translations folder. English needs none.
//
// Installed once per run, after the application exists; from then on every change of the
// run's language swaps them, and the widgets re-translate on the language change that the
// change posts. Without Qt's translations for a language (the translations package is not
// installed) the toolkit's texts stay English, with a debug line.
namespace rv_toolkit_translations {

void install();

}  // namespace rv_toolkit_translations

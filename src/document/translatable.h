// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mark of a text that the user reads. scripts/update-translations collects every text so
// marked, under its context, into the translation catalogues (res/translations/*.ts); the
// window looks a shown text up under the same context. The mark changes nothing in the program:
// it stands for the text itself, the program's own Japanese, byte for byte.
//
// The contexts: "messages" (notices and questions, shown in a message box), "menus", "toolbar"
// (tool tips), "form" (the main window's form), "about", "enlarged" (the enlarged view),
// "preview", "files" (the file dialogs' filters) and "language" (the name of a catalogue's
// language, in that language).

#define ORVANE_TEXT(context, text) text

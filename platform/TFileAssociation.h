#pragma once
// Per-user association of a file extension with a program, the freedesktop way: a shared-mime-info package
// that gives "*.<Ext>" the type application/x-<ext>, and a desktop entry that opens that type with the
// program, both under $XDG_DATA_HOME (default ~/.local/share). The desktop environment's caches are then
// rebuilt with update-mime-database and update-desktop-database. No shell is involved anywhere: the program
// path is quoted by the desktop-entry rules, and the tools are started with argument lists.

#include <QString>

// $XDG_DATA_HOME, or ~/.local/share when it is unset or not an absolute path. No trailing separator.
QString XdgDataHome();

// Writes the package and the desktop entry (replacing earlier ones whole) and announces them.
// Throws EInOutError when a file cannot be written or Ext is not a plain extension. A missing or failing
// cache tool is not an error: the files stay in place and take effect at the next cache rebuild.
void AssociateFileType(const QString& Ext, const QString& ExeName, const QString& IconPath, const QString& DisplayName);

// The Exec value of a desktop entry that starts Program with one file argument: the program path quoted
// and escaped by the desktop-entry rules, then " %f".
QString DesktopExecLine(const QString& Program);

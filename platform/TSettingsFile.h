#pragma once
// Config.ini in the program folder: the settings file both programs keep, each its own sections, when they are
// installed in one folder.

#include <QString>

// AppFolder + "Config.ini" (AppFolder with or without its trailing separator).
QString SettingsFileName(const QString& AppFolder);

// Whether what stands at Config.ini of AppFolder cannot be settings: text that IsIniText refuses, or no file at all
// but a folder, a pipe or a device (which is not opened). False when nothing is there, and for a file the user may
// not read.
bool SettingsUnreadable(const QString& AppFolder);

// When Config.ini of AppFolder cannot be settings (text that IsIniText refuses, or no file at all but a folder, a
// pipe or a device), it is renamed beside itself to "Config.ini.unreadable" (a number follows when that name is
// taken), so that the program starts from the defaults and its close writes them into a new Config.ini, not over
// the old one. Run before anything reads the file. Returns what to tell the user; empty when there is nothing at
// that name, or settings. A file the user may not read is left where it is: it is never written over (TIniFile).
QString SetAsideUnreadableSettings(const QString& AppFolder);

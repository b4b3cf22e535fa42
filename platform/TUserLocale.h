#pragma once
// Numbers shown to the user, typed by the user or kept in settings files use the user's locale, as the programs
// did on Windows. Numbers sent to an instrument never go through this: they always use ".".

#include <QLocale>

// The user's locale with group separators neither written nor accepted ("1,234.5" is not a number). It is the
// default QLocale, which is the system locale unless something called QLocale::setDefault (tests do, to run
// under a decimal-comma locale).
QLocale UserLocale();

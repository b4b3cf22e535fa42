#pragma once
// Runs a test under another user locale: the default QLocale, which the programs read as the user's; or with the
// C library's numbers written with a decimal comma, as in a program started where the user's locale has one.

#include <QLocale>
#include <QTemporaryDir>
#include <locale.h>

class TScopedDefaultLocale {
public:
    explicit TScopedDefaultLocale(const QLocale& Locale) { QLocale::setDefault(Locale); }
    ~TScopedDefaultLocale() { QLocale::setDefault(QLocale::system()); }
    TScopedDefaultLocale(const TScopedDefaultLocale&) = delete;
    TScopedDefaultLocale& operator=(const TScopedDefaultLocale&) = delete;
};

// A Qt application takes the C library's locale from the environment at start-up, so printf and strtod in the
// program (and in the libraries it calls) follow the user's decimal separator. While this object lives, they
// write and read "0,5" on the calling thread. Active() is false when no such locale could be made.
class TScopedCommaNumbers {
public:
    TScopedCommaNumbers();
    ~TScopedCommaNumbers();
    TScopedCommaNumbers(const TScopedCommaNumbers&) = delete;
    TScopedCommaNumbers& operator=(const TScopedCommaNumbers&) = delete;

    bool Active() const { return FActive; }

private:
    QTemporaryDir FFolder;
    locale_t FLocale = nullptr;
    locale_t FPrevious = nullptr;
    bool FActive = false;
};

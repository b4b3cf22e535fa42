#pragma once
// Runs a test under another user locale: the default QLocale, which the programs read as the user's.

#include <QLocale>

class TScopedDefaultLocale {
public:
    explicit TScopedDefaultLocale(const QLocale& Locale) { QLocale::setDefault(Locale); }
    ~TScopedDefaultLocale() { QLocale::setDefault(QLocale::system()); }
    TScopedDefaultLocale(const TScopedDefaultLocale&) = delete;
    TScopedDefaultLocale& operator=(const TScopedDefaultLocale&) = delete;
};

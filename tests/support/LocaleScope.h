#pragma once
#include <clocale>
#include <string>

#include <QLocale>

// The program's default language for one test, put back as it was when the test ends.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    LocaleScope(QLocale::Language lang, QLocale::Country country) : LocaleScope(QLocale(lang, country)) {}
    ~LocaleScope() { QLocale::setDefault(m_old); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale m_old;
};

// The C library's number format for one test, as a desktop in that language gives it to the
// program (Qt takes the environment's at start); put back as it was when the test ends.
class NumericLocaleScope {
public:
    explicit NumericLocaleScope(const char* name) : m_old(std::setlocale(LC_NUMERIC, nullptr))
    {
        m_set = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~NumericLocaleScope() { std::setlocale(LC_NUMERIC, m_old.c_str()); }
    NumericLocaleScope(const NumericLocaleScope&) = delete;
    NumericLocaleScope& operator=(const NumericLocaleScope&) = delete;
    // False when the system lacks the language (scripts/deps generates the one the tests use).
    bool Set() const { return m_set; }

private:
    std::string m_old;
    bool m_set = false;
};

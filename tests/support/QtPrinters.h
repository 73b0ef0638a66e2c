#pragma once
// Qt's strings in test failures as text, not as the bytes of their characters. Included
// by every file that compares them, so that all of a program's files print them alike.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << ::testing::PrintToString(text.toStdString());
}

inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i) *out << ", ";
        PrintTo(texts[i], out);
    }
    *out << '}';
}

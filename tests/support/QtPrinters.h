#pragma once

// How Qt values read in a failed expectation: without these, a QString prints
// as a list of two-byte objects ("2-byte object <30-00> ..."), so a Chinese
// message that differs cannot be read. Included into every test source.

#include <ostream>

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QVariant>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(QChar c, std::ostream* out)
{
    *out << '\'' << QString(c).toStdString() << "' (U+" << std::hex << unsigned(c.unicode()) << std::dec << ')';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << "QByteArray(\"" << bytes.toStdString() << "\")";
}

inline void PrintTo(const QVariant& value, std::ostream* out)
{
    if (!value.isValid()) {
        *out << "QVariant()";
        return;
    }
    *out << "QVariant(" << value.metaType().name() << ", \"" << value.toString().toStdString() << "\")";
}

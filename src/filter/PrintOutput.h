#pragma once

#include <array>
#include <vector>

#include <QString>

class QWidget;
struct PrintText;

// Prints a candidate list: writes Print.txt in the user's folder, then opens an
// OpenDocument copy with the desktop's word processor, or Print.txt with its text
// editor, or, when neither starts, shows the program's own print preview.
// Returns the text as printed (empty when refused).
QString printCandidateList(const std::vector<std::array<signed char, 7>>& rows, int positions, int perLine,
                           long long lastPeriod, const QString& userFolder, QWidget* parent);

// The OpenDocument form of a print, made in memory so that only a whole file is
// ever written: the lines of the printed page, none of them wider than the page,
// no candidate broken.
QByteArray printDocumentContent(const PrintText& text);

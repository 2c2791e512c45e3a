#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

class PrintList;
class QWidget;
class ZipStream;
struct PrintText;

// Prints a candidate list: writes Print.txt and an OpenDocument copy (Print.odt)
// in the user's folder, then opens the copy with the desktop's word processor,
// or Print.txt with its text editor, or, when neither starts, shows the program's
// own print preview. A long list is first told (how many candidates and lines)
// and printed only when the person goes on; the files are written a piece at a
// time under the busy pointer, with a progress window whose 取消 leaves the
// earlier files as they were. False when nothing was printed (refused, declined
// or cancelled).
bool printCandidateList(std::shared_ptr<const PrintList> list, const QString& userFolder, QWidget* parent);
// The same for rows of digits (positions 1..7, -1 for none).
bool printCandidateList(const std::vector<std::array<signed char, 7>>& rows, int positions, int perLine,
                        long long lastPeriod, const QString& userFolder, QWidget* parent);

// Above this many candidates a print asks first.
constexpr size_t kPrintAskAbove = 100000;

// The OpenDocument form of a print: the lines of the printed page, none of them
// wider than the page, no candidate broken. `lineAt(k)` is candidate line k of
// `lines`; `goOn`, asked after every few lines, stops the writing with false.
bool writePrintDocument(ZipStream& zip, const QString& heading, const QString& timeLine, size_t lines,
                        const std::function<QString(size_t)>& lineAt, const std::function<bool(size_t done)>& goOn);
QByteArray printDocumentContent(const PrintText& text);

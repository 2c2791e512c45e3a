#pragma once

#include <QString>
#include <QStringList>

// The short instructions for new users, one a line in "Newuser.TXT" in the data
// folder, and the stepping through them.
namespace Instructions {

inline const char* const kFileName = "Newuser.TXT";
// An instructions file is a page of short lines: a larger file, or a longer line,
// is not one and reads as unreadable.
inline constexpr qint64 kMaxFileBytes = 64 * 1024;
inline constexpr int kMaxLineChars = 1000;

// The instructions file in the data folder.
QString filePath();
// Writes the program's own instructions file into the data folder when there is
// none (UTF-8, CR LF). Returns false when it was missing and could not be written.
bool ensureFile();
// The text shown when the file is missing.
QString missingText();
// The instructions of the file at `path`, one a line; false when the file cannot
// be read or is larger, or has a longer line, than an instructions file has.
bool readFile(const QString& path, QStringList* tips);

// Steps through the instructions: the index runs 1..count and wraps at both ends.
class Cursor {
public:
    explicit Cursor(QStringList tips = {}) : m_tips(std::move(tips)) {}
    int count() const { return int(m_tips.size()); }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    void next();
    void previous();
    // The instruction shown now; empty when there is none at the index.
    QString current() const;
    // The total, "-", then the index ("24-1").
    QString positionText() const;

private:
    QStringList m_tips;
    int m_index = 1;
};

} // namespace Instructions

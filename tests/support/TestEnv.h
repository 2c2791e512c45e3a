#pragma once

#include <QString>

// Points the data and settings folders of the program at fresh temporary folders.
namespace TestEnv {
void setRoot(const QString& root);
// Switches to new, empty data and settings folders; returns the folder that holds both.
QString useFreshFolders();
// The data folder the program uses now (everything "beside the program").
QString dataDir();
// Writes a text file (UTF-8), creating its folder.
void writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);
}
